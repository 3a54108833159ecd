// The production histogram screen (UFRMhistocad.h).
#include "MVProd/manufacturing/UFRMhistocad.h"

#include <algorithm>
#include <cmath>

#include "MVProd/manufacturing/MvHistogram.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvTranslate.h"
#include "TavVcl/analysis/KwChart.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Grids.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr const char* kHistogramScreen = "FRMhistocad";

struct TFRMhistocadRegistrar {
  TFRMhistocadRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMhistocad::StaticClass());
  }
} FRMhistocadRegistrar;

TDateTime DateOf(TKwTable& P, const char* Field) {
  return Trim(P.Field(Field)->GetAsString()).empty() ? 0.0 : static_cast<double>(P.Field(Field)->GetAsDateTime());
}

// A clock time "hh:nn:ss" (checked before) as a fraction of a day.
double TimeOf(const std::string& T) {
  if (T.size() != 8) return 0;
  return (std::stoi(T.substr(0, 2)) * 3600 + std::stoi(T.substr(3, 2)) * 60 + std::stoi(T.substr(6, 2))) / 86400.0;
}

std::string Translated(const std::string& Key) {
  std::string text;
  TdAppend(Key, text);
  return text.empty() ? Key : text;
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMhistocad, TKwBaseForm, m) {
  m.Field("TBLparam", &TFRMhistocad::TBLparam);
  m.Field("BTNapply", &TFRMhistocad::BTNapply);
  m.Field("PANtv", &TFRMhistocad::PANtv);
  m.Field("PANgraph", &TFRMhistocad::PANgraph);
  m.Field("PANinfoof", &TFRMhistocad::PANinfoof);
  m.Field("PANgraphcpt", &TFRMhistocad::PANgraphcpt);
  m.Field("PANgraphav", &TFRMhistocad::PANgraphav);
  m.Field("PANrecapqte", &TFRMhistocad::PANrecapqte);
  m.Method("FRMhistocadDataInit", &TFRMhistocad::FRMhistocadDataInit);
  m.Method("FRMhistocadCreate", &TFRMhistocad::FRMhistocadCreate);
  m.Method("BTNapplyClick", &TFRMhistocad::BTNapplyClick);
}

void TFRMhistocad::FRMhistocadDataInit(TObject*) {
  // The user's own row, kept from one opening to the next.
  // The logged-in user, whose row an opened table with a user-name
  // column stands on.
  const std::string user = LOGIN_TAVUSER.empty() ? std::string(PAR_S["USER_ID"]) : LOGIN_TAVUSER;
  TKwCustomQuery row(nullptr);
  row.OpenQuery(SqlFormat("SELECT PAR_ID, PAR_ECRAN, PAR_USERNAME FROM TBLparam WHERE PAR_ECRAN=%s AND "
                          "PAR_USERNAME=%s",
                          {std::string(kHistogramScreen), user}, SessionEngine));
  int64_t id = 0;
  if (row.IsEmpty()) {
    row.Insert();
    row.Field("PAR_ECRAN")->SetAsString(kHistogramScreen);
    row.Field("PAR_USERNAME")->SetAsString(user);
    row.Post();
    id = row.LastPostID;
  }
  if (id == 0) {
    row.Go(1);
    id = StrToInt64Def(Trim(row.Field("PAR_ID")->GetAsString()), 0);
  }
  LstParams().Add(Format("Filter=PAR_ID=%d", {id}));
  FPost = ParamInteger("PstID");
  if (FPost != 0) {
    auto post = QueryExec(SqlFormat("SELECT PST_CODE, PST_DESI FROM TBLposte WHERE PST_ID=%d", {FPost}, SessionEngine));
    if (post->RowCount)
      SetCaption(Caption() + ": " + Trim(post->Column("PST_CODE", 0)->AsString()) + " - " +
                 Trim(post->Column("PST_DESI", 0)->AsString()));
  }
}

TKwChart* TFRMhistocad::CreateChart(TKwPanel* Panel, bool TimeAxis) {
  auto* chart = new TKwChart(this);
  chart->SetParent(Panel);
  chart->SetAlign(alClient);
  chart->SetColor(clWhite);
  chart->SetView3D(false);
  auto* bar = new TChartToolbar(this);
  bar->SetParent(Panel);
  bar->SetAlign(alTop);
  bar->SetChart(chart);
  bar->Button(cc3D)->SetVisible(false);
  bar->Button(ccPrint)->SetVisible(false);
  if (TimeAxis) {
    chart->SetValueAxisAutomatic(false);
    chart->SetValueAxisMinimum(0);
    chart->SetDateTimeFormat("DD/MM/YY HH:MM");
  }
  return chart;
}

