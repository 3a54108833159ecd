#include "TavVcl/server/KwSckt.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>

#include "TavVcl/foundation/HvLogger.h"
#include "platform/data/MySqlThread.h"
#include "platform/os/Sockets.h"
#include "platform/os/SysInfo.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

void KwServerLog(char Level, const std::string& Category, const std::string& Text) {
  ILoggerPtr log = Logger();
  switch (Level) {
    case 'E': log->Error(Category, Text); break;
    case 'W': log->Warning(Category, Text); break;
    case 'I': log->Information(Category, Text); break;
    default: log->Verbose(Category, Text);
  }
}

namespace {

// Wait between two looks at Terminated while a thread blocks on a socket.
constexpr int kPollMs = 200;
// Bytes a frame reader receives at a time; larger reads go straight to
// their destination.
constexpr size_t kReadBuffer = 64 * 1024;
// After an exchange the listener leaves the socket to the callers this
// long: a caller that sends its next request at once reads its answer
// without a second thread woken by it.
constexpr auto kListenerQuiet = std::chrono::milliseconds(50);
// How long a caller looks for its answer before it sleeps on the socket.
constexpr int kAnswerSpinMicros = 50;
// How long a connection's thread looks for the next request before it
// sleeps on the socket.
constexpr int kRequestSpinMicros = 30;
// Threads of the process that answer a request or look for data without
// sleeping. A reader looks only while they are fewer than the processors
// it may run on: with more connections at work than processors, a thread
// that spins takes the processor of one that would answer it.
std::atomic<int> gBusyThreads{0};
struct TBusyThread {
  TBusyThread() { gBusyThreads.fetch_add(1, std::memory_order_relaxed); }
  ~TBusyThread() { gBusyThreads.fetch_sub(1, std::memory_order_relaxed); }
  TBusyThread(const TBusyThread&) = delete;
  TBusyThread& operator=(const TBusyThread&) = delete;
};
bool MaySpin() {
  static const int processors = GetProcessorCount();
  return gBusyThreads.load(std::memory_order_relaxed) < processors;
}
// Largest request or answer buffer a connection's thread keeps for the
// next one (a page of rows fits): a larger one goes back once answered, so
// that a burst of large frames leaves no memory behind with the
// connections that sent them.
constexpr size_t kKeptBuffer = 256u << 10;
// Pending connections the kernel keeps while the accepting thread catches
// up with a burst (the system's somaxconn caps it).
constexpr int kListenBacklog = 4096;

// Sends Body as one frame; Packed tells whether it went compressed. An
// uncompressed body goes out after its head without being copied.
bool SendFrameOn(int Socket, std::string_view Body, bool Compress, uint8_t Flags, bool& Packed) {
  Packed = KwFramePacked(Body.size(), Compress);
  if (Packed) {
    std::string frame = KwEncodeFrame(Body, true, Flags);
    return Sockets::SendAll(Socket, frame.data(), frame.size());
  }
  char head[5];
  KwFrameHead(Body.size(), Flags, head);
  return Sockets::SendAll(Socket, head, sizeof head, Body.data(), Body.size());
}

void DispatchBody(TKwClientThread& Thread, std::string Body) {
  TKwMessage msg;
  try {
    msg.Assign(std::move(Body));
    Thread.DispatchMsg(msg);
  } catch (const std::exception& e) {
    KwServerLog('E', "Exception", std::string("Message du serveur : ") + e.what());
  }
}

}  // namespace

// The bytes of the frame bodies being read and served, over every
// connection of the socket.
class TKwServerSocket::TFrameBudget {
public:
  // Room for Cost bytes within Total, waiting up to WaitMs for it while
  // Stop answers false; else false with the reason.
  bool Take(int64_t Cost, int64_t Total, int WaitMs, const std::function<bool()>& Stop, std::string& Why) {
    using TClock = std::chrono::steady_clock;
    auto mib = [](int64_t Bytes) { return std::to_string((Bytes + (1 << 20) - 1) >> 20); };
    if (Cost > Total) {
      Why = "message de " + mib(Cost) + " Mio refusé : le serveur en lit au plus " + mib(Total) +
            " Mio à la fois (FrameBudget)";
      return false;
    }
    const auto until = TClock::now() + std::chrono::milliseconds(std::max(0, WaitMs));
    std::unique_lock<std::mutex> l(FLock);
    while (FUsed + Cost > Total) {
      const auto now = TClock::now();
      l.unlock();
      const bool stop = now >= until || Stop();
      l.lock();
      if (FUsed + Cost <= Total) break;
      if (stop) {
        Why = "message de " + mib(Cost) + " Mio refusé : le serveur lit déjà " + mib(FUsed) + " Mio de messages sur " +
              mib(Total) + " ; réessayez";
        return false;
      }
      FFreed.wait_until(l, std::min(until, now + std::chrono::milliseconds(kPollMs)));
    }
    FUsed += Cost;
    return true;
  }
  void Give(int64_t Cost) {
    {
      std::lock_guard<std::mutex> g(FLock);
      FUsed -= Cost;
    }
    FFreed.notify_all();
  }
  int64_t Used() {
    std::lock_guard<std::mutex> g(FLock);
    return FUsed;
  }

private:
  std::mutex FLock;
  std::condition_variable FFreed;
  int64_t FUsed = 0;
};

// ---- TKwFrameReader -----------------------------------------------------------

