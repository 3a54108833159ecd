// The client's dictionary of one project: objects come from the
// application server by message and stay cached here (docs/dictionary.md).
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "TavVcl/server/KwDicoObjects.h"

class TKwClientSocket;
class TKwClientThread;

class TKwClientDico : public TKwDictionary {
public:
  // With a socket of its own, not connected yet.
  TKwClientDico();
  ~TKwClientDico() override;

  TKwClientSocket* Socket() const { return FSocket.get(); }
  // Replaces the socket (the old one is freed).
  void SetSocket(std::unique_ptr<TKwClientSocket> Socket);
  // Uses a socket that stays its caller's (a session's) and outlives this.
  void ShareSocket(TKwClientSocket* Socket);
  TKwClientThread* ListenerThread() const;

  // The login's values.
  std::string Project, User, Password, UserName;
  bool Admin = false;

  // Reads the list of object headers (100); the objects are read on first
  // use. 0 on success, else the server's result.
  int Load();
  // Logs in to Project through the runtime's login dialog (LoginProject),
  // keeps the login's project, user, password, user name and administrator
  // flag, then loads the dictionary: 0, else the login's or Load's result.
  int LoginStudio(const std::string& Project);
  // The same without the dialog: User with Password, as a studio client.
  int LoginStudio(const std::string& Project, const std::string& User, const std::string& Password);
  TKwDicoObject* ItemByName(std::string_view Name) override;
  TKwDicoObject* ItemByName(std::string_view Name, TKwDicoCategory Kind) override;
  TKwDicoObject* ItemByDicoName(std::string_view Id) override;
  int ReadObject(TKwDicoObject& Obj) override;
  int WriteObject(TKwDicoObject& Obj) override;
  std::string GetGitRemotePath() override;

  // The first application object, loaded; nullptr when none.
  TKwAppObject* GetCurrentApp();
  // Deletes Obj on the server (105); on success frees it and takes it out
  // of the list. Tables are notified (ntDelete) before.
  int DeleteObject(TKwDicoObject* Obj) override;
  bool ImportFromFile(const std::string& FileName, TKwDicoCategory Kind) { return true; }
  // The table whose column prefix (info 2) is Prefix, case ignored.
  TKwTblObject* TableByPrefix(std::string_view Prefix);
  // The edit lock of Obj through a server string lock; when refused and
  // ShowMessage is set, tells who holds it. True when held.
  bool LockItem(TKwDicoObject* Obj, bool ShowMessage);
  bool UnlockItem(TKwDicoObject* Obj);
  // Empties the server's object cache (107); the objects here are read
  // again on next use.
  int ClearCache();
  // Rebuilds the project's system index (150); Progress gets (done, total).
  int ClearProject(const std::function<void(int, int)>& Progress = nullptr);
  // 104 with the connection's settings; 0 when the server reached the engine.
  int TestDbaConnexion(const std::string& Engine, const std::string& Database, const std::string& Host,
                       const std::string& User, const std::string& Password, int Port, const std::string& Provider);
  // The text of the last refusal.
  const std::string& LastError() const { return FLastError; }

private:
  int Send();
  // After the login's result R: the login's values kept and the list loaded.
  int LoggedIn(int R);
  TKwDicoObject* AddFromAnswer(int Result);
  std::unique_ptr<TKwClientSocket> FSocket;
  bool FSocketShared = false;  // FSocket is not ours to free
  std::set<std::string> FLocked;
  TKwTblObject* FLastTable = nullptr;
  std::string FLastError;
};