void TFRMhistocad::FRMhistocadCreate(TObject*) {
  // The step box in the place of its edit.
  auto* place = dynamic_cast<TControl*>(FindComponent("EDIintervalle"));
  FStepBox = new TKwComboBox(this);
  FStepBox->SetParent(place ? place->Parent() : nullptr);
  if (place) {
    FStepBox->SetBounds(place->Left(), place->Top(), place->Width(), place->Height());
    delete place;
  }
  for (const char* name : kHistogramStepNames) FStepBox->Items()->Add(name);
  TKwTable& p = *TBLparam;
  const int step = p.Active && !p.IsEmpty() ? int(StrToInt64Def(Trim(p.Field("PAR_INT1")->GetAsString()), 5)) : 5;
  FStepBox->SetItemIndex(std::clamp(step, 0, 5));
  FQuantity = CreateChart(PANgraph, true);
  FProgress = CreateChart(PANgraphav, false);
  FCadence = CreateChart(PANgraphcpt, true);
  ResetCharts();
  if (FPost == 0) {
    FTree = new TListView(this);
    FTree->SetParent(PANtv);
    FTree->SetAlign(alClient);
    FTree->SetViewStyle(vsReport);
    FTree->SetShowColumnHeaders(false);
    FTree->SetMultiSelect(true);
    FTree->SetRowSelect(true);
    FTree->SetReadOnly(true);
    FTree->Columns()->Add()->SetWidth(190);
    BuildWorkCentreTree();
    FTree->SetVisible(FTree->Items()->Count() > 0);
  } else {
    PANtv->SetVisible(false);
    if (!ParamString("Left").empty()) {
      SetLeft(int(ParamInteger("Left")));
      SetTop(int(ParamInteger("Top")));
      SetWidth(int(ParamInteger("Width")));
      if (ParamInteger("Height") > 100) SetHeight(int(ParamInteger("Height")));
    }
  }
  if (p.Active && !p.IsEmpty()) {
    p.Edit();
    if (Trim(p.Field("PAR_CAR1")->GetAsString()).empty()) p.Field("PAR_CAR1")->SetAsString("00:00:00");
    if (Trim(p.Field("PAR_CAR2")->GetAsString()).empty()) p.Field("PAR_CAR2")->SetAsString("23:59:59");
    p.Post();
  }
  // The recap grid, then the OF information grid.
  PANrecapqte->SetWidth(380);
  FRecap = new TStringGrid(this);
  FRecap->SetParent(PANrecapqte);
  FRecap->SetAlign(alClient);
  FRecap->SetColCount(6);
  FRecap->SetRowCount(2);
  FRecap->SetFixedCols(1);
  FRecap->SetColWidths(0, 0);
  const char* heads[] = {"N°OF", "Prévu", "Réel", "Frappé", "Rebut"};
  for (int c = 1; c <= 5; ++c) {
    FRecap->SetColWidths(c, 380 / 5 - 2);
    FRecap->SetCells(c, 0, heads[c - 1]);
  }
  PANinfoof->SetWidth(0);
  FInfo = new TStringGrid(this);
  FInfo->SetParent(PANinfoof);
  FInfo->SetAlign(alClient);
  FInfo->SetColCount(2);
  FInfo->SetFixedRows(0);
  FInfo->SetFixedCols(1);
  FInfo->SetColWidths(0, 100);
  FInfo->SetColWidths(1, 160);
  const auto& captions = HistogramInfoCaptions();
  FInfo->SetRowCount(int(captions.size()));
  for (size_t r = 0; r < captions.size(); ++r) FInfo->SetCells(0, int(r), captions[r]);
  // A window opened by a chooser closes only through it.
  OnCloseQuery = [this](TObject*, bool& CanClose) { CanClose = BTNapply->Visible(); };
}

TFRMhistocad::~TFRMhistocad() { CloseWindows(); }

void TFRMhistocad::CloseWindows() {
  std::vector<TFRMhistocad*> windows;
  windows.swap(FWindows);
  for (TFRMhistocad* w : windows) delete w;
}

void TFRMhistocad::Notification(TComponent* AComponent, TOperation Operation) {
  TKwBaseForm::Notification(AComponent, Operation);
  if (Operation == opRemove)
    std::erase_if(FWindows, [AComponent](TFRMhistocad* W) { return static_cast<TComponent*>(W) == AComponent; });
}

