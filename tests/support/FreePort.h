// A TCP port on 127.0.0.1 for a process a test starts and tells where to
// listen. A port found through a bind to port 0 comes from the system's
// ephemeral range, where the next outgoing connection or bind to port 0 of
// any process may take it before the started process binds it; this one is
// drawn below that range (from 32768 by default on Linux) and is free when
// drawn.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <random>
#include <stdexcept>

namespace tavtest {

inline int FreeLoopbackPort() {
  static std::mt19937 draw{std::random_device{}()};
  std::uniform_int_distribution<int> range(20000, 31999);
  for (int attempt = 0; attempt < 200; ++attempt) {
    const int port = range(draw);
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) break;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool free = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    if (free) return port;
  }
  throw std::runtime_error("no free loopback port");
}

}  // namespace tavtest
