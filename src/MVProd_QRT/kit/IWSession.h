// A session of the page kit: its pages (the main page and those it owns),
// the stack of shown pages, the messages of the current event, the
// application's data record, and the lock that serves its requests one at a
// time. A post is taken in two steps: the posted values of the top page's
// inputs, then the event of one control. Tests drive a session in process
// through Drive, the server through Post.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "IWControls.h"

namespace qrt {

class TIWAppForm;

using TIWTime = std::chrono::steady_clock::time_point;
using TIWClock = std::function<TIWTime()>;
TIWClock IWSystemClock();

enum class TIWMessageStyle { Alert, Frame };
struct TIWMessage {
  TIWMessageStyle Style;
  std::string Text;
};

// Shown in place of any error that escapes an event handler; the detail
// goes to the log only.
extern const char* const IWErrorMessage;

// An error whose text is written for the operator: an event that raises it
// shows that text in place of IWErrorMessage. The page's controls go back
// to what they were before the event all the same.
class EIWShownError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The application's record of a session; freed after the session's pages.
class TIWSessionData {
 public:
  virtual ~TIWSessionData() = default;
};

// A file the browser is to download once the page is rendered; its token
// names it in the address /telechargement?jeton=..., which only the
// session's own cookie opens, once.
struct TIWDownload {
  std::string Token, FileName, ContentType, Bytes;
};

enum class TIWPostResult {
  Done,     // values taken, event run (or none asked)
  Stale,    // posted from a page that is no longer the rendered one: nothing taken
  Refused,  // wrong form token: nothing taken
  Failed,   // the event raised: controls put back, error message shown
};

class TIWSession {
 public:
  explicit TIWSession(std::string Id);
  ~TIWSession();
  TIWSession(const TIWSession&) = delete;
  TIWSession& operator=(const TIWSession&) = delete;

  const std::string& Id() const { return FId; }
  // The random token every post of the session must carry.
  const std::string& FormToken() const { return FToken; }

  // Asked by a page during a request (a login): once the request is
  // served, the session takes a new identifier and form token, and the
  // identifier the browser had is refused from then on.
  void Renew() { FRenew = true; }
  // Asked by a page during a request (a logout): once the request is
  // served, the server forgets the session and its identifier is refused.
  void End() { FEnded = true; }
  bool Ended() const { return FEnded; }
  // For the server, holding the request lock: whether a renewal was asked
  // (the request is then cleared), and the new identifier and token.
  bool TakeRenewal();
  void AssignId(std::string Id);

  // Set by the new-session hook for a session that waits for a login: the
  // server keeps it only once one of its pages renews it (the login). Until
  // then each request without the session cookie is served by a session of
  // its own, freed after the request, whose form token is the one the
  // browser's pre-login cookie carries.
  void SetProvisional(bool Provisional) { FProvisional = Provisional; }
  bool Provisional() const { return FProvisional; }
  // For the server: the form token of a provisional session.
  void UseFormToken(std::string Token) { FToken = std::move(Token); }

  void SetData(std::unique_ptr<TIWSessionData> Data) { FData = std::move(Data); }
  TIWSessionData* Data() const { return FData.get(); }
  // The page a new session shows first; the session owns it.
  void SetMainPage(std::unique_ptr<TIWAppForm> Page);
  TIWAppForm* MainPage() const { return FMainPage.get(); }

  // The page the browser renders: the top of the stack (the main page when
  // the stack is empty).
  TIWAppForm* TopPage() const;
  const std::vector<TIWAppForm*>& Stack() const { return FStack; }
  void ShowPage(TIWAppForm* Page);
  // Also when the page is freed.
  void HidePage(TIWAppForm* Page);

  void AddMessage(TIWMessageStyle Style, const std::string& Text);
  // Offers a file to the browser (replacing one not yet taken); the
  // rendered page downloads it.
  void Offer(const std::string& FileName, std::string Bytes, const std::string& ContentType);
  // The file offered under Token, handed once; empty for another token.
  std::optional<TIWDownload> TakeDownload(const std::string& Token);
  const std::vector<TIWMessage>& Messages() const { return FMessages; }

  // A post of the browser: "__page", "__token", "__event" ("Control.event")
  // and the values of the page's inputs.
  TIWPostResult Post(const TIWPost& Fields);
  // In-process form of a post on the top page: the values, then Event of
  // the control named Control (no event when Control is empty).
  TIWPostResult Drive(const std::string& Control, const std::string& Event, TIWPost Values = {});

  // The top page as an HTML document, with the pending messages, which are
  // then cleared.
  std::string Render();

  // Held while a request of the session is served.
  std::mutex& RequestLock() { return FRequestLock; }
  // Address of the browser the session was made for: the server refuses
  // the session's cookie from any other.
  std::string RemoteAddress;
  // Time of the session's last request, set by the server as it finds the
  // session; read by the expiry sweep.
  std::atomic<TIWTime> LastAccess{TIWTime{}};

 private:
  std::string FId, FToken;
  bool FRenew = false, FEnded = false, FProvisional = false;
  std::unique_ptr<TIWSessionData> FData;
  std::unique_ptr<TIWAppForm> FMainPage;
  std::vector<TIWAppForm*> FStack;
  std::vector<TIWMessage> FMessages;
  std::optional<TIWDownload> FDownload;
  bool FDownloadAnnounced = false;
  std::mutex FRequestLock;
};

// The session whose request the calling thread is serving; null outside.
TIWSession* CurrentSession();

// Makes Session the calling thread's current session for its lifetime.
class TIWSessionScope {
 public:
  explicit TIWSessionScope(TIWSession* Session);
  ~TIWSessionScope();
  TIWSessionScope(const TIWSessionScope&) = delete;
  TIWSessionScope& operator=(const TIWSessionScope&) = delete;

 private:
  TIWSession* FPrevious;
};

// A random identifier of 64 hexadecimal digits from the system's source.
std::string IWRandomId();

}  // namespace qrt
