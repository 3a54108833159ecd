// The article file's class: the kind and the filters of its parameters, the
// record's defaults, checks and packaging lines, the dependent displays of
// the scroll, the buttons, and the delete with its free-field rows.
#include "MVProd/articles/UFRMarticle.h"

#include <memory>

#include "MVProd/articles/MvArticleRules.h"
#include "MVProd/articles/MvCodeLists.h"
#include "MVProd/articles/MvMdim.h"
#include "MVProd/articles/UCODart.h"
#include "MVProd/articles/UFRMmdimmod.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvRefChecks.h"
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
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUtyparticle();
TKwRtEnuItem* ENUcodeacti();

TKwRtEnuItem* ENUoptable();
TKwRtEnuItem* ENUmettracab();
TKwRtEnuItem* ENUmetdestk();
TKwRtEnuItem* ENUmetconso();
TKwRtEnuItem* ENUofregsui();
TKwRtEnuItem* ENUetatstk();

std::function<double(int64_t ArtId)>& ArticleStockEvolution() {
  // Made on first use: the stock area installs it while the program loads.
  static std::function<double(int64_t ArtId)> evolution;
  return evolution;
}

namespace {

struct TFRMarticleRegistrar {
  TFRMarticleRegistrar() {
    RegisterClasses({&TCheckBox::StaticClass(), &TRadioButton::StaticClass()});
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMarticle::StaticClass());
  }
} FRMarticleRegistrar;

bool IsArticleId(const std::string& S) {
  if (S.empty()) return false;
  for (char c : S)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMarticle, TKwBaseForm, m) {
  m.Field("TBLarticle", &TFRMarticle::TBLarticle);
  m.Field("TBLreggest", &TFRMarticle::TBLreggest);
  m.Field("TBLregfab", &TFRMarticle::TBLregfab);
  m.Field("TBLregqualite", &TFRMarticle::TBLregqualite);
  m.Field("CBXetatstk", &TFRMarticle::CBXetatstk);
  m.Field("DLKart_rqu_id", &TFRMarticle::DLKart_rqu_id);
  m.Field("TBLstock", &TFRMarticle::TBLstock);
  m.Field("TBLtiersart", &TFRMarticle::TBLtiersart);
  m.Field("TBLarticle_p", &TFRMarticle::TBLarticle_p);
  m.Field("TBLevol", &TFRMarticle::TBLevol);
  m.Field("PGC1", &TFRMarticle::PGC1);
  m.Field("TABgeneral", &TFRMarticle::TABgeneral);
  m.Field("TABregles", &TFRMarticle::TABregles);
  m.Field("TABqualite", &TFRMarticle::TABqualite);
  m.Field("TABfab", &TFRMarticle::TABfab);
  m.Field("TABfourn", &TFRMarticle::TABfourn);
  m.Field("TABevol", &TFRMarticle::TABevol);
  m.Field("TABnotes", &TFRMarticle::TABnotes);
  m.Field("TABdocuments", &TFRMarticle::TABdocuments);
  m.Field("TABdebug", &TFRMarticle::TABdebug);
  m.Field("TABdivers", &TFRMarticle::TABdivers);
  m.Field("DCBart_stock", &TFRMarticle::DCBart_stock);
  m.Field("CBXtype", &TFRMarticle::CBXtype);
  m.Field("CBXacti", &TFRMarticle::CBXacti);
  m.Field("CBXdestock", &TFRMarticle::CBXdestock);
  m.Field("CBXconso", &TFRMarticle::CBXconso);
  m.Field("CBXmsuiv", &TFRMarticle::CBXmsuiv);
  m.Field("DLKrge_fml_id", &TFRMarticle::DLKrge_fml_id);
  m.Field("DLKart_ft1_id", &TFRMarticle::DLKart_ft1_id);
  m.Field("DBEart_budget", &TFRMarticle::DBEart_budget);
  m.Field("DBEart_ean", &TFRMarticle::DBEart_ean);
  m.Field("LABft1", &TFRMarticle::LABft1);
  m.Field("DLKart_uni_idv", &TFRMarticle::DLKart_uni_idv);
  m.Field("DLKart_rge_id", &TFRMarticle::DLKart_rge_id);
  m.Field("DLKart_rfa_id", &TFRMarticle::DLKart_rfa_id);
  m.Field("DBEart_nivcoli", &TFRMarticle::DBEart_nivcoli);
  m.Field("BTN1", &TFRMarticle::BTN1);
  m.Field("BTN2", &TFRMarticle::BTN2);
  m.Field("BTNmultidim", &TFRMarticle::BTNmultidim);
  m.Field("BTNsync", &TFRMarticle::BTNsync);
  m.Field("BTNevolstk", &TFRMarticle::BTNevolstk);
  m.Field("EDTstkdep", &TFRMarticle::EDTstkdep);
  m.Field("EDTemplacement", &TFRMarticle::EDTemplacement);
  m.Field("LABcbn", &TFRMarticle::LABcbn);
  m.Field("PANdepots", &TFRMarticle::PANdepots);
  m.Field("CHKsuivistock", &TFRMarticle::CHKsuivistock);
  m.Field("CHKsuiviserie", &TFRMarticle::CHKsuiviserie);
  m.Field("CHKsuivilot", &TFRMarticle::CHKsuivilot);
  m.Field("DBR4", &TFRMarticle::DBR4);
  m.Field("DBRevol", &TFRMarticle::DBRevol);
  m.Field("DBRstock", &TFRMarticle::DBRstock);
  m.Method("FRMarticleDataInit", &TFRMarticle::FRMarticleDataInit);
  m.Method("FRMarticleCreate", &TFRMarticle::FRMarticleCreate);
  m.Method("BTNsyncClick", &TFRMarticle::BTNsyncClick);
  m.Method("BTNevolstkClick", &TFRMarticle::BTNevolstkClick);
  m.Method("BTNmultidimClick", &TFRMarticle::BTNmultidimClick);
}

