// The server's housekeeping messages: handshake, test, connection list and
// count, user tasks, project list, forced disconnection, time and log file.
#include "TavVcl/server/HvVersionInfos.h"
#include "TavVcl/server/KwDico.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwSrvQuery.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

void Connect(TServerThread& T, TKwMessage& Rq, TKwMessage& A) {
  TServerClientInfo info;
  info.Kind = Rq.ReadString();
  info.Host = Rq.ReadString();
  info.Version = Rq.ReadString();
  bool wantsCompression = Rq.ReadBoolean();
  // A peer of the first protocol sends no version.
  int32_t protocol = Rq.PeekTag() == kwtInteger ? Rq.ReadInteger() : 1;
  if (protocol != KW_PROTOCOL_VERSION) {
    T.LogRefusal('I', "Server", Format("Connexion de %s (%s) refusée : protocole %d, celui du serveur est le %d",
                                       {T.PeerAddress(), info.Host, protocol, KW_PROTOCOL_VERSION}));
    T.DisconnectAfterAnswer();
    throw EKwRefused(KW_ERR_REFUSED, Format("Version du protocole du client (%d) différente de celle du serveur (%d) : "
                                            "mettez à jour le programme %s",
                                            {protocol, KW_PROTOCOL_VERSION, protocol < KW_PROTOCOL_VERSION
                                                                                ? std::string("client")
                                                                                : std::string("serveur")}));
  }
  if (!AcceptCnx) {
    T.LogRefusal('I', "Server", "Connexion de " + T.PeerAddress() + " (" + info.Host + ") refusée : connexions fermées");
    T.DisconnectAfterAnswer();
    throw EKwRefused(KW_ERR_REFUSED, "Le serveur n'accepte pas de nouvelle connexion pour le moment");
  }
  T.SetClient(info);
  bool compressed = wantsCompression && T.Server()->Compression;
  A.WriteString(T.ConnectionId());
  A.WriteBoolean(compressed);
  A.WriteDouble(Now());
  A.WriteString(TVersionInfosHelper::ToString(ApplicationVersionInfos().Version(), vpBuild));
  A.WriteInteger(KW_PROTOCOL_VERSION);
  // The answer is short and leaves uncompressed; what follows may not.
  T.SetCompressed(compressed);
}

void TestMsg(TServerThread&, TKwMessage& Rq, TKwMessage&) {
  while (!Rq.Eof()) Rq.SkipField();
}

void ConnectInfo(TServerThread& T, TKwMessage&, TKwMessage& A) {
  std::vector<TServerThread*> threads;
  TKwServerThreadList& list = T.Server()->Threads();
  list.Lock();
  list.ForEach([&](TKwServerThread* t) {
    if (auto* st = dynamic_cast<TServerThread*>(t)) threads.push_back(st);
  });
  A.WriteInteger(static_cast<int32_t>(threads.size()));
  for (TServerThread* t : threads) {
    TServerClientInfo c = t->Client();
    TServerLogin l = t->Login();
    A.WriteString(t->ConnectionId());
    A.WriteString(l.UserName);
    A.WriteString(UpperCase(c.Kind));
    A.WriteString(l.Project);
    A.WriteString(c.Host);
    A.WriteString(t->PeerAddress());
    A.WriteDouble(t->ConnectedSince());
    A.WriteDouble(t->LastActivity());
    A.WriteString(l.LoginName);
    auto tables = t->OpenTables();
    A.WriteInteger(static_cast<int32_t>(tables.size()));
    for (const auto& tb : tables) {
      A.WriteString(tb.first);
      A.WriteString(tb.second);
    }
    auto locks = t->StringLocks();
    for (const std::string& k : QueryLockTexts(t)) locks.push_back(k);
    A.WriteInteger(static_cast<int32_t>(locks.size()));
    for (const auto& k : locks) A.WriteString(k);
  }
  list.Unlock();
}

void ConnectCount(TServerThread& T, TKwMessage&, TKwMessage& A) {
  A.WriteInteger(T.Server()->Threads().Count());
  // Whether new connections are accepted: the handshake tells anyone too.
  A.WriteBoolean(AcceptCnx);
}

