// The web server controller TIWServerController: the listener's settings
// (port 8888, 32 request threads, sessions ending after 600 minutes without
// a request, application MvProd_QRT) and the new-session hook, which gives
// each session its TIWUserSession and its login page. The listener's
// address and port come from the ini file's [SERVEUR] section (ADRESSE,
// every interface by default; PORT, 8888 by default); serve the plant
// network's interface only where the terminals allow it. With CERTIFICAT
// and CLE (PEM files) the listener speaks HTTPS, so that the terminal
// password and the session cookie do not cross the network in clear.
// CONTROLES SIMULTANES (4 by default) bounds the terminal password checks
// run at a time, each taking the memory of the hash (64 MB for ours); the
// other tries wait their turn. A session is kept from its login on: the
// login page is served by provisional sessions.
#pragma once

#include <memory>
#include <string>

#include "TerminalLogin.h"
#include "MVProd_QRT/kit/IWServer.h"

namespace qrt {

class TIWServerController {
 public:
  static constexpr const char* AppName = "MvProd_QRT";
  static constexpr const char* Description = "Serveur MVProd_QRT";

  // Raises std::invalid_argument for a setting that is not a number of its
  // range ([SERVEUR] CONTROLES SIMULTANES, [CONFIG] ATTENTE VERROU).
  explicit TIWServerController(std::string IniPath, TIWClock Clock = IWSystemClock());

  const std::string& IniPath() const { return FIniPath; }
  // Settings of the listener; raises std::invalid_argument for a PORT that
  // is not a port number.
  TIWServerSettings Settings() const;
  void IWServerControllerBaseNewSession(TIWSession& Session);
  TLoginThrottle& Throttle() { return FThrottle; }
  TTerminalPasswords& Passwords() { return *FPasswords; }

 private:
  std::string FIniPath;
  TIWClock FClock;
  TLoginThrottle FThrottle;
  std::unique_ptr<TTerminalPasswords> FPasswords;
};

}  // namespace qrt
