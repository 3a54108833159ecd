// What the terminal's login relies on: the workstation codes accepted, the
// terminal password kept as a salted hash in the ini file (none is built
// in: without one every login is refused), the checker of that password,
// and the gate every try passes, shared by all sessions: the delay a
// terminal waits after failed tries.
#pragma once

#include <array>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "MVProd_QRT/kit/IWSession.h"

namespace qrt {

// "P01" to "P10", exactly.
bool PosteAutorise(const std::string& Poste);

// A salted hash of Password (Argon2id) in the text form the ini file keeps,
// at the costs of libsodium's interactive use (64 MB, 2 passes) unless
// given.
std::string HashTerminalPassword(const std::string& Password);
std::string HashTerminalPassword(const std::string& Password, unsigned long long Passes, size_t Memory);
// True when Password matches Hash; false for an empty or malformed hash.
// A check takes the memory the hash names (64 MB for ours).
bool TerminalPasswordMatches(const std::string& Hash, const std::string& Password);

// The process's checks of the terminal password, sized for a shift change
// where every terminal logs in at once: at most ChecksAtOnce hashes are
// computed at a time (each takes the memory its hash names), the other
// tries wait their turn in the order they came, never refused. Once a
// password has matched a hash, a keyed digest of it (the key drawn at
// random for the process, never stored) accepts the later tries of that
// password at once, so that only the first logins after a start pay for
// the hash; a try that waited for its turn looks at that digest again
// before it computes. Any other password is computed in its turn: wrong
// guesses cost the hash as they always did.
class TTerminalPasswords {
 public:
  static constexpr int kChecksAtOnce = 4;
  explicit TTerminalPasswords(int ChecksAtOnce = kChecksAtOnce);

  bool Matches(const std::string& Hash, const std::string& Password);
  int ChecksAtOnce() const { return FChecksAtOnce; }
  // Hashes computed since the start (for the tests and the benchmark).
  long long Computed();

 private:
  using TDigest = std::array<unsigned char, 32>;
  TDigest Digest(const std::string& Hash, const std::string& Password) const;
  // D is the digest of the password known to match Hash.
  bool Known(const std::string& Hash, const TDigest& D) const;

  const int FChecksAtOnce;
  std::array<unsigned char, 32> FKey;
  std::mutex FLock;
  std::condition_variable FTurn;
  int FRunning = 0;
  long long FNextTicket = 0, FServed = 0, FComputed = 0;
  std::map<std::string, TDigest> FKnown;  // hash -> digest of its password
};

// A terminal is a workstation code from an address: several terminals
// behind one address wait each for its own failures. After a failed check
// a terminal waits 1 s before its next try is checked, twice as long after
// each further failure, 60 s at most; a successful login clears it. Only a
// check that fails counts: a try within the wait is refused unchecked
// ("Trop d'essais"), and counts for nothing. The tries of one terminal are
// checked one after the other (the others wait for it, never refused for
// coming together), so that tries sent together are not all checked: after
// a failure the waiting ones fall within the wait.
class TLoginThrottle {
 public:
  explicit TLoginThrottle(TIWClock Clock = IWSystemClock());

  struct TVerdict {
    bool Accepted = false;
    int WaitSeconds = 0;  // > 0: refused unchecked, the seconds before the next try
  };
  // The try of Poste from Address: Check (the password check) run in its
  // turn unless the terminal must wait.
  TVerdict Attempt(const std::string& Address, const std::string& Poste, const std::function<bool()>& Check);

  // Whole seconds before the terminal may try again; 0 when it may now.
  int WaitSeconds(const std::string& Address, const std::string& Poste);
  // The failed checks since the terminal's last success.
  int Failures(const std::string& Address, const std::string& Poste);

 private:
  struct TEntry {
    int Failures = 0;
    TIWTime Until{};
    bool Checking = false;
    int Tries = 0;  // tries in Attempt, waiting or checked
  };
  int Left(const TEntry& E);
  void Leave(const std::string& Key, TEntry& E);
  TIWClock FClock;
  std::mutex FLock;
  std::condition_variable FDone;
  std::map<std::string, TEntry> FEntries;
};

}  // namespace qrt
