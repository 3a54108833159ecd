// "Sélection multiple d'OF" (FRMselmlt_of): OF lines ticked by the current
// user for a caller that then acts on them (each user's tick is a bit of
// CDL_SELUSR, so users keep each other's ticks); closed OFs offered on
// request; in single-selection mode a double click ticks and closes with
// OK. Also "Liste des composants" (FRMlistcompo), a plain list of lines.
#pragma once

#include <cstdint>
#include <memory>

#include "TavVcl/session/KwBaseForm.h"

class TBitmap;
class TKwCheckBox;
class TKwDbBrowse;
class TKwEdit;
class TKwTable;

// Toggles only the user's bit Bit of CDL_SELUSR of line LineId, in one
// statement on the stored mask.
void ToggleLineSelection(int64_t LineId, int64_t Bit);

class TFRMselmlt_of : public TKwBaseForm {
  TAV_PERSISTENT(TFRMselmlt_of)
 public:
  explicit TFRMselmlt_of(TComponent* AOwner);
  ~TFRMselmlt_of() override;

  TKwTable* TBLligcomde = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwCheckBox* CHKofs = nullptr;
  TKwEdit* EDIfltdyn = nullptr;

  void FRMselmlt_ofDataInit(TObject* Sender);
  void FRMselmlt_ofCreate(TObject* Sender);
  // The double click: in single mode OK, in both the user's tick toggled.
  void DBR1DblClick(TObject* Sender);
  bool MultipleSelection() const { return FMultiple; }

 private:
  void ApplyClosedFilter();
  bool FMultiple = false;
  std::unique_ptr<TBitmap> FCheck;
};

class TFRMlistcompo : public TKwBaseForm {
  TAV_PERSISTENT(TFRMlistcompo)
 public:
  explicit TFRMlistcompo(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLligcomde = nullptr;
  TKwDbBrowse* DBR1 = nullptr;

  void FRMlistcompoCreate(TObject* Sender);
};
