// The planned-time edit "Modification temps planifié" (FRMofltps_Y2),
// opened modally from the load-planning board on one OF operation: the
// time line of the board's post (else the first) shows its planned time
// OFS_TPINI; once a line is saved its OFS_TPPREV takes that time, the
// operation's OFL_TPPREV the sum of its lines and OFL_MODIFPL "X", all in
// one transaction before the screen closes, and lModif_Y2 tells the board
// to recalculate the OF.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TKwDbEdit;
class TKwTable;

class TFRMofltps_Y2 : public TKwBaseForm {
  TAV_PERSISTENT(TFRMofltps_Y2)
 public:
  explicit TFRMofltps_Y2(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLligof = nullptr;
  TKwTable* TBLligoftps = nullptr;
  TKwDbEdit* DBEtpini = nullptr;

  void FRMofltps_Y2Create(TObject* Sender);
  void TBLligoftpsAfterPost();

 private:
  void SeekPost();
  bool FSought = false;
};