bool TKwFrameReader::Read(int Socket, void* Buffer, size_t Size, const std::function<bool()>& Stop) {
  char* p = static_cast<char*>(Buffer);
  while (Size > 0) {
    if (FPos == FEnd) {
      bool direct = Size >= kReadBuffer;
      if (!direct && FData.empty()) FData.resize(kReadBuffer);
      size_t got = 0;
      char* into = direct ? p : FData.data();
      const size_t room = direct ? Size : FData.size();
      auto st = Sockets::rsTimeout;
      if (SpinMicros > 0 && MaySpin()) {
        const TBusyThread spinning;
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(SpinMicros);
        do
          st = Sockets::Recv(Socket, into, room, 0, got);
        while (st == Sockets::rsTimeout && std::chrono::steady_clock::now() < until);
      }
      if (st == Sockets::rsTimeout) st = Sockets::Recv(Socket, into, room, kPollMs, got);
      Status = st;
      if (st == Sockets::rsTimeout) {
        if (Stop()) return false;
        continue;
      }
      if (st != Sockets::rsData) return false;
      if (!FInFrame) BeginFrame();
      if (StopBetweenReceives && Stop()) {
        Status = Sockets::rsTimeout;
        if (!direct) {
          FPos = 0;
          FEnd = got;
        }
        return false;
      }
      if (direct) {
        p += got;
        Size -= got;
        continue;
      }
      FPos = 0;
      FEnd = got;
    }
    size_t n = std::min(Size, FEnd - FPos);
    std::memcpy(p, FData.data() + FPos, n);
    FPos += n;
    p += n;
    Size -= n;
  }
  Status = Sockets::rsData;
  return true;
}

void TKwFrameReader::BeginFrame() {
  FInFrame = true;
  FFrameBegan = std::chrono::steady_clock::now();
}

bool TKwFrameReader::ReadFrame(int Socket, uint32_t MaxSize, const std::function<bool()>& Stop, std::string& Body,
                               uint8_t& Flags, const TKwFrameAdmit& Admit) {
  Status = Sockets::rsData;
  FInFrame = false;
  if (Buffered()) BeginFrame();
  struct TFrameEnd {
    bool& InFrame;
    ~TFrameEnd() { InFrame = false; }
  } frameEnd{FInFrame};
  return KwReadFrame([&](void* b, size_t n) { return Read(Socket, b, n, Stop); }, MaxSize, Body, Flags, Admit);
}

// ---- TKwClientThread ----------------------------------------------------------

TKwClientThread::TKwClientThread(TKwClientSocket* Socket) : FSocket(Socket) {}

TKwClientThread::~TKwClientThread() {
  Terminate();
  if (Started()) WaitFor();
}

void TKwClientThread::Execute() {
  TKwClientSocket& k = *FSocket;
  int s;
  uint32_t maxSize;
  {
    std::lock_guard<std::mutex> g(k.FStateLock);
    s = k.FSocket;
    maxSize = k.MaxFrameSize;
  }
  auto stop = [this] { return Terminated(); };
  // The socket is free again for a caller.
  auto doneReading = [&k] {
    {
      std::lock_guard<std::mutex> g(k.FStateLock);
      k.FListenerReading = false;
    }
    k.FStateChanged.notify_all();
  };
  std::string why = "connexion fermée par le serveur";
  while (!Terminated()) {
    std::vector<std::string> pushes;
    bool waiting, reading = false;
    {
      // While a caller waits for its answer, and for a while after, it
      // reads the socket itself; pushed messages it met come here.
      std::unique_lock<std::mutex> l(k.FStateLock);
      auto quiet = [&] {
        return !k.FWaiting && std::chrono::steady_clock::now() >= k.FLastExchange + kListenerQuiet;
      };
      auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPollMs);
      if (!k.FWaiting) deadline = std::min(deadline, k.FLastExchange + kListenerQuiet);
      k.FStateChanged.wait_until(l, deadline, [&] { return k.FClosing || !k.FPushes.empty() || quiet(); });
      // Closed by its owner, who waits for this thread: nothing more comes.
      if (k.FClosing) return;
      pushes.swap(k.FPushes);
      waiting = !quiet();
      if (!waiting && k.FReader.Buffered()) reading = k.FListenerReading = true;
    }
    for (std::string& p : pushes) DispatchBody(*this, std::move(p));
    if (waiting) continue;
    if (!reading) {
      if (Sockets::WaitReadable(s, kPollMs) == 0) continue;
      {
        std::lock_guard<std::mutex> g(k.FStateLock);
        if (k.FWaiting) continue;
        k.FListenerReading = true;
      }
      // What woke it up may have been an answer that its caller has read.
      if (Sockets::WaitReadable(s, 0) == 0) {
        doneReading();
        continue;
      }
    }
    std::string body;
    uint8_t flags = 0;
    bool ok = false;
    try {
      ok = k.FReader.ReadFrame(s, maxSize, stop, body, flags);
    } catch (const EKwProtocolError& e) {
      if (k.FReader.Status == Sockets::rsData) why = "trame du serveur refusée : " + e.Message();
    }
    bool ahead = false;
    if (ok && !(flags & kfPush)) {
      // The answer of a request sent ahead, kept for its caller.
      std::lock_guard<std::mutex> g(k.FStateLock);
      for (TKwClientSocket::TAhead& a : k.FAhead)
        if (!a.Arrived && body.size() >= 4) {
          ahead = a.Arrived = true;
          a.Compressed = flags & kfCompressed;
          a.Body = std::move(body);
          break;
        }
    }
    doneReading();
    if (!ok) break;
    if (flags & kfPush)
      DispatchBody(*this, std::move(body));
    else if (!ahead)
      KwServerLog('W', "Server", "Réponse du serveur sans requête ignorée");
  }
  if (Terminated()) return;
  k.ConnectionBroken(why);
}

// ---- TKwClientSocket ----------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwClientSocket, TComponent, m) {}

TKwClientSocket::TKwClientSocket(TComponent* AOwner) : TComponent(AOwner) {}

TKwClientSocket::~TKwClientSocket() { Close(); }

bool TKwClientSocket::Connected() const {
  std::lock_guard<std::mutex> g(FStateLock);
  return FSocket >= 0 && !FLost;
}

void TKwClientSocket::Open() {
  Close();
  int s;
  try {
    s = Sockets::Connect(Host, Port, ConnectTimeout);
  } catch (const ESocketError& e) {
    throw EKwSocketError(e.Message(), KW_ERR_NOTCONNECTED);
  }
  {
    std::lock_guard<std::mutex> g(FStateLock);
    FSocket = s;
    FLost = false;
    FClosing = false;
    FWaiting = false;
    FListenerReading = false;
    FReader = TKwFrameReader();
    FPushes.clear();
    FAhead.clear();
  }
  FConnectedHost = Host;
  FConnectionId.clear();
  FCompressed = false;
  FThread = ThreadClass ? ThreadClass(this) : std::make_unique<TKwClientThread>(this);
  FThread->Start();
}

