// The automatic run: the treatments of the list in order with recording
// doubles, the log lines of "LctAuto.log" in the user's data folder, the
// import's arguments, a treatment that is not in the program, an error
// that ends the run, and the log mailed to a loopback SMTP sink only when
// the company has a mail server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "MVProd/shell/MvAutoLaunch.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvShellServices.h"
#include "SmtpSink.h"
#include "TestDb.h"
#include "TavVcl/foundation/KwParams.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

using Strings = std::vector<std::string>;

std::string Base64Decode(const std::string& Text) {
  static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned value = 0;
  int bits = 0;
  for (char c : Text) {
    const size_t d = digits.find(c);
    if (d == std::string::npos) continue;
    value = value << 6 | static_cast<unsigned>(d);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>(value >> bits & 0xFF);
    }
  }
  return out;
}

class AutoLaunch : public ::testing::Test {
protected:
  void SetUp() override {
    const char* saved = std::getenv("XDG_DATA_HOME");
    SavedDataHome = saved ? saved : "";
    HadDataHome = saved != nullptr;
    setenv("XDG_DATA_HOME", Data.Path().c_str(), 1);
    SavedLink = MvLinkActive;
    MvLinkActive = true;
    for (const char* key : {"SOC_MAILSMTP", "SOC_MAILUSER", "SOC_MAILPSWD", "SOC_MAILEMET", "SOC_MAILTO",
                            "SOC_MAILCC", "SOC_MAILCCI"})
      PAR_S.PutItem(key, "");
    PAR_I.PutItem("SOC_MAILPORT", 0);
  }
  void TearDown() override {
    MvLinkActive = SavedLink;
    if (HadDataHome) setenv("XDG_DATA_HOME", SavedDataHome.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
  }
  // The log's lines without their time, each checked to begin with
  // "DD/MM/YY hh:nn:ss - ".
  Strings LogLines() {
    std::ifstream in(AutoLaunchLogFile());
    Strings lines;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      EXPECT_EQ(line.substr(2, 1) + line.substr(5, 1) + line.substr(8, 1) + line.substr(11, 1) + line.substr(14, 1) +
                    line.substr(17, 3),
                "// :: - ")
          << line;
      lines.push_back(line.substr(20));
    }
    return lines;
  }
  tavtest::TempDir Data;
  std::string SavedDataHome;
  bool HadDataHome = false, SavedLink = false;
  Strings Calls;
};

TEST_F(AutoLaunch, TheTreatmentsRunInOrderAndAnUnknownOneLeavesNoLine) {
  TMvServiceDouble cbn(ShellServices().RunCbnCalc, [this](int32_t Flag, const std::string& Trace) {
    Calls.push_back("cbn " + std::to_string(Flag) + (Trace == AutoLaunchLogFile() ? " log" : " " + Trace));
  });
  TMvServiceDouble verify(ShellServices().MvImportAllAndVerify,
                          [this](bool Open) { Calls.push_back("verify " + std::to_string(Open)); });
  TMvServiceDouble purge(ShellServices().MvPurgeArticles, [this] { Calls.push_back("purge"); });
  TMvServiceDouble times(ShellServices().ImportTimeCapture,
                         [this](const std::string& File, const std::string& Sep, int32_t First, int32_t Cycle,
                                int32_t Mode, const std::string& Log, bool Archive) {
                           Calls.push_back("zat " + File + " " + Sep + " " + std::to_string(First) + " " +
                                           std::to_string(Cycle) + " " + std::to_string(Mode) +
                                           (Log == AutoLaunchLogFile() ? " log " : " ? ") + std::to_string(Archive));
                         });
  EXPECT_TRUE(RunAutoLaunch("cbn|foo|VerifStock", ""));
  EXPECT_EQ(Calls, (Strings{"cbn 0 log", "verify 0"}));
  EXPECT_EQ(LogLines(), (Strings{"Lancement CBN", "Lancement VERIFSTOCK", "Fin trait auto"}));

  // Appended to the log; the import's items, 0 for the missing or invalid
  // numbers, archived only for "X"; the exchange treatments do nothing
  // while the link is off.
  Calls.clear();
  EXPECT_TRUE(RunAutoLaunch(" zat_import | PurgeArticle|ZAT_IMPORT",
                            "fic=/srv/temps.csv|SEP=;|LIGDEB=deux|ARCHIVE=x|FIC=autre"));
  MvLinkActive = false;
  RunAutoLaunch("PURGEARTICLE|VERIFSTOCK", "FIC=/srv/t.csv|LIGDEB=3|CYCLELIBERATION=2|ARCHIVE=X");
  EXPECT_EQ(Calls, (Strings{"zat /srv/temps.csv ; 0 0 0 log 0", "purge", "zat /srv/temps.csv ; 0 0 0 log 0"}));
  EXPECT_EQ(LogLines(),
            (Strings{"Lancement CBN", "Lancement VERIFSTOCK", "Fin trait auto", "Lancement ZAT_IMPORT",
                     "Lancement Purge article orphelin", "Lancement ZAT_IMPORT", "Fin trait auto",
                     "Lancement Purge article orphelin", "Lancement VERIFSTOCK", "Fin trait auto"}));
  Calls.clear();
  MvLinkActive = true;
  RunAutoLaunch("ZAT_IMPORT", "FIC=/srv/t.csv|LIGDEB=3|CYCLELIBERATION=2|ARCHIVE=X");
  EXPECT_EQ(Calls, Strings{"zat /srv/t.csv  3 2 0 log 1"});
}

