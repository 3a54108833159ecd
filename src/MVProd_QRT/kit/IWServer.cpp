// The server's requests on cpp-httplib, which parses them, routes them
// and writes their answers, each request handed whole by the listener's
// connections (IWListener.cpp): routes, cookie, session table and expiry.
#include "IWServer.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <list>
#include <map>
#include <unordered_map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "IWListener.h"
#include "IWLog.h"
#include "IWPage.h"

namespace qrt {

// The library's parsing, routing and writing of one request, on the bytes
// the listener read: it never waits on a socket.
class TIWHttpCore : public httplib::Server {
 public:
  TIWAnswerBytes Serve(const TIWRequestBytes& Request, bool Close) {
    TMemoryStream Stream(Request);
    bool Closed = false;
    bool Ok = process_request(Stream, Close, Closed, nullptr);
    return {std::move(Stream.Out), Close || Closed || !Ok || Request.Dropped};
  }

 private:
  class TMemoryStream : public httplib::Stream {
   public:
    explicit TMemoryStream(const TIWRequestBytes& R) : FR(R) {}
    bool is_readable() const override { return FPos < Size(); }
    bool is_writable() const override { return true; }
    ssize_t read(char* Ptr, size_t N) override {
      size_t Take = std::min(N, Size() - FPos);
      for (size_t I = 0; I < Take; ++I, ++FPos)
        Ptr[I] = FPos < FR.Head.size() ? FR.Head[FPos] : FR.Body[FPos - FR.Head.size()];
      return static_cast<ssize_t>(Take);
    }
    ssize_t write(const char* Ptr, size_t N) override {
      Out.append(Ptr, N);
      return static_cast<ssize_t>(N);
    }
    void get_remote_ip_and_port(std::string& Ip, int& Port) const override {
      Ip = FR.RemoteAddress;
      Port = FR.RemotePort;
    }
    void get_local_ip_and_port(std::string& Ip, int& Port) const override {
      Ip = FR.LocalAddress;
      Port = FR.LocalPort;
    }
    // No socket: the library's checks of its descriptor do not apply.
    socket_t socket() const override { return INVALID_SOCKET; }

    std::string Out;

