// The sales and purchase order screens: the shared header and line
// handling, the sales screen's per-user marks, feasibility and OF
// generation, the purchase screen's brand, stock evolution and closing.
#include "MVProd/orders/UFRMtetcmd.h"

#include "MVProd/articles/UCODart.h"
#include "MVProd/orders/MvOrderServices.h"
#include "MVProd/orders/UCODcdt.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvDecomposeOF.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvListTools.h"
#include "MVProd/shell/MvPrintWork.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvSysLists.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/controls/KwRtImages.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwDbNav.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtReports.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMtetcmdRegistrar {
  TFRMtetcmdRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMtetcmdvte::StaticClass());
    KwFrmManager->RegisterItem(TFRMtetcmdach::StaticClass());
  }
} FRMtetcmdRegistrar;

// ENUtypcde: purchase orders.
constexpr int64_t kKindCA = 4;
// ENUcodeacti: the activity whose lines the order feasibility decomposes.
constexpr int64_t kActivityE = 16;

int64_t CellInt64(TKwCustomQuery& Q, const char* Column) {
  return Q.Active && !Q.IsEmpty() ? StrToInt64Def(Trim(Q.Field(Column)->GetAsString()), 0) : 0;
}

std::string IdList(const std::vector<int64_t>& Ids) {
  std::string r;
  for (const int64_t id : Ids) r += (r.empty() ? "" : ",") + std::to_string(id);
  return r;
}

// T read again, on the same row when it is still there.
void ReadAgain(TKwTable& T, const char* Key) {
  const int64_t key = CellInt64(T, Key);
  T.QueryExec(TSqlText::Trusted(T.SqlText));
  if (key != 0) T.Seek("%s=%d", {TSqlText::Trusted(Key), key});
}

std::vector<std::string> ListItems(const std::string& List) {
  std::vector<std::string> r;
  for (size_t start = 0; start < List.size();) {
    size_t end = List.find(',', start);
    if (end == std::string::npos) end = List.size();
    r.push_back(List.substr(start, end - start));
    start = end + 1;
  }
  return r;
}

// The code that makes UpdateOrderHeaderState count every line of a header.
int64_t AllLinesCode() { return PAR_I["STA_TTIE"]; }

}  // namespace

void ToggleUserSelection(TKwCustomQuery& T, const char* Column, int64_t Bit) {
  if (Bit == 0 || !T.Active || T.IsEmpty()) return;
  if (!InEditModes(T.State) && !T.Edit()) return;
  T.Field(Column)->SetAsInt64(T.Field(Column)->GetAsInt64() ^ Bit);
  T.Post();
}

void SelectAllOrderLines(int64_t CdtId, int64_t Bit) {
  if (Bit == 0 || CdtId == 0) return;
  QueryExec(SqlFormat("UPDATE TBLligcomde SET CDL_SELUSR=(CDL_SELUSR + %d) WHERE CDL_CDT_ID=%d AND (CDL_SELUSR & %d)=0",
                      {Bit, CdtId, Bit}, SessionEngine));
}

std::vector<int64_t> CreateOFsFromSelectedLines(int64_t Bit, bool Launch) {
  std::vector<int64_t> made;
  if (Bit == 0) return made;
  TKwCustomQuery lines(nullptr);
  lines.OpenQuery(SqlFormat("SELECT * FROM TBLligcomde WHERE (CDL_SELUSR & %d)<>0 AND CDL_SCM_ID=%d ORDER BY CDL_ID",
                            {Bit, PAR_I["VTE_CDE"]}, SessionEngine));
  std::vector<int64_t> ids;
  for (int i = 1; i <= lines.GetReccount(); ++i) {
    lines.Go(i);
    ids.push_back(CellInt64(lines, "CDL_ID"));
  }
  auto& services = OrderServices();
  for (const int64_t id : ids) {
    TKwCustomQuery line(nullptr);
    line.OpenQuery(SqlFormat("SELECT * FROM TBLligcomde WHERE CDL_ID=%d", {id}, SessionEngine));
    if (line.IsEmpty()) continue;
    const double quantity = line.Field("CDL_QTCOM")->GetAsDouble();
    int64_t of = 0;
    if (quantity > 0 && services.CreateOFFromSalesLine)
      of = services.CreateOFFromSalesLine(static_cast<int32_t>(CellInt64(line, "CDL_ART_ID")),
                                          static_cast<int32_t>(CellInt64(line, "CDL_MID")), 0, 0, quantity,
                                          line.Field("CDL_DATNEG")->GetAsDateTime());
    if (of != 0) {
      if (Launch && services.LaunchOFFromEntry) {
        std::string answer;
        services.LaunchOFFromEntry(of, "VTE", answer, quantity);
      }
      made.push_back(of);
    }
    line.Edit();
    line.Field("CDL_SELUSR")->SetAsInt64(0);
    if (of != 0) {
      line.Field("CDL_CDL_IDOF")->SetAsInt64(of);
      line.Field("CDL_CODEOF")->SetAsString(QueryValue("SELECT CDL_CODE FROM TBLligcomde WHERE CDL_ID=%d", {of}));
    }
    line.Post();
  }
  return made;
}

