// The proposal validation screen's class.
#include "MVProd/planning/UFRMvalidcbn.h"

#include "MVProd/articles/MvRoutingLines.h"
#include "MVProd/planning/MvMrpArticle.h"
#include "MVProd/planning/MvMrpGeneration.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvListTools.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvSysLists.h"
#include "MVProd/shell/MvUserSettings.h"
#include "MVProd/stock/UCODfeasibility.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/controls/KwRtImages.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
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

TKwRtEnuItem* ENUetatligcd();
TKwRtEnuItem* ENUtyparticle();

namespace {

struct TFRMvalidcbnRegistrar {
  TFRMvalidcbnRegistrar() {
    RegisterClasses({&TButton::StaticClass()});
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMvalidcbn::StaticClass());
  }
} FRMvalidcbnRegistrar;

TSqlText ValidScreenSql(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) { return SqlFormat(Fmt, Args, SessionEngine); }

std::string ParamText(TKwTable& T, const char* Column) {
  TKwField* f = T.FieldByName(Column);
  return f ? Trim(f->GetAsString()) : std::string();
}

int64_t RowId(TKwTable& T, const char* Column) { return T.FieldByName(Column) ? FieldInt(T, Column) : 0; }

void PutText(TKwTable& T, const char* Column, const std::string& Value) {
  if (!InEditModes(T.State)) T.Edit();
  T.Field(Column)->SetAsString(Value);
}

std::string NumberText(double Value) { return FloatToStr(Value); }

// The list's columns that carry the selection, as its definition lays them.
constexpr int kValidColId = 0, kValidColSelection = 19;

// SCM_VUECBN, the parenthesised list of the codes the MRP looks at, read
// as numbers.
TSqlText CbnViewedCodes() {
  std::vector<TSqlText> codes;
  std::string digits;
  for (char c : PAR_S["SCM_VUECBN"] + ",") {
    if (c >= '0' && c <= '9') {
      digits += c;
    } else if (!digits.empty()) {
      codes.push_back(SqlNumber(StrToInt64(digits)));
      digits.clear();
    }
  }
  if (codes.empty()) codes.push_back(SqlNumber(int64_t{0}));
  return TSqlText("(") + SqlJoin(codes, ",") + TSqlText(")");
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMvalidcbn, TKwBaseForm, m) {
  m.Field("TBLparam", &TFRMvalidcbn::TBLparam);
  m.Field("TBLligcomde", &TFRMvalidcbn::TBLligcomde);
  m.Field("TBLevolstock", &TFRMvalidcbn::TBLevolstock);
  m.Field("PANfiltre", &TFRMvalidcbn::PANfiltre);
  m.Field("PANliste", &TFRMvalidcbn::PANliste);
  m.Field("DLKpar_art_idcbn1", &TFRMvalidcbn::DLKpar_art_idcbn1);
  m.Field("DLKpar_art_idcbn2", &TFRMvalidcbn::DLKpar_art_idcbn2);
  m.Field("DLKpar_fic_id1", &TFRMvalidcbn::DLKpar_fic_id1);
  m.Field("DLKpar_fic_id2", &TFRMvalidcbn::DLKpar_fic_id2);
  m.Field("DLKpar_ttt_id1", &TFRMvalidcbn::DLKpar_ttt_id1);
  m.Field("DLKpar_ttt_id2", &TFRMvalidcbn::DLKpar_ttt_id2);
  m.Field("DLKpar_soc_idsel", &TFRMvalidcbn::DLKpar_soc_idsel);
  m.Field("DLKcdl_tie_id", &TFRMvalidcbn::DLKcdl_tie_id);
  m.Field("DBR1", &TFRMvalidcbn::DBR1);
  m.Field("DBRevolstock", &TFRMvalidcbn::DBRevolstock);
  m.Field("PGC1", &TFRMvalidcbn::PGC1);
  m.Field("TABprop", &TFRMvalidcbn::TABprop);
  m.Field("TABevol", &TFRMvalidcbn::TABevol);
  m.Field("DBNhead", &TFRMvalidcbn::DBNhead);
  m.Field("EDIqteco", &TFRMvalidcbn::EDIqteco);
  m.Field("EDIdelai", &TFRMvalidcbn::EDIdelai);
  m.Field("EDIperiod", &TFRMvalidcbn::EDIperiod);
  m.Field("EDIstkmini", &TFRMvalidcbn::EDIstkmini);
  m.Field("EDIevol", &TFRMvalidcbn::EDIevol);
  m.Field("EDIarttype", &TFRMvalidcbn::EDIarttype);
  m.Field("EDTsearch", &TFRMvalidcbn::EDTsearch);
  m.Field("CHKmultiple", &TFRMvalidcbn::CHKmultiple);
  m.Field("DEDcdl_qtcom", &TFRMvalidcbn::DEDcdl_qtcom);
  m.Field("BTNapply", &TFRMvalidcbn::BTNapply);
  m.Field("BTNfiltre", &TFRMvalidcbn::BTNfiltre);
  m.Field("BTNselall", &TFRMvalidcbn::BTNselall);
  m.Field("BTN1", &TFRMvalidcbn::BTN1);
  m.Field("BTNgrp", &TFRMvalidcbn::BTNgrp);
  m.Field("BTNvalid", &TFRMvalidcbn::BTNvalid);
  m.Field("BTN2", &TFRMvalidcbn::BTN2);
  m.Field("BTNmultidim", &TFRMvalidcbn::BTNmultidim);
  m.Method("FRMvalidcbnCreate", &TFRMvalidcbn::FRMvalidcbnCreate);
  m.Method("FRMvalidcbnDataInit", &TFRMvalidcbn::FRMvalidcbnDataInit);
  m.Method("FRMvalidcbnShow", &TFRMvalidcbn::FRMvalidcbnShow);
}