   private:
    size_t Size() const { return FR.Head.size() + FR.Body.size(); }
    const TIWRequestBytes& FR;
    size_t FPos = 0;
  };
};

namespace {

const char* const kCookie = "QRTSID";
// The form token of the login page, for a browser that has no session yet.
const char* const kPreCookie = "QRTPRE";

std::string CookieValue(const httplib::Request& Req, const std::string& Name) {
  std::string H = Req.get_header_value("Cookie");
  size_t P = 0;
  while (P < H.size()) {
    size_t End = H.find(';', P);
    if (End == std::string::npos) End = H.size();
    std::string Part = H.substr(P, End - P);
    size_t B = Part.find_first_not_of(' ');
    if (B != std::string::npos) Part.erase(0, B);
    if (Part.compare(0, Name.size() + 1, Name + "=") == 0) return Part.substr(Name.size() + 1);
    P = End + 1;
  }
  return "";
}

// The browser's pre-login token: 64 hexadecimal digits, else empty.
std::string PreLoginToken(const httplib::Request& Req) {
  std::string T = CookieValue(Req, kPreCookie);
  if (T.size() != 64) return "";
  for (char C : T)
    if (!std::isxdigit(static_cast<unsigned char>(C))) return "";
  return T;
}

enum class TNoticeLink { None, NewConnection, Back };

std::string Notice(const std::string& Title, const std::string& Text, TNoticeLink Link) {
  std::string H = "<!DOCTYPE html>\n<html lang=\"fr\"><head><meta charset=\"utf-8\"><title>" + HtmlEscape(Title) +
                  "</title><style>body{font-family:\"DejaVu Sans\",Arial,sans-serif;background:#d9dee4;"
                  "text-align:center;padding-top:120px;font-size:20pt}a{display:inline-block;margin-top:40px;"
                  "padding:18px 40px;background:#1f5f99;color:#fff;border-radius:10px;text-decoration:none}"
                  "</style></head><body><p>" +
                  HtmlEscape(Text) + "</p>";
  if (Link == TNoticeLink::NewConnection) H += "<a href=\"/\">Nouvelle connexion</a>";
  if (Link == TNoticeLink::Back) H += "<a href=\"/\">Retour à la page</a>";
  return H + "</body></html>\n";
}

bool SameText(const std::string& A, const std::string& B) {
  return A.size() == B.size() &&
         std::equal(A.begin(), A.end(), B.begin(),
                    [](unsigned char X, unsigned char Y) { return std::tolower(X) == std::tolower(Y); });
}

void NoCache(httplib::Response& Res) {
  Res.set_header("Cache-Control", "no-store");
  Res.set_header("X-Frame-Options", "DENY");
  // Other sites get no address of ours; our own posts keep their Origin,
  // which "no-referrer" would turn into "null".
  Res.set_header("Referrer-Policy", "same-origin");
  Res.set_header("X-Content-Type-Options", "nosniff");
}

// A file name fit for the Content-Disposition header: letters, digits and
// "._-" kept, anything else "_".
std::string NomTelechargement(const std::string& Name) {
  std::string R;
  for (unsigned char C : Name)
    R += std::isalnum(C) || C == '.' || C == '_' || C == '-' ? static_cast<char>(C) : '_';
  return R.empty() ? "fichier" : R;
}

}  // namespace

bool IWBrowserSupported(const std::string& Ua) {
  auto Has = [&](const char* S) { return Ua.find(S) != std::string::npos; };
  if (Has("MSIE") || Has("Trident/")) return false;
  return Has("Firefox/") || Has("Chrome/") || Has("Chromium/") || Has("Safari/") || Has("Edg/") || Has("OPR/");
}

struct TIWServer::TImpl {
  TIWServerSettings Settings;
  TIWNewSession NewSession;
  TIWHttpCore Http;
  std::unique_ptr<TIWListener> Listener;
  bool Tls = false;
  std::thread Thread;
  int Port = -1;
  // The kept sessions by identifier, and their identifiers from the least
  // to the most recently used: a request moves its session to the back, the
  // sweep takes expired ones from the front.
  struct TKept {
    std::shared_ptr<TIWSession> Session;
    std::list<std::string>::iterator Age;
  };
  std::mutex TableLock;
  std::unordered_map<std::string, TKept> Sessions;
  std::list<std::string> ByAge;

  bool Expired(const TIWSession& S, TIWTime Now) const {
    return Now - S.LastAccess.load() > Settings.SessionTimeout;
  }

  // Drops the sessions idle for longer than the time-out, oldest first,
  // stopping at the first one still in time; they are freed outside the
  // table's lock (or by the request that still holds one).
  void Sweep(TIWTime Now) {
    std::vector<std::shared_ptr<TIWSession>> Ended;
    {
      std::lock_guard<std::mutex> G(TableLock);
      while (!ByAge.empty()) {
        auto It = Sessions.find(ByAge.front());
        if (!Expired(*It->second.Session, Now)) break;
        Ended.push_back(std::move(It->second.Session));
        Sessions.erase(It);
        ByAge.pop_front();
      }
    }
    if (!Ended.empty()) IWLogInfo(std::to_string(Ended.size()) + " session(s) expirée(s)");
  }

  // The kept session of Id, its last access now; null when unknown or
  // expired.
  std::shared_ptr<TIWSession> Find(const std::string& Id, TIWTime Now) {
    if (Id.empty()) return nullptr;
    std::lock_guard<std::mutex> G(TableLock);
    auto It = Sessions.find(Id);
    if (It == Sessions.end() || Expired(*It->second.Session, Now)) return nullptr;
    It->second.Session->LastAccess = Now;
    ByAge.splice(ByAge.end(), ByAge, It->second.Age);
    return It->second.Session;
  }