int64_t ShownArticleType() {
  TFRMarticle* shown = dynamic_cast<TFRMarticle*>(Screen->ActiveForm());
  for (int i = Screen->FormCount() - 1; i >= 0 && !shown; --i) shown = dynamic_cast<TFRMarticle*>(Screen->Forms(i));
  return shown ? RecordId(*shown->TBLarticle, "ART_TYPE") : 0;
}

void TFRMarticle::FRMarticleDataInit(TObject*) {
  FReady = false;
  FTypeCode = ParamString("TypeArticle");
  const std::string artType = Trim(ParamString("ArtType"));
  if (artType.empty()) return;
  const int64_t mask = ArticleTypeMask(artType);
  if (!Trim(ParamString("Filter")).empty() && PAR_B["DEBUG"]) MsgError("DEBUG : Double filtre dans FRMarticle.OnDataInit");
  // The opener takes the first Filter line: a caller's own stays in force.
  LstParams().Add(Format("Filter=(ART_TYPE & %d) <> 0", {mask}));
}

void TFRMarticle::FRMarticleCreate(TObject*) {
  FReady = true;
  const TArticleKind kind = ArticleKind(FTypeCode);
  FTypeMask = kind.Mask;
  if (!kind.Caption.empty()) SetCaption(kind.Caption);
  if (!kind.Known && PAR_B["DEBUG"]) MsgError("ATTENTION: TypeArticle non transmis !");
  for (TKwTabSheet* tab : {TABgeneral, TABregles, TABqualite, TABfab, TABfourn, TABevol, TABnotes, TABdocuments, TABdebug, TABdivers})
    for (const std::string& hidden : kind.HiddenPages)
      if (tab->Caption() == hidden) tab->SetTabVisible(false);
  if (kind.LayoutFreeFields) LayoutCustomFields();
  if (kind.HideActivity) CBXacti->SetVisible(false);
  FCodeLists.Add(CBXtype, TBLarticle, "ART_TYPE", ENUtyparticle(),
                 kind.ModelsOnly ? std::vector<std::string>{"MOD"} : std::vector<std::string>{"ACH", "FAB", "OUT"},
                 [this] { TypeChosen(); });
  FCodeLists.Add(CBXacti, TBLarticle, "ART_CODEACTI", ENUcodeacti(), {"A", "V", "E", "Z"});
  // The rules are shared records edited in place: written at once.
  FCodeLists.AddShared(CBXdestock, TBLreggest, "RGE_DESTOCK", ENUmetdestk(), {"S", "N"}, "TBLreggest", "RGE_ID");
  FCodeLists.AddShared(CBXconso, TBLreggest, "RGE_CONSO", ENUmetconso(), {"LCT", "ROF"}, "TBLreggest", "RGE_ID");
  FCodeLists.AddShared(CBXmsuiv, TBLregfab, "RFA_MSUIV", ENUofregsui(), {"02", "03"}, "TBLregfab", "RFA_ID");
  FCodeLists.AddShared(CBXetatstk, TBLregqualite, "RQU_ETATSTK", ENUetatstk(),
                       {"DIS", "RES", "AFF", "CTR", "BLQ", "RET", "STA", "TIE", "STT", "DEL", "INV", "TRS", "QUA", "RTR"},
                       "TBLregqualite", "RQU_ID");
  // The rule's flags are the rule screen's to change.
  for (const char* flag : {"DCBrqu_aqp", "DCBrqu_regle", "DCBrqu_securit"})
    if (auto* box = dynamic_cast<TKwDbCheckBox*>(FindComponent(flag))) box->SetEnabled(false);
  DLKrge_fml_id->SetVisible(false);
  if (PAR_B["TAVVESK"]) {
    for (TControl* c : std::initializer_list<TControl*>{LABft1, DLKart_ft1_id, DBEart_budget, DBEart_ean})
      c->SetVisible(false);
    for (TRadioButton* c : {CHKsuivistock, CHKsuiviserie, CHKsuivilot}) c->SetEnabled(false);
  }

  TBLarticle->PostInTransaction = true;
  TBLarticle->DeleteInTransaction = true;
  TBLarticle->AfterInsert = [this](TKwCustomQuery* Q) { AfterInsert(Q); };
  TBLarticle->BeforePost = [this](TKwCustomQuery* Q) { BeforePost(Q); };
  TBLarticle->AfterPost = [this](TKwCustomQuery*) { RefreshCaller(); };
  TBLarticle->AfterScroll = [this](TKwCustomQuery*) { AfterScroll(); };
  TBLarticle->BeforeDelete = [this](TKwCustomQuery* Q) { BeforeDelete(Q); };
  TBLarticle->AfterDelete = [this](TKwCustomQuery*) { AfterDelete(); };
  TBLstock->AfterScroll = [this](TKwCustomQuery*) {
    const bool has = TBLstock->Active && TBLstock->GetReccount() > 0;
    if (has != FHasStock) LockStockFields(has);
  };
  TBLarticle->AfterCancel = [this](TKwCustomQuery*) { ShowCodes(); };
  TBLreggest->AfterScroll = [this](TKwCustomQuery*) { ShowCodes(); };
  TBLregfab->AfterScroll = [this](TKwCustomQuery*) { ShowCodes(); };
  TBLregqualite->AfterScroll = [this](TKwCustomQuery*) { ShowCodes(); };
  DCBart_stock->OnClick = [this](TObject*) {
    StockPageState();
    ShowTracking();
  };
  for (TRadioButton* c : {CHKsuivistock, CHKsuiviserie, CHKsuivilot})
    c->OnClick = [this](TObject*) { TrackingChosen(); };
  BTN1->OnMenuItemClick = [this](TObject*, int Item) { MdimMenu(false, Item); };
  BTN2->OnMenuItemClick = [this](TObject*, int Item) { MdimMenu(true, Item); };
  DLKart_uni_idv->OpenParams = "Filter=UNI_MACHVTE IN  (\"S\",\"V\")";
  auto ruleParams = [this](TObject* Sender) {
    if (auto* lookup = dynamic_cast<TKwDbLookup*>(Sender))
      lookup->OpenParams = "ArtCode=" + ParamValue(TBLarticle->Field("ART_CODE")->GetAsString());
  };
  DLKart_rge_id->BeforeF4 = ruleParams;
  DLKart_rge_id->OnAfterF4 = [this](TObject*) { DepotsState(); };
  DLKart_rfa_id->BeforeF4 = ruleParams;

  const std::string seek = Trim(ParamString("Seek"));
  if (IsArticleId(seek)) TBLarticle->Seek("ART_ID=%d", {StrToInt64Def(seek, 0)});
  RenewCaption();

  DBR4->SetColDef("0~Site~0~TIA_SIT_ID~Rang~40~TIA_RANG~Fournisseur~100~TIA_TIE_CODE~Délai J~50~TIA_DELAI~"
                  "*** NE PAS ENLEVER ***~0~TIA_MON_ID~Référence tiers~110~TIA_REFTIE~Libellé~160~TIA_DESI~"
                  "Qté par défaut~80~TIA_QTDEFAUT~Multiple~60~TIA_QTDEFMULT~Prix~80~TIA_PRIX");
  // A supplier of another site: pale red, red text, in the supplier column.
  DBR4->OnBrowsePaint = [this](TObject*, TCanvas& Canvas, int ACol, int, const TArrayString& Values) {
    Canvas.Brush().Style = bsClear;
    if (ACol != 2 || Values.empty()) return;
    if (StrToInt64Def(Trim(Values[0]), 0) == static_cast<int64_t>(PAR_I["GP_SITID"])) return;
    Canvas.Brush().Style = bsSolid;
    Canvas.SetBrushColor(static_cast<TColor>(0xDDDDFF));
    Canvas.FillRect(DBR4->PaintRect);
    Canvas.Brush().Style = bsClear;
    Canvas.Font().SetColor(static_cast<TColor>(0x0000FF));
  };
  DBR4->OnDblClick = [this](TObject*) {
    const int64_t row = RecordId(*TBLtiersart, "TIA_ID");
    if (row != 0) OpenArticleForm("FRMtiersart", Format("Modal=true;Filter=TIA_ID=%d", {row}));
  };
  DBR4->OnGetData = [this](TObject*, int ACol, int ARow, std::string& Text) {
    if (ACol == DBR4->ColIndex("TIA_UNI_IDPX")) Text = ConvertedSupplierPrice(ARow);
  };
  DBRstock->SetColDef("0~Etat~60~STK_ETAT~Dépot~60~STK_LOC_CODE~Quantité~80~STK_QTCOM~Unité~50~STK_UNI_CODECO~Lot~80~"
                      "STK_LOT_NUM~N° de série~80~STK_LOT_NUMSER~Arrivée~80~STK_DATARR~Péremption~80~STK_DATPER");
  if (TBLevol) {
    // Caption, width, field, editable, format: the signed open quantity in
    // the registry's quantity mask.
    std::string cols = "#7~0~N°~70~CDL_CODE~~~~~Mouvement~110~CDL_SCM_DESI~~~~~Tiers~70~CDL_TIE_CODE~~~~~"
                       "Libellé Tiers~120~CDL_TIE_DESI~~~~~Délai~70~CDL_DATNEG~~~~~Quantité~70~CDL_QT~~$QTE$~~~"
                       "Simulé~60~CDL_QTSIM~~~~~Faisabilité~60~CDL_QTFAIS~~~~~Etat~40~CDL_BSFAIS~~~~~"
                       "Affaire~70~CDL_ART_CODEAFF~~~~~Libellé affaire~100~CDL_ART_DESI1AFF~~~~";
    if (PAR_B["DEBUG"]) cols += "~ID~50~CDL_ID~~~~~IDGRP~50~CDL_CDL_IDGRP~~~~~Cod Ress~60~CDL_CODERESS~~~~";
    DBRevol->SetDataSource(TBLevol);
    DBRevol->SetColDef(cols);
    DBRevol->OnGetData = [this](TObject*, int ACol, int, std::string&) {
      if (ACol == DBRevol->ColIndex("CDL_QT")) DBRevol->CellAlign = 1;
    };
  }
  AttachDocLinks(TABdocuments, TBLarticle, "ART_ID", "ART");
  if (PAR_B["ReadOnlyMode"]) TBLarticle->ReadOnly = true;
  const int64_t seekArt = ParamInteger("SeekArtID");
  if (seekArt != 0) TBLarticle->Seek("ART_ID=%d", {seekArt});
  FTabRefresh = ParamInteger("TabRefresh");
  PGC1->SetActivePage(TABgeneral);
  LockStockFields(false);
  AfterScroll();
}

