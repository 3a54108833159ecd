// The nomenclature editor's class: opening modes, header revisions and
// their article, delete checks, list filters, menu and prints; the lines'
// buttons, insert and moves; the co-products; the tree, its levels and the
// percentage balance.
#include "MVProd/articles/UFRMtetnomenc.h"

#include <algorithm>
#include <memory>

#include "MVProd/articles/MvArticleRules.h"
#include "MVProd/articles/MvNomenclatures.h"
#include "MVProd/articles/MvPurchaseRequest.h"
#include "MVProd/articles/MvRoutingLines.h"
#include "MVProd/articles/UCODart.h"
#include "MVProd/articles/UFRMartlist.h"
#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvMainSetup.h"
#include "MVProd/shell/MvNomExplode.h"
#include "MVProd/shell/MvNomLookups.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvPrintWork.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvUtils.h"
#include "MVProd/shell/UFRMdoclien.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtReports.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUtypnomenc();
TKwRtEnuItem* ENUbasenomenc();
TKwRtEnuItem* ENUsensnomenc();
TKwRtEnuItem* ENUetattetnom();
TKwRtEnuItem* ENUtyplignom();
TKwRtEnuItem* ENUmetdestk();
TKwRtEnuItem* ENUtypnombes();
TKwRtEnuItem* ENUetatligcd();


namespace {

struct TFRMtetnomencRegistrar {
  TFRMtetnomencRegistrar() {
    RegisterClasses({&TCheckBox::StaticClass()});
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMtetnomenc::StaticClass());
  }
} FRMtetnomencRegistrar;

int64_t Val(TKwRtEnuItem* Enu, const char* Code) { return Enu->GetIntVal(Code); }

int32_t FieldNum(TKwCustomQuery& Q, const char* Column) {
  TKwField* f = Q.Active && Q.GetReccount() > 0 ? Q.FieldByName(Column) : nullptr;
  return f ? static_cast<int32_t>(StrToInt64Def(Trim(f->GetAsString()), 0)) : 0;
}

TData* NodeData(TTreeNode* Node) { return Node ? static_cast<TData*>(Node->Data()) : nullptr; }

std::string FieldText(TKwCustomQuery& Q, const char* Column) {
  TKwField* f = Q.Active && Q.GetReccount() > 0 ? Q.FieldByName(Column) : nullptr;
  return f ? f->GetAsString() : std::string();
}

