// A client session logged in (user "jdupont", not an administrator unless
// AdminSession says so) to the application server in this process, on a
// fresh project database of the embedded MariaDB server (or, when OnLoopback
// says so, of the loopback MariaDB server, skipped without one; or of the
// server OnServer names); the fixture's own
// statements (Exec: schemas and rows) go through a connection of the
// administrator "jadmin", since the server lets a plain user run only the
// statements of the screens.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "../server/ServerFixture.h"
#include "TestDb.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwMySql.h"
#include "TavVcl/server/KwServerDico.h"
#include "TavVcl/server/KwSrvLogin.h"
#include "TavVcl/server/KwUsers.h"
#include "TavVcl/session/KwIdleQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/SysUtils.h"

namespace sesstest {

class SessionServerTest : public srvtest::ServerTest {
protected:
  // "pw" stored as KwHashPassword stores it, at libsodium's lowest costs
  // (argon2id, 8 KiB, one pass): the server checks it as any stored hash,
  // in no time, where the full costs take a good part of a second for each
  // hash and each login.
  static constexpr const char* kPasswordHash =
      "$argon2id$v=19$m=8,t=1,p=1$01XOfdQgHtgSy4JoV2dQXA$3orUMn/YCOYrLlYa22wly+Z8qp3r/sdWaKC1zwFWpDs";

  void SetUp() override {
    TKwDbSettings database;
    if (!OnServer.Socket.empty() || !OnServer.Host.empty()) {
      MySqlFileName = MYSQL_CLIENT_LIBRARY;
      database = OnServer;
      Loopback = database;
    } else if (OnLoopback) {
      const tavtest::LoopbackSettings env = tavtest::LoopbackFromEnv();
      if (!env.Present()) GTEST_SKIP() << "no loopback MariaDB server (scripts/test.sh starts one)";
      MySqlFileName = MYSQL_CLIENT_LIBRARY;
      database.Host = env.Host;
      database.Port = static_cast<int>(env.Port);
      database.User = env.User;
      database.Password = env.Password;
      Loopback = database;
    } else {
      tavtest::EmbeddedServer::Instance().Start();
      MySqlFileName = MYSQL_EMBEDDED_LIBRARY;
      MySqlDataDir = tavtest::EmbeddedServer::Instance().DataDir();
    }
    std::filesystem::create_directories(Projects.File(Project));
    srvtest::ServerTest::SetUp();
    Server->ProjectsPath = Projects.Path();
    Server->UpdateProjectList();
    ServerDefaultDatabase = database;
    auto dico = TKwServerDico::Open(Projects.Path(), Project);
    for (const char* login : {"jdupont", "jadmin"}) {
      TKwDicoHeader user;
      user.Kind = dcUser;
      user.Name = "USR" + UpperCase(login);
      user.Hint = "User " + std::string(login);
      std::vector<std::string> infos(8);
      infos[2] = login;
      infos[3] = kPasswordHash;
      if (std::string(login) == "jadmin" || AdminSession) infos[4] = "X";
      dico->Write(user, infos);
    }
    AdminClient = Connect();
    ASSERT_EQ(TransparentLoginProject(AdminClient.get(), "jadmin", "pw", "Project", Project), 0);
    Client = Connect();
    ASSERT_EQ(TransparentLoginProject(Client.get(), "jdupont", "pw", "Project", Project), 0);
    Session = std::make_unique<TKwSession>(nullptr, Client.get());
    FDesignSession = Session.get();
  }
  void TearDown() override {
    StopIdleQuery();
    FDesignSession = nullptr;
    Session.reset();
    Client.reset();
    AdminClient.reset();
    srvtest::ServerTest::TearDown();
    if (Loopback.Port || !Loopback.Socket.empty()) {
      auto db = CreateDbBackend(deMySql);
      db->Connect(Loopback);
      db->Execute("DROP DATABASE IF EXISTS " + SqlIdent(Project));
      MySqlFileName = MYSQL_EMBEDDED_LIBRARY;
    }
  }
  // The first value of the first row of Sql through the session; "(none)"
  // without a row.
  static std::string One(const TSqlText& Sql) {
    std::unique_ptr<TKwQuery> q = QueryExec(Sql);
    return q && q->RowCount > 0 ? q->GetValues(0, 0) : std::string("(none)");
  }
  void Exec(const std::string& Sql) {
    AdminClient->PrepareMessage(CS_QUERYEXEC);
    AdminClient->WriteString(Sql);
    ASSERT_EQ(AdminClient->SendMessage(), 0) << AdminClient->ReadString();
  }

  // Set before SetUp: the session's user is an administrator (what the
  // structure check and the migration need).
  bool AdminSession = false;
  // Set before SetUp: the project's database is on the loopback server.
  bool OnLoopback = false;
  // Set before SetUp: the project's database is on this server (a server of
  // the process, the host's private one), reached by its administrator.
  TKwDbSettings OnServer;
  TKwDbSettings Loopback;
  tavtest::TempDir Projects;
  std::string Project = tavtest::UniqueDatabaseName("mvsession");
  std::unique_ptr<TKwClientSocket> AdminClient;
  std::unique_ptr<TKwClientSocket> Client;
  std::unique_ptr<TKwSession> Session;
};

}  // namespace sesstest