void TFRMarticle::LayoutCustomFields() {
  for (const char* kind : {"CAR", "DAT", "NUM"})
    for (int i = 1; i <= 4; ++i) {
      auto* label = new TKwLabel(this);
      label->SetParent(TABdivers);
      label->SetVisible(false);
      auto* edit = new TKwDbEdit(this);
      edit->SetParent(TABdivers);
      edit->SetName(Format("DBEarz_%s%.2d", {LowerCase(kind), i}));
      edit->SetDataSource(TBLarticle_p);
      edit->SetDataField(Format("ARZ_%s%.2d", {kind, i}));
      edit->SetVisible(false);
      FFreeFields.emplace_back(label, edit);
    }
  auto rows = QueryExec(
      "SELECT CPP_CHAMP, CPP_DESI1, CPP_LIGN, CPP_COLO FROM TBLchamppar WHERE CPP_OPTABLE=%d AND CPP_VISIBLE=%s ORDER BY "
      "CPP_LIGN, CPP_COLO",
      {ENUoptable()->GetIntVal("ART"), "X"});
  int top = 10;
  for (int r = 0; r < rows->RowCount; ++r) {
    TKwDbEdit* edit = FreeFieldEdit(UpperCase(Trim(rows->GetValues(0, r))));
    if (!edit) continue;
    for (auto& [label, e] : FFreeFields)
      if (e == edit) {
        label->SetCaption(Trim(rows->GetValues(1, r)));
        label->SetBounds(8, top + 3, 150, 17);
        label->SetVisible(true);
      }
    edit->SetBounds(165, top, 200, 21);
    edit->SetVisible(true);
    top += 26;
  }
}

