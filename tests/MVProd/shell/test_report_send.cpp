// A report sent from its run: by mail, a real SMTP message through the
// company's mail account (a sink on loopback) with the report's PDF
// attached; by fax, a fax job of the server's scheduler (the descriptor and
// the PDF it leaves in the user's folder for the fax sender, pending, then
// sent); the company's mail settings read with the context, listed by the
// companies screen, their password kept sealed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "MVProd/shell/MvMailAccount.h"
#include "MVProd/shell/UFRMsociete.h"
#include "ReportRunFixture.h"
#include "SmtpSink.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/server/KwFax.h"
#include "TavVcl/server/KwJobs.h"
#include "TavVcl/server/KwMail.h"
#include "platform/os/Files.h"
#include "platform/rtl/SysUtils.h"

namespace {

namespace fs = std::filesystem;

const char* const kKey = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

class ReportSend : public mvtest::ReportRunFixture {
protected:
  void SetUp() override {
    mvtest::ReportRunFixture::SetUp();
    Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE) VALUES (3, 'PLQ-USI')");
    Exec("INSERT INTO TBLligcomde (CDL_ID, CDL_CODE, CDL_SCM_ID, CDL_CDL_IDOF, CDL_ART_ID, CDL_DESI, CDL_QTCOM, "
         "CDL_DATCRE, CDL_DATNEG) VALUES (6, 'OF1002', 29, 6, 3, 'Platine usinée 200 mm', 30, '20261228', "
         "'20270107'), (9, 'OF1003', 29, 9, 0, 'Support', 20, '20261228', '20270121')");
    Exec("INSERT INTO TBLligof (OFL_ID, OFL_CDL_IDOF, OFL_OPER, OFL_DESI, OFL_QTCOM, OFL_TPPREV) VALUES "
         "(1, 6, 10, 'Débit', 30, 0.5), (2, 6, 20, 'Usinage', 30, 2.25), (3, 9, 10, 'Montage', 20, 1)");
    FSchPath = REREVIRU_SCHPATH;
    REREVIRU_SCHPATH = Jobs.Path();
    PAR_S.PutItem("SMS_KEY", kKey);
  }
  void TearDown() override {
    REREVIRU_SCHPATH = FSchPath;
    FaxSenderCommand.clear();
    for (const char* key : {"SOC_MAILSMTP", "SOC_MAILUSER", "SOC_MAILPSWD", "SOC_MAILEMET", "SMS_KEY"})
      PAR_S.PutItem(key, "");
    PAR_I.PutItem("SOC_MAILPORT", 0);
    mvtest::ReportRunFixture::TearDown();
  }
  // The base64 body of the attachment named Name in a recorded dialogue.
  static std::string Attachment(const std::string& Dialogue, const std::string& Name) {
    const size_t at = Dialogue.find("filename=\"" + Name + "\"");
    if (at == std::string::npos) return {};
    const size_t start = Dialogue.find("\n\n", at);
    const size_t end = Dialogue.find("--", start);
    std::string b64;
    for (char c : Dialogue.substr(start + 2, end - start - 2))
      if (c != '\n' && c != '\r') b64 += c;
    return b64;
  }
  tavtest::TempDir Jobs;
  std::string FSchPath;
};

TEST_F(ReportSend, AMailedReportReachesTheSmtpServerWithItsPdf) {
  tavtest::SmtpSink sink;
  PAR_S.PutItem("SOC_MAILSMTP", "127.0.0.1");
  PAR_I.PutItem("SOC_MAILPORT", sink.Port());
  PAR_S.PutItem("SOC_MAILEMET", "usine@example.org");
  EXPECT_EQ(OpenReport("RPFof01", "<vCDLID>=6;AutoMail=True;MailTo=chef@example.org~achats@example.org;"
                                  "MailSubject=OF 1002 à lancer;MailBody=Bonjour, voici la fiche de l'OF 1002."),
            ";MAIL;")
      << FastReportParamsOut->Values("Error");
  const std::string d = sink.Dialogue();
  std::ofstream(Shot("report-mail-received.txt"), std::ios::binary) << d;
  EXPECT_NE(d.find("MAIL FROM:<usine@example.org>"), std::string::npos) << d;
  EXPECT_NE(d.find("RCPT TO:<chef@example.org>"), std::string::npos) << d;
  EXPECT_NE(d.find("RCPT TO:<achats@example.org>"), std::string::npos) << d;
  EXPECT_NE(d.find("Subject: =?UTF-8?B?"), std::string::npos) << d;
  EXPECT_NE(d.find("Bonjour, voici la fiche de l'OF 1002."), std::string::npos) << d;
  // The PDF, named after the report, holds the OF's sheet only.
  const std::string b64 = Attachment(d, "RPFof01.pdf");
  ASSERT_FALSE(b64.empty()) << d;
  const std::string pdf = Shot("report-mail-received.pdf");
  ASSERT_EQ(std::system(("echo '" + b64 + "' | base64 -d > '" + pdf + "'").c_str()), 0);
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("OF n° OF1002"), std::string::npos) << text;
  EXPECT_NE(text.find("Usinage"), std::string::npos) << text;
  EXPECT_NE(text.find("Temps total : 2.75"), std::string::npos) << text;
  EXPECT_EQ(text.find("OF1003"), std::string::npos) << text;
  EXPECT_EQ(text.find("Montage"), std::string::npos) << text;
  EXPECT_TRUE(Boxes.empty()) << (Boxes.empty() ? "" : Boxes.front());
}

