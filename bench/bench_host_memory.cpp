// The server host's memory through a burst of large requests and answers:
// the host program (build/bin/TavRereviru) on its private MariaDB server,
// eight connections logged in as a plain user, each sending at once a plain
// frame of Size MiB, then a compressed body of a few hundred KiB that
// inflates to Size MiB, then asking for an answer of Size/8 MiB (a SELECT
// of 1 MiB rows). The host's resident memory is read from /proc: once the
// connections are logged in, at the burst's peak, after each part with
// the connections still open and idle, and once they are closed.
//   bench_host_memory [Size in MiB (256)] [connections (8)]
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchSize.h"
#include "FrameBytes.h"
#include "FreePort.h"
#include "HostProgram.h"
#include "LoopbackPeer.h"
#include "TestDb.h"
#include "TestFiles.h"
#include "TavVcl/server/KwDbaSecret.h"
#include "TavVcl/server/KwServerDico.h"
#include "TavVcl/server/KwUsers.h"
#include "platform/rtl/SysUtils.h"

namespace {

namespace fs = std::filesystem;

// A line of the process's /proc status, in MiB.
double StatusMib(int Pid, const std::string& Key) {
  std::ifstream in("/proc/" + std::to_string(Pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(Key, 0) == 0) return std::atof(line.c_str() + Key.size()) / 1024.0;
  return 0;
}

// Runs Work(I) on one thread per connection and waits for them all.
void OnEach(int Count, const std::function<void(int)>& Work) {
  std::vector<std::thread> threads;
  for (int i = 0; i < Count; ++i) threads.emplace_back(Work, i);
  for (auto& t : threads) t.join();
}

}  // namespace

int main(int argc, char** argv) {
  const bool small = bench::SmallRun(argc, argv);
  const int sizeMib = argc > 1 ? std::max(1, std::atoi(argv[1])) : small ? 32 : 256;
  const int connections = argc > 2 ? std::max(1, std::atoi(argv[2])) : 8;
  const uint32_t size = std::min<uint32_t>(uint32_t(sizeMib) << 20, KW_MAX_FRAME_SIZE - 16);
  try {
    tavtest::TempDir tmp;
    const std::string project = "BENCHM";
    fs::create_directories(tmp.File("projects/" + project));
    {
      // The users' seal is the host's key's: the same folder.
      ServerKeyFolder = tmp.File("config/tavrix");
      auto dico = TKwServerDico::Open(tmp.File("projects"), project);
      TKwUserRecord user;
      user.Name = "USRBENCH";
      user.LoginName = "bench";
      KwStoreUser(*dico, user, "bench-pw", false);
      ServerKeyFolder.clear();
    }
    const int port = tavtest::FreeLoopbackPort();
    const std::string ini = tmp.File("TavRereviru.ini");
    tavtest::WriteAll(ini, tavtest::HostSettings(port, tmp.File("projects"), "MySqlDataDir=" + tmp.File("data") + "\n",
                                                 tmp.File("host.log")));
    auto host = tavtest::StartHostProgram(ini, tmp.File("config"));
    if (host->StdOut().find("à l'écoute") == std::string::npos)
      throw std::runtime_error("the host did not start: " + host->StdErr());
    const int pid = host->ProcessId();

    std::vector<std::unique_ptr<tavtest::TLoopbackPeer>> peers;
    for (int i = 0; i < connections; ++i) {
      peers.push_back(std::make_unique<tavtest::TLoopbackPeer>("127.0.0.1", port));
      if (peers.back()->Handshake() != 0 || peers.back()->Login(project, "bench", "bench-pw") != 0)
        throw std::runtime_error("bench: no login");
    }
    TKwMessage ping, a;
    ping.Prepare(CS_TESTMSG);
    for (auto& p : peers) p->Ask(ping, a);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double base = StatusMib(pid, "VmRSS:");
    std::printf("host memory through a burst: %d connections, frames of %d MiB (FrameBudget 512 MiB)\n", connections,
                sizeMib);
    std::printf("%-58s %9.0f MiB\n", "resident once the connections are logged in", base);

    // Each part at once on every connection, then a second of rest.
    auto part = [&](const char* Name, const std::function<void(tavtest::TLoopbackPeer&)>& Send) {
      std::atomic<int> failed{0};
      const auto start = std::chrono::steady_clock::now();
      OnEach(connections, [&](int I) {
        try {
          Send(*peers[I]);
        } catch (const std::exception&) {
          ++failed;
        }
      });
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      std::this_thread::sleep_for(std::chrono::seconds(1));
      for (auto& p : peers) p->Ask(ping, a);
      std::this_thread::sleep_for(std::chrono::seconds(1));
      const double after = StatusMib(pid, "VmRSS:");
      std::printf("%-58s %9.0f MiB (%+.0f), peak so far %.0f MiB, %.0f ms%s\n", Name, after, after - base,
                  StatusMib(pid, "VmHWM:"), ms, failed ? " (some refused)" : "");
      std::fflush(stdout);
      if (failed == connections) throw std::runtime_error(std::string("bench: every request refused: ") + Name);
      // Those over the host's frame budget may be refused; the others answered whole.
      bench::Check(failed < connections, std::string(Name) + ": requests answered",
                   std::to_string(connections - failed) + " of " + std::to_string(connections));
    };
    const TKwMessage plain = [&] {
      TKwMessage m;
      m.Prepare(CS_TESTMSG);
      m.WriteString(std::string(size, 'x'));
      return m;
    }();
    part("after plain frames, the connections open and idle", [&](tavtest::TLoopbackPeer& P) {
      // The body goes out after its head, uncopied.
      char head[5];
      KwFrameHead(plain.Size(), 0, head);
      if (!Sockets::SendAll(P.Socket(), head, sizeof head, plain.Data().data(), plain.Size()))
        throw std::runtime_error("not sent");
      TKwMessage answer;
      const int r = P.Receive(answer, 300000);
      if (r != 0) throw std::runtime_error("refused " + std::to_string(r));
    });
    const std::string packed = framebytes::CompressedZeros(CS_TESTMSG, size);
    part("after compressed frames, the connections open and idle", [&](tavtest::TLoopbackPeer& P) {
      TKwMessage answer;
      if (!Sockets::SendAll(P.Socket(), packed.data(), packed.size())) throw std::runtime_error("not sent");
      const int r = P.Receive(answer, 300000);
      if (r != 0) throw std::runtime_error("refused " + std::to_string(r));
    });
    const int rows = std::max(1, sizeMib / 8);
    const std::string answerLine = "after answers of " + std::to_string(rows) + " MiB, the connections open";
    part(answerLine.c_str(), [&](tavtest::TLoopbackPeer& P) {
      TKwMessage rq, answer;
      rq.Prepare(CS_QUERYEXEC);
      rq.WriteString("SELECT REPEAT('y', 1048576) FROM seq_1_to_" + std::to_string(rows));
      const int r = P.Ask(rq, answer, 300000);
      if (r != 0) throw std::runtime_error("refused " + std::to_string(r) + " " + answer.ReadString());
    });
    peers.clear();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double closed = StatusMib(pid, "VmRSS:");
    std::printf("%-58s %9.0f MiB (%+.0f)\n", "once the connections are closed", closed, closed - base);
    std::printf("%-58s %9.0f MiB\n", "peak of the host", StatusMib(pid, "VmHWM:"));
    host->Terminate();
    host->WaitFor(60000);
  } catch (const std::exception& e) {
    std::printf("\nbench failed: %s\n", e.what());
    return bench::CheckedExit(1);
  }
  return bench::CheckedExit(0);
}
