// The password checks of the logins, shared fairly between peer addresses,
// and the failed logins in a row that slow a guesser down.
//
// A check at the production cost (Argon2id, 64 MiB) takes a processor and
// its share of the memory's bandwidth for 50 to 300 ms, and checks that
// run together slow each other down, so at most a number of places' worth
// of logins check at once (the server's gate: KwMaxHashChecks). A login
// waits in the queue of its peer address, and a place that frees goes to
// the next address in turn: an address that sends many logins waits behind
// its own, not everyone's. Guesses are held per source, a peer address and
// the user a login names (or the name given, for a name that opens no
// user): a burst of wrong passwords or unknown names from one address
// holds up further guesses of those names from there, not the logins of
// another user from the same address (an office behind one address). Before
// the others go, in this order:
// - trusted logins: from an address where a login succeeded in the last
//   week, none failing since; or naming a user who logged in within a week
//   from the same network (IPv4 /24), no login of that user from that
//   network failing since, one such login of the user at a time (a
//   workstation of the suite passes a flood of guesses from addresses never
//   seen, and so does a new workstation beside it);
// - logins from sources without failures, an address's first in its turn;
// - last, held sources, those whose logins failed: their logins check one
//   at a time per source, none before the wait of its failures in a row
//   has passed since the last one, the source with the fewest failures
//   first.
// Held sources together take at most a quarter of the places (at least
// one), and half the places (none below three) are kept for trusted
// logins: a trusted login does not wait for a place behind a flood of
// addresses never seen, and checks beside few of theirs.
//
// A login that brings the proof of its user's last successful login from
// its workstation (KwSrvLogin.h: nothing a guesser of her name and address
// has) is trusted whatever its address and source have failed, one check
// of that proof at a time, as long as the logins with that proof have not
// failed KwProofFailures times in a row (a workstation stolen without the
// password earns its guesses no more than any other source). Its success
// clears the count of its proof alone: the guesses of her name and from
// her address keep theirs.
//
// Failures in a row are counted per source, per peer address and per user;
// a refusal waits for the larger of its source's and its user's counts
// (KwLoginFailureDelay), and a login that succeeds clears its address's,
// its source's and its user's counts, no other. A count is forgotten 15
// minutes after its last failure.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <string>

// The wait before the refusal of the Failures-th failed login in a row: 0
// for none, KwLoginDelayBaseMs for the first, doubled for each further one,
// at most KwLoginDelayMaxMs.
extern std::atomic<int> KwLoginDelayBaseMs;
extern std::atomic<int> KwLoginDelayMaxMs;
int KwLoginFailureDelay(int Failures);
// Failed logins in a row with one proof after which it is not trusted.
inline constexpr int KwProofFailures = 3;

class TKwLoginGate {
public:
  using TClock = std::chrono::steady_clock;

  // Places: the checks at once (read at each turn; less than 1 counts as 1).
  explicit TKwLoginGate(const std::atomic<int>& Places) : FPlaces(Places) {}
  TKwLoginGate(const TKwLoginGate&) = delete;
  TKwLoginGate& operator=(const TKwLoginGate&) = delete;

  // A place to check one password for a login from Address naming User
  // (KwLoginUserKey; empty: none), held while the object lives: waits for
  // the address's turn, asking Stop every 100 ms or so; once Stop answers
  // true it gives up without a place.
  class TTurn {
  public:
    TTurn(TKwLoginGate& Gate, const std::string& Address, const std::function<bool()>& Stop = nullptr)
        : TTurn(Gate, Address, std::string(), Stop) {}
    TTurn(TKwLoginGate& Gate, const std::string& Address, const std::string& User,
          const std::function<bool()>& Stop = nullptr)
        : TTurn(Gate, Address, User, std::string(), Stop) {}
    // With the identifier of a valid proof its login brings (empty: none).
    TTurn(TKwLoginGate& Gate, const std::string& Address, const std::string& User, const std::string& Proof,
          const std::function<bool()>& Stop);
    ~TTurn();
    TTurn(const TTurn&) = delete;
    TTurn& operator=(const TTurn&) = delete;
    bool Granted() const { return FGranted; }

  private:
    TKwLoginGate& FGate;
    std::string FAddress, FUser, FProof;
    bool FGranted = false;
    bool FByProof = false;  // trusted for its proof
    bool FHeld = false;     // granted to a held address
    bool FTrusted = false;  // granted as trusted
    bool FByUser = false;   // trusted for its user only
  };

