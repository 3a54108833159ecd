// The shared routines of the partner functions against the production and
// partner databases: the export list's documents in the partner's queue,
// the stamp of a last run, the site mask of a location, the partner
// identifiers of articles, the second session and the trace file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "MVProd/exchange/MvPartnerCommon.h"
#include "MVProd/shell/MvSqlTools.h"
#include "PartnerTest.h"
#include "TavVcl/server/KwLogin2.h"
#include "platform/os/Files.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"

namespace {

class PartnerCommon : public mvtest::PartnerTest {
 protected:
  tavtest::Rows Queue() { return PartnerRows("SELECT TRSENTITE, TRSPROFIL, TRSSEPARATEUR, TRSETAT, TRSDELETE, TRSFILE FROM MVAUTOMATE ORDER BY TRSID"); }
};

TEST_F(PartnerCommon, EachDocumentOfTheExportListIsOneQueueRow) {
  struct Case {
    std::vector<std::string> Lines;
    std::vector<std::string> Files;
  } cases[] = {
      {{"E1", "L1", "E2", "L2"}, {"E1\r\nL1", "E2\r\nL2"}},
      // A line before the first document is a document of its own.
      {{"L1", "E1"}, {"L1", "E1"}},
      {{"e1;O'Neil \\ \"quoted\"", "L;x"}, {"e1;O'Neil \\ \"quoted\"\r\nL;x"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    Partner("DELETE FROM MVAUTOMATE");
    WriteExportList(Exchange.File("unused.txt"), c.Lines, 12);
    tavtest::Rows expected;
    for (const std::string& f : c.Files) expected.push_back({"12", "", "V", "I", "N", f});
    EXPECT_EQ(Queue(), expected) << c.Lines.size();
  }
  EXPECT_FALSE(FileExists(Exchange.File("unused.txt")));
}

TEST_F(PartnerCommon, WithTheAutomatonFileTheListGoesToItsFile) {
  PAR_B.PutItem("AUTOMATE_FIC", true);
  const std::string file = Exchange.File("ACH_1.txt");
  WriteExportList(file, {"E1", "L1"}, 3);
  EXPECT_TRUE(Queue().empty());
  // Mode "A" reads the file back and removes it; another mode only removes it.
  EXPECT_EQ(OpenExportList(file, "A"), (std::vector<std::string>{"E1", "L1"}));
  EXPECT_FALSE(FileExists(file));
  WriteExportList(file, {"E2"}, 3);
  EXPECT_TRUE(OpenExportList(file, "N").empty());
  EXPECT_FALSE(FileExists(file));
  PAR_B.PutItem("AUTOMATE_FIC", false);
}

TEST_F(PartnerCommon, TheLastRunIsEmptyFirstThenTheStampLessAnHour) {
  std::string last = "x";
  StampLastRun("MV_DATART", false, last);
  EXPECT_EQ(last, "");
  EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM TBLparsoc WHERE PSO_CODE='MV_DATART' AND PSO_SOC_LINK=0", {}), 1);
  StampLastRun("MV_DATART", true, last);
  EXPECT_EQ(last, "");
  const std::string stored = QueryValue("SELECT PSO_VALACT FROM TBLparsoc WHERE PSO_CODE='MV_DATART'", {});
  TDateTime when = 0;
  ASSERT_TRUE(TryStrToDateTime(stored, when)) << stored;
  StampLastRun("MV_DATART", false, last);
  EXPECT_EQ(last, DateTimeToStr(when - 1.0 / 24));
  EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM TBLparsoc WHERE PSO_CODE='MV_DATART'", {}), 1);
}

TEST_F(PartnerCommon, ALocationShownForSitesOneAndThreeHasMaskFive) {
  Sql("INSERT INTO TBLsociete (SOC_ID, SOC_CODE, SOC_MSOCID) VALUES (1, 'S1', 101), (2, 'S2', 102), (3, 'S3', 103)",
      {});
  Sql("INSERT INTO TBLsite (SIT_ID, SIT_CODE, SIT_SOC_ID) VALUES (1, 'A', 1), (2, 'B', 2), (3, 'C', 3)", {});
  const int64_t shown = Row("INSERT INTO TBLlocalisat (LOC_CODE, LOC_MID) VALUES ('DEP1', 7)", {});
  const int64_t hidden = Row("INSERT INTO TBLlocalisat (LOC_CODE, LOC_MID) VALUES ('DEP2', 8)", {});
  Partner("INSERT INTO DEPOTS_ETABLISSEMENTS (DEPID, SOCID, DESISVISIBLE) VALUES (7, 101, 'O'), (7, 102, 'N'), "
          "(7, 103, 'O'), (8, 102, 'N')");
  EXPECT_EQ(LocationSiteMask(shown), 5);
  EXPECT_EQ(LocationSiteMask(hidden), 0);
  EXPECT_EQ(LocationSiteMask(999), 0);
}

TEST_F(PartnerCommon, PartnerArticleIdsSkipWhatHasNoneAndRefuseAnythingButNumbers) {
  const int64_t a = Article("A"), b = Article("B"), c = Article("C");
  Sql("UPDATE TBLarticle SET ART_MARTID=501 WHERE ART_ID=%d", {a});
  Sql("UPDATE TBLarticle SET ART_MARTID=503 WHERE ART_ID=%d", {c});
  std::string r;
  ToPartnerArtIDs(std::to_string(c) + ",, " + std::to_string(b) + " ,999," + std::to_string(a), r);
  EXPECT_EQ(r, "503,501");
  ToPartnerArtIDs("T", r);
  EXPECT_EQ(r, "T");
  ToPartnerArtIDs("D", r);
  EXPECT_EQ(r, "D");
  EXPECT_THROW(ToPartnerArtIDs("1 OR 1=1", r), EConvertError);
}

TEST_F(PartnerCommon, AFailedSecondSessionLeavesTheEarlierOneAnswering) {
  TKwSession* earlier = FDesignSession;
  LOGIN_ADMIN = true;
  LOGIN_USER = "jdupont";
  std::string message;
  DllOpenSession("ATELIER", "jdupont", "mauvais", message);
  EXPECT_EQ(message, "!Erreur de connexion");
  EXPECT_EQ(FDesignSession, earlier);
  EXPECT_EQ(DllSessionDepth(), 0);
  EXPECT_EQ(LOGIN_USER, "jdupont");
  EXPECT_EQ(QueryValue("SELECT 1+1", {}), "2");
  // A project name that is no plain name, or a caller who is no
  // administrator, gets no session at all.
  DllOpenSession("X;DROP", "jdupont", "pw", message);
  EXPECT_EQ(message, "!Erreur de connexion");
  LOGIN_ADMIN = false;
  DllOpenSession("ATELIER", "jdupont", "pw", message);
  EXPECT_EQ(message, "!Erreur de connexion");
  EXPECT_EQ(FDesignSession, earlier);
  EXPECT_EQ(DllSessionDepth(), 0);
}

TEST_F(PartnerCommon, TraceLinesAppendOrStartAnewWithoutThePassword) {
  const std::string file = Exchange.File("trace.txt");
  TraceLine("  " + file + " ", "N", "un");
  TraceLine(file, "A", "deux Password=s3cr3t-partner|");
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "un\r\ndeux Password=****|\r\n");
  TraceLine(file, "n", "trois");
  std::ifstream again(file, std::ios::binary);
  std::stringstream text2;
  text2 << again.rdbuf();
  EXPECT_EQ(text2.str(), "trois\r\n");
}

TEST_F(PartnerCommon, AParameterFileIsStoredInItsScreensMemo) {
  const std::string file = Exchange.File("param.ini");
  std::ofstream(file, std::ios::binary) << "[MV]\r\nA=1\r\n";
  StoreParamFile(file, "FRMmvparam");
  std::ofstream(file, std::ios::binary) << "[MV]\r\nA=2";
  StoreParamFile(file, "FRMmvparam");
  auto row = Table("SELECT * FROM TBLparam WHERE PAR_ECRAN='FRMmvparam'", {});
  ASSERT_EQ(row->GetReccount(), 1);
  EXPECT_EQ(row->Field("PAR_MEMO")->GetAsString(), "[MV]\r\nA=2");
}

}  // namespace
