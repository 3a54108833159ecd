// A server on a free loopback port with the housekeeping handlers, and
// clients that connect to it.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TestDb.h"

#include "TavVcl/server/KwDico.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/server/KwSckt.h"
#include "platform/os/Process.h"
#include "platform/rtl/Threads.h"

namespace srvtest {

// Test-only message: logs the connection in as the user named by its String
// (an administrator when that is "ADMIN").
inline constexpr int32_t kLoginAs = 9901;

inline void RegisterLoginAs() {
  RegisterServerMessage(
      kLoginAs,
      [](TServerThread& T, TKwMessage& Rq, TKwMessage&) {
        TServerLogin l;
        l.Logged = true;
        l.TavUser = Rq.ReadString();
        l.LoginName = l.TavUser + "_login";
        l.UserName = "User " + l.TavUser;
        l.Project = "MVPROD";
        l.Admin = l.TavUser == "ADMIN";
        T.SetLogin(l);
      },
      kaAnyone);
}

// Starts the server_child helper with the port file and Extra arguments;
// the port it listens on, 0 when none came within 30 s (a busy machine).
inline int StartServerChild(TProcess& Child, const std::string& PortFile, const std::vector<std::string>& Extra = {}) {
  Child.Program = tavtest::TestBinDir() + "/server_child";
  Child.Arguments = {PortFile};
  Child.Arguments.insert(Child.Arguments.end(), Extra.begin(), Extra.end());
  Child.Start();
  int port = 0;
  for (int i = 0; i < 3000 && port == 0; ++i) {
    std::ifstream(PortFile) >> port;
    if (port == 0) Sleep(10);
  }
  return port;
}

class ServerTest : public ::testing::Test {
protected:
  void SetUp() override {
    AcceptCnx = true;
    RegisterLoginAs();
    Server = std::make_unique<TKwServerSocket>();
    Server->ThreadClass = ServerThreadClass();
    Server->SetPort(0);
    Server->SetActive(true);
  }
  void TearDown() override {
    Server.reset();
    AcceptCnx = true;
  }

  // A client connected (handshake done), logged in as User when given.
  std::unique_ptr<TKwClientSocket> Connect(const std::string& User = std::string(), bool Compression = false) {
    auto c = std::make_unique<TKwClientSocket>();
    c->Host = "127.0.0.1";
    c->Port = Server->BoundPort();
    c->Compression = Compression;
    c->ReadTimeout = 10000;
    EXPECT_EQ(ConnectToRereviru(c.get(), "Project"), 0);
    if (!User.empty()) {
      c->PrepareMessage(kLoginAs);
      c->WriteString(User);
      EXPECT_EQ(c->SendMessage(), 0);
    }
    return c;
  }

  // The server thread of a client's connection.
  TKwServerThread* ThreadOf(TKwClientSocket& C) {
    TKwServerThread* found = nullptr;
    Server->Threads().ForEach([&](TKwServerThread* t) {
      if (t->ConnectionId() == C.ConnectionId()) found = t;
    });
    return found;
  }

public:
  // Waits for Cond, half a minute at most (a busy machine).
  template <class F>
  static bool WaitUntil(F Cond) {
    for (int i = 0; i < 3000; ++i) {
      if (Cond()) return true;
      Sleep(10);
    }
    return Cond();
  }

protected:
  std::unique_ptr<TKwServerSocket> Server;
};

}  // namespace srvtest
