#include "TavVcl/server/KwStringLocks.h"

#include "TavVcl/server/KwDico.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "platform/rtl/SysUtils.h"

#include <vector>

std::string ServerLockHolderName(const void* Holder) {
  const auto* t = static_cast<const TServerThread*>(Holder);
  TServerLogin l = t->Login();
  if (!l.UserName.empty()) return l.UserName;
  if (!l.LoginName.empty()) return l.LoginName;
  return "connexion " + t->ConnectionId();
}

std::string ServerLockOtherHolder(const std::string& Key, const TServerThread* Self) {
  TLockList& locks = ServerStringLocks();
  locks.Lock();
  std::string name;
  void* holder = locks.TestUnique(Key, nullptr);
  if (holder && holder != Self) name = ServerLockHolderName(holder);
  locks.Unlock();
  return name;
}

namespace {

std::string LockKey(TKwMessage& Rq) {
  std::string key = Trim(Rq.ReadString());
  if (key.empty()) throw EKwRefused(KW_ERR_BADMSG, "Nom de verrou vide");
  return key;
}

// Writes true, or false and the holder; runs with the list locked so that
// the holder cannot end meanwhile.
void Answer(TKwMessage& A, void* Holder) {
  A.WriteBoolean(Holder == nullptr);
  if (Holder) A.WriteString(ServerLockHolderName(Holder));
}

void LockString(TServerThread& T, TKwMessage& Rq, TKwMessage& A) {
  std::string key = LockKey(Rq);
  TLockList& locks = ServerStringLocks();
  locks.Lock();
  void* holder = locks.AddUnique(key, &T);
  Answer(A, holder == &T ? nullptr : holder);
  locks.Unlock();
}

void UnlockString(TServerThread& T, TKwMessage& Rq, TKwMessage& A) {
  std::string key = LockKey(Rq);
  TLockList& locks = ServerStringLocks();
  locks.Lock();
  Answer(A, locks.DeleteUnique(key, &T));
  locks.Unlock();
}

// A list of names: an Integer count, then the names.
std::vector<std::string> LockKeys(TKwMessage& Rq) {
  const int32_t n = Rq.ReadInteger();
  if (n < 0 || n > kMaxStringLocksPerMessage) throw EKwRefused(KW_ERR_BADMSG, "Liste de verrous incorrecte");
  std::vector<std::string> keys;
  keys.reserve(n);
  for (int32_t i = 0; i < n; ++i) keys.push_back(LockKey(Rq));
  return keys;
}

// Every name or none: the first name held by another connection refuses
// the whole list with that holder, and nothing is taken.
void LockStrings(TServerThread& T, TKwMessage& Rq, TKwMessage& A) {
  const std::vector<std::string> keys = LockKeys(Rq);
  TLockList& locks = ServerStringLocks();
  locks.Lock();
  void* other = nullptr;
  for (const std::string& key : keys) {
    void* holder = locks.TestUnique(key, nullptr);
    if (holder && holder != &T) {
      other = holder;
      break;
    }
  }
  if (!other)
    for (const std::string& key : keys) locks.AddUnique(key, &T);
  Answer(A, other);
  locks.Unlock();
}

// Releases every name this connection holds; a name another connection
// holds stays its, and the answer names that holder.
void UnlockStrings(TServerThread& T, TKwMessage& Rq, TKwMessage& A) {
  const std::vector<std::string> keys = LockKeys(Rq);
  TLockList& locks = ServerStringLocks();
  locks.Lock();
  void* other = nullptr;
  for (const std::string& key : keys) {
    void* holder = locks.DeleteUnique(key, &T);
    if (holder && !other) other = holder;
  }
  Answer(A, other);
  locks.Unlock();
}

void TestLock(TServerThread&, TKwMessage& Rq, TKwMessage& A) {
  std::string key = LockKey(Rq);
  TLockList& locks = ServerStringLocks();
  locks.Lock();
  Answer(A, locks.TestUnique(key, nullptr));
  locks.Unlock();
}

void UnlockStringEx(TServerThread& T, TKwMessage& Rq, TKwMessage& A) {
  std::string key = LockKey(Rq);
  TLockList& locks = ServerStringLocks();
  locks.Lock();
  void* holder = locks.TestUnique(key, nullptr);
  std::string who = holder ? ServerLockHolderName(holder) : std::string();
  if (holder) locks.DeleteUnique(key, holder);
  locks.Unlock();
  if (holder && holder != &T)
    KwServerLog('I', "Server", "Verrou " + key + " de " + who + " libéré par " + ServerLockHolderName(&T));
  A.WriteBoolean(true);
}

const bool kStringLocksRegistered = [] {
  RegisterServerMessage(CS_LOCKSTRING, LockString);
  RegisterServerMessage(CS_UNLOCKSTRING, UnlockString);
  RegisterServerMessage(CS_TESTLOCK, TestLock);
  RegisterServerMessage(CS_LOCKSTRINGS, LockStrings);
  RegisterServerMessage(CS_UNLOCKSTRINGS, UnlockStrings);
  // Freeing a lock whoever holds it lets two people edit one object.
  RegisterServerMessage(CS_UNLOCKSTRINGEX, UnlockStringEx, kaAdmin);
  return true;
}();

}  // namespace
