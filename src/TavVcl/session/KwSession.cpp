#include "TavVcl/session/KwSession.h"

#include <mutex>

#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "platform/os/Files.h"
#include "platform/os/SysInfo.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"

TKwSession* FDesignSession = nullptr;
TKwDbEngine SessionEngine = deMySql;

TKwSession::TKwSession(TComponent* AOwner, TKwClientSocket* AClient) : TComponent(AOwner) {
  if (AClient) {
    Client = AClient;
    ClientGiven = true;
  } else {
    Client = new TKwClientSocket();
  }
}

TKwSession::~TKwSession() {
  if (!ClientGiven) delete Client;
  if (FDesignSession == this) FDesignSession = nullptr;
}

void TKwSession::SetClient(TKwClientSocket* AClient) {
  if (!ClientGiven) delete Client;
  Client = AClient;
  ClientGiven = true;
}

int TKwSession::Connect() {
  CloseSplash();
  return LoginProject(Client, Project);
}

int TKwSession::TransparentConnect(const std::string& User, const std::string& Password, const std::string& Kind) {
  CloseSplash();
  return TransparentLoginProject(Client, User, Password, Kind, Project);
}

int TKwSession::DllConnect(const std::string& User, const std::string& Password, const std::string&) {
  CloseSplash();
  return TransparentLoginProject(Client, User, Password, "Dll", Project);
}

bool TKwSession::LockMessage(int Code, const std::string& Name, std::string& Holder) {
  Holder.clear();
  Client->PrepareMessage(Code);
  Client->WriteString(Name);
  if (Client->SendMessage() != 0) return false;
  try {
    if (Client->ReadBoolean()) return true;
    Holder = Client->ReadString();
  } catch (const EKwProtocolError&) {
  }
  return false;
}

bool TKwSession::LockString(const std::string& Name, std::string& Holder) { return LockMessage(CS_LOCKSTRING, Name, Holder); }
bool TKwSession::UnlockString(const std::string& Name, std::string& Holder) { return LockMessage(CS_UNLOCKSTRING, Name, Holder); }
bool TKwSession::UnlockStringEx(const std::string& Name, std::string& Holder) { return LockMessage(CS_UNLOCKSTRINGEX, Name, Holder); }
bool TKwSession::TestString(const std::string& Name, std::string& Holder) { return LockMessage(CS_TESTLOCK, Name, Holder); }

bool TKwSession::UpdateProjectList() {
  Client->PrepareMessage(CS_UPDATEPRJLST);
  return Client->SendMessage() == 0;
}

namespace {
TKwClientSocket* SessionClient() {
  if (!FDesignSession) throw Exception("KwSession: no session");
  return FDesignSession->Client;
}

int SendUser(int Code, const std::string& Text1, const std::string& Text2, const std::string& Text3,
             const std::string& Text4, bool Flag, const std::string& List) {
  TKwClientSocket* c = SessionClient();
  c->PrepareMessage(Code);
  c->WriteString(Text1);
  c->WriteString(Text2);
  c->WriteString(Text3);
  c->WriteString(Text4);
  c->WriteBoolean(Flag);
  c->WriteBoolean(false);
  std::string l = List;
  for (char& ch : l)
    if (ch == '~') ch = '\x06';
  c->WriteString(l);
  return c->SendMessage();
}
}  // namespace

bool LockString(const std::string& Name, std::string& Holder) { return FDesignSession->LockString(Name, Holder); }
bool UnlockString(const std::string& Name, std::string& Holder) { return FDesignSession->UnlockString(Name, Holder); }
bool UnlockStringEx(const std::string& Name, std::string& Holder) { return FDesignSession->UnlockStringEx(Name, Holder); }
bool TestString(const std::string& Name, std::string& Holder) { return FDesignSession->TestString(Name, Holder); }

std::unique_ptr<TLoadLig> GetUsers() {
  TKwClientSocket* c = SessionClient();
  c->PrepareMessage(CS_GETUSERS);
  if (c->SendMessage() != 0) return nullptr;
  return LoadLig(c->ReadString(), "|");
}

