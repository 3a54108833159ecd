// The transport between the clients and the application server: the client
// socket with its listener thread, and the listening socket with one thread
// per connection. Frames and fields are KwFrame's (docs/protocol.md).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "TavVcl/server/KwFrame.h"
#include "platform/gui/Components.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Threads.h"

inline constexpr int KW_DEFAULT_PORT = 3132;

// What SendMessage answers when no answer came.
enum : int {
  KW_ERR_NOTCONNECTED = 103,     // the socket is not connected
  KW_ERR_SENDFAILED = 109,       // the request could not be sent (too large)
  KW_ERR_TIMEOUT = 110,          // no answer within ReadTimeout; the connection is closed
  KW_ERR_CONNECTIONLOST = 116,   // the connection broke or the answer was malformed
};
// Errors of the listening socket.
enum : int {
  KW_ERR_PORTACTIVE = 102,  // SetPort while active
  KW_ERR_PORTRANGE = 104,   // SetPort outside 0 to 65535
};
// Results the server answers for a request it cannot serve (a text follows).
enum : int {
  KW_ERR_UNKNOWNMSG = 901,   // no handler for the code
  KW_ERR_BADMSG = 902,       // a field missing or of another type
  KW_ERR_SERVER = 903,       // the handler failed
  KW_ERR_NOTLOGGED = 904,    // the message needs a logged-in connection
  KW_ERR_REFUSED = 905,      // the server accepts no new connection
  KW_ERR_NOTFOUND = 906,     // no connection with that identifier
  KW_ERR_LIMIT = 907,        // a bound of the server (frames being read, locks held) refuses it; the connection goes on
};

class EKwSocketError : public ETavrixException {
public:
  EKwSocketError(std::string Message, int Code) : ETavrixException(std::move(Message)), ErrorCode(Code) {}
  const char* ClassName() const override { return "EKwSocketError"; }
  int ErrorCode;
};

// Raised by a server handler to answer Result (not 0) and Text instead of
// its normal answer.
class EKwRefused : public ETavrixException {
public:
  EKwRefused(int Result, std::string Text) : ETavrixException(std::move(Text)), Result(Result) {}
  const char* ClassName() const override { return "EKwRefused"; }
  int Result;
};

// Log line of the transport and the server ('E', 'W', 'I' or 'V').
void KwServerLog(char Level, const std::string& Category, const std::string& Text);

class TKwClientSocket;

// ---- client -------------------------------------------------------------------

// Reads the frames of a socket through a buffer (a small frame comes in one
// receive). One reader per socket; one thread reads at a time.
class TKwFrameReader {
public:
  // The next frame (see KwReadFrame): false when the data ended before it
  // began or Stop answered true while waiting. Status tells why it failed.
  bool ReadFrame(int Socket, uint32_t MaxSize, const std::function<bool()>& Stop, std::string& Body, uint8_t& Flags,
                 const TKwFrameAdmit& Admit = nullptr);
  // Whether bytes already received wait in the buffer.
  bool Buffered() const { return FPos < FEnd; }
  // Whether the frame being read has begun (a byte of it came), and when.
  bool InFrame() const { return FInFrame; }
  std::chrono::steady_clock::time_point FrameBegan() const { return FFrameBegan; }
  // The frame being read counts its time from now (it waited for room).
  void RestartClock() { FFrameBegan = std::chrono::steady_clock::now(); }
  int Status = 0;  // Sockets::TRecvStatus of the last failed read
  // Whether Stop is also asked after each receive, not only while no data
  // comes (a peer that trickles its bytes is then not waited for).
  bool StopBetweenReceives = false;
  // Microseconds to keep looking for data before sleeping on the socket
  // (an answer that comes that soon costs no thread wake-up).
  int SpinMicros = 0;

private:
  void BeginFrame();
  bool FInFrame = false;
  std::chrono::steady_clock::time_point FFrameBegan;
  bool Read(int Socket, void* Buffer, size_t Size, const std::function<bool()>& Stop);
  std::vector<char> FData;
  size_t FPos = 0, FEnd = 0;
};

