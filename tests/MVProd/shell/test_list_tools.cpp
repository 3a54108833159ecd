// The tools of a list window on MariaDB: the quick search whose quotes,
// wildcards and backslashes match only themselves, "+" as AND, the
// selection's condition, its marks, and the CSV export of a fixture list
// with its quoting, hidden columns, decimals and codes.
#include <gtest/gtest.h>

#include "../definitions/ProjectSession.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvDocuments.h"
#include "MVProd/shell/MvListTools.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/session/KwGrid.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/os/Files.h"
#include "platform/os/SysInfo.h"
#include "platform/rtl/Classes.h"

namespace {

class ListTools : public mvtest::ProjectSessionBoxesTest {
 protected:
  void SetUp() override {
    mvtest::ProjectSessionBoxesTest::SetUp();
    SessionEngine = deMySql;
    Exec(
        "INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1, ART_PACH, ART_DCRE, ART_ENSEMBLE, ART_LIS) "
        "VALUES "
        "(1, 'VIS', 'Vis l''acier; \"six\"', 12.5, '20260314', '', 1), (2, 'ECROU', 'Ecrou 50%', 0, '', '', "
        "0), "
        "(3, '0012', 'Rondelle 5000 (inox)', 3, '', '', 5), (4, 'BARRE', 'Barre a\\\\b', 1, '', '', 0)");
    List.SqlText = "SELECT ART_ID, ART_CODE, ART_DESI1, ART_PACH, ART_DCRE FROM TBLarticle";
    List.SetOrderClause("ART_ID");
    ASSERT_EQ(List.OpenQuery(TSqlText::Trusted(List.SqlText)), 0);
    Grid.SetColDef(
        "#7~0~N°~2~ART_ID~~~~~Code~80~ART_CODE~~~~~Libellé~200~ART_DESI1~~~~~Prix~60~ART_PACH~~~~~Créé le~"
        "70~ART_DCRE~~~~");
  }
  std::string Codes() {
    List.CheckAllReceived();
    std::string codes;
    for (int r = 1; r <= List.RecCount; ++r) {
      List.Go(r);
      codes += (codes.empty() ? "" : ",") + List.Field("ART_CODE")->GetAsString();
    }
    return codes;
  }
  void TearDown() override {
    ListTable.reset();
    GridControl.reset();
    mvtest::ProjectSessionBoxesTest::TearDown();
  }
  // Freed before the session.
  std::unique_ptr<TKwTable> ListTable = std::make_unique<TKwTable>(nullptr);
  std::unique_ptr<TKwGrid> GridControl = std::make_unique<TKwGrid>(nullptr);
  TKwTable& List = *ListTable;
  TKwGrid& Grid = *GridControl;
};

TEST_F(ListTools, QuickSearchMatchesTheTextOnlyAndPlusMeansAnd) {
  const std::string expr = BuildGridSearchExpr(Grid, List);
  EXPECT_EQ(expr,
            "CONCAT(IFNULL(CAST(ART_CODE AS CHAR(255)),''),IFNULL(CAST(ART_DESI1 AS "
            "CHAR(255)),''),IFNULL(CAST(ART_PACH "
            "AS CHAR),''),IFNULL(ART_DCRE,''))");
  struct Case {
    const char* Text;
    const char* Codes;
  } cases[] = {
      {"l'acier", "VIS"},        {"50%", "ECROU"},   {"vis + \"six\"", "VIS"},     {"a\\b", "BARRE"},
      {"rondelle+inox", "0012"}, {"ecrou+inox", ""}, {"", "VIS,ECROU,0012,BARRE"},
  };
  for (const Case& c : cases) {
    BuildSearchFilter(List, expr, c.Text);
    EXPECT_EQ(Codes(), c.Codes) << c.Text;
  }
  BuildSearchFilter(List, expr, "rondelle+inox");
  EXPECT_EQ(List.FilterParamList.Count(), 2);
  EXPECT_EQ(List.FilterParamList.Names(1), "RECH1");
  EXPECT_EQ(IndexOfStr("b", {"a", "b", "b"}), 1);
  EXPECT_EQ(IndexOfStr("B", {"a", "b"}), -1);
  EXPECT_EQ(BuildSearchExpr("SELECT T.ID, T.CODE, UPPER(T.DESI) AS DESI FROM T",
                            {{"CODE", ftChar}, {"DESI", ftEnum}}, deSqlServer),
            "ISNULL(CAST(T.CODE AS VARCHAR(255)),'')");
}

TEST_F(ListTools, SelectionConditionAndMarks) {
  EXPECT_EQ(GetListFromWhere(List), (std::pair<std::string, std::string>{"TBLarticle", "1=1"}));
  BuildSearchFilter(List, "ART_CODE", "o");
  List.SetWhereClause("ART_LIS<>5");
  List.FilterManagerWhere = "ART_PACH<10";
  EXPECT_EQ(GetListFromWhere(List).second, "ART_LIS<>5 AND (ART_PACH<10) AND (ART_CODE LIKE '%o%')");
  List.SetWhereClause("");
  List.FilterManagerWhere = "";
  BuildSearchFilter(List, "ART_CODE", "r");

  QueryExec(MarkListSelectionSql(List, "ART_ENSEMBLE", "SX", 0, deMySql));
  EXPECT_EQ(QueryList("SELECT ART_CODE FROM TBLarticle WHERE ART_ENSEMBLE='X' ORDER BY ART_ID", {}),
            "ECROU,BARRE");
  BuildSearchFilter(List, "ART_CODE", "ecrou");
  QueryExec(MarkListSelectionSql(List, "ART_ENSEMBLE", "DX", 0, deMySql));
  EXPECT_EQ(QueryList("SELECT ART_CODE FROM TBLarticle WHERE ART_ENSEMBLE='X' ORDER BY ART_ID", {}), "BARRE");
  UserSelectionBit = 4;
  BuildSearchFilter(List, "ART_CODE", "");
  MarkListSelection(List, "ART_LIS", "S");
  EXPECT_EQ(QueryList("SELECT ART_LIS FROM TBLarticle ORDER BY ART_ID", {}), "5,4,5,4");
  BuildSearchFilter(List, "ART_CODE", "0012");
  MarkListSelection(List, "ART_LIS", "");
  EXPECT_EQ(QueryList("SELECT ART_LIS FROM TBLarticle ORDER BY ART_ID", {}), "5,4,1,4");
  EXPECT_EQ(MarkListSelectionSql(List, "ART_LIS", "S", 4, deSqlServer).Str(),
            "UPDATE TBLarticle SET TBLarticle.ART_LIS=TBLarticle.ART_LIS | 4 FROM TBLarticle WHERE 1=1 AND "
            "(ART_CODE LIKE "
            "'%0012%')");
  EXPECT_THROW(MarkListSelectionSql(List, "ART_LIS=0 --", "S", 4, deMySql), EConvertError);
}

TEST_F(ListTools, ExportOfAFixtureListIsQuotedAndOpened) {
  tavtest::TempDir home;
  SetEnvironmentVariable("XDG_DATA_HOME", home.Path());
  std::vector<std::string> opened;
  auto saved = OpenWithDesktopHook;
  OpenWithDesktopHook = [&](const std::string& File) { opened.push_back(File); };
  BuildSearchFilter(List, "ART_DESI1", "a");  // VIS, BARRE
  ExportListCsv(Grid, List);
  OpenWithDesktopHook = saved;
  ASSERT_EQ(opened, (std::vector<std::string>{home.Path() + "/tavrix/List.csv"}));
  TStringList lines;
  lines.LoadFromFile(opened[0]);
  ASSERT_EQ(lines.Count(), 6);
  EXPECT_EQ(lines[0].substr(0, 2), ";;");  // the grid has no window
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "Code;Libellé;Prix;Créé le");
  EXPECT_EQ(lines[3], "\"=\"\"VIS\"\"\";\"=\"\"Vis l'acier; \"\"\"\"six\"\"\"\"\"\"\";12,5;14/03/2026");
  EXPECT_EQ(lines[4], "\"=\"\"BARRE\"\"\";\"=\"\"Barre a\\b\"\"\";1;");
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(CsvField("a;b"), "\"a;b\"");
  EXPECT_EQ(CsvField("plain"), "plain");
  UnsetEnvironmentVariable("XDG_DATA_HOME");
}

}  // namespace