TFRMvalidcbn::TFRMvalidcbn(TComponent* AOwner) : TKwBaseForm(AOwner) {}

TFRMvalidcbn::~TFRMvalidcbn() = default;

void TFRMvalidcbn::Loaded() {
  TKwBaseForm::Loaded();
  BTNapply->OnClick = [this](TObject* S) { BTNapplyClick(S); };
  BTNfiltre->OnClick = [this](TObject* S) { BTNfiltreClick(S); };
  BTNselall->OnClick = [this](TObject* S) { BTNselallClick(S); };
  BTN1->OnClick = [this](TObject* S) { BTN1Click(S); };
  BTNgrp->OnClick = [this](TObject* S) { BTNgrpClick(S); };
  BTNvalid->OnClick = [this](TObject* S) { BTNvalidClick(S); };
  BTNmultidim->OnClick = [this](TObject* S) { BTNmultidimClick(S); };
  BTN2->OnClick = [this](TObject* S) { BTN2Click(S); };
  DEDcdl_qtcom->OnExit = [this](TObject* S) { DEDcdl_qtcomExit(S); };
  DBR1->OnDblClick = [this](TObject* S) { DBR1DblClick(S); };
  DBR1->OnBrowsePaint = [this](TObject*, TCanvas& Canvas, int Col, int, const TArrayString& Values) {
    DBR1BrowsePaint(Canvas, Col, Values);
  };
  DBR1->OnPopup = [this](TObject*, std::string& Items) { Items = FMenu; };
  DBR1->OnMenuItemClick = [this](TObject* S, int Item) { DBR1MenuItemClick(S, Item); };
  DBR1->OnKeyPress = [this](TObject*, char32_t& Key) {
    if (Key == '\r' && PAR_B["OUVRIR_FIC"]) ToggleSelection();
  };
  PGC1->OnChanged = [this](TObject*) { PGC1Changed(); };
  TBLligcomde->AfterScroll = [this](TKwCustomQuery*) { TBLligcomdeAfterScroll(); };
  TBLligcomde->BeforeDelete = [](TKwCustomQuery* Q) { DeleteCbnDependentLines(FieldInt(*Q, "CDL_ID")); };
  // The supplier among those recorded for the article, its order unit then.
  DLKcdl_tie_id->BeforeF4 = [this](TObject*) {
    const int64_t art = RowId(*TBLligcomde, "CDL_ART_ID");
    if (MvLinkActive && ShellServices().MvImportArticles) ShellServices().MvImportArticles("A", std::to_string(art));
    DLKcdl_tie_id->OpenParams = Format("OpenForm=%s;Filter=TIA_ART_ID=%d", {"FRMtiersart", art});
  };
  DLKcdl_tie_id->OnAfterF4 = [this](TObject*) {
    const int64_t unit = QueryInt64("SELECT TIA_UNI_IDCO FROM TBLtiersart WHERE TIA_ART_ID=%d AND TIA_TIE_ID=%d",
                                    {RowId(*TBLligcomde, "CDL_ART_ID"), RowId(*TBLligcomde, "CDL_TIE_ID")});
    PutText(*TBLligcomde, "CDL_UNI_IDCO", std::to_string(unit));
  };
  DLKpar_fic_id1->OnAfterF4 = [this](TObject*) { PutText(*TBLparam, "PAR_FIC_ID2", ParamText(*TBLparam, "PAR_FIC_ID1")); };
  DLKpar_ttt_id1->OnAfterF4 = [this](TObject*) { PutText(*TBLparam, "PAR_TTT_ID2", ParamText(*TBLparam, "PAR_TTT_ID1")); };
  const auto subFamily = [this](bool First) {
    const int64_t f1 = RowId(*TBLparam, "PAR_FIC_ID1"), f2 = RowId(*TBLparam, "PAR_FIC_ID2");
    if ((First ? f1 : f2) == 0)
      MsgAbort("Sélection par sous-famille impossible, vous devez sélectionner une famille");
    if (f2 != 0 && f1 != f2)
      MsgAbort(First ? "Sélection par sous-famille impossible, vous devez sélectionner une seule famille"
                     : "Sélection par sous-famille impossible, vous avez sélectionné plusieurs familles");
    if (First && MvLinkActive && ShellServices().MvCall) {
      const int64_t partner = QueryInt64("SELECT FIC_MAFMID FROM TBLfamcompta WHERE FIC_ID=%d", {f1});
      ShellServices().MvCall("MV_Import", Format("Table=ASF~AFMid=%d", {partner}));
    }
    (First ? DLKpar_ttt_id1 : DLKpar_ttt_id2)->OpenParams =
        Format("Filter=TTT_USERMANU=%d", {static_cast<int64_t>(PAR_I["USER_COLID"])});
  };
  DLKpar_ttt_id1->BeforeF4 = [subFamily](TObject*) { subFamily(true); };
  DLKpar_ttt_id2->BeforeF4 = [subFamily](TObject*) { subFamily(false); };
  // Closing keeps the filter row; the summary's article filter is not kept.
  OnCloseQuery = [this](TObject*, bool&) {
    if (FTimer) FTimer->SetEnabled(false);
    if (!TBLparam->Active) return;
    if (FFromSummary)
      RestoreUserFilter();
    else if (InEditModes(TBLparam->State))
      TBLparam->Post();
  };
}

