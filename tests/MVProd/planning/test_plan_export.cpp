// The load simulations' workbook exports, read back from the written
// workbook: the operators, the OF rows of the first model with their day
// headings, the load rows of the second with their daily quantities, the
// aborts, and the workbook saved and not opened when filling fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "LoadTest.h"
#include "MVProd/planning/MvPlanExport.h"
#include "MVProd/planning/UFRMplanshow.h"
#include "MVProd/planning/UPlanCharge.h"
#include "MVProd/shell/MvDocuments.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/office/Workbook.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Variants.h"

namespace {

class PlanExport : public mvtest::LoadTest {
 protected:
  void SetUp() override {
    LoadTest::SetUp();
    if (HasFatalFailure()) return;
    PAR_S.PutItem("PCT_ID", "1");
    Exec("INSERT INTO TBLplantete (PCT_ID, PCT_DATDEB, PCT_DATFIN) VALUES (1, '20261216', '20261231')");
    Presse = PlanPost("PRESSE", mvtest::TPS, 1);
    Operator = Row("INSERT INTO TBLcollaborat (COL_CODE, COL_NOM, COL_NBHTHJ, COL_TIE_ID, COL_LOGNAME) VALUES "
                   "('OP1', 'Martin', 7.5, 0, '')",
                   {});
    Row("INSERT INTO TBLcollaborat (COL_CODE, COL_NOM, COL_NBHTHJ, COL_TIE_ID, COL_LOGNAME) VALUES ('ADM', "
        "'Admin', 8, 0, 'admin')",
        {});
    Customer = Row("INSERT INTO TBLtiers (TIE_CODE, TIE_DESI) VALUES ('CLA', 'Client A')", {});
    Param("CHG_REPMOD", Models.Path());
    Param("CHG_REPRES", Results.Path() + "/out");
    FSavedOpen = OpenWithDesktopHook;
    OpenWithDesktopHook = [this](const std::string& File) { OpenedFiles.push_back(File); };
  }
  void TearDown() override {
    OpenWithDesktopHook = FSavedOpen;
    PAR_S.PutItem("PCT_ID", "");
    LoadTest::TearDown();
  }
  void Param(const std::string& Code, const std::string& Value) {
    Sql("DELETE FROM TBLparsoc WHERE PSO_CODE=%s", {Code});
    Sql("INSERT INTO TBLparsoc (PSO_CODE, PSO_SOC_ID, PSO_VALDEF) VALUES (%s, 1, %s)", {Code, Value});
  }
  // A model workbook: a text in a cell the export leaves alone, and a
  // sheet of its own with a formula.
  void Model(const std::string& Name, int KeptCol) {
    TWorkbook wb;
    TWorksheet* graph = wb.AddSheet("Graph");
    graph->At(1, KeptCol - 1).Value = Variant(std::string("modèle"));
    graph->At(2, KeptCol - 1).Value = Variant(std::string("modèle"));
    wb.AddSheet("Ressources");
    TWorksheet* other = wb.AddSheet("Calcul");
    other->At(0, 0).Formula = "Graph!N1+1";
    wb.SaveAs(Models.File(Name));
  }
  // A cell read back: "S:text", "N:number", "D:dd/mm/yyyy hh:nn", "" when empty.
  static std::string Cell(const TWorkbook& Wb, const std::string& Sheet, int Col, int Row) {
    const TCell* c = Wb.FindSheet(Sheet)->Find(Row - 1, Col - 1);
    if (!c || c->Value.IsEmpty()) return "";
    if (c->Value.VarType() == varDate) return "D:" + FormatDateTime("dd/mm/yyyy hh:nn", c->Value.DoubleRef());
    if (c->Value.IsString()) return "S:" + c->Value.StringRef();
    return "N:" + VarToStr(c->Value);
  }
  // Each row of the sheet "Graph" by the text in column Col.
  static std::map<std::string, int> RowsBy(const TWorkbook& Wb, int Col) {
    std::map<std::string, int> out;
    for (int r = 2; r < 20; ++r)
      if (const std::string v = Cell(Wb, "Graph", Col, r); !v.empty()) out[v.substr(2)] = r;
    return out;
  }
  std::string Code(int64_t Of) { return Cells("SELECT CDL_CODE FROM TBLligcomde WHERE CDL_ID=%d", {Of})[0]; }
  int64_t LoadItem(int64_t Post, int64_t Of, int64_t Ofl, int64_t Ofs, TDateTime From, TDateTime To, double Hours,
                   double Qty, const char* Type = "MAC") {
    return Row("INSERT INTO TBLplancharge (PCG_PCT_ID, PCG_PST_ID, PCG_CDL_IDOF, PCG_OFL_ID, PCG_OFS_ID, PCG_DATDEB, "
               "PCG_DATFIN, PCG_HTOT, PCG_QTPROD, PCG_TYPRES, PCG_RANG, PCG_ORDRE) VALUES (1, %d, %d, %d, %d, %g, %g, "
               "%g, %g, %s, 10, 1)",
               {Post, Of, Ofl, Ofs, From, To, Hours, Qty, std::string(Type)});
  }
  std::unique_ptr<TFRMplanshow> Screen(const std::string& Params = "") {
    std::unique_ptr<TFRMplanshow> s(dynamic_cast<TFRMplanshow*>(OpenForm("FRMplanshow", Params)));
    if (s) s->Show();
    return s;
  }
  tavtest::TempDir Models, Results;
  int64_t Presse = 0, Operator = 0, Customer = 0;
  std::vector<std::string> OpenedFiles;
  std::function<void(const std::string&)> FSavedOpen;
};

TEST(PlanExportRules, DayColumnsFoldersAndStates) {
  for (const auto& [text, n] : std::vector<std::pair<std::string, int>>{
           {"35", 35}, {"12", 12}, {"abc", 35}, {"", 35}, {"3.5", 35}, {"7x", 35}})
    EXPECT_EQ(ExcelDayColumns(text), n) << text;
  EXPECT_EQ(ExcelFolder(""), "/");
  EXPECT_EQ(ExcelFolder("/srv/modeles"), "/srv/modeles/");
  EXPECT_EQ(ExcelFolder("/srv/modeles/"), "/srv/modeles/");
  for (const auto& [state, text] : std::vector<std::pair<std::string, std::string>>{
           {"1", "D"}, {"2", "L"}, {"4", "R"}, {"64", "A"}, {"128", "P"}, {"8", "8"}, {"16", "16"}, {"32", "32"}})
    EXPECT_EQ(ExcelOfState(state), text) << state;
}

TEST_F(PlanExport, TheFirstModelListsTheOpenOFsOfTheHorizonWithTheirDates) {
  Model("planning_mod.xlsx", 4);
  const int64_t a = Of(FArt, {.Ordered = 10, .Delivered = 2, .Rejected = 0.5, .State = 2});
  Row("INSERT INTO TBLtetcomde (CDT_CODE, CDT_TIE_IDCDE) VALUES ('CC1', %d)", {Customer});
  Sql("UPDATE TBLligcomde SET CDL_DEBPL=%g, CDL_FINPL=%g, CDL_DATNEG='20261220', CDL_TPSRES=12, CDL_COL_ID=%d, "
      "CDL_CODEORI='CC1' WHERE CDL_ID=%d",
      {At(2026, 12, 17, 8), At(2026, 12, 18, 12), Operator, a});
  // Simulated date, need date of the sales line it was made for, and the earliest planned start.
  const int64_t b = Of(FArt, {.State = 128});
  Sql("UPDATE TBLligcomde SET CDL_DEBPL=%g, CDL_FINPL=%g, CDL_DATNEG='20261221', CDL_DATSIM='20261222', "
      "CDL_CDL_MID=55 WHERE CDL_ID=%d",
      {At(2026, 12, 15, 10), At(2026, 12, 16, 10), b});
  Sql("INSERT INTO TBLligcomde (CDL_MID, CDL_SCM_ID, CDL_DATNEG) VALUES (55, %d, '20261230')", {PAR_I["VTE_CDE"]});
  // Pegged by the net requirements; not planned.
  const int64_t c = Of(FArt, {.State = 1});
  Sql("UPDATE TBLligcomde SET CDL_DATNEG='20261223', CDL_CBNIDP=9 WHERE CDL_ID=%d", {c});
  Sql("INSERT INTO TBLligcomde (CDL_CBNIDF, CDL_SCM_ID, CDL_DATNEG) VALUES (9, %d, '20261225')", {PAR_I["VTE_CDE"]});
  // Finished, or due after the horizon: not listed.
  const int64_t done = Of(FArt, {.State = 8});
  const int64_t late = Of(FArt, {.State = 2});
  Sql("UPDATE TBLligcomde SET CDL_DATNEG='20261224', CDL_DEBPL=%g WHERE CDL_ID=%d", {At(2026, 12, 1), done});
  Sql("UPDATE TBLligcomde SET CDL_DATNEG='20270115', CDL_DEBPL=%g WHERE CDL_ID=%d", {At(2026, 12, 1), late});

  auto s = Screen("DRG=X");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->BTNexcel->MenuItems(), "");
  s->BTNexcel->SendClick();
  ASSERT_EQ(OpenedFiles.size(), 1u);
  const std::string file = OpenedFiles[0];
  EXPECT_EQ(std::filesystem::path(file).parent_path().string(), Results.Path() + "/out");
  EXPECT_TRUE(std::filesystem::path(file).filename().string().starts_with("planning"));
  auto wb = TWorkbook::Load(file);
  EXPECT_EQ(Cell(*wb, "Ressources", 1, 2), "S:ADM");
  EXPECT_EQ(Cell(*wb, "Ressources", 2, 3), "S:7,5");
  EXPECT_EQ(Cell(*wb, "Ressources", 1, 3), "S:OP1");
  // 35 day headings from the earliest planned start.
  EXPECT_EQ(Cell(*wb, "Graph", 14, 1), "D:15/12/2026 00:00");
  EXPECT_EQ(Cell(*wb, "Graph", 48, 1), "D:18/01/2027 00:00");
  EXPECT_EQ(Cell(*wb, "Graph", 49, 1), "");
  const auto rows = RowsBy(*wb, 5);
  ASSERT_EQ(rows.size(), 3u);
  const std::vector<std::pair<int64_t, std::vector<std::string>>> expected = {
      {a,
       {"S:PIECE", "S:PIECE", "S:OP1", "", "S:" + Code(a), "S:L", "S:Client A", "S:7,5", "N:0.5",
        "D:17/12/2026 00:00", "D:18/12/2026 00:00", "D:20/12/2026 00:00", "S:--"}},
      {b,
       {"S:PIECE", "S:PIECE", "", "", "S:" + Code(b), "S:P", "", "S:10", "N:0", "D:15/12/2026 00:00",
        "D:16/12/2026 00:00", "D:22/12/2026 00:00", "D:30/12/2026 00:00"}},
      {c,
       {"S:PIECE", "S:PIECE", "", "", "S:" + Code(c), "S:D", "", "S:10", "N:0", "D:30/12/1899 00:00",
        "D:30/12/1899 00:00", "D:23/12/2026 00:00", "D:25/12/2026 00:00"}}};
  for (const auto& [of, cells] : expected) {
    ASSERT_TRUE(rows.count(Code(of))) << Code(of);
    const int row = rows.at(Code(of));
    for (int col = 1; col <= 13; ++col) {
      if (col == 4) continue;  // the model's own column
      EXPECT_EQ(Cell(*wb, "Graph", col, row), cells[col - 1]) << Code(of) << " column " << col;
    }
  }
  // What the export does not write is the model's.
  EXPECT_EQ(Cell(*wb, "Graph", 4, 2), "S:modèle");
  EXPECT_EQ(wb->FindSheet("Calcul")->Find(0, 0)->Formula, "Graph!N1+1");
}