// Listener of a client socket: reads the frames the server sends while no
// request waits for its answer (the waiting caller reads its answer
// itself), and hands pushed messages to DispatchMsg.
class TKwClientThread : public TThread {
public:
  explicit TKwClientThread(TKwClientSocket* Socket);
  ~TKwClientThread() override;
  TKwClientSocket* Socket() const { return FSocket; }
  // A message the server sent unasked; it gets no answer. Runs on this thread.
  virtual void DispatchMsg(TKwMessage& Msg) {}

protected:
  void Execute() override;

private:
  TKwClientSocket* FSocket;
};

using TKwClientThreadClass = std::function<std::unique_ptr<TKwClientThread>(TKwClientSocket*)>;

// The requests the client sockets of the process have exchanged with their
// servers so far, each one round trip (the benchmarks count with it).
uint64_t ClientExchangeCount();

class TKwClientSocket : public TComponent {
  TAV_PERSISTENT(TKwClientSocket)
public:
  explicit TKwClientSocket(TComponent* AOwner = nullptr);
  ~TKwClientSocket() override;

  // Where to connect and how.
  std::string Host = "LocalHost";
  int Port = KW_DEFAULT_PORT;
  bool Compression = false;       // asked for at the handshake
  int ConnectTimeout = 10000;     // ms
  static constexpr int kDefaultReadTimeout = 120000;
  int ReadTimeout = kDefaultReadTimeout;  // ms to wait for an answer, <= 0 for ever
  uint32_t MaxFrameSize = KW_MAX_FRAME_SIZE;
  // The listener's class; TKwClientThread when not set.
  TKwClientThreadClass ThreadClass;
  // Called once when an open connection breaks (on the thread that saw it).
  // It must not free the socket.
  std::function<void(TKwClientSocket*)> OnConnectionLost;

  // Opens the connection and starts the listener; raises EKwSocketError
  // (KW_ERR_NOTCONNECTED) with the reason.
  void Open();
  void Close();
  bool Connected() const;
  TKwClientThread* Thread() const { return FThread.get(); }

  // Set by the handshake (ConnectToRereviru).
  const std::string& ConnectionId() const { return FConnectionId; }
  void SetConnectionId(const std::string& Id) { FConnectionId = Id; }
  const std::string& ConnectedHost() const { return FConnectedHost; }
  bool Compressed() const { return FCompressed; }
  void SetCompressed(bool Value) { FCompressed = Value; }
  // Server time minus local time (days), measured at the handshake.
  double ServerTimeOffset = 0;

  // The request under construction and the last answer, for one caller at
  // a time (the owner's thread).
  void PrepareMessage(int32_t Code) { FRequest.Prepare(Code); }
  void WriteInteger(int32_t V) { FRequest.WriteInteger(V); }
  void WriteInt64(int64_t V) { FRequest.WriteInt64(V); }
  void WriteID(uint64_t V) { FRequest.WriteID(V); }
  void WriteBoolean(bool V) { FRequest.WriteBoolean(V); }
  void WriteDouble(double V) { FRequest.WriteDouble(V); }
  void WriteString(std::string_view V) { FRequest.WriteString(V); }
  void WriteStream(TMemoryStream* V) { FRequest.WriteStream(V); }
  // Sends the prepared request and waits for its answer: the server's
  // result (0 success; otherwise the answer holds an error text), or one of
  // the KW_ERR_ numbers above. WaitText is what a wait window would show.
  int SendMessage(const std::string& WaitText = std::string());
  int32_t ReadInteger() { return FAnswer.ReadInteger(); }
  int64_t ReadInt64() { return FAnswer.ReadInt64(); }
  uint64_t ReadID() { return FAnswer.ReadID(); }
  bool ReadBoolean() { return FAnswer.ReadBoolean(); }
  double ReadDouble() { return FAnswer.ReadDouble(); }
  std::string ReadString() { return FAnswer.ReadString(); }
  std::unique_ptr<TMemoryStream> ReadStream() { return FAnswer.ReadStream(); }
  TKwMessage& Request() { return FRequest; }
  TKwMessage& Answer() { return FAnswer; }

