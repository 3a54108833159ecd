// The load-planning board: the weekly load grid and the planner of its OF.
#include "MVProd/planning/UPlanCharge.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "MVProd/articles/UCODart.h"
#include "MVProd/planning/MvLoadCalc.h"
#include "MVProd/planning/MvLoadGrid.h"
#include "MVProd/planning/MvPlanCalendar.h"
#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvListTools.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvUserSettings.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwListBox.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/AdvGrids.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Planner.h"
#include "platform/gui/RadioGroup.h"
#include "platform/gui/Streaming.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TextSplit.h"

namespace {

constexpr TColor kNoColour = 0xEAEAEA;
constexpr int kManualConstraint = 16;

double Num(const std::string& Text) {
  const std::string t = Trim(Text);
  double v = 0;
  if (t.empty() || std::from_chars(t.data(), t.data() + t.size(), v).ec != std::errc()) return 0;
  return v;
}
int32_t Int(const std::string& Text) { return static_cast<int32_t>(Num(Text)); }

// A settings text read as a whole number; Default when it is none.
int SettingInt(const std::string& Text, int Default) {
  const std::string t = Trim(Text);
  int v = 0;
  if (t.empty() || std::from_chars(t.data(), t.data() + t.size(), v).ec != std::errc()) return Default;
  return v;
}

std::string DayText(TDateTime T, const char* Format) { return T > 1 ? FormatDateTime(Format, T) : std::string(); }

// "PCG_RANG" as shown: its characters but the last four, ".", the last four.
std::string RankText(const std::string& Rank) {
  if (Rank.size() <= 4) return "." + Rank;
  return Rank.substr(0, Rank.size() - 4) + "." + Rank.substr(Rank.size() - 4);
}

// The hours of calendar group Group's timetables lying between two moments.
double CalendarHours(int32_t Group, TDateTime From, TDateTime To) {
  double hours = 0;
  TPlanCalendar calendar;
  for (double d = std::floor(From); d <= To; d += 1) {
    if (!OpenCalendarYear(Group, calendar, d).empty() || !CalendarWeek(calendar, d)) continue;
    const TDayTimetable* day = calendar.Day(DayCodeOf(calendar, d));
    if (!day) continue;
    for (int n = 0; n < 6; ++n) {
      const std::string a = Trim(day->Start[n]), b = Trim(day->End[n]);
      if (a.size() < 4 || b.size() < 4) continue;
      const double start = d + (Int(a.substr(0, 2)) * 60 + Int(a.substr(2, 2))) / 1440.0;
      const double end = d + (Int(b.substr(0, 2)) * 60 + Int(b.substr(2, 2))) / 1440.0;
      const double overlap = std::min(end, To) - std::max(start, From);
      if (overlap > 0) hours += overlap * 24;
    }
  }
  return std::round(hours * 10000) / 10000;
}

struct TFRMmvchargeRegistrar {
  TFRMmvchargeRegistrar() { TFRMmvcharge::RegisterBoardClasses(); }
} FRMmvchargeRegistrar;

}  // namespace

TBoardReplan& BoardReplan() {
  static TBoardReplan replan = [](int32_t OfId, int32_t SimId, bool Forward, TDateTime Start, TDateTime End,
                                  bool Backward, bool Supply, bool Tooling, const std::string& Caller, int32_t OflId,
                                  bool Keep) {
    return CalcPlanCharge(OfId, SimId, Forward, Start, End, Backward, Supply, Tooling, Caller, OflId, Keep);
  };
  return replan;
}

TPlannerSettings ReadPlannerSettings(const std::string& Unit, const std::string& Begin, const std::string& End,
                                     const std::string& Height, const std::string& Scale, const std::string& Horizon) {
  TPlannerSettings s;
  int unit = SettingInt(Unit, 120);
  if (unit == 0 || unit > 1440) unit = 60;
  if (unit < 0) unit = 60;
  s.DisplayUnit = unit;
  const double hoursPerCell = unit / 60.0;
  int b = SettingInt(Begin, 0);
  if (b < 0 || b > 24) b = 0;
  int e = SettingInt(End, 0);
  if (!(b < e && e <= 24)) e = 24;
  s.HiddenStart = static_cast<int>(b / hoursPerCell);
  s.HiddenEnd = static_cast<int>((24 - e) / hoursPerCell);
  s.DisplayEnd = SettingInt(Horizon, 31) * static_cast<int>(24 / hoursPerCell);
  int width = SettingInt(Height, 40);
  if (width < 10) width = 80;
  s.PositionWidth = width;
  s.DisplayScale = std::max(1, SettingInt(Scale, 20));
  return s;
}

// One load-plan row of the planner query.
struct TFRMmvcharge::TPlanRow {
  int32_t Id = 0, Of = 0, Post = 0, Operation = 0, Operator = 0, PostColour = 0, ArtCmp = 0;
  double Start = 0, End = 0, Remaining = 0;
  std::string OfCode, OfState, Origin, PlannedEnd, Negotiated, ArtCode, ArtLabel, PostCode, PostLabel, OperationLabel,
      ColCode, ColFirst, ColName, Rank, Phase, Project, Cause, Comment;
};

TAV_DEFINE_COMPONENT(TFRMmvcharge, TForm, m) {
  m.Field("PanFRM", &TFRMmvcharge::PanFRM);
  m.Field("PanHaut", &TFRMmvcharge::PanHaut);
  m.Field("PlDtPic1", &TFRMmvcharge::PlDtPic1);
  m.Field("CbZoom", &TFRMmvcharge::CbZoom);
  m.Field("EdtHorizon", &TFRMmvcharge::EdtHorizon);
  m.Field("CbAffichage", &TFRMmvcharge::CbAffichage);
  m.Field("CBReadOnly", &TFRMmvcharge::CBReadOnly);
  m.Field("btnparamZoom", &TFRMmvcharge::btnparamZoom);
  m.Field("cbPriseEnCompteDatePL", &TFRMmvcharge::cbPriseEnCompteDatePL);
  m.Field("lbFltTitre", &TFRMmvcharge::lbFltTitre);
  m.Field("PanTreeV", &TFRMmvcharge::PanTreeV);
  m.Field("lbZone", &TFRMmvcharge::lbZone);
  m.Field("ClbPop", &TFRMmvcharge::ClbPop);
  m.Field("clbOfPro", &TFRMmvcharge::clbOfPro);
  m.Field("rgTypFilt", &TFRMmvcharge::rgTypFilt);
  m.Field("cbRechLst", &TFRMmvcharge::cbRechLst);
  m.Field("LbFilt", &TFRMmvcharge::LbFilt);
  m.Field("BtnValFiltr", &TFRMmvcharge::BtnValFiltr);
  m.Field("BtnAnnFiltr", &TFRMmvcharge::BtnAnnFiltr);
  m.Field("CBVisuPhaseY2", &TFRMmvcharge::CBVisuPhaseY2);
  m.Field("cbVisuChargeY2", &TFRMmvcharge::cbVisuChargeY2);
  m.Field("panparamzoom", &TFRMmvcharge::panparamzoom);
  m.Field("EDPositionWidth", &TFRMmvcharge::EDPositionWidth);
  m.Field("EdDisplayUnit", &TFRMmvcharge::EdDisplayUnit);
  m.Field("eddisplayscale", &TFRMmvcharge::eddisplayscale);
  m.Field("edTimeLineNVUBegin", &TFRMmvcharge::edTimeLineNVUBegin);
  m.Field("edTimeLineNVUEnd", &TFRMmvcharge::edTimeLineNVUEnd);
  m.Field("CBRotateOnTop", &TFRMmvcharge::CBRotateOnTop);
  m.Field("BtnApercu", &TFRMmvcharge::BtnApercu);
  m.Field("BTNValidReglage", &TFRMmvcharge::BTNValidReglage);
  m.Field("BTNCancelREglage", &TFRMmvcharge::BTNCancelREglage);
  m.Field("PanPlan", &TFRMmvcharge::PanPlan);
  m.Field("PanEquip", &TFRMmvcharge::PanEquip);
  m.Field("SGCharge", &TFRMmvcharge::SGCharge);
  m.Field("DbPl1", &TFRMmvcharge::DbPl1);
  m.Method("FormCreate", &TFRMmvcharge::FormCreate);
  m.Method("FormShow", &TFRMmvcharge::FormShow);
  m.Method("FormDestroy", &TFRMmvcharge::FormDestroy);
  m.Method("ClbPopClickCheck", &TFRMmvcharge::ClbPopClickCheck);
  m.Method("BtnValFiltrClick", &TFRMmvcharge::BtnValFiltrClick);
  m.Method("BtnAnnFiltrClick", &TFRMmvcharge::BtnAnnFiltrClick);
  m.Method("rgTypFiltClick", &TFRMmvcharge::rgTypFiltClick);
  m.Method("cbRechLstExit", &TFRMmvcharge::cbRechLstExit);
  m.Method("PlDtPic1Change", &TFRMmvcharge::PlDtPic1Change);
  m.Method("PlDtPic1Exit", &TFRMmvcharge::PlDtPic1Exit);
  m.Method("EdtHorizonChange", &TFRMmvcharge::EdtHorizonChange);
  m.Method("EdtHorizonExit", &TFRMmvcharge::EdtHorizonExit);
  m.Method("CbAffichageChange", &TFRMmvcharge::CbAffichageChange);
  m.Method("CbZoomChange", &TFRMmvcharge::CbZoomChange);
  m.Method("CBReadOnlyClick", &TFRMmvcharge::CBReadOnlyClick);
  m.Method("CBVisuPhaseY2Click", &TFRMmvcharge::CBVisuPhaseY2Click);
  m.Method("cbVisuChargeY2Click", &TFRMmvcharge::cbVisuChargeY2Click);
  m.Method("btnparamZoomClick", &TFRMmvcharge::btnparamZoomClick);
  m.Method("BtnApercuClick", &TFRMmvcharge::BtnApercuClick);
  m.Method("BTNValidReglageClick", &TFRMmvcharge::BTNValidReglageClick);
  m.Method("BTNCancelREglageClick", &TFRMmvcharge::BTNCancelREglageClick);
  m.Method("SGChargeDblClickCell", &TFRMmvcharge::SGChargeDblClickCell);
  m.Method("SGChargeRightClickCell", &TFRMmvcharge::SGChargeRightClickCell);
  m.Method("DbPl1ItemMove", &TFRMmvcharge::DbPl1ItemMove);
  m.Method("DbPl1ItemSize", &TFRMmvcharge::DbPl1ItemSize);
  m.Method("DbPl1ItemDblClick", &TFRMmvcharge::DbPl1ItemDblClick);
  m.Method("DbPl1ItemPopupPrepare", &TFRMmvcharge::DbPl1ItemPopupPrepare);
  m.Method("DbPl1HeaderDblClick", &TFRMmvcharge::DbPl1HeaderDblClick);
}

