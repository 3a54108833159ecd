// The partner dispatcher and its texts: the connection prefix of the "MV_"
// names, the dispatch without case with the first entry winning, the call
// and return readers, the password mask and the partner's qualified names;
// the small text routines of the partner functions.
#include <gtest/gtest.h>

#include "MVProd/exchange/MvPartnerCall.h"
#include "MVProd/exchange/MvPartnerCommon.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Exceptions.h"

namespace {

class PartnerCall : public ::testing::Test {
 protected:
  void SetUp() override {
    PAR_S.PutItem("MVDATABASENAME", "GESTION");
    PAR_S.PutItem("MVPASSWORD", "pa55");
    PAR_S.PutItem("MVUSERNAME", "sa");
    PAR_S.PutItem("MVPROVIDER", "SQLOLEDB");
    PAR_S.PutItem("MVSERVERNAME", "srv");
    PAR_S.PutItem("SEPARAT", ";");
    for (const std::string& name : PartnerFunctionNames())
      Saved.emplace_back(name, SetPartnerFunction(name, [this, name](const std::string& Params, std::string& Result) {
                           Seen.push_back(name + ":" + Params);
                           Result = "RET=OK";
                         }));
  }
  void TearDown() override {
    for (auto& [name, f] : Saved) SetPartnerFunction(name, f);
    for (const char* p : {"MVDATABASENAME", "MVPASSWORD", "MVUSERNAME", "MVPROVIDER", "MVSERVERNAME", "SEPARAT"})
      PAR_S.PutItem(p, "");
    SessionEngine = deMySql;
  }
  std::vector<std::string> Seen;
  std::vector<std::pair<std::string, TMvPartnerFunction>> Saved;
};

const std::string kPrefix =
    "Projet=GESTION~ConnectString=Provider=SQLOLEDB|Persist Security Info=true|User ID=sa|Password=pa55|"
    "Initial Catalog=GESTION|Data Source=srv|~Separat=;~";

TEST_F(PartnerCall, PrefixOnlyForMvNamesWithTheirCaseAndDispatchWithoutCase) {
  struct Case {
    std::string Name, Params, Passed;
    std::string Seen, Result;
  } cases[] = {
      {"MV_Import", "Table=ART", "", "MV_Import:" + kPrefix + "Table=ART", "RET=OK"},
      // The first two letters in lower case: dispatched, without the prefix.
      {"mv_Import", "Table=ART", "", "MV_Import:Table=ART", "RET=OK"},
      {"TestConnexion", "x=1", "", "TestConnexion:x=1", "RET=OK"},
      {"existuservesk", "Login=a", "", "EXISTUSERVESK:Login=a", "RET=OK"},
      // An empty text ends with the prefix's "~".
      {"MV_Verif", "", "", "MV_Verif:" + kPrefix, "RET=OK"},
      // No entry: the result as passed, nothing called.
      {"MV_Inconnu", "Table=ART", "as passed", "", "as passed"},
  };
  for (const Case& c : cases) {
    Seen.clear();
    EXPECT_EQ(MvCall(c.Name, c.Params, c.Passed), c.Result) << c.Name;
    EXPECT_EQ(Seen, c.Seen.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.Seen}) << c.Name;
  }
  // A caller's own Projet comes after the prefix: reading by name, the
  // prefix's wins; the trailing empty item is no item.
  MvCall("MV_Import", "Projet=AUTRE~Table=ART");
  const TMvPartnerItems items = CallItems(Seen.back().substr(Seen.back().find(':') + 1));
  EXPECT_EQ(items.Value("projet"), "GESTION");
  EXPECT_EQ(items.Value("Table"), "ART");
  EXPECT_FALSE(CallItems("Table=ART~").Has(""));
  EXPECT_THROW(SetPartnerFunction("MV_Autre", {}), ETavrixException);
}

TEST_F(PartnerCall, AnEntryNotInstalledLeavesTheResult) {
  const TMvPartnerFunction purge = SetPartnerFunction("MV_Purge", {});
  EXPECT_EQ(MvCall("MV_Purge", "Table=ART", "RET=NO"), "RET=NO");
  SetPartnerFunction("MV_Purge", purge);
}

TEST(PartnerTexts, ReturnReaderAndItems) {
  EXPECT_TRUE(ReturnOk("RET=OK|LocIdDef=4"));
  EXPECT_TRUE(ReturnOk(" RET = OK "));
  EXPECT_FALSE(ReturnOk("RET=NO;MSG=Dossier de référence non trouvé"));
  EXPECT_FALSE(ReturnOk(""));
  const TMvPartnerItems r = ReturnItems("RET=OK|NumPce=BL12| IDPce = 7 |Dech=|NumPce=autre");
  EXPECT_EQ(r.Value("numpce"), "BL12");
  EXPECT_EQ(r.Value("IDPce"), "7");
  EXPECT_TRUE(r.Has("Dech"));
  EXPECT_EQ(r.Value("Absent"), "");
}

TEST_F(PartnerCall, ThePasswordIsMaskedWhereverItStands) {
  const std::string call = kPrefix + "Table=ART~Note=pa55";
  const std::string masked = MaskPartnerSecret(call);
  EXPECT_EQ(masked.find("pa55"), std::string::npos) << masked;
  EXPECT_NE(masked.find("Password=****|"), std::string::npos);
  EXPECT_NE(masked.find("Table=ART"), std::string::npos);
  // Another connection's password, in the ";" form of a connection string.
  EXPECT_EQ(MaskPartnerSecret("User ID=x;password=autre;Data Source=y"), "User ID=x;password=****;Data Source=y");
}

TEST_F(PartnerCall, PartnerTablesAreQualifiedForTheEngineAndTheNameChecked) {
  EXPECT_EQ(PartnerTable("ARTICLES").Str(), "GESTION.ARTICLES");
  SessionEngine = deSqlServer;
  EXPECT_EQ(PartnerTable("ARTICLES").Str(), "GESTION.dbo.ARTICLES");
  PAR_S.PutItem("MVDATABASENAME", "");
  EXPECT_EQ(PartnerTable("ARTICLES").Str(), "ARTICLES");
  for (const char* bad : {"GESTION;DROP TABLE x", "a.b", "GESTION ARTICLES", "1abc"}) {
    PAR_S.PutItem("MVDATABASENAME", bad);
    EXPECT_THROW(PartnerTable("ARTICLES"), EConvertError) << bad;
  }
}

TEST(PartnerTexts, NumbersDatesAndEscapes) {
  std::string n;
  NumberText(".", n, 1234.5);
  EXPECT_EQ(n, "1234.5");
  NumberText(",", n, -0.125);
  EXPECT_EQ(n, "-0,125");
  NumberText(",", n, 1.0 / 3);
  EXPECT_EQ(n, "0,333333333333333");
  EXPECT_EQ(YmdToDmy("20261219"), "19/12/2026");
  EXPECT_EQ(YmdToDmy("   "), "");
  SessionEngine = deMySql;
  EXPECT_EQ(EscapeSqlText("O'Neil \\ \"x\"  \r\n"), "O''Neil \\\\ \\\"x\\\"");
  SessionEngine = deSqlServer;
  EXPECT_EQ(EscapeSqlText("O'Neil \"x\"\t "), "O''Neil \"x\"");
  SessionEngine = deMySql;
}

}  // namespace