TKwDbEdit* TFRMarticle::FreeFieldEdit(const std::string& Name) const {
  for (const auto& [label, edit] : FFreeFields)
    if (SameText(edit->DataField(), Name)) return edit;
  return nullptr;
}

void TFRMarticle::AfterInsert(TKwCustomQuery* Q) {
  SetArticleDefaults(*Q, FTypeMask, Q->State == dsDuplic);
  ShowCodes();
  ShowTracking();
}

void TFRMarticle::ShowCodes() { FCodeLists.Show(); }

std::string TFRMarticle::ConvertedSupplierPrice(int ARow) {
  auto value = [&](const char* Name) -> std::string {
    TKwField* f = TBLtiersart->FieldByName(Name);
    Variant v;
    if (!f || TBLtiersart->FirstRow < 0 || !f->GetValue(v, ARow - TBLtiersart->FirstRow + 1)) return {};
    return Trim(VarToStr(v));
  };
  const double price = StrToFloatDef(value("TIA_PRIX"), 0);
  const int currency = StrToIntDef(value("TIA_MON_ID"), 0);
  const int unit = StrToIntDef(value("TIA_UNI_IDPX"), 0);
  const int valuation = static_cast<int>(RecordId(*TBLarticle, "ART_UNI_IDV"));
  double converted = 0;
  try {
    converted = ConvMonnaiePx(currency, static_cast<int>(PAR_I["GP_SITIDMON"]), price) * RoundQtyUnit(valuation, unit, 1);
  } catch (const Exception&) {
    // An unknown currency or a pair without factor shows nothing in a cell.
    return {};
  }
  const std::string mask = ResolvePicture("$PRIX$");
  const std::string text = mask.empty() ? FloatToStr(converted) : FormatFloat(mask, converted);
  return text + " " + DLKart_uni_idv->Text();
}

