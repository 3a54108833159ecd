// A one-connection SMTP sink on loopback for the mail tests: it answers
// every command, records the dialogue (DATA lines included) and ends at
// QUIT.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>

namespace tavtest {

// A socket bound to a free loopback port.
inline int LoopbackSocket(int& Port) {
  int S = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in A{};
  A.sin_family = AF_INET;
  A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(S, reinterpret_cast<sockaddr*>(&A), sizeof A);
  socklen_t L = sizeof A;
  getsockname(S, reinterpret_cast<sockaddr*>(&A), &L);
  Port = ntohs(A.sin_port);
  return S;
}

// One-connection SMTP sink on loopback: records the dialogue.
class SmtpSink {
public:
  SmtpSink() {
    FSock = LoopbackSocket(FPort);
    listen(FSock, 1);
    FThread = std::thread([this] { Serve(); });
  }
  ~SmtpSink() {
    shutdown(FSock, SHUT_RDWR);
    close(FSock);
    if (FThread.joinable()) FThread.join();
  }
  int Port() const { return FPort; }
  std::string Dialogue() {
    if (FThread.joinable()) FThread.join();
    return FLog;
  }

private:
  void Say(int C, const char* S) { send(C, S, strlen(S), MSG_NOSIGNAL); }
  void Serve() {
    int C = accept(FSock, nullptr, nullptr);
    if (C < 0) return;
    Say(C, "220 sink\r\n");
    std::string Buf;
    bool Data = false;
    char B[4096];
    for (;;) {
      size_t E;
      while ((E = Buf.find("\r\n")) != std::string::npos) {
        std::string L = Buf.substr(0, E);
        Buf.erase(0, E + 2);
        FLog += L + "\n";
        if (Data) {
          if (L == ".") {
            Data = false;
            Say(C, "250 queued\r\n");
          }
        } else if (L.rfind("EHLO", 0) == 0) {
          Say(C, "250 sink\r\n");
        } else if (L == "DATA") {
          Data = true;
          Say(C, "354 go\r\n");
        } else if (L == "QUIT") {
          Say(C, "221 bye\r\n");
          close(C);
          return;
        } else {
          Say(C, "250 ok\r\n");
        }
      }
      ssize_t N = recv(C, B, sizeof B, 0);
      if (N <= 0) break;
      Buf.append(B, static_cast<size_t>(N));
    }
    close(C);
  }
  int FSock = -1, FPort = 0;
  std::thread FThread;
  std::string FLog;
};

}  // namespace tavtest