void TFRMmvcharge::RegisterBoardClasses() {
  DoInitialization();
  RegisterClasses({&TFRMmvcharge::StaticClass(), &TAdvStringGrid::StaticClass(), &TPlanner::StaticClass(),
                   &TRadioGroup::StaticClass(), &TSplitter::StaticClass()});
}

// The description is read by now: the creation runs at once (the
// simulation screen borrows the panel and never shows the form).
TFRMmvcharge::TFRMmvcharge(TComponent* AOwner) : TForm(AOwner) {
  OnCreate = nullptr;
  FormCreate(this);
}

TFRMmvcharge::~TFRMmvcharge() {
  try {
    FormDestroy(this);
  } catch (const std::exception&) {
  }
}

// ---- creation, showing, settings -------------------------------------------------------------

void TFRMmvcharge::FormCreate(TObject*) {
  FBaseCaption = Caption();
  Extended = PAR_B["Y2"];
  FSimQuery = std::make_unique<TKwCustomQuery>(nullptr);
  FSimQuery->SqlText = "SELECT PCG_PCT_ID FROM TBLplancharge";
  FSimQuery->AfterScroll = [this](TKwCustomQuery*) { PCTafterscroll(); };
  cbPriseEnCompteDatePL->SetChecked(GetParamSoc("CPC_DATEPL", "N") == "O");
  cbPriseEnCompteDatePL->SetEnabled(false);
  if (!Extended) {
    cbPriseEnCompteDatePL->SetVisible(false);
    cbPriseEnCompteDatePL->SetChecked(false);
    CBRotateOnTop->SetVisible(false);
  }
  SimId = StrToInt64Def(Trim(PAR_S["PCT_ID"]), 0);
  TDateTime start = 0;
  try {
    start = YmdToDate(QueryValue("SELECT PCT_DATDEB FROM TBLplantete WHERE PCT_ID=%d", {SimId}));
  } catch (const Exception&) {
    start = 0;
  }
  if (start < 1) start = Date();
  PlDtPic1->SetText(FormatDateTime("dd/mm/yyyy", start));
  WindowStart = std::floor(start);

  LoadDisplaySettings();
  if (Trim(EdtHorizon->GetText()) == "0") EdtHorizon->SetText("61");
  WindowEnd = std::floor(WindowStart + Horizon(61));
  SearchFilter = TSqlText();
  BuildDateFilter();
  PoleFilter = LoadPoleFilter(PoleSelection);
  PlannerFilter = TSqlText::Trusted("1=1");

  BtnValFiltr->SetVisible(false);
  BtnAnnFiltr->SetVisible(false);
  ClbPop->OnCheckChange = [this](TObject* Sender) { ClbPopClickCheck(Sender); };
  cbRechLst->SetNoTyping(false);
  CbZoom->SetNoTyping(false);
  ClearGrid();
  SGCharge->SetColWidths(0, 220);
  DbPl1->SetTitle(Format("Planning de charge <b> %s </b>", {PAR_S["GP_SITDESI"]}));

  // The popup of the extended mode.
  FPopup = new TPopupMenu(this);
  auto add = [&](const char* Caption, void (TFRMmvcharge::*Handler)(TObject*)) {
    auto* item = new TMenuItem(FPopup);
    item->SetCaption(Caption);
    item->OnClick = [this, Handler](TObject* Sender) { (this->*Handler)(Sender); };
    FPopup->Items()->Add(item);
    return item;
  };
  add("Affecter une ressource", &TFRMmvcharge::AffecterRessourceY2Click);
  add("Modifier le temps planifié", &TFRMmvcharge::ModiftempsplanifY2Click);
  FManualItem = add("Mettre la contrainte manuelle", &TFRMmvcharge::Mettrelopration1Click);

  OpenPlanQuery();
  CbZoomChange(nullptr);

  // Rights on "Planning": read (1) or none (2) force the board read-only.
  const int32_t right = QueryInt("SELECT DRF_TYPE FROM TBLdrfic WHERE DRF_DRG_ID=%d AND DRF_OBJET=%s",
                                 {PAR_I["USER_GROUP"], std::string("Planning")});
  ForcedReadOnly = right == 1 || right == 2;
  if (ForcedReadOnly) {
    ReadOnly = true;
    CBReadOnly->SetVisible(false);
    SetCaption(Caption() + " ** LECTURE SEULE **");
  } else {
    ReadOnly = CBReadOnly->Checked();
  }
  ApplyReadOnly();

  if (Extended) {
    CBVisuPhaseY2->SetVisible(true);
    ClbPop->SetVisible(false);
    lbZone->SetVisible(false);
    LbFilt->SetVisible(false);
    CbAffichage->Items()->Clear();
    CbAffichage->Items()->Add("Famille ressource");
    CbAffichage->Items()->Add("Ressource");
    CbAffichage->SetItemIndex(0);
    rgTypFilt->Items().Put(1, "Famille ressource");
    rgTypFilt->Items().Put(4, "Ressource");
  }
  SyncLabels();
}

void TFRMmvcharge::SyncLabels() {
  for (TControl* c : std::initializer_list<TControl*>{CBReadOnly, cbPriseEnCompteDatePL, CBVisuPhaseY2, cbVisuChargeY2,
                                                      CBRotateOnTop})
    if (auto* label = dynamic_cast<TControl*>(FindComponent("LAB" + c->Name()))) label->SetVisible(c->Visible());
}