void TFRMvalidcbn::FRMvalidcbnDataInit(TObject*) {
  FEcoForAll = GetParamSoc("CBN_QTECOFAB", "TOUT") == "TOUT";
  // Both lists stay empty until a filter is applied.
  TBLligcomde->SetWhereClause("1=2");
  TBLevolstock->SetWhereClause("1=2");
}

void TFRMvalidcbn::FRMvalidcbnCreate(TObject*) {
  FTimer = new TTimer(this);
  FTimer->SetInterval(1000);
  FTimer->SetEnabled(false);
  FTimer->OnTimer = [this](TObject*) { RefreshArticleInfo(); };
  FHeader = CbnProposalHeader();
  FListSql = TBLligcomde->SqlText;
  TBLligcomde->SetActive(false);
  FCheck = std::make_unique<TBitmap>();
  if (KwBmpManager) KwBmpManager->GetBitmap("IMGcheck0", *FCheck);
  std::string evol =
      "#7~0~N°~98~CDL_CODE~~~~~Tiers~98~CDL_TIE_CODE~~~~~Libellé Tiers~150~CDL_TIE_DESI~~~~~Délai~52~CDL_DATNEG~~~~~"
      "Décalé~52~CDL_DATSIM~~~~~Mouvement~150~CDL_SCM_DESI~~~~~Quantité~100~CDL_QT~~~~~Simulé~120~CDL_QTSIM~~~~~"
      "Origine~80~CDL_CODEORI~~~~~Affaire~80~CDL_ART_CODEAFF~~~~~Libellé affaire~150~CDL_ART_DESI1AFF~~~~";
  if (PAR_B["DEBUG"])
    evol += "~CBNIDP~60~CDL_CBNIDP~~~~~CBNIDF~60~CDL_CBNIDF~~~~~MID~60~CDL_MID~~~~~CDL_MID~60~CDL_CDL_MID~~~~";
  DBRevolstock->SetColDef(evol);
  DBRevolstock->OnBrowsePaint = [this](TObject*, TCanvas& Canvas, int Col, int, const TArrayString& Values) {
    // Only shifted dates show in "Décalé"; quantities right-aligned.
    const TRect r = DBRevolstock->PaintRect;
    if (Col == 6 && Col < static_cast<int>(Values.size())) {
      const std::string text = FormatFloat("### ### ##0.00", StrToFloatDef(Trim(Values[Col]), 0));
      Canvas.FillRect(r);
      Canvas.TextRect(r, r.Right - 3 - Canvas.TextWidth(text), r.Top + 2, text);
      DBRevolstock->CellPainted = true;
    } else if (Col == 4 && Col < static_cast<int>(Values.size())) {
      Canvas.Font().SetColor(Values[4] != Values[3] ? TColor(0x0000FF) : Canvas.Brush().Color);
    }
  };
  // The user's establishment, locked.
  if (TBLparam->Active) {
    PutText(*TBLparam, "PAR_SOC_IDSEL", std::to_string(static_cast<int64_t>(PAR_I["MV_ETAB_USR"])));
    DLKpar_soc_idsel->SetEnabled(false);
  }
  SetCaption(Caption() + Format(" ( Calcul  du %s )", {GetParamSoc("CBN_DATCALC", "<Inconnu>")}));
  DBR1->SetColDef(
      "#7~0~S~20~CDL_ID~~~~~D~20~CDL_PRADEC~~~~~Code~65~CDL_SCM_CODE~~~~~Article~120~CDL_ART_CODE~~~~~Libellé~240~"
      "CDL_ART_DESI1~~~~~Tiers~80~CDL_TIE_CODE~~~~~Libellé Tiers~250~CDL_TIE_DESI~~~~~Quantité~70~CDL_QTCOM~~~~~"
      "Unité~40~CDL_UNI_CODECO~~~~~Début~52~CDL_DATPTO~~~~~Fin~52~CDL_DATNEG~~~~~Délai (J)~45~CDL_DELA~~~~~Origine~85~"
      "CDL_CODEORI~~~~~Reg. Gest.~98~CDL_RGE_CODE~~~~~Reg. Fab.~98~CDL_RFA_CODE~~~~~Société~98~CDL_SOC_CODE~~~~~"
      "Famille~98~CDL_FIC_CODE~~~~~Affaire~70~CDL_ART_CODEAFF~~~~~Libellé affaire~250~CDL_ART_DESI1AFF~~~~~Sel~0~"
      "CDL_SELUSR~~~~");
  EDTsearch->SetHint(
      "Filtrage dynamique sur la liste, recherche sur toutes les colonnes des valeurs contenant cette donnée "
      "[Ctrl+F].\r Le '+' vous permet de recherche sur plusieurs valeurs (= 'ET').");
  const bool dynamic = GetParamSoc("SYS_FLTMOD", "DYN") == "DYN";
  EDTsearch->OnChange = [this, dynamic](TObject*) {
    if (dynamic && FApplied) ApplyGridSearch(*EDTsearch, *TBLligcomde, BuildGridSearchExpr(*DBR1, *TBLligcomde));
  };
  EDTsearch->OnValidate = [this, dynamic](TObject*) {
    if (!FApplied) return;
    ApplyGridSearch(*EDTsearch, *TBLligcomde, BuildGridSearchExpr(*DBR1, *TBLligcomde));
    if (!dynamic && DBR1->CanFocus()) DBR1->SetFocus();
  };
  const std::string purchasedOrMade =
      Format("FILTER= ART_TYPE & %d > 0", {ENUtyparticle()->GetIntVal("ACH") + ENUtyparticle()->GetIntVal("FAB")});
  DLKpar_art_idcbn1->OpenParams = purchasedOrMade;
  DLKpar_art_idcbn2->OpenParams = purchasedOrMade;
  FBaseMenu = "1=Voir l'article;2=Besoins couverts;3=Ressources dépendantes;4=Besoins sur article";
  if (PAR_B["OUVRIR_FIC"]) FBaseMenu = "950=Sélectionner/Déselectionner;" + FBaseMenu;
  FMenu = FBaseMenu;
  PANliste->SetVisible(false);
  PANfiltre->SetVisible(true);
}

