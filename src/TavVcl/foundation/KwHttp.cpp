// The HTTP calls (libcurl): the exchange-rate series files of the bank and
// the SMS gateway's send page, their settings, checks and answers.
#include "TavVcl/foundation/KwHttp.h"

#include <curl/curl.h>

#include <mutex>

#include "TavVcl/foundation/KwEncoding.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwText.h"
#include "platform/os/SysInfo.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

const char* const TauxChangeCurrencies[35] = {
    "USD/qs.d.ceurusci", "JPY/qs.d.ceurjpci", "DKK/qs.d.ceurdkci", "GBP/qs.d.ceurgbci", "SEK/qs.d.ceurseci",
    "CHF/qs.d.ceurchci", "ISK/qs.d.ceurisci", "NOK/qs.d.ceurnoci", "BGN/qs.d.ceurbgci", "CYP/qs.d.ceurcyci",
    "CZK/qs.d.ceurczci", "EEK/qs.d.ceureeci", "HUF/qs.d.ceurhuci", "LTL/qs.d.ceurltci", "LVL/qs.d.ceurlvci",
    "MTL/qs.d.ceurmtci", "PLN/qs.d.ceurplci", "RON/qs.d.ceurroci", "SIT/qs.d.ceursici", "SKK/qs.d.ceurskci",
    "TRY/qs.d.ceurtrci", "AUD/qs.d.ceurauci", "CAD/qs.d.ceurcaci", "HKD/qs.d.ceurhkci", "NZD/qs.d.ceurnzci",
    "SGD/qs.d.ceursgci", "KRW/qs.d.ceurkrci", "ZAR/qs.d.ceurzaci", "CNY/qs.d.ceurcnci", "PHP/qs.d.ceurphci",
    "MYR/qs.d.ceurmyci", "THB/qs.d.ceurthci", "RUB/qs.d.ceurruci", "IDR/qs.d.ceuridci", "HRK/qs.d.ceurhrci",
};

