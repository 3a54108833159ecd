// The site's SMS account as stored: the password sealed under the SMS key
// setting and never in clear, an untouched account kept by a post, the
// older reversible form still read, no key or another key refused, and the
// key read from the client's settings file.
#include <gtest/gtest.h>

#include <fstream>

#include "../definitions/ProjectSession.h"
#include "MVProd/shell/MvSmsAccount.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwEncoding.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/session/KwSession.h"

namespace {

const char* const kKey = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
const char* const kPass = "p@ss'\"w\\rd";

class ShellSmsAccount : public mvtest::ProjectSessionTest {
protected:
  void SetUp() override {
    mvtest::ProjectSessionTest::SetUp();
    SessionEngine = deMySql;
    PAR_S.PutItem("SMS_KEY", kKey);
  }
  void TearDown() override {
    PAR_S.PutItem("SMS_KEY", "");
    mvtest::ProjectSessionTest::TearDown();
  }
};

TEST_F(ShellSmsAccount, PasswordIsSealedAndAnUntouchedAccountKept) {
  Exec("INSERT INTO TBLsite (SIT_ID, SIT_CODE) VALUES (1, 'LYON')");
  TKwCustomQuery q(nullptr);
  ASSERT_EQ(q.OpenQuery("SELECT * FROM TBLsite"), 0);
  ASSERT_TRUE(q.Edit());
  StoreSmsAccount(q, true, "compte12", true, kPass);
  q.Post();
  ASSERT_EQ(q.State, dsBrowse);
  const std::string login = QueryValue("SELECT SIT_SMSLOGIN FROM TBLsite WHERE SIT_ID=1", {});
  const std::string stored = QueryValue("SELECT SIT_SMSPSWD FROM TBLsite WHERE SIT_ID=1", {});
  EXPECT_EQ(stored.rfind("$sms1$", 0), 0u);
  EXPECT_EQ(stored.find("p@ss"), std::string::npos);
  EXPECT_EQ(login.find("compte"), std::string::npos);
  EXPECT_EQ(SmsLoginText(q), "compte12");
  EXPECT_EQ(SmsPasswordText(q), kPass);

  // A post that leaves both edits alone keeps the stored texts.
  ASSERT_TRUE(q.Edit());
  q.Field("SIT_DESI")->SetAsString("Lyon");
  StoreSmsAccount(q, false, "", false, "");
  q.Post();
  EXPECT_EQ(QueryValue("SELECT SIT_SMSPSWD FROM TBLsite WHERE SIT_ID=1", {}), stored);
  EXPECT_EQ(QueryValue("SELECT SIT_SMSLOGIN FROM TBLsite WHERE SIT_ID=1", {}), login);
}

TEST_F(ShellSmsAccount, OlderFormReadNoKeyOrAnotherKeyRefused) {
  EXPECT_EQ(OpenSmsPassword(Encrypt(kPass)), kPass);
  EXPECT_EQ(SealSmsPassword(""), "");
  const std::string sealed = SealSmsPassword(kPass);
  EXPECT_NE(SealSmsPassword(kPass), sealed);
  EXPECT_LE(sealed.size(), 255u);
  PAR_S.PutItem("SMS_KEY", std::string(kKey).replace(0, 2, "ff"));
  EXPECT_THROW(OpenSmsPassword(sealed), std::exception);
  for (const char* key : {"", "0011", "zz112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"}) {
    PAR_S.PutItem("SMS_KEY", key);
    EXPECT_THROW(SealSmsPassword(kPass), std::exception) << key;
  }
  EXPECT_THROW(OpenSmsPassword("$sms1$not base64!"), std::exception);
}

// The key comes from the client's settings file; without it nothing is sealed.
TEST(ShellSmsKeySetting, ReadFromTheClientSettingsOrRefused) {
  tavtest::TempDir dir;
  const std::string with = dir.Path() + "/with.ini", without = dir.Path() + "/without.ini";
  {
    std::ofstream(with) << "[TavClient]\nHost=localhost\n[SMS]\nKey=" << kKey << "\n";
    std::ofstream(without) << "[TavClient]\nHost=localhost\n";
  }
  PAR_S.PutItem("SMS_KEY", "");
  EXPECT_FALSE(LoadSmsKeySetting(without));
  EXPECT_FALSE(LoadSmsKeySetting(dir.Path() + "/missing.ini"));
  try {
    SealSmsPassword(kPass);
    ADD_FAILURE() << "sealed without a key";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("SMS_KEY"), std::string::npos) << e.what();
  }
  ASSERT_TRUE(LoadSmsKeySetting(with));
  EXPECT_EQ(PAR_S["SMS_KEY"], kKey);
  EXPECT_EQ(OpenSmsPassword(SealSmsPassword(kPass)), kPass);
  PAR_S.PutItem("SMS_KEY", "");
}

}  // namespace