void TKwClientSocket::StopThread() {
  if (!FThread) return;
  FThread->Terminate();
  if (TThread::CurrentThread() != FThread.get()) {
    FThread->WaitFor();
    FThread.reset();
  }
}

void TKwClientSocket::Close() {
  BeginClose();
  // An exchange of another thread wakes up with FClosing and leaves before
  // the descriptor goes.
  std::lock_guard<std::recursive_mutex> g(FExchangeLock);
  FinishClose();
}

void TKwClientSocket::BeginClose() {
  std::lock_guard<std::mutex> g(FStateLock);
  FClosing = true;
  Sockets::Shutdown(FSocket);
  FStateChanged.notify_all();
}

void TKwClientSocket::FinishClose() {
  StopThread();
  std::lock_guard<std::mutex> g(FStateLock);
  if (FSocket >= 0) Sockets::Close(FSocket);
  FSocket = -1;
  FLost = false;
  FClosing = false;
}

void TKwClientSocket::ConnectionBroken(const std::string& Why) {
  {
    std::lock_guard<std::mutex> g(FStateLock);
    if (FLost || FClosing || FSocket < 0) return;
    FLost = true;
    Sockets::Shutdown(FSocket);
    FStateChanged.notify_all();
  }
  KwServerLog('E', "Server", "Connexion au serveur " + FConnectedHost + " perdue : " + Why);
  if (OnConnectionLost) OnConnectionLost(this);
}

int TKwClientSocket::SendMessage(const std::string& WaitText) { return Exchange(FRequest, FAnswer); }

namespace {
std::atomic<uint64_t> GClientExchanges{0};
}  // namespace

uint64_t ClientExchangeCount() { return GClientExchanges.load(); }

int TKwClientSocket::Exchange(const TKwMessage& Request, TKwMessage& Answer) {
  GClientExchanges.fetch_add(1, std::memory_order_relaxed);
  std::lock_guard<std::recursive_mutex> g(FExchangeLock);
  return DoExchange(Request, Answer);
}

bool TKwClientSocket::TryExchange(const TKwMessage& Request, TKwMessage& Answer, int& Result) {
  std::unique_lock<std::recursive_mutex> g(FExchangeLock, std::try_to_lock);
  if (!g.owns_lock()) return false;
  Result = DoExchange(Request, Answer);
  return true;
}

int TKwClientSocket::TakeSocket(int& Socket) {
  std::unique_lock<std::mutex> l(FStateLock);
  // A pushed message the listener is reading comes first.
  auto free = [this] { return !FListenerReading || FLost || FClosing; };
  if (ReadTimeout <= 0) {
    FStateChanged.wait(l, free);
  } else if (!FStateChanged.wait_for(l, std::chrono::milliseconds(ReadTimeout), free)) {
    l.unlock();
    KwServerLog('E', "Server", "Message du serveur inachevé depuis " + std::to_string(ReadTimeout) +
                                   " ms : connexion fermée");
    BeginClose();
    FinishClose();
    return KW_ERR_TIMEOUT;
  }
  if (FLost) return KW_ERR_CONNECTIONLOST;
  if (FSocket < 0 || FClosing) return KW_ERR_NOTCONNECTED;
  Socket = FSocket;
  FWaiting = true;
  return 0;
}

// The listener is not woken: it comes back to the socket after its quiet
// time.
int TKwClientSocket::ReleaseSocket(int Result) {
  std::lock_guard<std::mutex> g(FStateLock);
  FWaiting = false;
  FLastExchange = std::chrono::steady_clock::now();
  return Result;
}

int TKwClientSocket::SendRequest(int Socket, const TKwMessage& Request) {
  if (Request.Size() < 4) return KW_ERR_SENDFAILED;
  if (Request.Size() > MaxFrameSize) {
    KwServerLog('E', "Server", "Message " + std::to_string(Request.Code()) + " de " + std::to_string(Request.Size()) +
                                   " octets non envoyé : limite " + std::to_string(MaxFrameSize));
    return KW_ERR_SENDFAILED;
  }
  bool packed = false;
  const bool sent = SendFrameOn(Socket, Request.Data(), FCompressed, 0, packed);
  FLastSentCompressed = packed;
  if (sent) return 0;
  ReleaseSocket(0);
  ConnectionBroken("envoi impossible");
  return KW_ERR_CONNECTIONLOST;
}

int TKwClientSocket::ReceiveAnswer(int Socket, TKwMessage& Answer, int32_t Code) {
  std::string why;
  int result = ReleaseSocket(ReadAnswer(Socket, Answer, why));
  if (!why.empty()) {
    ConnectionBroken(why);
  } else if (result == KW_ERR_TIMEOUT) {
    KwServerLog('E', "Server", "Pas de réponse du serveur au message " + std::to_string(Code) + " en " +
                                   std::to_string(ReadTimeout) + " ms : connexion fermée");
    // A late answer would be taken for the next one's.
    BeginClose();
    FinishClose();
  }
  return result;
}

int TKwClientSocket::DropAnswer(int Socket, int32_t Code) {
  TKwMessage dropped;
  int r = ReceiveAnswer(Socket, dropped, Code);
  if (r == KW_ERR_TIMEOUT || r == KW_ERR_CONNECTIONLOST || r == KW_ERR_NOTCONNECTED) return r;
  // ReceiveAnswer gave the socket back: the caller's read goes on.
  std::lock_guard<std::mutex> g(FStateLock);
  FWaiting = true;
  return 0;
}

int TKwClientSocket::DropAhead(int Socket) {
  std::vector<int32_t> codes;
  {
    std::lock_guard<std::mutex> g(FStateLock);
    for (const TAhead& a : FAhead)
      if (!a.Arrived) codes.push_back(a.Code);
    FAhead.clear();
  }
  for (int32_t code : codes)
    if (int r = DropAnswer(Socket, code)) return r;
  return 0;
}