void TFRMmvcharge::FormShow(TObject*) {
  Shown = true;
  ListResources();
  if (Trim(CbZoom->GetText()).empty()) CbZoom->SetText("x 1");
  CbZoomChange(nullptr);
  DbPl1->SetVisible(false);
  BtnValFiltrClick(nullptr);
  DbPl1->FitPositions();
}

void TFRMmvcharge::FormDestroy(TObject*) {
  if (Shown) SaveDisplaySettings();
}

double TFRMmvcharge::Horizon(double Default) const {
  const std::string t = Trim(EdtHorizon->GetText());
  double v = 0;
  if (t.empty() || std::from_chars(t.data(), t.data() + t.size(), v).ec != std::errc()) return Default;
  return v;
}

void TFRMmvcharge::BuildDateFilter() {
  TDateTime picked = 0;
  if (TryStrToDate(Trim(PlDtPic1->GetText()), picked)) WindowStart = std::floor(picked);
  WindowEnd = std::floor(WindowStart + Horizon(61));
  DateFilter = SqlFormat(" AND (PCG_DATDEB<=%d) AND (PCG_DATFIN>=%d)",
                         {static_cast<int64_t>(WindowEnd), static_cast<int64_t>(WindowStart)}, SessionEngine);
}

void TFRMmvcharge::LoadDisplaySettings() {
  EdtHorizon->SetText(GetColParam("PLANNING", "HORZ", "15"));
  CbZoom->SetText(GetColParam("PLANNING", "ZOOM", "x 1"));
  LoadPlannerSettings();
}

void TFRMmvcharge::LoadPlannerSettings() {
  EDPositionWidth->SetText(GetColParam("PLANNING", "HAUT", "90"));
  EdDisplayUnit->SetText(GetColParam("PLANNING", "ECHE", "60"));
  eddisplayscale->SetText(GetColParam("PLANNING", "LARG", "20"));
  edTimeLineNVUBegin->SetText(GetColParam("PLANNING", "HDEB", "0"));
  edTimeLineNVUEnd->SetText(GetColParam("PLANNING", "HFIN", "0"));
  CBRotateOnTop->SetChecked(GetColParam("PLANNING", "DATV", "O") == "O");
}

void TFRMmvcharge::SaveDisplaySettings() {
  SaveColParam("HORZ", EdtHorizon->GetText());
  SaveColParam("ZOOM", CbZoom->GetText());
  SaveColParam("HAUT", EDPositionWidth->GetText());
  SaveColParam("ECHE", EdDisplayUnit->GetText());
  SaveColParam("LARG", eddisplayscale->GetText());
  SaveColParam("HDEB", edTimeLineNVUBegin->GetText());
  SaveColParam("HFIN", edTimeLineNVUEnd->GetText());
  SaveColParam("DATV", CBRotateOnTop->Checked() ? "O" : "N");
}

void TFRMmvcharge::SaveColParam(const std::string& Key, const std::string& Value) {
  const std::string user = std::to_string(PAR_I["USER_COLID"]);
  int64_t id = QueryInt64("SELECT COP_ID FROM TBLcolparam WHERE COP_USER=%s AND COP_KEY='PLANNING' AND COP_TYPE=%s",
                          {user, Key});
  if (id == 0) {
    QueryExec("INSERT INTO TBLcolparam (COP_USER, COP_COL_ID, COP_KEY, COP_TYPE) VALUES (%s, %d, 'PLANNING', %s)",
              {user, PAR_I["USER_COLID"], Key});
    id = LastInsertID;
  }
  if (id != 0) QueryExec("UPDATE TBLcolparam SET COP_VAL1=%s WHERE COP_ID=%d", {Value, id});
}

// ---- resource lists and filters -------------------------------------------------------------

void TFRMmvcharge::ListResources() {
  if (!Shown) return;
  // The active posts (this schema marks them with PST_ACTIF; it has no PST_INACTIF).
  TKwQuery q;
  q.QueryExec(TSqlText::Trusted("SELECT PST_ID, PST_CODE, PST_COULEUR, POP_CODE FROM TBLposte LEFT JOIN TBLpoleprod ON "
                                "POP_ID=PST_POP_ID WHERE PST_ACTIF='X' ORDER BY PST_CODE"));
  std::set<std::string> poles;
  for (int r = 0; r < q.RowCount; ++r)
    if (!Trim(q.GetValues(3, r)).empty()) poles.insert(Trim(q.GetValues(3, r)));
  ClbPop->Items()->Clear();
  for (const std::string& p : poles) {
    const int i = ClbPop->Items()->Add(p);
    if (!PoleSelection.empty())
      ClbPop->SetChecked(i, PoleSelection == "*" || (";" + PoleSelection + ";").find(";" + p + ";") != std::string::npos);
  }
  clbOfPro->Items()->Clear();
  for (const char* o : {"OF", "PRO"}) {
    const int i = clbOfPro->Items()->Add(o);
    clbOfPro->SetChecked(i, OriginSelection.find(std::string(o).substr(0, 2)) != std::string::npos);
  }
}

void TFRMmvcharge::ClbPopClickCheck(TObject*) {
  BtnValFiltr->SetVisible(true);
  BtnAnnFiltr->SetVisible(true);
}

void TFRMmvcharge::BtnAnnFiltrClick(TObject*) {
  BtnValFiltr->SetVisible(false);
  BtnAnnFiltr->SetVisible(false);
}

void TFRMmvcharge::BtnValFiltrClick(TObject*) {
  PoleSelection.clear();
  OriginSelection.clear();
  BtnValFiltr->SetVisible(false);
  BtnAnnFiltr->SetVisible(false);
  int checked = 0;
  for (int i = 0; i < ClbPop->Items()->Count(); ++i)
    if (ClbPop->Checked(i)) PoleSelection += ";" + ClbPop->Items()->Get(i), ++checked;
  if (checked == ClbPop->Items()->Count() || PoleSelection == ";") PoleSelection = "*";
  for (int i = 0; i < clbOfPro->Items()->Count(); ++i)
    if (clbOfPro->Checked(i)) OriginSelection += ";" + clbOfPro->Items()->Get(i).substr(0, 3);
  PoleFilter = LoadPoleFilter(PoleSelection);
  FillCharge();
  if (DbPl1->Visible()) FillPlanner();
}

namespace {
struct TSearchKind {
  const char* Listed;
  const char* ListedY2;
  const char* ArticleJoin;
  const char* Label;
};
const TSearchKind kSearch[] = {{"", "", "", ""},
                               {"ART_CODE", "PST_CODE", "CDL_ART_ID", "article"},
                               {"CDL_CODE", "CDL_CODE", "CDL_ART_ID", "OF"},
                               {"ART_CODE", "ART_CODE", "PCG_ART_IDCMP", "Composant"},
                               {"COL_CODE", "COL_CODE", "CDL_ART_ID", "Opérateur"},
                               {"CDL_CODEORI", "CDL_CODEORI", "CDL_ART_ID", "Origine"}};
}  // namespace

void TFRMmvcharge::rgTypFiltClick(TObject*) {
  const int kind = rgTypFilt->ItemIndex();
  if (kind <= 0 || kind > 5) {
    SearchFilter = TSqlText();
    cbRechLst->SetText("");
    lbFltTitre->SetVisible(false);
    FillCharge();
    return;
  }
  SearchFilter = TSqlText();
  cbRechLst->Items()->Clear();
  cbRechLst->SetTag(kind);
  const TSearchKind& k = kSearch[kind];
  const TSqlText listed = TSqlText::Trusted(Extended ? k.ListedY2 : k.Listed);
  const std::string values = QueryList(
      "SELECT %s FROM TBLplancharge LEFT JOIN TBLposte ON PST_ID=PCG_PST_ID LEFT JOIN TBLpoleprod ON "
      "POP_ID=PST_POP_ID LEFT JOIN TBLligcomde ON CDL_ID=PCG_CDL_IDOF LEFT JOIN TBLarticle ON ART_ID=%s LEFT JOIN "
      "TBLcollaborat ON COL_ID=PCG_COL_ID WHERE PCG_PCT_ID=%d %s %s GROUP BY %s",
      {listed, TSqlText::Trusted(k.ArticleJoin), SimId, DateFilter, PoleFilter, listed});
  if (!values.empty())
    for (const std::string& v : SplitOn(values, ','))
      if (!v.empty()) cbRechLst->Items()->Add(v);
  cbRechLst->SetEnabled(true);
}