void TFRMhistocad::BuildWorkCentreTree() {
  FTree->Items()->Clear();
  FNodes.clear();
  auto add = [this](const std::string& Text, int64_t Pole, int64_t Post) {
    FTree->Items()->Add()->SetCaption(Text);
    FNodes.push_back({Pole, Post});
  };
  auto centres = [&add](int64_t Pole) {
    auto posts = QueryExec(SqlFormat("SELECT PST_ID, PST_CODE FROM TBLposte WHERE COALESCE(PST_POP_ID,0)=%d ORDER BY "
                                     "PST_CODE",
                                     {Pole}, SessionEngine));
    for (int r = 0; r < posts->RowCount; ++r)
      add("    " + Trim(posts->Column("PST_CODE", r)->AsString()), Pole,
          StrToInt64Def(Trim(posts->Column("PST_ID", r)->AsString()), 0));
  };
  auto poles = QueryExec(TSqlText("SELECT POP_ID, POP_CODE FROM TBLpoleprod ORDER BY POP_CODE"));
  for (int r = 0; r < poles->RowCount; ++r) {
    const int64_t pole = StrToInt64Def(Trim(poles->Column("POP_ID", r)->AsString()), 0);
    add(Trim(poles->Column("POP_CODE", r)->AsString()), pole, 0);
    centres(pole);
  }
  add("\"Sans pôle\"", 0, 0);
  centres(0);
}

THistogramPeriod TFRMhistocad::Period() const {
  TKwTable& p = *TBLparam;
  THistogramPeriod period;
  period.Post = FPost;
  period.From = DateOf(p, "PAR_DATE1") + TimeOf(Trim(p.Field("PAR_CAR1")->GetAsString()));
  period.To = DateOf(p, "PAR_DATE2") + TimeOf(Trim(p.Field("PAR_CAR2")->GetAsString()));
  period.Step = FStepBox->ItemIndex() < 0 ? 5 : FStepBox->ItemIndex();
  return period;
}

void TFRMhistocad::CheckPeriod() {
  TKwTable& p = *TBLparam;
  if (!InEditModes(p.State)) p.Edit();
  p.Field("PAR_INT1")->SetAsInt64(FStepBox->ItemIndex() < 0 ? 5 : FStepBox->ItemIndex());
  p.Post();
  const std::string refusal = CheckHistogramPeriod(DateOf(p, "PAR_DATE1"), DateOf(p, "PAR_DATE2"),
                                                   Trim(p.Field("PAR_CAR1")->GetAsString()),
                                                   Trim(p.Field("PAR_CAR2")->GetAsString()));
  if (!refusal.empty()) MsgAbort(refusal);
}

void TFRMhistocad::BTNapplyClick(TObject*) {
  if (FPost == 0)
    OpenPerWorkCentre();
  else if (FBuilt)
    ResetCharts();
  else
    BuildCharts();
}

void TFRMhistocad::EnableParameters(bool Enabled) {
  for (const char* name : {"DEDpar_date1", "DEDpar_date2", "DEDpar_car1", "DEDpar_car2"})
    if (auto* edit = dynamic_cast<TKwCustomControl*>(FindComponent(name)))
      edit->SetEditMode(Enabled ? emStandard : emLock);
  if (FStepBox) FStepBox->SetEnabled(Enabled);
}

void TFRMhistocad::ResetCharts() {
  FBuilt = false;
  BTNapply->SetCaption(Translated("Appliquer"));
  for (TKwPanel* panel : {PANgraph, PANgraphav, PANgraphcpt, PANrecapqte}) panel->SetVisible(false);
  PANinfoof->SetWidth(0);
  EnableParameters(true);
}

