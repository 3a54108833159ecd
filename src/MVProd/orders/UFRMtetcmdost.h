// FRMtetcmdost, "Envoi en Sous-Traitance": the sub-contracting shipments
// (headers of kind "CSE") with their lines, each tied to an external OF
// operation, the components transferred with the current line and the
// receipt and return movements of the shipment. Its commands transfer the
// current line's components ("Transfert"), receive the treated goods
// through the draft entry ("Réception"), close a shipment or a line, search
// the shipments by OF and show or hide the closed ones (UCODtetcmdost.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TCheckBox;
class TForm;
class TKwButton;
class TKwDbBrowse;
class TKwDbLookup;
class TKwDbNav;
class TKwEdit;
class TKwPageControl;
class TKwTabSheet;
class TKwTable;

class TFRMtetcmdost : public TKwBaseForm {
  TAV_PERSISTENT(TFRMtetcmdost)
public:
  explicit TFRMtetcmdost(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLtetcomde = nullptr;
  TKwTable* TBLligcomde = nullptr;
  TKwTable* TBLligmovetr = nullptr;
  TKwTable* TBLtetmove = nullptr;
  TKwTable* TBLligmove = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwDbBrowse* DBR2 = nullptr;
  TKwDbBrowse* DBR3 = nullptr;
  TKwDbBrowse* DBR5 = nullptr;
  TKwDbBrowse* DBR6 = nullptr;
  TKwDbLookup* DLKcdt_tie_idcde = nullptr;
  TKwPageControl* PGC1 = nullptr;
  TKwTabSheet* TABliste = nullptr;
  TKwTabSheet* TABlignes = nullptr;
  TKwTabSheet* TABreception = nullptr;
  TKwButton* BTNtrs = nullptr;
  TKwButton* BTNrec = nullptr;
  TKwButton* BTNrechof = nullptr;
  TKwButton* BTN1 = nullptr;
  TKwEdit* EDIrechof = nullptr;
  TCheckBox* CHKsold = nullptr;
  // The draft entry of a receipt's list; empty: FRMbrouillard, modal.
  std::function<void(int64_t ListId)> DraftEntry;
  // Shows a dialog the screen opens itself (the supplier's addresses, the
  // multi-dimension entry) and answers its modal result; empty: modally.
  std::function<int(TForm& Dialog)> ShowDialog;

  void FRMtetcmdostCreate(TObject* Sender);
  void FRMtetcmdostDataInit(TObject* Sender);
  void BTNtrsClick(TObject* Sender);
  void BTNrecClick(TObject* Sender);
  void BTNrechofClick(TObject* Sender);
  void CHKsoldChange(TObject* Sender);
  void DBR1MenuItemClick(int Item);
  void DBR2MenuItemClick(int Item);
  void DBR5DblClick(TObject* Sender);
  void BTNrangClick(TObject* Sender);
  void BTNniveauClick(TObject* Sender);
  void BTNmultidimClick(TObject* Sender);
  // The treatment chosen in its own lookup: its nomenclature once, then the
  // treatment's rules.
  void DLKcdl_art_idAfterF4(TObject* Sender);

private:
  int64_t CurrentShipment() const;
  int64_t CurrentLine() const;
  void ReadHeadersAgain();
  void HeaderScrolled();
  void LineScrolled();
  // FRMtiers on the supplier's addresses; the chosen one as its address.
  void ChooseSupplierAddress();
  // The OF-operation picker's parameters for the supplier's articles.
  std::string OperationPickerParams(int64_t SupplierId) const;
  int ShowModalDialog(TForm& Dialog);
  bool FNewLine = false;
  // While an OF operation is taken (the treatment's lookup stays out).
  bool FTakingOperation = false;
  double FQuantityOnEnter = 0, FNetPriceOnEnter = 0;
  int64_t FUnitOnEnter = 0;
};
