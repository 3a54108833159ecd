#include "TavVcl/server/KwDbaSecret.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/server/KwDbBackend.h"
#include "TavVcl/server/KwDico.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/server/KwServerDico.h"
#include "platform/os/Files.h"
#include "platform/os/SysInfo.h"
#include "platform/rtl/SysUtils.h"

std::string ServerKeyFolder;
const char* const KW_SECRET_PREFIX = "$sbx1$";

namespace {

constexpr size_t kDbaPasswordInfo = 3;
constexpr size_t kDbaStructureUserInfo = 6;
constexpr size_t kDbaStructurePasswordInfo = 7;
using TKey = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

[[noreturn]] void KeyError(const std::string& File, const std::string& What) {
  throw EKwDicoError("Clé du serveur " + File + " : " + What);
}

bool ReadKey(const std::string& File, TKey& Key) {
  int fd = ::open(File.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return false;
    KeyError(File, std::strerror(errno));
  }
  ssize_t n = ::read(fd, Key.data(), Key.size());
  char extra;
  ssize_t more = n == static_cast<ssize_t>(Key.size()) ? ::read(fd, &extra, 1) : 0;
  ::close(fd);
  if (n != static_cast<ssize_t>(Key.size()) || more != 0) KeyError(File, "taille invalide");
  return true;
}

// Written whole into a temporary file, then linked in place: a concurrent
// creator either wins or reads the complete file of the other.
void CreateKey(const std::string& File, TKey& Key) {
  std::string folder = File.substr(0, File.rfind('/'));
  if (!folder.empty() && !ForcePrivateDirectories(folder)) KeyError(File, "dossier impossible à créer");
  randombytes_buf(Key.data(), Key.size());
  std::string temp = File + ".tmp" + std::to_string(::getpid());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) KeyError(File, std::strerror(errno));
  bool ok = ::fchmod(fd, 0600) == 0 && ::write(fd, Key.data(), Key.size()) == static_cast<ssize_t>(Key.size()) && ::fsync(fd) == 0;
  ::close(fd);
  int linked = ok ? ::link(temp.c_str(), File.c_str()) : -1;
  int err = errno;
  ::unlink(temp.c_str());
  if (!ok) KeyError(File, "écriture impossible");
  if (linked != 0) {
    if (err != EEXIST || !ReadKey(File, Key)) KeyError(File, std::strerror(err));
    return;
  }
  KwServerLog('I', "Dico", "Clé du serveur créée : " + File);
}

const TKey& ServerKey() {
  struct TKeys {
    std::mutex Lock;
    std::map<std::string, TKey> Items;
  };
  // Never destroyed: the keys handed out stay valid while the program ends.
  static auto* keys = new TKeys;
  if (sodium_init() < 0) throw EKwDicoError("libsodium ne s'initialise pas");
  std::string file = ServerKeyFileName();
  std::lock_guard<std::mutex> g(keys->Lock);
  auto it = keys->Items.find(file);
  if (it != keys->Items.end()) return it->second;
  TKey key;
  if (!ReadKey(file, key)) CreateKey(file, key);
  return keys->Items.emplace(file, key).first->second;
}

// The key of Purpose, derived from the server's key: a MAC made for one
// purpose never passes for another, nor for the secretbox's key.
std::array<unsigned char, crypto_auth_KEYBYTES> PurposeKey(std::string_view Purpose) {
  static_assert(crypto_kdf_KEYBYTES == crypto_secretbox_KEYBYTES);
  static_assert(crypto_auth_KEYBYTES >= crypto_kdf_BYTES_MIN && crypto_auth_KEYBYTES <= crypto_kdf_BYTES_MAX);
  if (Purpose.size() != crypto_kdf_CONTEXTBYTES) throw EKwDicoError("Usage de clé invalide : " + std::string(Purpose));
  char context[crypto_kdf_CONTEXTBYTES];
  std::memcpy(context, Purpose.data(), sizeof context);
  std::array<unsigned char, crypto_auth_KEYBYTES> key;
  crypto_kdf_derive_from_key(key.data(), key.size(), 1, context, ServerKey().data());
  return key;
}

}  // namespace

std::string KwServerMac(std::string_view Purpose, std::string_view Data) {
  const auto key = PurposeKey(Purpose);
  unsigned char tag[crypto_auth_BYTES];
  crypto_auth(tag, reinterpret_cast<const unsigned char*>(Data.data()), Data.size(), key.data());
  std::string text(sodium_base64_ENCODED_LEN(sizeof tag, sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), tag, sizeof tag, sodium_base64_VARIANT_ORIGINAL);
  text.resize(std::strlen(text.c_str()));
  return text;
}