void TFRMvalidcbn::FRMvalidcbnShow(TObject*) {
  if (ParamString("bRCB") != "X") return;
  // The filter of the summary's article: its proposals of both kinds at
  // any date. The user's own filter is kept and given back at closing.
  FFromSummary = true;
  const std::string art = ParamString("ArtID");
  const std::pair<const char*, std::string> texts[] = {
      {"PAR_ART_IDCBN1", art}, {"PAR_ART_IDCBN2", art}, {"PAR_SOC_IDSEL", "0"}, {"PAR_FIC_ID1", "0"},
      {"PAR_FIC_ID2", "0"},    {"PAR_TTT_ID1", "0"},    {"PAR_TTT_ID2", "0"},   {"PAR_CBNACH", "X"},
      {"PAR_CBNOF", "X"}};
  for (const auto& [c, value] : texts) {
    FUserTexts.emplace_back(c, ParamText(*TBLparam, c));
    PutText(*TBLparam, c, value);
  }
  for (const char* c : {"PAR_DATCBN1", "PAR_DATCBN2"}) {
    TKwField* fd = TBLparam->FieldByName(c);
    FUserDays.emplace_back(c, fd && !Trim(fd->GetAsString()).empty() ? fd->GetAsDateTime() : 0);
    if (!InEditModes(TBLparam->State)) TBLparam->Edit();
    TBLparam->Field(c)->SetAsDateTime(0);
  }
  TBLparam->Post();
  TBLparam->Refresh();
  BTNapplyClick(nullptr);
}

