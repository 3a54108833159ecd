#include "TavVcl/server/KwMail.h"

#include <curl/curl.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwEncoding.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/server/KwJobs.h"
#include "platform/rtl/SysUtils.h"

std::function<bool(TKwMailAccount& Account)> CompanyMailAccountHook;

namespace {
std::string OneLine(std::string S) {
  for (char& C : S)
    if (C == '\r' || C == '\n') C = ' ';
  return S;
}

std::string Base64(const std::string& S) {
  static const char* T = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string R;
  size_t I = 0;
  for (; I + 2 < S.size(); I += 3) {
    unsigned V = (unsigned char)S[I] << 16 | (unsigned char)S[I + 1] << 8 | (unsigned char)S[I + 2];
    R += {T[V >> 18], T[V >> 12 & 63], T[V >> 6 & 63], T[V & 63]};
  }
  if (I + 1 == S.size()) {
    unsigned V = (unsigned char)S[I] << 16;
    R += {T[V >> 18], T[V >> 12 & 63], '=', '='};
  } else if (I + 2 == S.size()) {
    unsigned V = (unsigned char)S[I] << 16 | (unsigned char)S[I + 1] << 8;
    R += {T[V >> 18], T[V >> 12 & 63], T[V >> 6 & 63], '='};
  }
  return R;
}

// A header value: as it stands when plain ASCII, else RFC 2047 encoded.
std::string HeaderText(const std::string& S) {
  for (unsigned char C : S)
    if (C >= 128) return "=?UTF-8?B?" + Base64(S) + "?=";
  return S;
}

std::vector<std::string> Addresses(const std::string& List) {
  std::vector<std::string> R;
  size_t B = 0;
  while (B <= List.size()) {
    size_t E = List.find(';', B);
    if (E == std::string::npos) E = List.size();
    std::string A = Trim(OneLine(List.substr(B, E - B)));
    if (!A.empty()) R.push_back(A);
    B = E + 1;
  }
  return R;
}

// The server's address with Port when above 0, as an smtp:// URL by
// default.
std::string MailUrl(const std::string& Server, int Port) {
  std::string U = Trim(Server);
  if (U.find("://") == std::string::npos) U = "smtp://" + U;
  if (Port > 0) {
    const size_t Host = U.find("://") + 3;
    size_t End = U.find('/', Host);
    if (End == std::string::npos) End = U.size();
    const size_t Colon = U.find(':', Host);
    if (Colon != std::string::npos && Colon < End) {
      U.erase(Colon, End - Colon);
      End = Colon;
    }
    U.insert(End, ":" + std::to_string(Port));
  }
  return U;
}

bool IsHtml(const std::string& Body) {
  return Body.find("<head>") != std::string::npos || Body.find("<div ") != std::string::npos;
}

// Lines end in CRLF on the wire.
std::string CrLf(const std::string& Text) {
  std::string R;
  for (char C : Text) {
    if (C == '\r') continue;
    if (C == '\n') R += "\r\n";
    else R += C;
  }
  return R;
}

std::string AddressHeader(const char* Name, const std::vector<std::string>& List) {
  if (List.empty()) return {};
  std::string H = std::string(Name) + ": ";
  for (size_t I = 0; I < List.size(); ++I) H += (I ? ", <" : "<") + List[I] + ">";
  return H + "\r\n";
}

// Base64 in lines of 76 characters.
std::string Base64Lines(const std::string& Data) {
  const std::string B = Base64(Data);
  std::string R;
  for (size_t I = 0; I < B.size(); I += 76) R += B.substr(I, 76) + "\r\n";
  return R;
}

bool ReadFile(const std::string& Name, std::string& Data) {
  std::FILE* F = std::fopen(Name.c_str(), "rb");
  if (!F) return false;
  char Buf[65536];
  size_t N;
  while ((N = std::fread(Buf, 1, sizeof Buf, F)) > 0) Data.append(Buf, N);
  const bool Ok = !std::ferror(F);
  std::fclose(F);
  return Ok;
}

std::string BaseName(const std::string& Path) {
  const size_t Slash = Path.find_last_of("/\\");
  return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

// The message text; false with Error when an attachment cannot be read.
bool BuildMessage(const TKwMail& Mail, const std::string& From, std::string& M, std::string& Error) {
  char DateBuf[64];
  std::time_t T = std::time(nullptr);
  std::tm Tm{};
  localtime_r(&T, &Tm);
  std::strftime(DateBuf, sizeof DateBuf, "%a, %d %b %Y %H:%M:%S %z", &Tm);
  M = std::string("Date: ") + DateBuf + "\r\nFrom: <" + From + ">\r\n" + AddressHeader("To", Mail.To) +
      AddressHeader("Cc", Mail.Cc) + "Subject: " + HeaderText(OneLine(Mail.Subject)) + "\r\nMIME-Version: 1.0\r\n";
  const std::string TextPart = std::string("Content-Type: text/") + (IsHtml(Mail.Body) ? "html" : "plain") +
                               "; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" + CrLf(Mail.Body) + "\r\n";
  if (Mail.Attachments.empty()) {
    M += TextPart;
    return true;
  }
  const std::string Boundary = "=_tavrix_" + std::to_string(T) + "_" + std::to_string(Mail.Attachments.size());
  M += "Content-Type: multipart/mixed; boundary=\"" + Boundary + "\"\r\n\r\n--" + Boundary + "\r\n" + TextPart;
  for (const std::string& File : Mail.Attachments) {
    std::string Data;
    if (!ReadFile(File, Data)) {
      Error = "pièce jointe illisible : " + File;
      return false;
    }
    const std::string Name = HeaderText(OneLine(BaseName(File)));
    M += "--" + Boundary + "\r\nContent-Type: application/octet-stream; name=\"" + Name +
         "\"\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment; filename=\"" + Name +
         "\"\r\n\r\n" + Base64Lines(Data);
  }
  M += "--" + Boundary + "--\r\n";
  return true;
}

struct TMessageReader {
  const std::string* Text;
  size_t Pos = 0;
};

size_t ReadPart(char* Buf, size_t Size, size_t N, void* User) {
  auto* R = static_cast<TMessageReader*>(User);
  size_t Len = std::min(Size * N, R->Text->size() - R->Pos);
  std::memcpy(Buf, R->Text->data() + R->Pos, Len);
  R->Pos += Len;
  return Len;
}
}  // namespace

int SmtpSend(const TKwMail& Mail, std::string& Error) {
  const std::string From = Trim(OneLine(Mail.Sender));
  std::vector<std::string> Rcpts;
  for (const auto* List : {&Mail.To, &Mail.Cc, &Mail.Bcc})
    for (const std::string& A : *List) Rcpts.push_back(A);
  if (Rcpts.empty()) {
    Error = "aucun destinataire";
    return CURLE_SEND_ERROR;
  }
  if (Trim(Mail.Server).empty()) {
    Error = "aucun serveur de messagerie configuré";
    return CURLE_URL_MALFORMAT;
  }
  std::string Message;
  if (!BuildMessage(Mail, From, Message, Error)) return CURLE_READ_ERROR;
  CURL* C = curl_easy_init();
  if (!C) {
    Error = "initialisation impossible";
    return CURLE_FAILED_INIT;
  }
  TMessageReader Reader{&Message};
  curl_slist* Rcpt = nullptr;
  for (const auto& A : Rcpts) Rcpt = curl_slist_append(Rcpt, ("<" + A + ">").c_str());
  const std::string Url = MailUrl(Mail.Server, Mail.Port);
  curl_easy_setopt(C, CURLOPT_URL, Url.c_str());
  curl_easy_setopt(C, CURLOPT_MAIL_FROM, ("<" + From + ">").c_str());
  curl_easy_setopt(C, CURLOPT_MAIL_RCPT, Rcpt);
  curl_easy_setopt(C, CURLOPT_READFUNCTION, ReadPart);
  curl_easy_setopt(C, CURLOPT_READDATA, &Reader);
  curl_easy_setopt(C, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(C, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(C, CURLOPT_CONNECTTIMEOUT, 30L);
  curl_easy_setopt(C, CURLOPT_TIMEOUT, 300L);
  if (!Mail.User.empty() || !Mail.Password.empty()) {
    curl_easy_setopt(C, CURLOPT_USERNAME, Mail.User.c_str());
    curl_easy_setopt(C, CURLOPT_PASSWORD, Mail.Password.c_str());
    // The password only travels encrypted.
    curl_easy_setopt(C, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  } else {
    curl_easy_setopt(C, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
  }
  CURLcode R = curl_easy_perform(C);
  curl_slist_free_all(Rcpt);
  curl_easy_cleanup(C);
  if (R == CURLE_OK) return 0;
  Error = curl_easy_strerror(R);
  return static_cast<int>(R);
}

int SendMail(const std::string& Subject, const std::string& Body, const std::string& Server,
             const std::string& User, const std::string& Sender, const std::string& Password,
             const std::string& To, const std::string& Cc, const std::string& Bcc,
             const std::vector<std::string>& Attachments, int Port, std::string& Error) {
  TKwMail Mail;
  Mail.Server = Server;
  Mail.Port = Port;
  Mail.User = User;
  Mail.Password = Password;
  Mail.Sender = Sender;
  Mail.To = Addresses(To);
  Mail.Cc = Addresses(Cc);
  Mail.Bcc = Addresses(Bcc);
  Mail.Subject = Subject;
  Mail.Body = Body;
  Mail.Attachments = Attachments;
  const int Code = SmtpSend(Mail, Error);
  if (Code != 0) Logger()->Error("Mail", "Envoi de \"" + OneLine(Subject) + "\" impossible : " + Error);
  return Code;
}

int ProcessMail(const std::string& Descriptor) {
  std::string Path = ConfinedJobPath(Descriptor);
  TJobDescriptor D;
  if (Path.empty() || !D.LoadFromFile(Path)) {
    Logger()->Error("Mail", "Travail de messagerie refusé : " + Descriptor);
    return -1;
  }
  std::string Text;
  TKwMail Mail;
  Mail.Server = REREVIRU_MELRURL;
  Mail.Sender = REREVIRU_MELSURL;
  Mail.User = REREVIRU_MELLOGU;
  // The account's password goes with its user only, as before.
  if (!Mail.User.empty()) Mail.Password = REREVIRU_MELLOGP;
  Mail.To = Addresses(D.Get("ReceiverUrl"));
  Mail.Subject = D.Get("Subject");
  Mail.Body = Decode(D.Get("Body"));
  int Code = SmtpSend(Mail, Text);
  D.Set("TransmitTry", IntToStr(StrToIntDef(Trim(D.Get("TransmitTry")), 0) + 1));
  D.Set("Info6", Code == 0 ? SentInfo() : ErrorInfo(Code, Text));
  SaveJobResult(jkMail, Path, D);
  return Code;
}
