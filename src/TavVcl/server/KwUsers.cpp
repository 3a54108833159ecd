#include "TavVcl/server/KwUsers.h"

#include <sodium.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "TavVcl/server/KwDbaSecret.h"
#include "TavVcl/server/KwDico.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwServerDico.h"
#include "platform/os/SysInfo.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int kLoginInfo = 2, kPasswordInfo = 3, kAdminInfo = 4, kVarsInfo = 7;

void InitSodium() {
  static const int r = sodium_init();
  if (r < 0) throw EKwDicoError("libsodium ne s'initialise pas");
}

std::string TavUserOf(const std::string& Name) {
  return UpperCase(Name.size() >= 3 && SameText(Name.substr(0, 3), "USR") ? Name.substr(3) : Name);
}

TKwUserRecord Record(const TKwDicoHeader& H, const std::vector<std::string>& Infos) {
  TKwUserRecord u;
  u.Key = H.Key;
  u.Name = H.Name;
  u.TavUser = TavUserOf(H.Name);
  u.Hint = H.Hint;
  u.LoginName = DicoInfo(Infos, kLoginInfo);
  u.Admin = DicoInfo(Infos, kAdminInfo) == "X";
  u.Vars = DicoInfo(Infos, kVarsInfo);
  return u;
}

// The user object with its infos; the stored hash stays in Infos. Of
// several users that match, the first by name (the dictionary's list
// order), one by login name before one by object name.
bool FindUser(TKwServerDico& Dico, std::string_view Login, TKwDicoHeader& H, std::vector<std::string>& Infos) {
  if (Trim(Login).empty()) return false;
  bool byLogin = false, found = false;
  Dico.ForEach(dcUser, [&](const TKwDicoHeader& h, const std::vector<std::string>& infos) {
    const bool login = SameText(Trim(DicoInfo(infos, kLoginInfo)), Login);
    if (!login && (byLogin || !SameText(TavUserOf(h.Name), Login))) return;
    if (found && login == byLogin && AnsiCompareText(h.Name, H.Name) >= 0) return;
    found = true;
    byLogin = login;
    H = h;
    Infos = infos;
  });
  return found;
}

// Holds one of the KwMaxHashChecks places while a hash is computed: each
// takes the hash's whole memory cost.
class THashSlot {
public:
  THashSlot() : FSlots(Slots()) {
    std::unique_lock<std::mutex> l(FSlots.Lock);
    FSlots.Changed.wait(l, [this] { return FSlots.Busy < std::max(1, KwMaxHashChecks.load()); });
    ++FSlots.Busy;
  }
  ~THashSlot() {
    {
      std::lock_guard<std::mutex> g(FSlots.Lock);
      --FSlots.Busy;
    }
    FSlots.Changed.notify_one();
  }
  THashSlot(const THashSlot&) = delete;
  THashSlot& operator=(const THashSlot&) = delete;

private:
  struct TSlots {
    std::mutex Lock;
    std::condition_variable Changed;
    int Busy = 0;
  };
  // Never destroyed: logins may wait here while the program ends (and a
  // condition variable destroyed with a waiter blocks the exit).
  static TSlots& Slots() {
    static auto* slots = new TSlots;
    return *slots;
  }
  TSlots& FSlots;
};