bool PrintCreatedOFs(const std::vector<int64_t>& Ofs, const TReportRunner& Report) {
  if (Ofs.empty()) return false;
  const std::string list = IdList(Ofs);
  auto range = QueryExec(
      SqlFormat("SELECT MIN(CDL_CODE), MAX(CDL_CODE) FROM TBLligcomde WHERE CDL_ID IN (%s)",
                {TSqlText::Trusted(list)}, SessionEngine));
  const std::string first = range->RowCount ? range->GetValues(0, 0) : std::string();
  const std::string last = range->RowCount ? range->GetValues(1, 0) : std::string();
  const std::string params = Format("<vScmORI>=%d;<vMinOF>=%s;<vMaxOF>=%s;", {PAR_I["SOF_TET"], first, last});
  const std::string answer = Report ? Report("RPFof01", params) : OpenReport("RPFof01", params);
  if (answer.find(";IMP;") == std::string::npos) return false;
  const TDateTime now = Now();
  QueryExec(SqlFormat("UPDATE TBLligcomde SET CDL_COL_IDIMP=%d, CDL_DATIMP=%s, CDL_HEUREIMP=%s WHERE CDL_ID IN (%s)",
                      {PAR_I["USER_COLID"], FormatDateTime("yyyymmdd", now), FormatDateTime("hh:nn", now),
                       TSqlText::Trusted(list)},
                      SessionEngine));
  return true;
}

void CalcOrderFeasibility(int64_t CdtId, int64_t Bit) {
  if (CdtId == 0) return;
  TKwCursorScope hourglass(crHourGlass);
  const int64_t need = PAR_I["VTE_BES"];
  // This order's own requirement lines, left by an earlier run.
  const std::string lines = QueryList(
      "SELECT CDL_ID FROM TBLligcomde WHERE CDL_CDT_ID=%d AND CDL_SCM_ID=%d", {CdtId, PAR_I["VTE_CDE"]});
  if (lines.empty()) return;
  QueryExec(SqlFormat("DELETE FROM TBLligcomde WHERE CDL_SCM_ID=%d AND CDL_CDL_IDOF IN (%s)",
                      {need, TSqlText::Trusted(lines)}, SessionEngine));
  auto rows = QueryExec(
      SqlFormat("SELECT CDL_ID, CDL_ART_ID, CDL_QTCOM, CDL_DATNEG, CDL_CDL_IDOF, ART_CODEACTI FROM TBLligcomde "
                "LEFT JOIN TBLarticle ON ART_ID=CDL_ART_ID WHERE CDL_CDT_ID=%d AND CDL_SCM_ID=%d ORDER BY CDL_RANG",
                {CdtId, PAR_I["VTE_CDE"]}, SessionEngine));
  for (int r = 0; r < rows->RowCount; ++r) {
    const int64_t id = StrToInt64Def(rows->GetValues(0, r), 0);
    if (StrToInt64Def(rows->GetValues(1, r), 0) == 0 || StrToInt64Def(rows->GetValues(4, r), 0) != 0 ||
        StrToInt64Def(Trim(rows->GetValues(5, r)), 0) != kActivityE)
      continue;
    if (Bit != 0)
      QueryExec(SqlFormat("UPDATE TBLligcomde SET CDL_SELUSR=(CDL_SELUSR | %d) WHERE CDL_ID=%d", {Bit, id},
                          SessionEngine));
    DecomposeOF("C", static_cast<int32_t>(id), false, false, 0, 0, 0, 0);
  }
  TForm* trace = nullptr;
  struct TCloseTrace {
    TForm*& Window;
    ~TCloseTrace() {
      if (Window) {
        ShowTraceWindow(Window, "", "");
        delete Window;
      }
    }
  } closeTrace{trace};
  ShowTraceWindow(trace, "Faisabilité Cde", "Sélection des lignes");
  const std::string articles = QueryList(
      "SELECT DISTINCT CDL_ART_ID FROM TBLligcomde WHERE CDL_SCM_ID=%d AND CDL_CDL_IDOF IN (%s)",
      {need, TSqlText::Trusted(lines)});
  if (articles.empty()) return;
  auto& services = OrderServices();
  for (const std::string& art : ListItems(articles)) {
    if (trace) ShowTraceWindow(trace, "Faisabilité Cde", "Calcul " + art);
    if (services.CalcFeasibility) services.CalcFeasibility(StrToInt64Def(art, 0), false, false, 0, false);
  }
  if (trace) ShowTraceWindow(trace, "Faisabilité Cde", "Mise à jour des CDE...");
  if (services.UpdateOFFeasibility) services.UpdateOFFeasibility("/T");
}