int TKwClientSocket::DoExchange(const TKwMessage& Request, TKwMessage& Answer) {
  int s = -1;
  if (int r = TakeSocket(s)) return r;
  // The answer a request sent ahead still owes comes before this one's.
  if (int r = DropAhead(s)) return r;
  if (int r = SendRequest(s, Request)) return r == KW_ERR_SENDFAILED ? ReleaseSocket(r) : r;
  return ReceiveAnswer(s, Answer, Request.Code());
}

uint64_t TKwClientSocket::SendAhead() {
  GClientExchanges.fetch_add(1, std::memory_order_relaxed);
  std::lock_guard<std::recursive_mutex> g(FExchangeLock);
  int s = -1;
  if (TakeSocket(s)) return 0;
  {
    std::lock_guard<std::mutex> l(FStateLock);
    if (FAhead.size() >= kMaxAhead) {
      FWaiting = false;
      return 0;
    }
  }
  if (int r = SendRequest(s, FRequest)) {
    if (r == KW_ERR_SENDFAILED) ReleaseSocket(r);
    return 0;
  }
  std::lock_guard<std::mutex> l(FStateLock);
  FWaiting = false;
  FLastExchange = std::chrono::steady_clock::now();
  TAhead a;
  a.Ticket = ++FLastTicket;
  a.Code = FRequest.Code();
  FAhead.push_back(std::move(a));
  return FLastTicket;
}

int TKwClientSocket::CollectAhead(uint64_t Ticket) {
  std::lock_guard<std::recursive_mutex> g(FExchangeLock);
  int s = -1;
  if (int r = TakeSocket(s)) return r;
  for (;;) {
    TAhead a;
    {
      std::lock_guard<std::mutex> l(FStateLock);
      auto owed = std::find_if(FAhead.begin(), FAhead.end(), [&](const TAhead& A) { return A.Ticket == Ticket; });
      if (Ticket == 0 || owed == FAhead.end()) {
        FWaiting = false;
        return kAheadGone;
      }
      a = std::move(FAhead.front());
      FAhead.pop_front();
      if (a.Ticket == Ticket && a.Arrived) {
        // Read by the listener while the caller was away.
        FWaiting = false;
        FLastExchange = std::chrono::steady_clock::now();
        FLastAnswerCompressed = a.Compressed;
        FAnswer.Assign(std::move(a.Body));
        return FAnswer.Code();
      }
    }
    if (a.Ticket == Ticket) return ReceiveAnswer(s, FAnswer, a.Code);
    if (a.Arrived) continue;
    // The answer of an earlier request that nobody will collect.
    if (int r = DropAnswer(s, a.Code)) return r;
  }
}

int TKwClientSocket::ReadAnswer(int Socket, TKwMessage& Answer, std::string& Why) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ReadTimeout);
  bool late = false;
  auto stop = [&] {
    {
      std::lock_guard<std::mutex> g(FStateLock);
      if (FClosing || FLost) return true;
    }
    late = ReadTimeout > 0 && std::chrono::steady_clock::now() >= deadline;
    return late;
  };
  // No answer: the time-out, a close, or the connection broke for Reason.
  auto failed = [&](const std::string& Reason) {
    if (late) return KW_ERR_TIMEOUT;
    std::lock_guard<std::mutex> g(FStateLock);
    if (FClosing) return KW_ERR_NOTCONNECTED;
    if (!FLost) Why = Reason;
    return KW_ERR_CONNECTIONLOST;
  };
  // An answer usually comes within a few tens of microseconds.
  FReader.SpinMicros = kAnswerSpinMicros;
  struct TSpinOff {
    TKwFrameReader& R;
    ~TSpinOff() { R.SpinMicros = 0; }
  } spinOff{FReader};
  // The buffer of this thread's previous answer, for the next one.
  thread_local std::string spare;
  for (;;) {
    std::string body = std::move(spare);
    spare = std::string();
    uint8_t flags = 0;
    try {
      if (!FReader.ReadFrame(Socket, MaxFrameSize, stop, body, flags)) return failed("connexion fermée par le serveur");
    } catch (const EKwProtocolError& e) {
      // Also a frame cut short by the time-out or by Close.
      return failed(FReader.Status == Sockets::rsData ? "trame du serveur refusée : " + e.Message()
                                                      : "connexion fermée par le serveur");
    }
    if (flags & kfPush) {
      // Dispatched by the listener, on its thread.
      {
        std::lock_guard<std::mutex> g(FStateLock);
        FPushes.push_back(std::move(body));
      }
      FStateChanged.notify_all();
      continue;
    }
    FLastAnswerCompressed = flags & kfCompressed;
    try {
      Answer.Exchange(body);
      if (body.capacity() <= kKeptBuffer) spare = std::move(body);
    } catch (const EKwProtocolError& e) {
      Why = "réponse illisible : " + e.Message();
      return KW_ERR_CONNECTIONLOST;
    }
    return Answer.Code();
  }
}

// ---- TKwServerThread ----------------------------------------------------------

TKwServerThread::TKwServerThread(TKwServerSocket* Server, int Socket, std::string PeerIp)
    : FServer(Server), FSocket(Socket), FPeerIp(std::move(PeerIp)) {
  FConnectionId = Server->NextConnectionId();
  FConnectedSince = Now();
  FLastActivity = FConnectedSince;
  FIdleSince = FAcceptedAt = std::chrono::steady_clock::now();
}

TKwServerThread::~TKwServerThread() {
  Terminate();
  if (Started()) WaitFor();
  Sockets::Close(FSocket);
}

TDateTime TKwServerThread::LastActivity() const {
  std::lock_guard<std::mutex> g(FLock);
  return FLastActivity;
}

void TKwServerThread::Disconnect() {
  // No lock: a send blocked on a client that does not read must not hold
  // this up. The descriptor stays valid until the destructor.
  Sockets::Shutdown(FSocket);
}