void TFRMvalidcbn::RestoreUserFilter() {
  if (InEditModes(TBLparam->State)) TBLparam->Cancel();
  if (TBLparam->IsEmpty()) return;
  TBLparam->Edit();
  for (const auto& [column, value] : FUserTexts) TBLparam->Field(column)->SetAsString(value);
  for (const auto& [column, day] : FUserDays) TBLparam->Field(column)->SetAsDateTime(day);
  TBLparam->Post();
}

TCbnProposalFilter TFRMvalidcbn::Filter() const {
  TKwTable& p = *TBLparam;
  TCbnProposalFilter f;
  f.Purchase = ParamText(p, "PAR_CBNACH") == "X";
  f.Subcontracting = ParamText(p, "PAR_CBNSTA") == "X";
  f.Manufacturing = ParamText(p, "PAR_CBNOF") == "X";
  // The codes the lookups show; an emptied lookup is no bound.
  const auto shown = [](TKwDbLookup* L) { return L ? Trim(L->Text()) : std::string(); };
  f.ArticleFrom = shown(DLKpar_art_idcbn1);
  f.ArticleTo = shown(DLKpar_art_idcbn2);
  f.ArticleFromId = f.ArticleFrom.empty() ? 0 : RowId(p, "PAR_ART_IDCBN1");
  f.ArticleToId = f.ArticleTo.empty() ? 0 : RowId(p, "PAR_ART_IDCBN2");
  f.FamilyFrom = shown(DLKpar_fic_id1);
  f.FamilyTo = shown(DLKpar_fic_id2);
  f.FamilyFromId = f.FamilyFrom.empty() ? 0 : RowId(p, "PAR_FIC_ID1");
  f.FamilyToId = f.FamilyTo.empty() ? 0 : RowId(p, "PAR_FIC_ID2");
  f.SubFamilyFrom = shown(DLKpar_ttt_id1);
  f.SubFamilyTo = shown(DLKpar_ttt_id2);
  const auto day = [&p](const char* Column) {
    TKwField* fd = p.FieldByName(Column);
    return fd && !Trim(fd->GetAsString()).empty() ? static_cast<int>(fd->GetAsDateTime()) : 0;
  };
  f.FirstDay = day("PAR_DATCBN1");
  f.LastDay = day("PAR_DATCBN2");
  f.Company = RowId(p, "PAR_SOC_IDSEL");
  return f;
}

void TFRMvalidcbn::BTNapplyClick(TObject*) {
  TCbnProposalFilter f = Filter();
  const TCbnSubFamilyArticles partner = MvLinkActive ? TCbnSubFamilyArticles(CbnSubFamilyArticles) : nullptr;
  FCondition = CbnProposalCondition(f, FHeader, partner);
  // A first article alone is the whole range; an emptied lookup no bound.
  const auto keep = [this](const char* Column, int64_t Value) {
    if (RowId(*TBLparam, Column) != Value) PutText(*TBLparam, Column, std::to_string(Value));
  };
  keep("PAR_ART_IDCBN1", f.ArticleFromId);
  keep("PAR_ART_IDCBN2", f.ArticleToId);
  keep("PAR_FIC_ID1", f.FamilyFromId);
  keep("PAR_FIC_ID2", f.FamilyToId);
  if (InEditModes(TBLparam->State)) TBLparam->Post();
  FApplied = true;
  TBLligcomde->SetActive(false);
  TBLligcomde->SetWhereClause(FCondition.Str());
  TBLligcomde->SetActive(true);
  if (RowId(*TBLligcomde, "CDL_ART_ID") != 0) RunFeasibility();
  PANfiltre->SetVisible(false);
  PANliste->SetVisible(true);
  FShownArticle = -1;
  TBLligcomdeAfterScroll();
  FTimer->SetEnabled(true);
}

void TFRMvalidcbn::BTNfiltreClick(TObject*) {
  FTimer->SetEnabled(false);
  FApplied = false;
  PANliste->SetVisible(false);
  PANfiltre->SetVisible(true);
}

void TFRMvalidcbn::BTNselallClick(TObject*) {
  if (!FApplied) return;
  MarkCbnProposals(FCondition, UserSelectionBit, true);
  TBLligcomde->Refresh();
}

void TFRMvalidcbn::BTN1Click(TObject*) {
  if (!FApplied) return;
  MarkCbnProposals(FCondition, UserSelectionBit, false);
  TBLligcomde->Refresh();
}