void TFRMarticle::BeforePost(TKwCustomQuery* Q) {
  CheckArticleBeforePost(*Q);
  StoreTracking(*Q, ChosenTracking());
  TKwField* rule = Q->Field("ART_RGE_ID");
  const int64_t before = Q->Inserting() ? 0 : StrToInt64Def(Trim(VarToStr(rule->GetOldValue())), 0);
  SyncPackagingLines(before, StrToInt64Def(Trim(rule->GetAsString()), 0), RecordId(*Q, "ART_ID"));
}

void TFRMarticle::RefreshCaller() {
  if (FTabRefresh == 0) return;
  auto* table = dynamic_cast<TKwTable*>(FormParamObject(FTabRefresh));
  if (!table || table == TBLarticle || table->State != dsBrowse) return;
  try {
    table->Refresh();
  } catch (...) {
    // The caller's refresh never makes a post or a delete fail.
  }
}

void TFRMarticle::RenewCaption() {
  const std::string caption = ParamString("Caption"), code = ParamString("Code");
  if (caption.empty() || code.empty() || !TBLarticle->Active || TBLarticle->GetReccount() == 0) return;
  TKwField* f = TBLarticle->Field(code);
  if (!f) return;
  try {
    SetCaption(Format(caption, {f->GetAsString()}));
  } catch (const Exception&) {
    SetCaption(caption);
  }
}

