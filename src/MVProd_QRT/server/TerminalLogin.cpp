#include "TerminalLogin.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

namespace qrt {

bool PosteAutorise(const std::string& Poste) {
  static const char* const Codes[] = {"P01", "P02", "P03", "P04", "P05", "P06", "P07", "P08", "P09", "P10"};
  for (const char* C : Codes)
    if (Poste == C) return true;
  return false;
}

std::string HashTerminalPassword(const std::string& Password) {
  return HashTerminalPassword(Password, crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
}

std::string HashTerminalPassword(const std::string& Password, unsigned long long Passes, size_t Memory) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium ne démarre pas");
  char Hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(Hash, Password.data(), Password.size(), Passes, Memory) != 0)
    throw std::runtime_error("Hachage du mot de passe impossible (mémoire)");
  return Hash;
}

bool TerminalPasswordMatches(const std::string& Hash, const std::string& Password) {
  if (Hash.empty() || Hash.size() >= crypto_pwhash_STRBYTES || sodium_init() < 0) return false;
  return crypto_pwhash_str_verify(Hash.c_str(), Password.data(), Password.size()) == 0;
}

TTerminalPasswords::TTerminalPasswords(int ChecksAtOnce) : FChecksAtOnce(std::max(1, ChecksAtOnce)) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium ne démarre pas");
  randombytes_buf(FKey.data(), FKey.size());
}

TTerminalPasswords::TDigest TTerminalPasswords::Digest(const std::string& Hash, const std::string& Password) const {
  TDigest D;
  crypto_generichash_state St;
  crypto_generichash_init(&St, FKey.data(), FKey.size(), D.size());
  // The hash's length first: no two (hash, password) pairs give one text.
  const unsigned long long Size = Hash.size();
  crypto_generichash_update(&St, reinterpret_cast<const unsigned char*>(&Size), sizeof Size);
  crypto_generichash_update(&St, reinterpret_cast<const unsigned char*>(Hash.data()), Hash.size());
  crypto_generichash_update(&St, reinterpret_cast<const unsigned char*>(Password.data()), Password.size());
  crypto_generichash_final(&St, D.data(), D.size());
  return D;
}

bool TTerminalPasswords::Known(const std::string& Hash, const TDigest& D) const {
  auto It = FKnown.find(Hash);
  return It != FKnown.end() && sodium_memcmp(It->second.data(), D.data(), D.size()) == 0;
}

bool TTerminalPasswords::Matches(const std::string& Hash, const std::string& Password) {
  if (Hash.empty()) return false;
  const TDigest D = Digest(Hash, Password);
  std::unique_lock<std::mutex> L(FLock);
  if (Known(Hash, D)) return true;
  const long long Ticket = FNextTicket++;
  FTurn.wait(L, [&] { return Ticket == FServed && FRunning < FChecksAtOnce; });
  ++FServed;
  const bool Found = Known(Hash, D);
  if (!Found) ++FRunning;
  FTurn.notify_all();
  if (Found) return true;
  L.unlock();
  bool Ok = false;
  try {
    Ok = TerminalPasswordMatches(Hash, Password);
  } catch (...) {
    L.lock();
    --FRunning;
    FTurn.notify_all();
    throw;
  }
  L.lock();
  --FRunning;
  ++FComputed;
  if (Ok) {
    // A few hashes at most: the ini file's, and those it had before.
    if (FKnown.size() >= 8) FKnown.clear();
    FKnown[Hash] = D;
  }
  FTurn.notify_all();
  return Ok;
}

long long TTerminalPasswords::Computed() {
  std::lock_guard<std::mutex> G(FLock);
  return FComputed;
}

TLoginThrottle::TLoginThrottle(TIWClock Clock) : FClock(std::move(Clock)) {}

namespace {

std::string Terminal(const std::string& Address, const std::string& Poste) {
  return Address + "|" + Poste;
}

}  // namespace

int TLoginThrottle::Left(const TEntry& E) {
  auto Left = E.Until - FClock();
  if (Left <= TIWTime::duration::zero()) return 0;
  return static_cast<int>(std::chrono::ceil<std::chrono::seconds>(Left).count());
}

// A try leaves: a terminal with no failure and no other try is forgotten.
void TLoginThrottle::Leave(const std::string& Key, TEntry& E) {
  --E.Tries;
  if (E.Tries == 0 && E.Failures == 0) FEntries.erase(Key);
  FDone.notify_all();
}

TLoginThrottle::TVerdict TLoginThrottle::Attempt(const std::string& Address, const std::string& Poste,
                                                 const std::function<bool()>& Check) {
  const std::string Key = Terminal(Address, Poste);
  std::unique_lock<std::mutex> L(FLock);
  TEntry& E = FEntries[Key];
  ++E.Tries;
  FDone.wait(L, [&] { return !E.Checking; });
  if (int Wait = Left(E)) {
    Leave(Key, E);
    return {false, Wait};
  }
  E.Checking = true;
  L.unlock();
  bool Ok = false;
  try {
    Ok = Check();
  } catch (...) {
    L.lock();
    E.Checking = false;
    Leave(Key, E);
    throw;
  }
  L.lock();
  E.Checking = false;
  if (Ok) {
    E.Failures = 0;
    E.Until = TIWTime{};
  } else {
    ++E.Failures;
    long Delay = 1L << std::min(E.Failures - 1, 6);
    E.Until = FClock() + std::chrono::seconds(std::min(60L, Delay));
  }
  Leave(Key, E);
  return {Ok, 0};
}

int TLoginThrottle::WaitSeconds(const std::string& Address, const std::string& Poste) {
  std::lock_guard<std::mutex> G(FLock);
  auto It = FEntries.find(Terminal(Address, Poste));
  return It == FEntries.end() ? 0 : Left(It->second);
}

int TLoginThrottle::Failures(const std::string& Address, const std::string& Poste) {
  std::lock_guard<std::mutex> G(FLock);
  auto It = FEntries.find(Terminal(Address, Poste));
  return It == FEntries.end() ? 0 : It->second.Failures;
}

}  // namespace qrt
