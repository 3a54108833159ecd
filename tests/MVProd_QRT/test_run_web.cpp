// "scripts/run.sh web" as a user runs it, on the tree the tests were built
// in (no set-up, no build): the host and the web application start on a
// fresh demo folder whose data the host's private MariaDB server serves,
// open on a loopback port for the web application; the
// terminals' password it prints once logs a terminal in, the badge and
// the OF the demo plant holds are booked through HTTP (arrival, OF start,
// OF end, reception), and a client session of the host reads the booking
// rows and the reception's task back from the one production database.
// Ctrl+C stops everything; "scripts/run.sh" then serves the same data
// with the same server, its socket only.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "FreePort.h"
#include "HostQuery.h"
#include "TestDb.h"
#include "TextShape.h"
#include "WebDriver.h"
#include "WebTest.h"
#include "platform/os/Process.h"

namespace fs = std::filesystem;
using tavtest::ThroughTheHost;

namespace {

bool WaitFor(TProcess& P, const std::string& Text, int Seconds) {
  auto End = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
  while (std::chrono::steady_clock::now() < End) {
    P.WaitFor(100);
    if (P.StdOut().find(Text) != std::string::npos || P.StdErr().find(Text) != std::string::npos) return true;
    if (!P.Running()) return false;
  }
  return false;
}

// scripts/run.sh in Mode on the demo folder, with its ports, told the tree
// is built.
std::unique_ptr<TProcess> StartRun(const std::string& Mode, const std::string& Demo, int HostPort,
                                   int WebPort) {
  auto Run = std::make_unique<TProcess>();
  Run->Program = "/bin/bash";
  Run->Arguments = {std::string(TAV_SOURCE_DIR) + "/scripts/run.sh"};
  if (!Mode.empty()) Run->Arguments.push_back(Mode);
  Run->Environment = {"TAV_DEMO_DIR=" + Demo,
                      "TAV_BUILD_DIR=" + fs::path(tavtest::TestBinDir()).parent_path().string(),
                      "TAV_PORT=" + std::to_string(HostPort),
                      "TAV_WEB_PORT=" + std::to_string(WebPort),
                      "TAV_PREBUILT=1",
                      "DISPLAY",
                      "WAYLAND_DISPLAY"};
  Run->CaptureOutput = Run->CaptureError = true;
  Run->NullInput = true;
  Run->Start();
  return Run;
}

// Ctrl+C: everything stops cleanly.
void Interrupt(TProcess& Run) {
  ASSERT_EQ(kill(Run.ProcessId(), SIGINT), 0);
  ASSERT_TRUE(Run.WaitFor(60000)) << Run.StdOut() << Run.StdErr();
  EXPECT_EQ(Run.ExitCode(), 0) << Run.StdErr();
}

// The bookings and the tasks, as the desktop client reads them.
const std::vector<std::string> kReadBack = {
    "SELECT ZAT_SCM_ID, ZAT_ETAT, COL_CODE, CDL_CODE, OFL_OPER, PST_CODE, ZAT_QPRO, ZAT_QREB FROM TBLresat "
    "LEFT JOIN TBLcollaborat ON COL_ID = ZAT_COL_ID LEFT JOIN TBLligcomde ON CDL_ID = ZAT_CDL_IDOF "
    "LEFT JOIN TBLligof ON OFL_ID = ZAT_OFL_ID LEFT JOIN TBLposte ON PST_ID = ZAT_PST_ID ORDER BY ZAT_ID",
    "SELECT TSK_USERID, TSK_ACTION, TSK_PARAM FROM TBLtask ORDER BY TSK_ID"};

}  // namespace

