// Clients that hold the listener's connections without making requests:
// silent ones, ones that trickle their headers a line at a time, ones that
// send their headers and then keep their body back a byte at a time, and
// kept connections that idle after one request, each from a local address
// of the test's choice (127.0.0.n). A thread of their own sends the
// trickled bytes and notes which connections the server has closed.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackPeer.h"

namespace webtest {

enum class TSlowKind { Silent, TrickledHead, HeldBody, IdleKept };

class TSlowClients {
 public:
  TSlowClients(int Port, std::chrono::milliseconds Every = std::chrono::milliseconds(300))
      : FPort(Port), FEvery(Every) {}
  ~TSlowClients() { Stop(); }
  TSlowClients(const TSlowClients&) = delete;
  TSlowClients& operator=(const TSlowClients&) = delete;

  // Opens Count connections of Kind from From; answers how many the server took.
  int Open(TSlowKind Kind, int Count, const std::string& From) {
    int Taken = 0;
    for (int I = 0; I < Count; ++I) {
      int Fd = tavtest::LoopbackConnect(From, FPort);
      if (Fd < 0) continue;
      TConn C{Fd, Kind, 0, false, From};
      Begin(C);
      std::lock_guard<std::mutex> G(FLock);
      FConns.push_back(C);
      ++Taken;
    }
    if (!FThread.joinable()) FThread = std::thread([this] { Trickle(); });
    return Taken;
  }
  // Connections the server has closed so far, and those it holds.
  int Closed() {
    std::lock_guard<std::mutex> G(FLock);
    return ClosedLocked();
  }
  int Held() {
    std::lock_guard<std::mutex> G(FLock);
    return static_cast<int>(FConns.size()) - ClosedLocked();
  }
  // Waits up to Within for the server to close all of them.
  bool AllClosedWithin(std::chrono::milliseconds Within) {
    auto End = std::chrono::steady_clock::now() + Within;
    while (std::chrono::steady_clock::now() < End) {
      if (Held() == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return Held() == 0;
  }
  // Set before Open: a connection the server closed is opened again (once a
  // second), as a client that insists would; how many were.
  bool Refill = false;
  long Reopened() const { return FReopened; }

  void Stop() {
    FStop = true;
    if (FThread.joinable()) FThread.join();
    for (const TConn& C : FConns) ::close(C.Fd);
    FConns.clear();
  }

 private:
  struct TConn {
    int Fd;
    TSlowKind Kind;
    int Step;
    bool Closed;
    std::string From;
  };
  // The first bytes of the connection's kind.
  void Begin(TConn& C) {
    const std::string Host = "Host: 127.0.0.1:" + std::to_string(FPort) + "\r\nUser-Agent: Chrome/120.0\r\n";
    if (C.Kind == TSlowKind::TrickledHead) Send(C, "GET / HTTP/1.1\r\n");
    if (C.Kind == TSlowKind::HeldBody) Send(C, "POST / HTTP/1.1\r\n" + Host + "Content-Length: 100000\r\n\r\n");
    if (C.Kind == TSlowKind::IdleKept) {
      // One whole request and its answer; then the connection idles.
      Send(C, "GET / HTTP/1.1\r\n" + Host + "\r\n");
      if (!ReadAnswer(C.Fd)) C.Closed = true;
    }
  }
  static void Send(TConn& C, const std::string& Bytes) {
    if (::send(C.Fd, Bytes.data(), Bytes.size(), MSG_NOSIGNAL) < 0) C.Closed = true;
  }
  // Reads one answer whose body has the length its header gives.
  static bool ReadAnswer(int Fd) {
    std::string In;
    char B[4096];
    for (;;) {
      pollfd P{Fd, POLLIN, 0};
      if (::poll(&P, 1, 10000) <= 0) return false;
      ssize_t N = ::recv(Fd, B, sizeof B, 0);
      if (N <= 0) return false;
      In.append(B, static_cast<size_t>(N));
      size_t End = In.find("\r\n\r\n");
      if (End == std::string::npos) continue;
      size_t L = In.find("Content-Length: ");
      size_t Length = L == std::string::npos ? 0 : std::stoul(In.substr(L + 16));
      if (In.size() >= End + 4 + Length) return true;
    }
  }
  // Notes the connections the server closed: their end is readable
  // (after an answer of the server's, if any).
  void Poll() {
    for (TConn& C : FConns) {
      if (C.Closed) continue;
      char B[512];
      for (;;) {
        ssize_t N = ::recv(C.Fd, B, sizeof B, MSG_DONTWAIT);
        if (N > 0) continue;
        if (N == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) C.Closed = true;
        break;
      }
    }
  }
  int ClosedLocked() {
    Poll();
    int N = 0;
    for (const TConn& C : FConns) N += C.Closed ? 1 : 0;
    return N;
  }
  void Trickle() {
    for (int Tick = 0; !FStop; ++Tick) {
      {
        std::lock_guard<std::mutex> G(FLock);
        Poll();
        if (Refill && Tick * FEvery.count() % 1000 < FEvery.count())
          for (TConn& C : FConns) {
            if (!C.Closed) continue;
            ::close(C.Fd);
            C.Fd = tavtest::LoopbackConnect(C.From, FPort);
            if (C.Fd < 0) continue;
            C.Closed = false;
            C.Step = 0;
            ++FReopened;
            Begin(C);
          }
        for (TConn& C : FConns) {
          if (C.Closed) continue;
          if (C.Kind == TSlowKind::TrickledHead) Send(C, "X-Lent-" + std::to_string(C.Step++) + ": 1\r\n");
          if (C.Kind == TSlowKind::HeldBody) Send(C, "a");
        }
      }
      std::this_thread::sleep_for(FEvery);
    }
  }

  int FPort;
  std::chrono::milliseconds FEvery;
  std::mutex FLock;
  std::vector<TConn> FConns;
  std::atomic<bool> FStop{false};
  std::atomic<long> FReopened{0};
  std::thread FThread;
};

}  // namespace webtest
