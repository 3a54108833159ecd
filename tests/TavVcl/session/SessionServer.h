// A client session logged in (user "jdupont") to the application server in
// this process, on a fresh project database of the embedded MariaDB server.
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
    tavtest::EmbeddedServer::Instance().Start();
    MySqlFileName = MYSQL_EMBEDDED_LIBRARY;
    MySqlDataDir = tavtest::EmbeddedServer::Instance().DataDir();
    std::filesystem::create_directories(Projects.File(Project));
    srvtest::ServerTest::SetUp();
    Server->ProjectsPath = Projects.Path();
    Server->UpdateProjectList();
    ServerDefaultDatabase = TKwDbSettings();
    auto dico = TKwServerDico::Open(Projects.Path(), Project);
    TKwDicoHeader user;
    user.Kind = dcUser;
    user.Name = "USRJDUPONT";
    user.Hint = "User jdupont";
    std::vector<std::string> infos(8);
    infos[2] = "jdupont";
    infos[3] = kPasswordHash;
    dico->Write(user, infos);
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
    srvtest::ServerTest::TearDown();
  }
  // The first value of the first row of Sql through the session; "(none)"
  // without a row.
  static std::string One(const TSqlText& Sql) {
    std::unique_ptr<TKwQuery> q = QueryExec(Sql);
    return q && q->RowCount > 0 ? q->GetValues(0, 0) : std::string("(none)");
  }
  void Exec(const std::string& Sql) {
    Client->PrepareMessage(CS_QUERYEXEC);
    Client->WriteString(Sql);
    ASSERT_EQ(Client->SendMessage(), 0) << Client->ReadString();
  }

  tavtest::TempDir Projects;
  std::string Project = tavtest::UniqueDatabaseName("mvsession");
  std::unique_ptr<TKwClientSocket> Client;
  std::unique_ptr<TKwSession> Session;
};

}  // namespace sesstest
