// The OF record screen "Fiche OF" (FRMof): the OF header line with its
// article, routing, order header, affair and third party; on tabs its
// component requirements (with an icon for tools, services and components
// behind their expected consumption), co-products, launches and their
// movements, operations and their time lines, progress entries, movements,
// load rows of its latest simulation with the plan board, documents,
// notes, images and the configurable fields. The display rules follow the
// OF after every scroll; the posting rules of the OF, its components and
// its co-products are those of MvOFRecordRules.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TBitmap;
class TForm;
class TKwButton;
class TKwDbBrowse;
class TKwDbCheckBox;
class TKwDbEdit;
class TKwDbEnum;
class TKwDbLookup;
class TKwDbNav;
class TKwEdit;
class TKwPageControl;
class TKwPanel;
class TKwPlan;
class TKwTabSheet;
class TKwTable;
class TOFRecordRules;
struct TOFScreenLayout;

// The modal screens the OF record screen opens by name (the component
// editor, the field and OF selections, the other areas' screens of its
// commands): their result, OK being 1; OpenForm and ShowModal unless
// replaced.
std::function<int(const std::string& Name, const std::string& Params)>& OFModalScreens();

// The memo box of the screen's results ("Calcul capa finie"); ShowMemoText
// unless replaced.
std::function<void(const std::string& Caption, const std::string& Text)>& OFMemoBox();

// A record chosen in a screen opened by name (OpenRecordForm unless
// replaced): the texts of Fields of the chosen row, empty when cancelled.
class TStringList;
class TStrings;
std::function<std::unique_ptr<TStringList>(const std::string& Name, const std::string& Params, const TStrings& Seeks,
                                           const TStrings& Fields)>&
OFRecordChoice();

class TFRMof : public TKwBaseForm {
  TAV_PERSISTENT(TFRMof)
 public:
  explicit TFRMof(TComponent* AOwner);
  ~TFRMof() override;

  TKwTable* TBLligcomde = nullptr;
  TKwTable* TBLarticle = nullptr;
  TKwTable* TBLregfab = nullptr;
  TKwTable* TBLtetgamme = nullptr;
  TKwTable* TBLtetcomde = nullptr;
  TKwTable* TBLarticleAff = nullptr;
  TKwTable* TBLtiers = nullptr;
  TKwTable* TBLligof = nullptr;
  TKwTable* TBLligoftps = nullptr;
  TKwTable* TBLsaisieof = nullptr;
  TKwTable* TBLligmove = nullptr;
  TKwTable* TBLligcomde_p = nullptr;
  TKwTable* TBLcoprod = nullptr;
  TKwTable* TBLplancharge = nullptr;
  // Made by the screen: components, launches and launch movements.
  TKwTable* TBLcompo = nullptr;
  TKwTable* TBLlance = nullptr;
  TKwTable* TBLlancemvt = nullptr;

  TKwDbNav* DBN1 = nullptr;
  TKwPageControl* PGC1 = nullptr;
  TKwTabSheet *TBS3 = nullptr, *TBScoprod = nullptr, *TBS4 = nullptr, *TBSencours = nullptr, *TBS6 = nullptr,
              *TBS7 = nullptr, *TBSplan = nullptr, *TBS8 = nullptr, *TBS2 = nullptr, *TBS9 = nullptr,
              *TBSimg = nullptr, *TBSdivers = nullptr;
  TKwDbBrowse *DBR1 = nullptr, *DBR2 = nullptr, *DBR3 = nullptr, *DBR4 = nullptr, *DBR5 = nullptr,
              *DBRcp = nullptr, *DBRoflance = nullptr, *DBRofmvts = nullptr, *DBRofsuiv = nullptr;
  TKwButton *BTNlct = nullptr, *BTNrcpt = nullptr, *BTNfais = nullptr, *BTNmanquant = nullptr,
            *BTNimprime = nullptr, *BTNprixrev = nullptr, *BTNoption = nullptr, *BTNmultidim = nullptr,
            *BTNaffcdmv = nullptr, *BTNaddcompo = nullptr, *BTNmodcompo = nullptr, *BTNdelcompo = nullptr,
            *BTNrecalcbes = nullptr, *BTNaddtemps = nullptr, *BTNreportof = nullptr, *BTNdellien = nullptr,
            *BTNcharge = nullptr;
  TKwDbEdit *DEDcdl_code1 = nullptr, *DEDcdl_datcre = nullptr, *DEDcdl_qtcom = nullptr, *DEDcdl_datneg = nullptr,
            *DEDcdl_codeori = nullptr, *DEDgat_indice = nullptr, *DEDofl_nbpst = nullptr, *DEDcdl_ppx = nullptr,
            *DLKcdl_mdm_impdesi = nullptr, *DEDcdl_qtliv = nullptr, *DEDcdl_qtreb = nullptr;
  TKwDbEnum *DENcdl_etatof = nullptr, *DENcdl_typappro = nullptr;
  TKwDbLookup *DLKcdl_art_id = nullptr, *DLKcdl_uni_idco = nullptr, *DLKcdl_col_id = nullptr,
              *DLKcdl_art_idaff = nullptr, *DLKcdl_not_id = nullptr, *DLKcdl_gat_id = nullptr,
              *DLKcdl_tie_code = nullptr, *DLKcdl_art_codeof = nullptr, *DLKcdl_not_idof = nullptr,
              *DLKcdl_art_id2 = nullptr;
  TKwDbCheckBox *DCBcdl_ofpause = nullptr, *DCBcdl_rpxp = nullptr;
  TKwPanel *PANplanif = nullptr, *PANdbgmvt = nullptr;
  TKwEdit* EDIcodeofori = nullptr;
  // The load-plan board of tab "Charges", made on create.
  TKwPlan* PlanBoard = nullptr;

