#include "TavVcl/server/KwLoginGate.h"

#include <algorithm>

#include "TavVcl/server/KwUsers.h"

std::atomic<int> KwLoginDelayBaseMs{250};
std::atomic<int> KwLoginDelayMaxMs{8000};

int KwLoginFailureDelay(int Failures) {
  if (Failures <= 0) return 0;
  const int64_t cap = std::max(0, KwLoginDelayMaxMs.load());
  int64_t delay = std::max(0, KwLoginDelayBaseMs.load());
  for (int i = 1; i < Failures && delay < cap; ++i) delay *= 2;
  return static_cast<int>(std::min(delay, cap));
}

namespace {

constexpr auto kForgetAfter = std::chrono::minutes(15);
// The suite's workstations log in every working day, the first shift of a
// week a weekend after the last.
constexpr auto kTrustFor = std::chrono::hours(24 * 7);
constexpr auto kSweepEvery = std::chrono::seconds(10);
// A waiting login looks at Stop at least this often.
constexpr auto kStopPoll = std::chrono::milliseconds(100);

}  // namespace

TKwLoginGate::TTurn::TTurn(TKwLoginGate& Gate, const std::string& Address, const std::string& User,
                           const std::string& Proof, const std::function<bool()>& Stop)
    : FGate(Gate), FAddress(Address), FUser(User), FProof(Proof) {
  TKwLoginGate& g = FGate;
  std::unique_lock<std::mutex> l(g.FLock);
  // The node stays while it has a login waiting or checking.
  TPeer& peer = g.FPeers[FAddress];
  TWaiter me;
  me.User = FUser;
  me.Proof = FProof;
  peer.Waiting.push_back(&me);
  ++g.FWaiting;
  if (peer.Waiting.size() == 1) g.FTurns.push_back(FAddress);
  g.Dispatch(TClock::now());
  while (!me.Done) {
    if (Stop) {
      // Asked without the lock (it may look at a socket).
      l.unlock();
      const bool stop = Stop();
      l.lock();
      if (me.Done) break;
      if (stop) {
        peer.Waiting.erase(std::find(peer.Waiting.begin(), peer.Waiting.end(), &me));
        --g.FWaiting;
        if (peer.Waiting.empty()) g.FTurns.remove(FAddress);
        g.ForgetIfIdle(FAddress);
        return;
      }
    }
    const auto now = TClock::now();
    auto until = now + kStopPoll;
    // A held source's login wakes when its hold ends, to take a free
    // place; the others get theirs from whoever frees one.
    const TSource* source = g.FindSource(FAddress, FUser);
    const bool held = source && source->Failures > 0;
    if (held && g.HoldEnd(*source) > now) until = std::min(until, g.HoldEnd(*source));
    me.Granted.wait_until(l, until);
    if (!me.Done && held) g.Dispatch(TClock::now());
  }
  FGranted = true;
  FHeld = me.Held;
  FTrusted = me.Trusted;
  FByUser = me.ByUser;
  FByProof = me.ByProof;
}

TKwLoginGate::TTurn::~TTurn() {
  if (!FGranted) return;
  TKwLoginGate& g = FGate;
  std::lock_guard<std::mutex> l(g.FLock);
  --g.FPeers[FAddress].Checking;
  const std::string key = SourceKey(FAddress, FUser);
  --g.FSources[key].Checking;
  --g.FChecking;
  if (FHeld) --g.FHeldChecking;
  if (FTrusted) --g.FTrustedChecking;
  if (FByUser) {
    --g.FUsers[FUser].TrustedChecking;
    g.ForgetUserIfIdle(FUser);
  }
  if (FByProof) {
    --g.FProofs[FProof].Checking;
    g.ForgetProofIfIdle(FProof);
  }
  g.ForgetSourceIfIdle(key);
  g.ForgetIfIdle(FAddress);
  g.Dispatch(TClock::now());
}

const TKwLoginGate::TSource* TKwLoginGate::FindSource(const std::string& Address, const std::string& User) const {
  auto it = FSources.find(SourceKey(Address, User));
  return it == FSources.end() ? nullptr : &it->second;
}

