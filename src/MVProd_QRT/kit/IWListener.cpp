// The listener's event loop (epoll, one thread), its connections and their
// deadlines, the pool of request threads, and TLS over non-blocking sockets
// (OpenSSL).
#include "IWListener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

#include "IWLog.h"

namespace qrt {

namespace {

using TClock = std::chrono::steady_clock;

constexpr uint64_t kListenTag = 0, kWakeTag = 1;
constexpr ssize_t kWouldBlock = -2;
// What a connection closed once answered keeps reading (and dropping),
// so that the browser reads the answer before the connection goes.
constexpr std::chrono::milliseconds kLinger{2000};

const char* const k400 = "HTTP/1.1 400 Bad Request\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
const char* const k408 = "HTTP/1.1 408 Request Timeout\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
const char* const k431 =
    "HTTP/1.1 431 Request Header Fields Too Large\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
const char* const k501 = "HTTP/1.1 501 Not Implemented\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
const char* const k500 = "HTTP/1.1 500 Internal Server Error\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";

std::string Lower(std::string S) {
  for (char& C : S) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  return S;
}

std::string Trim(const std::string& S) {
  size_t B = S.find_first_not_of(" \t");
  if (B == std::string::npos) return "";
  return S.substr(B, S.find_last_not_of(" \t") - B + 1);
}

void AddressText(const sockaddr_storage& A, std::string& Text, int& Port) {
  char B[INET6_ADDRSTRLEN] = "";
  if (A.ss_family == AF_INET) {
    const auto& V4 = reinterpret_cast<const sockaddr_in&>(A);
    inet_ntop(AF_INET, &V4.sin_addr, B, sizeof B);
    Port = ntohs(V4.sin_port);
  } else if (A.ss_family == AF_INET6) {
    const auto& V6 = reinterpret_cast<const sockaddr_in6&>(A);
    if (IN6_IS_ADDR_V4MAPPED(&V6.sin6_addr))
      inet_ntop(AF_INET, &V6.sin6_addr.s6_addr[12], B, sizeof B);
    else
      inet_ntop(AF_INET6, &V6.sin6_addr, B, sizeof B);
    Port = ntohs(V6.sin6_port);
  }
  Text = B;
}

std::string SslError() {
  unsigned long E = ERR_get_error();
  char B[256] = "";
  if (E) ERR_error_string_n(E, B, sizeof B);
  return B;
}

}  // namespace

struct TIWListener::TImpl {
  TIWListenerSettings S;
  TIWRequestHandler Handler;
  SSL_CTX* Ctx = nullptr;
  int Listen = -1, Epoll = -1, Wake = -1, Spare = -1;
  int Port = -1;
  std::atomic<bool> Stopping{false}, Serving{false};
  int MaxBusy = 1;

  enum class TState { Head, Body, Drop, Busy, Write, Idle, Linger };
  struct TConn {
    uint64_t Id = 0;
    int Fd = -1;
    SSL* Ssl = nullptr;
    std::string Address, Local;
    int RemotePort = 0, LocalPort = 0;
    TState State = TState::Head;
    std::string In, Head, Out;
    size_t Scanned = 0, BodyLength = 0, Dropped = 0, Sent = 0;
    bool Continue = false;  // "Expect: 100-continue"
    bool CloseAfter = false, Gone = false, WantWrite = false, WantRead = false;
    int Served = 0;
    TClock::time_point Deadline;
    uint32_t Interest = 0;
    TIWRequestBytes Waiting;  // a request that waits for its address's turn
  };
  std::unordered_map<uint64_t, std::unique_ptr<TConn>> Conns;
  uint64_t NextId = 2;

  struct TAddress {
    int Connections = 0, Busy = 0;
    std::deque<uint64_t> Waiting;
    bool Warned = false;
  };
  std::unordered_map<std::string, TAddress> Addresses;

  // The pool.
  struct TJob {
    uint64_t Id;
    TIWRequestBytes Request;
    bool Close;
  };
  struct TDone {
    uint64_t Id;
    TIWAnswerBytes Answer;
  };
  std::mutex PoolLock;
  std::condition_variable PoolChanged;
  std::deque<TJob> Jobs;
  std::vector<TDone> Done;
  bool PoolStop = false;
  std::vector<std::thread> Workers;

  size_t Open = 0;  // connections

  ~TImpl() {
    for (int Fd : {Listen, Epoll, Wake, Spare})
      if (Fd >= 0) ::close(Fd);
    if (Ctx) SSL_CTX_free(Ctx);
  }