bool KwCheckServerMac(std::string_view Purpose, std::string_view Data, std::string_view Mac) {
  const auto key = PurposeKey(Purpose);
  unsigned char tag[crypto_auth_BYTES];
  size_t len = 0;
  if (sodium_base642bin(tag, sizeof tag, Mac.data(), Mac.size(), nullptr, &len, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      len != sizeof tag)
    return false;
  return crypto_auth_verify(tag, reinterpret_cast<const unsigned char*>(Data.data()), Data.size(), key.data()) == 0;
}

std::string KwGeneratePassword(size_t Length) {
  if (sodium_init() < 0) throw EKwDicoError("libsodium ne s'initialise pas");
  static const char Alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
  std::string p;
  for (size_t i = 0; i < Length; ++i) p += Alphabet[randombytes_uniform(sizeof Alphabet - 1)];
  return p;
}

std::string ServerKeyFileName() {
  std::string folder = ServerKeyFolder.empty() ? GetConfigHome() + "/tavrix" : ServerKeyFolder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder + "/server.key";
}

std::string KwEncryptSecret(std::string_view Clear) {
  if (Clear.empty()) return {};
  const TKey& key = ServerKey();
  std::string box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + Clear.size(), '\0');
  auto* nonce = reinterpret_cast<unsigned char*>(box.data());
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(Clear.data()),
                        Clear.size(), nonce, key.data());
  std::string text(sodium_base64_ENCODED_LEN(box.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), nonce, box.size(), sodium_base64_VARIANT_ORIGINAL);
  text.resize(std::strlen(text.c_str()));
  return KW_SECRET_PREFIX + text;
}

std::string KwDecryptSecret(std::string_view Stored) {
  std::string_view prefix = KW_SECRET_PREFIX;
  if (Stored.substr(0, prefix.size()) != prefix) return std::string(Stored);
  std::string_view text = Stored.substr(prefix.size());
  const TKey& key = ServerKey();
  std::string box(text.size(), '\0');
  size_t len = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(box.data()), box.size(), text.data(), text.size(), nullptr,
                        &len, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      len < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
    throw EKwDicoError("Mot de passe de base de données illisible");
  auto* nonce = reinterpret_cast<const unsigned char*>(box.data());
  std::string clear(len - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(clear.data()), nonce + crypto_secretbox_NONCEBYTES,
                                 len - crypto_secretbox_NONCEBYTES, nonce, key.data()) != 0)
    throw EKwDicoError("Le mot de passe de base de données ne se déchiffre pas avec la clé " + ServerKeyFileName());
  return clear;
}

void PrepareDbaAnswer(TServerThread&, std::vector<std::string>& Infos) {
  // Write-only towards every client: the server alone decrypts them.
  for (size_t i : {kDbaPasswordInfo, kDbaStructurePasswordInfo})
    if (Infos.size() > i) Infos[i].clear();
}

TKwDbSettings DbaObjectSettings(const TKwDicoHeader& Header, const std::vector<std::string>& Infos,
                                TKwAccountKind Kind) {
  TKwDbSettings s;
  s.Engine = DbEngineFromText(DicoInfo(Infos, 1));
  s.Host = DicoInfo(Infos, 2);
  s.Port = std::atoi(DicoInfo(Infos, 4).c_str());
  if (Kind == akStructure && !DicoInfo(Infos, kDbaStructureUserInfo).empty()) {
    s.User = DicoInfo(Infos, kDbaStructureUserInfo);
    s.Password = KwDecryptSecret(DicoInfo(Infos, kDbaStructurePasswordInfo));
  } else {
    s.User = DicoInfo(Infos, 5);
    s.Password = KwDecryptSecret(DicoInfo(Infos, kDbaPasswordInfo));
  }
  s.Provider = DicoInfo(Infos, 9);
  s.Database = SqlDialect(s.Engine).DatabaseName(Header.Name);
  return s;
}

std::string StoredDbaPassword(TKwServerDico& Dico, const TKwDbSettings& Target) {
  auto g = Dico.Guard();
  TKwDicoHeader h;
  if (!Dico.FindByName(Target.Database, dcDataBase, h) && !Dico.FindByName("DBA" + Target.Database, dcDataBase, h))
    return std::string();
  TKwDicoHeader rh;
  std::vector<std::string> stored;
  Dico.Read(h.Key, rh, stored);
  // Only towards the server the object names: a test aimed elsewhere would
  // hand the stored password to whoever answers there.
  const TKwDbSettings named = DbaObjectSettings(rh, stored);
  if (named.Engine != Target.Engine || !SameText(named.Host, Target.Host) || named.Port != Target.Port ||
      named.User != Target.User)
    return std::string();
  return named.Password;
}

void PrepareDbaInfos(TServerThread& Thread, TKwServerDico& Dico, const TKwDicoHeader& Header,
                     std::vector<std::string>& Infos) {
  // The password is kept from other users: changing the host while keeping
  // it would send it elsewhere at the next login.
  if (!Thread.Login().Admin)
    throw EKwRefused(KW_ERR_NOTALLOWED, "La gestion des bases de données est réservée aux administrateurs");
  auto g = Dico.Guard();
  TKwDicoHeader old;
  std::vector<std::string> stored;
  bool found = false;
  for (size_t info : {kDbaPasswordInfo, kDbaStructurePasswordInfo}) {
    std::string password = DicoInfo(Infos, info);
    if (password.empty() && !found &&
        (!Header.Key.empty() ? Dico.FindById(Header.Key, old) : Dico.FindByName(Header.Name, dcDataBase, old))) {
      TKwDicoHeader rh;
      Dico.Read(old.Key, rh, stored);
      found = true;
    }
    if (password.empty() && found) password = KwDecryptSecret(DicoInfo(stored, info));
    SetDicoInfo(Infos, info, KwEncryptSecret(password));
  }
}