TKwLoginGate::TClock::time_point TKwLoginGate::HoldEnd(const TSource& Source) const {
  return Source.LastFailure + std::chrono::milliseconds(KwLoginFailureDelay(Source.Failures));
}

bool TKwLoginGate::Trusted(const TPeer& Peer, TClock::time_point Now) {
  return Peer.Failures == 0 && Peer.Succeeded && Now - Peer.LastSuccess < kTrustFor;
}

int TKwLoginGate::HeldPlaces(int Places) { return std::max(1, Places / 4); }
int TKwLoginGate::TrustedPlaces(int Places) { return Places >= 3 ? Places / 2 : 0; }

std::string TKwLoginGate::Network(const std::string& Address) {
  int dots = 0;
  for (char c : Address) {
    if (c == '.') ++dots;
    else if (c < '0' || c > '9') return Address;
  }
  return dots == 3 ? Address.substr(0, Address.rfind('.')) : Address;
}

bool TKwLoginGate::TrustedUser(const std::string& Address, const std::string& User, TClock::time_point Now) const {
  if (User.empty()) return false;
  auto it = FUsers.find(User);
  if (it == FUsers.end()) return false;
  const TUser& u = it->second;
  return u.Succeeded && Now - u.LastSuccess < kTrustFor && u.TrustedChecking == 0 && u.Network == Network(Address);
}

bool TKwLoginGate::TrustedProof(const std::string& Proof) const {
  if (Proof.empty()) return false;
  auto it = FProofs.find(Proof);
  return it == FProofs.end() || (it->second.Checking == 0 && it->second.Failures < KwProofFailures);
}

TKwLoginGate::TBest TKwLoginGate::Best(const std::string& Address, const TPeer& Peer, TClock::time_point Now) const {
  // The first login trusted (its proof, its address, or its user from the
  // address's network), else the first of a source without failures, else
  // the held source with the fewest failures whose hold is over and that
  // has no check running.
  TBest best;
  const bool trustedAddress = Trusted(Peer, Now);
  for (size_t i = 0; i < Peer.Waiting.size(); ++i) {
    if (TrustedProof(Peer.Waiting[i]->Proof)) return {tsTrusted, i, false, 0, true};
    const std::string& user = Peer.Waiting[i]->User;
    const TSource* s = FindSource(Address, user);
    const int failures = s ? s->Failures : 0;
    if (failures == 0) {
      if (trustedAddress) return {tsTrusted, i, false, 0};
      if (TrustedUser(Address, user, Now)) return {tsTrusted, i, true, 0};
      if (best.Standing < tsFresh) best = {tsFresh, i, false, 0};
    } else if (best.Standing < tsFresh && s->Checking == 0 && Now >= HoldEnd(*s) &&
               (best.Standing == tsNone || failures < best.Failures)) {
      best = {tsHeld, i, false, failures};
    }
  }
  return best;
}