void TFRMmvcharge::cbRechLstExit(TObject*) {
  SearchFilter = TSqlText();
  const std::string text = cbRechLst->GetText();
  if (text.empty()) return;
  const int kind = static_cast<int>(cbRechLst->Tag());
  if (kind < 1 || kind > 5) return;
  SearchFilter = LoadSearchFilter(kind, text, Extended);
  std::string designation;
  if (kind == 2) designation = QueryValue("SELECT CDL_DESI FROM TBLligcomde WHERE CDL_CODE=%s", {text});
  if (kind == 4) {
    TKwQuery q;
    q.QueryExec(SqlFormat("SELECT COL_NOM, COL_PRENOM FROM TBLcollaborat WHERE COL_CODE=%s", {text}, SessionEngine));
    if (q.RowCount > 0) designation = q.GetValues(0, 0) + " " + q.GetValues(1, 0);
  }
  lbFltTitre->SetCaption(Format("Filtre sur %s %s %s", {std::string(kSearch[kind].Label), text, designation}));
  lbFltTitre->SetVisible(true);
  Screen->SetCursor(crHourGlass);
  FillCharge();
  Screen->SetCursor(crDefault);
}

// ---- window and display ---------------------------------------------------------------------

void TFRMmvcharge::PlDtPic1Change(TObject*) { DateChanged = true; }
void TFRMmvcharge::EdtHorizonChange(TObject*) { HorizonChanged = true; }

void TFRMmvcharge::PlDtPic1Exit(TObject*) {
  if (!Shown || !DateChanged) return;
  BuildDateFilter();
  DateChanged = false;
  FillCharge();
  FillPlanner();
}

void TFRMmvcharge::EdtHorizonExit(TObject*) {
  if (!Shown || !HorizonChanged) return;
  BuildDateFilter();
  HorizonChanged = false;
  if (DbPl1->Visible()) DbPl1->SetDisplayEnd(static_cast<int>(Horizon(31)) * 24);
  FillCharge();
  FillPlanner();
}

void TFRMmvcharge::CbAffichageChange(TObject*) {
  ClearGrid();
  DbPl1->ClearItems();
  DbPl1->SetPositionCount(0);
  DbPl1->SetVisible(false);
  FillCharge();
}

void TFRMmvcharge::CbZoomChange(TObject*) {
  const std::string zoom = Trim(CbZoom->GetText());
  if (zoom == "Perso") btnparamZoom->SetVisible(true);
  if (DbPl1->Visible()) {
    DbPl1->SetSidebarFontSize(8);
    btnparamZoom->SetVisible(false);
    DbPl1->SetDisplayEnd(static_cast<int>(Horizon(31)) * 24);
    DbPl1->SetSidebarRotateOnTop(true);
    if (zoom == "Perso") {
      btnparamZoom->SetVisible(true);
      SetupPlanner();
    } else {
      DbPl1->SetHiddenStartCells(0);
      DbPl1->SetHiddenEndCells(0);
    }
    struct TZoom {
      const char* Text;
      int Scale, Unit, Font;
    } static const kZooms[] = {{"x 0.5", 1, 60, 5}, {"x 1", 3, 60, 0}, {"x 2", 6, 60, 0}, {"x 3", 20, 60, 0},
                               {"x 4", 20, 30, 0}};
    for (const TZoom& z : kZooms)
      if (zoom == z.Text) {
        DbPl1->SetMode(plTimeLine);
        DbPl1->SetDisplayScale(z.Scale);
        DbPl1->SetDisplayUnit(z.Unit);
        DbPl1->SetDisplayEnd(static_cast<int>(Horizon(31)) * (1440 / z.Unit));
        if (z.Font) DbPl1->SetSidebarFontSize(z.Font);
      }
  }
  ColumnWidth = 100;
  if (PanEquip->Visible()) {
    for (int c = 1; c < SGCharge->ColCount(); ++c) SGCharge->SetColWidths(c, ColumnWidth);
    SGCharge->Invalidate();
  }
}

void TFRMmvcharge::SetupPlanner() {
  DbPl1->BeginUpdate();
  if (PhaseView) {
    DbPl1->SetMode(plDayPeriod);
    DbPl1->SetDisplayText(false);
    DbPl1->SetSidebarFontName("Verdana");
    DbPl1->SetSidebarFontSize(8);
    DbPl1->SetSidebarDateFormat("DD/MM/YY");
    DbPl1->SetSidebarShowDayName(false);
    DbPl1->SetSidebarRotateOnTop(true);
    DbPl1->SetSidebarGradientEnd(DbPl1->Color());
    DbPl1->SetPositionAutoSize(true);
    DbPl1->SetHeaderHeight(160);
    DbPl1->SetHeaderBold(true);
    DbPl1->SetPositionWidth(40);
    DbPl1->SetDisplayScale(20);
  } else {
    DbPl1->SetMode(plTimeLine);
    DbPl1->SetDisplayText(true);
    DbPl1->SetSidebarRotateOnTop(CBRotateOnTop->Checked());
    DbPl1->SetSidebarFontName("Arial");
    DbPl1->SetSidebarDateFormat("");
    DbPl1->SetSidebarShowDayName(true);
    DbPl1->SetSidebarGradientEnd(clWhite);
    DbPl1->SetPositionAutoSize(true);
    DbPl1->SetHeaderHeight(80);
    DbPl1->SetHeaderBold(false);
    const TPlannerSettings s =
        ReadPlannerSettings(EdDisplayUnit->GetText(), edTimeLineNVUBegin->GetText(), edTimeLineNVUEnd->GetText(),
                            EDPositionWidth->GetText(), eddisplayscale->GetText(), EdtHorizon->GetText());
    DbPl1->SetDisplayUnit(s.DisplayUnit);
    DbPl1->SetHiddenStartCells(s.HiddenStart);
    DbPl1->SetHiddenEndCells(s.HiddenEnd);
    DbPl1->SetDisplayEnd(s.DisplayEnd);
    DbPl1->SetPositionWidth(s.PositionWidth);
    DbPl1->SetDisplayScale(s.DisplayScale);
  }
  DbPl1->EndUpdate();
}

void TFRMmvcharge::btnparamZoomClick(TObject*) {
  panparamzoom->SetVisible(true);
  ClbPop->SetVisible(false);
}

void TFRMmvcharge::BtnApercuClick(TObject*) {
  SetupPlanner();
  FillPlanner();
}

void TFRMmvcharge::BTNValidReglageClick(TObject*) {
  panparamzoom->SetVisible(false);
  SetupPlanner();
  SaveDisplaySettings();
  FillPlanner();
  if (!Extended) ClbPop->SetVisible(true);
}

void TFRMmvcharge::BTNCancelREglageClick(TObject*) {
  panparamzoom->SetVisible(false);
  LoadPlannerSettings();
  SetupPlanner();
  FillPlanner();
  if (!Extended) ClbPop->SetVisible(true);
}

void TFRMmvcharge::ApplyReadOnly() {
  DbPl1->SetItemPopup(Extended && !ReadOnly ? FPopup : nullptr);
}

void TFRMmvcharge::CBReadOnlyClick(TObject*) {
  if (ForcedReadOnly) return;
  ReadOnly = CBReadOnly->Checked();
  if (ReadOnly) SetCaption(Caption() + " ** LECTURE SEULE **");
  ApplyReadOnly();
  if (DbPl1->Visible()) FillPlanner();
}

void TFRMmvcharge::CBVisuPhaseY2Click(TObject*) {
  Screen->SetCursor(crHourGlass);
  PhaseView = CBVisuPhaseY2->Checked();
  cbVisuChargeY2->SetVisible(PhaseView);
  cbVisuChargeY2->SetChecked(!PhaseView);
  SyncLabels();
  PanEquip->SetVisible(cbVisuChargeY2->Checked());
  if (CbAffichage->ItemIndex() == 0) {
    CbAffichage->SetItemIndex(1);
    FillCharge();
  }
  OpenPlanQuery();
  SetupPlanner();
  FillPlanner();
  Screen->SetCursor(crDefault);
}

void TFRMmvcharge::cbVisuChargeY2Click(TObject*) { PanEquip->SetVisible(cbVisuChargeY2->Checked()); }

