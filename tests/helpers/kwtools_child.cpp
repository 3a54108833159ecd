// Child process of the foundation's file and instance tests:
//   mono <name>                 MonoInstance(name): prints the boxes shown, "terminate"
//                               when asked to end, then "true" or "false"
//   mono-hold <name>            the same, then sleeps until killed
//   write-args <file> <a>...    writes each argument in brackets to the file
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "TavVcl/foundation/KwSystem.h"
#include "platform/gui/DialogHooks.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string cmd = argv[1];
  if (cmd == "mono" || cmd == "mono-hold") {
    TDialogHooks hooks;
    hooks.MessageBox = [](const TMessageBoxRequest& r) {
      std::printf("box: %s\n", r.Text.c_str());
      return 0;
    };
    hooks.TerminateApplication = [] { std::printf("terminate\n"); };
    SetDialogHooks(std::move(hooks));
    std::printf("%s\n", MonoInstance(argv[2], false) ? "true" : "false");
    std::fflush(stdout);
    if (cmd == "mono-hold")
      for (;;) pause();
    return 0;
  }
  if (cmd == "write-args") {
    std::ofstream out(argv[2]);
    for (int i = 3; i < argc; ++i) out << "[" << argv[i] << "]";
    return 0;
  }
  return 2;
}