void TKwLoginGate::Dispatch(TClock::time_point Now) {
  const int places = std::max(1, FPlaces.load());
  const int heldPlaces = HeldPlaces(places);
  const int othersPlaces = places - TrustedPlaces(places);
  while (FChecking < places) {
    // The first address in turn whose login is trusted; else, while the
    // places kept for trusted logins stay free, the first with a login of
    // a source without failures, else, while the held sources have places
    // left, the one whose held login has the fewest failures.
    auto trusted = FTurns.end(), fresh = FTurns.end(), held = FTurns.end();
    TBest trustedBest, freshBest, heldBest;
    for (auto it = FTurns.begin(); it != FTurns.end(); ++it) {
      const TBest b = Best(*it, FPeers.at(*it), Now);
      if (b.Standing == tsTrusted) {
        trusted = it;
        trustedBest = b;
        break;
      }
      if (b.Standing == tsFresh && fresh == FTurns.end()) {
        fresh = it;
        freshBest = b;
      } else if (b.Standing == tsHeld && FHeldChecking < heldPlaces &&
                 (held == FTurns.end() || b.Failures < heldBest.Failures)) {
        held = it;
        heldBest = b;
      }
    }
    auto pick = trusted;
    TBest best = trustedBest;
    if (pick == FTurns.end() && FChecking - FTrustedChecking < othersPlaces) {
      pick = fresh != FTurns.end() ? fresh : held;
      best = fresh != FTurns.end() ? freshBest : heldBest;
    }
    if (pick == FTurns.end()) return;
    TPeer& p = FPeers.at(*pick);
    TWaiter* w = p.Waiting[best.Index];
    p.Waiting.erase(p.Waiting.begin() + static_cast<std::ptrdiff_t>(best.Index));
    --FWaiting;
    ++p.Checking;
    ++FSources[SourceKey(*pick, w->User)].Checking;
    ++FChecking;
    w->Done = true;
    w->Held = best.Standing == tsHeld;
    if (w->Held) ++FHeldChecking;
    w->Trusted = best.Standing == tsTrusted;
    if (w->Trusted) ++FTrustedChecking;
    w->ByUser = w->Trusted && best.ByUser;
    if (w->ByUser) ++FUsers.at(w->User).TrustedChecking;
    w->ByProof = w->Trusted && best.ByProof;
    if (w->ByProof) ++FProofs[w->Proof].Checking;
    w->Granted.notify_one();
    // To the end of the turns while it has more.
    if (p.Waiting.empty()) FTurns.erase(pick);
    else FTurns.splice(FTurns.end(), FTurns, pick);
  }
}

void TKwLoginGate::ForgetIfIdle(const std::string& Address) {
  auto it = FPeers.find(Address);
  if (it != FPeers.end() && it->second.Waiting.empty() && it->second.Checking == 0 && it->second.Failures == 0 &&
      !it->second.Succeeded)
    FPeers.erase(it);
}

void TKwLoginGate::ForgetUserIfIdle(const std::string& User) {
  auto it = FUsers.find(User);
  if (it != FUsers.end() && it->second.Failures == 0 && !it->second.Succeeded && it->second.TrustedChecking == 0)
    FUsers.erase(it);
}

void TKwLoginGate::ForgetSourceIfIdle(const std::string& Key) {
  auto it = FSources.find(Key);
  if (it != FSources.end() && it->second.Failures == 0 && it->second.Checking == 0) FSources.erase(it);
}

void TKwLoginGate::ForgetProofIfIdle(const std::string& Proof) {
  auto it = FProofs.find(Proof);
  if (it != FProofs.end() && it->second.Failures == 0 && it->second.Checking == 0) FProofs.erase(it);
}

void TKwLoginGate::Sweep(TClock::time_point Now) {
  if (Now - FLastSweep < kSweepEvery) return;
  FLastSweep = Now;
  const auto old = Now - kForgetAfter;
  for (auto it = FPeers.begin(); it != FPeers.end();) {
    TPeer& p = it->second;
    if (p.Failures > 0 && p.LastFailure < old) p.Failures = 0;
    if (p.Succeeded && Now - p.LastSuccess >= kTrustFor) p.Succeeded = false;
    it = p.Waiting.empty() && p.Checking == 0 && p.Failures == 0 && !p.Succeeded ? FPeers.erase(it) : std::next(it);
  }
  for (auto it = FSources.begin(); it != FSources.end();) {
    TSource& s = it->second;
    if (s.Failures > 0 && s.LastFailure < old) s.Failures = 0;
    it = s.Failures == 0 && s.Checking == 0 ? FSources.erase(it) : std::next(it);
  }
  for (auto it = FUsers.begin(); it != FUsers.end();) {
    TUser& u = it->second;
    if (u.Failures > 0 && u.LastFailure < old) u.Failures = 0;
    if (u.Succeeded && Now - u.LastSuccess >= kTrustFor) u.Succeeded = false;
    it = u.Failures == 0 && !u.Succeeded && u.TrustedChecking == 0 ? FUsers.erase(it) : std::next(it);
  }
  for (auto it = FProofs.begin(); it != FProofs.end();) {
    TProof& p = it->second;
    if (p.Failures > 0 && p.LastFailure < old) p.Failures = 0;
    it = p.Failures == 0 && p.Checking == 0 ? FProofs.erase(it) : std::next(it);
  }
}