void GetTasks(TServerThread& T, TKwMessage&, TKwMessage& A) {
  std::vector<TKwTask> tasks = T.TakeTasks(Now());
  A.WriteInteger(static_cast<int32_t>(tasks.size()));
  for (const TKwTask& t : tasks) {
    A.WriteString(t.Command);
    A.WriteString(t.Sender);
    A.WriteString(t.Text);
    A.WriteDouble(t.Expiry);
  }
}

void SetTask(TServerThread& T, TKwMessage& Rq, TKwMessage&) {
  std::string command = UpperCase(Trim(Rq.ReadString()));
  TServerLogin me = T.Login();
  if (command == "ACCEPTCNX") {
    bool accept = SameText(Trim(Rq.ReadString()), "TRUE");
    AcceptCnx = accept;
    KwServerLog('I', "Server", std::string(accept ? "Connexions acceptées" : "Connexions refusées") + " à la demande de " +
                                   (me.UserName.empty() ? T.ConnectionId() : me.UserName));
    return;
  }
  std::string recipient = UpperCase(Trim(Rq.ReadString()));
  int32_t delay = Rq.ReadInteger();
  std::string text = Rq.ReadString();
  if (delay < 0) delay = 0;
  TKwTask task;
  task.Command = command;
  task.Text = text;
  task.Expiry = Now() + delay / 86400.0;
  if (command == "SHOWMESSAGE") task.Sender = me.UserName.empty() ? me.LoginName : me.UserName;
  int targets = 0;
  T.Server()->Threads().ForEach([&](TKwServerThread* t) {
    auto* st = dynamic_cast<TServerThread*>(t);
    if (!st || st == &T) return;
    if (recipient != "*" && UpperCase(st->Login().TavUser) != recipient) return;
    st->AddTask(task);
    ++targets;
  });
  KwServerLog('V', "Server", Format("Tâche %s pour %s : %d connexion(s)", {command, recipient, targets}));
}

void UpdateProjectList(TServerThread& T, TKwMessage&, TKwMessage&) { T.Server()->UpdateProjectList(); }

void ForceDisconnect(TServerThread& T, TKwMessage& Rq, TKwMessage&) {
  std::string id = Rq.ReadString();
  bool found = false;
  T.Server()->Threads().ForEach([&](TKwServerThread* t) {
    if (found || !SameText(t->ConnectionId(), id)) return;
    found = true;
    KwServerLog('I', "Server", "Connexion " + id + " fermée à la demande de la connexion " + T.ConnectionId());
    if (t == &T) T.DisconnectAfterAnswer();
    else t->Disconnect();
  });
  if (!found) throw EKwRefused(KW_ERR_NOTFOUND, "Connexion " + id + " introuvable");
}

void TimeSync(TServerThread&, TKwMessage&, TKwMessage& A) { A.WriteDouble(Now()); }

void DeleteLogFile(TServerThread&, TKwMessage&, TKwMessage&) {
  if (!ServerDeleteLogFile || !ServerDeleteLogFile())
    throw EKwRefused(KW_ERR_SERVER, "Le fichier de log n'a pas pu être supprimé");
}

const bool kSystemRegistered = [] {
  RegisterServerMessage(CS_CONNECT, Connect, kaAnyone);
  RegisterServerMessage(CS_TESTMSG, TestMsg, kaAnyone);
  RegisterServerMessage(CS_CONNECTCOUNT, ConnectCount, kaAnyone);
  RegisterServerMessage(CS_TIMESYNC, TimeSync, kaAnyone);
  // Other connections' users, queries and locks, the tasks sent to them,
  // whether the server accepts connections and its log are administrators'
  // business.
  RegisterServerMessage(CS_CONNECTINFO, ConnectInfo, kaAdmin);
  RegisterServerMessage(CS_GETTASKS, GetTasks);
  RegisterServerMessage(CS_SETTASK, SetTask, kaAdmin);
  RegisterServerMessage(CS_UPDATEPRJLST, UpdateProjectList);
  RegisterServerMessage(CS_FORCEDISCONNECT, ForceDisconnect, kaAdmin);
  RegisterServerMessage(CS_DELETELOGFILE, DeleteLogFile, kaAdmin);
  return true;
}();

}  // namespace