  // --- the pool ---

  void StartPool() {
    for (int I = 0; I < std::max(1, S.Workers); ++I)
      Workers.emplace_back([this] {
        for (;;) {
          TJob Job;
          {
            std::unique_lock<std::mutex> G(PoolLock);
            PoolChanged.wait(G, [this] { return PoolStop || !Jobs.empty(); });
            if (PoolStop) return;
            Job = std::move(Jobs.front());
            Jobs.pop_front();
          }
          TIWAnswerBytes Answer;
          try {
            Answer = Handler(Job.Request, Job.Close);
          } catch (const std::exception& E) {
            IWLogError(std::string("Requête : ") + E.what());
            Answer = {k500, true};
          }
          {
            std::lock_guard<std::mutex> G(PoolLock);
            Done.push_back({Job.Id, std::move(Answer)});
          }
          uint64_t One = 1;
          (void)!::write(Wake, &One, sizeof One);
        }
      });
  }

  void StopPool() {
    {
      std::lock_guard<std::mutex> G(PoolLock);
      PoolStop = true;
    }
    PoolChanged.notify_all();
    for (auto& W : Workers) W.join();
    Workers.clear();
  }

  // --- connections ---

  void SetInterest(TConn& C, uint32_t Events) {
    if (C.Gone || C.Interest == Events) return;
    epoll_event E{};
    E.events = Events;
    E.data.u64 = C.Id;
    epoll_ctl(Epoll, EPOLL_CTL_MOD, C.Fd, &E);
    C.Interest = Events;
  }

  // What a connection waits for now: to read, or to write (TLS may need
  // either to go on).
  void Watch(TConn& C) {
    if (C.State == TState::Busy) return SetInterest(C, 0);
    bool Writing = C.State == TState::Write;
    uint32_t Events = 0;
    if (C.Ssl)
      Events = Writing ? (C.WantRead ? EPOLLIN : EPOLLOUT) : (C.WantWrite ? EPOLLOUT : EPOLLIN);
    else
      Events = Writing ? EPOLLOUT : EPOLLIN;
    // A browser that closes its side is seen by the read; while an answer
    // is written the end of its side would be reported on every wait.
    SetInterest(C, Writing ? Events : Events | EPOLLRDHUP);
  }

  void Close(TConn& C) {
    if (C.Gone) return;
    C.Gone = true;
    epoll_ctl(Epoll, EPOLL_CTL_DEL, C.Fd, nullptr);
    if (C.Ssl) SSL_free(C.Ssl);
    C.Ssl = nullptr;
    ::close(C.Fd);
    --Open;
    auto It = Addresses.find(C.Address);
    if (It != Addresses.end()) {
      TAddress& A = It->second;
      if (--A.Connections < S.MaxPerAddress) A.Warned = false;
      if (A.Connections == 0 && A.Busy == 0 && A.Waiting.empty()) Addresses.erase(It);
    }
  }

  // Frees a connection that is closed and whose request is not in the pool.
  void Forget(TConn& C) {
    if (C.Gone && C.State != TState::Busy) Conns.erase(C.Id);
  }