void OpenLineArticleMenu(int64_t ArtId, int Item) {
  if (ArtId == 0) return;
  const std::string code = QueryValue("SELECT ART_CODE FROM TBLarticle WHERE ART_ID=%d", {ArtId});
  switch (Item) {
    case 1:
      OpenArticleForm("FRMarticle", Format("Modal=True;Filter=ART_ID=%0:d;TypeArticle=ALL; SeekArtID=%0:d", {ArtId}));
      break;
    case 2: {
      const int64_t mask = PAR_I["GP_MASKTAV"];
      struct TRestore {
        int64_t Mask;
        ~TRestore() { PAR_I.PutItem("GP_MASKTAV", Mask); }
      } restore{mask};
      OpenArticleForm("FRMstocks", Format("Modal=True; Visible=True; ArtID=%0:d", {ArtId}));
      break;
    }
    case 3:
      OpenArticleNomenclature(static_cast<int32_t>(ArtId), "TECHNOMENC");
      break;
    case 4:
      OpenArticleRouting(static_cast<int32_t>(ArtId));
      break;
    case 5:
      OpenArticleForm("FRMoflist",
                      Format("ClassName=FRMoflist_ART%d;Titre=Liste des OF en cours sur l'article %s;"
                             "Filter=CDL_SCM_ID=%d AND CDL_ART_ID=%d AND CDL_ETAT<>%d",
                             {ArtId, ParamValue(code), PAR_I["SOF_TET"], ArtId, ord::LineSOL}));
      break;
    default:
      break;
  }
}

// ---- shared frame

TAV_DEFINE_COMPONENT(TFRMtetcmd, TKwBaseForm, m) {
  m.Field("TBLtetcomde", &TFRMtetcmd::TBLtetcomde);
  m.Field("TBLligcomde", &TFRMtetcmd::TBLligcomde);
  m.Field("DNV1", &TFRMtetcmd::DNV1);
  m.Field("DNV2", &TFRMtetcmd::DNV2);
  m.Field("DBR1", &TFRMtetcmd::DBR1);
  m.Field("DBR2", &TFRMtetcmd::DBR2);
  m.Field("DBLtiers", &TFRMtetcmd::DBLtiers);
  m.Field("EDIfltdyn", &TFRMtetcmd::EDIfltdyn);
  m.Field("PGC1", &TFRMtetcmd::PGC1);
  m.Field("TABliste", &TFRMtetcmd::TABliste);
  m.Field("TABlignes", &TFRMtetcmd::TABlignes);
  m.Field("BTNsyncmv", &TFRMtetcmd::BTNsyncmv);
  m.Field("BTNrang", &TFRMtetcmd::BTNrang);
  m.Field("BTNniveau", &TFRMtetcmd::BTNniveau);
  m.Field("BTNmultidim", &TFRMtetcmd::BTNmultidim);
  m.Field("DBLindice", &TFRMtetcmd::DBLindice);
  m.Method("BTNmultidimClick", &TFRMtetcmd::BTNmultidimClick);
  m.Method("BTNrangClick", &TFRMtetcmd::BTNrangClick);
  m.Method("BTNniveauClick", &TFRMtetcmd::BTNniveauClick);
}

TFRMtetcmd::TFRMtetcmd(TComponent* AOwner) : TKwBaseForm(AOwner) {}
TFRMtetcmd::~TFRMtetcmd() = default;

int64_t TFRMtetcmd::CurrentOrder() const { return CellInt64(*TBLtetcomde, "CDT_ID"); }

void TFRMtetcmd::SetUpOrderScreen(int64_t Kind) {
  FKind = Kind;
  if (ParamBoolean("ReadOnly")) {
    TBLtetcomde->ReadOnly = true;
    DNV1->SetOption("<>~=");
  }
  const std::string info = ParamString("CaptionInfo");
  if (!info.empty()) SetCaption(Caption() + " / " + info);
  TBLtetcomde->AfterScroll = [this](TKwCustomQuery*) { HeaderScrolled(); };
  TBLtetcomde->BeforeDelete = [this](TKwCustomQuery*) { DeleteOrderHeader(*TBLtetcomde, *TBLligcomde); };
  TBLligcomde->AfterScroll = [this](TKwCustomQuery*) { LineScrolled(); };
  TBLligcomde->AfterInsert = [this](TKwCustomQuery*) { LineInserted(); };
  TBLligcomde->AfterEdit = [this](TKwCustomQuery*) {
    FLineArticle = CellInt64(*TBLligcomde, "CDL_ART_ID");
    FLineQuantity = TBLligcomde->Field("CDL_QTCOM")->GetAsDouble();
  };
  TBLligcomde->BeforePost = [this](TKwCustomQuery*) { LineBeforePost(); };
  TBLligcomde->AfterPost = [this](TKwCustomQuery*) { LineAfterPost(); };
  FSearch = BuildGridSearchExpr(*DBR1, *TBLtetcomde);
  EDIfltdyn->SetHint(
      "Filtrage dynamique sur la liste, recherche sur toutes les colonnes des valeurs contenant cette donnée "
      "[Ctrl+F].\r Le '+' vous permet de recherche sur plusieurs valeurs (= 'ET').");
  std::string mode = Trim(PAR_S["SYS_FLTMOD"]);
  if (mode.empty()) mode = "DYN";
  if (mode == "DYN") {
    EDIfltdyn->OnChange = [this](TObject*) { Search(); };
  } else {
    EDIfltdyn->OnExit = [this](TObject*) { Search(); };
    EDIfltdyn->SetOnKeyPress([this](TObject*, char32_t& Key) {
      if (Key == 13) Search();
    });
  }
  PGC1->SetActivePage(TABliste);
  HeaderScrolled();
  LineScrolled();
}

void TFRMtetcmd::Search() { ApplyGridSearch(*EDIfltdyn, *TBLtetcomde, FSearch); }

