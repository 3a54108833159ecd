// A one-thread HTTP server on 127.0.0.1 for the client tests: it keeps the
// raw bytes of every request and answers with what Handler returns for it
// (the whole response, status line included).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tavtest {

class HttpStub {
public:
  std::function<std::string(const std::string& Path, const std::string& Request)> Handler;

  HttpStub() {
    FListen = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in A{};
    A.sin_family = AF_INET;
    A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(FListen, reinterpret_cast<sockaddr*>(&A), sizeof A);
    listen(FListen, 8);
    socklen_t L = sizeof A;
    getsockname(FListen, reinterpret_cast<sockaddr*>(&A), &L);
    FPort = ntohs(A.sin_port);
    FThread = std::thread([this] { Serve(); });
  }
  ~HttpStub() {
    shutdown(FListen, SHUT_RDWR);
    close(FListen);
    FThread.join();
  }
  int Port() const { return FPort; }
  std::string Url(const std::string& Path) const { return "http://127.0.0.1:" + std::to_string(FPort) + Path; }
  std::vector<std::string> Requests() {
    std::lock_guard<std::mutex> G(FLock);
    return FRequests;
  }
  static std::string Response(const std::string& Status, const std::string& Body) {
    return "HTTP/1.1 " + Status + "\r\nContent-Type: text/plain; charset=ISO-8859-1\r\nContent-Length: " +
           std::to_string(Body.size()) + "\r\nConnection: close\r\n\r\n" + Body;
  }

private:
  void Serve() {
    for (;;) {
      int C = accept(FListen, nullptr, nullptr);
      if (C < 0) return;
      std::string Req = ReadRequest(C);
      {
        std::lock_guard<std::mutex> G(FLock);
        FRequests.push_back(Req);
      }
      size_t Sp1 = Req.find(' '), Sp2 = Req.find(' ', Sp1 + 1);
      std::string Path = Sp1 == std::string::npos ? "" : Req.substr(Sp1 + 1, Sp2 - Sp1 - 1);
      std::string Out = Handler ? Handler(Path, Req) : Response("404 Not Found", "");
      for (size_t At = 0; At < Out.size();) {
        ssize_t N = send(C, Out.data() + At, Out.size() - At, MSG_NOSIGNAL);
        if (N <= 0) break;
        At += N;
      }
      close(C);
    }
  }
  static std::string ReadRequest(int C) {
    std::string Req;
    char Buf[4096];
    size_t Need = std::string::npos;
    while (Need == std::string::npos || Req.size() < Need) {
      ssize_t N = recv(C, Buf, sizeof Buf, 0);
      if (N <= 0) break;
      Req.append(Buf, N);
      size_t End = Req.find("\r\n\r\n");
      if (Need == std::string::npos && End != std::string::npos) {
        size_t Len = 0;
        for (const char* Name : {"Content-Length: ", "content-length: "}) {
          size_t At = Req.find(Name);
          if (At != std::string::npos && At < End) Len = std::stoul(Req.substr(At + 16));
        }
        Need = End + 4 + Len;
      }
    }
    return Req;
  }

  int FListen = -1;
  int FPort = 0;
  std::thread FThread;
  std::mutex FLock;
  std::vector<std::string> FRequests;
};

}  // namespace tavtest
