// The client's data session: the connection to the application server for
// one project and one user, and the small services every data part uses
// (string locks, users and user variables, the connection test, SQL
// literals of the session's engine, the SQL error log).
#pragma once

#include <memory>
#include <string>

#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwTools.h"
#include "TavVcl/server/KwSckt.h"
#include "platform/gui/Components.h"

class TKwSession : public TComponent {
public:
  // Takes Client when given (it stays the caller's), else makes its own socket.
  explicit TKwSession(TComponent* AOwner = nullptr, TKwClientSocket* AClient = nullptr);
  ~TKwSession() override;

  TKwClientSocket* Client = nullptr;
  bool ClientGiven = false;
  std::string Project;

  void SetClient(TKwClientSocket* AClient);
  void CloseSplash() {}
  // Interactive / transparent / library logins: 0 or the refusal's number.
  int Connect();
  int TransparentConnect(const std::string& User, const std::string& Password, const std::string& Kind);
  int DllConnect(const std::string& User, const std::string& Password, const std::string& Kind);

  // True when the server grants the request; on a refusal Holder is the
  // server's text (who holds the lock); empty when the message failed.
  bool LockString(const std::string& Name, std::string& Holder);
  bool UnlockString(const std::string& Name, std::string& Holder);
  bool UnlockStringEx(const std::string& Name, std::string& Holder);
  bool TestString(const std::string& Name, std::string& Holder);
  bool UpdateProjectList();

private:
  bool LockMessage(int Code, const std::string& Name, std::string& Holder);
};

// The session of the process.
extern TKwSession* FDesignSession;
// Engine of the project's database; chooses the SQL dialect.
extern TKwDbEngine SessionEngine;

// On FDesignSession.
bool LockString(const std::string& Name, std::string& Holder);
bool UnlockString(const std::string& Name, std::string& Holder);
bool UnlockStringEx(const std::string& Name, std::string& Holder);
bool TestString(const std::string& Name, std::string& Holder);
// The users the server lists, or nullptr when the message failed.
std::unique_ptr<TLoadLig> GetUsers();
// List holds items joined by "~". The send result (0 done).
int AddUser(const std::string& Text1, const std::string& Text2, const std::string& Text3, const std::string& Text4,
            bool Flag, const std::string& List);
int UpdateUser(const std::string& Text1, const std::string& Text2, const std::string& Text3,
               const std::string& Text4, bool Flag, const std::string& List);
int DelUser(const std::string& Text);
// Variables of the logged-in user.
int SetUserVar(const std::string& Name, const std::string& Value);
std::string GetUserVar(const std::string& Name, const std::string& Default);
// Count round trips carrying Size characters: elapsed ms, -1 when one failed.
int64_t TestMsg(int Size, int Count);

// Text as an SQL literal of SessionEngine for a column of FieldType, blanks
// at the end dropped: numbers checked and written as numbers, texts quoted
// and escaped for the engine. Date, time, date-time and range columns give
// an empty text. A numeric text that is not a number raises EConvertError.
TSqlText SQLTextValue(const std::string& Text, TKwFieldType FieldType);
TSqlText SQLLimitClause();

// The SQL error log: newest line first, at most 101 lines. Empty name: the
// per-user data folder's "SQLErrors.txt" on first use; "no" switches it off.
extern std::string SqlErrorLogFile;
void LogSqlError(const std::string& Text);
// A box on the user-interface thread, the SQL error log elsewhere.
void ReportSessionError(const std::string& Text);
// The same; then the operation ends (silent abort off the UI thread).
void AbortSessionError(const std::string& Text);
