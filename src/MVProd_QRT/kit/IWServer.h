// The kit's HTTP listener: a pool of request threads, the session table,
// the session cookie and the browser check. A browser without a session
// cookie that asks for a page gets a new session (the new-session hook
// gives it its data and main page); a session that the hook makes
// provisional (a login page) is not kept: it serves that one request, and
// the post of its page is taken by a session made for it, which is kept
// only when the post renews it (a login). Its form token travels in a
// pre-login cookie, so that a browser that has not logged in costs the
// server nothing between two requests. A request with an unknown or
// expired session is refused and never gets a session in its place;
// expired sessions are dropped oldest first, without walking the table. The session
// travels in an HttpOnly cookie, never in the URL; posts must carry the
// session's form token and come from the server's own pages (a foreign
// Origin or Referer is refused), and their body is read up to BodyLimit
// (a longer one gets a French page). A session renewed by its request gets
// a new identifier, one ended by it is forgotten; the old identifier is
// refused either way, and so is a session's cookie sent from another
// address than the one that logged in. One request of a session is served
// at a time. The connections are the listener's (IWListener.h): a request
// reaches a request thread only once it is read whole, within its
// deadlines, and an address holds a bounded number of connections and of
// threads. With a certificate and its key the listener speaks HTTPS only,
// and the cookie is marked Secure.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "IWSession.h"

namespace qrt {

struct TIWServerSettings {
  std::string Address = "0.0.0.0";
  int Port = 8888;  // 0: a free port chosen by the system
  int ThreadPoolSize = 32;
  std::chrono::minutes SessionTimeout{600};
  // The longest body of a post, in bytes.
  size_t BodyLimit = 256 * 1024;
  // The deadlines of a request's headers and body, of the wait for the
  // next request on a kept connection and of an answer's writing; the
  // connections of one address at once and its requests in the pool at
  // once (0: half the pool). See TIWListenerSettings.
  std::chrono::milliseconds HeadTimeout{10000}, BodyTimeout{30000}, IdleTimeout{5000}, WriteTimeout{30000};
  int MaxPerAddress = 64;
  int MaxBusyPerAddress = 0;
  TIWClock Clock = IWSystemClock();
  // PEM files; both set: HTTPS.
  std::string CertificateFile, KeyFile;
};

// Gives a new session its data and main page; runs with the session current.
using TIWNewSession = std::function<void(TIWSession&)>;

// True for the browsers the kit serves (Chromium and Chrome, Firefox,
// Safari, Edge, Opera); false for old ones and for unknown kinds.
bool IWBrowserSupported(const std::string& UserAgent);

class TIWServer {
 public:
  TIWServer(TIWServerSettings Settings, TIWNewSession NewSession);
  ~TIWServer();
  TIWServer(const TIWServer&) = delete;
  TIWServer& operator=(const TIWServer&) = delete;

  // Raises std::runtime_error when the certificate or its key cannot be read.
  // Binds the listener; answers the port. Raises std::runtime_error when
  // the address or port cannot be bound.
  int Bind();
  // Serves until Stop (binds first when not bound yet).
  void Run();
  // Run on a thread of its own, for tests and the program's main.
  void Start();
  void Stop();
  int Port() const;
  // Kept sessions (expired ones are dropped first).
  size_t SessionCount();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> F;
};

}  // namespace qrt
