#include "TavVcl/server/KwJobs.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <mutex>

#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwEncoding.h"
#include "TavVcl/foundation/KwParams.h"
#include "platform/os/Files.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "TavVcl/server/KwDico.h"
#include "TavVcl/server/KwDicoFile.h"
#include "TavVcl/server/KwFrame.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwScheduler.h"

namespace fs = std::filesystem;

namespace {
std::string NoBreaks(std::string S) {
  for (char& C : S)
    if (C == '\r' || C == '\n') C = ' ';
  return S;
}

// A job's file names its receiver and its content: its owner's alone.
bool WriteAtomic(const std::string& FileName, const std::string& Text) {
  try {
    WriteFileAtomic(FileName, Text);
    return true;
  } catch (const std::exception& e) {
    Logger()->Error("Scheduler", e.what());
    return false;
  }
}

fs::path SchedulerRoot() { return fs::weakly_canonical(fs::absolute(REREVIRU_SCHPATH.empty() ? "." : REREVIRU_SCHPATH)); }
}  // namespace

bool TJobDescriptor::LoadFromFile(const std::string& FileName) {
  std::ifstream F(FileName, std::ios::binary);
  if (!F) return false;
  FItems.clear();
  std::string L;
  while (std::getline(F, L)) {
    if (!L.empty() && L.back() == '\r') L.pop_back();
    size_t P = L.find('=');
    if (P == std::string::npos) continue;
    FItems.emplace_back(L.substr(0, P), L.substr(P + 1));
  }
  return true;
}

bool TJobDescriptor::SaveToFile(const std::string& FileName) const {
  std::string Text;
  for (const auto& [N, V] : FItems) Text += N + "=" + V + "\n";
  return WriteAtomic(FileName, Text);
}

std::string TJobDescriptor::Get(const std::string& Name) const {
  for (const auto& [N, V] : FItems)
    if (N == Name) return V;
  return {};
}

void TJobDescriptor::Set(const std::string& Name, const std::string& Value) {
  // Values are single lines: a line break would start another key.
  std::string V = NoBreaks(Value);
  for (auto& [N, Old] : FItems)
    if (N == Name) {
      Old = V;
      return;
    }
  FItems.emplace_back(Name, V);
}

const char* JobTypeName(TJobKind Kind) { return Kind == jkFax ? "FAX" : "MAIL"; }
const char* JobPrefix(TJobKind Kind) { return Kind == jkFax ? "F_" : "M_"; }
const char* JobIndexName(TJobKind Kind) { return Kind == jkFax ? "_F_DATA.txt" : "_M_DATA.txt"; }

std::string SafeJobName(const std::string& Name) {
  std::string S = Name;
  for (char& C : S)
    if (C == '/' || C == '\\' || static_cast<unsigned char>(C) < 32 || C == '|') C = '_';
  if (S.empty()) return "_";
  if (S[0] == '.') S[0] = '_';
  return S;
}

std::string ConfinedJobPath(const std::string& Path) {
  std::string P = Path;
  for (char& C : P)
    if (C == '\\') C = '/';
  std::error_code Ec;
  fs::path Root = SchedulerRoot();
  fs::path Full = fs::weakly_canonical(fs::absolute(P), Ec);
  if (Ec) return {};
  auto R = Root.begin();
  auto F = Full.begin();
  for (; R != Root.end(); ++R, ++F)
    if (F == Full.end() || *R != *F) return {};
  if (F == Full.end()) return {};  // the root itself
  return Full.string();
}

std::string NewTransmitID(const std::string& Folder, TJobKind Kind) {
  static std::atomic<unsigned> Counter{0};
  for (;;) {
    std::string Id = FormatDateTime("dd-mm-yyyy-hhnnss", Now()) + "-" + Format("%.3d", {static_cast<int>(Counter++ % 1000)});
    if (!fs::exists(Folder + "/" + JobPrefix(Kind) + Id + ".txt")) return Id;
  }
}

std::string SentInfo() { return "Envoyé le " + FormatDateTime("dd/mm/yyyy hh:nn:ss", Now()); }

std::string ErrorInfo(int Code, const std::string& Text) {
  return "Code d'erreur:~" + IntToStr(Code) + " (" + NoBreaks(Text) + ")";
}

namespace {
std::string IndexLine(TJobKind Kind, const std::string& User, const TJobDescriptor& D) {
  std::string L = D.Get("TransmitID") + "|" + User + "|" + D.Get("ReceiverName") + "|" +
                  D.Get(Kind == jkFax ? "ReceiverTel" : "ReceiverUrl") + "|" + D.Get("TriggerDate") + "|" + D.Get("Info6") + "|";
  if (Kind == jkMail) L += D.Get("Subject");
  return L;
}

void WriteIndex(TJobKind Kind, const fs::path& Folder, const TJobDescriptor& D) {
  std::string Name = (Folder / JobIndexName(Kind)).string();
  std::string Id = D.Get("TransmitID");
  std::string Line = IndexLine(Kind, Folder.filename().string(), D);
  std::ifstream F(Name, std::ios::binary);
  std::string Text, L;
  bool Found = false;
  while (std::getline(F, L)) {
    if (!L.empty() && L.back() == '\r') L.pop_back();
    if (L.compare(0, Id.size() + 1, Id + "|") == 0) {
      L = Line;
      Found = true;
    }
    Text += L + "\n";
  }
  if (!Found) Text += Line + "\n";
  WriteAtomic(Name, Text);
}

// Index and descriptor are written by several threads (handlers, scheduler).
std::mutex IndexLock;
}  // namespace

