#include "TavVcl/server/KwMail.h"

#include <curl/curl.h>

#include <cstring>
#include <ctime>
#include <vector>

#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwEncoding.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/server/KwJobs.h"
#include "platform/rtl/SysUtils.h"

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

std::string MailUrl() {
  std::string U = Trim(REREVIRU_MELRURL);
  if (U.find("://") == std::string::npos) U = "smtp://" + U;
  return U;
}

std::string BuildMessage(const std::string& From, const std::vector<std::string>& To, const std::string& Subject,
                         const std::string& Body) {
  char DateBuf[64];
  std::time_t T = std::time(nullptr);
  std::tm Tm{};
  localtime_r(&T, &Tm);
  std::strftime(DateBuf, sizeof DateBuf, "%a, %d %b %Y %H:%M:%S %z", &Tm);
  std::string M = std::string("Date: ") + DateBuf + "\r\nFrom: <" + From + ">\r\nTo: ";
  for (size_t I = 0; I < To.size(); ++I) M += (I ? ", <" : "<") + To[I] + ">";
  M += "\r\nSubject: " + HeaderText(OneLine(Subject)) +
       "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n";
  // Lines end in CRLF on the wire.
  for (size_t I = 0; I < Body.size(); ++I) {
    if (Body[I] == '\r') continue;
    if (Body[I] == '\n') M += "\r\n";
    else M += Body[I];
  }
  M += "\r\n";
  return M;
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

// 0 when sent; otherwise the transfer's code and its text.
int SendMail(const std::vector<std::string>& To, const std::string& Subject, const std::string& Body, std::string& Text) {
  std::string From = Trim(OneLine(REREVIRU_MELSURL));
  if (To.empty()) {
    Text = "aucun destinataire";
    return CURLE_SEND_ERROR;
  }
  if (Trim(REREVIRU_MELRURL).empty()) {
    Text = "aucun serveur de messagerie configuré";
    return CURLE_URL_MALFORMAT;
  }
  CURL* C = curl_easy_init();
  if (!C) {
    Text = "initialisation impossible";
    return CURLE_FAILED_INIT;
  }
  std::string Message = BuildMessage(From, To, Subject, Body);
  TMessageReader Reader{&Message};
  curl_slist* Rcpt = nullptr;
  for (const auto& A : To) Rcpt = curl_slist_append(Rcpt, ("<" + A + ">").c_str());
  std::string Url = MailUrl();
  curl_easy_setopt(C, CURLOPT_URL, Url.c_str());
  curl_easy_setopt(C, CURLOPT_MAIL_FROM, ("<" + From + ">").c_str());
  curl_easy_setopt(C, CURLOPT_MAIL_RCPT, Rcpt);
  curl_easy_setopt(C, CURLOPT_READFUNCTION, ReadPart);
  curl_easy_setopt(C, CURLOPT_READDATA, &Reader);
  curl_easy_setopt(C, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(C, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(C, CURLOPT_CONNECTTIMEOUT, 30L);
  curl_easy_setopt(C, CURLOPT_TIMEOUT, 300L);
  if (!REREVIRU_MELLOGU.empty()) {
    curl_easy_setopt(C, CURLOPT_USERNAME, REREVIRU_MELLOGU.c_str());
    curl_easy_setopt(C, CURLOPT_PASSWORD, REREVIRU_MELLOGP.c_str());
    // The password only travels encrypted.
    curl_easy_setopt(C, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  } else {
    curl_easy_setopt(C, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
  }
  CURLcode R = curl_easy_perform(C);
  curl_slist_free_all(Rcpt);
  curl_easy_cleanup(C);
  if (R == CURLE_OK) return 0;
  Text = curl_easy_strerror(R);
  return static_cast<int>(R);
}
}  // namespace

int ProcessMail(const std::string& Descriptor) {
  std::string Path = ConfinedJobPath(Descriptor);
  TJobDescriptor D;
  if (Path.empty() || !D.LoadFromFile(Path)) {
    Logger()->Error("Mail", "Travail de messagerie refusé : " + Descriptor);
    return -1;
  }
  std::string Text;
  int Code = SendMail(Addresses(D.Get("ReceiverUrl")), D.Get("Subject"), Decode(D.Get("Body")), Text);
  D.Set("TransmitTry", IntToStr(StrToIntDef(Trim(D.Get("TransmitTry")), 0) + 1));
  D.Set("Info6", Code == 0 ? SentInfo() : ErrorInfo(Code, Text));
  SaveJobResult(jkMail, Path, D);
  return Code;
}