  void Keep(const std::shared_ptr<TIWSession>& S) {
    std::lock_guard<std::mutex> G(TableLock);
    S->LastAccess = Settings.Clock();
    ByAge.push_back(S->Id());
    Sessions[S->Id()] = TKept{S, std::prev(ByAge.end())};
  }

  void Forget(const std::string& Id) {
    std::lock_guard<std::mutex> G(TableLock);
    auto It = Sessions.find(Id);
    if (It == Sessions.end()) return;
    ByAge.erase(It->second.Age);
    Sessions.erase(It);
  }

  // A session whose request renewed it takes a new identifier.
  void Renew(TIWSession& S) {
    std::lock_guard<std::mutex> G(TableLock);
    auto Node = Sessions.extract(S.Id());
    S.AssignId(IWRandomId());
    if (Node.empty()) return;
    *Node.mapped().Age = S.Id();
    Node.key() = S.Id();
    Sessions.insert(std::move(Node));
  }

  // A new session with its data and main page, not kept yet.
  std::shared_ptr<TIWSession> Create(const std::string& Remote) {
    auto S = std::make_shared<TIWSession>(IWRandomId());
    S->RemoteAddress = Remote;
    std::lock_guard<std::mutex> R(S->RequestLock());
    TIWSessionScope Scope(S.get());
    NewSession(*S);
    return S;
  }

  // The session cookie (and the pre-login one): never readable by the
  // page's script, never sent by another site's page, only over HTTPS when
  // the listener speaks it.
  void SetCookie(httplib::Response& Res, const std::string& Value, const char* Extra,
                 const char* Name = kCookie) {
    Res.set_header("Set-Cookie", std::string(Name) + "=" + Value + "; Path=/" + Extra + "; HttpOnly; SameSite=Strict" +
                                     (Tls ? "; Secure" : ""));
  }

  void Refuse(httplib::Response& Res, int Status, const std::string& Text, bool ClearCookie) {
    NoCache(Res);
    if (ClearCookie) SetCookie(Res, "", "; Max-Age=0");
    Res.status = Status;
    Res.set_content(Notice("MVProd_QRT", Text, ClearCookie ? TNoticeLink::NewConnection : TNoticeLink::None),
                    "text/html; charset=utf-8");
  }

  void TooLong(httplib::Response& Res) {
    NoCache(Res);
    Res.status = 413;
    Res.set_content(
        Notice("MVProd_QRT",
               "Saisie trop longue : la page envoyée dépasse " + std::to_string(Settings.BodyLimit / 1024) +
                   " Ko, elle n'a pas été prise en compte.",
               TNoticeLink::Back),
        "text/html; charset=utf-8");
  }

  // A post made by a page of another site: its Origin, or without one its
  // Referer, names another scheme, host or port than the request's own.
  bool Foreign(const httplib::Request& Req) const {
    std::string Own = std::string(Tls ? "https" : "http") + "://" + Req.get_header_value("Host");
    std::string Origin = Req.get_header_value("Origin");
    if (!Origin.empty()) return !SameText(Origin, Own);
    std::string Referer = Req.get_header_value("Referer");
    if (Referer.empty()) return false;
    return !SameText(Referer.substr(0, Own.size()), Own) ||
           (Referer.size() > Own.size() && Referer[Own.size()] != '/');
  }

  // Once the request holds the session's lock: the identifier the browser
  // sent must still be the session's (a login renews it, a logout ends the
  // session); else the refusal is written.
  bool Current(TIWSession& S, const std::string& Id, httplib::Response& Res) {
    if (S.Id() == Id && !S.Ended()) return true;
    Refuse(Res, 403, "Session inconnue ou expirée.", true);
    return false;
  }

  // The kit's checks of every request: the browser, then the expiry of
  // idle sessions. False after writing the refusal.
  bool Admitted(const httplib::Request& Req, httplib::Response& Res) {
    // Answers go uncompressed: the library compresses whatever the browser
    // accepts unless the request asks for nothing, and a page holds the form
    // token beside what the operator typed.
    const_cast<httplib::Request&>(Req).headers.erase("Accept-Encoding");
    if (!IWBrowserSupported(Req.get_header_value("User-Agent"))) {
      Refuse(Res, 406, "Navigateur non pris en charge : utilisez Chromium ou Firefox.", false);
      return false;
    }
    Sweep(Settings.Clock());
    return true;
  }

