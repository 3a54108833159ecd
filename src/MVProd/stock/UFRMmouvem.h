// The validated movements of one kind of order (FRMmouvem, "Mouvements
// sur ACHAT", "... VENTE", "... s/traitance d'encours", "... s/traitance"
// by the opener's Code): the movement headers and their lines; a line
// reopens in the draft movement entry (an invoiced purchase or
// sub-contracting movement stays closed), an invoiced movement is never
// deleted; the sales lines' menu prints the delivery note, edits the
// characteristic dimensions, the net price and the notes; the headers'
// menu edits their notes and their delay.
#pragma once

#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwDbBrowse;
class TKwPanel;
class TKwTable;

class TFRMmouvem : public TKwBaseForm {
  TAV_PERSISTENT(TFRMmouvem)
public:
  explicit TFRMmouvem(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLtetmove = nullptr;
  TKwTable* TBLligmove = nullptr;
  TKwTable* TBLdelai = nullptr;
  TKwDbBrowse* DBR3 = nullptr;
  TKwDbBrowse* DBR5 = nullptr;
  TKwPanel* PANdelai = nullptr;
  TKwButton* BTNdelaiok = nullptr;
  TKwButton* BTNdelaiannul = nullptr;

  void FRMmouvemDataInit(TObject* Sender);
  void FRMmouvemCreate(TObject* Sender);
  void DBR3MenuItemClick(int Item);
  void DBR5DblClick(TObject* Sender);
  std::string DBR5Popup() const;
  void DBR5MenuItemClick(int Item);
  void TBLtetmoveAfterScroll();
  void TBLtetmoveBeforeDelete();
  // The kind of order shown: "ACH", "VTE", "STE" or "STA".
  const std::string& Kind() const { return FKind; }

private:
  void EditDelay();
  void PrintDeliveryNote();
  std::string FKind;
};