  // One request and its answer with messages of the caller's own; the
  // exchanges of all threads are serialised. TryExchange gives up (false)
  // when another exchange is under way.
  int Exchange(const TKwMessage& Request, TKwMessage& Answer);
  bool TryExchange(const TKwMessage& Request, TKwMessage& Answer, int& Result);

  // Requests sent before their answers are needed (the next pages of a
  // query read in order), so that the server prepares them while the
  // caller works: SendAhead sends the prepared request and gives a ticket,
  // 0 when it did not go (kMaxAhead answers owed already, or no
  // connection). CollectAhead waits for that answer into Answer() and gives
  // its result as SendMessage does, after dropping the answers of requests
  // sent before it; kAheadGone when the ticket is not owed any more: any
  // other exchange reads and drops every answer owed, so that the request
  // must be sent again.
  static constexpr int kAheadGone = -1;
  static constexpr size_t kMaxAhead = 3;
  uint64_t SendAhead();
  int CollectAhead(uint64_t Ticket);

  // Whether the last request sent, and the last answer received, travelled
  // compressed.
  bool LastSentCompressed() const { return FLastSentCompressed; }
  bool LastAnswerCompressed() const { return FLastAnswerCompressed; }

private:
  friend class TKwClientThread;
  int DoExchange(const TKwMessage& Request, TKwMessage& Answer);
  // Waits until the listener is off the socket and takes it for the
  // caller's read: 0 with Socket set, or a KW_ERR_ number.
  int TakeSocket(int& Socket);
  // Gives the socket back after a caller's read.
  int ReleaseSocket(int Result);
  // Sends Request as a frame: 0, or a KW_ERR_ number.
  int SendRequest(int Socket, const TKwMessage& Request);
  // ReadAnswer, the connection closed on a broken link or a time-out.
  int ReceiveAnswer(int Socket, TKwMessage& Answer, int32_t Code);
  // Reads and drops the answer of one request sent ahead, keeping the
  // socket; 0, or the KW_ERR_ number that closed the connection.
  int DropAnswer(int Socket, int32_t Code);
  // Reads and drops the answers of the requests sent ahead; 0 or a KW_ERR_ number.
  int DropAhead(int Socket);
  // Reads frames until the answer; pushed messages on the way go to the
  // listener. The result, or a KW_ERR_ number; Why tells when the
  // connection broke.
  int ReadAnswer(int Socket, TKwMessage& Answer, std::string& Why);
  void ConnectionBroken(const std::string& Why);
  void StopThread();
  // Close in two steps: wake everything up, then (with the exchange lock
  // held) release the descriptor.
  void BeginClose();
  void FinishClose();

  TKwMessage FRequest, FAnswer;
  std::unique_ptr<TKwClientThread> FThread;
  std::string FConnectionId, FConnectedHost;
  bool FCompressed = false;
  bool FLastSentCompressed = false, FLastAnswerCompressed = false;

  std::recursive_mutex FExchangeLock;  // one exchange at a time (the lost-connection hook may Close)
  mutable std::mutex FStateLock;
  std::condition_variable FStateChanged;
  int FSocket = -1;
  bool FLost = false;         // broke since Open
  bool FClosing = false;
  bool FWaiting = false;          // a caller reads its answer
  bool FListenerReading = false;  // the listener reads a frame
  std::chrono::steady_clock::time_point FLastExchange;  // end of the last exchange
  TKwFrameReader FReader;
  std::vector<std::string> FPushes;  // read by a caller, for the listener
  // The requests sent ahead whose answers are owed, oldest first, with the
  // answer once the listener read it (answers come in order).
  struct TAhead {
    uint64_t Ticket = 0;
    int32_t Code = 0;
    bool Arrived = false, Compressed = false;
    std::string Body;
  };
  std::deque<TAhead> FAhead;
  uint64_t FLastTicket = 0;
};