  // The kept session that the request's cookie names, or null after
  // writing the refusal.
  std::shared_ptr<TIWSession> Known(const std::string& Id, httplib::Response& Res) {
    auto S = Find(Id, Settings.Clock());
    if (!S) Refuse(Res, 403, "Session inconnue ou expirée.", true);
    return S;
  }

  // The kept session of the request's cookie Id into S, its request lock
  // taken into Lock (declared after S: it is released first); false after
  // writing the refusal. A session serves the address it was made for (its
  // login's): its cookie sent from another one is refused like an unknown
  // one, and the session goes on for its terminal.
  bool Serving(const std::string& Id, const httplib::Request& Req, httplib::Response& Res,
               std::shared_ptr<TIWSession>& S, std::unique_lock<std::mutex>& Lock) {
    S = Known(Id, Res);
    if (!S) return false;
    Lock = std::unique_lock<std::mutex>(S->RequestLock());
    if (!Current(*S, Id, Res)) return false;
    if (S->RemoteAddress != Req.remote_addr) {
      IWLogInfo("Requête refusée de " + Req.remote_addr + " : cookie d'une session ouverte depuis " +
                S->RemoteAddress);
      Refuse(Res, 403, "Session inconnue ou expirée.", true);
      return false;
    }
    return true;
  }

  void Render(TIWSession& S, httplib::Response& Res) {
    TIWSessionScope Scope(&S);
    NoCache(Res);
    Res.set_content(S.Render(), "text/html; charset=utf-8");
  }

  void Get(const httplib::Request& Req, httplib::Response& Res) {
    if (!Admitted(Req, Res)) return;
    std::string Id = CookieValue(Req, kCookie);
    if (Id.empty()) {
      // A browser without a session: a provisional session shows its page
      // and goes; another one is kept from now on.
      auto S = Create(Req.remote_addr);
      if (S->Provisional()) {
        std::string Token = PreLoginToken(Req);
        if (Token.empty()) Token = IWRandomId();
        S->UseFormToken(Token);
        SetCookie(Res, Token, "", kPreCookie);
        Render(*S, Res);
        return;
      }
      Keep(S);
      SetCookie(Res, S->Id(), "");
      IWLogInfo("Nouvelle session pour " + Req.remote_addr);
      Render(*S, Res);
      return;
    }
    std::shared_ptr<TIWSession> S;
    std::unique_lock<std::mutex> Lock;
    if (!Serving(Id, Req, Res, S, Lock)) return;
    Render(*S, Res);
  }

  // A file the session offered, as an attachment.
  void Download(const httplib::Request& Req, httplib::Response& Res) {
    if (!Admitted(Req, Res)) return;
    std::string Id = CookieValue(Req, kCookie);
    if (Id.empty()) {
      Refuse(Res, 403, "Session inconnue.", true);
      return;
    }
    std::shared_ptr<TIWSession> S;
    std::unique_lock<std::mutex> Lock;
    if (!Serving(Id, Req, Res, S, Lock)) return;
    auto D = S->TakeDownload(Req.get_param_value("jeton"));
    if (!D) {
      Refuse(Res, 404, "Fichier indisponible.", false);
      return;
    }
    NoCache(Res);
    Res.set_header("Content-Disposition", "attachment; filename=\"" + NomTelechargement(D->FileName) + "\"");
    Res.set_content(D->Bytes, D->ContentType);
  }