bool TKwServerThread::PeerClosed() const { return Sockets::PeerClosed(FSocket); }

void TKwServerThread::Evict(const std::string& Why) {
  if (FEvicted.exchange(true)) return;
  LogRefusal('I', "Server", "Connexion " + FConnectionId + " (" + FPeerIp + ") fermée : " + Why);
  Disconnect();
}

void TKwServerThread::AnswerRefusal(int Result, const std::string& Text) {
  TKwMessage answer;
  answer.Prepare(Result);
  answer.WriteString(Text);
  if (!SendFrame(answer.Data(), 0)) Disconnect();
}

bool TKwServerThread::SendFrame(const std::string& Body, uint8_t Flags) {
  if (KwFramePacked(Body.size(), FCompressed)) {
    // Deflated before the lock: a push waits no longer than the send.
    std::string frame = KwEncodeFrame(Body, true, Flags);
    std::lock_guard<std::mutex> g(FLock);
    return Sockets::SendAll(FSocket, frame.data(), frame.size());
  }
  bool packed = false;
  std::lock_guard<std::mutex> g(FLock);
  return SendFrameOn(FSocket, Body, false, Flags, packed);
}

bool TKwServerThread::Push(const TKwMessage& Msg) { return SendFrame(Msg.Data(), kfPush); }

void TKwServerThread::LogRefusal(char Level, const std::string& Category, const std::string& Text) {
  if (Authenticated()) KwServerLog(Level, Category, Text);
  else FServer->LogPeerRefusal(FPeerIp, Level, Category, Text);
}

void TKwServerThread::ProcessMessage(TKwMessage& Request, TKwMessage& Answer) {
  throw EKwRefused(KW_ERR_UNKNOWNMSG, Format("Message %d non géré", {Request.Code()}));
}

void TKwServerThread::Answer(TKwMessage& Request) {
  const int32_t code = Request.Code();
  // The answer's buffer is the last one's, so that a page costs no
  // allocation; a large one is not kept.
  thread_local TKwMessage kept;
  struct TRelease {
    TKwMessage& M;
    ~TRelease() { M.ReleaseAbove(kKeptBuffer); }
  } release{kept};
  TKwMessage& answer = kept;
  answer.Prepare(0);
  auto refuse = [&](int Result, const std::string& Text) {
    answer.Prepare(Result);
    answer.WriteString(Text);
  };
  try {
    if (!FRefusal.empty()) {
      FCloseAfterAnswer = true;
      throw EKwRefused(KW_ERR_REFUSED, FRefusal);
    }
    ProcessMessage(Request, answer);
  } catch (const EKwRefused& e) {
    if (e.Result == KW_ERR_UNKNOWNMSG) LogRefusal('E', "Server", "Connexion " + FConnectionId + " : " + e.Message());
    refuse(e.Result, e.Message());
  } catch (const EKwProtocolError& e) {
    LogRefusal('E', "Server", "Connexion " + FConnectionId + " : message " + std::to_string(code) + " mal formé : " + e.Message());
    refuse(KW_ERR_BADMSG, Format("Message %d mal formé : %s", {code, e.Message()}));
  } catch (const std::exception& e) {
    LogRefusal('E', "Exception", "Connexion " + FConnectionId + " : message " + std::to_string(code) + " : " + e.what());
    refuse(KW_ERR_SERVER, Format("Erreur du serveur sur le message %d : %s", {code, std::string(e.what())}));
  }
  if (answer.Size() > FServer->MaxFrameSize) {
    KwServerLog('E', "Server", "Connexion " + FConnectionId + " : réponse au message " + std::to_string(code) + " de " +
                                   std::to_string(answer.Size()) + " octets refusée");
    refuse(KW_ERR_SERVER, Format("Réponse au message %d trop grande (%d octets)", {code, int64_t(answer.Size())}));
  }
  std::function<void()> after = std::move(FAfterAnswer);
  FAfterAnswer = nullptr;
  if (!SendFrame(answer.Data(), 0) || FCloseAfterAnswer) {
    Disconnect();
    return;
  }
  if (!after) return;
  try {
    after();
  } catch (const std::exception& e) {
    KwServerLog('E', "Exception", "Connexion " + FConnectionId + " : après le message " + std::to_string(code) + " : " + e.what());
  }
}

void TKwServerThread::SetPendingWork(std::unique_ptr<TKwPendingWork> Work) {
  FinishPendingWork();
  FPendingWork = std::move(Work);
}

void TKwServerThread::FinishPendingWork() {
  std::unique_ptr<TKwPendingWork> work = std::move(FPendingWork);
  if (!work) return;
  try {
    work->Finish();
  } catch (const std::exception& e) {
    KwServerLog('E', "Exception", "Connexion " + FConnectionId + " : " + e.what());
  }
}

bool TKwServerThread::TimedOut(const TKwFrameReader& Reader, std::string& Why) const {
  using namespace std::chrono;
  const auto now = steady_clock::now();
  if (const int login = FServer->LoginTimeout; login > 0 && now - FAcceptedAt >= milliseconds(login) && !Authenticated()) {
    Why = "pas de login en " + std::to_string(login) + " ms";
    return true;
  }
  if (Reader.InFrame()) {
    const int limit = FServer->RequestTimeout;
    if (limit <= 0 || now - Reader.FrameBegan() < milliseconds(limit)) return false;
    Why = "requête inachevée après " + std::to_string(limit) + " ms";
    return true;
  }
  // A refused connection waits for its first request no longer than for a frame.
  const int limit = FRefusal.empty() ? FServer->IdleTimeout : FServer->RequestTimeout;
  if (limit <= 0 || now - FIdleSince < milliseconds(limit)) return false;
  Why = "inactive depuis " + std::to_string(limit) + " ms";
  return true;
}