void TFRMarticle::AfterScroll() {
  if (!FReady) return;
  EDTstkdep->SetText("«non calculé»");
  LABcbn->SetCaption("Dernier CBN " + GetParamSoc("CBN_DATCALC", "<Inconnu>"));
  RenewCaption();
  EDTemplacement->SetText("");
  // The commercial-management product's depot table is there only while
  // the link is on.
  const int64_t partner = RecordId(*TBLarticle, "ART_MARTID");
  if (partner != 0 && MvLinkActive) {
    try {
      EDTemplacement->SetText(QueryValue("SELECT ARDEMPLACEMENT FROM %s WHERE ARTID=%d and DEPID=%d",
                                         {PartnerTable("ARTDEPOT"), partner, static_cast<int64_t>(PAR_I["MVDEPID"])}));
    } catch (const Exception&) {
      // Shown by the session; the scroll goes on.
    }
  }
  // The stock lines are read when their page shows: the flag asks the server.
  const int64_t art = RecordId(*TBLarticle, "ART_ID");
  const bool stock =
      art != 0 && !QueryValue("SELECT STK_ID FROM TBLstock WHERE STK_ART_ID=%d LIMIT 1", {art}).empty();
  if (stock != FHasStock) LockStockFields(stock);
  DepotsState();
  ShowTracking();
  StockPageState();
  ColiState();
  ShowCodes();
}

// One choice shows: "Lot" or "Série" from their bits, else "Stock" while
// the article is managed in stock.
void TFRMarticle::ShowTracking() {
  const bool stocked =
      TBLarticle->Active && TBLarticle->GetReccount() > 0 && TBLarticle->Field("ART_STOCK")->GetAsBoolean();
  const int64_t tracking = RecordId(*TBLarticle, "ART_TRACAB");
  const TStockTracking mode = TrackingMode(tracking);
  // Checking a radio button clicks it, as a user does: not an edit here.
  FShowingTracking = true;
  CHKsuivistock->SetChecked(stocked && mode == TStockTracking::Stock);
  CHKsuivilot->SetChecked(mode == TStockTracking::Lot);
  CHKsuiviserie->SetChecked(mode == TStockTracking::Serial);
  if (!CHKsuivilot->Checked() && !CHKsuiviserie->Checked() && !stocked) CHKsuivistock->SetChecked(false);
  FShowingTracking = false;
}

// A click on a tracking choice edits the article: ART_TRACAB follows it.
void TFRMarticle::TrackingChosen() {
  if (FShowingTracking || !TBLarticle->Active || (TBLarticle->GetReccount() == 0 && !TBLarticle->Inserting())) return;
  // Read before the edit, whose scroll shows the stored choice again.
  const TStockTracking chosen = ChosenTracking();
  if (TBLarticle->State == dsBrowse) TBLarticle->Edit();
  StoreTracking(*TBLarticle, chosen);
  ShowTracking();
  DepotsState();
}

