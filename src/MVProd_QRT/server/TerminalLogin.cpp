#include "TerminalLogin.h"

#include <sodium.h>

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

int TLoginThrottle::WaitSeconds(const std::string& Address) {
  std::lock_guard<std::mutex> G(FLock);
  auto It = FEntries.find(Address);
  if (It == FEntries.end()) return 0;
  auto Left = It->second.Until - FClock();
  if (Left <= TIWTime::duration::zero()) return 0;
  return static_cast<int>(std::chrono::ceil<std::chrono::seconds>(Left).count());
}

void TLoginThrottle::Failed(const std::string& Address) {
  std::lock_guard<std::mutex> G(FLock);
  TEntry& E = FEntries[Address];
  if (E.Failures < 7) ++E.Failures;
  long Delay = std::min(60L, 1L << (E.Failures - 1));
  E.Until = FClock() + std::chrono::seconds(Delay);
}

void TLoginThrottle::Succeeded(const std::string& Address) {
  std::lock_guard<std::mutex> G(FLock);
  FEntries.erase(Address);
}

}  // namespace qrt
