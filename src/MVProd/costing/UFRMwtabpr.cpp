// The cost-price comparison (UFRMwtabpr.h).
#include "MVProd/costing/UFRMwtabpr.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <memory>

#include "MVProd/costing/MvCostSheetRules.h"
#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/shell/MvDocuments.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/analysis/KwChart.h"
#include "TavVcl/analysis/KwExcel.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtReports.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Charts.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUtypprt();
TKwRtEnuItem* ENUtypsegprx();

using namespace mfg;

namespace {

struct TFRMwtabprRegistrar {
  TFRMwtabprRegistrar() {
    RegisterClasses({&TRadioButton::StaticClass()});
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMwtabpr::StaticClass());
  }
} FRMwtabprRegistrar;

constexpr int kMaxCompared = 10;
const char kTotal[] = "\xC2\xA0TOTAL";  // after one no-break space

std::string TypeCode(int64_t Type) {
  try {
    return ENUtypprt()->Value(Type);
  } catch (const std::exception&) {
    return std::to_string(Type);
  }
}

// "YYYYMMDD..." as "DD/MM/YY"; empty when not a date.
std::string ShortDate(const std::string& Stored) {
  if (Stored.size() < 8) return "";
  return Stored.substr(6, 2) + "/" + Stored.substr(4, 2) + "/" + Stored.substr(2, 2);
}

std::string Printf(const char* Fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* Fmt, ...) {
  char buffer[512];
  va_list args;
  va_start(args, Fmt);
  std::vsnprintf(buffer, sizeof buffer, Fmt, args);
  va_end(args);
  return buffer;
}

TObject* IdTag(int64_t Id) { return reinterpret_cast<TObject*>(static_cast<intptr_t>(Id)); }
int64_t IdUntag(TObject* O) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(O)); }

std::string FamilyLabel(int64_t Family) {
  try {
    const std::string code = ENUtypsegprx()->Value(Family);
    const std::string caption = ENUtypsegprx()->Value(code, 0);
    return caption.empty() ? code : caption;
  } catch (const std::exception&) {
    return std::to_string(Family);
  }
}

}  // namespace

std::vector<TOfferedCostPrice> OfferedCostPrices(const std::string& Mode, int64_t ArtId, int64_t CdlIdOf) {
  const TSqlText select =
      Mode == "AFA" ? Sql("SELECT * FROM TBLtetpr WHERE PRT_ART_ID=%d AND PRT_CDL_IDOF=0 ORDER BY PRT_ID", {ArtId})
      : Mode == "OF"
          ? Sql("SELECT * FROM TBLtetpr WHERE PRT_ART_ID=%d AND (PRT_CDL_IDOF=%d OR PRT_CDL_IDOF=0) ORDER BY PRT_ID",
                {ArtId, CdlIdOf})
          : Sql("SELECT * FROM TBLtetpr WHERE PRT_ART_ID=%d AND PRT_TYPE IN (%d,%d,%d) AND PRT_CDL_IDOF=0 ORDER BY "
                "PRT_ID",
                {ArtId, ENUtypprt()->GetIntVal("BUD"), ENUtypprt()->GetIntVal("ENG"), ENUtypprt()->GetIntVal("DEV")});
  TRows r(select);
  std::vector<TOfferedCostPrice> out;
  for (int i = 0; i < r.Count(); ++i)
    out.push_back({r.Int(i, "PRT_ID"),
                   Printf("%9lld  %s: %s (%4.0f) %9.4f", static_cast<long long>(r.Int(i, "PRT_PRJ_ID")),
                          TypeCode(r.Int(i, "PRT_TYPE")).c_str(), ShortDate(Trim(r.Text(i, "PRT_DATCAL"))).c_str(),
                          r.Num(i, "PRT_QTECO"), r.Num(i, "PRT_VALEUR"))});
  return out;
}

