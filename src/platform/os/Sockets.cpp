#include "platform/os/Sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace Sockets {

namespace {

[[noreturn]] void Fail(const std::string& What, int Err) {
  throw ESocketError(What + ": " + std::strerror(Err));
}

// Waits for Events on Socket: 1 ready, 0 time-out, -1 error.
int WaitFor(int Socket, short Events, int TimeoutMs) {
  pollfd p{Socket, Events, 0};
  for (;;) {
    int r = ::poll(&p, 1, TimeoutMs < 0 ? -1 : TimeoutMs);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    return r > 0 ? 1 : 0;
  }
}

void NoDelay(int S) {
  int one = 1;
  ::setsockopt(S, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

}  // namespace

int Listen(int Port, int Backlog, const std::string& Address) {
  if (Port < 0 || Port > 65535) throw ESocketError("Port invalide : " + std::to_string(Port));
  int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) Fail("socket", errno);
  int one = 1;
  ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(Port));
  a.sin_addr.s_addr = htonl(INADDR_ANY);
  if (!Address.empty() && ::inet_pton(AF_INET, Address.c_str(), &a.sin_addr) != 1) {
    ::close(s);
    throw ESocketError("Adresse invalide : " + Address);
  }
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) < 0 || ::listen(s, Backlog) < 0) {
    int e = errno;
    ::close(s);
    Fail("Ecoute impossible sur le port " + std::to_string(Port), e);
  }
  return s;
}

int Accept(int ListenSocket, int TimeoutMs, std::string& PeerIp) {
  if (WaitFor(ListenSocket, POLLIN, TimeoutMs) <= 0) return -1;
  sockaddr_in a{};
  socklen_t len = sizeof a;
  int s = ::accept4(ListenSocket, reinterpret_cast<sockaddr*>(&a), &len, SOCK_CLOEXEC);
  if (s < 0) return -1;
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
  PeerIp = text;
  NoDelay(s);
  return s;
}

int Connect(const std::string& Host, int Port, int TimeoutMs) {
  if (Port <= 0 || Port > 65535) throw ESocketError("Port invalide : " + std::to_string(Port));
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  int r = ::getaddrinfo(Host.c_str(), std::to_string(Port).c_str(), &hints, &list);
  if (r != 0) throw ESocketError("Hôte inconnu " + Host + " : " + ::gai_strerror(r));
  int err = ECONNREFUSED;
  for (addrinfo* ai = list; ai; ai = ai->ai_next) {
    int s = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, ai->ai_protocol);
    if (s < 0) {
      err = errno;
      continue;
    }
    int c = ::connect(s, ai->ai_addr, ai->ai_addrlen);
    if (c < 0 && errno == EINPROGRESS) {
      if (WaitFor(s, POLLOUT, TimeoutMs) == 1) {
        socklen_t len = sizeof err;
        err = 0;
        ::getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &len);
        c = err == 0 ? 0 : -1;
      } else {
        err = ETIMEDOUT;
      }
    } else if (c < 0) {
      err = errno;
    }
    if (c == 0) {
      ::fcntl(s, F_SETFL, ::fcntl(s, F_GETFL) & ~O_NONBLOCK);
      NoDelay(s);
      ::freeaddrinfo(list);
      return s;
    }
    ::close(s);
  }
  ::freeaddrinfo(list);
  Fail("Connexion impossible à " + Host + ":" + std::to_string(Port), err);
}

bool SendAll(int Socket, const void* Data, size_t Size) {
  const char* p = static_cast<const char*>(Data);
  while (Size > 0) {
    ssize_t n = ::send(Socket, p, Size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    Size -= static_cast<size_t>(n);
  }
  return true;
}

bool SendAll(int Socket, const void* Head, size_t HeadSize, const void* Data, size_t Size) {
  iovec parts[2] = {{const_cast<void*>(Head), HeadSize}, {const_cast<void*>(Data), Size}};
  iovec* part = parts;
  int count = 2;
  while (count > 0) {
    if (part->iov_len == 0) {
      ++part;
      --count;
      continue;
    }
    msghdr m{};
    m.msg_iov = part;
    m.msg_iovlen = static_cast<size_t>(count);
    ssize_t n = ::sendmsg(Socket, &m, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // Moves past what went out, part by part.
    for (size_t sent = static_cast<size_t>(n); sent > 0;) {
      size_t k = std::min(sent, part->iov_len);
      part->iov_base = static_cast<char*>(part->iov_base) + k;
      part->iov_len -= k;
      sent -= k;
      if (part->iov_len == 0 && sent > 0) {
        ++part;
        --count;
      }
    }
  }
  return true;
}

TRecvStatus Recv(int Socket, void* Buffer, size_t Size, int TimeoutMs, size_t& Received) {
  Received = 0;
  // Bytes already there are taken at once: one system call, no wait.
  bool waited = false;
  for (;;) {
    ssize_t n = ::recv(Socket, Buffer, Size, waited ? 0 : MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && !waited && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (TimeoutMs == 0) return rsTimeout;
      int w = WaitFor(Socket, POLLIN, TimeoutMs);
      if (w == 0) return rsTimeout;
      if (w < 0) return rsError;
      waited = true;
      continue;
    }
    if (n < 0) return errno == ECONNRESET ? rsClosed : rsError;
    if (n == 0) return rsClosed;
    Received = static_cast<size_t>(n);
    return rsData;
  }
}

int WaitReadable(int Socket, int TimeoutMs) { return WaitFor(Socket, POLLIN, TimeoutMs); }

TRecvStatus RecvAll(int Socket, void* Buffer, size_t Size, int TimeoutMs) {
  char* p = static_cast<char*>(Buffer);
  while (Size > 0) {
    size_t got = 0;
    TRecvStatus st = Recv(Socket, p, Size, TimeoutMs, got);
    if (st != rsData) return st;
    p += got;
    Size -= got;
  }
  return rsData;
}

bool PeerClosed(int Socket) {
  pollfd p{Socket, POLLRDHUP, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void Shutdown(int Socket) {
  if (Socket >= 0) ::shutdown(Socket, SHUT_RDWR);
}

void Close(int Socket) {
  if (Socket >= 0) ::close(Socket);
}

int LocalPort(int Socket) {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  if (::getsockname(Socket, reinterpret_cast<sockaddr*>(&a), &len) < 0) return -1;
  return ntohs(a.sin_port);
}

std::string HostName() {
  char name[HOST_NAME_MAX + 1] = {};
  if (::gethostname(name, sizeof name - 1) < 0) return "localhost";
  return name;
}

}  // namespace Sockets
