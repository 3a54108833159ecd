// What the terminal's login relies on: the workstation codes accepted, the
// terminal password kept as a salted hash in the ini file (none is built
// in: without one every login is refused), and the gate every try passes,
// shared by all sessions: the delay a terminal waits after failed tries and
// the few password checks the process runs at a time.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <semaphore>
#include <string>

#include "MVProd_QRT/kit/IWSession.h"

namespace qrt {

// "P01" to "P10", exactly.
bool PosteAutorise(const std::string& Poste);

// A salted hash of Password (Argon2id) in the text form the ini file keeps.
std::string HashTerminalPassword(const std::string& Password);
// True when Password matches Hash; false for an empty or malformed hash.
// A check takes the memory the hash names (64 MB for ours).
bool TerminalPasswordMatches(const std::string& Hash, const std::string& Password);

// A terminal is a workstation code from an address: several terminals
// behind one address wait each for its own failures. After a failed try a
// terminal waits 1 s before its next try is checked, twice as long after
// each further failure, 60 s at most; a successful login clears it. A try
// is counted as a failure before its password is checked (its success
// takes that back), so that tries arriving together are not all checked;
// a try within the wait is refused unchecked, and counted. At most
// kChecksAtOnce passwords are checked at a time in the process: a try
// waits up to kTurnWait for its turn, then is refused like one within the
// wait.
class TLoginThrottle {
 public:
  static constexpr int kChecksAtOnce = 2;
  static constexpr std::chrono::seconds kTurnWait{5};

  explicit TLoginThrottle(TIWClock Clock = IWSystemClock());

  struct TVerdict {
    bool Accepted = false;
    int WaitSeconds = 0;  // > 0: refused unchecked, the seconds before the next try
  };
  // The try of Poste from Address: counted, then Check (the password
  // check) run unless the terminal must wait or no turn came.
  TVerdict Attempt(const std::string& Address, const std::string& Poste, const std::function<bool()>& Check);

  // Whole seconds before the terminal may try again; 0 when it may now.
  int WaitSeconds(const std::string& Address, const std::string& Poste);
  // The failures counted since the terminal's last success.
  int Failures(const std::string& Address, const std::string& Poste);

 private:
  struct TEntry {
    int Failures = 0;
    TIWTime Until{};
  };
  int Left(const TEntry& E);
  TIWClock FClock;
  std::mutex FLock;
  std::map<std::string, TEntry> FEntries;
  std::counting_semaphore<kChecksAtOnce> FChecks{kChecksAtOnce};
};

}  // namespace qrt
