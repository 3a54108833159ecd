// Child process of the client's self-update tests: a client that logs in
// and runs the self-update as the desktop client does after its login,
// then ends at once.
//   mv_update_client <port> <project> <user> <password> <program> <ini file>
// <program> is the path the client runs as. Prints "update" when an update
// was started, "none" otherwise, the error's text on failure (exit 2).
#include <cstdio>
#include <memory>
#include <string>

#include "MVProd/shell/MvSelfUpdate.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/session/KwRtProcs.h"
#include "platform/gui/Forms.h"

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: mv_update_client <port> <project> <user> <password> <program> <ini>\n");
    return 1;
  }
  Application->Initialize();
  MsgDisableUI();
  InitializeRtProcs();
  auto socket = std::make_unique<TKwClientSocket>();
  socket->Host = "127.0.0.1";
  socket->Port = std::stoi(argv[1]);
  socket->ReadTimeout = 20000;
  if (ConnectToRereviru(socket.get(), "Project") != 0 ||
      TransparentLoginProject(socket.get(), argv[3], argv[4], "Project", argv[2]) != 0) {
    std::fprintf(stderr, "login refused\n");
    return 2;
  }
  TClientUpdateEnv env;
  env.ExePath = argv[5];
  env.IniPath = argv[6];
  env.Socket = socket.get();
  env.RestartPauseMs = 0;
  try {
    std::printf("%s\n", CheckClientUpdate(env) ? "update" : "none");
  } catch (const std::exception& e) {
    std::printf("%s\n", e.what());
    return 2;
  }
  std::fflush(stdout);
  return 0;
}