TEST_F(ReportSend, WithoutTheCompanysServerTheMailFailsAndSaysWhy) {
  EXPECT_EQ(OpenReport("RPFof01", "<vCDLID>=6;AutoMail=True;MailTo=chef@example.org"), "");
  EXPECT_NE(FastReportParamsOut->Values("Error").find("SOC_MAILSMTP"), std::string::npos)
      << FastReportParamsOut->Values("Error");
}

TEST_F(ReportSend, AFaxedReportLeavesAFaxJobWithItsPdfForTheFaxSender) {
  EXPECT_EQ(OpenReport("RPFof01", "<vCDLID>=6;AutoFax=True;FaxNumber=+33 4 78 00 00 01;FaxList=0478000002;"
                                  "FaxReceiverName=Atelier Dupuis;FaxComment=OF à lancer"),
            ";FAX;")
      << FastReportParamsOut->Values("Error");
  // Two jobs of the user's folder, pending, each naming its own PDF.
  std::vector<std::string> descriptors;
  for (const auto& e : fs::recursive_directory_iterator(Jobs.Path()))
    if (e.path().filename().string().rfind("F_", 0) == 0 && e.path().extension() == ".txt")
      descriptors.push_back(e.path().string());
  ASSERT_EQ(descriptors.size(), 2u);
  std::sort(descriptors.begin(), descriptors.end());
  std::vector<std::string> numbers;
  for (const std::string& path : descriptors) {
    TJobDescriptor d;
    ASSERT_TRUE(d.LoadFromFile(path));
    EXPECT_EQ(d.Get("TransmitType"), "FAX");
    EXPECT_EQ(d.Get("Info6"), "") << "pending";
    EXPECT_EQ(d.Get("ReceiverName"), "Atelier Dupuis");
    EXPECT_EQ(d.Get("Comment"), "OF à lancer");
    EXPECT_EQ(fs::path(path).parent_path().filename().string(), "JDUPONT");
    numbers.push_back(d.Get("ReceiverTel"));
    const std::string file = d.Get("FileName");
    EXPECT_EQ(fs::path(file).parent_path(), fs::path(path).parent_path());
    EXPECT_EQ(fs::path(file).extension(), ".pdf");
    const std::string text = PdfText(file);
    EXPECT_NE(text.find("OF n° OF1002"), std::string::npos) << file << "\n" << text;
  }
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(numbers, (mvtest::Strings{"+33 4 78 00 00 01", "0478000002"}));
  // The scheduler's fax sender gets the number and the descriptor, whose
  // file it reads; the job is then sent.
  const std::string sender = Jobs.File("envoi-fax.sh");
  {
    std::ofstream s(sender);
    s << "#!/bin/sh\nfile=$(sed -n 's/^FileName=//p' \"$2\")\nhead -c 4 \"$file\" > \"$file.lu\"\n";
  }
  fs::permissions(sender, fs::perms::owner_all);
  FaxSenderCommand = sender;
  EXPECT_EQ(ProcessFax(descriptors[0]), 0);
  TJobDescriptor done;
  ASSERT_TRUE(done.LoadFromFile(descriptors[0]));
  EXPECT_EQ(done.Get("Info6").rfind("Envoyé le ", 0), 0u) << done.Get("Info6");
  std::ifstream read(done.Get("FileName") + ".lu");
  std::string head;
  read >> head;
  EXPECT_EQ(head, "%PDF");

  // The server refuses a fax without document, and says so.
  TFaxJobRequest empty;
  empty.Number = "0478000003";
  try {
    QueueFaxJob(empty);
    ADD_FAILURE() << "accepted";
  } catch (const std::exception& E) {
    EXPECT_STREQ(E.what(), "Télécopie sans document");
  }
}

