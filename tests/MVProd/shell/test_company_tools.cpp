// "Conso OF" against its golden file: received order lines, components
// with and without a gap, an order of quantity 0 skipped, other movements
// ignored; the report's private folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "../definitions/ProjectSession.h"
#include "MVProd/shell/MvCompanyTools.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwSession.h"
#include "TestFiles.h"
#include "platform/os/Files.h"

namespace {

using tavtest::ReadAll;

class ShellCompanyTools : public mvtest::ProjectSessionTest {
protected:
  void SetUp() override {
    mvtest::ProjectSessionTest::SetUp();
    SessionEngine = deMySql;
  }
};

TEST_F(ShellCompanyTools, ConsoOfMatchesItsGoldenFile) {
  tavtest::TempDir dir;
  const std::string file = dir.Path() + "/ConsoOF.csv";
  EXPECT_EQ(WriteConsoOfReport(file, 7), 0);
  EXPECT_EQ(ReadAll(file), "OF;Date Rec;QTE;Recept;Compo;Besoin;Servi;Ecart\r\n");

  Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE) VALUES (1, 'A1'), (2, 'A2'), (3, 'A3'), (4, 'A4')");
  // Orders 100 (10 to make), 200 (quantity 0) and 300 (3), with their components.
  Exec("INSERT INTO TBLligcomde (CDL_ID, CDL_CODE, CDL_QTCOM, CDL_QTLIV, CDL_ART_ID, CDL_CDL_IDOF) VALUES "
       "(100, 'OF100', 10, 0, 0, 0), (101, '', 20, 8, 1, 100), (102, '', 3, 1.5, 2, 100), "
       "(200, 'OF200', 0, 0, 0, 0), (201, '', 5, 0, 4, 200), "
       "(300, 'OF300', 3, 0, 0, 0), (301, '', 2, 0.6, 3, 300), (302, '', 1, 0.3333, 2, 300)");
  Exec("INSERT INTO TBLligmove (MVL_CODE, MVL_SCM_ID, MVL_CDL_ID, MVL_CDL_IDOF, MVL_QTCOM) VALUES "
       "('M1', 7, 100, 100, 2), ('M2', 7, 100, 100, 3), "
       "('M3', 7, 200, 200, 4), ('M4', 7, 300, 300, 1), "
       "('M5', 8, 300, 300, 9)");
  EXPECT_EQ(WriteConsoOfReport(file, 7), 2);
  EXPECT_EQ(ReadAll(file), ReadAll(tavtest::TestDataDir() + "/shell/ConsoOF.csv"));
}

TEST_F(ShellCompanyTools, ReportFolderIsPrivateAndNew) {
  const std::string a = ConsoOfReportPath(), b = ConsoOfReportPath();
  EXPECT_NE(a, b);
  const std::string folder = a.substr(0, a.rfind('/'));
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(a.substr(a.rfind('/') + 1), "ConsoOF.csv");
  RemoveDir(folder);
  RemoveDir(b.substr(0, b.rfind('/')));
}

}  // namespace

TKwRtEnuItem* ENUtyparticle();

namespace {

// "Maj unité BT": each article but the affairs takes its partner article's
// stock unit, its sale unit without one, unit 1 when neither is known; the
// nomenclature lines follow their article.
TEST_F(ShellCompanyTools, ArticleUnitsFollowThePartnerArticles) {
  Exec("CREATE TABLE ARTICLES (ARTID INT, ARUIDSTOCK INT, ARUIDVENTE INT)");
  Exec("INSERT INTO ARTICLES VALUES (11, 5, 6), (12, 0, 6), (13, NULL, 6), (14, 9, 9)");
  Exec("INSERT INTO TBLunite (UNI_ID, UNI_CODE, UNI_MARUID) VALUES (2, 'KG', 5), (3, 'U', 6), (4, 'X', 0)");
  const int64_t affair = ENUtyparticle()->GetIntVal("AFF");
  Exec(SqlFormat("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_MARTID, ART_TYPE, ART_UNI_IDV, ART_UNI_IDM) VALUES "
                 "(1, 'A1', 11, 1, 0, 0), (2, 'A2', 12, 1, 0, 0), (3, 'A3', 13, 1, 0, 0), (4, 'A4', 14, 1, 0, 0), "
                 "(5, 'A5', 0, 1, 0, 0), (6, 'AFF', 11, %d, 7, 7)",
                 {affair}, deMySql)
           .Str());
  Exec("INSERT INTO TBLlignomenc (NOL_ID, NOL_ART_ID, NOL_UNI_ID) VALUES (1, 1, 0), (2, 6, 8)");
  UpdateArticleUnitsFromPartner();
  EXPECT_EQ(QueryList("SELECT CONCAT(ART_UNI_IDV, '/', ART_UNI_IDM) FROM TBLarticle ORDER BY ART_ID", {}),
            "2/2,3/3,3/3,1/1,1/1,7/7");
  EXPECT_EQ(QueryList("SELECT NOL_UNI_ID FROM TBLlignomenc ORDER BY NOL_ID", {}), "2,8");
}

// "MAJ Nom. Lot": the OF receipts, all or those listed.
TEST_F(ShellCompanyTools, KitLotLinesAreTheReceiptsAskedFor) {
  Exec("INSERT INTO TBLligmove (MVL_ID, MVL_CODE, MVL_SCM_ID) VALUES (1, 'R1', 7), (2, 'R2', 7), (3, 'C3', 8), "
       "(4, 'R4', 7)");
  struct Case {
    bool All;
    const char* List;
    std::vector<int64_t> Lines;
  };
  for (const Case& c : std::vector<Case>{{true, "", {1, 2, 4}},
                                         {false, "4, 1", {1, 4}},
                                         {false, "3,x,,2", {2}},
                                         {false, "", {}},
                                         {false, "9", {}}}) {
    SCOPED_TRACE(c.List);
    EXPECT_EQ(KitLotReceiptLines(7, c.All, c.List), c.Lines);
  }
}

}  // namespace