TEST_F(PlanExport, TwoExportsOfOneSecondShareTheFileAndAFailureSavesWithoutOpening) {
  Model("planning_mod.xlsx", 4);
  const int64_t a = Of(FArt, {.State = 2});
  Sql("UPDATE TBLligcomde SET CDL_DEBPL=%g, CDL_DATNEG='20261220' WHERE CDL_ID=%d", {At(2026, 12, 17, 8), a});
  const TDateTime stamp = At(2026, 12, 19, 10, 20, 30);
  const std::string first = ExportPlanningOFs(nullptr, At(2026, 12, 31), stamp);
  EXPECT_EQ(first, Results.Path() + "/out/planning20261219102030.xlsx");
  {
    auto wb = TWorkbook::Load(first);
    wb->FindSheet("Calcul")->At(5, 5).Value = Variant(std::string("ajouté"));
    wb->Save();
  }
  Param("CHG_NBCOLXL", "abc");
  EXPECT_EQ(ExportPlanningOFs(nullptr, At(2026, 12, 31), stamp), first);
  {
    auto wb = TWorkbook::Load(first);
    EXPECT_EQ(Cell(*wb, "Calcul", 6, 6), "S:ajouté");  // the same file, not a new copy
    EXPECT_EQ(Cell(*wb, "Graph", 48, 1), "D:20/01/2027 00:00");
    EXPECT_EQ(Cell(*wb, "Graph", 5, 2), "S:" + Code(a));
  }
  // An OF with neither need nor simulated date cannot be written: the workbook is saved as far as it got and
  // not opened.
  const int64_t bad = Of(FArt, {.State = 2});
  Sql("UPDATE TBLligcomde SET CDL_DEBPL=%g, CDL_DATNEG='' WHERE CDL_ID=%d", {At(2026, 12, 18), bad});
  Exec("DELETE FROM TBLcollaborat WHERE COL_CODE='ADM'");
  auto s = Screen("DRG=X");
  EXPECT_THROW(s->ExportExcel(), Exception);
  EXPECT_TRUE(OpenedFiles.empty());
  EXPECT_EQ(TWorkbookApp::Running() ? TWorkbookApp::Running()->Workbooks.size() : 0u, 0u);
  std::vector<std::string> written;
  for (const auto& e : std::filesystem::directory_iterator(Results.Path() + "/out"))
    if (e.path().string() != first) written.push_back(e.path().string());
  ASSERT_EQ(written.size(), 1u);
  auto wb = TWorkbook::Load(written[0]);
  EXPECT_EQ(Cell(*wb, "Ressources", 1, 2), "S:OP1");
  EXPECT_EQ(Cell(*wb, "Graph", 14, 1), "D:17/12/2026 00:00");
}