void TFRMtetcmd::HeaderScrolled() {
  // The ordering third party changes only while the order has no line.
  const int64_t id = CurrentOrder();
  const int32_t lines = id == 0 ? 0 : QueryInt("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_CDT_ID=%d", {id});
  if (DBLtiers) DBLtiers->SetEnabled(lines == 0);
}

void TFRMtetcmd::LineInserted() {
  InitOrderLine(*TBLtetcomde, *TBLligcomde, FKind);
  FLineArticle = CellInt64(*TBLligcomde, "CDL_ART_ID");
  FLineQuantity = TBLligcomde->Field("CDL_QTCOM")->GetAsDouble();
  const int32_t rank =
      QueryInt("SELECT MAX(CDL_RANG) FROM TBLligcomde WHERE CDL_CDT_ID=%d", {CurrentOrder()});
  TBLligcomde->Field("CDL_RANG")->SetAsInt64(rank + 1);
}

void TFRMtetcmd::LineBeforePost() {
  TKwTable& l = *TBLligcomde;
  const int64_t art = CellInt64(l, "CDL_ART_ID");
  if (art != 0 && art != FLineArticle) {
    // A new article: its defaults, its price and its taxes.
    SetLineArticleDefaults(l);
    if (ShellServices().GP_CherchePrix) {
      int64_t priceUnit = 0;
      const double price = ShellServices().GP_CherchePrix(FKind == kKindCA ? "ACH" : "VTE", art, 0,
                                                          CellInt64(l, "CDL_MON_ID"), CellInt64(l, "CDL_UNI_IDPX"), 0, 0,
                                                          priceUnit, l.Field("CDL_QTCOM")->GetAsDouble(), "");
      l.Field("CDL_PRIX")->SetAsDouble(price);
      l.Field("CDL_PXBRUT")->SetAsDouble(price);
      if (priceUnit != 0) l.Field("CDL_UNI_IDPX")->SetAsInt64(priceUnit);
    }
    if (OrderServices().GetArticleTaxes) {
      // The article's own taxes where the header gives none.
      TKwCustomQuery article(nullptr);
      article.OpenQuery(
          SqlFormat("SELECT ART_ID, ART_TAX_IDTPF, ART_TAX_IDTVA FROM TBLarticle WHERE ART_ID=%d", {art}, SessionEngine));
      OrderServices().GetArticleTaxes(*TBLtetcomde, l, nullptr, article.IsEmpty() ? nullptr : &article);
    }
  }
  CalcLineQtPrix("CDL", l);
  CalcLineAmounts("CDL", l);
  FLineArticle = art;
  FLineQuantity = l.Field("CDL_QTCOM")->GetAsDouble();
}

void TFRMtetcmd::LineAfterPost() {
  const int64_t id = CurrentOrder();
  if (id != 0) UpdateOrderHeaderState(std::to_string(id), AllLinesCode());
  HeaderScrolled();
}

void TFRMtetcmd::LineScrolled() {
  if (BTNmultidim) BTNmultidim->SetVisible(CellInt64(*TBLligcomde, "CDL_MDM_ID") != 0);
  // The index lookup only for a line whose nomenclature has an index.
  const bool index = TBLligcomde->Active && !TBLligcomde->IsEmpty() &&
                     StrToIntDef(TBLligcomde->Field("CDL_NOT_INDICE")->GetAsString(), 0) != 0;
  if (DBLindice) DBLindice->SetVisible(index);
  if (auto* label = dynamic_cast<TControl*>(FindComponent("LABindice"))) label->SetVisible(index);
}

void TFRMtetcmd::BTNmultidimClick(TObject*) {
  const int64_t record = CellInt64(*TBLligcomde, "CDL_MDM_ID");
  if (record == 0) return;
  OpenArticleForm("FRMgetmdim3", Format("Modal=True;Visible=False;QtCom=%g;MdmID=%d;Mode=EDIT",
                                        {TBLligcomde->Field("CDL_QTCOM")->GetAsDouble(), record}));
}

void TFRMtetcmd::BTNrangClick(TObject*) {
  if (!TBLligcomde->Active || TBLligcomde->IsEmpty()) return;
  if (!InEditModes(TBLligcomde->State) && !TBLligcomde->Edit()) return;
  AskValue("Saisie du rang", "Rang", TBLligcomde->Field("CDL_RANG"));
  TBLligcomde->Post();
}

void TFRMtetcmd::BTNniveauClick(TObject*) {
  if (!TBLligcomde->Active || TBLligcomde->IsEmpty()) return;
  if (!InEditModes(TBLligcomde->State) && !TBLligcomde->Edit()) return;
  AskValue("Indentation de la ligne", "Niveau", TBLligcomde->Field("CDL_NIVEAU"));
}

// ---- sales orders