  void FRMofDataInit(TObject* Sender);
  void FRMofCreate(TObject* Sender);
  void FRMofShow(TObject* Sender);

  // The display rules of the OF shown (skipped until creation is complete).
  void ScrollRules();
  // Shows, hides and locks the controls that follow the supply type.
  void ApplySupplyTypeLayout();
  // The board of tab "Charges": the OF's rows of its latest simulation,
  // read again only when the OF changed; hidden without them.
  void LoadPlanSimulation();
  // The "Divers" tab's fields from TBLchamppar.
  void LayoutCustomFields();
  // False while the OF is being inserted (a duplicate counts as inserting).
  bool OFAlreadySaved() const;
  // The OF's own id (0 when none).
  int64_t OfId() const;
  // The layout applied by the last scroll.
  const TOFScreenLayout& Layout() const { return *FLayout; }
  TOFRecordRules& Rules() { return *FRules; }
  // The component buttons.
  void AddComponent();
  void ChangeComponent();
  void DeleteComponent();
  // The commands: "Lancement", "Réception" (on the only launch, or the one
  // chosen on tab "Suivi"), "Suppression" of the current launch.
  void LaunchClick();
  void ReceiptClick();
  void DeleteLaunch();
  // "Report valeurs sur autres OF": the fields (chosen under TORVA) of this
  // OF copied to the OFs the user ticks; the ticks cleared in every case.
  void CopyFieldsToOtherOFs();
  // "Faisabilité" of this OF or of every OF (Global, after the question).
  void Feasibility(bool Global);
  // The non-quality entries of the OF (with its lines) and of the launch.
  void OpenOFQuality();
  void OpenLaunchQuality();
  // "Détail": the services of the current component.
  void ShowComponentServices();
  // The component's article on its page "Evolution Stock", computed.
  void OpenArticle(int64_t Article);
  // That screen made, unshown, on its page "Evolution Stock" (nullptr when
  // the screen is not there).
  std::unique_ptr<TForm> PrepareArticleScreen(int64_t Article);
  // The quantity from the multidimension calculator (FRMgetmdim3, EDIT).
  void MultiDimQuantity();
  // "...": the sales-order line of the partner the OF is assigned to (left
  // in edit for the user to save).
  void AssignSalesLine();
  // A double click on a launch movement: its component-picking list.
  void PickLaunchMovement();
  // The OF row and its structure read again.
  void RefreshOf();
  // The caller's table ("TabRefresh") refreshed when still there and browsing.
  void RefreshCaller();
  // The component, launch, operation and co-product tables read again.
  void RefreshStructure();
  // The icon drawn for the component row of id ComponentId ("" for none).
  std::string ComponentIcon(int64_t ComponentId);

 private:
  void ApplyLayout(const TOFScreenLayout& L);
  void MakeCreatedTables();
  void BindCoProducts();
  void BindCommands();
  void PostOf();
  void ArticleChosen();
  void NomenclatureChoice(TKwDbLookup& Lookup, const char* Column);
  std::unique_ptr<TOFRecordRules> FRules;
  std::unique_ptr<TOFScreenLayout> FLayout;
  std::unique_ptr<TBitmap> FImgTool, FImgService, FImgBehind;
  bool FReady = false, FPostingNew = false;
  int64_t FPlanOf = -1;
  int64_t FTabRefresh = 0;
  int FColDeb = -1, FColFin = -1;
  double FCoProductBefore = 0;
  int64_t FCoProductOf = 0;
  std::string FCoProductArticle;
  std::string FFormCaption;
};
