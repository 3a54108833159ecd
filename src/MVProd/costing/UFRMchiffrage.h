// The costing sheet "Fiche de chiffrage" (FRMchiffrage): a costing's
// header, its head line and cost price, the information screen of its
// model's generation (single column on "Entête", tabbed on
// "Renseignement"), its components and operations. On every move the
// sheet's rules (costing mode, state, origin) set what shows and what is
// enabled, and the information screen is built again; a header is checked
// before it is saved or deleted, a new one gets its records from its
// model, the entries are written back with the header. The command
// buttons run the costing commands (MvCostingCommands.h) on the current
// costing and read the sheet again.
#pragma once

#include <cstdint>
#include <memory>

#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwCheckBox;
class TKwDbBrowse;
class TKwDbBtnEdit;
class TBitmap;
class TStringList;
class TKwDbCheckBox;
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
  explicit TFRMchiffrage(TComponent* AOwner);
  ~TFRMchiffrage() override;

  TKwTable *TBLtetcomde = nullptr, *TBLligcomde = nullptr, *TBLligof = nullptr, *TBLtetpr = nullptr,
           *TBLligcmp = nullptr, *TBLligoftps = nullptr;
  TKwButton *BTNcalc2 = nullptr, *BTNprop = nullptr, *BTNimp = nullptr, *BTNtrf = nullptr, *BTNdeclin = nullptr,
            *BTNimport = nullptr, *BTNdt = nullptr, *BTN1 = nullptr;
  TKwDbEdit *DEDcdt_code = nullptr, *DEDcdt_txtvalid = nullptr, *DEDcdl_codeori = nullptr, *DEDcdl_datneg = nullptr,
            *DEDcdt_codeorg = nullptr, *DEDcdl_qtcom = nullptr, *DEDcdt_coefch = nullptr, *DEDprt_pvacc = nullptr;
  TKwDbLookup *DLKcdt_tie_idcde = nullptr, *DLKcdt_mdc_id = nullptr, *DLKcdt_crg_id = nullptr,
              *DLKcdt_mtr_id = nullptr;
  TKwTable *TBLadresse = nullptr, *TBLadrliv = nullptr;
  TKwButton *BTNcnt = nullptr, *BTNadrlv = nullptr, *BTNprdet = nullptr;
  TKwDbBtnEdit* DBE1 = nullptr;
  // The component controls.
  TKwDbLookup *DLKcdl_art_id = nullptr, *DLKcdl_cdt_idchf = nullptr, *DLKcdl_ofl_oper = nullptr;
  TKwDbEdit *DEDcdl_qtcom1 = nullptr, *DEDcdl_prix = nullptr, *DEDcdl_coefch = nullptr;
  TKwDbCheckBox* DCBcdl_facturable = nullptr;
  TKwButton* BTNaddtemps = nullptr;
  TKwDbBrowse* DBR4 = nullptr;
  TKwLabel *LABvalid = nullptr, *LABori = nullptr, *LABneg = nullptr;
  TKwPanel *PANvte = nullptr, *PANv22 = nullptr, *PANprt = nullptr;
  TKwScrollBox* SBscreen = nullptr;
  TKwPageControl* PGC1 = nullptr;
  TKwButton *BTN4 = nullptr, *BTNsavecrit = nullptr, *BTNannulcrit = nullptr;
  TKwTabSheet *TBS1 = nullptr, *TBSvisu = nullptr;
  TKwDbBrowse *DBR1 = nullptr, *DBR3 = nullptr;

  // The commands' controls: "Calcul" and its trace box, the import panel.
  TKwButton* BTNcalc = nullptr;
  TKwCheckBox* CHKtrace = nullptr;
  TKwPanel* PANimpnom = nullptr;
  TKwDbLookup* DLKcdl_not_id = nullptr;

  void FRMchiffrageDataInit(TObject* Sender);
  // "Calcul" / "Calculer": the costing calculated, its trace opened.
  void BTNcalcClick(TObject* Sender);
  void BTNcalc2Click(TObject* Sender);
  // "Proposer": the plain button by the costing mode, the menu's items by
  // their document kind.
  void BTNpropClick(TObject* Sender);
  void BTNpropMenuItemClick(int Item);
  // "Transformer": the plain button and the menu's items.
  void BTNtrfClick(TObject* Sender);
  void BTNtrfMenuItemClick(int Item);
  // "Décliner": the new variant's sheet opened.
  void BTNdeclinClick(TObject* Sender);
  // "Importer": the import panel, then the import of its article.
  void BTNimportClick(TObject* Sender);
  // The chosen nomenclature's article becomes the import article.
  void DLKcdl_not_idAfterF4(TObject* Sender);
  // "Détail": the costing's cost price; "...": the nomenclature it became.
  void BTNprdetClick(TObject* Sender);
  void BTNdtClick(TObject* Sender);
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
  // The component controls a line allows (article or sub-costing, price,
  // quantity and coefficient of a line that is not a sum).
  void UpdateComponentControls();
  // "Gérer": the current operation and its times opened, the cost price
  // recalculated, the sheet read again.
  void BTNaddtempsClick(TObject* Sender);
  // The chosen article completes the line and prices it; the chosen
  // sub-costing prices it at its accepted selling price.
  void ArticleChosen();
  void SubCostingChosen();
  // A customer was chosen: the header filled from it, on fresh copies of
  // its addresses; the former copies go once the header is saved (a
  // cancel drops the fresh ones instead).
  void CustomerChosen();
  // The partner's contacts and delivery addresses of the customer: the
  // chosen one fills the header's contact or the delivery address.
  void BTNcntClick(TObject* Sender);
  void BTNadrlvClick(TObject* Sender);
  // The tabbed information screen, built only while its tab is shown: its
  // list buttons and the exit rule of its entries (the rubric's update
  // formula recomputes the entries that depend on the one left).
  void RefreshV22Screen();
  // "Recharger", "Sauvegarder" and "Annuler" of the tabbed screen.
  void BTN4Click(TObject* Sender);
  void BTNsavecritClick(TObject* Sender);
  void BTNannulcritClick(TObject* Sender);
  // The costing printed: "RPFchiffrage1" on this costing.
  void BTNimpClick(TObject* Sender);

 private:
  int64_t CostingId() const;
  // The header read again on costing Id, with its lines and cost price.
  void ReloadHeader(int64_t Id);
  int64_t HeadLineId() const;
  void LoadComponents();
  void BindGrids();
  void BindComponents();
  // The article price of the current component line by the company's
  // valuation method, for its quantity.
  double ComponentPrice() const;
  // The list buttons of a built screen write the chosen code into the edit
  // of their row ("BTNListe%d"/"BtnListe%d" beside "Edit%d"); no choice
  // leaves the edit as it was.
  void BindListButtons(TComponent* Owner, const TStringList* Values = nullptr);
  // The exit rule on every information edit (hint with "RSG") of Owner.
  void BindExitRule(TComponent* Owner);
  std::unique_ptr<TStringList> FNames, FValues;  // the tabbed screen's references and values
  TKwPanel* FScreenPanel = nullptr;
  bool FActive = false, FPostingNew = false, FLocked = false;
  double FCoefBefore = 0;  // the header's coefficient before its edit
  int64_t FScrolledId = 0, FDuplicateOf = 0;  // the current costing; the one being duplicated
  int64_t FSumBefore = 0;
  // The header's private address copies the post replaces, and the fresh
  // ones taken from the chosen customer (customer, delivery).
  int64_t FFormerAddresses[2] = {0, 0}, FFreshAddresses[2] = {0, 0};
  // The partner id of the header's customer; 0 without one.
  int64_t PartnerThirdParty() const;
  // The opener's data set, refreshed after a save or a delete (failures ignored).
  void RefreshOpener();
  int64_t FTabRefresh = 0;
  std::unique_ptr<TBitmap> FCheckImage;  // "IMGcheck0", the operations' "S" mark
  bool FMultiSelect = false;  // the sum line a component line being saved was attached to
};
