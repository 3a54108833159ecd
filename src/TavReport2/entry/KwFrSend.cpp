#include "TavReport2/entry/KwFrSend.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/server/KwJobs.h"
#include "TavVcl/server/KwMail.h"
#include "TavVcl/session/KwRtReports.h"
#include "platform/report/ReportPreview.h"
#include "platform/rtl/SysUtils.h"

namespace fs = std::filesystem;

namespace {

// Name as one file name: separators and control characters become "_".
std::string FrSafeFileName(std::string Name) {
  for (char& c : Name)
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32) c = '_';
  return Name.empty() ? std::string("rapport") : Name;
}

bool SendMailRequest(const TfrxSendRequest& R, std::string& Error) {
  TKwMailAccount account;
  if (!CompanyMailAccountHook || !CompanyMailAccountHook(account) || Trim(account.Server).empty()) {
    Error = "aucun serveur de messagerie (paramètre société SOC_MAILSMTP)";
    return false;
  }
  TKwMail mail;
  mail.Server = account.Server;
  mail.Port = account.Port;
  mail.User = account.User;
  mail.Password = account.Password;
  mail.Sender = Trim(R.From).empty() ? account.Sender : R.From;
  if (Trim(mail.Sender).empty()) {
    Error = "aucun expéditeur (MailFrom ou paramètre société SOC_MAILEMET)";
    return false;
  }
  mail.To = R.To;
  // The distribution lists are addressed like the recipients.
  mail.To.insert(mail.To.end(), R.Lists.begin(), R.Lists.end());
  mail.Cc = R.Cc;
  mail.Bcc = R.Bcc;
  mail.Subject = R.Subject;
  mail.Body = R.Body;
  mail.Attachments = R.Attachments;
  const int code = SmtpSend(mail, Error);
  if (code != 0) Logger()->Error("Report", "Envoi de « " + R.Subject + " » impossible : " + Error);
  return code == 0;
}

bool ReadAll(const std::string& File, std::string& Data) {
  std::ifstream in(File, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  Data = s.str();
  return !in.bad();
}

bool SendFaxRequest(const TfrxSendRequest& R, std::string& Error) {
  TFaxJobRequest job;
  if (R.Attachments.empty() || !ReadAll(R.Attachments.front(), job.Content)) {
    Error = "document de la télécopie illisible";
    return false;
  }
  job.ReceiverName = R.ReceiverName;
  job.Comment = R.Comment;
  job.StationID = R.StationID;
  job.SenderName = R.UserName;
  job.SendDate = R.SendDate;
  job.FileName = fs::path(R.Attachments.front()).filename().string();
  std::vector<std::string> numbers;
  if (!Trim(R.FaxNumber).empty()) numbers.push_back(Trim(R.FaxNumber));
  numbers.insert(numbers.end(), R.Lists.begin(), R.Lists.end());
  try {
    for (const std::string& number : numbers) {
      job.Number = number;
      QueueFaxJob(job);
    }
  } catch (const std::exception& E) {
    Error = E.what();
    return false;
  }
  return true;
}

}  // namespace

bool FrSendReport(const TfrxSendRequest& Request, std::string& Error) {
  Error.clear();
  // The run titles its preview "TavFastReport - V1.52 - <report>": the
  // recipient gets the report's name, for the PDF and an unset subject.
  TfrxSendRequest r = Request;
  const std::string prefix = "TavFastReport - V1.52 - ";
  if (StartsText(prefix, r.Title)) {
    const std::string name = r.Title.substr(prefix.size());
    if (r.Subject == r.Title) r.Subject = name;
    r.Title = name;
    if (!r.Attachments.empty()) {
      std::error_code ec;
      const fs::path pdf = r.Attachments.front();
      const fs::path renamed = pdf.parent_path() / (FrSafeFileName(name) + ".pdf");
      fs::rename(pdf, renamed, ec);
      if (!ec) r.Attachments.front() = renamed.string();
    }
  }
  return r.Kind == skMail ? SendMailRequest(r, Error) : SendFaxRequest(r, Error);
}

namespace {
struct TSendRegistrar {
  TSendRegistrar() { frxSendHook = FrSendReport; }
  // The package may be unloaded: the engine keeps no call into it.
  ~TSendRegistrar() { frxSendHook = nullptr; }
} SendRegistrar;
}  // namespace
