#include <gtest/gtest.h>

#include "TavVcl/foundation/KwHttp.h"
#include "TavVcl/foundation/KwParams.h"
#include "platform/rtl/DateUtils.h"
#include "test_sms_stub.h"

namespace {

const char* const kPage = "/smsmod/amsmodule.sendsms.v2.php";

// The form value of Name in a urlencoded body, decoded.
std::string FormValue(const std::string& Body, const std::string& Name) {
  size_t At = ("&" + Body).find("&" + Name + "=");
  if (At == std::string::npos) return "<absent>";
  std::string Raw = Body.substr(At + Name.size() + 1);
  Raw = Raw.substr(0, Raw.find('&'));
  std::string R;
  for (size_t I = 0; I < Raw.size(); ++I) {
    if (Raw[I] == '%' && I + 2 < Raw.size()) {
      R += static_cast<char>(std::stoi(Raw.substr(I + 1, 2), nullptr, 16));
      I += 2;
    } else {
      R += Raw[I] == '+' ? ' ' : Raw[I];
    }
  }
  return R;
}

class SmsTest : public ::testing::Test {
protected:
  void SetUp() override {
    KwToolsInitialize();
    PAR_S.PutItem("SMS_URL", Stub.Url(kPage));
    Stub.Handler = [this](const std::string&, const std::string&) { return Answer; };
  }
  void TearDown() override { PAR_S.PutItem("SMS_URL", ""); }
  std::string Body(size_t I = 0) {
    std::string Req = Stub.Requests().at(I);
    return Req.substr(Req.find("\r\n\r\n") + 4);
  }
  std::string Answer = tavtest::HttpStub::Response("200 OK", "Status=100\nStatusText=OK\nSmsId=4711\n");
  tavtest::HttpStub Stub;
};

TEST_F(SmsTest, RequestCarriesTheEscapedDocument) {
  auto R = SendSMS("abc12", "p@ss&word+1", "Prix < 5 € & \"promo\"\\\r\n\n", " 06 12-34 56 78;;+33 6 98 76 54 32 ", 0);
  EXPECT_EQ(R->Values("Status"), "100");
  ASSERT_EQ(Stub.Requests().size(), 1u);
  std::string Req = Stub.Requests()[0];
  std::string Head = Req.substr(0, Req.find("\r\n\r\n") + 2);
  EXPECT_EQ(Head.substr(0, Head.find("\r\n")), std::string("POST ") + kPage + " HTTP/1.1");
  for (std::string Line : {"Host: 127.0.0.1:" + std::to_string(Stub.Port()), std::string("Connection: Close"),
                           std::string("Content-type: application/x-www-form-urlencoded"),
                           "Content-Length: " + std::to_string(Body().size())})
    EXPECT_NE(Head.find("\r\n" + Line + "\r\n"), std::string::npos) << Line;
  EXPECT_EQ(Head.find("Content-Type:"), std::string::npos) << Head;

  std::string B = Body();
  EXPECT_EQ(B.rfind("clientcode=ABC12&passcode=p@ss%26word%2B1&XMLFlow=%3CDATA%3E", 0), 0u) << B;
  EXPECT_EQ(FormValue(B, "clientcode"), "ABC12");
  EXPECT_EQ(FormValue(B, "passcode"), "p@ss&word+1");
  // Single-byte text on the wire: the euro sign is 0x80.
  EXPECT_NE(B.find("+%80+"), std::string::npos);
  EXPECT_EQ(FormValue(B, "XMLFlow"),
            "<DATA><CLIENT>ABC12</CLIENT><MESSAGE>Prix &lt; 5 \x80 &amp; &quot;promo&quot;</MESSAGE>"
            "<MOBILEPHONE>0612345678</MOBILEPHONE><MOBILEPHONE>+33698765432</MOBILEPHONE></DATA>");
}

TEST_F(SmsTest, DateAndInjectedElements) {
  SendSMS("c", "p", "a</MESSAGE><MOBILEPHONE>0700000000</MOBILEPHONE><MESSAGE>", "0611111111",
          EncodeDateTime(2024, 3, 5, 14, 7, 9, 0));
  EXPECT_EQ(FormValue(Body(), "XMLFlow"),
            "<DATA><CLIENT>C</CLIENT><MESSAGE>a&lt;/MESSAGE&gt;&lt;MOBILEPHONE&gt;0700000000&lt;/MOBILEPHONE&gt;"
            "&lt;MESSAGE&gt;</MESSAGE><DATE>2024-03-05 14:07:09 </DATE>"
            "<MOBILEPHONE>0611111111</MOBILEPHONE></DATA>");
}

TEST_F(SmsTest, AnswersMapToStatusTexts) {
  struct Case {
    std::string Body;
    const char* Status;
    const char* Text;
  };
  const Case Cases[] = {
      {"Status=100\nStatusText=OK\nSmsId=4711\n", "100", "Le message a été envoyé"},
      {"Status=101\r\n", "101", "Le message a été programmé pour un envoi différé"},
      {"Status=108", "108", "Le code CLIENT donné dans le flux XML est incorrect"},
      {"Status=115\n", "115", "Date mal formatée entre les balises <DATE> et </DATE>"},
      {"Status=250\n", "250", "Erreur non répertoriée"},
      {"Status=abc\n", "999", "Erreur non répertoriée"},
      {"<html>Service indisponible</html>", "999", "Erreur non répertoriée"},
  };
  for (const auto& C : Cases) {
    Answer = tavtest::HttpStub::Response("200 OK", C.Body);
    auto R = SendSMS("c", "p", "m", "0611111111", 0);
    EXPECT_EQ(R->Values("Status"), C.Status) << C.Body;
    EXPECT_EQ(R->Values("StatusText"), C.Text) << C.Body;
  }
  Answer = tavtest::HttpStub::Response("200 OK", "Status=100\nStatusText=OK\nSmsId=4711\n");
  auto R = SendSMS("c", "p", "m", "0611111111", 0);
  // Lines without "=" (the status line among them) are dropped; the
  // gateway's own StatusText gives way to ours.
  for (int I = 0; I < R->Count(); ++I) EXPECT_NE(R->Get(I).find('='), std::string::npos) << R->Get(I);
  EXPECT_EQ(R->Values("SmsId"), "4711");
  EXPECT_EQ(R->IndexOf("StatusText=OK"), -1);
}

TEST_F(SmsTest, LocalChecksSendNothing) {
  struct Case {
    std::string Message, Phones;
    const char* Status;
  };
  const Case Cases[] = {
      {"\r\n\n\r", "0611111111", "110"},
      {"\\\\\n", "0611111111", "110"},
      {std::string(641, 'x'), "0611111111", "111"},
      {"m", " ; ;- ", "114"},
      {"m", "", "114"},
      {"m", "0611111111;06+11111111", "113"},
      {"m", "+", "113"},
  };
  for (const auto& C : Cases) {
    auto R = SendSMS("c", "p", C.Message, C.Phones, 0);
    EXPECT_EQ(R->Values("Status"), C.Status) << C.Message << " / " << C.Phones;
    EXPECT_EQ(R->Count(), 2);
  }
  EXPECT_EQ(Stub.Requests().size(), 0u);
  // 640 characters, accented ones counting once each, are sent.
  std::string Long;
  for (int I = 0; I < 640; ++I) Long += "é";
  EXPECT_EQ(SendSMS("c", "p", Long, "0611111111", 0)->Values("Status"), "100");
}

TEST_F(SmsTest, GatewayOutOfReach) {
  int Port;
  {
    tavtest::HttpStub Closed;
    Port = Closed.Port();
  }
  PAR_S.PutItem("SMS_URL", "http://127.0.0.1:" + std::to_string(Port) + kPage);
  EXPECT_EQ(SendSMS("c", "p", "m", "0611111111", 0)->Values("Status"), "116");
  // The pass code never travels in clear text to another machine.
  PAR_S.PutItem("SMS_URL", std::string("http://sms.example.invalid") + kPage);
  auto R = SendSMS("c", "p", "m", "0611111111", 0);
  EXPECT_EQ(R->Values("Status"), "116");
  EXPECT_EQ(R->Values("StatusText"), "Erreur de connexion au serveur de SMS");
  PAR_S.PutItem("SMS_URL", std::string("http://127.0.0.1@sms.example.invalid") + kPage);
  EXPECT_EQ(SendSMS("c", "p", "m", "0611111111", 0)->Values("Status"), "116");
  PAR_S.PutItem("SMS_URL", "");
  EXPECT_EQ(SendSMS("c", "p", "m", "0611111111", 0)->Values("Status"), "116");
  EXPECT_EQ(Stub.Requests().size(), 0u);
}

}  // namespace
