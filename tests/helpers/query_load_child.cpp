// Child process of the server's load test: clients of one application
// server that open, page, lock and post at once.
//   query_load_child <port> <project> <first client> <clients> <seconds> <quit file>
// Each client logs in as "u<n mod 10>" (password "pw") and repeats its round
// until the time is up (at least once). Then one line per client:
//   client <n> posted <p> failed <f> refused <r>
// and "ready"; the clients stay connected until the quit file exists (at
// most a minute), then disconnect. Exit code 0, or 2 on bad arguments.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "QueryWire.h"
#include "TavVcl/server/KwLogin2.h"
#include "platform/rtl/Threads.h"

namespace {

struct TClient {
  int Number = 0;
  std::unique_ptr<TKwClientSocket> Socket;
  int Posted = 0, Failed = 0, Refused = 0;
};

void Fail(TClient& C, const char* What) {
  if (C.Failed++ == 0) std::fprintf(stderr, "client %d: %s\n", C.Number, What);
}

void Round(TClient& C) {
  using namespace querywire;
  TKwClientSocket& s = *C.Socket;
  TOpen o, p;
  if (OpenQuery(s, "SELECT ART_ID, ART_CODE FROM TBLarticle ORDER BY ART_ID", 30, 0, false, 0, o) != 0 ||
      o.Ids.size() != 30)
    return Fail(C, "open");
  if (OpenQuery(s, "SELECT PST_ID FROM TBLpost WHERE PST_ID = 0", 1, 0, false, 0, p) != 0) return Fail(C, "open");
  TRows rows;
  if (RowsById(s, o, {150, 151}, true, 0, rows) != 0 || rows.size() != 2) Fail(C, "page");
  int r = LockRecords(s, o.Handle, {static_cast<uint64_t>(1 + C.Number % 20)});
  if (r == KW_LOCK_REFUSED)
    ++C.Refused;
  else if (r != 0)
    Fail(C, "lock");
  uint64_t id = 0;
  int n = 0;
  if (Post(s, p.Handle, "INSERT INTO TBLpost (PST_WHO) VALUES (" + std::to_string(C.Number) + ")", true, 0, "", "",
           &id, &n) == 0 && id != 0)
    ++C.Posted;
  else
    Fail(C, "post");
  // Some close their queries, the others leave them to the disconnect.
  if (C.Number % 2) {
    s.PrepareMessage(CS_QUERYCLOSE);
    s.WriteInteger(o.Handle);
    if (s.SendMessage() != 0) Fail(C, "close");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 7) return 2;
  const int port = std::atoi(argv[1]);
  const std::string project = argv[2];
  const int first = std::atoi(argv[3]), count = std::atoi(argv[4]);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[5]));
  const std::string quit = argv[6];
  std::vector<TClient> clients(static_cast<size_t>(count));
  std::mutex login;  // the login fills process globals
  std::vector<std::thread> threads;
  for (int k = 0; k < count; ++k)
    threads.emplace_back([&, k] {
      TClient& c = clients[static_cast<size_t>(k)];
      c.Number = first + k;
      c.Socket = std::make_unique<TKwClientSocket>();
      c.Socket->Host = "127.0.0.1";
      c.Socket->Port = port;
      c.Socket->ReadTimeout = 30000;
      {
        std::lock_guard<std::mutex> g(login);
        if (ConnectToRereviru(c.Socket.get(), "Project") != 0 ||
            TransparentLoginProject(c.Socket.get(), "u" + std::to_string(c.Number % 10), "pw", "Project", project) != 0)
          return Fail(c, "login");
      }
      do Round(c);
      while (std::chrono::steady_clock::now() < until && c.Failed == 0);
    });
  for (std::thread& t : threads) t.join();
  for (const TClient& c : clients)
    std::printf("client %d posted %d failed %d refused %d\n", c.Number, c.Posted, c.Failed, c.Refused);
  std::printf("ready\n");
  std::fflush(stdout);
  for (int i = 0; i < 6000 && !std::filesystem::exists(quit); ++i) Sleep(10);
  clients.clear();
  return 0;
}