int AddUser(const std::string& Text1, const std::string& Text2, const std::string& Text3, const std::string& Text4,
            bool Flag, const std::string& List) {
  return SendUser(CS_ADDUSER, Text1, Text2, Text3, Text4, Flag, List);
}

int UpdateUser(const std::string& Text1, const std::string& Text2, const std::string& Text3,
               const std::string& Text4, bool Flag, const std::string& List) {
  return SendUser(CS_UPDATEUSER, Text1, Text2, Text3, Text4, Flag, List);
}

int DelUser(const std::string& Text) {
  TKwClientSocket* c = SessionClient();
  c->PrepareMessage(CS_DELUSER);
  c->WriteString(Text);
  return c->SendMessage();
}

int SetUserVar(const std::string& Name, const std::string& Value) {
  TKwClientSocket* c = SessionClient();
  c->PrepareMessage(CS_SETUSERVAR);
  c->WriteString(LOGIN_TAVUSER);
  c->WriteString(Name);
  c->WriteString(Value);
  return c->SendMessage();
}

std::string GetUserVar(const std::string& Name, const std::string& Default) {
  TKwClientSocket* c = SessionClient();
  c->PrepareMessage(CS_GETUSERVAR);
  c->WriteString(LOGIN_TAVUSER);
  c->WriteString(Name);
  if (c->SendMessage() != 0) return Default;
  try {
    return c->ReadString();
  } catch (const EKwProtocolError&) {
    return Default;
  }
}

int64_t TestMsg(int Size, int Count) {
  TKwClientSocket* c = SessionClient();
  const std::string text(Size > 0 ? Size : 0, 'X');
  uint64_t start = GetTickCount64();
  for (int i = 0; i < Count; ++i) {
    c->PrepareMessage(CS_TESTMSG);
    c->WriteString(text);
    if (c->SendMessage() != 0) return -1;
  }
  return static_cast<int64_t>(GetTickCount64() - start);
}

TSqlText SQLTextValue(const std::string& Text, TKwFieldType FieldType) {
  const std::string t = TrimRight(Text);
  switch (FieldType) {
    case ftInteger:
    case ftDouble:
    case ftAutoInc:
    case ftEnum:
      return SqlNumberText(t);
    case ftChar:
    case ftBoolean:
    case ftBlob:
      return SqlLiteral(t, SessionEngine);
    default:
      return TSqlText();
  }
}

TSqlText SQLLimitClause() { return TSqlText(); }

std::string SqlErrorLogFile;

namespace {
std::mutex SqlLogLock;
bool SqlLogUsed = false;

bool WriteLogLine(const std::string& File, const std::string& Line) {
  try {
    TStringList l;
    if (FileExists(File)) l.LoadFromFile(File);
    while (l.Count() > 100) l.Delete(100);
    l.Insert(0, Line);
    l.SaveToFile(File);
    return true;
  } catch (const Exception&) {
    return false;
  }
}
}  // namespace

void LogSqlError(const std::string& Text) {
  std::lock_guard<std::mutex> g(SqlLogLock);
  if (SqlErrorLogFile == "no") return;
  const std::string line = DateTimeToStr(Now()) + " - " + Text;
  if (SqlErrorLogFile.empty()) {
    // Per-user folder: the log holds SQL texts with their data.
    std::string dir = GetConfigHome() + "/tavrix";
    ForceDirectories(dir);
    SqlErrorLogFile = dir + "/SQLErrors.txt";
  }
  bool first = !SqlLogUsed;
  SqlLogUsed = true;
  if (!WriteLogLine(SqlErrorLogFile, line)) {
    if (!first) SqlErrorLogFile = "no";
    else throw EInOutError("KwSession: SQL error log " + SqlErrorLogFile);
  }
}

void ReportSessionError(const std::string& Text) {
  if (IsMainThread()) {
    DO_NOT_LOCALIZE = true;
    MsgError(Text);
  } else {
    LogSqlError(Text);
  }
}

void AbortSessionError(const std::string& Text) {
  if (IsMainThread()) {
    DO_NOT_LOCALIZE = true;
    MsgAbort(Text, nullptr);
  }
  LogSqlError(Text);
  Abort();
}