std::string BuildCostComparison(const std::string& User, const std::string& Mode,
                                const std::vector<TOfferedCostPrice>& Offered, const std::vector<int64_t>& Chosen,
                                int& Count) {
  TOFTransaction work;
  QueryExec(Sql("DELETE FROM TBLwtabpr WHERE WPR_UNAME=%s", {User}));
  TKwCustomQuery rows(nullptr);
  rows.OpenQuery(Sql("SELECT * FROM TBLwtabpr WHERE WPR_UNAME=%s", {User}));
  std::map<int64_t, int64_t> byKey;  // family or rubric article -> row id
  std::vector<double> totals;
  std::vector<std::string> designations;
  std::string columns;
  const bool business = Mode == "AFA";
  for (const TOfferedCostPrice& o : Offered) {
    if (std::find(Chosen.begin(), Chosen.end(), o.Id) == Chosen.end()) continue;
    const int n = static_cast<int>(totals.size()) + 1;
    TRows h(Sql("SELECT PRT_TYPE, PRT_QTECO, PRT_DATCAL FROM TBLtetpr WHERE PRT_ID=%d", {o.Id}));
    if (h.Count() == 0) continue;
    const std::string head = Format("%s (%g) ", {TypeCode(h.Int(0, "PRT_TYPE")), h.Num(0, "PRT_QTECO")});
    const std::string stored = Trim(h.Text(0, "PRT_DATCAL"));
    designations.push_back(head + stored.substr(0, 8));
    columns += head + ShortDate(stored) + "~120~WPR_VAL" + std::to_string(n) + "~~~~~";
    double total = 0;
    TRows lines(Sql("SELECT PRL_VALCUM, PRL_FAMPR, PRL_ART_IDRUB FROM TBLligpr WHERE PRL_PRT_ID=%d ORDER BY PRL_ID",
                    {o.Id}));
    for (int i = 0; i < lines.Count(); ++i) {
      const double value = lines.Num(i, "PRL_VALCUM");
      if (value == 0) continue;
      const int64_t key = business ? lines.Int(i, "PRL_ART_IDRUB") : lines.Int(i, "PRL_FAMPR");
      auto it = byKey.find(key);
      if (it == byKey.end()) {
        rows.Insert();
        PutText(rows, "WPR_UNAME", User);
        if (business) {
          PutText(rows, "WPR_RUBRIQUE", QueryValue("SELECT ART_CODE FROM TBLarticle WHERE ART_ID=%d", {key}));
          PutInt(rows, "WPR_ART_IDRUB", key);
        } else {
          PutText(rows, "WPR_RUBRIQUE", FamilyLabel(key));
          PutInt(rows, "WPR_FAMPR", key);
        }
        rows.Post();
        it = byKey.emplace(key, static_cast<int64_t>(rows.LastPostID)).first;
      }
      // A later line of the same family replaces the cell.
      QueryExec(Sql("UPDATE TBLwtabpr SET %s=%g WHERE WPR_ID=%d",
                    {SqlIdent("WPR_VAL" + std::to_string(n)), value, it->second}));
      total += value;
    }
    totals.push_back(total);
  }
  Count = static_cast<int>(totals.size());
  // The total row, inserted last.
  rows.Insert();
  PutText(rows, "WPR_UNAME", User);
  PutText(rows, "WPR_RUBRIQUE", kTotal);
  rows.Post();
  const int64_t totalRow = static_cast<int64_t>(rows.LastPostID);
  for (int n = 1; n <= Count; ++n)
    QueryExec(Sql("UPDATE TBLwtabpr SET %s=%g WHERE WPR_ID=%d",
                  {SqlIdent("WPR_VAL" + std::to_string(n)), totals[n - 1], totalRow}));
  for (int n = 1; n <= Count; ++n)
    QueryExec(Sql("UPDATE TBLwtabpr SET %s=%s WHERE WPR_UNAME=%s",
                  {SqlIdent("WPR_DESI" + std::to_string(n)), designations[n - 1], User}));
  work.Commit();
  return "#7~0~Rubrique~158~WPR_RUBRIQUE~~~~~" + columns;
}

void ExportCostComparison(const std::string& User, const std::string& Path) {
  TRows rows(Sql("SELECT * FROM TBLwtabpr WHERE WPR_UNAME=%s ORDER BY WPR_ID", {User}));
  std::unique_ptr<TKwExcel> excel(TKwExcel::CreateInstance(nullptr, true));
  struct TEnd {
    TKwExcel& X;
    ~TEnd() {
      X.Close(false);
      X.Quit();
    }
  } end{*excel};
  excel->SetVisible(false);
  // The first open workbook, or a new one.
  excel->SetWorkbook(excel->Application && excel->Workbook ? "" : "Comparatif");
  excel->SetWorksheet("Comparatif");
  int count = 0;
  if (rows.Count() > 0)
    for (int i = 1; i <= kMaxCompared; ++i) {
      const std::string desi = Trim(rows.Text(0, ("WPR_DESI" + std::to_string(i)).c_str()));
      if (desi.empty()) break;
      ++count;
      excel->Select(TKwExcel::C2X(i + 1, 3));
      excel->SetAsString(desi);
      excel->SetBorders("LTRB:MEDIUM");
      excel->SetBkColor(clBtnFace);
    }
  for (int r = 0; r < rows.Count(); ++r) {
    excel->Select(TKwExcel::C2X(1, r + 4));
    excel->SetAsString(rows.Text(r, "WPR_RUBRIQUE"));
    excel->SetBorders("LTRB:MEDIUM");
    excel->SetBkColor(clBtnFace);
    excel->SetColumnWidth(27);
    for (int j = 1; j <= count; ++j) {
      excel->Select(TKwExcel::C2X(j + 1, r + 4));
      excel->SetAsDouble(rows.Num(r, ("WPR_VAL" + std::to_string(j)).c_str()));
      excel->SetColumnWidth(17);
      excel->SetBorders("LTRB:MEDIUM");
      excel->SetNumericFmt("# ##0,00");
    }
  }
  excel->Select("A1:" + TKwExcel::C2X(count + 1, 1));
  excel->Fusion(true);
  excel->Select("A1");
  excel->SetAsString("Comparatif Prix de revient");
  excel->Select("A1:" + TKwExcel::C2X(count + 1, 1));
  excel->SetBorders("LTRB:THICK");
  excel->SetTextAlignment(eaCenter);
  excel->SetBkColor(clBtnFace);
  excel->ChangeFont("Arial", 12, TFontStyles{fsBold}, clBlack);
  excel->SaveAs(Path);
}

