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
  if (sodium_init() < 0) throw std::runtime_error("libsodium ne démarre pas");
  char Hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(Hash, Password.data(), Password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw std::runtime_error("Hachage du mot de passe impossible (mémoire)");
  return Hash;
}

bool TerminalPasswordMatches(const std::string& Hash, const std::string& Password) {
  if (Hash.empty() || Hash.size() >= crypto_pwhash_STRBYTES || sodium_init() < 0) return false;
  return crypto_pwhash_str_verify(Hash.c_str(), Password.data(), Password.size()) == 0;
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

TLoginThrottle::TVerdict TLoginThrottle::Attempt(const std::string& Address, const std::string& Poste,
                                                 const std::function<bool()>& Check) {
  const std::string Key = Terminal(Address, Poste);
  {
    std::lock_guard<std::mutex> G(FLock);
    TEntry& E = FEntries[Key];
    ++E.Failures;
    if (int Wait = Left(E)) return {false, Wait};
    long Delay = 1L << std::min(E.Failures - 1, 6);
    E.Until = FClock() + std::chrono::seconds(std::min(60L, Delay));
  }
  if (!FChecks.try_acquire_for(kTurnWait)) return {false, std::max(1, WaitSeconds(Address, Poste))};
  bool Ok = false;
  try {
    Ok = Check();
  } catch (...) {
    FChecks.release();
    throw;
  }
  FChecks.release();
  if (Ok) {
    std::lock_guard<std::mutex> G(FLock);
    FEntries.erase(Key);
  }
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