// ---- server -------------------------------------------------------------------

class TKwServerSocket;

// Work a handler leaves to be done between a connection's requests, on
// its thread (the rest of a query's rows): stepped while no request waits,
// finished before a request that cannot be answered alongside it, dropped
// when the connection ends.
class TKwPendingWork {
public:
  virtual ~TKwPendingWork() = default;
  // A short slice of the work; false once it is done.
  virtual bool Step() = 0;
  // Whether Request may be answered while the work is not done.
  virtual bool MayWait(const TKwMessage& Request) const = 0;
  // The rest of the work at once.
  virtual void Finish() = 0;
};

// One connection's thread: reads requests and answers each one.
class TKwServerThread : public TThread {
public:
  TKwServerThread(TKwServerSocket* Server, int Socket, std::string PeerIp);
  ~TKwServerThread() override;
  TKwServerSocket* Server() const { return FServer; }
  const std::string& ConnectionId() const { return FConnectionId; }
  const std::string& PeerAddress() const { return FPeerIp; }
  TDateTime ConnectedSince() const { return FConnectedSince; }
  TDateTime LastActivity() const;
  bool Compressed() const { return FCompressed; }
  void SetCompressed(bool Value) { FCompressed = Value; }
  // Whether the last request came compressed.
  bool LastRequestCompressed() const { return FLastRequestCompressed; }
  // Sends a message the client did not ask for (a push); false when the
  // connection is gone.
  bool Push(const TKwMessage& Msg);
  // Closes the connection from any thread; the thread then ends.
  void Disconnect();
  // Whether the peer closed the connection (or it was closed), at once.
  bool PeerClosed() const;
  // Closes the connection once the answer being built is sent.
  void DisconnectAfterAnswer() { FCloseAfterAnswer = true; }
  // Work of a handler to run once its answer is sent, before the next
  // request is read (a later call replaces it); on this thread.
  void AfterAnswer(std::function<void()> Work) { FAfterAnswer = std::move(Work); }
  // Called on this thread before it waits for each request, then about
  // every 200 ms while no byte of one has come (a check of how long the
  // connection stayed idle); nullptr: none. Set from this thread.
  void WhileWaiting(std::function<void()> Check) { FWhileWaiting = std::move(Check); }
  // The work left between requests (see TKwPendingWork), on this thread; a
  // previous one is finished first.
  void SetPendingWork(std::unique_ptr<TKwPendingWork> Work);
  // Finishes the work left, if any.
  void FinishPendingWork();
  // Answers the connection's first request with KW_ERR_REFUSED and Text,
  // then closes it. Set before the thread starts.
  void RefuseWith(const std::string& Text) { FRefusal = Text; }
  // Whether the peer logged in: until then only frames of the server's
  // LoginFrameSize are read, and the connection must log in within the
  // server's LoginTimeout. The base class has no login and answers true.
  virtual bool Authenticated() const { return true; }
  // Whether the connection has not asked to log in yet: it counts against
  // the server's LoginConnectionsPerAddress. The base class: never.
  virtual bool Silent() const { return false; }
  // Closes the connection to make room for another one (logged with Why).
  void Evict(const std::string& Why);
  bool Evicted() const { return FEvicted; }
  std::chrono::steady_clock::time_point AcceptedAt() const { return FAcceptedAt; }
  // Logs a line about a request of this connection that was refused, or
  // about the connection's closing; before the login through the server's
  // LogPeerRefusal.
  void LogRefusal(char Level, const std::string& Category, const std::string& Text);

protected:
  void Execute() override;
  void TerminatedSet() override { Disconnect(); }
  // Fills Answer (already started with result 0) for Request. The base
  // answers KW_ERR_UNKNOWNMSG. Raising EKwRefused answers its result and
  // text; EKwProtocolError (a field read wrong) answers KW_ERR_BADMSG; any
  // other exception is logged and answers KW_ERR_SERVER.
  virtual void ProcessMessage(TKwMessage& Request, TKwMessage& Answer);
  // Before the first request, and after the last one (on this thread).
  virtual void ConnectionStarted() {}
  virtual void ConnectionEnded() {}

private:
  void Answer(TKwMessage& Request);
  bool SendFrame(const std::string& Body, uint8_t Flags);
  // Whether the read under way must end: the connection idle past the
  // server's IdleTimeout, not logged in within its LoginTimeout, or a frame
  // begun longer than its RequestTimeout ago (Why tells which).
  bool TimedOut(const TKwFrameReader& Reader, std::string& Why) const;
  // Whether a frame whose body is Wire bytes (Raw inflated) fits the
  // server's budget now or within its wait; the room is held until the
  // request is answered.
  bool Admit(uint32_t Wire, uint32_t Raw, TKwFrameReader& Reader, std::string& Why);
  // Answers a frame that was dropped unread.
  void AnswerRefusal(int Result, const std::string& Text);