// ---- the grid -------------------------------------------------------------------------------

TDataCHG* TFRMmvcharge::NewRecord() {
  if (FRecordsUsed == FRecords.size()) FRecords.push_back(std::make_unique<TDataCHG>());
  TDataCHG* r = FRecords[FRecordsUsed++].get();
  r->Caption.clear();
  r->OFList.clear();
  r->ResourceId = r->PlanRowId = 0;
  r->Load = r->Capacity = 0;
  r->PeriodStart = r->PeriodEnd = 0;
  r->Colour = kNoColour;
  return r;
}

TDataCHG* TFRMmvcharge::Cell(int ACol, int ARow) const {
  if (ACol < 0 || ARow < 0 || ACol >= SGCharge->ColCount() || ARow >= SGCharge->RowCount()) return nullptr;
  return dynamic_cast<TDataCHG*>(SGCharge->Objects(ACol, ARow));
}

void TFRMmvcharge::ClearGrid() {
  SGCharge->Clear();
  SGCharge->SetRowCount(2);
  SGCharge->SetColCount(2);
  SGCharge->SetCells(0, 0, "Postes / Semaines");
  FRecordsUsed = 0;
}

void TFRMmvcharge::Trace(const std::string& Step) {
  if (!PAR_B["DEBUG"]) return;
  try {
    LogTxt(UserDataFolder() + "tracePlanning.log", "W", Step + " " + FormatDateTime("hh:nn:ss", Now()));
  } catch (const Exception&) {
  }
}

void TFRMmvcharge::FillCharge() {
  if (!Shown) return;
  Trace("Début FillCharge:");
  std::string keptCaption;
  int32_t keptId = 0;
  bool kept = false;
  if (DbPl1->Visible() && Cell(SGCharge->Col(), SGCharge->Row())) {
    if (TDataCHG* head = Cell(SGCharge->Col(), 0)) keptCaption = head->Caption;
    if (TDataCHG* row = Cell(0, SGCharge->Row())) keptId = row->ResourceId;
    kept = true;
  }
  if (SearchFilter.Empty()) {
    lbFltTitre->SetVisible(false);
    lbFltTitre->SetCaption("");
  }
  ClearGrid();

  // Week columns, the last one (holding the window's end) shown.
  const std::vector<TLoadWeek> weeks = LoadWeeks(WindowStart, WindowEnd);
  SGCharge->SetColCount(static_cast<int>(weeks.size()) + 1);
  for (size_t c = 0; c < weeks.size(); ++c) {
    TDataCHG* head = NewRecord();
    head->PeriodStart = weeks[c].Start;
    head->PeriodEnd = weeks[c].End;
    head->Caption = weeks[c].Caption;
    SGCharge->SetObjects(static_cast<int>(c) + 1, 0, head);
    SGCharge->SetCells(static_cast<int>(c) + 1, 0, head->Caption);
    SGCharge->SetColWidths(static_cast<int>(c) + 1, ColumnWidth);
  }

  // Rows per operator or post.
  const bool byOperator = CbAffichage->ItemIndex() == 1;
  const TSqlText resource = TSqlText::Trusted(byOperator ? "PCG_COL_ID" : "PCG_PST_ID");
  const TSqlText joins = TSqlText::Trusted(
      " FROM TBLplancharge LEFT JOIN TBLposte AS POSTE ON POSTE.PST_ID=PCG_PST_ID LEFT JOIN TBLpoleprod ON "
      "POP_ID=POSTE.PST_POP_ID LEFT JOIN TBLligcomde ON CDL_ID=PCG_CDL_IDOF LEFT JOIN TBLarticle AS ART ON "
      "ART.ART_ID=CDL_ART_ID LEFT JOIN TBLarticle AS CMP ON CMP.ART_ID=PCG_ART_IDCMP LEFT JOIN TBLcollaborat ON "
      "COL_ID=PCG_COL_ID LEFT JOIN TBLposte AS ColPst ON ColPst.PST_ID=COL_PST_ID");
  TKwQuery rows;
  if (byOperator)
    rows.QueryExec(SqlFormat("SELECT MIN(COALESCE(COL_ID,0)), MIN(COL_CODE), MIN(COL_PRENOM), MIN(COL_NOM), "
                             "MIN(ColPst.PST_COULEUR)%s WHERE PCG_PCT_ID=%d AND (NOT PCG_TYPRES IN ('PHA','GRP')) %s %s "
                             "%s GROUP BY PCG_COL_ID ORDER BY MIN(COL_CODE)",
                             {joins, SimId, DateFilter, SearchFilter, PoleFilter}, SessionEngine));
  else
    rows.QueryExec(SqlFormat("SELECT MIN(POSTE.PST_ID), MIN(POSTE.PST_CODE), MIN(POSTE.PST_DESI), '', "
                             "MIN(POSTE.PST_COULEUR)%s WHERE PCG_PCT_ID=%d AND (NOT PCG_TYPRES IN ('PHA','GRP')) %s %s "
                             "%s GROUP BY POSTE.PST_ID ORDER BY MIN(POSTE.PST_CODE)",
                             {joins, SimId, DateFilter, SearchFilter, PoleFilter}, SessionEngine));
  // The load-plan rows of the window under the filters, read once.
  TKwQuery load;
  load.QueryExec(SqlFormat("SELECT %s, PCG_DATDEB, PCG_DATFIN, PCG_HTOT, PCG_CDL_IDOF, PCG_TYPRES%s WHERE "
                           "PCG_PCT_ID=%d %s %s %s",
                           {resource, joins, SimId, DateFilter, SearchFilter, PoleFilter}, SessionEngine));
  Trace("     Fin Création DataSG :");
  if (rows.RowCount == 0) {
    SGCharge->SetRowCount(2);
    SGCharge->SetRowHeights(1, 0);
  } else {
    SGCharge->SetRowCount(rows.RowCount + 1);
    SGCharge->SetRowHeights(1, SGCharge->DefaultRowHeight());
  }
  std::map<int32_t, int> rowOf;
  for (int r = 0; r < rows.RowCount; ++r) {
    TDataCHG* head = NewRecord();
    head->ResourceId = Int(rows.GetValues(0, r));
    head->Caption = head->ResourceId == 0
                        ? std::string("Non affecté")
                        : byOperator ? Format("%s %s", {rows.GetValues(1, r), rows.GetValues(2, r) + " " + rows.GetValues(3, r)})
                                     : Format("%s %s", {rows.GetValues(1, r), rows.GetValues(2, r)});
    const int32_t colour = Int(rows.GetValues(4, r));
    head->Colour = colour > 0 ? colour : kNoColour;
    SGCharge->SetObjects(0, r + 1, head);
    SGCharge->SetCells(0, r + 1, head->Caption);
    rowOf[head->ResourceId] = r + 1;
  }

  std::vector<int32_t> ids;
  for (const auto& [id, row] : rowOf) ids.push_back(id);
  TLoadCapacity capacity(ids, byOperator);
  int foundCol = -1, foundRow = -1;
  for (int c = 1; c < SGCharge->ColCount(); ++c) {
    TDataCHG* colHead = Cell(c, 0);
    if (kept && foundCol < 0 && colHead->Caption == keptCaption) foundCol = c;
    for (int r = 1; r <= rows.RowCount; ++r) {
      TDataCHG* rowHead = Cell(0, r);
      if (kept && c == 1 && foundRow < 0 && rowHead->ResourceId == keptId) foundRow = r;
      TDataCHG* cell = NewRecord();
      cell->ResourceId = rowHead->ResourceId;
      cell->PeriodStart = colHead->PeriodStart;
      cell->PeriodEnd = colHead->PeriodEnd;
      // The capacity of the whole week, its closing Sunday included.
      cell->Capacity = RoundNum(capacity.Hours(cell->ResourceId, cell->PeriodStart, cell->PeriodEnd + 1), 2);
      double hours = 0;
      std::set<int32_t> ofs;
      for (int i = 0; i < load.RowCount; ++i) {
        if (Int(load.GetValues(0, i)) != cell->ResourceId) continue;
        const double share = LoadShareIn(Num(load.GetValues(1, i)), Num(load.GetValues(2, i)),
                                         Num(load.GetValues(3, i)), cell->PeriodStart, cell->PeriodEnd);
        const bool overlaps = Num(load.GetValues(1, i)) < cell->PeriodEnd + 1 && Num(load.GetValues(2, i)) >= cell->PeriodStart;
        if (!overlaps) continue;
        ofs.insert(Int(load.GetValues(4, i)));
        const std::string type = Trim(load.GetValues(5, i));
        if (type != "PHA" && type != "GRP") hours += share;
      }
      cell->Load = RoundNum(hours, 2);
      for (int32_t of : ofs) cell->OFList += (cell->OFList.empty() ? "" : ",") + std::to_string(of);
      SGCharge->SetObjects(c, r, cell);
      SGCharge->AddProgress(c, r, LoadCellValue(cell->Load, cell->Capacity), 0, 100);
    }
  }
  if (kept) {
    if (foundCol > 0 && foundRow > 0) {
      SGCharge->SetCol(foundCol);
      SGCharge->SetRow(foundRow);
      SGChargeDblClickCell(nullptr, foundRow, foundCol);
    } else if (PhaseView) {
      SGCharge->SetCol(1);
      SGCharge->SetRow(1);
      SGChargeDblClickCell(nullptr, 1, 1);
    } else {
      Msg("La case sélectionnée n'est plus dans les critères de filtre");
      DbPl1->SetVisible(false);
    }
  }
  Trace("Fin FillCharge:");
}