int TKwLoginGate::Failed(const std::string& Address, const std::string& User, const std::string& Proof) {
  std::lock_guard<std::mutex> l(FLock);
  const auto now = TClock::now();
  Sweep(now);
  if (!Proof.empty()) {
    TProof& proof = FProofs[Proof];
    ++proof.Failures;
    proof.LastFailure = now;
  }
  TPeer& p = FPeers[Address];
  p.LastFailure = now;
  p.Succeeded = false;
  ++p.Failures;
  TSource& s = FSources[SourceKey(Address, User)];
  s.LastFailure = now;
  int failures = ++s.Failures;
  if (!User.empty()) {
    TUser& u = FUsers[User];
    u.LastFailure = now;
    failures = std::max(failures, ++u.Failures);
    // Its logins from elsewhere keep the trust of its network.
    if (u.Network == Network(Address)) u.Succeeded = false;
  }
  return KwLoginFailureDelay(failures);
}

void TKwLoginGate::Succeeded(const std::string& Address, const std::string& User, const std::string& Proof) {
  std::lock_guard<std::mutex> l(FLock);
  const auto now = TClock::now();
  Sweep(now);
  if (!Proof.empty()) {
    // Hers, through the guesses of others: their counts stay, and trust
    // goes only where nothing failed.
    if (auto it = FProofs.find(Proof); it != FProofs.end()) {
      it->second.Failures = 0;
      ForgetProofIfIdle(Proof);
    }
    TPeer& p = FPeers[Address];
    if (p.Failures == 0) {
      p.Succeeded = true;
      p.LastSuccess = now;
    }
    if (!User.empty()) {
      TUser& u = FUsers[User];
      if (u.Failures == 0) {
        u.Succeeded = true;
        u.LastSuccess = now;
        u.Network = Network(Address);
      }
    }
    ForgetIfIdle(Address);
    Dispatch(now);
    return;
  }
  if (!User.empty()) {
    TUser& u = FUsers[User];
    u.Failures = 0;
    u.Succeeded = true;
    u.LastSuccess = now;
    u.Network = Network(Address);
  }
  const std::string key = SourceKey(Address, User);
  if (auto it = FSources.find(key); it != FSources.end()) {
    it->second.Failures = 0;
    ForgetSourceIfIdle(key);
  }
  TPeer& p = FPeers[Address];
  p.Failures = 0;
  p.Succeeded = true;
  p.LastSuccess = now;
  // Its logins waiting may be trusted now.
  Dispatch(now);
}

int TKwLoginGate::AddressFailures(const std::string& Address) {
  std::lock_guard<std::mutex> l(FLock);
  auto it = FPeers.find(Address);
  return it == FPeers.end() || it->second.LastFailure < TClock::now() - kForgetAfter ? 0 : it->second.Failures;
}

int TKwLoginGate::UserFailures(const std::string& User) {
  std::lock_guard<std::mutex> l(FLock);
  auto it = FUsers.find(User);
  return it == FUsers.end() || it->second.LastFailure < TClock::now() - kForgetAfter ? 0 : it->second.Failures;
}

int TKwLoginGate::SourceFailures(const std::string& Address, const std::string& User) {
  std::lock_guard<std::mutex> l(FLock);
  const TSource* s = FindSource(Address, User);
  return !s || s->LastFailure < TClock::now() - kForgetAfter ? 0 : s->Failures;
}

int TKwLoginGate::Waiting() {
  std::lock_guard<std::mutex> l(FLock);
  return FWaiting;
}

int TKwLoginGate::Checking() {
  std::lock_guard<std::mutex> l(FLock);
  return FChecking;
}

int TKwLoginGate::HeldChecking() {
  std::lock_guard<std::mutex> l(FLock);
  return FHeldChecking;
}

int TKwLoginGate::TrustedChecking() {
  std::lock_guard<std::mutex> l(FLock);
  return FTrustedChecking;
}

TKwLoginGate& KwLoginGate() {
  static auto* gate = new TKwLoginGate(KwMaxHashChecks);
  return *gate;
}
