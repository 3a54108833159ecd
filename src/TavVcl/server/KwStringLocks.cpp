#include "TavVcl/server/KwStringLocks.h"

#include <set>
#include <unordered_map>
#include <vector>

#include "TavVcl/server/KwDico.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwServerDico.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

std::atomic<int> KwMaxStringLocksPerConnection{20000};
std::atomic<int> KwMaxStringLocks{100000};

namespace {
// The list locked for the scope.
class TListGuard {
public:
  explicit TListGuard(TLockList& List) : FList(List) { FList.Lock(); }
  ~TListGuard() { FList.Unlock(); }
  TListGuard(const TListGuard&) = delete;
  TListGuard& operator=(const TListGuard&) = delete;

private:
  TLockList& FList;
};
}  // namespace

std::string ServerLockHolderName(const void* Holder) {
  const auto* t = static_cast<const TServerThread*>(Holder);
  TServerLogin l = t->Login();
  if (!l.UserName.empty()) return l.UserName;
  if (!l.LoginName.empty()) return l.LoginName;
  return "connexion " + t->ConnectionId();
}

std::string ServerLockOtherHolder(const std::string& Key, const TServerThread* Self) {
  TLockList& locks = ServerStringLocks();
  TListGuard g(locks);
  void* holder = locks.TestUnique(Key, nullptr);
  return holder && holder != Self ? ServerLockHolderName(holder) : std::string();
}