bool TKwServerThread::Admit(uint32_t Wire, uint32_t Raw, TKwFrameReader& Reader, std::string& Why) {
  const int64_t cost = int64_t{Wire} + Raw;
  if (cost <= int64_t{KW_LOGIN_FRAME_SIZE} || FServer->FrameBudget <= 0) return true;
  const auto began = std::chrono::steady_clock::now();
  if (!FServer->FBudget->Take(cost, FServer->FrameBudget, FServer->FrameBudgetWait,
                              [this] { return Terminated() || PeerClosed(); }, Why))
    return false;
  FHeld = cost;
  // The wait was the server's: the peer's time for the frame starts now.
  if (std::chrono::steady_clock::now() - began > std::chrono::milliseconds(kPollMs)) Reader.RestartClock();
  return true;
}

void TKwServerThread::Execute() {
  // The handlers run the back-end's statements on this thread.
  TMySqlThreadScope mysqlThread;
  ConnectionStarted();
  TKwFrameReader reader;
  reader.StopBetweenReceives = true;
  // A client that pages sends its next request at once: at most this much
  // of a processor per request for no thread wake-up then.
  reader.SpinMicros = kRequestSpinMicros;
  std::string timedOut;
  auto whileWaiting = [&] {
    if (!FWhileWaiting || reader.InFrame()) return;
    try {
      // A copy: the check may replace itself.
      std::function<void()> check = FWhileWaiting;
      check();
    } catch (const std::exception& e) {
      KwServerLog('E', "Exception", "Connexion " + FConnectionId + " : " + e.what());
    }
  };
  auto stop = [&] {
    whileWaiting();
    return Terminated() || TimedOut(reader, timedOut);
  };
  auto admit = [&](uint32_t Wire, uint32_t Raw, std::string& Why) { return Admit(Wire, Raw, reader, Why); };
  // Once the request is answered its buffer goes back, a large one to the
  // allocator, then the frame budget's room it held.
  auto giveBack = [&](TKwMessage& Request) {
    Request.ReleaseAbove(kKeptBuffer);
    if (FHeld == 0) return;
    FServer->FBudget->Give(FHeld);
    FHeld = 0;
  };
  TKwMessage request;
  while (!Terminated()) {
    // The work left steps while no byte of a request has come.
    while (FPendingWork && !Terminated() && !reader.Buffered() && Sockets::WaitReadable(FSocket, 0) == 0) {
      bool more = false;
      try {
        more = FPendingWork->Step();
      } catch (const std::exception& e) {
        KwServerLog('E', "Exception", "Connexion " + FConnectionId + " : " + e.what());
      }
      if (!more) FPendingWork.reset();
    }
    // Also between requests that come sooner than a poll.
    whileWaiting();
    std::string body = request.TakeBuffer();
    uint8_t flags = 0;
    const uint32_t maxSize = Authenticated() ? FServer->MaxFrameSize : std::min(FServer->MaxFrameSize, FServer->LoginFrameSize);
    try {
      if (!reader.ReadFrame(FSocket, maxSize, stop, body, flags, admit)) {
        if (!timedOut.empty()) LogRefusal('I', "Server", "Connexion " + FConnectionId + " (" + FPeerIp + ") fermée : " + timedOut);
        break;
      }
      if (flags & kfPush) throw EKwProtocolError("trame de client marquée comme envoi du serveur");
      request.Assign(std::move(body));
    } catch (const EKwFrameRefused& e) {
      LogRefusal('W', "Server", "Connexion " + FConnectionId + " (" + FPeerIp + ") : " + e.Message());
      AnswerRefusal(KW_ERR_LIMIT, e.Message());
      FIdleSince = std::chrono::steady_clock::now();
      continue;
    } catch (const EKwProtocolError& e) {
      if (!timedOut.empty())
        LogRefusal('I', "Server", "Connexion " + FConnectionId + " (" + FPeerIp + ") fermée : " + timedOut);
      else if (reader.Status == Sockets::rsData)
        LogRefusal('E', "Server", "Connexion " + FConnectionId + " (" + FPeerIp + ") fermée : " + e.Message());
      break;
    }
    FLastRequestCompressed = flags & kfCompressed;
    {
      std::lock_guard<std::mutex> g(FLock);
      FLastActivity = Now();
    }
    if (FPendingWork && !FPendingWork->MayWait(request)) FinishPendingWork();
    {
      const TBusyThread answering;
      Answer(request);
    }
    giveBack(request);
    FIdleSince = std::chrono::steady_clock::now();
  }
  giveBack(request);
  FPendingWork.reset();
  try {
    ConnectionEnded();
  } catch (const std::exception& e) {
    KwServerLog('E', "Exception", "Connexion " + FConnectionId + " : " + e.what());
  }
  Disconnect();
  FServer->ThreadEnded(this);
}

// ---- TKwServerThreadList ------------------------------------------------------

int TKwServerThreadList::Count() const {
  std::lock_guard<std::recursive_mutex> g(FLock);
  return static_cast<int>(FItems.size());
}

TKwServerThread* TKwServerThreadList::Get(int Index) const {
  std::lock_guard<std::recursive_mutex> g(FLock);
  if (Index < 0 || Index >= static_cast<int>(FItems.size()))
    throw EListError(Format("Indice de liste hors limites (%d)", {Index}));
  return FItems[static_cast<size_t>(Index)];
}

void TKwServerThreadList::ForEach(const std::function<void(TKwServerThread*)>& Proc) const {
  std::lock_guard<std::recursive_mutex> g(FLock);
  for (TKwServerThread* t : FItems) Proc(t);
}

// ---- TKwServerSocket ----------------------------------------------------------

class TKwServerSocket::TAcceptThread : public TThread {
public:
  explicit TAcceptThread(TKwServerSocket* Server) : FServer(Server) {}
  ~TAcceptThread() override {
    Terminate();
    if (Started()) WaitFor();
  }

protected:
  // Wakes a waiting Accept at once instead of at its next poll; the
  // listening socket is closed only after the thread has ended.
  void TerminatedSet() override { Sockets::Shutdown(FServer->FListen); }
  void Execute() override {
    while (!Terminated()) {
      std::string ip;
      int s = Sockets::Accept(FServer->FListen, kPollMs, ip);
      FServer->Reap(false);
      FServer->LogQuietRefusals();
      if (s >= 0) FServer->AcceptOne(s, ip);
    }
  }

private:
  TKwServerSocket* FServer;
};

