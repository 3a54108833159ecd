#include <gtest/gtest.h>

#include <map>

#include "TavVcl/foundation/KwHttp.h"
#include "TavVcl/foundation/KwParams.h"
#include "test_sms_stub.h"

namespace {

class RatesTest : public ::testing::Test {
protected:
  void SetUp() override {
    KwToolsInitialize();
    PAR_S.PutItem("TAUXCHANGE_URL", Stub.Url("/fr/poli_mone/taux/telnomot/"));
    Stub.Handler = [this](const std::string& Path, const std::string&) {
      auto It = Files.find(Path);
      if (It == Files.end()) return tavtest::HttpStub::Response("404 Not Found", "01/01/2024;9.99\r\n");
      return It->second;
    };
  }
  void TearDown() override { PAR_S.PutItem("TAUXCHANGE_URL", ""); }
  void Serve(const std::string& Series, const std::string& Body, const std::string& Status = "200 OK") {
    Files["/fr/poli_mone/taux/telnomot/" + Series + ".csv"] = tavtest::HttpStub::Response(Status, Body);
  }
  std::vector<std::string> Paths() {
    std::vector<std::string> R;
    for (const auto& Req : Stub.Requests()) R.push_back(Req.substr(0, Req.find("\r\n")));
    return R;
  }
  tavtest::HttpStub Stub;
  std::map<std::string, std::string> Files;
};

TEST_F(RatesTest, LastValidLineOfEachFileInTableOrder) {
  Serve("qs.d.ceurusci",
        "Titre :;Dollar des Etats-Unis (USD)\r\nCode série :;EXR.D.USD.EUR\r\n"
        "12/01/2024;1,0942\r\n15/01/2024;1,0945\r\n16/01/2024;ND\r\n17/01/2024;;ND\r\n18/01/2024;ND;\r\n\r\n  \r\n");
  // LF-only lines, a point as decimal mark; the trailing note is not a rate.
  Serve("qs.d.ceurjpci", "2024-01-15;160.12\n2024-01-16;161.05\nSource : la banque\n");
  // Only headers: nothing to add, the next currency is still fetched.
  Serve("qs.d.ceurdkci", "Titre :;Couronne danoise\r\nCode série :;EXR\r\n");
  Serve("qs.d.ceurgbci", "16/01/2024;0,8597;\r\n");
  // The fifth currency answers with an error page whose last line looks
  // like a rate: the list ends there.
  auto Rates = GetTauxChange();
  ASSERT_EQ(Rates->Count(), 3);
  EXPECT_EQ(Rates->Get(0), "USD;15/01/2024;1,0945");
  EXPECT_EQ(Rates->Get(1), "JPY;2024-01-16;161.05");
  EXPECT_EQ(Rates->Get(2), "GBP;16/01/2024;0,8597;");
  const std::vector<std::string> Expected = {
      "GET /fr/poli_mone/taux/telnomot/qs.d.ceurusci.csv HTTP/1.1",
      "GET /fr/poli_mone/taux/telnomot/qs.d.ceurjpci.csv HTTP/1.1",
      "GET /fr/poli_mone/taux/telnomot/qs.d.ceurdkci.csv HTTP/1.1",
      "GET /fr/poli_mone/taux/telnomot/qs.d.ceurgbci.csv HTTP/1.1",
      "GET /fr/poli_mone/taux/telnomot/qs.d.ceurseci.csv HTTP/1.1"};
  EXPECT_EQ(Paths(), Expected);
  // The agent is the program's file name.
  EXPECT_NE(Stub.Requests()[0].find("\r\nUser-Agent: foundation_tests\r\n"), std::string::npos);
}

TEST_F(RatesTest, EveryCurrencyIsAskedForOnce) {
  for (const char* Entry : TauxChangeCurrencies) Serve(std::string(Entry).substr(4), "02/01/2024;1.5\r\n");
  auto Rates = GetTauxChange();
  ASSERT_EQ(Rates->Count(), 35);
  EXPECT_EQ(Rates->Get(0), "USD;02/01/2024;1.5");
  EXPECT_EQ(Rates->Get(20), "TRY;02/01/2024;1.5");
  EXPECT_EQ(Rates->Get(34), "HRK;02/01/2024;1.5");
}

TEST_F(RatesTest, FailuresEndTheListEarly) {
  Serve("qs.d.ceurusci", "15/01/2024;1,0945\r\n", "500 Internal Server Error");
  EXPECT_EQ(GetTauxChange()->Count(), 0);
  EXPECT_EQ(Stub.Requests().size(), 1u);
  // Nothing listens there.
  int Port;
  {
    tavtest::HttpStub Closed;
    Port = Closed.Port();
  }
  PAR_S.PutItem("TAUXCHANGE_URL", "http://127.0.0.1:" + std::to_string(Port) + "/");
  EXPECT_EQ(GetTauxChange()->Count(), 0);
  // No address configured.
  PAR_S.PutItem("TAUXCHANGE_URL", "");
  EXPECT_EQ(GetTauxChange()->Count(), 0);
}

}  // namespace