TEST_F(ReportSend, TheCompanysMailSettingsAreReadAndThePasswordStaysSealed) {
  Exec("INSERT INTO TBLparsoc (PSO_CODE, PSO_VALACT, PSO_VALDEF, PSO_SOC_ID, PSO_SOC_LINK) VALUES "
       "('SOC_MAILSMTP', '', 'smtp.example.org', 1, 1), ('SOC_MAILPORT', '', '2525', 1, 1), "
       "('SOC_MAILUSER', '', 'usine', 1, 1), ('SOC_MAILEMET', '', 'usine@example.org', 1, 1), "
       "('SOC_MAILPSWD', '', '', 1, 1)");
  // Typed in the company's parameters, the password is stored sealed.
  {
    TKwCustomQuery q(nullptr);
    ASSERT_EQ(q.OpenQuery("SELECT * FROM TBLparsoc WHERE PSO_CODE='SOC_MAILPSWD'"), 0);
    ASSERT_TRUE(q.Edit());
    q.Field("PSO_VALDEF")->SetAsString("m0t'de\"passe");
    SealCompanyParamSecret(q);
    q.Post();
  }
  const std::string stored = QueryValue("SELECT PSO_VALDEF FROM TBLparsoc WHERE PSO_CODE='SOC_MAILPSWD'", {});
  EXPECT_EQ(stored.rfind("$mel1$", 0), 0u) << stored;
  EXPECT_EQ(stored.find("passe"), std::string::npos);
  LoadCompanyMailSettings();
  EXPECT_EQ(PAR_S["SOC_MAILSMTP"], "smtp.example.org");
  EXPECT_EQ(PAR_I["SOC_MAILPORT"], 2525);
  EXPECT_EQ(PAR_S["SOC_MAILPSWD"], stored) << "never in clear among the parameters";
  TKwMailAccount account;
  ASSERT_TRUE(CompanyMailAccountHook && CompanyMailAccountHook(account));
  EXPECT_EQ(account.Server, "smtp.example.org");
  EXPECT_EQ(account.Port, 2525);
  EXPECT_EQ(account.User, "usine");
  EXPECT_EQ(account.Sender, "usine@example.org");
  EXPECT_EQ(account.Password, "m0t'de\"passe");
  // Another installation's key does not open it.
  PAR_S.PutItem("SMS_KEY", std::string(64, 'f'));
  EXPECT_THROW(OpenMailPassword(stored), Exception);
}

}  // namespace

namespace {

// The companies screen lists the mail settings to be filled; a password
// typed there as the parameter's value is stored sealed.
TEST_F(ReportSend, TheCompaniesScreenListsTheMailSettingsAndSealsThePasswordTypedThere) {
  Exec("INSERT INTO TBLsociete (SOC_ID, SOC_CODE, SOC_DESI, SOC_LINK, SOC_ADJ_ID) VALUES (1, 'DEMO', 'Démo', 1, 1)");
  auto* f = dynamic_cast<TFRMsociete*>(OpenForm("FRMsociete", ""));
  ASSERT_TRUE(f);
  std::vector<std::string> codes;
  int password = 0;
  for (int i = 1; i <= f->TBLparsoc->GetReccount(); ++i) {
    f->TBLparsoc->Go(i);
    codes.push_back(f->TBLparsoc->Field("PSO_CODE")->GetAsString());
    if (codes.back() == "SOC_MAILPSWD") password = i;
  }
  EXPECT_EQ(codes, (std::vector<std::string>{"SOC_MAILEMET", "SOC_MAILCCI", "SOC_MAILCC", "SOC_MAILTO", "SOC_MAILPSWD",
                                             "SOC_MAILPORT", "SOC_MAILSMTP", "SOC_MAILUSER"}));
  ASSERT_GT(password, 0);
  f->TBLparsoc->Go(password);
  f->TBLparcli->Insert();
  f->TBLparcli->Field("PCL_VALACT")->SetAsString("S3cret'pass");
  f->TBLparcli->Post();
  const std::string stored = QueryValue("SELECT PCL_VALACT FROM TBLparcli", {});
  EXPECT_EQ(stored.rfind("$mel1$", 0), 0u) << stored;
  LoadCompanyMailSettings();
  EXPECT_EQ(PAR_S["SOC_MAILPSWD"], stored);
  TKwMailAccount account;
  PAR_S.PutItem("SOC_MAILSMTP", "127.0.0.1");
  ASSERT_TRUE(CompanyMailAccount(account));
  EXPECT_EQ(account.Password, "S3cret'pass");
  // Without the installation's key the password is refused, with the reason.
  PAR_S.PutItem("SMS_KEY", "");
  f->TBLparcli->Edit();
  f->TBLparcli->Field("PCL_VALACT")->SetAsString("autre");
  Boxes.clear();
  EXPECT_ANY_THROW(f->TBLsociete->ExitAndPost());
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_NE(Boxes.front().find("SMS_KEY"), std::string::npos) << Boxes.front();
  f->TBLparcli->Cancel();
  EXPECT_EQ(QueryValue("SELECT PCL_VALACT FROM TBLparcli", {}), stored);
  delete f;
}

}  // namespace
