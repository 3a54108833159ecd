#include "TavVcl/server/KwDico.h"

#include <algorithm>

#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwSrvLogin.h"
#include "TavVcl/server/KwStringLocks.h"
#include "platform/rtl/Format.h"

std::atomic<bool> AcceptCnx{true};

std::function<bool()> ServerDeleteLogFile = [] { return Logger()->DeleteLogFile(); };

namespace {

struct TMessageEntry {
  TServerMessageHandler Handler;
  TKwAccess Access;
};

struct TMessageRegistry {
  std::mutex Lock;
  std::map<int32_t, TMessageEntry> Entries;
};

// Never destroyed, as the other state that connection threads use: a
// server stopped while the program's static objects are destroyed still
// runs its threads then.
TMessageRegistry& MessageRegistry() {
  static auto* r = new TMessageRegistry;
  return *r;
}

}  // namespace

void RegisterServerMessage(int32_t Code, TServerMessageHandler Handler, TKwAccess Access) {
  TMessageRegistry& r = MessageRegistry();
  std::lock_guard<std::mutex> g(r.Lock);
  r.Entries[Code] = TMessageEntry{std::move(Handler), Access};
}

bool ServerMessageRegistered(int32_t Code) {
  TMessageRegistry& r = MessageRegistry();
  std::lock_guard<std::mutex> g(r.Lock);
  return r.Entries.count(Code) > 0;
}

TLockList& ServerStringLocks() {
  // Never destroyed: each connection's end releases its locks.
  static auto* locks = new TLockList(true);
  return *locks;
}

TServerThread::TServerThread(TKwServerSocket* Server, int Socket, std::string PeerIp)
    : TKwServerThread(Server, Socket, std::move(PeerIp)) {}

TServerThread::~TServerThread() {
  // Execute reads the members below: stop it before they go.
  Terminate();
  if (Started()) WaitFor();
}

TServerClientInfo TServerThread::Client() const {
  std::lock_guard<std::mutex> g(FInfoLock);
  return FClient;
}

void TServerThread::SetClient(const TServerClientInfo& Info) {
  std::lock_guard<std::mutex> g(FInfoLock);
  FClient = Info;
}

TServerLogin TServerThread::Login() const {
  std::lock_guard<std::mutex> g(FInfoLock);
  return FLogin;
}

void TServerThread::SetLogin(const TServerLogin& Login) {
  std::lock_guard<std::mutex> g(FInfoLock);
  FLogin = Login;
}

void TServerThread::AddTask(TKwTask Task) {
  std::lock_guard<std::mutex> g(FInfoLock);
  FTasks.push_back(std::move(Task));
}

std::vector<TKwTask> TServerThread::TakeTasks(TDateTime At) {
  std::vector<TKwTask> live;
  std::lock_guard<std::mutex> g(FInfoLock);
  for (TKwTask& t : FTasks)
    if (t.Expiry >= At) live.push_back(std::move(t));
  FTasks.clear();
  return live;
}

TServerConnectionData* TServerThread::Data(const std::string& Name) const {
  std::lock_guard<std::mutex> g(FInfoLock);
  auto it = FData.find(Name);
  return it == FData.end() ? nullptr : it->second.get();
}

void TServerThread::SetData(const std::string& Name, std::unique_ptr<TServerConnectionData> Data) {
  std::unique_ptr<TServerConnectionData> old;
  std::lock_guard<std::mutex> g(FInfoLock);
  auto& slot = FData[Name];
  old = std::move(slot);
  slot = std::move(Data);
}

std::vector<std::pair<std::string, std::string>> TServerThread::OpenTables() const {
  std::vector<std::pair<std::string, std::string>> tables;
  std::lock_guard<std::mutex> g(FInfoLock);
  for (const auto& d : FData) d.second->ListTables(tables);
  return tables;
}

std::vector<std::string> TServerThread::StringLocks() {
  std::vector<std::string> keys;
  TLockList& locks = ServerStringLocks();
  locks.Lock();
  for (int i = 0; i < locks.Count(); ++i)
    if (locks.GetObject(i) == this) keys.push_back(locks.GetString(i));
  locks.Unlock();
  return keys;
}

void TServerThread::ProcessMessage(TKwMessage& Request, TKwMessage& Answer) {
  const int32_t code = Request.Code();
  if (code == CS_LOGIN) FLoginAsked = true;
  TMessageEntry entry;
  {
    TMessageRegistry& r = MessageRegistry();
    std::lock_guard<std::mutex> g(r.Lock);
    auto it = r.Entries.find(code);
    if (it == r.Entries.end()) {
      TKwServerThread::ProcessMessage(Request, Answer);
      return;
    }
    entry = it->second;
  }
  if (entry.Access != kaAnyone && !Login().Logged) {
    LogRefusal('W', "Server", Format("Connexion %s : message %d refusé avant le login", {ConnectionId(), code}));
    throw EKwRefused(KW_ERR_NOTLOGGED, Format("Message %d refusé : la connexion n'est pas identifiée", {code}));
  }
  // The rights of the user object as it is now, not as it was at the login.
  if (code != CS_LOGIN) KwFollowUserFile(*this);
  if (entry.Access == kaAdmin && !Login().Admin) {
    KwServerLog('W', "Server",
                Format("Connexion %s (%s) : message %d réservé aux administrateurs", {ConnectionId(), Login().LoginName, code}));
    throw EKwRefused(KW_ERR_NOTALLOWED, Format("Message %d refusé : il est réservé aux administrateurs", {code}));
  }
  entry.Handler(*this, Request, Answer);
}

void TServerThread::ConnectionEnded() {
  ServerLockReleaseAll(this);
  std::map<std::string, std::unique_ptr<TServerConnectionData>> data;
  {
    std::lock_guard<std::mutex> g(FInfoLock);
    data.swap(FData);
  }
  for (auto& d : data) {
    try {
      d.second->ConnectionEnded(*this);
    } catch (const std::exception& e) {
      KwServerLog('E', "Exception", "Connexion " + ConnectionId() + " : " + e.what());
    }
  }
}

TKwServerThreadClass ServerThreadClass() {
  return [](TKwServerSocket* Server, int Socket, const std::string& PeerIp) -> std::unique_ptr<TKwServerThread> {
    return std::make_unique<TServerThread>(Server, Socket, PeerIp);
  };
}
