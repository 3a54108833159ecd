// The site's SMS account: the password sealed with libsodium's secret box
// under the installation's SMS key, the login in the runtime's reversible
// form, and the site record's columns written and read through them.
#include "MVProd/shell/MvSmsAccount.h"

#include <sodium.h>

#include <array>
#include <cstring>

#include "MVProd/shell/MvUtils.h"
#include "TavVcl/foundation/KwEncoding.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "platform/os/Files.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr std::string_view kPrefix = "$sms1$";
using TKey = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// The key of the setting SMS_KEY; raises when it is missing or malformed.
TKey InstallationKey(const std::string& Missing) {
  if (sodium_init() < 0) throw Exception("Chiffrement indisponible");
  if (PAR_S["SMS_KEY"].empty()) LoadSmsKeySetting(ClientIniPath());
  std::string hex = PAR_S["SMS_KEY"];
  TKey key{};
  size_t len = 0;
  const bool ok = sodium_hex2bin(key.data(), key.size(), hex.data(), hex.size(), nullptr, &len, nullptr) == 0 &&
                  len == key.size() && hex.size() == 2 * key.size();
  sodium_memzero(hex.data(), hex.size());
  if (!ok) throw Exception(Missing);
  return key;
}

}  // namespace

bool LoadSmsKeySetting(const std::string& IniFile) {
  if (IniFile.empty() || !FileExists(IniFile)) return false;
  TIniFile ini(IniFile);
  std::string key = Trim(ini.ReadString("SMS", "Key", ""));
  if (key.empty()) return false;
  PAR_S.PutItem("SMS_KEY", key);
  sodium_memzero(key.data(), key.size());
  return true;
}

std::string SealInstallationSecret(std::string_view Clear, std::string_view Prefix, const std::string& Missing) {
  if (Clear.empty()) return {};
  TKey key = InstallationKey(Missing);
  std::string box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + Clear.size(), '\0');
  auto* nonce = reinterpret_cast<unsigned char*>(box.data());
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(Clear.data()),
                        Clear.size(), nonce, key.data());
  sodium_memzero(key.data(), key.size());
  std::string text(sodium_base64_ENCODED_LEN(box.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), nonce, box.size(), sodium_base64_VARIANT_ORIGINAL);
  text.resize(std::strlen(text.c_str()));
  return std::string(Prefix) + text;
}

std::string OpenInstallationSecret(std::string_view Stored, std::string_view Prefix, const std::string& Unreadable,
                                   const std::string& Missing, const std::string& OtherKey) {
  const std::string_view text = Stored.substr(Prefix.size());
  std::string box(text.size(), '\0');
  size_t len = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(box.data()), box.size(), text.data(), text.size(), nullptr,
                        &len, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      len < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
    throw Exception(Unreadable);
  TKey key = InstallationKey(Missing);
  const auto* nonce = reinterpret_cast<const unsigned char*>(box.data());
  std::string clear(len - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
  const int opened = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(clear.data()),
                                                nonce + crypto_secretbox_NONCEBYTES, len - crypto_secretbox_NONCEBYTES,
                                                nonce, key.data());
  sodium_memzero(key.data(), key.size());
  if (opened != 0) throw Exception(OtherKey);
  return clear;
}

std::string SealSmsPassword(std::string_view Clear) {
  return SealInstallationSecret(Clear, kPrefix,
                                "Clé SMS (SMS_KEY) absente ou invalide : le compte SMS ne peut être enregistré");
}

std::string OpenSmsPassword(std::string_view Stored) {
  if (Stored.substr(0, kPrefix.size()) != kPrefix) return Decrypt(Stored);
  return OpenInstallationSecret(Stored, kPrefix, "Mot de passe SMS illisible",
                                "Clé SMS (SMS_KEY) absente ou invalide : le compte SMS ne peut être enregistré",
                                "Le mot de passe SMS ne s'ouvre pas avec la clé SMS de cette installation");
}

void StoreSmsAccount(TKwCustomQuery& Sites, bool LoginEdited, std::string_view Login, bool PasswordEdited,
                     std::string_view Password) {
  // Both texts are made before the record changes: a missing key leaves it as it was.
  const std::string login = LoginEdited ? Encrypt(Login) : std::string();
  const std::string password = PasswordEdited ? SealSmsPassword(Password) : std::string();
  if (LoginEdited) Sites.Field("SIT_SMSLOGIN")->SetAsString(login);
  if (PasswordEdited) Sites.Field("SIT_SMSPSWD")->SetAsString(password);
}

std::string SmsLoginText(TKwCustomQuery& Sites) { return Decrypt(Sites.Field("SIT_SMSLOGIN")->GetAsString()); }

std::string SmsPasswordText(TKwCustomQuery& Sites) {
  return OpenSmsPassword(Sites.Field("SIT_SMSPSWD")->GetAsString());
}