TAV_DEFINE_COMPONENT(TFRMtetcmdvte, TFRMtetcmd, m) {
  m.Field("BTNfaiscde", &TFRMtetcmdvte::BTNfaiscde);
  m.Field("BTNcreof", &TFRMtetcmdvte::BTNcreof);
  m.Field("BTNtstfais", &TFRMtetcmdvte::BTNtstfais);
  m.Field("BTNof", &TFRMtetcmdvte::BTNof);
  m.Field("BTNligselall", &TFRMtetcmdvte::BTNligselall);
  m.Method("FRMtetcmdvteCreate", &TFRMtetcmdvte::FRMtetcmdvteCreate);
  m.Method("DBR1DblClick", &TFRMtetcmdvte::DBR1DblClick);
  m.Method("DBR2DblClick", &TFRMtetcmdvte::DBR2DblClick);
  m.Method("BTNligselallClick", &TFRMtetcmdvte::BTNligselallClick);
  m.Method("BTNfaiscdeClick", &TFRMtetcmdvte::BTNfaiscdeClick);
  m.Method("BTNcdetstfaisClick", &TFRMtetcmdvte::BTNcdetstfaisClick);
  m.Method("BTNtstfaisClick", &TFRMtetcmdvte::BTNtstfaisClick);
  m.Method("BTNcreofClick", &TFRMtetcmdvte::BTNcreofClick);
  m.Method("BTNofClick", &TFRMtetcmdvte::BTNofClick);
  m.Method("BTNsyncmvClick", &TFRMtetcmdvte::BTNsyncmvClick);
  m.Field("BTNliv", &TFRMtetcmdvte::BTNliv);
  m.Method("BTNlivClick", &TFRMtetcmdvte::BTNlivClick);
}

void TFRMtetcmdvte::FRMtetcmdvteCreate(TObject*) {
  FCheck = std::make_unique<TBitmap>();
  if (KwBmpManager) KwBmpManager->GetBitmap("IMGcheck0", *FCheck);
  TBLligcomde->FilterParams.PutItem(
      "_SCM_", Format("CDL_SCM_ID=%d or CDL_SCM_ID=%d", {PAR_I["VTE_CDE"], PAR_I["VTE_OF"]}));
  DBR1->SetColDef(
      "0~S~20~CDT_ID~Code~90~CDT_CODE~OF~20~CDT_ASSOF~Affaire~158~CDT_ART_CODE~Date~52~CDT_DATCRE~Référence "
      "externe~300~CDT_REFCDE~Client~98~CDT_TIE_CODECDE~Libellé Tiers~248~CDT_TIE_DESICDE~Etat~60~CDT_ETATCDE~"
      "Etablissement~110~CDT_SOC_CODE");
  DBR2->SetColDef(
      "0~S~20~CDL_ID~Article~158~CDL_ART_CODE~Libellé~248~CDL_DESI~Fais.~38~CDL_BSFAIS~Nomenclature~150~"
      "CDL_NOMENCOK~Gamme~150~CDL_GAMMEOK~Qté commandée~90~CDL_QTCOM~Délai~52~CDL_DATNEG~Qté livrée~90~CDL_QTLIV~"
      "Etat~38~CDL_ETAT~Affaire~158~CDL_ART_CODEAFF~N° OF~90~CDL_CODEOF");
  DBR1->OnBrowsePaint = [this](TObject*, TCanvas& Canvas, int Col, int, const TArrayString& Values) {
    PaintMark(*DBR1, "TBLtetcomde", "CDT", Canvas, Col, Values);
  };
  DBR2->OnBrowsePaint = [this](TObject*, TCanvas& Canvas, int Col, int, const TArrayString& Values) {
    PaintMark(*DBR2, "TBLligcomde", "CDL", Canvas, Col, Values);
  };
  DBR1->OnPopup = [this](TObject*, std::string& Items) {
    Items = std::string(PAR_B["OUVRIR_FIC"] ? "950=Sélectionner/Désélectionner;" : "") + "1=Préparation commande;";
  };
  DBR1->OnMenuItemClick = [this](TObject*, int Item) { HeaderMenuClick(Item); };
  DBR1->OnKeyPress = [this](TObject*, char32_t& Key) {
    if (Key == 13 && PAR_B["OUVRIR_FIC"]) HeaderMenuClick(950);
  };
  DBR1->MenuItems = std::string(PAR_B["OUVRIR_FIC"] ? "950=Sélectionner/Désélectionner;" : "") +
                    "1=Préparation commande;";
  DBR2->MenuItems = "1=Article;2=Stock;3=Nomenclature;4=Gamme;5=OF";
  DBR2->OnPopup = [](TObject*, std::string& Items) { Items = "1=Article;2=Stock;3=Nomenclature;4=Gamme;5=OF"; };
  DBR2->OnMenuItemClick = [this](TObject*, int Item) { LineMenuClick(Item); };
  ReadAgain(*TBLligcomde, "CDL_ID");
  SetUpOrderScreen(ord::KindCV);
  if (!MvLinkActive && !ParamBoolean("ReadOnly")) TakeOwnOrders();
}

