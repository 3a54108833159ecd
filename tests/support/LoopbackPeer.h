// A peer of the application server written from docs/protocol.md, on a
// connection of its own from a loopback address it picks (all of
// 127.0.0.0/8 is this machine), so that one test plays many peer
// addresses: the handshake, the login and any request, frame by frame.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "TavVcl/server/KwFrame.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "platform/os/Sockets.h"

namespace tavtest {

// The N-th of the peers' addresses (N from 0 to 62,499): 127.0.1.1,
// 127.0.1.2 ... none of them 127.0.0.1.
inline std::string LoopbackPeerAddress(int N) {
  return "127.0." + std::to_string(1 + N / 250) + "." + std::to_string(1 + N % 250);
}

// A blocking connection from the address From to 127.0.0.1 at Port; -1
// when it cannot be made (the server did not take it).
inline int LoopbackConnect(const std::string& From, int Port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in local{}, server{};
  local.sin_family = server.sin_family = AF_INET;
  server.sin_port = htons(static_cast<uint16_t>(Port));
  if (inet_pton(AF_INET, From.c_str(), &local.sin_addr) != 1 ||
      inet_pton(AF_INET, "127.0.0.1", &server.sin_addr) != 1 ||
      ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      ::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

class TLoopbackPeer {
public:
  // Connects from the address From to the server on 127.0.0.1 at Port;
  // raises std::runtime_error when it cannot.
  TLoopbackPeer(const std::string& From, int Port) : FSocket(LoopbackConnect(From, Port)) {
    if (FSocket < 0) throw std::runtime_error("no connection from " + From);
  }
  ~TLoopbackPeer() { Sockets::Close(FSocket); }
  TLoopbackPeer(const TLoopbackPeer&) = delete;
  TLoopbackPeer& operator=(const TLoopbackPeer&) = delete;

  bool Send(const TKwMessage& Request) {
    const std::string frame = KwEncodeFrame(Request.Data(), false);
    return Sockets::SendAll(FSocket, frame.data(), frame.size());
  }
  // The next answer's result; -1 when the connection ended or nothing came
  // within TimeoutMs.
  int Receive(TKwMessage& Answer, int TimeoutMs = 60000) {
    std::string body;
    uint8_t flags = 0;
    try {
      if (!KwReadFrame([&](void* B, size_t N) { return Sockets::RecvAll(FSocket, B, N, TimeoutMs) == Sockets::rsData; },
                       KW_MAX_FRAME_SIZE, body, flags))
        return -1;
      Answer.Assign(std::move(body));
    } catch (const EKwProtocolError&) {
      return -1;
    }
    return Answer.Code();
  }
  int Ask(const TKwMessage& Request, TKwMessage& Answer, int TimeoutMs = 60000) {
    return Send(Request) ? Receive(Answer, TimeoutMs) : -1;
  }
  // Message 1 as a client of this protocol sends it, without compression;
  // ConnectionId is then the server's identifier of the connection.
  int Handshake() {
    TKwMessage rq, a;
    rq.Prepare(CS_CONNECT);
    rq.WriteString("Project");
    rq.WriteString("peer");
    rq.WriteString("1.0.0.0");
    rq.WriteBoolean(false);
    rq.WriteInteger(KW_PROTOCOL_VERSION);
    const int r = Ask(rq, a);
    if (r == 0) ConnectionId = a.ReadString();
    return r;
  }
  static TKwMessage LoginRequest(const std::string& Project, const std::string& Login, const std::string& Password) {
    TKwMessage rq;
    rq.Prepare(CS_LOGIN);
    rq.WriteString(Project);
    rq.WriteString(Login);
    rq.WriteString(Password);
    return rq;
  }
  int Login(const std::string& Project, const std::string& Login, const std::string& Password, int TimeoutMs = 60000) {
    TKwMessage a;
    return Ask(LoginRequest(Project, Login, Password), a, TimeoutMs);
  }
  int Socket() const { return FSocket; }
  std::string ConnectionId;

private:
  int FSocket;
};

}  // namespace tavtest
