// The session record of the web application (TIWUserSession): the values
// of the ini file, read once when the session is created, and the options
// helper every page asks (isOn, isNon, value). A change to the file applies
// to the sessions created after it.
//
// The ini file: [CONFIG] CONNEXION (the database connection string, never
// logged or shown), REP ECHANGE (the exchange folder, used as written),
// REP VERIF FOUR (the furnace-load folder the furnace check page reads;
// the exchange folder's FURNACE_LOAD when absent), MVDATABASENAME (the
// database of the commercial-management product's objects on the same
// server, when they are not in the production database), MOT DE PASSE (the
// terminal password's salted hash, see TerminalLogin.h), ATTENTE VERROU
// (the seconds a statement of the engine waits for a row another
// connection holds, 5 by default, 1 to 600),
// [OPTIONS] the keys of QrtOptions().
#pragma once

#include <map>
#include <string>
#include <vector>

#include "MVProd_QRT/kit/IWSession.h"

namespace qrt {

class TLoginThrottle;
class TQrtIni;
class TTerminalPasswords;

struct TQrtOption {
  const char* Key;
  const char* Default;
  bool AnyCase;  // "oui" and "non" in any case; else the upper-case word only
};

// The 26 keys of [OPTIONS] with their defaults and case rules.
const std::vector<TQrtOption>& QrtOptions();

// The program's path with its extension replaced by ".INI".
std::string QrtIniPath(const std::string& ProgramPath);

// [CONFIG] ATTENTE VERROU: seconds; raises std::invalid_argument for a
// value out of its range.
constexpr int kAttenteVerrouDefaut = 5;
int QrtAttenteVerrou(const TQrtIni& Ini);

class TIWUserSession : public TIWSessionData {
 public:
  // IWUserSessionBaseCreate: reads the configuration of IniPath.
  explicit TIWUserSession(std::string IniPath, TLoginThrottle* Throttle = nullptr,
                          TTerminalPasswords* Passwords = nullptr);

  std::string IniPath;
  std::string Connexion;
  std::string RepEchange;
  std::string RepVerifFour;
  std::string MvDatabaseName;
  std::string PasswordHash;
  int AttenteVerrou = kAttenteVerrouDefaut;

  // The option's text as read (its default when absent); raises
  // std::invalid_argument for a key that is not an option.
  const std::string& value(const std::string& Key) const;
  // The option is "OUI" (any case for the keys that allow it).
  bool isOn(const std::string& Key) const;
  // The option is "NON" (same case rule).
  bool isNon(const std::string& Key) const;

  // Failed logins of every session, by address (owned by the controller).
  TLoginThrottle* Throttle() const { return FThrottle; }
  // The checks of the terminal password (owned by the controller); null:
  // each try computes its hash.
  TTerminalPasswords* Passwords() const { return FPasswords; }

 private:
  bool Is(const std::string& Key, const char* Word) const;
  std::map<std::string, std::string> FOptions;
  TLoginThrottle* FThrottle;
  TTerminalPasswords* FPasswords;
};

// The record of the session whose request the calling thread serves;
// raises std::logic_error outside a request.
TIWUserSession* UserSession();

}  // namespace qrt