namespace {

constexpr long kRateTimeoutMs = 60000;
constexpr curl_off_t kMaxRateFile = 16 << 20;  // a series file is far smaller
constexpr long kSmsConnectMs = 10000;
constexpr long kSmsTimeoutMs = 20000;
constexpr int kSmsMaxChars = 640;

std::string SettingOr(const char* Name, const char* Host, const char* Path) {
  KwToolsInitialize();
  std::string Url = PAR_S[Name];
  if (!Url.empty()) return Url;
  std::string H = PAR_S[Host];
  return H.empty() ? std::string() : "https://" + H + Path;
}

void CurlGlobalInit() {
  static std::once_flag Once;
  std::call_once(Once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct TCurl {
  CURL* H;
  curl_slist* Headers = nullptr;
  TCurl() : H((CurlGlobalInit(), curl_easy_init())) {}
  ~TCurl() {
    curl_slist_free_all(Headers);
    if (H) curl_easy_cleanup(H);
  }
  TCurl(const TCurl&) = delete;
  TCurl& operator=(const TCurl&) = delete;
};

size_t AppendTo(char* Data, size_t Size, size_t Count, void* Target) {
  static_cast<std::string*>(Target)->append(Data, Size * Count);
  return Size * Count;
}

std::string ProgramFileName() {
  std::string Path = GetExecutablePath();
  size_t Slash = Path.rfind('/');
  return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

// The body of Url; true only for a complete answer with status 200.
bool Download(const std::string& Url, std::string& Body) {
  TCurl C;
  if (!C.H || Url.empty()) return false;
  std::string Agent = ProgramFileName();
  curl_easy_setopt(C.H, CURLOPT_URL, Url.c_str());
  curl_easy_setopt(C.H, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(C.H, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(C.H, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(C.H, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(C.H, CURLOPT_USERAGENT, Agent.c_str());
  curl_easy_setopt(C.H, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(C.H, CURLOPT_TIMEOUT_MS, kRateTimeoutMs);
  curl_easy_setopt(C.H, CURLOPT_MAXFILESIZE_LARGE, kMaxRateFile);
  curl_easy_setopt(C.H, CURLOPT_WRITEFUNCTION, AppendTo);
  curl_easy_setopt(C.H, CURLOPT_WRITEDATA, &Body);
  if (curl_easy_perform(C.H) != CURLE_OK) return false;
  long Code = 0;
  curl_easy_getinfo(C.H, CURLINFO_RESPONSE_CODE, &Code);
  return Code == 200;
}

bool IsDigits(std::string_view S) {
  return !S.empty() && std::all_of(S.begin(), S.end(), [](char C) { return C >= '0' && C <= '9'; });
}

// "15/01/2024", "2024-01-15", "15.01.2024": three groups of digits.
bool IsDateField(std::string_view S) {
  int Groups = 0;
  size_t Start = 0;
  for (size_t I = 0; I <= S.size(); ++I) {
    if (I == S.size() || S[I] == '/' || S[I] == '-' || S[I] == '.') {
      if (!IsDigits(S.substr(Start, I - Start)) || I - Start > 4) return false;
      ++Groups;
      Start = I + 1;
    }
  }
  return Groups == 3;
}

// A decimal rate, with "." or "," as the decimal point.
bool IsRateField(std::string_view S) {
  size_t Point = S.find_first_of(".,");
  if (Point == std::string_view::npos) return IsDigits(S);
  return IsDigits(S.substr(0, Point)) && IsDigits(S.substr(Point + 1));
}

bool IsRateLine(std::string_view Line) {
  size_t Sep = Line.find(';');
  if (Sep == std::string_view::npos) return false;
  std::string_view Rest = Line.substr(Sep + 1);
  size_t End = Rest.find(';');
  return IsDateField(AllTrim(Line.substr(0, Sep))) && IsRateField(AllTrim(Rest.substr(0, End)));
}

void LoadLines(TStringList& Lines, const std::string& Bytes) {
  TStringStream Stream(Bytes);
  Lines.LoadFromStream(Stream);
}

std::string XmlEscape(std::string_view S) {
  std::string R;
  for (char C : S) {
    switch (C) {
      case '&': R += "&amp;"; break;
      case '<': R += "&lt;"; break;
      case '>': R += "&gt;"; break;
      case '"': R += "&quot;"; break;
      case '\'': R += "&apos;"; break;
      default: R += C;
    }
  }
  return R;
}

bool IsLoopbackHost(std::string_view Host) {
  return Host == "127.0.0.1" || Host == "localhost" || Host == "[::1]";
}

// https anywhere; plain http to this computer only.
bool SecureEnough(const std::string& Url) {
  std::string Lower = LowerCase(Url);
  if (Lower.rfind("https://", 0) == 0) return true;
  if (Lower.rfind("http://", 0) != 0) return false;
  std::string_view Rest = std::string_view(Lower).substr(7);
  std::string_view Host = Rest.substr(0, Rest.find_first_of("/?#"));
  if (Host.find('@') != std::string_view::npos) return false;
  if (Host.rfind("[::1]", 0) == 0) return IsLoopbackHost("[::1]");
  return IsLoopbackHost(Host.substr(0, Host.find(':')));
}

void SetStatus(TStrings& Result, int Code) {
  Result.SetValue("Status", std::to_string(Code));
  Result.SetValue("StatusText", SMSStatusText(Code));
}

}  // namespace

std::unique_ptr<TStringList> GetTauxChange() {
  auto Result = std::make_unique<TStringList>();
  std::string Base = SettingOr("TAUXCHANGE_URL", "TAUXCHANGE_HOST", "/fr/poli_mone/taux/telnomot/");
  for (const char* Entry : TauxChangeCurrencies) {
    std::string_view E(Entry);
    std::string Body;
    if (!Download(Base + std::string(E.substr(4)) + ".csv", Body)) break;
    TStringList Lines;
    LoadLines(Lines, Body);
    for (int I = Lines.Count() - 1; I >= 0; --I) {
      std::string Line = Lines[I];
      if (AllTrim(Line).empty() || Line.find(";ND") != std::string::npos || !IsRateLine(Line)) continue;
      Result->Add(std::string(E.substr(0, 3)) + ";" + Line);
      break;
    }
  }
  return Result;
}

std::string SMSStatusText(int Code) {
  switch (Code) {
    case 100: return "Le message a été envoyé";
    case 101: return "Le message a été programmé pour un envoi différé";
    case 102: return "Probleme de connexion, compte non reconnu";
    case 103: return "Crédit SMS épuisé.";
    case 104: return "Crédit insuffisant pour traiter cet envoi.";
    case 105: return "Flux XML Vide";
    case 106: return "Flux XML invalide ou incomplet après la balise <DATA>";
    case 107: return "Flux XML invalide ou incomplet après la balise <CLIENT>";
    case 108: return "Le code CLIENT donné dans le flux XML est incorrect";
    case 109: return "Flux XML invalide ou incomplet après la balise <MESSAGE>";
    case 110: return "Message non défini (vide)";
    case 111: return "Le message dépasse 640 caractères";
    case 112: return "Flux XML invalide ou incomplet après la balise <MOBILEPHONE>";
    case 113: return "Certains numéros de téléphone sont invalides ou non pris en charge";
    case 114: return "Aucun numéro de téléphone valide.";
    case 115: return "Date mal formatée entre les balises <DATE> et </DATE>";
    case 116: return "Erreur de connexion au serveur de SMS";
    case 117: return "Erreur d'écriture";
    case 118: return "Erreur d'envoi au serveur de SMS";
    default: return "Erreur non répertoriée";
  }
}

std::unique_ptr<TStringList> SendSMS(std::string_view ClientCode, std::string_view PassCode,
                                     std::string_view Message, std::string_view Phones, TDateTime SendDate) {
  auto Result = std::make_unique<TStringList>();
  auto Done = [&Result](int Status) {
    SetStatus(*Result, Status);
    return std::move(Result);
  };
  std::string Msg(Message);
  while (!Msg.empty() && (Msg.back() == '\n' || Msg.back() == '\r')) Msg.pop_back();
  std::erase(Msg, '\\');
  if (Msg.empty()) return Done(110);
  if (Utf8Length(Msg) > kSmsMaxChars) return Done(111);

  std::string PhoneXml;
  std::string Items = std::string(Phones) + ";";
  size_t Start = 0;
  for (size_t Sep; (Sep = Items.find(';', Start)) != std::string::npos; Start = Sep + 1) {
    std::string Number;
    for (char C : std::string_view(Items).substr(Start, Sep - Start))
      if ((C >= '0' && C <= '9') || C == '+') Number += C;
    if (Number.empty()) continue;
    if (Number.find('+', 1) != std::string::npos || Number == "+") return Done(113);
    PhoneXml += "<MOBILEPHONE>" + Number + "</MOBILEPHONE>";
  }
  if (PhoneXml.empty()) return Done(114);

  std::string Url = SettingOr("SMS_URL", "SMS_HOST", "/smsmod/amsmodule.sendsms.v2.php");
  TCurl C;
  if (!C.H || !SecureEnough(Url)) return Done(116);

  std::string Client = UpperCase(ClientCode);
  std::string Xml = "<DATA><CLIENT>" + XmlEscape(Client) + "</CLIENT><MESSAGE>" + XmlEscape(Msg) + "</MESSAGE>";
  if (SendDate != 0) Xml += "<DATE>" + FormatDateTime("YYYY-MM-DD HH:NN:SS ", SendDate) + "</DATE>";
  Xml += PhoneXml + "</DATA>";
  // The gateway reads single-byte text.
  std::string Body = "clientcode=" + HTTPEncode(Utf8ToWin1252(Client)) + "&passcode=" +
                     HTTPEncode(Utf8ToWin1252(PassCode)) + "&XMLFlow=" + HTTPEncode(Utf8ToWin1252(Xml));

  std::string Answer;
  C.Headers = curl_slist_append(C.Headers, "Connection: Close");
  C.Headers = curl_slist_append(C.Headers, "Content-type: application/x-www-form-urlencoded");
  C.Headers = curl_slist_append(C.Headers, "Accept:");
  C.Headers = curl_slist_append(C.Headers, "Expect:");
  curl_easy_setopt(C.H, CURLOPT_URL, Url.c_str());
  curl_easy_setopt(C.H, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(C.H, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(C.H, CURLOPT_PROXY, "");  // straight to the gateway
  curl_easy_setopt(C.H, CURLOPT_HTTPHEADER, C.Headers);
  curl_easy_setopt(C.H, CURLOPT_POSTFIELDS, Body.c_str());
  curl_easy_setopt(C.H, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(Body.size()));
  curl_easy_setopt(C.H, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(C.H, CURLOPT_CONNECTTIMEOUT_MS, kSmsConnectMs);
  curl_easy_setopt(C.H, CURLOPT_TIMEOUT_MS, kSmsTimeoutMs);
  // The whole answer, status line and headers included, in arrival order.
  curl_easy_setopt(C.H, CURLOPT_HEADERFUNCTION, AppendTo);
  curl_easy_setopt(C.H, CURLOPT_HEADERDATA, &Answer);
  curl_easy_setopt(C.H, CURLOPT_WRITEFUNCTION, AppendTo);
  curl_easy_setopt(C.H, CURLOPT_WRITEDATA, &Answer);
  CURLcode Code = curl_easy_perform(C.H);
  if (Code != CURLE_OK) {
    curl_off_t Started = 0, Sent = 0;
    curl_easy_getinfo(C.H, CURLINFO_PRETRANSFER_TIME_T, &Started);
    curl_easy_getinfo(C.H, CURLINFO_SIZE_UPLOAD_T, &Sent);
    if (Started == 0) return Done(116);
    if (Code == CURLE_SEND_ERROR || Sent < static_cast<curl_off_t>(Body.size()))
      return Done(117);
  }

  LoadLines(*Result, Answer);
  int Text = Result->IndexOfName("StatusText");
  if (Text >= 0) Result->Delete(Text);
  for (int I = Result->Count() - 1; I >= 0; --I)
    if (Result->Get(I).find('=') == std::string::npos) Result->Delete(I);
  return Done(StrToIntDef(AllTrim(Result->Values("Status")), 999));
}
