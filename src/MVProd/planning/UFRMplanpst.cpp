// The load chart of one post.
#include "MVProd/planning/UFRMplanpst.h"

#include <charconv>
#include <cmath>

#include "MVProd/planning/MvLoadGrid.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvTranslate.h"
#include "TavVcl/analysis/KwChart.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/StdCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMplanpstRegistrar {
  TFRMplanpstRegistrar() {
    DoInitialization();
    RegisterClasses({&TKwChart::StaticClass()});
    KwFrmManager->RegisterItem(TFRMplanpst::StaticClass());
  }
} FRMplanpstRegistrar;

// A number as the server writes it, a "," read as the decimal point.
double ChartNumber(const std::string& Text) {
  std::string t = Trim(Text);
  for (char& c : t)
    if (c == ',') c = '.';
  double v = 0;
  if (t.empty() || std::from_chars(t.data(), t.data() + t.size(), v).ec != std::errc()) return 0;
  return v;
}

// The simulation made last; 0 when none was made.
int64_t LatestLoadSimulation() {
  TKwQuery q;
  q.QueryExec(SqlFormat("SELECT MAX(PCT_ID) FROM TBLplantete", {}, SessionEngine));
  return q.RowCount > 0 ? StrToInt64Def(Trim(q.GetValues(0, 0)), 0) : 0;
}

std::string Title(const std::string& Key) {
  std::string out;
  TdAppend(Key, out);
  return out;
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMplanpst, TKwBaseForm, m) {
  m.Field("TBLparam", &TFRMplanpst::TBLparam);
  m.Field("EDIparts", &TFRMplanpst::EDIparts);
  m.Field("CHTplan", &TFRMplanpst::CHTplan);
  m.Field("LABinfo", &TFRMplanpst::LABinfo);
  m.Method("FRMplanpstCreate", &TFRMplanpst::FRMplanpstCreate);
  m.Method("BTN1Click", &TFRMplanpst::BTN1Click);
}

void TFRMplanpst::FRMplanpstCreate(TObject*) {
  EDIparts->SetText(DefaultLoadGeometry());
  EDIparts->SetCharCase(ecUpperCase);
  FLoad = CHTplan->AddSeries(ckBar);
  FLoad->SetTitle(Title("Charge"));
  FCapacity = CHTplan->AddSeries(ckBar);
  FCapacity->SetTitle(Title("Capacité"));
  for (TChartSeries* s : {FLoad, FCapacity}) {
    s->SetGradient(true);
    s->SetMarksVisible(false);
    s->SetDepth(15);
  }
  CHTplan->SetColor(clWhite);
  CHTplan->SetView3D(true);
  CHTplan->SetVisible(false);
  // The toolbar without its print command and its label.
  FToolbar = new TChartToolbar(this);
  FToolbar->SetParent(CHTplan->Parent());
  FToolbar->SetAlign(alTop);
  FToolbar->SetChart(CHTplan);
  FToolbar->Button(ccPrint)->SetVisible(false);
  FToolbar->Label()->SetVisible(false);
  FToolbar->SetVisible(false);
  // Without a simulation of his own the user starts on the latest one.
  TKwTable& p = *TBLparam;
  if (p.Active && p.GetReccount() > 0 && p.Field("PAR_PCT_ID1")->GetAsInteger() == 0)
    if (const int64_t latest = LatestLoadSimulation(); latest != 0) {
      if (p.State == dsBrowse) p.Edit();
      p.Field("PAR_PCT_ID1")->SetAsInteger(static_cast<int32_t>(latest));
    }
}

void TFRMplanpst::BTN1Click(TObject*) {
  TKwTable& p = *TBLparam;
  if (p.State == dsEdit || p.State == dsInsert) p.Post();
  const int32_t post = p.Active && p.GetReccount() > 0 ? p.Field("PAR_PST_ID1")->GetAsInteger() : 0;
  int64_t sim = p.Active && p.GetReccount() > 0 ? p.Field("PAR_PCT_ID1")->GetAsInteger() : 0;
  if (sim == 0) sim = LatestLoadSimulation();
  if (post == 0) MsgAbort("Sélectionnez un poste");
  if (sim == 0) MsgAbort("Sélectionnez une simulation");
  std::string geometry = Trim(EDIparts->GetText());
  if (geometry.empty()) geometry = DefaultLoadGeometry();
  Build(sim, post, UpperCase(geometry));
}

void TFRMplanpst::Build(int64_t Sim, int32_t Post, const std::string& Geometry) {
  FToolbar->SetVisible(false);
  CHTplan->SetVisible(false);
  FLoad->Clear();
  FCapacity->Clear();
  LABinfo->SetCaption("");
  if (Geometry.empty()) {
    LABinfo->SetCaption("Géométrie vide : une lettre par période (J jour, S semaine, M mois, T trimestre)");
    return;
  }
  TKwQuery span;
  span.QueryExec(SqlFormat("SELECT MIN(PCG_DATDEB), MAX(PCG_DATFIN) FROM TBLplancharge WHERE PCG_PCT_ID=%d AND "
                           "PCG_PST_ID=%d",
                           {Sim, Post}, SessionEngine));
  const double first = ChartNumber(span.GetValues(0, 0)), last = ChartNumber(span.GetValues(1, 0));
  if (first == 0 || last == 0) {
    LABinfo->SetCaption(Format("Aucune charge du poste %s dans la simulation n° %d",
                               {QueryValue("SELECT PST_CODE FROM TBLposte WHERE PST_ID=%d", {Post}), Sim}));
    return;
  }
  // The post's load items, read once; each counts in a period for its share of it.
  TKwQuery items;
  items.QueryExec(SqlFormat("SELECT PCG_DATDEB, PCG_DATFIN, PCG_HTOT FROM TBLplancharge WHERE PCG_PCT_ID=%d AND "
                            "PCG_PST_ID=%d AND NOT PCG_TYPRES IN ('PHA','GRP')",
                            {Sim, Post}, SessionEngine));
  TLoadCapacity capacity({Post}, false, false);
  for (const TLoadPeriod& period : LoadPeriods(Geometry, first)) {
    double load = 0;
    for (int r = 0; r < items.RowCount; ++r)
      load += LoadShareIn(ChartNumber(items.GetValues(0, r)), ChartNumber(items.GetValues(1, r)),
                          ChartNumber(items.GetValues(2, r)),
                          period.Start, period.End - 1);
    FLoad->Add(std::round(load * 100) / 100, period.Label);
    FCapacity->Add(std::round(capacity.Hours(Post, period.Start, period.End) * 100) / 100, period.Label);
  }
  CHTplan->SetVisible(true);
  FToolbar->SetVisible(true);
  FToolbar->SetChart(CHTplan);  // its switches follow the chart
}