void TFRMvalidcbn::BTNgrpClick(TObject*) {
  if (!FApplied) return;
  // MsgYesNo answers false for "Oui".
  if (MsgYesNo("Confirmez-vous les regroupement des propositions sélectionnées?")) return;
  if (InEditModes(TBLligcomde->State)) TBLligcomde->Post();
  GroupCbnProposals(FCondition, UserSelectionBit);
  TBLligcomde->Refresh();
}

void TFRMvalidcbn::BTNvalidClick(TObject*) {
  if (!FApplied) return;
  if (InEditModes(TBLligcomde->State)) TBLligcomde->Post();
  TCbnGenerationKinds kinds;
  kinds.Purchase = ParamText(*TBLparam, "PAR_CBNACH") == "X";
  kinds.Subcontracting = ParamText(*TBLparam, "PAR_CBNSTA") == "X";
  kinds.Manufacturing = ParamText(*TBLparam, "PAR_CBNOF") == "X";
  struct TReopen {
    TKwTable& T;
    ~TReopen() {
      T.SetActive(false);
      T.SetActive(true);
    }
  } reopen{*TBLligcomde};
  const std::string made = ValidateCbnSelection(kinds, UserSelectionBit);
  MsgOk(made.empty() ? std::string("Aucun document généré : aucune proposition sélectionnée")
                     : "Documents générés :|" + made);
}

void TFRMvalidcbn::BTNmultidimClick(TObject*) {
  std::unique_ptr<TForm> f(OpenForm(
      "FRMgetmdim3",
      Format("Modal=True;Visible=False;QtCom=%g;MdmID=%d;Mode=EDIT",
             {TBLligcomde->Field("CDL_QTCOM")->GetAsDouble(), RowId(*TBLligcomde, "CDL_MDM_ID")}),
      ';'));
  if (!f || f->ShowModal() != mrOk) return;
  if (auto* k = dynamic_cast<TKwBaseForm*>(f.get()))
    PutText(*TBLligcomde, "CDL_QTCOM", NumberText(StrToFloatDef(Trim(VarToStr(k->GetValues("QtCom"))), 0)));
}

void TFRMvalidcbn::DEDcdl_qtcomExit(TObject*) {
  // A quantity typed for a multidimension record goes through its calculator.
  if (!BTNmultidim->Visible() || !InEditModes(TBLligcomde->State)) return;
  PutText(*TBLligcomde, "CDL_QTCOM",
          NumberText(OpenMdimCalc(RowId(*TBLligcomde, "CDL_MDM_ID"), TBLligcomde->Field("CDL_QTCOM")->GetAsDouble())));
}

void TFRMvalidcbn::BTN2Click(TObject*) {
  // The advanced filter designer over the proposal columns; its expression
  // is shown, not applied.
  TKwTable columns(nullptr);
  columns.SqlText =
      "SELECT TBLligcomde.*, ART.ART_CODE AS CDL_ART_CODE FROM TBLligcomde LEFT JOIN TBLarticle AS ART ON "
      "ART.ART_ID=CDL_ART_ID WHERE CDL_ID=0";
  columns.SetActive(true);
  PAR_S.PutItem("WhereFilterManager", "");
  PAR_B.PutItem("RecupExprFiltre", true);
  try {
    UserFilter(BTN2, &columns, "CODvalidcbn", "OPEN");
  } catch (...) {
    PAR_B.PutItem("RecupExprFiltre", false);
    throw;
  }
  PAR_B.PutItem("RecupExprFiltre", false);
  // MsgYesNo answers false for "Oui".
  if (!MsgYesNo("Confirmez-vous cette sélection?")) ShowMemoText("Expression", PAR_S["WhereFilterManager"]);
}

void TFRMvalidcbn::ToggleSelection() {
  const int64_t id = RowId(*TBLligcomde, "CDL_ID");
  if (id == 0) return;
  if (InEditModes(TBLligcomde->State)) TBLligcomde->Post();
  ToggleCbnProposal(id, UserSelectionBit);
  TBLligcomde->Refresh();
  if (DBR1->CanFocus()) DBR1->SetFocus();
}

void TFRMvalidcbn::DBR1DblClick(TObject*) { ToggleSelection(); }

void TFRMvalidcbn::DBR1BrowsePaint(TCanvas& Canvas, int ACol, const std::vector<std::string>& Values) {
  if (ACol != kValidColId) return;
  // The mark comes from the list's own CDL_SELUSR, not from a query per row.
  const int sel = kValidColSelection;
  const TRect r = DBR1->PaintRect;
  Canvas.FillRect(r);
  if (sel >= 0 && sel < static_cast<int>(Values.size()) && CellHasSelectionBit(Trim(Values[sel]), UserSelectionBit)) {
    if (FCheck && !FCheck->Empty()) {
      Canvas.StretchDraw(::Rect(r.Left, r.Top, r.Right - 1, r.Bottom - 1), *FCheck);
    } else {  // a green check without the registry's image
      const int h = r.Height();
      Canvas.Pen().Color = clGreen;
      Canvas.Pen().Width = 2;
      Canvas.Polyline({Point(r.Left + h / 4, r.Top + h / 2), Point(r.Left + h / 2 - 1, r.Bottom - h / 4 - 1),
                       Point(r.Left + h - 3, r.Top + h / 4)});
      Canvas.Pen().Width = 1;
    }
  }
  DBR1->CellPainted = true;
}