void TFRMmvcharge::SGChargeDblClickCell(TObject*, int ARow, int ACol) {
  Trace("Début SGChargeDblClickCell:");
  TDataCHG* colHead = Cell(ACol, 0);
  TDataCHG* rowHead = Cell(0, ARow);
  FLastCaption = ACol > 0 && colHead ? colHead->Caption : std::string();
  FLastResource = ARow > 0 && rowHead ? rowHead->ResourceId : 0;
  auto dateStep = [&] {
    if (Extended) return;
    TDataCHG* head = Cell(ACol, 0);
    if (head && head->PeriodStart > 1.0) {
      PlDtPic1->SetText(FormatDateTime("dd/mm/yyyy", head->PeriodStart));
      DateChanged = true;
      BuildDateFilter();
    }
  };
  if (ACol == 0 || ARow == 0) {
    LastRow = ARow;
    LastCol = ACol;
    PlannerFilter = TSqlText::Trusted("1=1");
    dateStep();
  } else {
    TDataCHG* cell = Cell(ACol, ARow);
    TSqlText list;
    if (cell)
      for (const std::string& id : SplitOn(cell->OFList, ','))
        if (!Trim(id).empty())
          list += list.Empty() ? SqlFormat("%d", {static_cast<int64_t>(Num(id))}, SessionEngine)
                               : SqlFormat(",%d", {static_cast<int64_t>(Num(id))}, SessionEngine);
    PlannerFilter = list.Empty() ? TSqlText::Trusted("PCG_ID=0")
                                 : SqlFormat("PCG_CDL_IDOF IN (%s)", {list}, SessionEngine);
    dateStep();
    LastRow = ARow;
    LastCol = ACol;
  }
  FillPlanner();
}

void TFRMmvcharge::SGChargeRightClickCell(TObject*, int ARow, int ACol) {
  TDataCHG* cell = Cell(ACol, ARow);
  if (!cell)
    Msg("Chg. 0 /Cap. 0");
  else
    Msg(Format("Chg. %g /Cap. %g", {cell->Load, cell->Capacity}));
}

// ---- reload for a simulation ----------------------------------------------------------------

void TFRMmvcharge::PCTafterscroll() {
  if (!Shown) return;
  Trace("Début PCTafterscroll:");
  ClearGrid();
  DbPl1->ClearItems();
  DbPl1->SetPositionCount(0);
  if (FSimQuery->Active && FSimQuery->GetReccount() > 0) SimId = FSimQuery->Field("PCG_PCT_ID")->GetAsInteger();
  SearchFilter = TSqlText();
  BuildDateFilter();
  OpenPlanQuery();
  if (!KeepDate) {
    TDateTime start = 0;
    try {
      start = YmdToDate(QueryValue("SELECT PCT_DATDEB FROM TBLplantete WHERE PCT_ID=%d", {SimId}));
    } catch (const Exception&) {
      start = 0;
    }
    if (start > 1) PlDtPic1->SetText(FormatDateTime("dd/mm/yyyy", start));
  } else {
    KeepDate = false;
  }
  BuildDateFilter();
  DateChanged = false;
  DbPl1->SetVisible(false);
  FillCharge();
  CbZoomChange(nullptr);
}

void TFRMmvcharge::ShowSimulation(int64_t Id) {
  SimId = Id;
  PCTafterscroll();
}

// ---- the planner ----------------------------------------------------------------------------

void TFRMmvcharge::OpenPlanQuery() {
  FPlanRows.clear();
  TKwQuery q;
  q.QueryExec(SqlFormat(
      "SELECT PCG_ID, PCG_CDL_IDOF, PCG_DATDEB, PCG_DATFIN, CDL_CODE, CDL_ETATOF, CDL_CODEORI, CDL_FINPL, CDL_DATNEG, "
      "CDL_QTCOM, CDL_QTLIV, ART.ART_CODE, ART.ART_DESI1, PST_CODE, PST_DESI, PST_COULEUR, PCG_PST_ID, "
      "PCG_ART_IDCMP, PCG_OFL_ID, OFL_DESI, COL_CODE, COL_PRENOM, COL_NOM, PCG_RANG, PCG_COL_ID, PCG_CODEPHASE, "
      "AFFAIRE.ART_CODE, PCG_CAUSE, OFL_COM1 FROM TBLplancharge LEFT JOIN TBLligcomde ON CDL_ID=PCG_CDL_IDOF LEFT JOIN "
      "TBLligof ON OFL_ID=PCG_OFL_ID LEFT JOIN TBLarticle AS ART ON ART.ART_ID=CDL_ART_ID LEFT JOIN TBLarticle AS "
      "AFFAIRE ON AFFAIRE.ART_ID=CDL_ART_IDAFF LEFT JOIN TBLposte ON PST_ID=PCG_PST_ID LEFT JOIN TBLcollaborat ON "
      "COL_ID=PCG_COL_ID WHERE PCG_PCT_ID=%d AND %s ORDER BY PCG_ART_IDCMP, PCG_CDL_IDOF, PCG_RANG, PCG_ORDRE",
      {SimId, PhaseView ? TSqlText::Trusted("PCG_TYPRES='PHA'")
                        : TSqlText::Trusted("((PCG_TYPRES<>'PHA' AND COALESCE(PST_GRPOPC,'')='') OR "
                                            "(PST_GRPOPC='X' AND PCG_TYPRES='GRP'))")},
      SessionEngine));
  for (int r = 0; r < q.RowCount; ++r) {
    auto v = [&](int C) { return q.GetValues(C, r); };
    TPlanRow p;
    p.Id = Int(v(0));
    p.Of = Int(v(1));
    p.Start = Num(v(2));
    p.End = Num(v(3));
    p.OfCode = v(4);
    p.OfState = v(5);
    p.Origin = v(6);
    p.PlannedEnd = v(7);
    p.Negotiated = Trim(v(8));
    p.Remaining = Num(v(9)) - Num(v(10));
    p.ArtCode = v(11);
    p.ArtLabel = v(12);
    p.PostCode = v(13);
    p.PostLabel = v(14);
    p.PostColour = Int(v(15));
    p.Post = Int(v(16));
    p.ArtCmp = Int(v(17));
    p.Operation = Int(v(18));
    p.OperationLabel = v(19);
    p.ColCode = v(20);
    p.ColFirst = v(21);
    p.ColName = v(22);
    p.Rank = Trim(v(23));
    p.Operator = Int(v(24));
    p.Phase = v(25);
    p.Project = v(26);
    p.Cause = v(27);
    p.Comment = v(28);
    FPlanRows.push_back(std::move(p));
  }
}