void TFRMhistocad::BuildCharts() {
  CheckPeriod();
  const THistogramPeriod p = Period();
  for (TKwChart* chart : {FQuantity, FCadence, FProgress}) chart->ClearSeries();
  // The quantity produced per step against the planned cadence.
  const auto quantities = HistogramQuantities(p);
  TChartSeries* bars = FQuantity->AddSeries(ckBar);
  bars->SetTitle("Cadence réel");
  bars->SetSeriesColor(clBlue);
  bars->SetXDateTime(true);
  bars->SetBarWidth(20);
  bars->SetMarksVisible(false);
  bars->OnClick = [this](TChartSeries*, int, double X) { FillProgressGrid(X); };
  TChartSeries* planned = FQuantity->AddSeries(ckLine);
  planned->SetTitle("Cadence prévu");
  planned->SetSeriesColor(clBlack);
  planned->SetLineWidth(3);
  planned->SetXDateTime(true);
  planned->SetStairs(true);
  bars->SetActive(false);
  planned->SetActive(false);
  if (!quantities.empty()) {
    double top = 0;
    for (const THistogramBar& b : quantities) {
      bars->AddXY(b.At, b.Value);
      planned->AddXY(b.At, b.Planned);
      top = std::max({top, b.Value + 1, b.Planned + 1});
    }
    FQuantity->SetValueAxisMaximum(top);
    bars->SetActive(true);
    planned->SetActive(true);
  }
  // The raw counts per step.
  TChartSeries* counts = FCadence->AddSeries(ckBar);
  counts->SetTitle("Cadence réel");
  counts->SetSeriesColor(clBlue);
  counts->SetXDateTime(true);
  counts->SetShowInLegend(false);
  counts->SetMarksVisible(false);
  double top = 0;
  for (const THistogramBar& b : HistogramCounts(p)) {
    counts->AddXY(b.At, b.Value);
    top = std::max(top, b.Value + 1);
  }
  FCadence->SetValueAxisMaximum(top);
  // The time per time type.
  TChartSeries* times = FProgress->AddSeries(ckHorizBar);
  times->SetTitle("Avancement");
  times->SetSeriesColor(clGreen);
  times->SetMarksVisible(true);
  for (const THistogramTime& t : HistogramTimes(p, Now())) times->Add(std::round(t.Hours * 100) / 100, t.Label);
  FillRecapGrid(p);
  BTNapply->SetCaption(Translated("Modifier"));
  for (TKwPanel* panel : {PANgraph, PANgraphav, PANgraphcpt, PANrecapqte}) panel->SetVisible(true);
  PANinfoof->SetWidth(0);
  EnableParameters(false);
  FBuilt = true;
}

void TFRMhistocad::FillRecapGrid(const THistogramPeriod& P) {
  std::string sql;
  const bool debug = PAR_B["DEBUG"];
  const auto recap = HistogramRecap(P, PAR_B["PPI"], debug ? &sql : nullptr);
  if (debug) ShowMemoText("RequeteSql", sql);
  FRecap->SetRowCount(std::max<int>(2, int(recap.size()) + 1));
  for (int c = 0; c < 6; ++c) FRecap->SetCells(c, 1, "");
  for (size_t i = 0; i < recap.size(); ++i) {
    const int r = int(i) + 1;
    FRecap->SetCells(1, r, recap[i].Of);
    FRecap->SetCells(2, r, FloatToStr(recap[i].Planned));
    FRecap->SetCells(3, r, FloatToStr(recap[i].Produced));
    FRecap->SetCells(4, r, FloatToStr(recap[i].Struck));
    FRecap->SetCells(5, r, FloatToStr(recap[i].Rejected));
  }
}

void TFRMhistocad::FillProgressGrid(TDateTime At) {
  if (FPost == 0 || At == 0) return;
  const auto info = HistogramOFInfo(Period(), At);
  if (info.empty()) return;
  for (const auto& [caption, value] : info) SetInfo(caption, value);
  PANinfoof->SetWidth(300);
}

void TFRMhistocad::SetInfo(const std::string& Caption, const std::string& Value) {
  for (int r = 0; r < FInfo->RowCount(); ++r)
    if (FInfo->Cells(0, r) == Caption) return FInfo->SetCells(1, r, Value);
  MsgAbort(Format("Colonne %s Non trouvé", {Caption}));
}

std::string TFRMhistocad::Info(const std::string& Caption) const {
  for (int r = 0; r < FInfo->RowCount(); ++r)
    if (FInfo->Cells(0, r) == Caption) return FInfo->Cells(1, r);
  MsgAbort(Format("Colonne %s Non trouvé", {Caption}));
  return {};
}

void TFRMhistocad::OpenPerWorkCentre() {
  CheckPeriod();
  CloseWindows();
  std::vector<THistogramNode> chosen;
  for (int i = 0; i < FTree->Items()->Count() && i < int(FNodes.size()); ++i)
    if (FTree->Items()->Item(i)->Selected()) chosen.push_back(FNodes[size_t(i)]);
  int mainWidth = Width(), mainHeight = Height();
  if (auto* main = dynamic_cast<TControl*>(Application->MainForm()); main && main != this)
    mainWidth = main->Width(), mainHeight = main->Height();
  const std::vector<int64_t> posts = HistogramChosenPosts(chosen);
  for (size_t i = 0; i < posts.size(); ++i) {
    const THistogramTile t = HistogramTile(int(i), mainWidth, mainHeight);
    auto* w = dynamic_cast<TFRMhistocad*>(
        OpenForm(kHistogramScreen, Format("MonoInstance=false;PstID=%d;Left=%d;Top=%d;Width=%d;Height=%d;",
                                          {posts[i], t.Left, t.Top, t.Width, t.Height})));
    if (!w) continue;
    FWindows.push_back(w);
    w->FreeNotification(this);
    w->BTNapplyClick(nullptr);
    w->BTNapply->SetVisible(false);
  }
  BringToFront();
}
