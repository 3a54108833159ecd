// The costing sheet "Fiche de chiffrage" (FRMchiffrage): a costing's
// header, its head line and cost price, the information screen of its
// model's generation (single column on "Entête", tabbed on
// "Renseignement"), its components and operations. On every move the
// sheet's rules (costing mode, state, origin) set what shows and what is
// enabled, and the information screen is built again; a header is checked
// before it is saved or deleted, a new one gets its records from its
// model, the entries are written back with the header. The command
// buttons are wired by the costing commands.
#pragma once

#include <cstdint>

#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwDbBrowse;
class TKwDbEdit;
class TKwDbLookup;
class TKwLabel;
class TKwPageControl;
class TKwPanel;
class TKwScrollBox;
class TKwTabSheet;
class TKwTable;

class TFRMchiffrage : public TKwBaseForm {
  TAV_PERSISTENT(TFRMchiffrage)
 public:
  explicit TFRMchiffrage(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable *TBLtetcomde = nullptr, *TBLligcomde = nullptr, *TBLligof = nullptr, *TBLtetpr = nullptr,
           *TBLligcmp = nullptr;
  TKwButton *BTNcalc2 = nullptr, *BTNprop = nullptr, *BTNimp = nullptr, *BTNtrf = nullptr, *BTNdeclin = nullptr,
            *BTNimport = nullptr, *BTNdt = nullptr, *BTN1 = nullptr;
  TKwDbEdit *DEDcdt_code = nullptr, *DEDcdt_txtvalid = nullptr, *DEDcdl_codeori = nullptr, *DEDcdl_datneg = nullptr,
            *DEDcdt_codeorg = nullptr, *DEDcdl_qtcom = nullptr, *DEDcdt_coefch = nullptr, *DEDprt_pvacc = nullptr;
  TKwDbLookup *DLKcdt_tie_idcde = nullptr, *DLKcdt_mdc_id = nullptr;
  TKwLabel *LABvalid = nullptr, *LABori = nullptr, *LABneg = nullptr;
  TKwPanel *PANvte = nullptr, *PANv22 = nullptr, *PANprt = nullptr;
  TKwScrollBox* SBscreen = nullptr;
  TKwPageControl* PGC1 = nullptr;
  TKwTabSheet *TBS1 = nullptr, *TBSvisu = nullptr;
  TKwDbBrowse *DBR1 = nullptr, *DBR3 = nullptr;

  void FRMchiffrageDataInit(TObject* Sender);
  void FRMchiffrageCreate(TObject* Sender);
  void FRMchiffrageShow(TObject* Sender);

  // The single-column information screen (inside SBscreen).
  TKwPanel* ScreenPanel() const { return FScreenPanel; }
  // The header moved: rules applied, screens and components built again.
  void HeaderScrolled();
  // "Recharger" of the single-column screen: the records made again from
  // the model after the user's consent, the costing back to "A chiffrer".
  void BTN1Click(TObject* Sender);
  // The operations grid's double-click: the current operation's "S" mark
  // toggled.
  void DBR3DblClick(TObject* Sender);
  // The operations menu's item: 1 makes the operation the selected
  // alternative of its number, 2 opens it and its times, 3 the components
  // tied to it, 950 toggles its mark; each recalculates the cost price.
  void DBR3MenuItemClick(int Item);
  // A component priced by a sub-costing opens that costing's sheet.
  void DBR1DblClick(TObject* Sender);

 private:
  int64_t CostingId() const;
  int64_t HeadLineId() const;
  void LoadComponents();
  void BindGrids();
  // The list buttons of a built screen write the chosen code into the edit
  // of their row ("BTNListe%d"/"BtnListe%d" beside "Edit%d"); no choice
  // leaves the edit as it was.
  void BindListButtons(TComponent* Owner);
  TKwPanel* FScreenPanel = nullptr;
  bool FActive = false, FPostingNew = false;
  double FCoefBefore = 0;  // the header's coefficient before its edit
  int64_t FScrolledId = 0, FDuplicateOf = 0;  // the current costing; the one being duplicated
};