// With the commercial link off no order comes from the commercial product:
// the plant makes its customers' orders here and delivers them. A new order
// is numbered by the counter "CV", dated today, not delivered; its
// customer, required, gives it its addresses, currency and taxes when it is
// saved.
void TFRMtetcmdvte::TakeOwnOrders() {
  DNV1->SetOption("<>~+~-~=");
  if (BTNliv) BTNliv->SetVisible(true);
  TBLtetcomde->AfterInsert = [this](TKwCustomQuery*) {
    TBLtetcomde->Field("CDT_TYPCDE")->SetAsInt64(ord::KindCV);
    TBLtetcomde->Field("CDT_CODE")->SetAsString(NextJetonCode("CV", 7));
    TBLtetcomde->Field("CDT_DATCRE")->SetAsDate(Date());
    TBLtetcomde->Field("CDT_ETATCDE")->SetAsInt64(ord::HeaderNonLivree);
    TBLtetcomde->Field("CDT_SOC_ID")->SetAsInt64(PAR_I["GP_SOCID"]);
  };
  TBLtetcomde->BeforePost = [this](TKwCustomQuery*) {
    if (TBLtetcomde->State != dsInsert && TBLtetcomde->State != dsDuplic) return;
    if (CellInt64(*TBLtetcomde, "CDT_TIE_IDCDE") == 0) MsgAbort("Client obligatoire !");
    InitOrderHeaderFromThirdParty(*TBLtetcomde);
  };
}

void TFRMtetcmdvte::PaintMark(TKwDbBrowse& Browse, const char* Table, const char* Key, TCanvas& Canvas, int Col,
                              const std::vector<std::string>& Values) {
  if (Col != 0 || Values.empty()) return;
  const int64_t id = StrToInt64Def(Trim(Values[0]), 0);
  const std::string mask = QueryValue(SqlFormat("SELECT %s_SELUSR FROM %s WHERE %s_ID=%d",
                                                {TSqlText::Trusted(Key), TSqlText::Trusted(Table),
                                                 TSqlText::Trusted(Key), id},
                                                SessionEngine));
  const TRect r = Browse.PaintRect;
  Canvas.FillRect(r);
  if (CellHasSelectionBit(mask, UserSelectionBit)) {
    Canvas.Pen().Color = clGreen;
    Canvas.Pen().Width = 2;
    const int h = r.Height();
    Canvas.Polyline({Point(r.Left + h / 4, r.Top + h / 2), Point(r.Left + h / 2 - 1, r.Bottom - h / 4 - 1),
                     Point(r.Left + h - 3, r.Top + h / 4)});
    Canvas.Pen().Width = 1;
    if (FCheck && !FCheck->Empty()) Canvas.StretchDraw(r, *FCheck);
  }
  Browse.CellPainted = true;
}

void TFRMtetcmdvte::DBR1DblClick(TObject*) { ToggleUserSelection(*TBLtetcomde, "CDT_SELUSR", UserSelectionBit); }

void TFRMtetcmdvte::DBR2DblClick(TObject*) { ToggleUserSelection(*TBLligcomde, "CDL_SELUSR", UserSelectionBit); }

void TFRMtetcmdvte::HeaderMenuClick(int Item) {
  if (Item == 950) {
    DBR1DblClick(nullptr);
    if (DBR1->CanFocus()) DBR1->SetFocus();
  } else if (Item == 1) {
    const std::string headers =
        QueryList("SELECT CDT_ID FROM TBLtetcomde WHERE (CDT_SELUSR & %d)>0", {UserSelectionBit});
    if (headers.empty()) {
      MsgOk("Vous n'avez pas sélectionné de commandes");
      Abort();
    }
    FillImpTmpOrderNomenclatures("MAX", headers, false);
    QueryExec(SqlFormat("UPDATE TBLtetcomde SET CDT_SELUSR=(CDT_SELUSR & ~%d)", {UserSelectionBit}, SessionEngine));
    ReadAgain(*TBLtetcomde, "CDT_ID");
  }
}

void TFRMtetcmdvte::LineMenuClick(int Item) { OpenLineArticleMenu(CellInt64(*TBLligcomde, "CDL_ART_ID"), Item); }

void TFRMtetcmdvte::LineScrolled() {
  TFRMtetcmd::LineScrolled();
  if (BTNof) BTNof->SetVisible(CellInt64(*TBLligcomde, "CDL_CDL_IDOF") != 0);
}

void TFRMtetcmdvte::BTNligselallClick(TObject*) {
  SelectAllOrderLines(CurrentOrder(), UserSelectionBit);
  ReadAgain(*TBLligcomde, "CDL_ID");
}

void TFRMtetcmdvte::BTNtstfaisClick(TObject*) {
  const int64_t art = CellInt64(*TBLligcomde, "CDL_ART_ID");
  if (art == 0) return;
  OpenArticleForm("FRMtestfaisa",
                  Format("Modal=True;Mode=Auto;ArtID=%d;QtCom=%g;DatNeg=%s;Appel=VTE;iMidORI=%d",
                         {art, TBLligcomde->Field("CDL_QTCOM")->GetAsDouble(),
                          TBLligcomde->Field("CDL_DATNEG")->GetDisplayText(), CellInt64(*TBLligcomde, "CDL_MID")}));
}

void TFRMtetcmdvte::BTNcdetstfaisClick(TObject*) {
  auto rows = QueryExec("SELECT CDL_ART_ID, CDL_QTCOM, CDL_DATNEG FROM TBLligcomde WHERE CDL_CDT_ID=%d AND CDL_SCM_ID=%d "
                        "ORDER BY CDL_RANG",
                        {CurrentOrder(), PAR_I["VTE_CDE"]});
  for (int r = 0; r < rows->RowCount; ++r) {
    const int64_t art = StrToInt64Def(rows->GetValues(0, r), 0);
    if (art == 0) continue;
    const std::string stored = Trim(rows->GetValues(2, r));
    const std::string shown =
        stored.size() == 8 ? stored.substr(6, 2) + "/" + stored.substr(4, 2) + "/" + stored.substr(0, 4) : stored;
    OpenArticleForm("FRMtestfaisa", Format("Modal=True;Mode=Auto;ArtID=%d;QtCom=%g;DatNeg=%s;Appel=VTE",
                                           {art, static_cast<double>(StrToFloatDef(rows->GetValues(1, r), 0)), shown}));
  }
}

