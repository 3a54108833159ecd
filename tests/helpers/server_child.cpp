// Child process of the server tests: an application server on a free
// loopback port. Writes the port into the file named by its argument, then
// serves until it is killed.
#include <cstdio>
#include <fstream>
#include <string>

#include "TavVcl/server/KwDico.h"
#include "TavVcl/server/KwSckt.h"
#include "platform/rtl/Threads.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  TKwServerSocket server;
  server.ThreadClass = ServerThreadClass();
  server.SetPort(0);
  server.SetActive(true);
  {
    std::string tmp = std::string(argv[1]) + ".tmp";
    std::ofstream(tmp) << server.BoundPort() << "\n";
    std::rename(tmp.c_str(), argv[1]);
  }
  for (;;) Sleep(1000);
}