TEST_F(AutoLaunch, ATreatmentNotInTheProgramSaysSoAndAnErrorEndsTheRun) {
  TMvServiceDouble cbn(ShellServices().RunCbnCalc, nullptr);
  RunAutoLaunch("CBN", "");
  EXPECT_EQ(LogLines(), (Strings{"Lancement CBN", "Service RunCbnCalc non installé (planning)", "Fin trait auto"}));

  // The error reaches the caller: no closing line.
  std::remove(AutoLaunchLogFile().c_str());
  TMvServiceDouble failing(ShellServices().RunCbnCalc,
                           [](int32_t, const std::string&) { throw EConvertError("calcul interrompu"); });
  TMvServiceDouble verify(ShellServices().MvImportAllAndVerify, [this](bool) { Calls.push_back("verify"); });
  EXPECT_THROW(RunAutoLaunch("CBN|VERIFSTOCK", ""), EConvertError);
  EXPECT_EQ(LogLines(), Strings{"Lancement CBN"});
  EXPECT_TRUE(Calls.empty());
}

// An empty list writes the closing line only and still mails the log; the
// blind copy is no header; an empty server sends nothing.
TEST_F(AutoLaunch, TheLogIsMailedWithTheCompanysSettings) {
  tavtest::SmtpSink sink;
  PAR_S.PutItem("SOC_MAILSMTP", "127.0.0.1");
  PAR_I.PutItem("SOC_MAILPORT", sink.Port());
  PAR_S.PutItem("SOC_MAILEMET", "usine@example.org");
  PAR_S.PutItem("SOC_MAILTO", "chef@example.org; planif@example.org");
  PAR_S.PutItem("SOC_MAILCC", "qualite@example.org");
  PAR_S.PutItem("SOC_MAILCCI", "archive@example.org");
  EXPECT_TRUE(RunAutoLaunch("", ""));
  EXPECT_EQ(LogLines(), Strings{"Fin trait auto"});
  const std::string d = sink.Dialogue();
  for (const char* line : {"MAIL FROM:<usine@example.org>", "RCPT TO:<chef@example.org>",
                           "RCPT TO:<planif@example.org>", "RCPT TO:<qualite@example.org>",
                           "RCPT TO:<archive@example.org>", "Cc: <qualite@example.org>",
                           "Subject: =?UTF-8?B?", "Traitement terminé",
                           "Content-Disposition: attachment; filename=\"LctAuto.log\""})
    EXPECT_NE(d.find(line), std::string::npos) << line << "\n" << d;
  EXPECT_EQ(d.find("archive@example.org>,"), std::string::npos);
  EXPECT_EQ(d.find("\nBcc:"), std::string::npos);
  // The attachment is the log as it stood.
  std::ifstream in(AutoLaunchLogFile());
  std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t at = d.find("filename=\"LctAuto.log\"");
  ASSERT_NE(at, std::string::npos);
  const size_t body = d.find("\n\n", at) + 2;
  const std::string encoded = d.substr(body, d.find("\n", body) - body);
  EXPECT_EQ(Base64Decode(encoded), log);

  PAR_S.PutItem("SOC_MAILSMTP", "");
  PAR_I.PutItem("SOC_MAILPORT", 1);  // would fail at once if tried
  std::remove(AutoLaunchLogFile().c_str());
  EXPECT_TRUE(RunAutoLaunch("", ""));
  EXPECT_EQ(LogLines(), Strings{"Fin trait auto"});
}

}  // namespace