void TFRMmvcharge::FillPlanner() {
  if (!Shown) return;
  Trace("Début FillPlanner:");
  Screen->SetCursor(crHourGlass);
  DbPl1->BeginUpdate();
  DbPl1->ClearItems();
  DbPl1->SetPositionCount(0);
  // The OF the planner filter keeps (all when it is "1=1").
  const std::string filter = PlannerFilter.Str();
  std::set<int32_t> kept;
  const bool all = filter == "1=1";
  if (!all && filter.rfind("PCG_CDL_IDOF IN (", 0) == 0)
    for (const std::string& id : SplitOn(filter.substr(17, filter.size() - 18), ','))
      kept.insert(Int(id));
  auto keeps = [&](const TPlanRow& p) { return all || kept.count(p.Of) > 0; };

  std::map<std::string, int> positions;  // resource value -> position
  double first = 0, last = 0;
  bool any = false;
  auto extend = [&](double S, double E) {
    first = any ? std::min(first, S) : S;
    last = any ? std::max(last, E) : E;
    any = true;
  };
  if (PhaseView) {
    // One row per OF and phase (the rank's first three characters).
    struct TPhase {
      std::string Code, Heading, Art, Label, Comment;
      double Start = 0, End = 0;
    };
    std::map<std::pair<int32_t, std::string>, TPhase> phases;
    for (const TPlanRow& p : FPlanRows) {
      if (!keeps(p)) continue;
      TPhase& ph = phases[{p.Of, p.Rank.substr(0, 3)}];
      if (ph.Code.empty() || p.Phase < ph.Code) ph.Code = p.Phase;
      ph.Start = ph.Heading.empty() ? p.Start : std::min(ph.Start, p.Start);
      ph.End = std::max(ph.End, p.End);
      if (ph.Comment < p.Comment) ph.Comment = p.Comment;
      if (ph.Heading.empty()) {
        const std::string rest = p.OfCode.size() > 3 ? p.OfCode.substr(3) : std::string();
        int64_t number = 0;
        const std::string shown = TryStrToInt64(Trim(rest), number) ? std::to_string(number) : rest;
        ph.Heading = Format("OF %s.%s Phase %s", {p.OfCode.substr(0, 3), shown, p.Rank.substr(0, 3)});
        ph.Art = p.ArtCode;
        ph.Label = p.ArtLabel;
      }
    }
    for (const auto& [key, ph] : phases) {
      extend(ph.Start, ph.End);
      const int pos = DbPl1->PositionCount();
      positions[ph.Code] = pos;
      DbPl1->SetPositionName(pos, Format("%s <b>%s %s</b>\r<b>%s</b>\r  Du %s  Au %s</FONT>",
                                         {ph.Heading, ph.Art, ph.Label, ph.Comment, DayText(ph.Start, "dd/mm/yy"),
                                          DayText(ph.End, "dd/mm/yy")}));
    }
  } else {
    // One row per OF, in the order of their ids.
    std::map<int32_t, const TPlanRow*> ofs;
    std::map<int32_t, std::pair<double, double>> spans;
    std::map<int32_t, std::string> causes;
    for (const TPlanRow& p : FPlanRows) {
      if (!keeps(p)) continue;
      ofs.emplace(p.Of, &p);
      auto [it, fresh] = spans.emplace(p.Of, std::make_pair(p.Start, p.End));
      if (!fresh) it->second = {std::min(it->second.first, p.Start), std::max(it->second.second, p.End)};
      auto [c, added] = causes.emplace(p.Of, p.Cause);
      if (!added && p.Cause < c->second) c->second = p.Cause;
    }
    for (const auto& [of, p] : ofs) {
      extend(spans[of].first, spans[of].second);
      const std::string heading = Format("%s OF %s", {std::string(), p->OfCode});
      const double plannedEnd = Num(p->PlannedEnd);
      TDateTime negotiated = 0;
      try {
        negotiated = p->Negotiated.size() == 8 ? YmdToDate(p->Negotiated) : 0;
      } catch (const Exception&) {
        negotiated = 0;
      }
      std::string delay;
      if (negotiated > 0 && std::floor(plannedEnd) > std::floor(negotiated))
        delay = Format("<FONT color=\"cldefault\" size=11 bgcolor=\"clRED\"> %d J DE RETARD </FONT>",
                       {static_cast<int64_t>(std::floor(plannedEnd) - std::floor(negotiated))});
      const std::string project = Trim(p->Project).empty() ? std::string() : "Affaire " + p->Project;
      const std::string order = Trim(p->Origin).empty() ? std::string() : Format("Cde %s", {p->Origin});
      const std::string neg = p->Negotiated.size() == 8 ? p->Negotiated.substr(6, 2) + "/" + p->Negotiated.substr(4, 2) +
                                                              "/" + p->Negotiated.substr(0, 4)
                                                        : std::string();
      std::string name = Format("%s <b>%s %s</b>\r  Qté %s <FONT face=\"Arial\" size=\"1O\"> Fin %s  Accept. %s</FONT>\r %s %s",
                                {heading, p->ArtCode, p->ArtLabel, FormatFloat("0.##", p->Remaining),
                                 DayText(plannedEnd, "dd/mm/yy"), neg, project, order});
      if (!project.empty() || !order.empty()) name += "\r";
      name += delay + "\r\n" + Format("<i><FONT face=\"Arial\" size=\"9\"> %s</FONT></i>", {causes[of]});
      const int pos = DbPl1->PositionCount();
      positions[std::to_string(of)] = pos;
      DbPl1->SetPositionName(pos, name);
    }
  }
  DbPl1->SetTimeLineStart(WindowStart);
  int mask = 1;
  if (OriginSelection.find("OF") != std::string::npos) mask |= 4;
  if (OriginSelection.find("PR") != std::string::npos) mask |= 2;
  DbPl1->SetLayerMask(mask);
  // Bars.
  for (const TPlanRow& p : FPlanRows) {
    if (!keeps(p)) continue;
    auto it = positions.find(PhaseView ? p.Phase : std::to_string(p.Of));
    if (it == positions.end()) continue;
    TPlannerItem& bar = DbPl1->AddItem();
    TDataCHG* rec = NewRecord();
    rec->PlanRowId = p.Id;
    rec->ResourceId = p.Post;
    bar.Object = rec;
    bar.Id = p.Id;
    bar.Position = it->second;
    bar.Layer = 1;
    bar.Start = p.Start;
    bar.End = p.End;
    if (p.PostColour > 0) bar.Color = p.PostColour;
    if (Extended && Trim(p.ColCode).empty()) bar.Color = clRed;
    bar.FixedPos = bar.FixedSize = bar.ReadOnly = ReadOnly;
    if (PhaseView) {
      bar.ColorTo = bar.Color;
      bar.TrackVisible = !ReadOnly;
    }
    bar.Background = false;
    bar.AllowOverlap = true;
    bar.Text.clear();
    if (Extended) {
      const std::string who = Trim(p.ColName + " " + p.ColFirst);
      bar.Caption = PhaseView ? std::string() : Format("%s %s %s", {p.ColCode, p.ColName, p.ColFirst});
      bar.Hint = Format("%s: %s - %s: %s ", {RankText(p.Rank), p.OperationLabel, p.ColCode, who});
      if (PhaseView)
        bar.Text.push_back(Format("%s: %s du %s au %s par: %s ",
                                  {RankText(p.Rank), p.OperationLabel, DayText(p.Start, "dd/mm/yy"),
                                   DayText(p.End, "dd/mm/yy"), p.ColCode + ": " + who}));
      else
        bar.Text = {p.OperationLabel, RankText(p.Rank)};
    } else {
      bar.Caption = p.PostLabel;
      bar.Hint = bar.Caption;
      bar.Text = {"Début " + DayText(p.Start, "dd/mm/yy hh:nn"), "Fin " + DayText(p.End, "dd/mm/yy hh:nn")};
    }
  }
  DbPl1->SetVisible(true);
  DbPl1->FitPositions();
  DbPl1->EndUpdate();
  Screen->SetCursor(crDefault);
  Trace("Fin FillPlanner:");
}

