// "Conso OF" against its golden file: received order lines, components
// with and without a gap, an order of quantity 0 skipped, other movements
// ignored; the report's private folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "../definitions/ProjectSession.h"
#include "MVProd/shell/MvCompanyTools.h"
#include "TavVcl/foundation/KwSqlTools.h"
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
