// Company parameters by database version with their fallbacks, the value
// written where it is read, record stamps at a given moment, the change
// trace with hostile texts, and the site-mask bits.
#include <gtest/gtest.h>

#include "../definitions/ProjectSession.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Exceptions.h"

namespace {

class ShellParams : public mvtest::ProjectSessionTest {
protected:
  void SetUp() override {
    mvtest::ProjectSessionTest::SetUp();
    SessionEngine = deMySql;
    // Company 1 owns COUL with a current value, a default and a client
    // value; company 2 has a row of its own; company 3 has none.
    Exec("INSERT INTO TBLparsoc (PSO_ID, PSO_CODE, PSO_SOC_ID, PSO_SOC_LINK, PSO_VALACT, PSO_VALDEF) VALUES "
         "(1, 'COUL', 1, 1, 'actuel', 'defaut1'), (2, 'COUL', 2, 2, '', 'defaut2'), (3, 'VIDE', 1, 1, '', '')");
  }
  void Version(int V) {
    Exec("DELETE FROM TBLtavrix");
    Exec("INSERT INTO TBLtavrix (TAV_ID, TAV_TBLVER) VALUES (1, " + std::to_string(V) + "), (2, 1)");
  }
  void Company(int Id) { PAR_I.PutItem("GP_SOCID", Id); }
};

TEST_F(ShellParams, BeforeClientValuesCompanyOnesCurrentValueIsRead) {
  Version(14020004);
  Company(2);
  EXPECT_EQ(GetParamSoc("COUL", "x"), "actuel");
  EXPECT_EQ(GetParamSoc("VIDE", "x"), "x");
  EXPECT_EQ(GetParamSoc("AUTRE", "x"), "x");
}

TEST_F(ShellParams, ClientValueElseDefaultElseCompanyOneElseCallersDefault) {
  Version(14020005);
  Company(3);
  EXPECT_EQ(GetParamSoc("COUL", "x"), "defaut1");  // no client row
  Exec("INSERT INTO TBLparcli (PCL_ID, PCL_PSO_ID, PCL_VALACT) VALUES (1, 1, '')");
  EXPECT_EQ(GetParamSoc("COUL", "x"), "defaut1");  // an empty client value
  // A NULL that an older, nullable structure let in.
  Exec("ALTER TABLE TBLparcli MODIFY PCL_VALACT char(200) NULL");
  Exec("UPDATE TBLparcli SET PCL_VALACT=NULL");
  EXPECT_EQ(GetParamSoc("COUL", "x"), "defaut1");
  Exec("UPDATE TBLparcli SET PCL_VALACT='client'");
  EXPECT_EQ(GetParamSoc("COUL", "x"), "client");
  Company(2);
  EXPECT_EQ(GetParamSoc("COUL", "x"), "defaut2");
  Company(1);
  EXPECT_EQ(GetParamSoc("VIDE", "x"), "x");
  EXPECT_EQ(GetParamSoc("x' OR '1'='1", "x"), "x");
}

TEST_F(ShellParams, SetValueIsTheOneReadBack) {
  Version(14020005);
  Company(1);
  const std::string hostile = "a\"b'c\\";
  SetParamSoc("COUL", hostile);
  EXPECT_EQ(GetParamSoc("COUL", "x"), hostile);
  // Under a client value, the client value is written.
  Exec("INSERT INTO TBLparcli (PCL_ID, PCL_PSO_ID, PCL_VALACT) VALUES (1, 1, 'client')");
  SetParamSoc("COUL", "nouveau");
  EXPECT_EQ(GetParamSoc("COUL", "x"), "nouveau");
  EXPECT_EQ(QueryValue("SELECT PSO_VALDEF FROM TBLparsoc WHERE PSO_ID=%d", {1}), hostile);
  // An unknown code writes nothing.
  SetParamSoc("INCONNU", "v");
  EXPECT_EQ(QueryCount("TBLparsoc", SqlFormat("PSO_VALDEF=%s", {"v"}, deMySql)), 0);
  EXPECT_EQ(QueryCount("TBLparcli", SqlFormat("PCL_VALACT=%s", {"v"}, deMySql)), 0);
}

TEST_F(ShellParams, TraceKeepsHostileTextsAsTheyAre) {
  const std::string hostile = "x\",\"y'); DELETE FROM TBLtrace; -- \\";
  AddTrace("ART", 12, "ART_CODE", hostile, "apres");
  AddTrace("ART", 13, "ART_CODE", "", hostile);
  EXPECT_EQ(QueryCount("TBLtrace", "1=1"), 2);
  EXPECT_EQ(QueryValue("SELECT TRC_VALORI FROM TBLtrace WHERE TRC_IDORI=%d", {12}), hostile);
  EXPECT_EQ(QueryValue("SELECT TRC_VALMOD FROM TBLtrace WHERE TRC_IDORI=%d", {13}), hostile);
}

TEST_F(ShellParams, StampGoesIntoAnInsertAsOneLiteral) {
  PAR_S.PutItem("USER_STAMP", "O'B\\X");
  const TSqlText stamp = NewRecordStamp();
  Exec(SqlFormat("INSERT INTO TBLtrace (TRC_FICORI, TRC_IDORI, TRC_USERSTAMP) VALUES ('s', 1, %s)", {stamp}, deMySql).Str());
  const std::string stored = QueryValue("SELECT TRC_USERSTAMP FROM TBLtrace", {});
  EXPECT_EQ(stored.size(), 34u);
  EXPECT_EQ(stored.substr(0, 5), "O'B\\X");
}

TEST(RecordStamp, UserCodeAndMomentTwice) {
  const TDateTime moment = EncodeDate(2024, 3, 2) + EncodeTime(14, 5, 9, 0);
  struct Case {
    const char* Stamp;
    const char* UserId;
    const char* Code;
  } cases[] = {{"00003", "", "00003"},      {"ABCDEFG", "", "ABCDE"},    {"", "USR12345", "12345"},
               {"", "USR1234", "?????"},    {"", "USR123456", "?????"},  {"AB", "USR12345", "?????"},
               {"ÉCRIN", "", "ÉCRIN"}};
  for (const Case& c : cases) {
    PAR_S.PutItem("USER_STAMP", c.Stamp);
    PAR_S.PutItem("USER_ID", c.UserId);
    const std::string half = std::string(c.Code) + "240302140509";
    EXPECT_EQ(RecordStampText(moment), half + half) << c.Stamp << "/" << c.UserId;
  }
}

TEST(SiteMaskBits, SetToggleTest) {
  EXPECT_TRUE(HasBit64(0, 1));
  EXPECT_FALSE(HasBit64(1, 1));
  EXPECT_EQ(SetBit64(3, 0), 8);
  EXPECT_EQ(SetBit64(3, 8), 8);
  EXPECT_EQ(ToggleBit64(3, 8), 0);
  EXPECT_EQ(ToggleBit64(3, 0), 8);
  EXPECT_EQ(SetBit64(63, 0), INT64_MIN);
  EXPECT_TRUE(HasBit64(63, INT64_MIN));
  EXPECT_THROW(SetBit64(64, 0), EArgumentOutOfRangeException);
  PAR_I.PutItem("GP_MASK", (int64_t{1} << 40) | 7);
  EXPECT_EQ(GetParI("GP_MASK"), 7);
  EXPECT_EQ(GetParI("GP_ABSENT"), 0);
}

}  // namespace
