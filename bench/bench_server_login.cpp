// The login's time for a known name with a wrong password, an unknown name
// and the right password (the first two should not tell names apart), and
// a burst of 1,000 connections making their handshake at once.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "BenchSize.h"
#include "TestDb.h"
#include "TavVcl/server/KwDico.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/server/KwServerDico.h"
#include "TavVcl/server/KwSrvLogin.h"
#include "TavVcl/server/KwUsers.h"
#include "platform/os/Sockets.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int kBurst = 1000;

struct TSetup {
  tavtest::TempDir Projects;
  std::unique_ptr<TKwServerSocket> Server;
  std::unique_ptr<TKwClientSocket> Client;

  TSetup() {
    std::filesystem::create_directories(Projects.File("MVPROD"));
    {
      auto dico = TKwServerDico::Open(Projects.Path(), "MVPROD");
      TKwUserRecord user;
      user.Name = "USRBENCH";
      user.LoginName = "bench";
      KwStoreUser(*dico, user, "bench", false);
    }
    // The wait after a failure is not what is measured.
    KwLoginDelayBaseMs = 0;
    Server = std::make_unique<TKwServerSocket>();
    Server->ThreadClass = ServerThreadClass();
    Server->ProjectsPath = Projects.Path();
    Server->UpdateProjectList();
    Server->MaxConnections = 2 * kBurst;
    Server->SetPort(0);
    Server->SetActive(true);
    Client = std::make_unique<TKwClientSocket>();
    Client->Host = "127.0.0.1";
    Client->Port = Server->BoundPort();
    if (ConnectToRereviru(Client.get(), "Project") != 0) throw Exception("bench: no connection");
  }
};

TSetup& Setup() {
  static TSetup s;
  return s;
}

void Login(benchmark::State& state, const std::string& Name, const std::string& Password, int Expected) {
  TKwClientSocket& c = *Setup().Client;
  TKwMessage rq, a;
  rq.Prepare(CS_LOGIN);
  rq.WriteString("MVPROD");
  rq.WriteString(Name);
  rq.WriteString(Password);
  for (auto _ : state)
    if (!bench::Check(c.Exchange(rq, a) == Expected, "the login of " + Name + " answers " + std::to_string(Expected)))
      state.SkipWithError("unexpected login result");
}

void BM_LoginKnownNameWrongPassword(benchmark::State& state) { Login(state, "bench", "wrong", KW_LOGIN_BADCREDENTIALS); }
void BM_LoginUnknownName(benchmark::State& state) { Login(state, "nobody", "wrong", KW_LOGIN_BADCREDENTIALS); }
void BM_LoginRightPassword(benchmark::State& state) { Login(state, "bench", "bench", 0); }

// 1,000 sockets connect from 8 threads at once, each sends the handshake
// (CS_CONNECT) and reads its answer; the time until the last answer.
void BM_ConnectionBurst(benchmark::State& state) {
  TKwServerSocket& server = *Setup().Server;
  const int port = server.BoundPort();
  TKwMessage hello;
  hello.Prepare(CS_CONNECT);
  hello.WriteString("Project");
  hello.WriteString("bench");
  hello.WriteString("1.0.0.0");
  hello.WriteBoolean(false);
  const std::string frame = KwEncodeFrame(hello.Data(), false);
  constexpr int kThreads = 8;
  for (auto _ : state) {
    std::vector<std::vector<int>> sockets(kThreads);
    std::atomic<int> answered{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        for (int i = t; i < kBurst; i += kThreads) {
          int s = Sockets::Connect("127.0.0.1", port, 10000);
          Sockets::SendAll(s, frame.data(), frame.size());
          sockets[t].push_back(s);
        }
        for (int s : sockets[t]) {
          std::string body;
          uint8_t flags = 0;
          if (KwReadFrame([&](void* B, size_t N) { return Sockets::RecvAll(s, B, N, 10000) == Sockets::rsData; },
                          KW_MAX_FRAME_SIZE, body, flags))
            ++answered;
        }
      });
    for (auto& t : threads) t.join();
    state.PauseTiming();
    if (!bench::Check(answered == kBurst, "every connection of the burst answered", std::to_string(answered)))
      state.SkipWithError("a connection had no answer");
    for (auto& v : sockets)
      for (int s : v) Sockets::Close(s);
    // The next burst starts on an empty server (the bench's own client stays).
    for (int i = 0; i < 3000 && server.Threads().Count() > 1; ++i) Sleep(10);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kBurst);
}

}  // namespace

BENCHMARK(BM_LoginKnownNameWrongPassword)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoginUnknownName)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoginRightPassword)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConnectionBurst)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

TAV_BENCHMARK_MAIN()