TAV_DEFINE_COMPONENT(TFRMwtabpr, TKwBaseForm, m) {
  m.Field("TBLwtabpr", &TFRMwtabpr::TBLwtabpr);
  m.Field("PGC1", &TFRMwtabpr::PGC1);
  m.Field("TBS1", &TFRMwtabpr::TBS1);
  m.Field("TBScomp", &TFRMwtabpr::TBScomp);
  m.Field("TBShisto", &TFRMwtabpr::TBShisto);
  m.Field("PANa", &TFRMwtabpr::PANa);
  m.Field("PANb", &TFRMwtabpr::PANb);
  m.Field("PAN3", &TFRMwtabpr::PAN3);
  m.Field("BTNadd", &TFRMwtabpr::BTNadd);
  m.Field("BTNremove", &TFRMwtabpr::BTNremove);
  m.Field("BTNapply", &TFRMwtabpr::BTNapply);
  m.Field("BTNexcel", &TFRMwtabpr::BTNexcel);
  m.Field("BTNprint", &TFRMwtabpr::BTNprint);
  m.Field("DBR1", &TFRMwtabpr::DBR1);
  m.Field("CHK1", &TFRMwtabpr::CHK1);
  m.Method("FRMwtabprCreate", &TFRMwtabpr::FRMwtabprCreate);
  m.Method("BTNaddClick", &TFRMwtabpr::BTNaddClick);
  m.Method("BTNremoveClick", &TFRMwtabpr::BTNremoveClick);
  m.Method("BTNapplyClick", &TFRMwtabpr::BTNapplyClick);
  m.Method("BTNexcelClick", &TFRMwtabpr::BTNexcelClick);
  m.Method("BTNprintClick", &TFRMwtabpr::BTNprintClick);
  m.Method("CHK1Change", &TFRMwtabpr::CHK1Change);
}

void TFRMwtabpr::FRMwtabprCreate(TObject*) {
  FChart = new TKwChart(this);
  FChart->SetParent(TBShisto);
  FChart->SetAlign(alClient);
  FChart->SetColor(clWhite);
  FChart->SetView3D(true);
  auto* toolbar = new TChartToolbar(this);
  toolbar->SetParent(TBShisto);
  toolbar->SetAlign(alTop);
  toolbar->SetChart(FChart);
  for (int i = 0; i < kMaxCompared; ++i)
    for (TChartSeriesKind kind : {ckPie, ckBar}) {
      TChartSeries* s = FChart->AddSeries(kind);
      s->SetGradient(true);
      s->SetDepth(25);
      s->SetActive(false);
    }
  FMode = ParamString("Mode");
  FArtId = ParamInteger("ArtID");
  FCdlIdOf = ParamInteger("CdlIDOF");
  FUser = PAR_S["USER_ID"];
  for (TListBox** box : {&FOffered, &FChosen}) {
    *box = new TListBox(this);
    (*box)->SetParent(box == &FOffered ? PANa : PANb);
    (*box)->SetAlign(alClient);
    // In the offered query's order: two cost prices of the same text both stay.
    (*box)->SetSorted(false);
    (*box)->Font().SetName("Courier new");
    (*box)->Font().SetSize(8);
    TListBox* source = *box;
    source->OnDblClick = [this, source](TObject*) { MoveSelection(source); };
  }
  if (PGC1 && TBS1) PGC1->SetActivePage(TBS1);
  TBLwtabpr->SetWhereFilterManager(Sql("WPR_UNAME=%s", {FUser}).Str());
  TBLwtabpr->Refresh();
  FList = OfferedCostPrices(FMode, FArtId, FCdlIdOf);
  for (const TOfferedCostPrice& o : FList) FOffered->Items().AddObject(o.Text, IdTag(o.Id));
  // The user's rows of the last comparison are shown again, under their designations.
  if (DBR1 && TBLwtabpr->GetReccount() > 0) {
    std::string columns = "#7~0~Rubrique~158~WPR_RUBRIQUE~~~~~";
    TBLwtabpr->Go(1);
    for (int n = 1; n <= kMaxCompared; ++n) {
      const std::string desi = Trim(TBLwtabpr->Field("WPR_DESI" + std::to_string(n))->GetAsString());
      if (desi.empty()) break;
      columns += desi + "~120~WPR_VAL" + std::to_string(n) + "~~~~~";
    }
    DBR1->SetColDef(columns);
  }
  if (BTNexcel) BTNexcel->SetEnabled(TBLwtabpr->GetReccount() > 0);
  if (BTNprint) BTNprint->SetEnabled(TBLwtabpr->GetReccount() > 0);
  UpdateMoveButtons();
}