TStockTracking TFRMarticle::ChosenTracking() const {
  if (CHKsuivilot->Checked()) return TStockTracking::Lot;
  if (CHKsuiviserie->Checked()) return TStockTracking::Serial;
  return TStockTracking::Stock;
}

void TFRMarticle::StoreTracking(TKwCustomQuery& Q, TStockTracking Chosen) {
  const int64_t old = RecordId(Q, "ART_TRACAB");
  const int64_t now = TrackingValue(Q.Field("ART_STOCK")->GetAsBoolean(), Chosen, old, PAR_B["TAVVESK"]);
  if (now != old) Q.Field("ART_TRACAB")->SetAsInt64(now);
}

void TFRMarticle::DepotsState() {
  PANdepots->SetVisible(RecordId(*TBLarticle, "ART_TRACAB") > ENUmettracab()->GetIntVal("VRAC"));
}

void TFRMarticle::StockPageState() {
  const bool stock = TBLarticle->Active && TBLarticle->GetReccount() > 0 && TBLarticle->Field("ART_STOCK")->GetAsBoolean();
  TABregles->SetEnabled(stock);
}

// On a new record the activity follows the chosen type while it holds a
// type's default; one the user chose for himself stays.
void TFRMarticle::TypeChosen() {
  if (TBLarticle->Inserting()) {
    const int64_t activity = RecordId(*TBLarticle, "ART_CODEACTI");
    if (activity == 0 || activity == ActivityOfType(ArticleTypeMask("ACH")) ||
        activity == ActivityOfType(ArticleTypeMask("FAB"))) {
      TBLarticle->Field("ART_CODEACTI")->SetAsInt64(ActivityOfType(RecordId(*TBLarticle, "ART_TYPE")));
      ShowCodes();
    }
  }
  ColiState();
}

void TFRMarticle::ColiState() {
  const bool col = RecordId(*TBLarticle, "ART_TYPE") == ArticleTypeMask("COL");
  DBEart_nivcoli->SetEditMode(col ? emStandard : emLock);
}

void TFRMarticle::LockStockFields(bool Lock) {
  FHasStock = Lock;
  DCBart_stock->SetEnabled(!Lock);
  DLKart_uni_idv->SetEditMode(Lock ? emLock : emStandard);
}

void TFRMarticle::BeforeDelete(TKwCustomQuery* Q) {
  FDeletedId = RecordId(*Q, "ART_ID");
  if (!CheckRecordUsed(*Q, "TBLarticle_p")) MsgAbort("Suppression refusée: élément utilisé");
  // In the delete's transaction: a failure on either side leaves both.
  if (FDeletedId != 0) QueryExec("DELETE FROM TBLarticle_p WHERE ARZ_ART_ID=%d", {FDeletedId});
}

void TFRMarticle::AfterDelete() {
  FDeletedId = 0;
  RefreshCaller();
}

void TFRMarticle::BTNsyncClick(TObject*) {
  std::string purge;
  // MsgYesNo answers false for "Oui".
  if (PAR_B["V_TEST"] && !MsgYesNo("Purge de tous les articles ?")) purge = "P";
  {
    TKwCursorScope hourglass(crHourGlass);
    if (ShellServices().MvImportArticles) ShellServices().MvImportArticles(purge, "D");
  }
  TBLarticle->Refresh();
}

void TFRMarticle::BTNevolstkClick(TObject*) {
  if (!ArticleStockEvolution()) return;
  TKwCursorScope hourglass(crHourGlass);
  const double start = ArticleStockEvolution()(RecordId(*TBLarticle, "ART_ID"));
  EDTstkdep->SetText(Format("%g", {start}));
  if (TBLevol) TBLevol->Refresh();
  TBLstock->Refresh();
}