  // Bytes read, kWouldBlock, 0 at the end, -1 on an error.
  ssize_t Receive(TConn& C, char* Buffer, size_t Size) {
    if (!C.Ssl) {
      ssize_t N = ::recv(C.Fd, Buffer, Size, 0);
      if (N < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? kWouldBlock : -1;
      return N;
    }
    C.WantWrite = false;
    int R = SSL_read(C.Ssl, Buffer, static_cast<int>(Size));
    if (R > 0) return R;
    switch (SSL_get_error(C.Ssl, R)) {
      case SSL_ERROR_WANT_READ: return kWouldBlock;
      case SSL_ERROR_WANT_WRITE: C.WantWrite = true; return kWouldBlock;
      case SSL_ERROR_ZERO_RETURN: return 0;
      default: ERR_clear_error(); return -1;
    }
  }

  ssize_t SendBytes(TConn& C, const char* Bytes, size_t Size) {
    if (!C.Ssl) {
      ssize_t N = ::send(C.Fd, Bytes, Size, MSG_NOSIGNAL);
      if (N < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? kWouldBlock : -1;
      return N;
    }
    C.WantRead = false;
    int R = SSL_write(C.Ssl, Bytes, static_cast<int>(std::min<size_t>(Size, 1 << 30)));
    if (R > 0) return R;
    switch (SSL_get_error(C.Ssl, R)) {
      case SSL_ERROR_WANT_WRITE: return kWouldBlock;
      case SSL_ERROR_WANT_READ: C.WantRead = true; return kWouldBlock;
      default: ERR_clear_error(); return -1;
    }
  }

  // A short answer written at once, as far as the socket takes it, then
  // the connection closes after a linger.
  void Refuse(TConn& C, const char* Answer) {
    C.Out = Answer;
    C.Sent = 0;
    C.CloseAfter = true;
    C.State = TState::Write;
    C.Deadline = TClock::now() + S.WriteTimeout;
    Write(C);
  }

  void Accept() {
    for (;;) {
      sockaddr_storage Peer{};
      socklen_t Len = sizeof Peer;
      int Fd = ::accept4(Listen, reinterpret_cast<sockaddr*>(&Peer), &Len, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (Fd < 0) {
        if (errno == EMFILE || errno == ENFILE) {
          // No descriptor left: the spare one takes the connection away, so
          // that the listener does not wake for it again and again.
          ::close(Spare);
          Fd = ::accept(Listen, nullptr, nullptr);
          if (Fd >= 0) ::close(Fd);
          Spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
          continue;
        }
        return;  // EAGAIN, or an error of that one connection
      }
      std::string Address;
      int RemotePort = 0;
      AddressText(Peer, Address, RemotePort);
      if (static_cast<int>(Open) >= S.MaxConnections) {
        ::close(Fd);
        continue;
      }
      TAddress& A = Addresses[Address];
      if (A.Connections >= S.MaxPerAddress) {
        ::close(Fd);
        if (!A.Warned) {
          IWLogInfo("Connexions refusées pour " + Address + " : " + std::to_string(S.MaxPerAddress) +
                    " connexions ouvertes depuis cette adresse");
          A.Warned = true;
        }
        continue;
      }
      ++A.Connections;
      ++Open;
      int One = 1;
      setsockopt(Fd, IPPROTO_TCP, TCP_NODELAY, &One, sizeof One);
      auto C = std::make_unique<TConn>();
      C->Id = NextId++;
      C->Fd = Fd;
      C->Address = Address;
      C->RemotePort = RemotePort;
      sockaddr_storage Local{};
      socklen_t LocalLen = sizeof Local;
      if (getsockname(Fd, reinterpret_cast<sockaddr*>(&Local), &LocalLen) == 0)
        AddressText(Local, C->Local, C->LocalPort);
      C->Deadline = TClock::now() + S.HeadTimeout;
      if (Ctx) {
        C->Ssl = SSL_new(Ctx);
        SSL_set_fd(C->Ssl, Fd);
        SSL_set_accept_state(C->Ssl);
      }
      epoll_event E{};
      E.events = EPOLLIN | EPOLLRDHUP;
      E.data.u64 = C->Id;
      C->Interest = E.events;
      epoll_ctl(Epoll, EPOLL_CTL_ADD, Fd, &E);
      Conns.emplace(C->Id, std::move(C));
    }
  }

  void Read(TConn& C) {
    char Buffer[16384];
    for (;;) {
      ssize_t N = Receive(C, Buffer, sizeof Buffer);
      if (N == kWouldBlock) break;
      if (N <= 0) {
        // The browser went (or the bytes were no TLS): nothing to answer.
        Close(C);
        return;
      }
      if (C.State == TState::Linger) continue;
      if (C.State == TState::Idle) {
        C.State = TState::Head;
        C.Deadline = TClock::now() + S.HeadTimeout;
      }
      C.In.append(Buffer, static_cast<size_t>(N));
      if (C.State == TState::Drop) DropBody(C);
      // A request is read whole before the next one: no more than a head
      // and a body are held.
      if (C.In.size() > S.HeadLimit + S.BodyLimit) break;
    }
    Progress(C);
  }

  void DropBody(TConn& C) {
    size_t Take = std::min(C.In.size(), C.BodyLength - C.Dropped);
    C.In.erase(0, Take);
    C.Dropped += Take;
  }

  // The head of C, parsed: false after the refusal was sent.
  bool ParseHead(TConn& C) {
    C.BodyLength = 0;
    C.Continue = false;
    std::string Kept;
    size_t P = C.Head.find("\r\n");
    std::string Line = C.Head.substr(0, P);
    if (std::count(Line.begin(), Line.end(), ' ') < 2) {
      Refuse(C, k400);
      return false;
    }
    Kept = Line + "\r\n";
    bool Length = false;
    while (P != std::string::npos && P + 2 < C.Head.size()) {
      size_t E = C.Head.find("\r\n", P + 2);
      std::string H = C.Head.substr(P + 2, E - P - 2);
      P = E;
      if (H.empty()) break;
      size_t Colon = H.find(':');
      if (Colon == std::string::npos) {
        Refuse(C, k400);
        return false;
      }
      std::string Name = Lower(Trim(H.substr(0, Colon))), Value = Trim(H.substr(Colon + 1));
      if (Name == "transfer-encoding") {
        Refuse(C, k501);
        return false;
      }
      if (Name == "content-length") {
        size_t V = 0;
        bool Digits = !Value.empty() && Value.size() <= 18 &&
                      std::all_of(Value.begin(), Value.end(), [](char X) { return X >= '0' && X <= '9'; });
        if (Digits) V = std::stoull(Value);
        if (!Digits || (Length && V != C.BodyLength)) {
          Refuse(C, k400);
          return false;
        }
        Length = true;
        C.BodyLength = V;
      }
      // The listener answers "100 Continue" itself.
      if (Name == "expect") {
        C.Continue = Lower(Value) == "100-continue";
        continue;
      }
      Kept += H + "\r\n";
    }
    C.Head = Kept + "\r\n";
    return true;
  }

  void Progress(TConn& C) {
    while (!C.Gone) {
      if (C.State == TState::Head) {
        size_t From = C.Scanned > 3 ? C.Scanned - 3 : 0;
        size_t End = C.In.find("\r\n\r\n", From);
        if (End == std::string::npos) {
          C.Scanned = C.In.size();
          if (C.In.size() > S.HeadLimit) Refuse(C, k431);
          break;
        }
        if (End + 4 > S.HeadLimit) {
          Refuse(C, k431);
          break;
        }
        C.Head = C.In.substr(0, End + 4);
        C.In.erase(0, End + 4);
        C.Scanned = 0;
        if (!ParseHead(C)) break;
        C.Dropped = 0;
        C.Deadline = TClock::now() + S.BodyTimeout;
        if (C.BodyLength > S.BodyLimit) {
          if (C.BodyLength > S.DropLimit || C.Continue) {
            // Not worth reading: answered without its body, then closed.
            C.CloseAfter = true;
            C.Dropped = C.BodyLength;
            Complete(C, true);
            break;
          }
          C.State = TState::Drop;
          DropBody(C);
          continue;
        }
        if (C.Continue && C.BodyLength > 0) SendBytes(C, "HTTP/1.1 100 Continue\r\n\r\n", 25);
        C.State = TState::Body;
        continue;
      }
      if (C.State == TState::Body) {
        if (C.In.size() >= C.BodyLength) Complete(C, false);
        break;
      }
      if (C.State == TState::Drop) {
        if (C.Dropped == C.BodyLength) Complete(C, true);
        break;
      }
      break;
    }
    if (!C.Gone) Watch(C);
  }

  void Complete(TConn& C, bool Dropped) {
    TIWRequestBytes R;
    R.Head = std::move(C.Head);
    if (!Dropped) {
      R.Body = C.In.substr(0, C.BodyLength);
      C.In.erase(0, C.BodyLength);
    }
    R.Dropped = Dropped;
    R.RemoteAddress = C.Address;
    R.RemotePort = C.RemotePort;
    R.LocalAddress = C.Local;
    R.LocalPort = C.LocalPort;
    C.State = TState::Busy;
    Watch(C);
    TAddress& A = Addresses[C.Address];
    if (A.Busy >= MaxBusy) {
      C.Waiting = std::move(R);
      A.Waiting.push_back(C.Id);
      return;
    }
    ++A.Busy;
    Submit(C, std::move(R));
  }

  void Submit(TConn& C, TIWRequestBytes R) {
    bool Last = C.CloseAfter || C.Served + 1 >= S.MaxRequestsPerConnection || Stopping;
    {
      std::lock_guard<std::mutex> G(PoolLock);
      Jobs.push_back({C.Id, std::move(R), Last});
    }
    PoolChanged.notify_one();
  }

  void Completions() {
    uint64_t Count = 0;
    (void)!::read(Wake, &Count, sizeof Count);
    std::vector<TDone> Ready;
    {
      std::lock_guard<std::mutex> G(PoolLock);
      Ready.swap(Done);
    }
    for (TDone& D : Ready) {
      auto It = Conns.find(D.Id);
      if (It == Conns.end()) continue;
      TConn& C = *It->second;
      // The address's next request takes the thread.
      TAddress& A = Addresses[C.Address];
      --A.Busy;
      while (!A.Waiting.empty()) {
        auto Next = Conns.find(A.Waiting.front());
        A.Waiting.pop_front();
        if (Next == Conns.end() || Next->second->Gone) {
          if (Next != Conns.end()) Conns.erase(Next);
          continue;
        }
        ++A.Busy;
        Submit(*Next->second, std::move(Next->second->Waiting));
        break;
      }
      if (A.Connections == 0 && A.Busy == 0 && A.Waiting.empty()) Addresses.erase(C.Address);
      if (C.Gone) {
        Conns.erase(It);
        continue;
      }
      C.Out = std::move(D.Answer.Bytes);
      C.Sent = 0;
      C.CloseAfter = C.CloseAfter || D.Answer.Close || C.Served + 1 >= S.MaxRequestsPerConnection;
      C.State = TState::Write;
      C.Deadline = TClock::now() + S.WriteTimeout;
      Write(C);
      Forget(C);
    }
  }

  void Write(TConn& C) {
    while (C.Sent < C.Out.size()) {
      ssize_t N = SendBytes(C, C.Out.data() + C.Sent, C.Out.size() - C.Sent);
      if (N == kWouldBlock) {
        Watch(C);
        return;
      }
      if (N < 0) {
        Close(C);
        return;
      }
      C.Sent += static_cast<size_t>(N);
    }
    C.Out.clear();
    C.Sent = 0;
    ++C.Served;
    if (C.CloseAfter) {
      // The browser reads the answer before the connection goes.
      if (C.Ssl) SSL_shutdown(C.Ssl);
      ::shutdown(C.Fd, SHUT_WR);
      C.State = TState::Linger;
      C.Deadline = TClock::now() + kLinger;
      C.In.clear();
      Watch(C);
      return;
    }
    if (C.In.empty()) {
      C.State = TState::Idle;
      C.Deadline = TClock::now() + S.IdleTimeout;
      Watch(C);
      // Bytes TLS has taken in already wake no wait.
      if (C.Ssl && SSL_pending(C.Ssl) > 0) Read(C);
      return;
    }
    // The browser sent its next request already.
    C.State = TState::Head;
    C.Deadline = TClock::now() + S.HeadTimeout;
    Progress(C);
  }

  void Event(uint64_t Id, uint32_t Events) {
    auto It = Conns.find(Id);
    if (It == Conns.end()) return;
    TConn& C = *It->second;
    if (C.Gone) return;
    if (Events & EPOLLERR) {
      Close(C);
    } else if (C.State == TState::Busy) {
      // The browser went while its request is served.
      if (Events & (EPOLLHUP | EPOLLRDHUP)) Close(C);
    } else if (C.State == TState::Write) {
      if ((Events & EPOLLOUT) || (C.WantRead && (Events & EPOLLIN)))
        Write(C);
      else if (Events & EPOLLHUP)
        Close(C);
    } else {
      Read(C);
    }
    if (C.Gone) Forget(C);
  }

  void Sweep(TClock::time_point Now) {
    std::vector<uint64_t> Late;
    for (auto& [Id, C] : Conns)
      if (!C->Gone && C->State != TState::Busy && Now > C->Deadline) Late.push_back(Id);
    for (uint64_t Id : Late) {
      TConn& C = *Conns[Id];
      bool Reading = C.State == TState::Head || C.State == TState::Body || C.State == TState::Drop;
      if (Reading && (!C.In.empty() || C.State != TState::Head) && !C.Ssl)
        ::send(C.Fd, k408, std::strlen(k408), MSG_NOSIGNAL | MSG_DONTWAIT);
      Close(C);
      Forget(C);
    }
  }

  void Loop() {
    std::vector<epoll_event> Events(256);
    auto LastSweep = TClock::now();
    while (!Stopping) {
      int N = epoll_wait(Epoll, Events.data(), static_cast<int>(Events.size()), 100);
      for (int I = 0; I < N; ++I) {
        uint64_t Tag = Events[static_cast<size_t>(I)].data.u64;
        if (Tag == kListenTag)
          Accept();
        else if (Tag == kWakeTag)
          Completions();
        else
          Event(Tag, Events[static_cast<size_t>(I)].events);
      }
      auto Now = TClock::now();
      if (Now - LastSweep >= std::chrono::milliseconds(100)) {
        Sweep(Now);
        LastSweep = Now;
      }
    }
  }
};

TIWListener::TIWListener(TIWListenerSettings Settings, TIWRequestHandler Handler) : F(std::make_unique<TImpl>()) {
  F->S = std::move(Settings);
  F->Handler = std::move(Handler);
  F->MaxBusy = F->S.MaxBusyPerAddress > 0 ? F->S.MaxBusyPerAddress : std::max(1, F->S.Workers / 2);
  // A browser that goes while its answer is written must not end the program.
  std::signal(SIGPIPE, SIG_IGN);
  if (!F->S.CertificateFile.empty() && !F->S.KeyFile.empty()) {
    F->Ctx = SSL_CTX_new(TLS_server_method());
    if (!F->Ctx) throw std::runtime_error("TLS : " + SslError());
    SSL_CTX_set_min_proto_version(F->Ctx, TLS1_2_VERSION);
    SSL_CTX_set_mode(F->Ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    if (SSL_CTX_use_certificate_chain_file(F->Ctx, F->S.CertificateFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(F->Ctx, F->S.KeyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(F->Ctx) != 1)
      throw std::runtime_error("Certificat " + F->S.CertificateFile + " ou clé " + F->S.KeyFile + " illisible (" +
                               SslError() + ")");
  }
}

TIWListener::~TIWListener() { Stop(); }

int TIWListener::Bind() {
  if (F->Port >= 0) return F->Port;
  addrinfo Hints{}, *List = nullptr;
  Hints.ai_family = AF_UNSPEC;
  Hints.ai_socktype = SOCK_STREAM;
  Hints.ai_flags = AI_PASSIVE;
  std::string Service = std::to_string(F->S.Port);
  auto Fail = [&](const std::string& Why) {
    return std::runtime_error("Écoute impossible sur " + F->S.Address + ", port " + Service + " : " + Why);
  };
  if (int E = getaddrinfo(F->S.Address.empty() ? nullptr : F->S.Address.c_str(), Service.c_str(), &Hints, &List))
    throw Fail(gai_strerror(E));
  std::string Why = "adresse inconnue";
  for (addrinfo* A = List; A && F->Listen < 0; A = A->ai_next) {
    int Fd = ::socket(A->ai_family, A->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, A->ai_protocol);
    if (Fd < 0) continue;
    // SO_REUSEADDR only: SO_REUSEPORT would let a second server share the
    // port and take part of the requests.
    int Yes = 1;
    setsockopt(Fd, SOL_SOCKET, SO_REUSEADDR, &Yes, sizeof Yes);
    if (::bind(Fd, A->ai_addr, A->ai_addrlen) == 0 && ::listen(Fd, SOMAXCONN) == 0) {
      F->Listen = Fd;
    } else {
      Why = std::strerror(errno);
      ::close(Fd);
    }
  }
  freeaddrinfo(List);
  if (F->Listen < 0) throw Fail(Why);
  sockaddr_storage Bound{};
  socklen_t Len = sizeof Bound;
  getsockname(F->Listen, reinterpret_cast<sockaddr*>(&Bound), &Len);
  std::string Ignored;
  AddressText(Bound, Ignored, F->Port);
  // The connections leave the process descriptors for its database
  // connections and files.
  rlimit Files{};
  if (getrlimit(RLIMIT_NOFILE, &Files) == 0 && Files.rlim_cur != RLIM_INFINITY)
    F->S.MaxConnections =
        std::min(F->S.MaxConnections, std::max(16, static_cast<int>(Files.rlim_cur) - 256));
  F->Epoll = epoll_create1(EPOLL_CLOEXEC);
  F->Wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  F->Spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  epoll_event E{};
  E.events = EPOLLIN;
  E.data.u64 = kListenTag;
  epoll_ctl(F->Epoll, EPOLL_CTL_ADD, F->Listen, &E);
  E.data.u64 = kWakeTag;
  epoll_ctl(F->Epoll, EPOLL_CTL_ADD, F->Wake, &E);
  return F->Port;
}

void TIWListener::Run() {
  Bind();
  if (F->Stopping) return;
  F->StartPool();
  F->Serving = true;
  F->Loop();
  F->StopPool();
  for (auto& [Id, C] : F->Conns) F->Close(*C);
  F->Conns.clear();
  F->Addresses.clear();
  F->Serving = false;
}

void TIWListener::Stop() {
  F->Stopping = true;
  if (F->Wake >= 0) {
    uint64_t One = 1;
    (void)!::write(F->Wake, &One, sizeof One);
  }
}

bool TIWListener::Running() const { return F->Serving; }

bool TIWListener::Tls() const { return F->Ctx != nullptr; }

}  // namespace qrt
