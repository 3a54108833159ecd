// Child process of the transaction tests: a client that logs in, starts a
// transaction, writes in it and waits, holding it, to be killed.
//   txn_child <port> <project> <login> <password>
// In the transaction: TBLtxb's row 1 gets TXB_QTY 99 (a post) and TBLtxa a
// row "child" (a statement batch). Then "ready" on standard output and a
// wait of at most a minute. Exit code 2 on bad arguments, 3 when a step
// fails (the step on standard error).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "QueryWire.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Threads.h"

namespace {

int Failed(const char* Step) {
  std::fprintf(stderr, "txn_child: %s\n", Step);
  return 3;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return 2;
  TKwClientSocket socket;
  socket.Host = "127.0.0.1";
  socket.Port = std::atoi(argv[1]);
  socket.ReadTimeout = 30000;
  if (ConnectToRereviru(&socket, "Project") != 0) return Failed("connect");
  if (TransparentLoginProject(&socket, argv[3], argv[4], "Project", argv[2]) != 0) return Failed("login");
  TKwSession session(nullptr, &socket);
  try {
    session.StartTransaction();
  } catch (const std::exception& e) {
    return Failed(e.what());
  }
  querywire::TOpen open;
  if (querywire::OpenQuery(socket, "SELECT TXB_ID, TXB_QTY FROM TBLtxb", 30, 0, false, 0, open) != 0)
    return Failed("open");
  if (querywire::Post(socket, open.Handle, "UPDATE TBLtxb SET TXB_QTY=99 WHERE TXB_ID=1", false, 1, "", "",
                      nullptr, nullptr) != 0)
    return Failed("post");
  socket.PrepareMessage(CS_QUERYEXEC);
  socket.WriteString("INSERT INTO TBLtxa (TXA_CODE, TXA_NUM) VALUES ('child', 9)");
  if (socket.SendMessage() != 0) return Failed("batch");
  std::printf("ready\n");
  std::fflush(stdout);
  for (int i = 0; i < 600; ++i) Sleep(100);
  return 0;
}