namespace {

// The locks each connection holds, kept with the list locked.
std::unordered_map<const void*, int>& HeldCounts() {
  static auto* counts = new std::unordered_map<const void*, int>;
  return *counts;
}

void Released(const void* Holder) {
  auto& counts = HeldCounts();
  auto it = counts.find(Holder);
  if (it != counts.end() && --it->second <= 0) counts.erase(it);
}

// Refuses Adding more locks for Self when they would pass a bound; with
// the list locked.
void RequireRoom(TLockList& Locks, TServerThread& Self, size_t Adding) {
  if (Adding == 0) return;
  const int perConnection = KwMaxStringLocksPerConnection, total = KwMaxStringLocks;
  auto it = HeldCounts().find(&Self);
  const size_t held = it == HeldCounts().end() ? 0 : static_cast<size_t>(it->second);
  std::string why;
  if (perConnection > 0 && held + Adding > static_cast<size_t>(perConnection))
    why = Format("%d au plus par connexion, %d tenus", {perConnection, static_cast<int64_t>(held)});
  else if (total > 0 && static_cast<size_t>(Locks.Count()) + Adding > static_cast<size_t>(total))
    why = Format("%d au plus sur le serveur", {total});
  if (why.empty()) return;
  KwServerLog('W', "Server", Format("Connexion %s (%s) : %d verrous refusés (%s)",
                                    {Self.ConnectionId(), Self.Login().LoginName, static_cast<int64_t>(Adding), why}));
  throw EKwRefused(KW_ERR_LIMIT, "Verrous refusés : " + why);
}

void Take(TLockList& Locks, const std::string& Key, TServerThread& Self) {
  if (!Locks.AddUnique(Key, &Self)) ++HeldCounts()[&Self];
}

std::string LockKey(TKwMessage& Rq) {
  std::string key = Trim(Rq.ReadString());
  if (key.empty()) throw EKwRefused(KW_ERR_BADMSG, "Nom de verrou vide");
  if (key.size() > kMaxStringLockName)
    throw EKwRefused(KW_ERR_BADMSG, Format("Nom de verrou de %d octets : au plus %d",
                                           {static_cast<int64_t>(key.size()), static_cast<int64_t>(kMaxStringLockName)}));
  return key;
}

// A name that a string lock message may take: not one of the dictionary's
// edit locks.
std::string NewLockKey(TServerThread& T, TKwMessage& Rq) {
  std::string key = LockKey(Rq);
  if (!IsDicoEditLockName(key)) return key;
  KwServerLog('W', "Server", Format("Connexion %s (%s) : verrou %s refusé, réservé au dictionnaire",
                                    {T.ConnectionId(), T.Login().LoginName, key}));
  throw EKwRefused(KW_ERR_NOTALLOWED,
                   "Verrou " + key + " refusé : les verrous d'édition du dictionnaire se prennent par le dictionnaire, "
                   "réservé à un administrateur du projet");
}

// Writes true, or false and the holder; runs with the list locked so that
// the holder cannot end meanwhile.
void Answer(TKwMessage& A, void* Holder) {
  A.WriteBoolean(Holder == nullptr);
  if (Holder) A.WriteString(ServerLockHolderName(Holder));
}

void AnswerName(TKwMessage& A, const std::string& Holder) {
  A.WriteBoolean(Holder.empty());
  if (!Holder.empty()) A.WriteString(Holder);
}

void LockString(TServerThread& T, TKwMessage& Rq, TKwMessage& A) { AnswerName(A, ServerLockTake(NewLockKey(T, Rq), &T)); }

void UnlockString(TServerThread& T, TKwMessage& Rq, TKwMessage& A) { AnswerName(A, ServerLockRelease(LockKey(Rq), &T)); }

// A list of names: an Integer count, then the names.
std::vector<std::string> LockKeys(TKwMessage& Rq, TServerThread* Taking) {
  const int32_t n = Rq.ReadInteger();
  if (n < 0 || n > kMaxStringLocksPerMessage) throw EKwRefused(KW_ERR_BADMSG, "Liste de verrous incorrecte");
  std::vector<std::string> keys;
  keys.reserve(n);
  for (int32_t i = 0; i < n; ++i) keys.push_back(Taking ? NewLockKey(*Taking, Rq) : LockKey(Rq));
  return keys;
}

// Every name or none: the first name held by another connection refuses
// the whole list with that holder, and nothing is taken.
void LockStrings(TServerThread& T, TKwMessage& Rq, TKwMessage& A) {
  const std::vector<std::string> keys = LockKeys(Rq, &T);
  TLockList& locks = ServerStringLocks();
  TListGuard g(locks);
  void* other = nullptr;
  std::set<std::string> adding;
  for (const std::string& key : keys) {
    void* holder = locks.TestUnique(key, nullptr);
    if (holder && holder != &T) {
      other = holder;
      break;
    }
    if (!holder) adding.insert(UpperCase(key));
  }
  if (!other) {
    RequireRoom(locks, T, adding.size());
    for (const std::string& key : adding) Take(locks, key, T);
  }
  Answer(A, other);
}

// Releases every name this connection holds; a name another connection
// holds stays its, and the answer names that holder.
void UnlockStrings(TServerThread& T, TKwMessage& Rq, TKwMessage& A) {
  const std::vector<std::string> keys = LockKeys(Rq, nullptr);
  TLockList& locks = ServerStringLocks();
  TListGuard g(locks);
  void* other = nullptr;
  for (const std::string& key : keys) {
    void* holder = locks.TestUnique(key, nullptr);
    if (holder == &T) {
      locks.DeleteUnique(key, &T);
      Released(&T);
    } else if (holder && !other) {
      other = holder;
    }
  }
  Answer(A, other);
}

void TestLock(TServerThread&, TKwMessage& Rq, TKwMessage& A) {
  std::string key = LockKey(Rq);
  TLockList& locks = ServerStringLocks();
  TListGuard g(locks);
  Answer(A, locks.TestUnique(key, nullptr));
}

void UnlockStringEx(TServerThread& T, TKwMessage& Rq, TKwMessage& A) {
  std::string key = LockKey(Rq);
  std::string who;
  void* holder = nullptr;
  {
    TLockList& locks = ServerStringLocks();
    TListGuard g(locks);
    holder = locks.TestUnique(key, nullptr);
    if (holder) {
      who = ServerLockHolderName(holder);
      locks.DeleteUnique(key, holder);
      Released(holder);
    }
  }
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

std::string ServerLockTake(const std::string& Key, TServerThread* Self) {
  TLockList& locks = ServerStringLocks();
  TListGuard g(locks);
  void* holder = locks.TestUnique(Key, nullptr);
  if (holder) return holder == Self ? std::string() : ServerLockHolderName(holder);
  RequireRoom(locks, *Self, 1);
  Take(locks, Key, *Self);
  return std::string();
}

std::string ServerLockRelease(const std::string& Key, TServerThread* Self) {
  TLockList& locks = ServerStringLocks();
  TListGuard g(locks);
  void* holder = locks.TestUnique(Key, nullptr);
  if (holder && holder != Self) return ServerLockHolderName(holder);
  if (holder) {
    locks.DeleteUnique(Key, Self);
    Released(Self);
  }
  return std::string();
}

void ServerLockReleaseAll(TServerThread* Self) {
  TLockList& locks = ServerStringLocks();
  TListGuard g(locks);
  locks.UnlockAll(Self);
  HeldCounts().erase(Self);
}

int ServerLockCount() {
  TLockList& locks = ServerStringLocks();
  TListGuard g(locks);
  return locks.Count();
}