  // A failed login naming User (empty: none) from Address, with the proof
  // Proof (empty: none), counted; the wait (ms) before its refusal. Called
  // before the login's turn ends, so that the source's next check waits
  // for it.
  int Failed(const std::string& Address, const std::string& User, const std::string& Proof = std::string());
  // A login that succeeded: the counts of Address, of User and of User
  // from Address start again; with a proof, the count of that proof alone
  // (Address and User are trusted then only when nothing failed there).
  void Succeeded(const std::string& Address, const std::string& User, const std::string& Proof = std::string());

  // Failures in a row counted now.
  int AddressFailures(const std::string& Address);
  int UserFailures(const std::string& User);
  int SourceFailures(const std::string& Address, const std::string& User);
  // Logins waiting for their turn, checking, checking for held addresses,
  // and checking as trusted.
  int Waiting();
  int Checking();
  int HeldChecking();
  int TrustedChecking();

  // The places of Places that held addresses may take together, and those
  // kept for trusted logins.
  static int HeldPlaces(int Places);
  static int TrustedPlaces(int Places);
  // The network of a peer address whose successes vouch for a user's
  // logins from its other addresses: an IPv4 address's first three parts
  // ("192.168.1"), else the address itself.
  static std::string Network(const std::string& Address);

private:
  struct TWaiter {
    std::string User, Proof;
    std::condition_variable Granted;
    bool Done = false;
    bool Held = false, Trusted = false, ByUser = false, ByProof = false;
  };
  // The logins that brought one proof.
  struct TProof {
    int Checking = 0;
    int Failures = 0;
    TClock::time_point LastFailure;
  };
  struct TPeer {
    std::deque<TWaiter*> Waiting;
    int Checking = 0;
    int Failures = 0;  // of every source of the address
    TClock::time_point LastFailure;
    bool Succeeded = false;  // at LastSuccess
    TClock::time_point LastSuccess;
  };
  // An address and the user its logins name.
  struct TSource {
    int Checking = 0;
    int Failures = 0;
    TClock::time_point LastFailure;
  };
  struct TUser {
    int Failures = 0;
    TClock::time_point LastFailure;
    // The last success, from Network, with no failure from there since.
    bool Succeeded = false;
    TClock::time_point LastSuccess;
    std::string Network;
    int TrustedChecking = 0;  // logins let through on its trust
  };
  static std::string SourceKey(const std::string& Address, const std::string& User) { return Address + '\x01' + User; }
  const TSource* FindSource(const std::string& Address, const std::string& User) const;
  TClock::time_point HoldEnd(const TSource& Source) const;
  static bool Trusted(const TPeer& Peer, TClock::time_point Now);
  // A login of User from Address is trusted for its user.
  bool TrustedUser(const std::string& Address, const std::string& User, TClock::time_point Now) const;
  // The waiting login of Address whose turn it would be, and how it goes.
  enum TStanding { tsNone, tsHeld, tsFresh, tsTrusted };
  struct TBest {
    TStanding Standing = tsNone;
    size_t Index = 0;
    bool ByUser = false;
    int Failures = 0;
    bool ByProof = false;
  };
  // A waiting login trusted for the proof it brings.
  bool TrustedProof(const std::string& Proof) const;
  TBest Best(const std::string& Address, const TPeer& Peer, TClock::time_point Now) const;
  // Gives the free places to the waiting logins whose turn it is.
  void Dispatch(TClock::time_point Now);
  void ForgetIfIdle(const std::string& Address);
  void ForgetUserIfIdle(const std::string& User);
  void ForgetSourceIfIdle(const std::string& Key);
  void ForgetProofIfIdle(const std::string& Proof);
  // Drops the counts whose last failure is 15 minutes old, and the trust
  // of week-old successes (at most every few seconds).
  void Sweep(TClock::time_point Now);

  const std::atomic<int>& FPlaces;
  std::mutex FLock;
  std::map<std::string, TPeer> FPeers;
  std::map<std::string, TUser> FUsers;
  std::map<std::string, TSource> FSources;
  std::map<std::string, TProof> FProofs;
  std::list<std::string> FTurns;  // addresses with logins waiting, the next turn first
  int FWaiting = 0, FChecking = 0, FHeldChecking = 0, FTrustedChecking = 0;
  TClock::time_point FLastSweep;
};

// The server's gate, with KwMaxHashChecks places. Never destroyed: a login
// may still wait in it while the program ends.
TKwLoginGate& KwLoginGate();