TAV_DEFINE_COMPONENT(TKwServerSocket, TComponent, m) {
  m.Integer("Port", &TKwServerSocket::GetPort, &TKwServerSocket::SetPort).Default(KW_DEFAULT_PORT);
}

namespace {
// Forms that hold the sockets find their classes by name.
const bool kClassesRegistered = [] {
  RegisterClasses({&TKwClientSocket::StaticClass(), &TKwServerSocket::StaticClass()});
  return true;
}();
}  // namespace

// The refusals logged per peer address that has not logged in: a line
// written at most every second, the ones left out in between counted and
// added to the next line; a count whose address stays quiet is written on
// a line of its own a few seconds later (Tick, from the accepting thread),
// or when the server stops.
class TKwServerSocket::TRefusalLog {
public:
  using TClock = std::chrono::steady_clock;
  struct TLine {
    char Level;
    std::string Category, Text;
  };
  ~TRefusalLog() { Write(Flush(TClock::time_point::max())); }
  // The lines to write for a refusal to Peer: none when it is left out.
  std::vector<TLine> Take(const std::string& Peer, char Level, const std::string& Category, const std::string& Text) {
    const auto now = TClock::now();
    std::lock_guard<std::mutex> g(FLock);
    std::vector<TLine> lines;
    auto [it, fresh] = FPeers.try_emplace(Peer);
    TPeer& p = it->second;
    if (!fresh && now - p.Last < kInterval) {
      ++p.Left;
      return lines;
    }
    p.Last = now;
    std::string text = Text;
    if (p.Left > 0) text += Format(" (et %d autres refus de cette adresse non journalisés)", {p.Left});
    p.Left = 0;
    lines.push_back({Level, Category, std::move(text)});
    return lines;
  }
  // The lines of the counts of the addresses quiet for a second, every
  // few seconds.
  std::vector<TLine> Tick() {
    const auto now = TClock::now();
    std::lock_guard<std::mutex> g(FLock);
    if (FPeers.empty() || now - FLastFlush < kFlushEvery) return {};
    FLastFlush = now;
    return Flush(now - kInterval);
  }
  static void Write(const std::vector<TLine>& Lines) {
    for (const TLine& l : Lines) KwServerLog(l.Level, l.Category, l.Text);
  }

private:
  static constexpr auto kInterval = std::chrono::seconds(1);
  static constexpr auto kFlushEvery = std::chrono::seconds(5);
  struct TPeer {
    TClock::time_point Last;
    int64_t Left = 0;
  };
  // The lines of the counts left of the addresses whose last line was
  // written before Before (that line is then theirs); addresses with
  // nothing left are forgotten.
  std::vector<TLine> Flush(TClock::time_point Before) {
    std::vector<TLine> lines;
    const auto now = TClock::now();
    for (auto it = FPeers.begin(); it != FPeers.end();) {
      TPeer& p = it->second;
      if (p.Last >= Before) {
        ++it;
      } else if (p.Left > 0) {
        lines.push_back({'W', "Server", Format("Connexions de %s : %d refus de plus non journalisés", {it->first, p.Left})});
        p.Left = 0;
        p.Last = now;
        ++it;
      } else {
        it = FPeers.erase(it);
      }
    }
    return lines;
  }
  std::mutex FLock;
  std::map<std::string, TPeer> FPeers;
  TClock::time_point FLastFlush;
};

TKwServerSocket::TKwServerSocket(TComponent* AOwner)
    : TComponent(AOwner), FRefusalLog(std::make_unique<TRefusalLog>()), FBudget(std::make_unique<TFrameBudget>()) {}

int64_t TKwServerSocket::FrameBytesHeld() const { return FBudget->Used(); }

bool TKwServerSocket::MakeRoom(TKwServerThread* Thread, const std::string& PeerIp) {
  std::lock_guard<std::recursive_mutex> g(FThreads.FLock);
  // The address's connections that have not asked to log in, oldest first:
  // the new one takes the place of the oldest beyond the bound that have
  // waited their grace.
  if (const int most = LoginConnectionsPerAddress; most > 0) {
    std::vector<TKwServerThread*> silent;
    for (TKwServerThread* t : FThreads.FItems)
      if (t != Thread && !t->Evicted() && t->PeerAddress() == PeerIp && t->Silent()) silent.push_back(t);
    const auto waited = std::chrono::steady_clock::now() - std::chrono::milliseconds(std::max(0, SilentGrace));
    for (size_t i = 0; i + static_cast<size_t>(most) <= silent.size() && silent[i]->AcceptedAt() <= waited; ++i)
      silent[i]->Evict(Format("place donnée à une connexion plus récente de la même adresse (%d au plus sans login)", {most}));
  }
  if (MaxConnections <= 0) return true;
  // Over the cap, the oldest connection not logged in of the address that
  // has the most of them, when it has more than the new one's address.
  struct TPending {
    int Count = 0;
    TKwServerThread* Oldest = nullptr;
  };
  std::map<std::string, TPending> pending;
  int live = 0;
  for (TKwServerThread* t : FThreads.FItems) {
    if (t->Evicted()) continue;
    ++live;
    if (t == Thread || t->Authenticated()) continue;
    TPending& p = pending[t->PeerAddress()];
    if (!p.Oldest) p.Oldest = t;
    ++p.Count;
  }
  if (live <= MaxConnections) return true;
  const TPending* most = nullptr;
  for (const auto& [address, p] : pending)
    if (!most || p.Count > most->Count) most = &p;
  const auto own = pending.find(PeerIp);
  if (!most || most->Count <= (own == pending.end() ? 0 : own->second.Count)) return false;
  most->Oldest->Evict(Format("place donnée à une connexion d'une autre adresse (%d connexions au plus)", {MaxConnections}));
  return true;
}

