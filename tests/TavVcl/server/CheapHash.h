// A password hash in the server's format at libsodium's lowest costs, for
// the users of the server tests: their many logins stay quick. The server
// tests link libsodium.
#pragma once

#include <sodium.h>

#include <stdexcept>
#include <string>

namespace srvtest {

inline std::string CheapPasswordHash(const std::string& Password) {
  char out[crypto_pwhash_STRBYTES];
  if (sodium_init() < 0 || crypto_pwhash_str(out, Password.data(), Password.size(), crypto_pwhash_OPSLIMIT_MIN,
                                             crypto_pwhash_MEMLIMIT_MIN) != 0)
    throw std::runtime_error("no password hash");
  return out;
}

}  // namespace srvtest