std::vector<std::string> SplitList(const std::string& List) {
  std::vector<std::string> items;
  size_t start = 0;
  while (!List.empty() && start <= List.size()) {
    const size_t comma = List.find(',', start);
    items.push_back(List.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return items;
}

std::string UnitCode(int64_t UniId) { return QueryValue("SELECT UNI_CODE FROM TBLunite  WHERE UNI_ID=%d", {UniId}); }

}  // namespace

TAV_DEFINE_COMPONENT(TFRMtetnomenc, TKwBaseForm, m) {
  m.Field("TBLtetnomenc", &TFRMtetnomenc::TBLtetnomenc);
  m.Field("TBLarticle1", &TFRMtetnomenc::TBLarticle1);
  m.Field("TBLreggestNOT", &TFRMtetnomenc::TBLreggestNOT);
  m.Field("TBLlignomenc", &TFRMtetnomenc::TBLlignomenc);
  m.Field("TBLarticle", &TFRMtetnomenc::TBLarticle);
  m.Field("TBLligcpr", &TFRMtetnomenc::TBLligcpr);
  m.Field("PGC1", &TFRMtetnomenc::PGC1);
  m.Field("TABliste", &TFRMtetnomenc::TABliste);
  m.Field("TBSnomenc", &TFRMtetnomenc::TBSnomenc);
  m.Field("TBScpr", &TFRMtetnomenc::TBScpr);
  m.Field("TBSdoc", &TFRMtetnomenc::TBSdoc);
  m.Field("DBR1", &TFRMtetnomenc::DBR1);
  m.Field("DBRcpr", &TFRMtetnomenc::DBRcpr);
  m.Field("EDIfltdyn", &TFRMtetnomenc::EDIfltdyn);
  m.Field("CHKnotinact", &TFRMtetnomenc::CHKnotinact);
  m.Field("CHKnotdevis", &TFRMtetnomenc::CHKnotdevis);
  m.Field("CBXtype", &TFRMtetnomenc::CBXtype);
  m.Field("CBXqbase", &TFRMtetnomenc::CBXqbase);
  m.Field("CBXsens", &TFRMtetnomenc::CBXsens);
  m.Field("CBXetat", &TFRMtetnomenc::CBXetat);
  m.Field("DLKnot_art_id", &TFRMtetnomenc::DLKnot_art_id);
  m.Field("DLKnot_gat_id", &TFRMtetnomenc::DLKnot_gat_id);
  m.Field("DLKnol_art_id", &TFRMtetnomenc::DLKnol_art_id);
  m.Field("DLKnol_uni_id", &TFRMtetnomenc::DLKnol_uni_id);
  m.Field("DLKnol_gal_id", &TFRMtetnomenc::DLKnol_gal_id);
  m.Field("DLKnol_art_idchut", &TFRMtetnomenc::DLKnol_art_idchut);
  m.Field("DLKnol_art_id3", &TFRMtetnomenc::DLKnol_art_id3);
  m.Field("DEDrge_prebu", &TFRMtetnomenc::DEDrge_prebu);
  m.Field("DEDnol_qtuni", &TFRMtetnomenc::DEDnol_qtuni);
  m.Field("DEDnol_qtlot", &TFRMtetnomenc::DEDnol_qtlot);
  m.Field("DEDnol_pcqt", &TFRMtetnomenc::DEDnol_pcqt);
  m.Field("DEDnol_ppx", &TFRMtetnomenc::DEDnol_ppx);
  m.Field("DLKnol_mdm_impdesi", &TFRMtetnomenc::DLKnol_mdm_impdesi);
  m.Field("DCBnol_hprixrev", &TFRMtetnomenc::DCBnol_hprixrev);
  m.Field("BTNaddart", &TFRMtetnomenc::BTNaddart);
  m.Field("BTNaddnomenc", &TFRMtetnomenc::BTNaddnomenc);
  m.Field("BTNaddcolis", &TFRMtetnomenc::BTNaddcolis);
  m.Field("BTNdel", &TFRMtetnomenc::BTNdel);
  m.Field("BTNmodtech", &TFRMtetnomenc::BTNmodtech);
  m.Field("BTNcasemploi", &TFRMtetnomenc::BTNcasemploi);
  m.Field("BTNtvouv", &TFRMtetnomenc::BTNtvouv);
  m.Field("BTNtvferm", &TFRMtetnomenc::BTNtvferm);
  m.Field("BTNcrgamcum", &TFRMtetnomenc::BTNcrgamcum);
  m.Field("BTNda", &TFRMtetnomenc::BTNda);
  m.Field("BTNmultidim", &TFRMtetnomenc::BTNmultidim);
  m.Field("PANtv", &TFRMtetnomenc::PANtv);
  m.Field("PANpcqt", &TFRMtetnomenc::PANpcqt);
  m.Field("PANgen", &TFRMtetnomenc::PANgen);
  m.Field("PANgest", &TFRMtetnomenc::PANgest);
  m.Field("LABpcqt", &TFRMtetnomenc::LABpcqt);
  m.Field("LABpcqt2", &TFRMtetnomenc::LABpcqt2);
  m.Field("LABqtlot2", &TFRMtetnomenc::LABqtlot2);
  m.Field("LABnol_hprixrev", &TFRMtetnomenc::LABnol_hprixrev);
  m.Method("FRMtetnomencDataInit", &TFRMtetnomenc::FRMtetnomencDataInit);
  m.Method("FRMtetnomencCreate", &TFRMtetnomenc::FRMtetnomencCreate);
}

TFRMtetnomenc::~TFRMtetnomenc() {
  if (FTree) ClearTreeView(FTree);
}

// ---- opening ------------------------------------------------------------------

void TFRMtetnomenc::FRMtetnomencDataInit(TObject*) {
  FPackaging = !Trim(ParamString("COLNOMENC")).empty();
  const std::string mode = Trim(ParamString("Mode"));
  FTechOffice = mode == "NomencBE";
  FBudget = mode == "NomencBUD";
  FArtId = static_cast<int32_t>(ParamInteger("ArtID"));
  // The opener takes the first Filter line: a caller's own stays in force.
  LstParams().Add("Filter=(NOT_TYPE=2 OR NOT_TYPE=128)");
  const std::string sql = TBLlignomenc->SqlText;
  const size_t where = sql.find(" WHERE ");
  FLineBase = where == std::string::npos ? sql : sql.substr(0, where);
  ApplyActiveFilter();
}

void TFRMtetnomenc::FRMtetnomencCreate(TObject*) {
  FTree = new TTreeView(this);
  FTree->SetParent(PANtv);
  FTree->SetAlign(alClient);
  FTree->SetReadOnly(true);
  FTree->SetHideSelection(false);
  // Column-aligned node texts need a fixed-pitch font.
  FTree->Font().SetName("Monospace");
  FTree->Font().SetSize(8);
  FTree->OnDblClick = [this](TObject*) { TreeDblClick(); };
  FTree->OnChange = [this](TObject*, TTreeNode* Node) { TreeChange(Node); };

  if (FPackaging) SetCaption("Conditionnement article");
  BTNaddcolis->SetVisible(FPackaging);
  FQtyFormat = "# ##0";
  const int64_t arro = static_cast<int64_t>(PAR_I["ARRONDI_NOMENC"]);
  if (arro > 0) FQtyFormat += "." + std::string(static_cast<size_t>(arro), '0');
  DEDnol_qtuni->SetRtFormat(FQtyFormat);
  if (FBudget) {
    TBLtetnomenc->SetReadOnly(true);
    TBLlignomenc->SetReadOnly(true);
    for (TKwButton* b : {BTNaddart, BTNaddnomenc, BTNaddcolis, BTNdel, BTNmodtech}) b->SetVisible(false);
  }
  BTNda->SetVisible(FTechOffice);
  AttachDocLinks(TBSdoc, TBLtetnomenc, "NOT_ID", "NOT");
  SetUpArticleQuickSearch(*EDIfltdyn, *DBR1, *TBLtetnomenc);
  DEDrge_prebu->SetVisible(GetParamSoc("NOT_RGEREBUT", "N") == "O");
  BTNcrgamcum->SetVisible(PAR_B["CREATECUMGAM"]);

  DBR1->SetColDef("0~Produit~110~NOT_ART_CODE~Indice~45~NOT_INDICE~Lib. Ind~160~NOT_DESI~Etat~60~NOT_ETAT~Libellé~200~"
                  "NOT_ART_DESI1~Qt par lot~70~NOT_QTLOT~Gamme~120~NOT_GAT_DESI~Validité~75~NOT_DATDEB~Base~60~NOT_QBASE~~16~"
                  "NOT_OPTION");
  DBRcpr->SetColDef("0~Index~45~NOL_INDEX~Co-produit~120~NOL_ART_CODE~Ratio~70~NOL_QTCOM~Libellé~250~NOL_ART_DESI1");
  // An index 0 shows blank, the state and the base their captions.
  DBR1->OnGetData = [](TObject*, int ACol, int, std::string& Value) {
    if (ACol == 1 && Trim(Value) == "0") Value.clear();
    if (ACol != 3 && ACol != 8) return;
    const int64_t v = StrToInt64Def(Trim(Value), 0);
    TKwRtEnuItem* enu = ACol == 3 ? ENUetattetnom() : ENUbasenomenc();
    if (v != 0) Value = enu->Value(enu->Value(v));
  };
  // The option column shows a mark 2 pixels from its left edge, not its text.
  DBR1->OnBrowsePaint = [this](TObject*, TCanvas& Canvas, int ACol, int, const TArrayString& Values) {
    if (ACol != 9 || Values.size() <= 9) return;
    DBR1->CellPainted = true;
    if (Trim(Values[9]).empty()) return;
    const TRect& r = DBR1->PaintRect;
    const int side = std::max(4, std::min(10, r.Height() - 6));
    Canvas.Brush().Style = bsSolid;
    Canvas.SetBrushColor(static_cast<TColor>(0x0000C0));
    Canvas.FillRect(::Rect(r.Left + 3, r.Top + (r.Height() - side) / 2, r.Left + 3 + side, r.Top + (r.Height() + side) / 2));
    Canvas.Brush().Style = bsClear;
  };
  DBR1->MenuItems = DBR1MenuText();
  DBR1->OnPopup = [this](TObject*, std::string& Items) { Items = DBR1MenuText(); };
  DBR1->OnKeyPress = [this](TObject*, char32_t& Key) {
    if (Key == '\r' && PAR_B["OUVRIR_FIC"]) DBR1MenuItemClick(950);
  };
  DBR1->OnMenuItemClick = [this](TObject*, int Item) { DBR1MenuItemClick(Item); };
  DBR1->OnDblClick = [this](TObject* S) { DBR1DblClick(S); };

  FTypeCodes = {"PRO", "DEV"};
  FBaseCodes = {"Q", "P"};
  FSensCodes = {"D", "A"};
  FEtatCodes = {"A", "E", "B", "D"};
  for (const std::string& c : FTypeCodes) CBXtype->Items()->Add(ENUtypnomenc()->Value(c));
  for (const std::string& c : FBaseCodes) CBXqbase->Items()->Add(ENUbasenomenc()->Value(c));
  for (const std::string& c : FSensCodes) CBXsens->Items()->Add(ENUsensnomenc()->Value(c));
  for (const std::string& c : FEtatCodes) CBXetat->Items()->Add(ENUetattetnom()->Value(c));
  CBXtype->OnChange = [this](TObject*) { CodeChange(CBXtype, "NOT_TYPE", FTypeCodes, "T"); };
  CBXqbase->OnChange = [this](TObject*) { CodeChange(CBXqbase, "NOT_QBASE", FBaseCodes, "B"); };
  CBXsens->OnChange = [this](TObject*) { CodeChange(CBXsens, "NOT_SENS", FSensCodes, "S"); };
  CBXetat->OnChange = [this](TObject*) { CodeChange(CBXetat, "NOT_ETAT", FEtatCodes, "E"); };
  CHKnotinact->OnClick = [this](TObject*) { ApplyActiveFilter(); };
  CHKnotdevis->OnClick = [this](TObject*) { ApplyQuoteFilter(); };

  TBLtetnomenc->AfterInsert = [this](TKwCustomQuery*) { HeaderAfterInsert(); };
  TBLtetnomenc->BeforePost = [this](TKwCustomQuery*) { HeaderBeforePost(); };
  TBLtetnomenc->AfterPost = [this](TKwCustomQuery*) { HeaderAfterPost(); };
  TBLtetnomenc->AfterScroll = [this](TKwCustomQuery*) { HeaderAfterScroll(); };
  TBLtetnomenc->OnStateChange = [this](TKwCustomQuery*) { HeaderStateChange(); };
  TBLtetnomenc->BeforeDelete = [this](TKwCustomQuery*) { HeaderBeforeDelete(); };
  TBLtetnomenc->AfterDelete = [this](TKwCustomQuery*) { HeaderAfterDelete(); };
  TBLtetnomenc->AfterCancel = [this](TKwCustomQuery*) { ShowCodes(); };
  TBLlignomenc->BeforePost = [this](TKwCustomQuery*) { LineBeforePost(); };
  TBLlignomenc->AfterPost = [this](TKwCustomQuery*) { LineAfterPost(); };
  TBLlignomenc->AfterScroll = [this](TKwCustomQuery*) { LineAfterScroll(); };
  TBLlignomenc->OnStateChange = [this](TKwCustomQuery*) { PANtv->SetEnabled(!InEditModes(TBLlignomenc->State)); };
  TBLligcpr->AfterInsert = [this](TKwCustomQuery*) { CoProductAfterInsert(); };
  TBLligcpr->BeforePost = [this](TKwCustomQuery*) { CoProductBeforePost(); };
  TBLligcpr->AfterPost = [this](TKwCustomQuery*) { CoProductAfterPost(); };
  TBLligcpr->AfterDelete = [this](TKwCustomQuery*) { CoProductAfterDelete(); };

  DLKnot_art_id->BeforeF4 = [this](TObject*) {
    DLKnot_art_id->OpenParams = FPackaging    ? "ClassName=FRMartnot;ArtType=COL;TypeArticle=COL"
                                : FTechOffice ? "ArtType=AFF;TypeArticle=AFA"
                                              : "TypeArticle=FAB;From=FRMligmove";
  };
  DLKnot_art_id->OnAfterF4 = [this](TObject*) { ArticleAfterF4(); };
  const std::string artMask = Format("Filter=(ART_TYPE & %d)<>0;TypeArticle=NOT", {static_cast<int64_t>(PAR_I["MaskNomencSelArt"])});
  DLKnol_art_id->OpenParams = "ClassName=FRMartnot;" + artMask;
  DLKnol_uni_id->OpenParams = "Filter=UNI_MACHVTE IN  (\"S\",\"V\")";
  DLKnol_gal_id->BeforeF4 = [this](TObject*) {
    const int32_t routing = FieldNum(*TBLtetnomenc, "NOT_GAT_ID");
    if (routing == 0)
      MsgAbort("Pour pouvoir lier un composant à une opération de gamme,\rla nomenclature doit être rattachée à une "
               "gamme.\rSaisissez cette information dans l'entête de la nomenclature");
    DLKnol_gal_id->OpenParams = Format("Filter=GAL_GAT_ID=%d", {routing});
  };
  DLKnol_art_idchut->OpenParams = "From=FRMligmove";
  DLKnol_art_id3->OpenParams = "From=FRMligmove";
  DEDnol_pcqt->OnExit = [this](TObject*) {
    if (!InEditModes(TBLlignomenc->State)) return;
    TBLlignomenc->Field("NOL_QTCOM")
        ->SetAsDouble(TBLtetnomenc->Field("NOT_QTLOT")->GetAsDouble() * TBLlignomenc->Field("NOL_PCQT")->GetAsDouble() / 100);
  };
  DEDnol_qtuni->OnExit = [this](TObject*) {
    if (!InEditModes(TBLlignomenc->State)) return;
    TKwField* qt = TBLlignomenc->Field("NOL_QTCOM");
    const int64_t mdm = FieldNum(*TBLlignomenc, "NOL_MDM_ID");
    if (mdm == 0 || VarToStr(qt->GetOldValue()) == qt->GetAsString()) return;
    qt->SetAsDouble(OpenMdimCalc(mdm, qt->GetAsDouble()));
  };
  PGC1->OnChanged = [this](TObject* S) { PGC1Changed(S); };
  for (auto [button, handler] : std::initializer_list<std::pair<TKwButton*, void (TFRMtetnomenc::*)(TObject*)>>{
           {BTNaddart, &TFRMtetnomenc::BTNaddartClick},       {BTNaddnomenc, &TFRMtetnomenc::BTNaddnomencClick},
           {BTNaddcolis, &TFRMtetnomenc::BTNaddcolisClick},   {BTNdel, &TFRMtetnomenc::BTNdelClick},
           {BTNmodtech, &TFRMtetnomenc::BTNmodtechClick},     {BTNcasemploi, &TFRMtetnomenc::BTNcasemploiClick},
           {BTNmultidim, &TFRMtetnomenc::BTNmultidimClick},   {BTNtvouv, &TFRMtetnomenc::BTNtvouvClick},
           {BTNtvferm, &TFRMtetnomenc::BTNtvfermClick},       {BTNcrgamcum, &TFRMtetnomenc::BTNcrgamcumClick}})
    button->OnClick = [this, handler](TObject* S) { (this->*handler)(S); };
  BTNda->OnClick = [](TObject*) {};

  FReady = true;
  FStale = true;
  HeaderAfterScroll();
}

// ---- header -------------------------------------------------------------------

int32_t TFRMtetnomenc::HeaderId() const { return FieldNum(*TBLtetnomenc, "NOT_ID"); }

bool TFRMtetnomenc::HeaderIsNew() const { return TBLtetnomenc->Inserting(); }

void TFRMtetnomenc::SetNextIndex() {
  if (!InEditModes(TBLtetnomenc->State)) return;
  const int32_t art = FieldNum(*TBLtetnomenc, "NOT_ART_ID");
  if (art == 0 || FieldNum(*TBLtetnomenc, "NOT_INDICE") >= 1) return;
  TBLtetnomenc->Field("NOT_INDICE")->SetAsInt64(NextNomenclatureIndex(art));
}

void TFRMtetnomenc::HeaderAfterInsert() {
  if (FArtId != 0) TBLtetnomenc->Field("NOT_ART_ID")->SetAsInt64(FArtId);
  SetNextIndex();
  const char* type = FTechOffice || !Trim(ParamString("TECHNOMENC")).empty() ? "PRO" : FPackaging ? "COL" : "AFF";
  TBLtetnomenc->Field("NOT_TYPE")->SetAsInt64(Val(ENUtypnomenc(), type));
  TBLtetnomenc->Field("NOT_QTLOT")->SetAsDouble(1);
  TBLtetnomenc->Field("NOT_ETAT")->SetAsInt64(Val(ENUetattetnom(), "A"));
  if (FieldNum(*TBLtetnomenc, "NOT_QBASE") == 0) TBLtetnomenc->Field("NOT_QBASE")->SetAsInt64(Val(ENUbasenomenc(), "Q"));
  if (FieldNum(*TBLtetnomenc, "NOT_SENS") == 0) TBLtetnomenc->Field("NOT_SENS")->SetAsInt64(Val(ENUsensnomenc(), "D"));
  ShowCodes();
}

void TFRMtetnomenc::ArticleAfterF4() {
  if (FPackaging && InEditModes(TBLtetnomenc->State)) {
    const int32_t art = FieldNum(*TBLtetnomenc, "NOT_ART_ID");
    const int32_t index = std::max(FieldNum(*TBLtetnomenc, "NOT_INDICE"), 1);
    const std::string indexes = QueryList(
        "SELECT NOT_INDICE FROM TBLtetnomenc WHERE NOT_ART_ID=%d AND (NOT_DELETED IS NULL OR NOT_DELETED<>%s) ORDER BY "
        "NOT_INDICE DESC",
        {art, "X"});
    bool taken = false;
    int32_t highest = 0;
    for (const std::string& i : SplitList(indexes)) {
      const auto v = static_cast<int32_t>(StrToInt64Def(Trim(i), 0));
      highest = std::max(highest, v);
      taken = taken || v == index;
    }
    // The next index counts deleted headers, whose rows keep their index.
    if (taken) TBLtetnomenc->Field("NOT_INDICE")->SetAsInt64(std::max(highest + 1, NextNomenclatureIndex(art)));
  }
  SetNextIndex();
}

void TFRMtetnomenc::HeaderBeforePost() {
  TKwCustomQuery& h = *TBLtetnomenc;
  FPostingNew = h.Inserting();
  // The article may have been given after the insert.
  SetNextIndex();
  if (Trim(FieldText(h, "NOT_DESI")).empty()) {
    std::string label = FieldText(h, "NOT_ART_DESI1");
    if (Trim(label).empty())
      label = QueryValue("SELECT ART_DESI1 FROM TBLarticle WHERE ART_ID=%d", {static_cast<int64_t>(FieldNum(h, "NOT_ART_ID"))});
    h.Field("NOT_DESI")->SetAsString(label);
  }
  if (!FPostingNew) {
    TKwField* routing = h.Field("NOT_GAT_ID");
    const std::string before = Trim(VarToStr(routing->GetOldValue()));
    if (before != Trim(routing->GetAsString())) {
      const int32_t linked = QueryInt(
          "SELECT COUNT(NOL_ID) FROM TBLlignomenc WHERE NOL_NOT_ID=%d AND NOL_GAL_ID<>0 AND (NOL_DELETED IS NULL OR "
          "NOL_DELETED<>%s)",
          {HeaderId(), "X"});
      if (linked > 0) {
        // MsgYesNo answers false for "Oui".
        if (!MsgYesNo(Format("ATTENTION vous avez %d composants rattachés à une opération de cette gamme.\rle changement "
                             "d'indice de gamme va effacer ce rattachement.\rConfirmez-vous cette opération?",
                             {linked})))
          QueryExec("UPDATE TBLlignomenc SET NOL_GAL_ID=0 WHERE NOL_NOT_ID=%d AND (NOL_DELETED IS NULL OR NOL_DELETED<>%s)",
                    {HeaderId(), "X"});
        else
          routing->SetAsInt64(StrToInt64Def(before, 0));
      }
    }
  }
  if (h.Field("NOT_QTLOT")->GetAsDouble() == 0) h.Field("NOT_QTLOT")->SetAsDouble(1);
}

void TFRMtetnomenc::HeaderAfterPost() {
  const bool isNew = FPostingNew;
  FPostingNew = false;
  const int32_t id = TBLtetnomenc->LastPostID != 0 && isNew ? static_cast<int32_t>(TBLtetnomenc->LastPostID) : HeaderId();
  const int32_t art = FieldNum(*TBLtetnomenc, "NOT_ART_ID");
  if (isNew) {
    if (FDuplicateOf != 0 && FDuplicateOf != id) CopyNomenclatureLines(FDuplicateOf, id);
    FDuplicateOf = 0;
    // The packaging line of the article's rule, once the header has its id.
    TKwCustomQuery header(nullptr);
    header.OpenQuery(SqlFormat("SELECT NOT_ID, NOT_ART_ID FROM TBLtetnomenc WHERE NOT_ID=%d", {id}, SessionEngine));
    if (header.GetReccount() > 0)
      if (std::unique_ptr<TKwCustomQuery> line = ApplyNomenclatureRule(header, nullptr, 0))
        QueryExec("UPDATE TBLtetnomenc SET NOT_NOL_IDCOLI=%d WHERE NOT_ID=%d", {FieldNum(*line, "NOL_ID"), id});
    if (!FTechOffice)
      // MsgYesNo answers false for "Oui".
      UpdateArticleForNewHeader(art, id, [] { return !MsgYesNo("Mise à jour de l'indice dans l'article ?"); });
  }
  if (FPercent) RecalcPercentQuantities();
  if (isNew && ShellServices().MvSetArticleUsed) ShellServices().MvSetArticleUsed(art, "CREAT");
  FStale = true;
  if (PGC1->ActivePage() == TBSnomenc) RebuildTree();
}

void TFRMtetnomenc::HeaderAfterScroll() {
  if (TBLtetnomenc->State == dsBrowse) FScrolledId = HeaderId();
  FPercent = FieldNum(*TBLtetnomenc, "NOT_QBASE") == Val(ENUbasenomenc(), "P");
  FStale = true;
  ShowCodes();
  if (FReady && PGC1->ActivePage() == TBSnomenc) RebuildTree();
  ShowPercentBalance();
  ShowPercentControls();
  DEDnol_ppx->SetVisible(TBLtetnomenc->Active && TBLtetnomenc->GetReccount() > 0 &&
                         TBLtetnomenc->Field("NOT_RPXP")->GetAsBoolean());
}

void TFRMtetnomenc::HeaderStateChange() {
  if (TBLtetnomenc->State == dsDuplic && FDuplicateOf == 0) FDuplicateOf = FScrolledId;
  if (TBLtetnomenc->State == dsBrowse && !FPostingNew) FDuplicateOf = 0;
  const bool isNew = HeaderIsNew();
  CBXsens->SetEnabled(isNew);
  CBXqbase->SetEnabled(isNew);
}

void TFRMtetnomenc::HeaderBeforeDelete() {
  const int32_t id = HeaderId();
  FDeletedId = id;
  FDeletedArt = FieldNum(*TBLtetnomenc, "NOT_ART_ID");
  // MsgYesNo answers true for "Non": the delete is abandoned silently.
  const std::string users = NomenclatureUsers(id);
  if (!users.empty() &&
      MsgYesNo("Attention, cette nomenclature est utilisé dans :| " + users +
               " |Confirmez-vous l'annulation de cette nomenclature ?"))
    Abort();
  const std::string orders = OpenOrdersOnNomenclature(id);
  if (!orders.empty() &&
      MsgYesNo("Attention les OF suivants ne sont pas terminés, confirmez-vous l'annulation de cette nomenclature :\r" +
               orders))
    Abort();
  MarkNomenclatureLinesDeleted(id);
}

void TFRMtetnomenc::HeaderAfterDelete() {
  ReassignArticlesAfterHeaderDelete(FDeletedId, FDeletedArt);
  if (ShellServices().MvSetArticleUsed) ShellServices().MvSetArticleUsed(FDeletedArt, "DELETE");
}

void TFRMtetnomenc::ApplyActiveFilter() {
  if (!CHKnotinact->Checked())
    TBLtetnomenc->FilterParams.PutItem(
        "Actif", Format("NOT NOT_ETAT IN(%d,%d)", {Val(ENUetattetnom(), "B"), Val(ENUetattetnom(), "E")}));
  else
    TBLtetnomenc->FilterParams.PutItem("Actif", "");
  if (TBLtetnomenc->Active) TBLtetnomenc->Refresh();
}

void TFRMtetnomenc::ApplyQuoteFilter() {
  TBLtetnomenc->FilterParams.PutItem(
      "Devis", CHKnotdevis->Checked() ? Format("NOT_TYPE IN(%d)", {Val(ENUtypnomenc(), "DEV")}) : std::string());
  if (TBLtetnomenc->Active) TBLtetnomenc->Refresh();
}

void TFRMtetnomenc::ShowCodes() {
  auto show = [&](TKwComboBox* Box, const char* Column, const std::vector<std::string>& Codes, TKwRtEnuItem* Enu) {
    const int64_t value = FieldNum(*TBLtetnomenc, Column);
    int index = -1;
    for (size_t i = 0; i < Codes.size(); ++i)
      if (Enu->GetIntVal(Codes[i]) == value) index = static_cast<int>(i);
    Box->SetItemIndex(index);
  };
  FShowingCodes = true;
  show(CBXtype, "NOT_TYPE", FTypeCodes, ENUtypnomenc());
  show(CBXqbase, "NOT_QBASE", FBaseCodes, ENUbasenomenc());
  show(CBXsens, "NOT_SENS", FSensCodes, ENUsensnomenc());
  show(CBXetat, "NOT_ETAT", FEtatCodes, ENUetattetnom());
  FShowingCodes = false;
}

void TFRMtetnomenc::CodeChange(TKwComboBox* Box, const char* Column, const std::vector<std::string>& Codes,
                               const char* Enum) {
  const int index = Box->ItemIndex();
  if (FShowingCodes || index < 0 || index >= static_cast<int>(Codes.size()) || !TBLtetnomenc->Active) return;
  if (!InEditModes(TBLtetnomenc->State) && !TBLtetnomenc->Edit()) return;
  TKwRtEnuItem* enu = *Enum == 'T' ? ENUtypnomenc() : *Enum == 'B' ? ENUbasenomenc() : *Enum == 'S' ? ENUsensnomenc()
                                                                                                     : ENUetattetnom();
  TBLtetnomenc->Field(Column)->SetAsInt64(enu->GetIntVal(Codes[index]));
  if (*Enum == 'B') {
    FPercent = Codes[index] == "P";
    ShowPercentControls();
  }
}

// ---- list ---------------------------------------------------------------------

std::string TFRMtetnomenc::DBR1MenuText() const {
  std::string text;
  if (PAR_B["OUVRIR_FIC"]) text += "950=Ouvrir fiche;";
  text += "2=Impression;+;5=Simple;8=Avec gamme;12=Cumul gamme;-;9=Génération D.A.|HID=";
  text += FTechOffice ? "" : "X";
  text += ";99=-;10=Voir;+;11=OF encours;-";
  if (PAR_B["CREATECUMGAM"] || PAR_B["DEBUG"]) text += ";98=Création de la gamme à partir du cumul de gamme";
  return text;
}

void TFRMtetnomenc::DBR1DblClick(TObject*) {
  if (SameText(Trim(ParamString("DblClickClose")), "True")) {
    SetModalResult(mrOk);
    return;
  }
  DBR1MenuItemClick(950);
}

void TFRMtetnomenc::Print(const char* Report, bool WithRouting, bool IncludeFixed) {
  if (InEditModes(TBLtetnomenc->State)) TBLtetnomenc->Post();
  const std::string code = FieldText(*TBLtetnomenc, "NOT_ART_CODE");
  FillImpTmpNomenclatures(code, code, std::to_string(FieldNum(*TBLtetnomenc, "NOT_INDICE")), IncludeFixed);
  if (Report)
    OpenReport(Report, Format("<vUSER>=\"%s\";<vAffGamm>=%s",
                              {std::string(PAR_S["USER_ID"]), std::string(WithRouting ? "X" : "")}));
}

void TFRMtetnomenc::DBR1MenuItemClick(int ItemId) {
  const int32_t id = HeaderId();
  switch (ItemId) {
    case 950:
      OpenArticleForm("FRMarticle", Format("Modal=True;Filter=ART_ID=%0:d;TypeArticle=ALL;SeekArtID=%0:d",
                                           {static_cast<int64_t>(FieldNum(*TBLtetnomenc, "NOT_ART_ID"))}));
      break;
    case 5:
    case 4:
      Print("RPFnomenc01", false, ItemId == 5);
      break;
    case 8:
    case 7:
      Print("RPFnomenc01", true, ItemId == 8);
      break;
    case 12:
      Print("RPFcumulgam01", true, true);
      break;
    case 98:
      BTNcrgamcumClick(nullptr);
      break;
    case 11:
      OpenArticleForm(
          "FRMoflist",
          Format("ClassName=FRMoflist_NOT%d;Titre=Liste des OF sur la nomeclature %s ind. %d;Filter=CDL_SCM_ID=%d AND "
                 "CDL_NOT_ID=%d AND CDL_ETAT<>%d",
                 {static_cast<int64_t>(id), ParamValue(FieldText(*TBLtetnomenc, "NOT_ART_CODE")),
                  static_cast<int64_t>(FieldNum(*TBLtetnomenc, "NOT_INDICE")), static_cast<int64_t>(PAR_I["SOF_TET"]),
                  static_cast<int64_t>(id), Val(ENUetatligcd(), "SOL")}));
      break;
    case 9:
      if (!FTechOffice || id == 0) break;
      CreatePurchaseRequest(id);
      FStale = true;
      RebuildTree();
      MsgOk("Demande d'achat générée");
      break;
    case 1:
      OpenArticleForm("FRMoptvar",
                      Format("Modal=True;LienID=%d;PrefID=NOTOPT;WhereClause=%s;ArtDesi=%s",
                             {static_cast<int64_t>(id),
                              Format("(ART_TYPE & %d) <> 0", {static_cast<int64_t>(PAR_I["MaskNomencSelArt"])}),
                              ParamValue(FieldText(*TBLtetnomenc, "NOT_DESI"))}));
      TBLtetnomenc->Refresh();
      break;
    default:
      break;
  }
}

void TFRMtetnomenc::BTNcrgamcumClick(TObject*) {
  Print(nullptr, true, true);
  CreateCumulativeRouting(HeaderId(), FieldNum(*TBLtetnomenc, "NOT_ART_ID"), std::string(PAR_S["USER_ID"]));
}

// ---- lines --------------------------------------------------------------------

void TFRMtetnomenc::BTNaddartClick(TObject*) {
  if (HeaderIsNew()) return;
  if (HeaderId() == 0) MsgAbort("Vous devez d'abord créer une entête de nomenclature");
  std::unique_ptr<TForm> list(OpenArticleForm(
      "FRMartlist", Format("Modal=True;Visible=False;AppelF4=X;ClassName=FRMartnot;Filter=(ART_TYPE & %d)<>0;"
                           "TypeArticle=NOT",
                           {static_cast<int64_t>(PAR_I["MaskNomencSelArt"])})));
  if (!list || list->ShowModal() != mrOk) return;
  int32_t art = 0;
  if (TKwTable* t = FindTableByPrefix(list.get(), "ART_")) art = FieldNum(*t, "ART_ID");
  list.reset();
  if (art != 0) AddComponent(art);
}

void TFRMtetnomenc::AddComponent(int32_t ArtId) {
  TKwCustomQuery source(nullptr);
  source.OpenQuery(SqlFormat("SELECT ART_ID, ART_CODE, ART_DESI1, ART_MDM_ID, ART_UNI_IDV, ART_SIT_ID FROM TBLarticle "
                             "WHERE ART_ID=%d",
                             {ArtId}, SessionEngine));
  if (source.GetReccount() == 0) return;
  const std::string code = FieldText(source, "ART_CODE"), label = FieldText(source, "ART_DESI1");
  const std::string headers = QueryList(
      "SELECT NOT_ID FROM TBLtetnomenc WHERE NOT_ART_ID=%d AND (NOT_DELETED IS NULL OR NOT_DELETED<>%s) ORDER BY NOT_ID",
      {static_cast<int64_t>(ArtId), "X"});
  const std::vector<std::string> ids = SplitList(headers);
  if (ids.empty()) {
    InsertLine("ART", source, 0, code, label, 1);
  } else if (ids.size() == 1) {
    const auto sub = static_cast<int32_t>(StrToInt64Def(Trim(ids[0]), 0));
    if (sub == HeaderId()) MsgAbort("Insertion du composé dans lui même interdite !");
    // MsgYesNo answers true for "Non".
    if (MsgYesNo("Le produit \"" + code + "\" est un composé.\rL'ajouter en tant que composé ?")) return;
    InsertLine("ART", source, sub, code, label, 1);
  } else {
    MsgAbort("Le produit \"" + code + "\" est un composé.\rIl en existe plusieurs versions.\rCliquer sur le bouton \"+ composé\"");
  }
}

void TFRMtetnomenc::OpenPicker(const char* Kind) {
  if (HeaderIsNew()) return;
  if (HeaderId() == 0) MsgAbort("Vous devez d'abord créer une entête de nomenclature");
  // The picker is a list of nomenclatures in a window of its own: the
  // open screen cannot be its own picker.
  std::unique_ptr<TForm> picker(OpenArticleForm(
      "FRMtetnomenc", Format("Modal=True;Visible=False;DblClickClose=True;ClassName=FRMnotpick;%s=X",
                             {std::string(Kind)})));
  if (!picker || picker->ShowModal() != mrOk) return;
  int32_t chosen = 0;
  if (auto* f = dynamic_cast<TFRMtetnomenc*>(picker.get())) chosen = f->HeaderId();
  picker.reset();
  if (chosen != 0) AddCompound(chosen);
}

void TFRMtetnomenc::BTNaddnomencClick(TObject*) { OpenPicker("TECHNOMENC"); }

void TFRMtetnomenc::BTNaddcolisClick(TObject*) { OpenPicker("COLNOMENC"); }

void TFRMtetnomenc::AddCompound(int32_t NotId) {
  if (NotId == HeaderId()) {
    MsgError("Insertion du composé dans lui même interdite !");
    return;
  }
  TKwCustomQuery source(nullptr);
  source.OpenQuery(SqlFormat("SELECT ART_ID, ART_CODE, ART_DESI1, ART_MDM_ID, ART_UNI_IDV, ART_SIT_ID FROM TBLarticle "
                             "WHERE ART_ID=(SELECT NOT_ART_ID FROM TBLtetnomenc WHERE NOT_ID=%d)",
                             {NotId}, SessionEngine));
  if (source.GetReccount() == 0) return;
  InsertLine("NOT", source, NotId, FieldText(source, "ART_CODE"), FieldText(source, "ART_DESI1"), 1);
}

void TFRMtetnomenc::InsertLine(const std::string&, TKwCustomQuery& Source, int32_t SubNomenclature,
                               const std::string& Code, const std::string& Label, double Quantity) {
  const int32_t header = HeaderId();
  if (header == 0) MsgAbort("Vous devez d'abord créer une entête de nomenclature");
  if (NomenclatureContains(SubNomenclature, header)) MsgAbort("Récursivité");
  FInTreeChange = true;
  struct TRelease {
    bool& Flag;
    ~TRelease() { Flag = false; }
  } release{FInTreeChange};
  // New lines go to the first level of the header.
  TKwCustomQuery line(nullptr);
  line.OpenQuery("SELECT NOL_ID, NOL_QTCOM, NOL_QTLOT, NOL_QTFIXE, NOL_BESOIN, NOL_NOT_ID, NOL_ART_ID, NOL_UNI_ID, "
                 "NOL_NOT_IDINDI, NOL_TYPE, NOL_MDM_ID, NOL_METDESTK, NOL_INDEX FROM TBLlignomenc WHERE NOL_ID=0");
  line.Insert();
  line.Field("NOL_NOT_ID")->SetAsInt64(header);
  line.Field("NOL_ART_ID")->SetAsInt64(FieldNum(Source, "ART_ID"));
  const int64_t mdm = FieldNum(Source, "ART_MDM_ID");
  line.Field("NOL_MDM_ID")->SetAsInt64(mdm != 0 ? InsertMdimMod(mdm) : 0);
  line.Field("NOL_NOT_IDINDI")->SetAsInt64(SubNomenclature);
  line.Field("NOL_TYPE")->SetAsInt64(Val(ENUtyplignom(), "COM"));
  line.Field("NOL_METDESTK")->SetAsInt64(Val(ENUmetdestk(), "S"));
  if (!FPercent) {
    line.Field("NOL_QTCOM")->SetAsDouble(1);
    line.Field("NOL_QTLOT")->SetAsDouble(1);
    line.Field("NOL_QTFIXE")->SetAsDouble(0);
  }
  line.Field("NOL_UNI_ID")->SetAsInt64(FieldNum(Source, "ART_UNI_IDV"));
  line.Field("NOL_BESOIN")->SetAsInt64(Val(ENUtypnombes(), "G"));
  // At the end of the first level.
  line.Field("NOL_INDEX")->SetAsInt64(static_cast<int64_t>(ChildLineIds(nullptr).size()) + 1);
  line.Post();
  if (line.State != dsBrowse) Abort();  // refused: the server's message was shown
  const auto id = static_cast<int32_t>(line.LastPostID != 0 ? line.LastPostID : FieldNum(line, "NOL_ID"));

  TDataFields f;
  f.NolId = id;
  f.ArtId = FieldNum(Source, "ART_ID");
  f.NotId = header;
  f.ArtSitId = FieldNum(Source, "ART_SIT_ID");
  f.ArtDesi = Label;
  f.QtUnit = Quantity;
  f.QtLot = line.Field("NOL_QTLOT")->GetAsDouble();
  f.NotIdIndi = SubNomenclature;
  f.UniId = FieldNum(line, "NOL_UNI_ID");
  const double qtCom = line.Field("NOL_QTCOM")->GetAsDouble();
  const std::string text = NomenclatureNodeText(
      Code, NomenclatureQuantityText(qtCom, f.QtLot, Quantity, "######0.#####"), UnitCode(f.UniId), "", Label);
  TTreeNode* node = FTree->Items()->AddChildObject(nullptr, text, new TData(f));
  AddSubTree(SubNomenclature, node);
  CollectLineList();
  if (SubNomenclature == 0) RenumberLines(header, ChildLineIds(nullptr));
  FTree->FullExpand();
  ReloadLines();
  FTree->SetSelected(node);
  FInTreeChange = false;
  TreeChange(node);
}

void TFRMtetnomenc::AddSubTree(int32_t Sub, TTreeNode* Parent) {
  if (Sub == 0) return;
  // The nomenclatures on the path from the top end the descent.
  std::vector<int32_t> path;
  for (TTreeNode* n = Parent; n; n = n->Parent())
    if (TData* d = NodeData(n)) path.push_back(d->NotIdIndi);
  path.push_back(HeaderId());
  if (std::count(path.begin(), path.end(), Sub) > 1) return;
  TKwCustomQuery q(nullptr);
  q.OpenQuery(SqlFormat(
      "SELECT NOL_ID, NOL_NOT_IDINDI, NOL_QTCOM, NOL_QTLOT, NOL_UNI_ID, NOL_DESI, LJ1.ART_DESI1 AS NOL_ART_DESI1, "
      "LJ1.ART_UNI_IDV AS NOL_ART_UNIIDV, LJ1.ART_CODE AS NOL_ART_CODE, LJ1.ART_SIT_ID AS NOL_ART_SITID, NOL_TYPE FROM "
      "TBLlignomenc LEFT JOIN TBLarticle AS LJ1 ON LJ1.ART_ID=NOL_ART_ID WHERE NOL_NOT_ID=%d AND (NOL_DELETED IS NULL OR "
      "NOL_DELETED<>%s) AND NOL_TYPE & %d = 0 ORDER BY NOL_INDEX",
      {Sub, "X", Val(ENUtyplignom(), "CPR")}, SessionEngine));
  struct TRow {
    TDataFields F;
    std::string Code, Unit;
    double QtCom;
  };
  std::vector<TRow> rows;
  for (int r = 1; r <= q.GetReccount(); ++r) {
    q.Go(r);
    TRow row;
    row.F.NolId = FieldNum(q, "NOL_ID");
    row.F.NotId = Sub;
    row.F.NotIdIndi = FieldNum(q, "NOL_NOT_IDINDI");
    row.F.ArtSitId = FieldNum(q, "NOL_ART_SITID");
    row.F.ArtDesi = FieldText(q, "NOL_ART_DESI1");
    row.F.Desi = FieldText(q, "NOL_DESI");
    row.F.QtLot = q.Field("NOL_QTLOT")->GetAsDouble();
    row.F.UniId = FieldNum(q, "NOL_UNI_ID");
    row.QtCom = q.Field("NOL_QTCOM")->GetAsDouble();
    double qty = RoundQtyUnit(row.F.UniId, FieldNum(q, "NOL_ART_UNIIDV"), row.QtCom);
    if (row.F.QtLot > 0) qty /= row.F.QtLot;
    row.F.QtUnit = qty;
    row.Code = FieldText(q, "NOL_ART_CODE");
    row.Unit = UnitCode(row.F.UniId);
    rows.push_back(std::move(row));
  }
  for (TRow& row : rows) {
    const std::string text =
        NomenclatureNodeText(row.Code, NomenclatureQuantityText(row.QtCom, row.F.QtLot, row.F.QtUnit, "######0.########"),
                             row.Unit, row.F.Desi, row.F.ArtDesi);
    TTreeNode* node = FTree->Items()->AddChildObject(Parent, text, new TData(row.F));
    AddSubTree(row.F.NotIdIndi, node);
  }
}

std::vector<int32_t> TFRMtetnomenc::ChildLineIds(TTreeNode* Parent) const {
  std::vector<int32_t> ids;
  if (!FTree) return ids;
  for (TTreeNode* n = Parent ? Parent->GetFirstChild() : FTree->Items()->GetFirstNode(); n; n = n->GetNextSibling())
    if (TData* d = NodeData(n)) ids.push_back(d->NolId);
  return ids;
}

void TFRMtetnomenc::CollectLineList() {
  FLineList.clear();
  for (TTreeNode* n = FTree->Items()->GetFirstNode(); n; n = n->GetNext())
    if (TData* d = NodeData(n); d && d->NolId != 0) FLineList += (FLineList.empty() ? "" : ",") + std::to_string(d->NolId);
}

void TFRMtetnomenc::ReloadLines() {
  FLinesSql = FLineList.empty() ? FLineBase + " WHERE NOL_ID=0" : FLineBase + " WHERE NOL_ID IN (" + FLineList + ")";
  TBLlignomenc->OpenQuery(TSqlText::Trusted(FLinesSql + " ORDER BY NOL_INDEX"));
}

void TFRMtetnomenc::BTNdelClick(TObject*) {
  TTreeNode* node = FTree->Selected();
  if (!node || node->Level() != 0) return;
  // MsgYesNo answers true for "Non".
  if (MsgYesNo("Suppression définitive de l'élément de la nomenclature ?")) return;
  TData* d = NodeData(node);
  TTreeNode* next = node->GetNextSibling() ? node->GetNextSibling() : node->GetPrevSibling();
  {
    TKwFlagOn changing(FInTreeChange);
    if (d && TBLlignomenc->Seek("NOL_ID=%d", {d->NolId})) {
      const int32_t art = FieldNum(*TBLlignomenc, "NOL_ART_ID");
      TBLlignomenc->Delete();
      if (ShellServices().MvSetArticleUsed) ShellServices().MvSetArticleUsed(art, "DELETE");
    }
    delete d;
    node->SetData(nullptr);
    node->Delete();
    CollectLineList();
    ReloadLines();
    FTree->SetSelected(next);
  }
  TreeChange(next);
}

void TFRMtetnomenc::LineBeforePost() {
  TData* d = NodeData(FTree ? FTree->Selected() : nullptr);
  if (d) {
    d->PcQt = TBLlignomenc->Field("NOL_PCQT")->GetAsDouble();
    d->QtUnit = TBLlignomenc->Field("NOL_QTCOM")->GetAsDouble();
    d->Desi = FieldText(*TBLlignomenc, "NOL_DESI");
  }
  TKwField* index = TBLlignomenc->Field("NOL_INDEX");
  if (d && VarToStr(index->GetOldValue()) != index->GetAsString()) {
    TTreeNode* node = FTree->Selected();
    const int32_t parent = node->Parent() ? NodeData(node->Parent())->NotIdIndi : HeaderId();
    std::vector<int32_t> order = MoveLine(ChildLineIds(node->Parent()), d->NolId, static_cast<int>(index->GetAsInt64()));
    const auto at = std::find(order.begin(), order.end(), d->NolId) - order.begin();
    index->SetAsInt64(at + 1);
    FPendingOrder = order;
    FPendingParent = parent;
  }
}

void TFRMtetnomenc::LineAfterPost() {
  TData* d = NodeData(FTree ? FTree->Selected() : nullptr);
  if (ShellServices().MvSetArticleUsed) ShellServices().MvSetArticleUsed(FieldNum(*TBLlignomenc, "NOL_ART_ID"), "CREAT");
  if (!FPendingOrder.empty()) {
    // The siblings take their new places; the tree is made again in that order.
    const int32_t moved = d ? d->NolId : 0;
    RenumberLines(FPendingParent, FPendingOrder);
    FPendingOrder.clear();
    FStale = true;
    RebuildTree();
    for (TTreeNode* n = FTree->Items()->GetFirstNode(); n; n = n->GetNext())
      if (NodeData(n) && NodeData(n)->NolId == moved) {
        FTree->SetSelected(n);
        TreeChange(n);
        break;
      }
    return;
  }
  if (!d) return;
  const double qtCom = TBLlignomenc->Field("NOL_QTCOM")->GetAsDouble(), qtLot = TBLlignomenc->Field("NOL_QTLOT")->GetAsDouble();
  d->QtLot = qtLot;
  FTree->Selected()->SetText(NomenclatureNodeText(
      FieldText(*TBLlignomenc, "NOL_ART_CODE"),
      NomenclatureQuantityText(qtCom, qtLot, qtLot == 0 ? 0 : qtCom / qtLot, "######0.########"),
      UnitCode(FieldNum(*TBLlignomenc, "NOL_UNI_ID")), d->Desi, FieldText(*TBLlignomenc, "NOL_ART_DESI1")));
  if (FPercent) ShowPercentBalance();
}

void TFRMtetnomenc::LineAfterScroll() {
  const bool mdim = FieldNum(*TBLlignomenc, "NOL_MDM_ID") != 0;
  BTNmultidim->SetVisible(mdim);
  DLKnol_uni_id->SetEditMode(mdim ? emLock : emStandard);
  DCBnol_hprixrev->SetVisible(FieldNum(*TBLlignomenc, "NOL_NOT_IDINDI") == 0);
  LABnol_hprixrev->SetVisible(DCBnol_hprixrev->Visible());
  DLKnol_mdm_impdesi->SetVisible(!Trim(FieldText(*TBLlignomenc, "NOL_MDM_IMPDESI")).empty());
}

void TFRMtetnomenc::BTNmodtechClick(TObject*) {
  OpenArticleForm("FRMoptvar",
                  Format("Modal=True;LienID=%d;PrefID=NOLMDT;WhereClause=%s;ArtID=%d;ArtDesi=%s",
                         {static_cast<int64_t>(FieldNum(*TBLlignomenc, "NOL_ID")),
                          Format("(ART_TYPE & %d) <> 0", {static_cast<int64_t>(PAR_I["MaskNomencSelArt"])}),
                          static_cast<int64_t>(FieldNum(*TBLlignomenc, "NOL_ART_ID")),
                          ParamValue(FieldText(*TBLlignomenc, "NOL_ART_DESI1"))}));
  if (TBLarticle->Active) TBLarticle->Refresh();
}

void TFRMtetnomenc::BTNcasemploiClick(TObject*) {
  OpenArticleForm("FRMcasemploi", Format("Modal=True;ArtID=%d;Mode=%s",
                                         {static_cast<int64_t>(FieldNum(*TBLlignomenc, "NOL_ART_ID")),
                                          std::string(FPackaging ? "COL" : "ASS")}));
}

void TFRMtetnomenc::BTNmultidimClick(TObject*) {
  const int64_t mdm = FieldNum(*TBLlignomenc, "NOL_MDM_ID");
  if (mdm == 0) return;
  std::unique_ptr<TForm> calc(OpenArticleForm(
      "FRMgetmdim3", Format("Modal=True;Visible=False;QtCom=%g;MdmID=%d;Arro=%d;Mode=DECOUPE",
                            {TBLlignomenc->Field("NOL_QTCOM")->GetAsDouble(), mdm,
                             static_cast<int64_t>(PAR_I["ARRONDI_NOMENC"])})));
  if (!calc || calc->ShowModal() != mrOk) return;
  calc.reset();
  if (!InEditModes(TBLlignomenc->State) && !TBLlignomenc->Edit()) return;
  TBLlignomenc->Field("NOL_QTCOM")->SetAsDouble(MdimCalcResult);
}

// ---- co-products --------------------------------------------------------------

void TFRMtetnomenc::CoProductAfterInsert() {
  const int64_t cpr = Val(ENUtyplignom(), "CPR");
  TBLligcpr->Field("NOL_TYPE")->SetAsInt64(cpr);
  TBLligcpr->Field("NOL_NOT_ID")->SetAsInt64(HeaderId());
  TBLligcpr->Field("NOL_INDEX")->SetAsInt64(
      QueryInt("SELECT MAX(NOL_INDEX) FROM TBLlignomenc WHERE NOL_NOT_ID=%d AND NOL_TYPE & %d >0 AND (NOL_DELETED IS NULL "
               "OR NOL_DELETED<>%s)",
               {HeaderId(), cpr, "X"}) +
      1);
}

void TFRMtetnomenc::CoProductBeforePost() {
  if (FieldNum(*TBLligcpr, "NOL_ART_ID") == 0) MsgAbort("L'article est obligatoire");
  TKwField* index = TBLligcpr->Field("NOL_INDEX");
  FCoProductMoved = !TBLligcpr->Inserting() && VarToStr(index->GetOldValue()) != index->GetAsString();
}

void TFRMtetnomenc::CoProductAfterPost() {
  if (!FCoProductMoved) return;
  FCoProductMoved = false;
  RenumberCoProducts(HeaderId(), FieldNum(*TBLligcpr, "NOL_ID"));
  const int32_t id = FieldNum(*TBLligcpr, "NOL_ID");
  TBLligcpr->Refresh();
  TBLligcpr->Seek("NOL_ID=%d", {id});
}

void TFRMtetnomenc::CoProductAfterDelete() {
  RenumberCoProducts(HeaderId(), 0);
  TBLligcpr->Refresh();
}

// ---- tree -----------------------------------------------------------------------

void TFRMtetnomenc::PGC1Changed(TObject*) {
  if (FStale) RebuildTree();
  ShowPercentControls();
  ShowPercentBalance();
}

void TFRMtetnomenc::RebuildTree() {
  if (!FReady || !FTree) return;
  TKwFlagOn changing(FInTreeChange);
  FStale = false;
  FTree->Items()->BeginUpdate();
  try {
    ExplodeNomenclatureTree(HeaderId(), false, FLineList, 1, *FTree->Items(), 'T', 0);
  } catch (...) {
    FTree->Items()->EndUpdate();
    throw;
  }
  if (FTechOffice) MarkRequestedComponents(*FTree->Items(), FieldNum(*TBLtetnomenc, "NOT_ART_ID"));
  ReloadLines();
  FTree->FullCollapse();
  FLevel = 0;
  FTree->Items()->EndUpdate();
  TTreeNode* first = FTree->Items()->GetFirstNode();
  FTree->SetSelected(first);
  FInTreeChange = false;
  TreeChange(first);
}

void TFRMtetnomenc::TreeChange(TTreeNode* Node) {
  if (FInTreeChange) return;
  const bool first = Node && Node->Level() == 0;
  BTNaddart->SetEnabled(first || !Node);
  BTNaddnomenc->SetEnabled(first || !Node);
  BTNmodtech->SetEnabled(first);
  TData* d = NodeData(Node);
  if (d && d->NolId != 0) TBLlignomenc->Seek("NOL_ID=%d", {d->NolId});
  const bool automatic = d && TBLlignomenc->Active && TBLlignomenc->GetReccount() > 0 &&
                         TBLlignomenc->Field("NOL_AUTO")->GetAsBoolean();
  BTNdel->SetEnabled(first && !automatic);
  PANgen->SetVisible(true);
  PANgest->SetVisible(true);
  PANgen->SetEnabled(!automatic);
  if (FTechOffice) BTNda->SetEnabled(d && !d->LinkedLine.empty());
}

void TFRMtetnomenc::TreeDblClick() {
  TData* d = NodeData(FTree->Selected());
  if (!d || d->ArtId == 0) return;
  OpenArticleForm("FRMarticle",
                  Format("Modal=True;Visible=True;TypeArticle=ALL;ArtType=ACH|FAB;Seek=%d", {static_cast<int64_t>(d->ArtId)}));
}

void TFRMtetnomenc::BTNtvouvClick(TObject*) {
  ++FLevel;
  ExpandLevels();
}

void TFRMtetnomenc::BTNtvfermClick(TObject*) { CollapseTree(); }

void TFRMtetnomenc::ExpandLevels() {
  FTree->Items()->BeginUpdate();
  std::function<void(TTreeNode*)> walk = [&](TTreeNode* N) {
    for (; N; N = N->GetNextSibling()) {
      N->SetExpanded(true);
      if (N->Level() < FLevel - 1) walk(N->GetFirstChild());
    }
  };
  walk(FTree->Items()->GetFirstNode());
  FTree->Items()->EndUpdate();
}

void TFRMtetnomenc::CollapseTree() {
  FLevel = 0;
  FTree->FullCollapse();
}

void TFRMtetnomenc::ShowPercentControls() {
  const bool showing = PGC1->ActivePage() == TBSnomenc;
  PANpcqt->SetVisible(FPercent && showing);
  DEDnol_pcqt->SetVisible(FPercent);
  LABpcqt2->SetVisible(FPercent);
  DEDnol_qtlot->SetVisible(!FPercent);
  LABqtlot2->SetVisible(!FPercent);
}

void TFRMtetnomenc::ShowPercentBalance() {
  if (!FPercent || !FTree) return;
  double sum = 0;
  std::vector<int32_t> ids = ChildLineIds(nullptr);
  if (!ids.empty()) {
    std::string list;
    for (int32_t id : ids) list += (list.empty() ? "" : ",") + std::to_string(id);
    sum = StrToFloatDef(QueryValue(TSqlText::Trusted("SELECT SUM(NOL_PCQT) FROM TBLlignomenc WHERE NOL_ID IN (" + list + ")")), 0);
  }
  LABpcqt->SetCaption(PercentBalanceText(sum));
}

void TFRMtetnomenc::RecalcPercentQuantities() {
  QueryExec(" UPDATE TBLlignomenc SET NOL_QTCOM=ROUND(NOL_PCQT/100* (SELECT NOT_QTLOT FROM TBLtetnomenc WHERE "
            "NOT_ID=NOL_NOT_ID) ,4) WHERE NOL_NOT_ID=%d",
            {HeaderId()});
  FStale = true;
  if (PGC1->ActivePage() == TBSnomenc) RebuildTree();
}