TEST_F(PlanExport, TheSecondModelWritesTheNamedColumnsAndTheDailyQuantities) {
  Model("planning_mod2.xlsx", 21);
  Param("CHG_NBCOLXL", "3");
  const int64_t a = MakeOf({{.Oper = 10, .Hours = 4, .Qty = 10, .Received = 6, .Post = Presse}},
                           {.Ordered = 10, .Delivered = 2, .State = 2});
  const int64_t opA = Ids[10];
  Sql("UPDATE TBLligof SET OFL_COL_ID=%d, OFL_NBOUT=2 WHERE OFL_ID=%d", {Operator, opA});
  Sql("UPDATE TBLligcomde SET CDL_PRIO=3, CDL_CODEORI='CMD1', CDL_DATNEG='20261220' WHERE CDL_ID=%d", {a});
  Sql("INSERT INTO TBLligcomde (CDL_CODE, CDL_TIE_ID, CDL_DATNEG, CDL_SCM_ID) VALUES ('CMD1', %d, '20261219', %d)",
      {Customer, PAR_I["VTE_CDE"]});
  const int64_t b = MakeOf({{.Oper = 20, .Hours = 1, .Post = Presse}}, {.State = 64});
  const int64_t opB = Ids[20];
  Sql("UPDATE TBLligcomde SET CDL_DATNEG='20261221' WHERE CDL_ID=%d", {b});

  auto s = Screen();
  // No post marked for export.
  EXPECT_EQ(Refusal([&] { s->ExportExcel2(); }), "Aucun poste coché \"Export EXCEL\"");
  Sql("UPDATE TBLposte SET PST_EXCEL='X' WHERE PST_ID=%d", {Presse});

  // The start day goes to column 22 whatever its hour, the next day to 23; the days before the start and after the
  // third heading are skipped; grouping items and posts not marked are left out.
  LoadItem(Presse, a, opA, 501, At(2026, 12, 16, 9), At(2026, 12, 16, 11), 2, 3);
  LoadItem(Presse, a, opA, 501, At(2026, 12, 17, 8), At(2026, 12, 17, 12), 4, 4);
  LoadItem(Presse, a, opA, 501, At(2026, 12, 15, 8), At(2026, 12, 15, 9), 1, 9);
  LoadItem(Presse, a, opA, 501, At(2026, 12, 19, 8), At(2026, 12, 19, 9), 1, 5);
  LoadItem(Presse, a, opA, 501, At(2026, 12, 16, 8), At(2026, 12, 16, 9), 100, 100, "GRP");
  LoadItem(FPost, a, opA, 502, At(2026, 12, 16, 8), At(2026, 12, 16, 9), 7, 7);
  // An operation without time line.
  LoadItem(Presse, b, opB, 0, At(2026, 12, 18, 8), At(2026, 12, 18, 9), 1, 2);

  s->FRMplanshowDataInit(nullptr);
  EXPECT_EQ(s->BTNexcel->MenuItems(), "1=Modèle 1;2=Modèle 2");
  ASSERT_TRUE(s->BTNexcel->OnMenuItemClick);
  s->BTNexcel->OnMenuItemClick(s->BTNexcel, 2);
  ASSERT_EQ(OpenedFiles.size(), 1u);
  EXPECT_TRUE(std::filesystem::path(OpenedFiles[0]).filename().string().starts_with("planning2V"));
  auto wb = TWorkbook::Load(OpenedFiles[0]);
  // Operators without a login name only.
  EXPECT_EQ(Cell(*wb, "Ressources", 1, 2), "S:OP1");
  EXPECT_EQ(Cell(*wb, "Ressources", 2, 2), "S:7,5");
  EXPECT_EQ(Cell(*wb, "Ressources", 1, 3), "");
  EXPECT_EQ(Cell(*wb, "Graph", 21, 1), "");
  EXPECT_EQ(Cell(*wb, "Graph", 22, 1), "D:16/12/2026 00:00");
  EXPECT_EQ(Cell(*wb, "Graph", 24, 1), "D:18/12/2026 00:00");
  EXPECT_EQ(Cell(*wb, "Graph", 25, 1), "");
  const std::vector<std::vector<std::string>> expected = {
      {"", "S:CMD1", "S:Client A", "S:PIECE", "S:PIECE", "S:" + Code(a), "S:L", "S:3", "S:OP1", "S:PRESSE", "",
       "S:2", "S:10", "N:10", "N:6", "N:4", "N:8", "D:15/12/2026 08:00", "D:19/12/2026 09:00", "D:20/12/2026 00:00",
       "D:19/12/2026 00:00", "N:3", "N:4", ""},
      {"", "", "", "S:PIECE", "S:PIECE", "S:" + Code(b), "S:A", "S:0", "", "S:PRESSE", "", "S:0", "S:20",
       "N:10", "N:0", "N:10", "N:1", "D:18/12/2026 08:00", "D:18/12/2026 09:00", "D:21/12/2026 00:00", "S:modèle",
       "", "", ""}};
  for (size_t r = 0; r < expected.size(); ++r)
    for (int col = 1; col <= 24; ++col)
      EXPECT_EQ(Cell(*wb, "Graph", col, static_cast<int>(r) + 2), expected[r][col - 1])
          << "row " << r + 2 << " column " << col;
  EXPECT_EQ(Cell(*wb, "Graph", 1, 4), "");
  EXPECT_EQ(wb->FindSheet("Calcul")->Find(0, 0)->Formula, "Graph!N1+1");
}

TEST_F(PlanExport, AMissingModelAbortsWithItsPathAndWritesNothing) {
  Sql("UPDATE TBLposte SET PST_EXCEL='X' WHERE PST_ID=%d", {Presse});
  auto s = Screen();
  for (const auto& [model, call] : std::vector<std::pair<std::string, std::function<void()>>>{
           {"planning_mod.xlsx", [&] { s->ExportExcel(); }}, {"planning_mod2.xlsx", [&] { s->ExportExcel2(); }}})
    EXPECT_EQ(Refusal(call), "Fichier modèle non trouvé\r\n" + Models.Path() + "/" + model);
  EXPECT_FALSE(std::filesystem::exists(Results.Path() + "/out"));
  EXPECT_TRUE(OpenedFiles.empty());
}

}  // namespace