void TFRMwtabpr::BTNaddClick(TObject*) { MoveSelection(FOffered); }
void TFRMwtabpr::BTNremoveClick(TObject*) { MoveSelection(FChosen); }

void TFRMwtabpr::MoveSelection(TListBox* Source) {
  if (Source == FOffered && FChosen->Count() >= kMaxCompared)
    MsgAbort("Nombre maximum de prix de revient sélectionnable atteint");
  const int index = Source->ItemIndex();
  if (index < 0) return;
  if (TBScomp) TBScomp->SetTabVisible(false);
  if (TBShisto) TBShisto->SetTabVisible(false);
  if (BTNapply) BTNapply->SetEnabled(true);
  TListBox* target = Source == FOffered ? FChosen : FOffered;
  const std::string text = Source->Items()[index];
  TObject* id = Source->Items().Objects(index);
  const int added = target->Items().AddObject(text, id);
  target->SetItemIndex(added);
  Source->Items().Delete(index);
  if (Source->Count() > 0) Source->SetItemIndex(index < Source->Count() ? index : Source->Count() - 1);
  UpdateMoveButtons();
}

void TFRMwtabpr::UpdateMoveButtons() {
  if (BTNadd) BTNadd->SetEnabled(FOffered->Count() > 0);
  if (BTNremove) BTNremove->SetEnabled(FChosen->Count() > 0);
}

void TFRMwtabpr::BTNapplyClick(TObject*) {
  if (FChosen->Count() < 2) MsgAbort("Sélectionner au moins 2 prix de revient");
  BuildComparison();
  const bool rows = TBLwtabpr->GetReccount() > 0;
  if (BTNexcel) BTNexcel->SetEnabled(rows);
  if (BTNprint) BTNprint->SetEnabled(rows);
  if (TBScomp) TBScomp->SetTabVisible(true);
  if (TBShisto) TBShisto->SetTabVisible(true);
  if (BTNapply) BTNapply->SetEnabled(false);
  if (PGC1 && TBScomp) PGC1->SetActivePage(TBScomp);
}

void TFRMwtabpr::BuildComparison() {
  std::vector<int64_t> chosen;
  for (int i = 0; i < FChosen->Count(); ++i) chosen.push_back(IdUntag(FChosen->Items().Objects(i)));
  int count = 0;
  const std::string columns = BuildCostComparison(FUser, FMode, FList, chosen, count);
  if (DBR1) DBR1->SetColDef(columns);
  TBLwtabpr->Refresh();
  FillChart(count);
}

void TFRMwtabpr::FillChart(int Count) {
  for (int i = 0; i < FChart->SeriesCount(); ++i) {
    FChart->Series(i)->Clear();
    FChart->Series(i)->SetActive(false);
  }
  TKwTable& t = *TBLwtabpr;
  const int rows = t.GetReccount();
  // Every row but the last, the total.
  for (int r = 1; r < rows; ++r) {
    t.Go(r);
    const std::string label = t.Field("WPR_RUBRIQUE")->GetAsString();
    for (int j = 1; j <= Count && j <= kMaxCompared; ++j) {
      const double value = t.Field("WPR_VAL" + std::to_string(j))->GetAsDouble();
      TChartSeries* pie = FChart->Series(2 * (j - 1));
      TChartSeries* bar = FChart->Series(2 * (j - 1) + 1);
      pie->Add(value, label);
      bar->Add(value, label);
      bar->SetActive(true);
      bar->SetMarksVisible(false);
      bar->SetTitle(t.Field("WPR_DESI" + std::to_string(j))->GetAsString());
    }
  }
  if (rows > 0) t.Go(1);
}

void TFRMwtabpr::CHK1Change(TObject*) { FChart->SetInterval(CHK1 && CHK1->Checked() ? 40 : 0); }

void TFRMwtabpr::BTNexcelClick(TObject*) {
  FExported = DocumentTempFolder() + "/Comparatif_prix_de_revient.xlsx";
  ExportCostComparison(FUser, FExported);
  if (OpenWithDesktopHook) OpenWithDesktopHook(FExported);
}

void TFRMwtabpr::BTNprintClick(TObject*) { OpenReport("RPTbilanaf01.rpt", "<UserID>=" + FUser); }