void TFRMmvcharge::Reload() {
  Shown = true;
  KeepDate = true;
  FSimQuery->AfterScroll = [this](TKwCustomQuery*) { PCTafterscroll(); };
  const std::string caption = FLastCaption;
  const int32_t resource = FLastResource;
  int row = LastRow, col = LastCol;
  PCTafterscroll();
  // The cell of the same week and resource, where the grid still has them.
  for (int c = 1; c < SGCharge->ColCount() && !caption.empty(); ++c)
    if (TDataCHG* head = Cell(c, 0); head && head->Caption == caption) col = c;
  for (int r = 1; r < SGCharge->RowCount() && LastRow > 0; ++r)
    if (TDataCHG* head = Cell(0, r); head && head->ResourceId == resource) row = r;
  SGChargeDblClickCell(nullptr, row, col);
}

void TFRMmvcharge::Replan(int32_t RowId, TDateTime Start) {
  const int32_t of = QueryId("SELECT CDL_ID FROM TBLligcomde LEFT JOIN TBLplancharge ON PCG_CDL_IDOF=CDL_ID WHERE PCG_ID=%d",
                             {RowId});
  const int32_t operation =
      QueryId("SELECT OFL_ID FROM TBLligof LEFT JOIN TBLplancharge ON PCG_OFL_ID=OFL_ID WHERE PCG_ID=%d", {RowId});
  FSimQuery->AfterScroll = nullptr;
  BoardReplan()(of, static_cast<int32_t>(SimId), true, Start, 0, false, false, false, "MvPlanning", operation,
                cbPriseEnCompteDatePL->Checked());
  Reload();
}

void TFRMmvcharge::DbPl1ItemMove(TObject*, TPlannerItem* Item) {
  auto* rec = Item ? dynamic_cast<TDataCHG*>(Item->Object) : nullptr;
  if (!rec) return;
  TDateTime start = Item->Start;
  if (Extended && PhaseView) start = std::floor(start);
  Replan(rec->PlanRowId, start);
}

void TFRMmvcharge::DbPl1ItemSize(TObject*, TPlannerItem* Item) {
  auto* rec = Item ? dynamic_cast<TDataCHG*>(Item->Object) : nullptr;
  if (!rec) return;
  const int32_t row = rec->PlanRowId;
  const TDateTime start = Item->Start, end = Item->End;
  const int32_t group = QueryId(
      "SELECT CASE WHEN PCG_COL_ID>0 THEN COL_HGR_ID ELSE PST_HGR_ID END FROM TBLplancharge LEFT JOIN TBLcollaborat "
      "ON COL_ID=PCG_COL_ID LEFT JOIN TBLposte ON PST_ID=PCG_PST_ID WHERE PCG_ID=%d",
      {row});
  const double hours = CalendarHours(group, start, end);
  QueryExec("UPDATE TBLplancharge SET PCG_DATDEB=%s, PCG_DATFIN=%s WHERE PCG_ID=%d",
            {PlanNumber(start), PlanNumber(end), row});
  const int32_t operation = QueryId("SELECT PCG_OFL_ID FROM TBLplancharge WHERE PCG_ID=%d", {row});
  // The hours spread over the operation's time lines in proportion to their previous times.
  TKwQuery lines;
  lines.QueryExec(SqlFormat("SELECT OFS_ID, OFS_TPPREV FROM TBLligoftps WHERE OFS_OFL_ID=%d ORDER BY OFS_ID",
                            {operation}, SessionEngine));
  double before = 0;
  for (int r = 0; r < lines.RowCount; ++r) before += std::max(0.0, Num(lines.GetValues(1, r)));
  double total = 0;
  for (int r = 0; r < lines.RowCount; ++r) {
    const double share = before > 0 ? std::max(0.0, Num(lines.GetValues(1, r))) / before : 1.0 / lines.RowCount;
    const double value = RoundNum(hours * share, 4);
    total += value;
    QueryExec("UPDATE TBLligoftps SET OFS_TPPREV=%s, OFS_TPINI=%s WHERE OFS_ID=%d",
              {PlanNumber(value), PlanNumber(value), Int(lines.GetValues(0, r))});
  }
  if (lines.RowCount > 0)
    QueryExec("UPDATE TBLligof SET OFL_TPPREV=%s WHERE OFL_ID=%d", {PlanNumber(RoundNum(total, 4)), operation});
  Replan(row, start);
}

void TFRMmvcharge::DbPl1ItemDblClick(TObject*, TPlannerItem* Item) {
  auto* rec = Item ? dynamic_cast<TDataCHG*>(Item->Object) : nullptr;
  if (!rec) return;
  const int32_t of = QueryId("SELECT PCG_CDL_IDOF FROM TBLplancharge WHERE PCG_ID=%d", {rec->PlanRowId});
  std::unique_ptr<TForm> form(OpenArticleForm("FRMof", Format("Filter=CDL_ID=%d ; Modal=true", {of})));
}

void TFRMmvcharge::DbPl1HeaderDblClick(TObject*) { DbPl1->FitPositions(); }

void TFRMmvcharge::DbPl1ItemPopupPrepare(TObject*, TPopupMenu*, TPlannerItem* Item) {
  auto* rec = Item ? dynamic_cast<TDataCHG*>(Item->Object) : nullptr;
  PopupRowId = rec ? rec->PlanRowId : 0;
  const int32_t constraint = QueryInt(
      "SELECT OFL_CONTRAINTE FROM TBLligof LEFT JOIN TBLplancharge ON PCG_OFL_ID=OFL_ID WHERE PCG_ID=%d", {PopupRowId});
  FManualItem->SetEnabled(constraint != kManualConstraint);
}

void TFRMmvcharge::AffecterRessourceY2Click(TObject*) {
  if (PopupRowId == 0) return;
  const int32_t post = QueryId("SELECT PCG_PST_ID FROM TBLplancharge WHERE PCG_ID=%d", {PopupRowId});
  const int32_t current = QueryId("SELECT PCG_COL_ID FROM TBLplancharge WHERE PCG_ID=%d", {PopupRowId});
  const int32_t operation = QueryId("SELECT PCG_OFL_ID FROM TBLplancharge WHERE PCG_ID=%d", {PopupRowId});
  std::unique_ptr<TForm> picker(OpenArticleForm(
      "FRMoperateurs_Y2",
      Format("Filter=COL_PST_ID IN(0,%0:d) ; Modal=true;From=Planning;PST_ID=%0:d;AppelF4=X", {post})));
  if (!picker || picker->ModalResult() != mrOk) return;
  auto* table = dynamic_cast<TKwCustomQuery*>(picker->FindComponent("TBLcollaborat"));
  if (!table || !table->Active || table->GetReccount() == 0) return;
  const int32_t chosen = table->Field("COL_ID")->GetAsInteger();
  if (chosen == current) return;
  QueryExec("UPDATE TBLligof SET OFL_COL_ID=%d, OFL_MODIFPL='X' WHERE OFL_ID=%d", {chosen, operation});
  TPlannerItem* bar = DbPl1->ItemById(PopupRowId);
  Replan(PopupRowId, bar ? bar->Start : WindowStart);
}

void TFRMmvcharge::ModiftempsplanifY2Click(TObject*) {
  if (PopupRowId == 0) return;
  const int32_t post = QueryId("SELECT PCG_PST_ID FROM TBLplancharge WHERE PCG_ID=%d", {PopupRowId});
  const int32_t operation = QueryId("SELECT PCG_OFL_ID FROM TBLplancharge WHERE PCG_ID=%d", {PopupRowId});
  PAR_B.PutItem("lModif_Y2", false);
  std::unique_ptr<TForm> edit(OpenArticleForm(
      "FRMofltps_Y2", Format("Filter=OFL_ID=%d;Modal=true;From=Planning;PST_ID=%d;AppelF4=X", {operation, post})));
  edit.reset();
  if (!PAR_B["lModif_Y2"]) return;
  const double start =
      QueryFloat("SELECT MIN(PCG_DATDEB) FROM TBLplancharge WHERE PCG_OFL_ID=%d AND PCG_PCT_ID=%d", {operation, SimId});
  Replan(PopupRowId, start);
}

void TFRMmvcharge::Mettrelopration1Click(TObject*) {
  const int32_t operation = QueryId("SELECT PCG_OFL_ID FROM TBLplancharge WHERE PCG_ID=%d", {PopupRowId});
  if (operation <= 0) return;
  QueryExec("UPDATE TBLligof SET OFL_CONTRAINTE=%d, OFL_MODIFPL='X' WHERE OFL_ID=%d", {kManualConstraint, operation});
}