void TFRMtetcmdvte::BTNfaiscdeClick(TObject*) {
  CalcOrderFeasibility(CurrentOrder(), UserSelectionBit);
  ReadAgain(*TBLligcomde, "CDL_ID");
}

void TFRMtetcmdvte::BTNofClick(TObject*) {
  OpenArticleForm("FRMof", Format("FrmFrom=VTE;Filter=(CDL_SCM_ID=%d) AND CDL_ID=%d",
                                  {PAR_I["SOF_TET"], CellInt64(*TBLligcomde, "CDL_CDL_IDOF")}));
}

void TFRMtetcmdvte::BTNcreofClick(TObject*) {
  const int32_t selected = QueryInt("SELECT COUNT(*) FROM TBLligcomde WHERE (CDL_SELUSR & %d)<>0 AND CDL_SCM_ID=%d",
                                    {UserSelectionBit, PAR_I["VTE_CDE"]});
  if (selected == 0) return;
  const auto yes = [](const char* Name) {
    const std::string v = Trim(PAR_S[Name]);
    return v.empty() || v == "O";
  };
  const std::vector<int64_t> made = CreateOFsFromSelectedLines(UserSelectionBit, yes("OF_VTELCT"));
  if (yes("OF_VTEIMP")) PrintCreatedOFs(made);
  Refresh(false);
  MsgOk("Génération OF terminé");
  Close();
}

void TFRMtetcmdvte::BTNsyncmvClick(TObject*) { Refresh(true); }

void TFRMtetcmdvte::Refresh(bool Message) {
  {
    TKwCursorScope hourglass(crHourGlass);
    auto& s = ShellServices();
    if (s.MvImportArticles) s.MvImportArticles("", "D");
    if (s.MvImportThirdParties) s.MvImportThirdParties("A", "D");
    auto& o = OrderServices();
    if (o.MvImportAffairs) o.MvImportAffairs("A");
    if (o.MvImportSales) o.MvImportSales("T");
  }
  if (Message) MvSayRefreshed();
  ReadAgain(*TBLtetcomde, "CDT_ID");
}

// ---- purchase orders

TAV_DEFINE_COMPONENT(TFRMtetcmdach, TFRMtetcmd, m) {
  m.Field("TABsuivi", &TFRMtetcmdach::TABsuivi);
  m.Field("BTNmarque", &TFRMtetcmdach::BTNmarque);
  m.Field("DBLaff", &TFRMtetcmdach::DBLaff);
  m.Field("DBLrub", &TFRMtetcmdach::DBLrub);
  m.Field("BTNremises", &TFRMtetcmdach::BTNremises);
  m.Method("FRMtetcmdachCreate", &TFRMtetcmdach::FRMtetcmdachCreate);
  m.Method("DBR2DblClick", &TFRMtetcmdach::DBR2DblClick);
  m.Method("BTNmarqueClick", &TFRMtetcmdach::BTNmarqueClick);
  m.Method("BTNsyncmvClick", &TFRMtetcmdach::BTNsyncmvClick);
  m.Field("BTNrec", &TFRMtetcmdach::BTNrec);
  m.Method("BTNrecClick", &TFRMtetcmdach::BTNrecClick);
}

void TFRMtetcmdach::FRMtetcmdachCreate(TObject*) {
  const bool affairs = PAR_B["Gestion_Affaire"];
  for (TKwDbLookup* l : {DBLaff, DBLrub})
    if (l) l->SetVisible(affairs);
  for (const char* label : {"LABaff", "LABrub"})
    if (auto* c = dynamic_cast<TControl*>(FindComponent(label))) c->SetVisible(affairs);
  if (DBLaff) DBLaff->OpenParams = "Filter=ART_TYPE=8;TypeArticle=AFA";
  if (DBLrub) DBLrub->OpenParams = "Filter=ART_TYPE=256;TypeArticle=RUB";
  if (DBLtiers) DBLtiers->OpenParams = "Tiers=FO";
  if (auto* billable = dynamic_cast<TKwCustomControl*>(FindComponent("DCBfacturable"))) billable->SetEditMode(emLock);
  DBR1->SetColDef(
      "0~Code~90~CDT_CODE~Date~52~CDT_DATCRE~Référence~98~CDT_REFCDE~Fournisseur~98~CDT_TIE_CODECDE~Etat~60~"
      "CDT_ETATCDE~Etablissement~100~CDT_SOC_CODE");
  DBR2->SetColDef(
      "0~Rang~40~CDL_RANG~Article~158~CDL_ART_CODE~Libellé~248~CDL_DESI~Qté commandée~90~CDL_QTCOM~Délai~52~"
      "CDL_DATNEG~Qté livrée~90~CDL_QTLIV~Etat~38~CDL_ETAT");
  if (auto* follow = dynamic_cast<TKwDbBrowse*>(FindComponent("DBR3")))
    follow->SetColDef(
        "0~Rang~40~CDL_RANG~Article~158~CDL_ART_CODE~Qté commandée~90~CDL_QTCOM~Livrée~80~CDL_QTLIV~Retournée~80~"
        "CDL_QTRET~Soldée~80~CDL_QTSOL~Non conforme~80~CDL_QTREB~Etat~38~CDL_ETAT");
  DBR2->MenuItems = "1=Solde commande";
  DBR2->OnPopup = [](TObject*, std::string& Items) { Items = "1=Solde commande"; };
  DBR2->OnMenuItemClick = [this](TObject*, int Item) { LineMenuClick(Item); };
  SetUpOrderScreen(kKindCA);
  // With the commercial link on, purchases are received in the commercial
  // product and come back by its import.
  if (BTNrec) BTNrec->SetVisible(!MvLinkActive && !ParamBoolean("ReadOnly"));
}

