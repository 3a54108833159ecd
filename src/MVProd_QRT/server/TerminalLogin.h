// What the terminal's login relies on: the workstation codes accepted, the
// terminal password kept as a salted hash in the ini file (none is built
// in: without one every login is refused), and the delay imposed on an
// address after failed tries, shared by all sessions.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "MVProd_QRT/kit/IWSession.h"

namespace qrt {

// "P01" to "P10", exactly.
bool PosteAutorise(const std::string& Poste);

// A salted hash of Password (Argon2id) in the text form the ini file keeps.
std::string HashTerminalPassword(const std::string& Password);
// True when Password matches Hash; false for an empty or malformed hash.
bool TerminalPasswordMatches(const std::string& Hash, const std::string& Password);

// After a failed try an address waits 1 s before the next one is checked,
// twice as long after each further failure, 60 s at most; a successful
// login clears it.
class TLoginThrottle {
 public:
  explicit TLoginThrottle(TIWClock Clock = IWSystemClock());
  // Whole seconds before Address may try again; 0 when it may now.
  int WaitSeconds(const std::string& Address);
  void Failed(const std::string& Address);
  void Succeeded(const std::string& Address);

 private:
  struct TEntry {
    int Failures = 0;
    TIWTime Until{};
  };
  TIWClock FClock;
  std::mutex FLock;
  std::map<std::string, TEntry> FEntries;
};

}  // namespace qrt