  // The post's body, read up to the limit, then its session's event. The
  // form is parsed here: the library's own parsing stops at 8 KB.
  void Post(const httplib::Request& Req, httplib::Response& Res, const httplib::ContentReader& Reader) {
    std::string Body;
    bool Long = false;
    bool Read = Reader([&](const char* Data, size_t Size) {
      Long = Body.size() + Size > Settings.BodyLimit;
      if (!Long) Body.append(Data, Size);
      return !Long;
    });
    if (Long || Res.status == 413) {
      IWLogInfo("Requête refusée de " + Req.remote_addr + " : corps au-delà de " +
                std::to_string(Settings.BodyLimit) + " octets");
      TooLong(Res);
      return;
    }
    if (!Read) {
      Refuse(Res, 400, "Requête incomplète.", false);
      return;
    }
    if (Foreign(Req)) {
      IWLogInfo("Requête refusée de " + Req.remote_addr + " : envoyée par une page d'un autre site (" +
                Req.get_header_value("Origin") + Req.get_header_value("Referer") + ")");
      Refuse(Res, 403, "Requête refusée.", false);
      return;
    }
    if (!Admitted(Req, Res)) return;
    TIWPost Fields;
    if (Req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0) {
      httplib::Params Params;
      httplib::detail::parse_query_text(Body, Params);
      for (const auto& [K, V] : Params) Fields[K] = V;
    }
    std::string Id = CookieValue(Req, kCookie);
    if (Id.empty()) {
      PostWithoutSession(Req, Res, Fields);
      return;
    }
    std::shared_ptr<TIWSession> S;
    std::unique_lock<std::mutex> Lock;
    if (!Serving(Id, Req, Res, S, Lock)) return;
    TIWPostResult Result;
    {
      TIWSessionScope Scope(S.get());
      Result = S->Post(Fields);
    }
    if (Result == TIWPostResult::Refused) {
      Refuse(Res, 403, "Requête refusée.", false);
      return;
    }
    if (S->Ended()) {
      // Freed by the last request that holds it, with its pages.
      Forget(S->Id());
      SetCookie(Res, "", "; Max-Age=0");
      IWLogInfo("Session terminée pour " + Req.remote_addr);
    } else if (S->TakeRenewal()) {
      Renew(*S);
      SetCookie(Res, S->Id(), "");
    }
    SeeOther(Res);
  }

  // The browser asks for the page again: a reload never posts twice.
  static void SeeOther(httplib::Response& Res) {
    NoCache(Res);
    Res.status = 303;
    Res.set_header("Location", "/");
  }