void TKwServerSocket::LogPeerRefusal(const std::string& Peer, char Level, const std::string& Category, const std::string& Text) {
  TRefusalLog::Write(FRefusalLog->Take(Peer, Level, Category, Text));
}

void TKwServerSocket::LogQuietRefusals() { TRefusalLog::Write(FRefusalLog->Tick()); }

TKwServerSocket::~TKwServerSocket() {
  FDestroying = true;
  SetActive(false);
}

void TKwServerSocket::SetPort(int Port) {
  if (Active()) throw EKwSocketError("Le port ne peut pas changer pendant que le serveur écoute", KW_ERR_PORTACTIVE);
  if (Port < 0 || Port > 65535) throw EKwSocketError(Format("Port %d hors des limites 0 à 65535", {Port}), KW_ERR_PORTRANGE);
  FPort = Port;
}

void TKwServerSocket::SetActive(bool Value) {
  if (Value == Active()) return;
  if (Value) {
    FListen = Sockets::Listen(FPort, kListenBacklog, Address);
    FBoundPort = Sockets::LocalPort(FListen);
    FAcceptThread = std::make_unique<TAcceptThread>(this);
    FAcceptThread->Start();
    KwServerLog('I', "Server", Format("Serveur à l'écoute sur %s, port %d",
                                      {Address.empty() ? std::string("toutes les adresses") : Address, FBoundPort}));
    return;
  }
  FAcceptThread.reset();
  Sockets::Close(FListen);
  FListen = -1;
  FBoundPort = 0;
  Reap(true);
  KwServerLog('I', "Server", "Serveur arrêté");
}

std::string TKwServerSocket::NextConnectionId() {
  std::lock_guard<std::mutex> g(FIdLock);
  return IntToHex(++FNextId, 8);
}

void TKwServerSocket::AcceptOne(int Socket, const std::string& PeerIp) {
  std::unique_ptr<TKwServerThread> owned;
  try {
    owned = ThreadClass ? ThreadClass(this, Socket, PeerIp) : std::make_unique<TKwServerThread>(this, Socket, PeerIp);
  } catch (const std::exception& e) {
    KwServerLog('E', "Exception", std::string("Connexion de ") + PeerIp + " : " + e.what());
    Sockets::Close(Socket);
    return;
  }
  TKwServerThread* t = owned.get();
  {
    std::lock_guard<std::mutex> g(FDoneLock);
    FAll.push_back(std::move(owned));
  }
  {
    std::lock_guard<std::recursive_mutex> g(FThreads.FLock);
    FThreads.FItems.push_back(t);
  }
  bool accept = true;
  const bool full = !MakeRoom(t, PeerIp);
  if (full) {
    // Answered from its own thread, so that the refusal reaches the client.
    if (Logger()->VerboseEnabled())
      KwServerLog('V', "Server", Format("Connexion %s de %s refusée : %d connexions au plus", {t->ConnectionId(), PeerIp, MaxConnections}));
    t->RefuseWith(Format("Le serveur a atteint son nombre maximal de connexions (%d)", {MaxConnections}));
  } else if (OnConnect) {
    try {
      OnConnect(t, accept);
    } catch (const std::exception& e) {
      KwServerLog('E', "Exception", std::string("OnConnect : ") + e.what());
      accept = false;
    }
  }
  if (!accept) {
    LogPeerRefusal(PeerIp, 'I', "Server", "Connexion de " + PeerIp + " refusée");
    t->Terminate();
  } else if (!full && Logger()->VerboseEnabled()) {
    KwServerLog('V', "Server", "Connexion " + t->ConnectionId() + " de " + PeerIp);
  }
  // A refused thread starts only to leave the list the ordinary way.
  t->Start();
}

void TKwServerSocket::ThreadEnded(TKwServerThread* Thread) {
  {
    std::lock_guard<std::recursive_mutex> g(FThreads.FLock);
    auto& v = FThreads.FItems;
    v.erase(std::remove(v.begin(), v.end(), Thread), v.end());
  }
  if (Logger()->VerboseEnabled()) KwServerLog('V', "Server", "Fin de la connexion " + Thread->ConnectionId());
  if (OnDisconnect && !FDestroying) {
    try {
      OnDisconnect(Thread);
    } catch (const std::exception& e) {
      KwServerLog('E', "Exception", std::string("OnDisconnect : ") + e.what());
    }
  }
  std::lock_guard<std::mutex> g(FDoneLock);
  FDone.push_back(Thread);
}

void TKwServerSocket::Reap(bool All) {
  if (All) {
    std::vector<TKwServerThread*> running;
    {
      std::lock_guard<std::recursive_mutex> g(FThreads.FLock);
      running = FThreads.FItems;
    }
    for (auto it = running.rbegin(); it != running.rend(); ++it) (*it)->Terminate();
  }
  std::vector<std::unique_ptr<TKwServerThread>> dead;
  {
    std::lock_guard<std::mutex> g(FDoneLock);
    for (auto it = FAll.begin(); it != FAll.end();) {
      bool done = All || std::find(FDone.begin(), FDone.end(), it->get()) != FDone.end();
      if (done) {
        dead.push_back(std::move(*it));
        it = FAll.erase(it);
      } else {
        ++it;
      }
    }
    if (All) FDone.clear();
    else
      for (auto& d : dead) FDone.erase(std::remove(FDone.begin(), FDone.end(), d.get()), FDone.end());
  }
  // Last first: their destructors wait for the threads to end.
  while (!dead.empty()) dead.pop_back();
  if (All) {
    std::lock_guard<std::mutex> g(FDoneLock);
    FDone.clear();
  }
}

void TKwServerSocket::UpdateProjectList() {
  std::vector<std::string> names;
  std::error_code ec;
  if (!ProjectsPath.empty())
    for (const auto& e : std::filesystem::directory_iterator(ProjectsPath, ec))
      if (e.is_directory(ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
  std::lock_guard<std::mutex> g(FProjectLock);
  FProjects = std::move(names);
}

std::vector<std::string> TKwServerSocket::ProjectList() const {
  std::lock_guard<std::mutex> g(FProjectLock);
  return FProjects;
}