void TFRMvalidcbn::RunFeasibility() {
  const int64_t art = RowId(*TBLligcomde, "CDL_ART_ID");
  if (art != 0) CalcFeasibility(art, true, false, 0, false);
}

void TFRMvalidcbn::RefreshEvolution() {
  // The open lines of the proposal's article that the MRP looks at.
  TBLevolstock->SetActive(false);
  TBLevolstock->SetWhereClause(
      ValidScreenSql("CDL_ART_ID=%d AND CDL_SCM_ID IN %s AND CDL_GFLAG & 1 <> 0 AND (CDL_QTCOM>CDL_QTLIV OR "
                     "CDL_SCM_ID=%d) AND CDL_ETAT<>%d",
                     {RowId(*TBLligcomde, "CDL_ART_ID"), CbnViewedCodes(), PAR_I["CBN_STK"],
                      ENUetatligcd()->GetIntVal("SOL")})
          .Str());
  TBLevolstock->SetActive(true);
}

void TFRMvalidcbn::TBLligcomdeAfterScroll() {
  if (!FApplied) return;
  CHKmultiple->SetChecked(false);
  const int64_t art = RowId(*TBLligcomde, "CDL_ART_ID");
  {
    auto q = QueryExec(
        "SELECT RGE.RGE_QTECO, RGE_DELAPP, RGE_PERIOD, CASE WHEN ART_QTMIN>0 THEN ART_QTMIN ELSE RGE_QTMIN END, ART_TYPE "
        "FROM TBLarticle LEFT JOIN TBLreggest AS RGE ON RGE.RGE_ID=ART_RGE_ID WHERE ART_ID=%d",
        {art});
    const bool row = q->RowCount > 0;
    EDIqteco->SetText(row ? q->GetValues(0, 0) : "");
    EDIdelai->SetText(row ? q->GetValues(1, 0) : "");
    EDIperiod->SetText(row ? q->GetValues(2, 0) : "");
    const int64_t type = row ? StrToInt64Def(Trim(q->GetValues(4, 0)), 0) : 0;
    EDIarttype->SetText(type == 0 ? "" : ENUtyparticle()->Value(type));
    if (type == ENUtyparticle()->GetIntVal("FAB")) {
      auto r = QueryExec("SELECT RFA_QTECO, RFA_DELFAB, RFA_PERIOD FROM TBLarticle LEFT JOIN TBLregfab AS RFA ON "
                         "RFA.RFA_ID=ART_RFA_ID WHERE ART_ID=%d",
                         {art});
      if (r->RowCount > 0) {
        EDIqteco->SetText(r->GetValues(0, 0));
        EDIdelai->SetText(r->GetValues(1, 0));
        EDIperiod->SetText(r->GetValues(2, 0));
      }
    } else {
      auto r = QueryExec("SELECT TIA_QTDEFAUT, TIA_DELAI, TIA_QTDEFMULT FROM TBLtiersart WHERE TIA_TIE_ID=%d AND "
                         "TIA_ART_ID=%d",
                         {RowId(*TBLligcomde, "CDL_TIE_ID"), art});
      if (r->RowCount > 0) {
        EDIqteco->SetText(r->GetValues(0, 0));
        const int64_t delay = StrToInt64Def(Trim(r->GetValues(1, 0)), 0);
        if (delay > 0) EDIdelai->SetText(std::to_string(delay));
        CHKmultiple->SetChecked(Trim(r->GetValues(2, 0)) == "X");
      }
    }
  }
  BTNmultidim->SetVisible(RowId(*TBLligcomde, "CDL_MDM_ID") != 0);
  if (art != 0 && PGC1->ActivePage() == TABevol) {
    RunFeasibility();
    RefreshEvolution();
  }
  if (FTimer) {
    FTimer->SetEnabled(false);
    FTimer->SetEnabled(true);
  }
  FMenu = FBaseMenu;
  if (RowId(*TBLligcomde, "CDL_SCM_ID") == PAR_I["CBN_OF"]) FMenu += ";99=-;41=Voir Gamme;42=Voir Nomenclature";
}