  // A post from the page of a provisional session (the login page): a
  // session made for it takes the post, with the token of the browser's
  // pre-login cookie as its form token. Renewed (a login), it is kept and
  // its cookie set; otherwise its page, with the messages of the post, is
  // the answer, and the session goes.
  void PostWithoutSession(const httplib::Request& Req, httplib::Response& Res, const TIWPost& Fields) {
    std::string Token = PreLoginToken(Req);
    std::shared_ptr<TIWSession> S;
    if (!Token.empty()) S = Create(Req.remote_addr);
    if (!S || !S->Provisional()) {
      Refuse(Res, 403, "Session inconnue.", true);
      return;
    }
    S->UseFormToken(Token);
    TIWPostResult Result;
    {
      std::lock_guard<std::mutex> G(S->RequestLock());
      TIWSessionScope Scope(S.get());
      Result = S->Post(Fields);
    }
    if (Result == TIWPostResult::Refused) {
      Refuse(Res, 403, "Requête refusée.", false);
      return;
    }
    if (S->TakeRenewal() && !S->Ended()) {
      S->AssignId(IWRandomId());
      S->SetProvisional(false);
      Keep(S);
      SetCookie(Res, S->Id(), "");
      SetCookie(Res, "", "; Max-Age=0", kPreCookie);
      IWLogInfo("Nouvelle session pour " + Req.remote_addr);
      SeeOther(Res);
      return;
    }
    std::lock_guard<std::mutex> G(S->RequestLock());
    Render(*S, Res);
  }
};

TIWServer::TIWServer(TIWServerSettings Settings, TIWNewSession NewSession) : F(std::make_unique<TImpl>()) {
  F->Settings = std::move(Settings);
  F->NewSession = std::move(NewSession);
  const TIWServerSettings& S = F->Settings;
  TIWListenerSettings L;
  L.Address = S.Address;
  L.Port = S.Port;
  L.Workers = S.ThreadPoolSize > 0 ? S.ThreadPoolSize : 1;
  L.BodyLimit = S.BodyLimit;
  L.HeadTimeout = S.HeadTimeout;
  L.BodyTimeout = S.BodyTimeout;
  L.IdleTimeout = S.IdleTimeout;
  L.WriteTimeout = S.WriteTimeout;
  L.MaxPerAddress = S.MaxPerAddress;
  L.MaxBusyPerAddress = S.MaxBusyPerAddress;
  L.CertificateFile = S.CertificateFile;
  L.KeyFile = S.KeyFile;
  F->Listener = std::make_unique<TIWListener>(
      L, [I = F.get()](const TIWRequestBytes& R, bool Close) { return I->Http.Serve(R, Close); });
  F->Tls = F->Listener->Tls();
  httplib::Server& Http = F->Http;
  Http.set_keep_alive_timeout(
      std::max<time_t>(1, std::chrono::duration_cast<std::chrono::seconds>(S.IdleTimeout).count()));
  Http.set_keep_alive_max_count(static_cast<size_t>(L.MaxRequestsPerConnection));
  // A body announced longer than the limit reaches the handler without it.
  Http.set_payload_max_length(S.BodyLimit);
  TImpl* I = F.get();
  Http.Get("/", [I](const httplib::Request& Req, httplib::Response& Res) { I->Get(Req, Res); });
  Http.Post("/", [I](const httplib::Request& Req, httplib::Response& Res,
                     const httplib::ContentReader& Reader) { I->Post(Req, Res, Reader); });
  Http.Get("/telechargement", [I](const httplib::Request& Req, httplib::Response& Res) { I->Download(Req, Res); });
  // What the library refuses by itself gets a French page too.
  Http.set_error_handler(
      httplib::Server::HandlerWithResponse([I](const httplib::Request&, httplib::Response& Res) {
        if (!Res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        if (Res.status == 413) {
          I->TooLong(Res);
          return httplib::Server::HandlerResponse::Handled;
        }
        NoCache(Res);
        Res.set_content(Notice("MVProd_QRT", Res.status == 404 ? "Page inconnue." : "Requête refusée.",
                               TNoticeLink::Back),
                        "text/html; charset=utf-8");
        return httplib::Server::HandlerResponse::Handled;
      }));
  Http.set_exception_handler([](const httplib::Request&, httplib::Response& Res, std::exception_ptr Ep) {
    try {
      if (Ep) std::rethrow_exception(Ep);
    } catch (const std::exception& E) {
      IWLogError(std::string("Requête : ") + E.what());
    } catch (...) {
      IWLogError("Requête : erreur inconnue");
    }
    Res.status = 500;
    Res.set_content(Notice("MVProd_QRT", IWErrorMessage, TNoticeLink::None), "text/html; charset=utf-8");
  });
}

TIWServer::~TIWServer() {
  Stop();
  // Pages are freed with their session scope set.
  std::lock_guard<std::mutex> G(F->TableLock);
  F->Sessions.clear();
  F->ByAge.clear();
}

int TIWServer::Bind() {
  if (F->Port < 0) F->Port = F->Listener->Bind();
  return F->Port;
}

void TIWServer::Run() {
  Bind();
  F->Listener->Run();
}

void TIWServer::Start() {
  Bind();
  F->Thread = std::thread([this] { F->Listener->Run(); });
  for (int I = 0; I < 5000 && !F->Listener->Running(); ++I) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void TIWServer::Stop() {
  F->Listener->Stop();
  if (F->Thread.joinable()) F->Thread.join();
}

int TIWServer::Port() const { return F->Port; }

size_t TIWServer::SessionCount() {
  F->Sweep(F->Settings.Clock());
  std::lock_guard<std::mutex> G(F->TableLock);
  return F->Sessions.size();
}

}  // namespace qrt