void TFRMtetcmdach::LineScrolled() {
  TFRMtetcmd::LineScrolled();
  const bool line = TBLligcomde->Active && !TBLligcomde->IsEmpty();
  if (BTNniveau) BTNniveau->SetCaption("Niveau " + (line ? TBLligcomde->Field("CDL_NIVEAU")->GetAsString() : ""));
  if (BTNremises) BTNremises->SetVisible(line && TBLligcomde->Field("CDL_REMIMP")->GetAsBoolean());
  if (!BTNmarque) return;
  BTNmarque->SetVisible(TBLligcomde->Active && !TBLligcomde->IsEmpty() &&
                        TBLligcomde->Field("CDL_ART_MARQ")->GetAsBoolean());
  BTNmarque->Font().SetColor(CellInt64(*TBLligcomde, "CDL_ARM_ID") != 0 ? TColor(255) : clBlack);
}

void TFRMtetcmdach::LineMenuClick(int Item) {
  if (Item != 1) return;
  const int64_t line = CellInt64(*TBLligcomde, "CDL_ID");
  if (line == 0) return;
  ToggleOrderLineSolde(line, false);
  UpdateOrderHeaderState(std::to_string(CurrentOrder()), AllLinesCode());
  ReadAgain(*TBLligcomde, "CDL_ID");
  ReadAgain(*TBLtetcomde, "CDT_ID");
}

void TFRMtetcmdach::DBR2DblClick(TObject*) {
  const int64_t art = CellInt64(*TBLligcomde, "CDL_ART_ID");
  if (art == 0) return;
  OpenArticleForm("FRMarticle", Format("Modal=True;Visible=False;Filter=ART_ID=%0:d;TypeArticle=ALL; "
                                       "SeekArtID=%0:d;Page=Evolution Stock",
                                       {art}));
}

void TFRMtetcmdach::BTNmarqueClick(TObject*) {
  const int64_t art = CellInt64(*TBLligcomde, "CDL_ART_ID");
  if (art == 0) return;
  TForm* f = OpenArticleForm("FRMselmarque", Format("Modal=True;PrefID=%s;LienID=%d;SeekID=%d",
                                                    {std::string("ARTMQA"), art, CellInt64(*TBLligcomde, "CDL_ARM_ID")}));
  auto* picker = dynamic_cast<TKwBaseForm*>(f);
  if (!picker || picker->ModalResult() != mrOk) return;
  const int64_t brand = StrToInt64Def(picker->ParamString("SelectedID"), 0);
  if (brand == 0) return;
  if (!InEditModes(TBLligcomde->State) && !TBLligcomde->Edit()) return;
  TBLligcomde->Field("CDL_ARM_ID")->SetAsInt64(brand);
}

// The order's lines delivered: the order-line picker on the order under the
// customer shipment code, whose line opens the draft entry of its shipment.
void TFRMtetcmdvte::BTNlivClick(TObject*) { ShipOrReceive(PAR_I["VTE_EXP"]); }

void TFRMtetcmd::ShipOrReceive(int64_t ScmId) {
  const int64_t order = CurrentOrder();
  if (order == 0) return;
  OpenArticleForm("FRMselligcde", Format("Modal=True;ScmID=%d;CDT_ID=%d", {ScmId, order}));
  // The order's delivery state from its lines, as a line's closing gives it.
  UpdateOrderHeaderState(std::to_string(order), AllLinesCode());
  ReadAgain(*TBLtetcomde, "CDT_ID");
  ReadAgain(*TBLligcomde, "CDL_ID");
}

// The order's lines received: the order-line picker on the order under the
// supplier receipt code, whose line opens the draft entry of its receipt.
void TFRMtetcmdach::BTNrecClick(TObject*) { ShipOrReceive(PAR_I["ACH_REC"]); }

void TFRMtetcmdach::BTNsyncmvClick(TObject*) {
  {
    TKwCursorScope hourglass(crHourGlass);
    if (ShellServices().MvImportThirdParties) ShellServices().MvImportThirdParties("A", "D");
    if (OrderServices().MvImportPurchases) OrderServices().MvImportPurchases("T");
  }
  ReadAgain(*TBLtetcomde, "CDT_ID");
}