std::string CreateJob(TJobKind Kind, const TJobRequest& Request) {
  fs::path Folder = SchedulerRoot() / SafeJobName(Request.User);
  ForcePrivateDirectories(Folder.string());
  TDateTime Trigger = Request.Trigger == 0 ? Now() : Request.Trigger;
  TJobDescriptor D;
  std::string Path;
  {
    std::lock_guard G(IndexLock);
    std::string Id = NewTransmitID(Folder.string(), Kind);
    D.Set("TransmitID", Id);
    D.Set("TransmitType", JobTypeName(Kind));
    D.Set("TriggerDate", FormatDateTime("dd/mm/yyyy hh:nn:ss", Trigger));
    D.Set("Info6", "");
    D.Set("TransmitTry", "0");
    D.Set("ReceiverName", Request.ReceiverName);
    D.Set(Kind == jkFax ? "ReceiverTel" : "ReceiverUrl", Request.Receiver);
    if (Kind == jkMail) {
      D.Set("Subject", Request.Subject);
      D.Set("Body", Encode(Request.Body));
    } else {
      D.Set("Comment", NoBreaks(Request.Comment));
      D.Set("StationID", NoBreaks(Request.StationID));
      D.Set("SenderName", NoBreaks(Request.SenderName));
    }
    if (!Request.Document.empty()) {
      // The document goes first: a descriptor never names a missing file.
      const std::string ext = fs::path(SafeJobName(fs::path(Request.Document).filename().string())).extension().string();
      const std::string document = (Folder / (std::string(JobPrefix(Kind)) + Id + ext)).string();
      if (!WriteAtomic(document, Request.DocumentContent))
        throw Exception("Création du document " + document + " impossible");
      D.Set("FileName", document);
    }
    Path = (Folder / (std::string(JobPrefix(Kind)) + Id + ".txt")).string();
    if (!D.SaveToFile(Path)) throw Exception("Création du travail " + Path + " impossible");
    WriteIndex(Kind, Folder, D);
  }
  if (FScheduler) FScheduler->AddTask(Trigger, JobTypeName(Kind), Path);
  return Path;
}

void SaveJobResult(TJobKind Kind, const std::string& Path, const TJobDescriptor& D) {
  std::lock_guard G(IndexLock);
  D.SaveToFile(Path);
  WriteIndex(Kind, fs::path(Path).parent_path(), D);
}

// ---- CS_FAXJOB --------------------------------------------------------------------------------

void WriteFaxJobRequest(TKwMessage& Msg, const TFaxJobRequest& R) {
  for (const std::string* v : {&R.ReceiverName, &R.Number, &R.Comment, &R.StationID, &R.SenderName, &R.SendDate,
                               &R.FileName, &R.Content})
    Msg.WriteString(*v);
}

TFaxJobRequest ReadFaxJobRequest(TKwMessage& Msg) {
  TFaxJobRequest r;
  for (std::string* v : {&r.ReceiverName, &r.Number, &r.Comment, &r.StationID, &r.SenderName, &r.SendDate,
                         &r.FileName, &r.Content})
    *v = Msg.ReadString();
  return r;
}

namespace {
// The job of the logged-in user's folder; its TransmitID answers.
void FaxJob(TServerThread& T, TKwMessage& Rq, TKwMessage& A) {
  const TFaxJobRequest r = ReadFaxJobRequest(Rq);
  if (Trim(r.Number).empty()) throw EKwRefused(KW_ERR_SERVER, "Télécopie sans numéro");
  if (r.Content.empty()) throw EKwRefused(KW_ERR_SERVER, "Télécopie sans document");
  TJobRequest job;
  const TServerLogin login = T.Login();
  job.User = login.TavUser.empty() ? login.LoginName : login.TavUser;
  job.ReceiverName = r.ReceiverName;
  job.Receiver = Trim(r.Number);
  job.Comment = r.Comment;
  job.StationID = r.StationID;
  job.SenderName = r.SenderName;
  if (!Trim(r.SendDate).empty()) {
    TDateTime when;
    if (!TryStrToDateTime(Trim(r.SendDate), when))
      throw EKwRefused(KW_ERR_SERVER, "Date d'envoi de la télécopie incorrecte : " + r.SendDate);
    job.Trigger = when;
  }
  job.Document = r.FileName.empty() ? std::string("document.pdf") : r.FileName;
  job.DocumentContent = r.Content;
  TJobDescriptor d;
  d.LoadFromFile(CreateJob(jkFax, job));
  A.WriteString(d.Get("TransmitID"));
}

const bool kJobsRegistered = [] {
  RegisterServerMessage(CS_FAXJOB, FaxJob);
  return true;
}();
}  // namespace