int64_t TFRMarticle::GetCaractDimRecord() {
  const int64_t current = RecordId(*TBLarticle, "ART_CDM_ID");
  if (current != 0) return current;
  TKwCustomQuery q(nullptr);
  q.OpenQuery("SELECT * FROM TBLcaractdim WHERE CDM_ID=0");
  q.Insert();
  q.Post();
  const int64_t made = RecordId(q, "CDM_ID");
  QueryExec("UPDATE TBLarticle SET ART_CDM_ID=%d WHERE ART_ID=%d", {made, RecordId(*TBLarticle, "ART_ID")});
  if (TBLarticle->State == dsBrowse) TBLarticle->Refresh();
  return made;
}

void TFRMarticle::StoreCaractDim(int64_t CdmId, double Volume, double Surface, double PdBrut, double PdNet) {
  QueryExec("UPDATE TBLcaractdim SET CDM_VOLUME=%g, CDM_SURFACE=%g, CDM_PDBRUT=%g, CDM_PDNET=%g WHERE CDM_ID=%d",
            {Volume, Surface, PdBrut, PdNet, CdmId});
}

void TFRMarticle::BTNmultidimClick(TObject*) {
  const int64_t mdm = RecordId(*TBLarticle, "ART_MDM_ID");
  if (mdm != 0) {
    std::unique_ptr<TForm> f(
        OpenArticleForm("FRMgetmdim3", Format("Modal=True;Visible=False;MdmID=%d;Mode=TECH", {mdm})));
    if (!f || f->ShowModal() != mrOk) return;
    StoreCaractDim(GetCaractDimRecord(), MdimResults.Volume, MdimResults.Surface, MdimResults.PdBrut, MdimResults.PdNet);
    return;
  }
  const int64_t cdm = GetCaractDimRecord();
  std::unique_ptr<TForm> f(
      OpenArticleForm("FRMcaractdim", Format("Modal=True;Visible=False;Filter=CDM_ID=%d", {cdm})));
  if (!f) return;
  f->ShowModal();
  TKwTable* t = FindTableByPrefix(f.get(), "CDM_");
  if (t && t->Active && t->GetReccount() > 0)
    StoreCaractDim(cdm, t->Field("CDM_VOLUME")->GetAsDouble(), t->Field("CDM_SURFACE")->GetAsDouble(),
                   t->Field("CDM_PDBRUT")->GetAsDouble(), t->Field("CDM_PDNET")->GetAsDouble());
}

void TFRMarticle::MdimMenu(bool Second, int ItemId) {
  const char* column = Second ? "ART_MDM_IDDT" : "ART_MDM_ID";
  const int64_t current = RecordId(*TBLarticle, column);
  auto store = [&](int64_t Value) {
    if (!InEditModes(TBLarticle->State) && !TBLarticle->Edit()) return;
    TBLarticle->Field(column)->SetAsInt64(Value);
    TBLarticle->Post();
  };
  switch (ItemId) {
    case 1: {
      const int64_t unit = Second ? 0 : RecordId(*TBLarticle, "ART_UNI_IDV");
      std::unique_ptr<TForm> f(OpenArticleForm(
          "FRMmdimmod",
          Format("ClassName=%s;Modal=True;Visible=False;UniID=%d;Seek=MDM_ID=%d", {RandomFormName(), unit, current})));
      auto* models = dynamic_cast<TFRMmdimmod*>(f.get());
      if (!models || models->ShowModal() != mrOk) return;
      const int64_t chosen = RecordId(*models->TBLmdimmod, "MDM_ID");
      if (chosen == 0) return;
      if (current != 0) QueryExec("DELETE FROM TBLmdimmod WHERE MDM_ID=%d", {current});
      store(InsertMdimMod(chosen));
      break;
    }
    case 2:
      if (current == 0) return;
      // MsgYesNo answers true for "Non".
      if (MsgYesNo("Suppression définitive des caractéristiques dimentionnelles|pour cet article ?")) return;
      QueryExec("DELETE FROM TBLmdimmod WHERE MDM_ID=%d", {current});
      store(0);
      break;
    case 3: {
      std::unique_ptr<TForm> f(OpenArticleForm(
          "FRMgetmdim3", Format("Modal=True;Visible=False;QtCom=%g;MdmID=%d;Mode=TECH", {1.0, current})));
      if (f) f->ShowModal();
      break;
    }
    default:
      break;
  }
}