std::string HashWithSlot(std::string_view Password) {
  InitSodium();
  char out[crypto_pwhash_STRBYTES];
  THashSlot slot;
  if (crypto_pwhash_str(out, Password.data(), Password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw EKwDicoError("Le mot de passe n'a pas pu être chiffré (mémoire insuffisante)");
  return out;
}

// A hash of a random password with the costs of KwHashPassword: checked
// instead when the login names no user (or a user without a usable hash),
// so that the answer takes as long as for a known name.
const std::string& DummyHash() {
  // Never destroyed: a login may still check it while the program ends.
  static const auto* h = new std::string([] {
    InitSodium();
    unsigned char random[16];
    randombytes_buf(random, sizeof random);
    return HashWithSlot(std::string_view(reinterpret_cast<const char*>(random), sizeof random));
  }());
  return *h;
}

// What a user object's seal covers, each text with its length before it.
std::string SealedText(const std::string& Project, const TKwDicoHeader& H, const std::vector<std::string>& Infos) {
  std::string text = "USR1";
  auto add = [&text](std::string_view S) {
    const uint32_t n = static_cast<uint32_t>(S.size());
    for (int i = 0; i < 4; ++i) text += static_cast<char>((n >> (8 * i)) & 0xFF);
    text += S;
  };
  add(UpperCase(Project));
  add(IntToStr(static_cast<int>(H.Kind)));
  for (const std::string* s : {&H.Key, &H.Name, &H.Hint, &H.Prefix, &H.Parent, &H.Text3}) add(*s);
  size_t count = Infos.size();
  while (count > 0 && (count - 1 == KW_USER_SEAL_INFO || Infos[count - 1].empty())) --count;
  add(IntToStr(static_cast<int>(count)));
  for (size_t i = 0; i < count; ++i) add(i == KW_USER_SEAL_INFO ? std::string_view() : std::string_view(Infos[i]));
  return text;
}

constexpr std::string_view kSealPurpose = "usr-seal";

bool UsableHash(std::string_view Hash) {
  return !Hash.empty() && Hash.size() < crypto_pwhash_STRBYTES && Hash.substr(0, 1) == "$";
}

}  // namespace

std::atomic<int> KwMaxHashChecks{GetProcessorCount()};

std::string KwHashPassword(std::string_view Password) { return HashWithSlot(Password); }

bool KwCheckPassword(std::string_view Hash, std::string_view Password) {
  InitSodium();
  if (Hash.empty() || Hash.size() >= crypto_pwhash_STRBYTES) return false;
  std::string h(Hash);
  THashSlot slot;
  return crypto_pwhash_str_verify(h.c_str(), Password.data(), Password.size()) == 0;
}

TKwUserRecord KwUserRecord(const TKwDicoHeader& Header, const std::vector<std::string>& Infos) {
  return Record(Header, Infos);
}

bool KwFindUser(TKwServerDico& Dico, std::string_view Login, TKwUserRecord& User) {
  TKwDicoHeader h;
  std::vector<std::string> infos;
  if (!FindUser(Dico, Login, h, infos)) return false;
  User = Record(h, infos);
  return true;
}

bool KwVerifyUserPassword(TKwServerDico& Dico, std::string_view Login, std::string_view Password, TKwUserRecord& User) {
  // Made at the first check of any name, so that only the first login of
  // the process pays for it, whichever name it gives.
  const std::string& dummy = DummyHash();
  TKwDicoHeader h;
  std::vector<std::string> infos;
  const bool found = FindUser(Dico, Login, h, infos);
  const std::string stored = found ? DicoInfo(infos, kPasswordInfo) : std::string();
  if (!found || !UsableHash(stored)) {
    // The same work as a wrong password, then the refusal.
    KwCheckPassword(dummy, Password);
    return false;
  }
  if (!KwCheckPassword(stored, Password)) return false;
  User = Record(h, infos);
  return true;
}

void KwSealUser(const std::string& Project, const TKwDicoHeader& Header, std::vector<std::string>& Infos) {
  SetDicoInfo(Infos, KW_USER_SEAL_INFO, KwServerMac(kSealPurpose, SealedText(Project, Header, Infos)));
}

bool KwUserSealed(const std::string& Project, const TKwDicoHeader& Header, const std::vector<std::string>& Infos) {
  const std::string seal = DicoInfo(Infos, KW_USER_SEAL_INFO);
  return !seal.empty() && Header.Kind == dcUser &&
         KwCheckServerMac(kSealPurpose, SealedText(Project, Header, Infos), seal);
}

void HideUserSecrets(std::vector<std::string>& Infos) {
  for (size_t i : {static_cast<size_t>(kPasswordInfo), KW_USER_SEAL_INFO})
    if (Infos.size() > i) Infos[i].clear();
}

void PrepareUserInfos(TKwServerDico& Dico, const TKwDicoHeader& Header, std::vector<std::string>& Infos) {
  auto g = Dico.Guard();
  std::string password = Trim(DicoInfo(Infos, kPasswordInfo));
  std::string login = Trim(DicoInfo(Infos, kLoginInfo));
  TKwDicoHeader old;
  bool exists = !Header.Key.empty() ? Dico.FindById(Header.Key, old) : Dico.FindByName(Header.Name, dcUser, old);
  // A login name opens one account only.
  if (!login.empty())
    for (const TKwDicoHeader& h : Dico.List()) {
      if (h.Kind != dcUser || (exists && h.Key == old.Key) || SameText(h.Name, Header.Name)) continue;
      TKwDicoHeader rh;
      std::vector<std::string> other;
      Dico.Read(h.Key, rh, other);
      if (SameText(Trim(DicoInfo(other, kLoginInfo)), login))
        throw EKwRefused(KW_ERR_OBJECTEXISTS, "Le nom de connexion " + login + " est déjà celui de " + h.Name);
    }
  if (password.empty() && exists) {
    TKwDicoHeader rh;
    std::vector<std::string> stored;
    Dico.Read(old.Key, rh, stored);
    SetDicoInfo(Infos, kPasswordInfo, DicoInfo(stored, kPasswordInfo));
  } else {
    SetDicoInfo(Infos, kPasswordInfo, KwHashPassword(password));
  }
}

void RequireUserAdmin(TServerThread& T) {
  if (!T.Login().Admin)
    throw EKwRefused(KW_ERR_NOTALLOWED, "La gestion des utilisateurs est réservée à un administrateur du projet");
}

void RequireUserDeletable(TServerThread& T, TKwServerDico& Dico, const TKwDicoHeader& User) {
  RequireUserAdmin(T);
  const TServerLogin me = T.Login();
  auto refuse = [&](const std::string& Why) {
    KwServerLog('W', "Users", Format("Connexion %s (%s) : suppression de l'utilisateur %s refusée, %s",
                                     {T.ConnectionId(), me.LoginName, User.Name, Why}));
    throw EKwRefused(KW_ERR_NOTALLOWED, "Suppression refusée : " + Why);
  };
  if (SameText(TavUserOf(User.Name), me.TavUser)) refuse("c'est l'utilisateur de cette connexion");
  auto g = Dico.Guard();
  std::vector<std::string> infos;
  TKwDicoHeader read;
  Dico.Read(User.Key, read, infos);
  if (DicoInfo(infos, kAdminInfo) != "X") return;
  // Another administrator must stay: a damaged or unsealed file is none.
  for (const TKwDicoHeader& h : Dico.List()) {
    if (h.Kind != dcUser || SameText(h.Name, User.Name)) continue;
    std::vector<std::string> other;
    TKwDicoHeader oh;
    try {
      Dico.Read(h.Key, oh, other);
    } catch (const EKwRefused&) {
      continue;
    }
    if (DicoInfo(other, kAdminInfo) == "X") return;
  }
  refuse("dernier administrateur du projet");
}

void KwEndUserSessions(TServerThread& T, TKwServerDico& Dico, const TKwDicoHeader& User) {
  T.Server()->Threads().ForEach([&](TKwServerThread* Other) {
    auto* st = dynamic_cast<TServerThread*>(Other);
    if (!st || st == &T) return;
    const TServerLogin l = st->Login();
    if (!l.Logged || l.UserKey != User.Key || !SameText(l.Project, Dico.Project())) return;
    KwServerLog('W', "Users", Format("Connexion %s (%s) fermée : l'utilisateur %s a été supprimé par %s",
                                     {st->ConnectionId(), l.LoginName, User.Name, T.Login().LoginName}));
    st->Disconnect();
  });
}

TKwDicoHeader KwStoreUser(TKwServerDico& Dico, const TKwUserRecord& User, std::string_view Password, bool Update) {
  TKwDicoHeader h;
  h.Kind = dcUser;
  h.Name = Trim(User.Name);
  h.Hint = User.Hint;
  auto g = Dico.Guard();
  TKwDicoHeader old;
  std::vector<std::string> infos;
  if (Dico.FindByName(h.Name, dcUser, old)) {
    if (!Update) throw EKwRefused(KW_ERR_OBJECTEXISTS, "L'utilisateur " + old.Name + " existe déjà");
    Dico.Read(old.Key, old, infos);
    TKwDicoHeader keep = old;
    keep.Hint = h.Hint;
    h = keep;
  } else if (Update) {
    throw EKwRefused(KW_ERR_OBJECTNOTFOUND, "Utilisateur introuvable : " + h.Name);
  }
  SetDicoInfo(infos, kLoginInfo, Trim(User.LoginName));
  SetDicoInfo(infos, kPasswordInfo, std::string(Password));
  SetDicoInfo(infos, kAdminInfo, User.Admin ? "X" : "");
  SetDicoInfo(infos, kVarsInfo, User.Vars);
  PrepareUserInfos(Dico, h, infos);
  return Dico.Write(h, std::move(infos));
}

void KwSetUserPassword(TKwServerDico& Dico, std::string_view Login, std::string_view Password) {
  if (Password.empty()) throw EKwRefused(KW_ERR_BADMSG, "Mot de passe vide refusé");
  auto g = Dico.Guard();
  TKwDicoHeader h;
  std::vector<std::string> infos;
  if (!FindUser(Dico, Login, h, infos)) throw EKwRefused(KW_ERR_OBJECTNOTFOUND, "Utilisateur introuvable : " + std::string(Login));
  SetDicoInfo(infos, kPasswordInfo, KwHashPassword(Password));
  Dico.Write(h, std::move(infos));
}

namespace {

// The user object of TavUser, which only its own connection or an
// administrator may touch.
TKwDicoHeader UserOf(TServerThread& T, TKwServerDico& Dico, const std::string& TavUser) {
  TServerLogin me = T.Login();
  if (!me.Admin && !SameText(me.TavUser, TavUser))
    throw EKwRefused(KW_ERR_NOTALLOWED, "Les variables d'un autre utilisateur sont réservées aux administrateurs");
  TKwDicoHeader h;
  if (!Dico.FindByName("USR" + TavUser, dcUser, h))
    throw EKwRefused(KW_ERR_OBJECTNOTFOUND, "Utilisateur introuvable : " + TavUser);
  return h;
}

// Reads the user object of TavUser into U (see UserOf).
TKwDicoHeader ReadUser(TServerThread& T, TKwServerDico& Dico, const std::string& TavUser, TKwUsrObject& U) {
  TKwDicoHeader h = UserOf(T, Dico, TavUser);
  std::vector<std::string> infos;
  Dico.Read(h.Key, h, infos);
  U.SetInfos(std::move(infos));
  return h;
}

void SetUserVar(TServerThread& T, TKwMessage& Rq, TKwMessage&) {
  std::string user = Rq.ReadString(), name = Rq.ReadString(), value = Rq.ReadString();
  auto dico = ConnectionDico(T);
  auto g = dico->Guard();
  TKwUsrObject u(nullptr);
  TKwDicoHeader h = ReadUser(T, *dico, user, u);
  try {
    u.SetUserVar(name, value);
  } catch (const EKwDicoError& e) {
    throw EKwRefused(KW_ERR_BADMSG, e.Message());
  }
  dico->Write(h, u.Infos());
}

void GetUserVar(TServerThread& T, TKwMessage& Rq, TKwMessage& A) {
  std::string user = Rq.ReadString(), name = Rq.ReadString();
  auto dico = ConnectionDico(T);
  auto g = dico->Guard();
  TKwUsrObject u(nullptr);
  ReadUser(T, *dico, user, u);
  A.WriteString(u.GetUserVar(name));
}

// 130 and 132: name, description, login, password, administrator, an unused
// Boolean, the user fields.
void StoreUser(TServerThread& T, TKwMessage& Rq, bool Update) {
  RequireUserAdmin(T);
  TKwUserRecord user;
  user.Name = Trim(Rq.ReadString());
  user.Hint = Rq.ReadString();
  user.LoginName = Rq.ReadString();
  std::string password = Rq.ReadString();
  user.Admin = Rq.ReadBoolean();
  Rq.ReadBoolean();
  user.Vars = Rq.ReadString();
  TKwDicoHeader h = KwStoreUser(*ConnectionDico(T), user, password, Update);
  KwServerLog('I', "Users", "Utilisateur " + h.Name + (Update ? " modifié" : " créé") + " par " + T.Login().LoginName);
}

void AddUser(TServerThread& T, TKwMessage& Rq, TKwMessage&) { StoreUser(T, Rq, false); }

void UpdateUser(TServerThread& T, TKwMessage& Rq, TKwMessage&) { StoreUser(T, Rq, true); }

void DelUser(TServerThread& T, TKwMessage& Rq, TKwMessage&) {
  RequireUserAdmin(T);
  std::string name = Trim(Rq.ReadString());
  auto dico = ConnectionDico(T);
  TKwDicoHeader h;
  if (dico->FindByName(name, dcUser, h)) RequireUserDeletable(T, *dico, h);
  dico->Delete(name, dcUser);
  KwServerLog('I', "Users", "Utilisateur " + name + " supprimé par " + T.Login().LoginName);
  KwEndUserSessions(T, *dico, h);
}

// 134: login or object name, the new password.
void SetUserPassword(TServerThread& T, TKwMessage& Rq, TKwMessage&) {
  RequireUserAdmin(T);
  const std::string login = Trim(Rq.ReadString());
  const std::string password = Rq.ReadString();
  KwSetUserPassword(*ConnectionDico(T), login, password);
  KwServerLog('I', "Users", "Mot de passe de " + login + " changé par " + T.Login().LoginName);
}

void GetUsers(TServerThread& T, TKwMessage&, TKwMessage& A) {
  RequireUserAdmin(T);
  std::string list;
  for (const TKwDicoHeader& h : ConnectionDico(T)->List())
    if (h.Kind == dcUser) list += (list.empty() ? "" : "|") + h.Name;
  A.WriteString(list);
}

const bool kUsersRegistered = [] {
  RegisterServerMessage(CS_SETUSERVAR, SetUserVar);
  RegisterServerMessage(CS_GETUSERVAR, GetUserVar);
  RegisterServerMessage(CS_ADDUSER, AddUser);
  RegisterServerMessage(CS_UPDATEUSER, UpdateUser);
  RegisterServerMessage(CS_DELUSER, DelUser);
  RegisterServerMessage(CS_GETUSERS, GetUsers);
  RegisterServerMessage(CS_SETUSERPASSWORD, SetUserPassword);
  return true;
}();

}  // namespace
