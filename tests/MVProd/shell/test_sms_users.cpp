// The text message to a group of collaborators: the company's own staff the
// filter selects, each one's first mobile number, the site's stored pass
// code sent to a gateway on loopback, its answer written into the site.
#include <gtest/gtest.h>

#include "../../TavVcl/foundation/test_sms_stub.h"
#include "../definitions/ProjectSession.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvUtils.h"
#include "TavVcl/foundation/KwEncoding.h"
#include "TavVcl/foundation/KwHttp.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/SysUtils.h"

namespace {

const char* const kSitePass = "p@ss'\"w\\rd";

class SmsToUsers : public mvtest::ProjectSessionTest {
protected:
  void SetUp() override {
    mvtest::ProjectSessionTest::SetUp();
    SessionEngine = deMySql;
    PAR_S.PutItem("SMS_URL", Stub.Url("/sms"));
    PAR_S.PutItem("GP_SMSLOGIN", "abc12");
    PAR_S.PutItem("USER_DESI", "Jean Dupont");
    PAR_S.PutItem("GP_SOCCODE", "SOC1");
    PAR_S.PutItem("GP_SITCODE", "LYON");
    Stub.Handler = [](const std::string&, const std::string&) {
      return tavtest::HttpStub::Response("200 OK", "Status=100\nCredits=41 'x\" \\\nSmsId=7\n");
    };
    Exec("INSERT INTO TBLsite (SIT_ID, SIT_CODE, SIT_SOC_ID, SIT_SMSPSWD) VALUES (1, 'LYON', 1, '" +
         ReplaceStr(ReplaceStr(Encrypt(kSitePass), "\\", "\\\\"), "'", "''") + "')");
    // Staff 1 has two addresses (rank 2 first in the table), staff 2 none
    // with a mobile, staff 3 no address; 4 is a customer's contact.
    Exec("INSERT INTO TBLcollaborat (COL_ID, COL_CODE, COL_ADJ_ID, COL_TIE_ID) VALUES "
         "(1, 'A', 10, 0), (2, 'B', 20, 0), (3, 'C', 30, 0), (4, 'D', 40, 7)");
    Exec("INSERT INTO TBLadresse (ADR_ID, ADR_ADJ_ID, ADR_RANG, ADR_MOBILE) VALUES "
         "(1, 10, 2, '0622222222'), (2, 10, 1, '06 11 11 11 11'), (3, 20, 1, ''), (4, 40, 1, '0644444444')");
  }
  void TearDown() override {
    PAR_S.PutItem("SMS_URL", "");
    PAR_S.PutItem("GP_SMSLOGIN", "");
    mvtest::ProjectSessionTest::TearDown();
  }
  std::string Body(size_t I = 0) {
    const std::string r = Stub.Requests().at(I);
    return r.substr(r.find("\r\n\r\n") + 4);
  }
  std::string Site(const char* Column) {
    return QueryValue("SELECT %s FROM TBLsite WHERE SIT_ID=1", {TSqlText::Trusted(Column)});
  }
  tavtest::HttpStub Stub;
};

TEST_F(SmsToUsers, StaffFirstMobilesGetTheTextAndTheSiteKeepsTheAnswer) {
  // The filter cannot widen the selection past the company's own staff.
  SendSmsToUsers("Filter=COL_ID<>2 OR 1=1;Message=Réunion à 14h");
  ASSERT_EQ(Stub.Requests().size(), 1u);
  const std::string body = Body();
  EXPECT_NE(body.find("clientcode=ABC12&passcode=" + HTTPEncode(kSitePass) + "&"), std::string::npos) << body;
  const std::string xml = HTTPDecode(body.substr(body.find("XMLFlow=") + 8));
  EXPECT_NE(xml.find(Utf8ToWin1252("De Jean Dupont, soc SOC1, site LYON : \rRéunion à 14h")), std::string::npos) << xml;
  EXPECT_NE(xml.find("<MOBILEPHONE>0611111111</MOBILEPHONE></DATA>"), std::string::npos) << xml;
  EXPECT_EQ(xml.find("0622222222"), std::string::npos);
  EXPECT_EQ(xml.find("0644444444"), std::string::npos);
  EXPECT_EQ(Site("SIT_SMSCREDITS"), "41 'x\" \\");
  EXPECT_EQ(Site("SIT_SMSSTATUS"), SMSStatusText(100));
}

TEST_F(SmsToUsers, NothingIsSentWithoutAccountFilterOrNumber) {
  SendSmsToUsers("Filter=COL_ID IN (2,3);Message=m");  // no mobile number
  SendSmsToUsers("Message=m");                         // no filter
  PAR_S.PutItem("GP_SMSLOGIN", "");
  SendSmsToUsers("Filter=COL_ID=1;Message=m");
  PAR_S.PutItem("GP_SMSLOGIN", "abc12");
  Exec("UPDATE TBLsite SET SIT_SMSPSWD=''");
  SendSmsToUsers("Filter=COL_ID=1;Message=m");
  EXPECT_TRUE(Stub.Requests().empty());
  EXPECT_EQ(Site("SIT_SMSSTATUS"), "");
}

}  // namespace