  TKwServerSocket* FServer;
  int FSocket;
  std::string FPeerIp, FConnectionId, FRefusal;
  std::chrono::steady_clock::time_point FIdleSince;  // end of the last answer
  std::chrono::steady_clock::time_point FAcceptedAt;
  std::atomic<bool> FEvicted{false};
  int64_t FHeld = 0;  // bytes of the frame budget held for the request
  TDateTime FConnectedSince;
  TDateTime FLastActivity;
  std::atomic<bool> FCompressed{false};
  std::atomic<bool> FLastRequestCompressed{false};
  bool FCloseAfterAnswer = false;
  std::function<void()> FAfterAnswer;
  std::function<void()> FWhileWaiting;
  std::unique_ptr<TKwPendingWork> FPendingWork;
  mutable std::mutex FLock;  // the socket's writes and LastActivity
};

// The class of the connection threads a server socket creates.
using TKwServerThreadClass = std::function<std::unique_ptr<TKwServerThread>(TKwServerSocket*, int Socket, const std::string& PeerIp)>;

// The running connection threads. Get's result stays valid while the list
// is locked.
class TKwServerThreadList {
public:
  int Count() const;
  TKwServerThread* Get(int Index) const;
  void Lock() const { FLock.lock(); }
  void Unlock() const { FLock.unlock(); }
  // Calls Proc for each thread with the list locked.
  void ForEach(const std::function<void(TKwServerThread*)>& Proc) const;

private:
  friend class TKwServerSocket;
  mutable std::recursive_mutex FLock;
  std::vector<TKwServerThread*> FItems;
};

class TKwServerSocket : public TComponent {
  TAV_PERSISTENT(TKwServerSocket)
public:
  explicit TKwServerSocket(TComponent* AOwner = nullptr);
  ~TKwServerSocket() override;

  int GetPort() const { return FPort; }
  // Raises EKwSocketError 102 while active, 104 outside 0 to 65535
  // (0: a free port, see BoundPort).
  void SetPort(int Port);
  // The port listened on while active.
  int BoundPort() const { return FBoundPort; }
  bool Active() const { return FListen >= 0; }
  // The IPv4 address listened on ("127.0.0.1"); empty: every interface.
  // Read when the socket opens.
  std::string Address;
  // Opens (raises ESocketError when the port cannot be had) or closes; closing
  // ends every connection, the last one first.
  void SetActive(bool Value);