TEST(WebRunScript, RunWebSharesOneDatabaseBetweenTheHostAndTheShopFloor) {
  tavtest::TempDir Tmp;
  std::string Demo = Tmp.File("demo");
  int WebPort = tavtest::FreeLoopbackPort(), HostPort = tavtest::FreeLoopbackPort();
  // A test that leaves early kills what it started.
  std::unique_ptr<TProcess> Run, Alone;
  struct Stop {
    std::unique_ptr<TProcess>&A, &B;
    ~Stop() {
      for (auto* P : {&A, &B})
        if (*P && (*P)->Running()) (*P)->Kill();
    }
  } Guard{Run, Alone};
  Run = StartRun("web", Demo, HostPort, WebPort);
  ASSERT_TRUE(WaitFor(*Run, "à l'écoute sur le port " + std::to_string(WebPort), 600))
      << Run->StdOut() << Run->StdErr();
  ASSERT_TRUE(WaitFor(*Run, "TavRereviru à l'écoute", 120)) << Run->StdOut() << Run->StdErr();
  std::string Out = Run->StdOut();
  std::string Terminals = tavtest::WordAfter(Out, "mot de passe des postes : ");
  std::string Admin = tavtest::WordAfter(Out, "mot de passe : ");
  ASSERT_EQ(Terminals.size(), 12u) << Out;
  ASSERT_EQ(Admin.size(), 16u) << Out;
  // The status lines say which database each program uses.
  for (const char* Line :
       {"Base de données : serveur MariaDB sur 127.0.0.1:", "TavRereviru : base dbamvprod sur 127.0.0.1:",
        "MVProd_QRT : base dbamvprod sur 127.0.0.1:", "gestion commerciale : base mvgescom"})
    EXPECT_NE(Out.find(Line), std::string::npos) << Line << "\n" << Out;
  EXPECT_NE(Run->StdErr().find("Base de données : connexion établie (MariaDB, base dbamvprod sur 127.0.0.1:"),
            std::string::npos)
      << Run->StdErr();

  // The settings keep the hash only, for their owner only; the database
  // password is in the .PWD beside them, its owner's too.
  std::string Ini = Demo + "/web/MVProd_QRT.INI";
  std::string Body = webtest::ReadText(Ini);
  EXPECT_EQ(Body.find(Terminals), std::string::npos);
  EXPECT_NE(Body.find("MOT DE PASSE=$argon2id$"), std::string::npos) << Body;
  EXPECT_NE(Body.find("Database=dbamvprod;Uid=mvprod_qrt"), std::string::npos) << Body;
  EXPECT_NE(Body.find("MVDATABASENAME=mvgescom"), std::string::npos) << Body;
  for (const std::string& F : {Ini, Demo + "/web/MVProd_QRT.PWD", Demo + "/data.password"}) {
    struct stat St {};
    ASSERT_EQ(stat(F.c_str(), &St), 0) << F;
    EXPECT_EQ(St.st_mode & 0777, 0600u) << F;
  }
  // The program made the exchange sub-folders the pages write.
  for (const char* Sub :
       {"SYNTHESE", "FURNACE_LOAD/TRAITE", "LOCALISATION_AVANT_ROF/Archive", "PRODUCTION/Archive"})
    EXPECT_TRUE(fs::is_directory(Demo + "/web/echange/" + Sub)) << Sub;

  // A terminal logs in; the badge and the OF of the demo plant are booked.
  webtest::TBrowser B(WebPort);
  ASSERT_EQ(B.Open(), 200);
  auto Step = [&](const std::string& Event, httplib::Params Values = {}) {
    ASSERT_EQ(B.Post(Event, std::move(Values)), 200) << Event;
    // Neither an alert nor a message frame: every entry was accepted.
    ASSERT_NE(B.Html().find("tav.start={alerts:[],frame:null"), std::string::npos) << Event << "\n"
                                                                                   << B.Html();
  };
  auto Enter = [&](const std::string& Field, const std::string& Text) {
    Step(Field + ".submit", {{Field, Text}});
  };
  Step("BtnConnexion.click", {{"IWCbLogin", "0"}, {"IWpwd", Terminals}});
  EXPECT_NE(B.Html().find("id=\"BtnSuivProd\""), std::string::npos) << B.Html();
  EXPECT_EQ(Run->StdErr().find(Terminals), std::string::npos);
  // Arrival.
  Step("BtnPresence.click");
  Step("RbArriv.click");
  Enter("edtMatr", "1001");
  Step("IWButton1.click");
  Step("TimeClose.timer");
  // Start and end of the first operation of OF1001, then a start on the
  // second one, on which the OF is received.
  Step("BtnSuivProd.click");
  Step("btnDebOF.click");
  Enter("edtMatr", "1001");
  Enter("EdtNumOF", "OF1001.10");
  Step("btnValid.click");
  Step("TimeClose.timer");
  Step("btnFinOF.click");
  Enter("edtMatr", "1001");
  Enter("EdtNumOF", "OF1001.10");
  Enter("EdtQPro", "12");
  Enter("EdtQReb", "1");
  Step("btnValid.click");
  Step("TimeClose.timer");
  Step("btnDebOF.click");
  Enter("edtMatr", "1001");
  Enter("EdtNumOF", "OF1001.20");
  Step("btnValid.click");
  Step("TimeClose.timer");
  Step("btnRecOF.click");
  Enter("edtMatr", "1001");
  Enter("EdtNumOF", "OF1001");
  Enter("EdtQPro", "11");
  Enter("EdtQReb", "0");
  Step("btnValid.click");
  Step("TimeClose.timer");
  EXPECT_NE(B.Html().find("id=\"btnRecOF\""), std::string::npos) << B.Html();

  // A client session of the host reads them: the shop floor's rows are in
  // the host's database, the reception as a task for the desktop client.
  const std::string PasswordFile = Tmp.File("admin.password");
  webtest::WriteFile(PasswordFile, Admin + "\n");
  chmod(PasswordFile.c_str(), 0600);
  const std::vector<std::string> Expected = {
      // The arrival, the first operation started and ended, the second running.
      "161/D/1001////0/0 | 125/F/1001/OF1001/10/SCIE/12/1 | 125/D/1001/OF1001/20/CN01/0/0",
      "DIFF/OFR/CDL_CODE=OF1001|CDL_QTCOM=11|CDL_QTREB=0"};
  EXPECT_EQ(ThroughTheHost(HostPort, "admin", PasswordFile, kReadBack), Expected);
  // The project's accounts read the partner database's rows too.
  EXPECT_EQ(ThroughTheHost(HostPort, "admin", PasswordFile, {"SELECT COUNT(*) FROM mvgescom.ARTICLES"}),
            (std::vector<std::string>{"8"}));

  // The operation above lasted a few seconds: booked to the second, its
  // start and end may be equal, which the desktop's control refuses as an
  // end before the start. Its times become those of a real operation.
  ThroughTheHost(HostPort, "admin", PasswordFile,
                 {"UPDATE TBLresat SET ZAT_DATHDEB = CONCAT(LEFT(ZAT_DATHFIN, 11), '06:00:00'), ZAT_DATHFIN = "
                  "CONCAT(LEFT(ZAT_DATHFIN, 11), '07:30:00'), ZAT_TPPASS = 0 WHERE ZAT_ETAT = 'F'"});
  // The desktop client of the same host ticks every booking in its
  // bookings' screen and transfers them: the finished operation becomes a
  // progress entry of OF1001's operation 10 with its hour and a half, the
  // running rows stay.
  const std::string ClientIni = Tmp.File("TavClient.ini");
  webtest::WriteFile(ClientIni, "[TavClient]\nHost=127.0.0.1\nPort=" + std::to_string(HostPort) +
                                    "\nCompression=0\n");
  TProcess Client;
  Client.Program = tavtest::TestBinDir() + "/mv_client";
  Client.Arguments = {"bookings-transfer", "OOO",         "/I:" + ClientIni,
                      "/Project:MVProd",   "/User:admin", "/PasswordFile:" + PasswordFile};
  Client.Environment = {"QT_QPA_PLATFORM=offscreen"};
  Client.CaptureOutput = Client.CaptureError = true;
  Client.NullInput = true;
  Client.Start();
  ASSERT_TRUE(Client.WaitFor(180000)) << "the client does not end";
  EXPECT_EQ(Client.ExitCode(), 0) << Client.StdOut() << Client.StdErr();
  EXPECT_NE(Client.StdOut().find("pointages: 3\n"), std::string::npos) << Client.StdOut();
  EXPECT_NE(Client.StdOut().find("pointages restants: 2\n"), std::string::npos) << Client.StdOut();
  const std::vector<std::string> Transferred = {
      "161/D/1001////0/0 | 125/D/1001/OF1001/20/CN01/0/0", Expected[1],
      "10/12/1/1.5"};
  std::vector<std::string> AfterTransfer = kReadBack;
  AfterTransfer.push_back(
      "SELECT OFL_OPER, OFA_QTCOM, OFA_QTREB, OFA_TPPASS FROM TBLsaisieof INNER JOIN TBLligof ON OFL_ID = OFA_OFL_ID "
      "ORDER BY OFA_ID");
  EXPECT_EQ(ThroughTheHost(HostPort, "admin", PasswordFile, AfterTransfer), Transferred);

  // The web pages read the desktop's entry: a terminal session opened once
  // the quantities are shown, ending OF1001.20, sees the 11 good pieces of
  // operation 10, whose booking the transfer removed.
  {
    std::string Settings = webtest::ReadText(Ini);
    const size_t At = Settings.find("[OPTIONS]\n");
    if (At == std::string::npos)
      Settings += (Settings.empty() || Settings.back() == '\n' ? "" : "\n") + std::string("[OPTIONS]\nVISU QTE=OUI\n");
    else
      Settings.insert(At + 10, "VISU QTE=OUI\n");
    webtest::WriteFile(Ini, Settings);
    webtest::TBrowser W(WebPort);
    ASSERT_EQ(W.Open(), 200);
    for (const auto& [Event, Values] : std::vector<std::pair<std::string, httplib::Params>>{
             {"BtnConnexion.click", {{"IWCbLogin", "0"}, {"IWpwd", Terminals}}},
             {"BtnSuivProd.click", {}},
             {"btnFinOF.click", {}},
             {"edtMatr.submit", {{"edtMatr", "1001"}}},
             {"EdtNumOF.submit", {{"EdtNumOF", "OF1001.20"}}}})
      ASSERT_EQ(W.Post(Event, Values), 200) << Event;
    const std::string Html = W.Html();
    const size_t Field = Html.find("id=\"EdtQRaf\"");
    ASSERT_NE(Field, std::string::npos) << Html;
    EXPECT_NE(Html.substr(Field, 200).find("value=\"11\""), std::string::npos) << Html.substr(Field, 200);
  }

  Interrupt(*Run);
  EXPECT_NE(Run->StdErr().find("Arrêt du serveur"), std::string::npos);
  webtest::TBrowser After(WebPort);
  EXPECT_LT(After.Open(), 0);

  // The host alone, on its private server, serves the same data folder.
  Alone = StartRun("", Demo, HostPort, WebPort);
  ASSERT_TRUE(WaitFor(*Alone, "TavRereviru à l'écoute", 120)) << Alone->StdOut() << Alone->StdErr();
  EXPECT_NE(Alone->StdOut().find("Base de données : serveur MariaDB privé de TavRereviru (données dans " + Demo +
                                    "/data)"),
            std::string::npos)
      << Alone->StdOut();
  EXPECT_EQ(ThroughTheHost(HostPort, "admin", PasswordFile, AfterTransfer), Transferred);
  Interrupt(*Alone);
}
