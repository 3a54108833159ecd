// The application server's connection thread and its dispatcher.
//
// A request's code selects the handler registered for it; units add their
// messages with RegisterServerMessage (usually from a static initialiser)
// and never touch the dispatcher. A handler reads the request's fields and
// writes its answer's after the result 0 that the dispatcher wrote; to
// refuse it raises EKwRefused. Each connection keeps its client's identity,
// its login, its queue of user tasks and the per-connection state of other
// units (TServerConnectionData).
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TavVcl/foundation/KwList.h"
#include "TavVcl/server/KwClientTasks.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/server/KwScheduler.h"  // FScheduler

// False while the server refuses new connections.
extern std::atomic<bool> AcceptCnx;

class TServerThread;

// Who may send a message: any connection, only one that logged in, or only
// one logged in as an administrator.
enum TKwAccess { kaAnyone, kaLogin, kaAdmin };

using TServerMessageHandler = std::function<void(TServerThread& Thread, TKwMessage& Request, TKwMessage& Answer)>;

// Registers (or replaces) the handler of Code.
void RegisterServerMessage(int32_t Code, TServerMessageHandler Handler, TKwAccess Access = kaLogin);
bool ServerMessageRegistered(int32_t Code);

// Named string locks of every connection; a lock's owner is its TServerThread.
TLockList& ServerStringLocks();

// State a unit keeps per connection. Freed when the connection ends, after
// ConnectionEnded ran.
class TServerConnectionData {
public:
  virtual ~TServerConnectionData() = default;
  // The connection is ending: release what it holds.
  virtual void ConnectionEnded(TServerThread& Thread) {}
  // Open queries, as (table text, SQL text), for the connection list.
  virtual void ListTables(std::vector<std::pair<std::string, std::string>>& Tables) const {}
};

struct TServerClientInfo {
  std::string Kind;     // "Project", "Dll", "TavReport", "Studio" ...
  std::string Host;     // the client's host name
  std::string Version;  // the client program's version
};

struct TServerLogin {
  bool Logged = false;
  std::string Project;
  std::string LoginName;  // what the user typed
  std::string UserName;   // display name
  std::string TavUser;    // user object's name without "USR", upper case
  bool Admin = false;
  std::string UserKey;    // the user object's identifier
  // The project dictionary's UsersVersion when the login last read its
  // user (KwFollowUserFile).
  uint64_t UsersVersion = 0;
};

class TServerThread : public TKwServerThread {
public:
  TServerThread(TKwServerSocket* Server, int Socket, std::string PeerIp);
  ~TServerThread() override;

  TServerClientInfo Client() const;
  void SetClient(const TServerClientInfo& Info);
  TServerLogin Login() const;
  void SetLogin(const TServerLogin& Login);

  void AddTask(TKwTask Task);
  // The tasks not yet expired at Now; the queue is emptied.
  std::vector<TKwTask> TakeTasks(TDateTime Now);

  // The unit state stored under Name (nullptr when none); set replaces it.
  TServerConnectionData* Data(const std::string& Name) const;
  void SetData(const std::string& Name, std::unique_ptr<TServerConnectionData> Data);
  std::vector<std::pair<std::string, std::string>> OpenTables() const;
  // The string locks this connection holds.
  std::vector<std::string> StringLocks();
  bool Authenticated() const override { return Login().Logged; }
  // Until its first login request (CS_LOGIN).
  bool Silent() const override { return !FLoginAsked && !Login().Logged; }

protected:
  void ProcessMessage(TKwMessage& Request, TKwMessage& Answer) override;
  void ConnectionEnded() override;

private:
  mutable std::mutex FInfoLock;
  std::atomic<bool> FLoginAsked{false};
  TServerClientInfo FClient;
  TServerLogin FLogin;
  std::vector<TKwTask> FTasks;
  std::map<std::string, std::unique_ptr<TServerConnectionData>> FData;
};

// The thread class to give the server socket.
TKwServerThreadClass ServerThreadClass();

// Deletes the server's log file (message 112); true when it is gone. The
// process logger's file by default.
extern std::function<bool()> ServerDeleteLogFile;