  // The class of the connection threads; TKwServerThread when not set.
  TKwServerThreadClass ThreadClass;
  TKwServerThreadList& Threads() { return FThreads; }
  // Offered at the handshake to clients that ask for it.
  bool Compression = true;
  uint32_t MaxFrameSize = KW_MAX_FRAME_SIZE;
  // Largest frame, raw or inflated, read from a connection that has not
  // logged in.
  uint32_t LoginFrameSize = KW_LOGIN_FRAME_SIZE;
  // A connection that sends no request for IdleTimeout ms, or whose request
  // frame has not arrived whole RequestTimeout ms after its first byte, is
  // closed (the ordinary end: its locks go). <= 0: no limit.
  int IdleTimeout = 3600 * 1000;
  int RequestTimeout = 60 * 1000;
  // A connection holding a transaction that sends no request to its
  // database for this many ms has the transaction rolled back (see
  // KwSrvDatabase.h). <= 0: no limit.
  std::atomic<int> TransactionIdleTimeout{120 * 1000};
  // Connections served at once; one more takes the place of the oldest
  // connection not logged in of the peer address that has the most of
  // them, when that address has more than the new one's; else it is
  // answered KW_ERR_REFUSED and closed. <= 0: no limit.
  int MaxConnections = 1000;
  // Bytes of the frame bodies being read and served at once, over every
  // connection (a compressed body counts its bytes on the wire and its
  // bytes inflated): a frame whose body would pass it waits up to
  // FrameBudgetWait ms for others to be answered; a body larger than the
  // whole budget, or one that still finds no room, is read and dropped
  // and answered KW_ERR_LIMIT, the connection going on. Bodies of
  // KW_LOGIN_FRAME_SIZE bytes or less are not counted. <= 0: no budget.
  int64_t FrameBudget = 512ll << 20;
  int FrameBudgetWait = 30 * 1000;
  // A connection that has not logged in this many ms after it was
  // accepted is closed. <= 0: no limit.
  int LoginTimeout = 10 * 1000;
  // Connections of one peer address that have not asked to log in yet;
  // one more takes the place of the oldest of them that has waited
  // SilentGrace ms or more (a burst of logins from one address, an
  // office behind one router, sends each login within that time).
  // <= 0: no limit.
  int LoginConnectionsPerAddress = 4;
  int SilentGrace = 1000;
  // Bytes of frame bodies the budget holds now.
  int64_t FrameBytesHeld() const;

  // Folder of the projects (one sub-folder each) and the list of their names
  // that UpdateProjectList rebuilds.
  std::string ProjectsPath;
  void UpdateProjectList();
  std::vector<std::string> ProjectList() const;

  // A new connection, already in the list and not yet running: Accept false
  // closes it. Called on the accepting thread.
  std::function<void(TKwServerThread* Socket, bool& Accept)> OnConnect;
  // A connection ended and left the list; not while the socket is destroyed.
  // Called on the ending thread.
  std::function<void(TKwServerThread* Socket)> OnDisconnect;

  // Identifier for a new connection.
  std::string NextConnectionId();
  // Logs a line about a refusal to Peer (an address) that has not logged
  // in: at most one a second per address, the lines left out in between
  // counted on the next one that address gets.
  void LogPeerRefusal(const std::string& Peer, char Level, const std::string& Category, const std::string& Text);

private:
  friend class TKwServerThread;
  class TAcceptThread;
  class TRefusalLog;
  class TFrameBudget;
  // Makes room for the connection just accepted from PeerIp (see
  // MaxConnections and LoginConnectionsPerAddress); false when it must be
  // refused.
  bool MakeRoom(TKwServerThread* Thread, const std::string& PeerIp);
  void AcceptOne(int Socket, const std::string& PeerIp);
  // The counts of refusals left out for addresses gone quiet, every few
  // seconds (called by the accepting thread).
  void LogQuietRefusals();
  void ThreadEnded(TKwServerThread* Thread);
  void Reap(bool All);

  int FPort = KW_DEFAULT_PORT;
  int FBoundPort = 0;
  int FListen = -1;
  bool FDestroying = false;
  std::unique_ptr<TAcceptThread> FAcceptThread;
  TKwServerThreadList FThreads;
  std::mutex FDoneLock;
  std::vector<std::unique_ptr<TKwServerThread>> FAll;  // owned, running or ended
  std::vector<TKwServerThread*> FDone;                  // ended, to free
  mutable std::mutex FProjectLock;
  std::vector<std::string> FProjects;
  std::mutex FIdLock;
  uint32_t FNextId = 0;
  std::unique_ptr<TRefusalLog> FRefusalLog;
  std::unique_ptr<TFrameBudget> FBudget;
};