void TFRMvalidcbn::PGC1Changed() {
  if (!FApplied || RowId(*TBLligcomde, "CDL_ART_ID") == 0 || PGC1->ActivePage() != TABevol) return;
  RunFeasibility();
  RefreshEvolution();
}

void TFRMvalidcbn::RefreshArticleInfo() {
  const int64_t art = RowId(*TBLligcomde, "CDL_ART_ID");
  if (art == FShownArticle) return;
  FShownArticle = art;
  const TSqlText last = SqlTop(
      ValidScreenSql("CDL_QTSIM FROM TBLligcomde LEFT JOIN TBLsyscodmov ON SCM_ID=CDL_SCM_ID WHERE CDL_ART_ID=%d and CDL_SCM_ID in %s "
          "AND CDL_GFLAG & 1 <> 0 AND (CDL_QTCOM>CDL_QTLIV OR CDL_SCM_ID=%d)AND CDL_ETAT<>%d AND CDL_SITMS & %d >0 ORDER "
          "BY CDL_DATNEG DESC, SCM_SENS, CDL_QTSIM",
          {art, CbnViewedCodes(), PAR_I["CBN_STK"], ENUetatligcd()->GetIntVal("SOL"),
           PAR_I["GP_MASKMS"]}),
      1);
  EDIevol->SetText(QueryValue(last));
  auto q = QueryExec(
      " SELECT CASE WHEN ART_QTMIN>0 THEN ART_QTMIN ELSE RGE_QTMIN END, ART_TYPE FROM TBLarticle LEFT JOIN TBLreggest AS "
      "RGE ON RGE.RGE_ID=ART_RGE_ID WHERE ART_ID=%d",
      {art});
  const double minimum = q->RowCount > 0 ? StrToFloatDef(Trim(q->GetValues(0, 0)), 0) : 0;
  const int64_t type = q->RowCount > 0 ? StrToInt64Def(Trim(q->GetValues(1, 0)), 0) : 0;
  EDIstkmini->SetText(NumberText(GetPartnerMinStock(art, minimum)));
  if (FEcoForAll && type == ENUtyparticle()->GetIntVal("FAB") && RoutingValuation().GetEconomicQty)
    EDIqteco->SetText(NumberText(RoutingValuation().GetEconomicQty(static_cast<int32_t>(RowId(*TBLligcomde, "CDL_GAT_ID")),
                                                               static_cast<int32_t>(art),
                                                               StrToFloatDef(Trim(EDIqteco->Text()), 0))));
}

void TFRMvalidcbn::DBR1MenuItemClick(TObject*, int Item) {
  const int64_t id = RowId(*TBLligcomde, "CDL_ID"), art = RowId(*TBLligcomde, "CDL_ART_ID");
  switch (Item) {
    case 950:
      ToggleSelection();
      break;
    case 1: {
      std::unique_ptr<TForm> f(OpenForm(
          "FRMarticle",
          Format("Modal=True;Visible=False;Filter=ART_ID=%d;TypeArticle=ALL; SeekArtID=%d", {art, art}), ';'));
      if (!f) return;
      // Its "Fournisseurs" page in front.
      if (auto* page = dynamic_cast<TKwTabSheet*>(f->FindComponent("TABfourn")))
        if (page->PageControl()) page->PageControl()->SetActivePage(page);
      f->ShowModal();
      break;
    }
    case 2:
      OpenForm("FRMbescouv", Format("Modal=True; CdlID=%d; Sens=BESCOUV", {id}), ';');
      break;
    case 3:
      if (RowId(*TBLligcomde, "CDL_CBNIDF") != 0)
        OpenForm("FRMbescouv", Format("Modal=True; CdlID=%d; Sens=RESDEP; Caption=Ressources dépendantes", {id}), ';');
      else
        MsgOk("Cette proposition n'a pas de ressource dépendante");
      break;
    case 4: {
      // The article's component needs up to the line's date that this
      // line covers or that nothing covers yet.
      const TDateTime due = TBLligcomde->Field("CDL_DATNEG")->GetAsDate();
      OpenForm("FRMselligbes", Format("Modal=True; CDL_IDGRP=%d; ART_ID=%d; DATE_NEG=%s",
                                      {id, art, FormatDateTime("dd/mm/yyyy", due)}),
               ';');
      break;
    }
    case 41:
      OpenForm("FRMtetgamme", Format("Modal=True; filter=GAT_ID=%d;", {RowId(*TBLligcomde, "CDL_GAT_ID")}), ';');
      break;
    case 42:
      OpenForm("FRMtetnomenc", Format("Modal=True; filter=NOT_ID=%d", {RowId(*TBLligcomde, "CDL_NOT_ID")}), ';');
      break;
    default:
      break;
  }
}
