// Client and server sockets over loopback: typed fields, compression,
// client error numbers, refused frames and the listening socket's rules.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

#include <fstream>
#include <sstream>

#include "LoopbackPeer.h"
#include "ServerFixture.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TestDb.h"
#include "platform/os/Process.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "platform/os/Sockets.h"
#include "platform/rtl/Classes.h"

using srvtest::ServerTest;

namespace {

// Test-only: answers every field of the request back, in order.
constexpr int32_t kEcho = 9902;
// Test-only: waits the Integer's milliseconds before answering.
constexpr int32_t kSlow = 9903;

void RegisterTestMessages() {
  RegisterServerMessage(
      kEcho,
      [](TServerThread&, TKwMessage& Rq, TKwMessage& A) {
        while (!Rq.Eof()) {
          switch (Rq.PeekTag()) {
            case kwtInteger: A.WriteInteger(Rq.ReadInteger()); break;
            case kwtInt64: A.WriteInt64(Rq.ReadInt64()); break;
            case kwtID: A.WriteID(Rq.ReadID()); break;
            case kwtBoolean: A.WriteBoolean(Rq.ReadBoolean()); break;
            case kwtDouble: A.WriteDouble(Rq.ReadDouble()); break;
            case kwtString: A.WriteString(Rq.ReadString()); break;
            case kwtNull: Rq.ReadNull(), A.WriteNull(); break;
            default: {
              auto s = Rq.ReadStream();
              A.WriteStream(s.get());
            }
          }
        }
      },
      kaAnyone);
  RegisterServerMessage(
      kSlow, [](TServerThread&, TKwMessage& Rq, TKwMessage&) { Sleep(static_cast<uint32_t>(Rq.ReadInteger())); },
      kaAnyone);
}

class Transport : public ServerTest {
protected:
  void SetUp() override {
    ServerTest::SetUp();
    RegisterTestMessages();
  }
};

TEST_F(Transport, EveryFieldTypeRoundTrips) {
  for (bool compression : {false, true}) {
    auto c = Connect("", compression);
    ASSERT_EQ(c->Compressed(), compression);
    TMemoryStream stream;
    const std::string bytes(3000, '\x7f');  // large enough to compress
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    TMemoryStream empty;
    const std::string text("é\0\r\n~|\x03", 8);
    c->PrepareMessage(kEcho);
    for (int32_t v : {0, -1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) c->WriteInteger(v);
    for (int64_t v : {int64_t(0), std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()}) c->WriteInt64(v);
    for (uint64_t v : {uint64_t(0), uint64_t(0xFFFFFFFFu), uint64_t(5000000001u), UINT64_MAX}) c->WriteID(v);
    c->Request().WriteNull();
    c->WriteBoolean(true);
    c->WriteBoolean(false);
    for (double v : {0.0, -0.0, 46000.5 + 1.0 / 86400, 1e308, std::numeric_limits<double>::denorm_min()}) c->WriteDouble(v);
    c->WriteString("");
    c->WriteString(text);
    c->WriteStream(&stream);
    c->WriteStream(&empty);
    c->WriteStream(nullptr);
    ASSERT_EQ(c->SendMessage(), 0);
    EXPECT_EQ(c->LastAnswerCompressed(), compression);
    for (int32_t v : {0, -1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()})
      EXPECT_EQ(c->ReadInteger(), v);
    for (int64_t v : {int64_t(0), std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()})
      EXPECT_EQ(c->ReadInt64(), v);
    for (uint64_t v : {uint64_t(0), uint64_t(0xFFFFFFFFu), uint64_t(5000000001u), UINT64_MAX}) EXPECT_EQ(c->ReadID(), v);
    EXPECT_EQ(c->Answer().PeekTag(), kwtNull);
    c->Answer().ReadNull();
    EXPECT_TRUE(c->ReadBoolean());
    EXPECT_FALSE(c->ReadBoolean());
    for (double v : {0.0, -0.0, 46000.5 + 1.0 / 86400, 1e308, std::numeric_limits<double>::denorm_min()}) {
      double got = c->ReadDouble();
      EXPECT_EQ(got, v);
      EXPECT_EQ(std::signbit(got), std::signbit(v));
    }
    EXPECT_EQ(c->ReadString(), "");
    EXPECT_EQ(c->ReadString(), text);
    auto s = c->ReadStream();
    ASSERT_TRUE(s);
    EXPECT_EQ(std::string(s->Memory(), static_cast<size_t>(s->Size())), bytes);
    s = c->ReadStream();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Size(), 0);
    EXPECT_EQ(c->ReadStream(), nullptr);
  }
}

TEST_F(Transport, TestMessagesOfEverySizeAndTheCompressionThreshold) {
  // A test message body is the code (4), the tag (1), the length (4) and the
  // text: 1,015 characters make a 1,024-byte body, 1,016 a 1,025-byte one.
  struct Case {
    int Chars;
    bool Compression;
    bool Compressed;
  };
  const Case cases[] = {
      {0, true, false},       {1015, true, false},   {1016, true, true},    {1024, true, true},
      {1025, true, true},     {1 << 20, true, true}, {1016, false, false},  {1 << 20, false, false},
      {0, false, false},      {1025, false, false},
  };
  // Logged in: before a login only small frames are read.
  auto plain = Connect("U1", false);
  auto zipped = Connect("U2", true);
  for (const Case& k : cases) {
    TKwClientSocket& c = k.Compression ? *zipped : *plain;
    c.PrepareMessage(CS_TESTMSG);
    c.WriteString(std::string(static_cast<size_t>(k.Chars), 'X'));
    EXPECT_EQ(c.SendMessage(), 0) << k.Chars;
    EXPECT_EQ(c.LastSentCompressed(), k.Compressed) << k.Chars;
    EXPECT_EQ(ThreadOf(c)->LastRequestCompressed(), k.Compressed) << k.Chars;
  }
}

TEST(Sockets, AHeadAndABodySentTogetherArriveWholeAndInOrder) {
  // A body larger than the socket's buffers goes out in several calls,
  // some of them cut inside a part; an empty part is skipped.
  std::string body(8u << 20, '\0');
  for (size_t i = 0; i < body.size(); ++i) body[i] = char(i * 2654435761u >> 24);
  struct Case {
    std::string Head;
    size_t BodySize;
  };
  const Case cases[] = {{"HEAD!", body.size()}, {"", 70000}, {"only a head", 0}};
  for (const Case& c : cases) {
    int listen = Sockets::Listen(0, 1, "127.0.0.1");
    int out = Sockets::Connect("127.0.0.1", Sockets::LocalPort(listen), 2000);
    std::string ip;
    int in = Sockets::Accept(listen, 2000, ip);
    ASSERT_GE(in, 0);
    int small = 4096;
    ::setsockopt(out, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    bool sent = false;
    std::thread sender([&] { sent = Sockets::SendAll(out, c.Head.data(), c.Head.size(), body.data(), c.BodySize); });
    std::string got(c.Head.size() + c.BodySize, '\0');
    EXPECT_EQ(Sockets::RecvAll(in, got.data(), got.size(), 10000), Sockets::rsData);
    sender.join();
    EXPECT_TRUE(sent);
    EXPECT_TRUE(got == c.Head + body.substr(0, c.BodySize)) << c.Head;
    Sockets::Close(out);
    Sockets::Close(in);
    Sockets::Close(listen);
  }
}

TEST_F(Transport, AnUnknownCodeAnswersAnErrorTextAndTheConnectionGoesOn) {
  auto c = Connect();
  c->PrepareMessage(4242);
  int r = c->SendMessage();
  EXPECT_EQ(r, KW_ERR_UNKNOWNMSG);
  EXPECT_EQ(c->ReadString(), "Message 4242 non géré");
  c->PrepareMessage(CS_TESTMSG);
  c->WriteString("x");
  EXPECT_EQ(c->SendMessage(), 0);
}

TEST_F(Transport, FieldsOfTheWrongTypeAnswerAnErrorTextAndTheConnectionGoesOn) {
  auto c = Connect();
  c->PrepareMessage(kSlow);
  c->WriteString("100");  // an Integer is expected
  EXPECT_EQ(c->SendMessage(), KW_ERR_BADMSG);
  EXPECT_NE(c->ReadString().find("Integer attendu, String trouvé"), std::string::npos);
  c->PrepareMessage(kSlow);  // nothing at all
  EXPECT_EQ(c->SendMessage(), KW_ERR_BADMSG);
  c->PrepareMessage(CS_CONNECTCOUNT);
  EXPECT_EQ(c->SendMessage(), 0);
}

TEST_F(Transport, ClientErrorNumbersWhenNoAnswerComes) {
  TKwClientSocket never;
  never.PrepareMessage(CS_TESTMSG);
  EXPECT_EQ(never.SendMessage(), KW_ERR_NOTCONNECTED);

  auto c = Connect();
  c->ReadTimeout = 200;
  c->PrepareMessage(kSlow);
  c->WriteInteger(1000);
  EXPECT_EQ(c->SendMessage(), KW_ERR_TIMEOUT);
  EXPECT_FALSE(c->Connected());  // a late answer must not pass for the next one's
  c->PrepareMessage(CS_TESTMSG);
  EXPECT_EQ(c->SendMessage(), KW_ERR_NOTCONNECTED);

  auto d = Connect();
  d->MaxFrameSize = 1000;
  d->PrepareMessage(CS_TESTMSG);
  d->WriteString(std::string(2000, 'X'));
  EXPECT_EQ(d->SendMessage(), KW_ERR_SENDFAILED);
  d->PrepareMessage(CS_TESTMSG);
  EXPECT_EQ(d->SendMessage(), 0);

  // A pushed message cut short holds up the next request only until its
  // time-out, whichever thread is reading it.
  int listen = Sockets::Listen(0, 1, "127.0.0.1");
  TKwClientSocket e;
  e.Host = "127.0.0.1";
  e.Port = Sockets::LocalPort(listen);
  e.ReadTimeout = 300;
  e.Open();
  std::string ip;
  int peer = Sockets::Accept(listen, 2000, ip);
  ASSERT_GE(peer, 0);
  const std::string cut = std::string{char(100), 0, 0, 0, char(kfPush)} + "abc";
  ASSERT_TRUE(Sockets::SendAll(peer, cut.data(), cut.size()));
  e.PrepareMessage(CS_TESTMSG);
  EXPECT_EQ(e.SendMessage(), KW_ERR_TIMEOUT);
  EXPECT_FALSE(e.Connected());
  Sockets::Close(peer);
  Sockets::Close(listen);
}

// A request sent ahead gets its own answer when collected, whoever read it
// off the socket; any exchange in between drops it, and the exchange gets
// its own answer, not the one the request ahead was owed.
TEST_F(Transport, ARequestSentAheadIsCollectedOnceOrDroppedByTheNextExchange) {
  auto c = Connect();
  c->ReadTimeout = 5000;  // an answer lost on the way fails the test instead of holding it up
  auto echo = [&](const std::string& Text) {
    c->PrepareMessage(kEcho);
    c->WriteString(Text);
  };
  auto sendAhead = [&](const std::string& Text) {
    echo(Text);
    return c->SendAhead();
  };
  // Collected at once, then gone.
  uint64_t t = sendAhead("page 2");
  ASSERT_NE(t, 0u);
  ASSERT_EQ(c->CollectAhead(t), 0);
  EXPECT_EQ(c->ReadString(), "page 2");
  EXPECT_EQ(c->CollectAhead(t), TKwClientSocket::kAheadGone);

  // An exchange in between: its answer is its own; the ticket is gone.
  t = sendAhead("page 3");
  echo("other request");
  ASSERT_EQ(c->SendMessage(), 0);
  EXPECT_EQ(c->ReadString(), "other request");
  EXPECT_EQ(c->CollectAhead(t), TKwClientSocket::kAheadGone);

  // Answers owed come in order; no more than kMaxAhead are owed at once;
  // collecting a later one drops those before it.
  ASSERT_EQ(TKwClientSocket::kMaxAhead, 3u);
  uint64_t first = sendAhead("page 4");
  uint64_t second = sendAhead("page 5");
  uint64_t third = sendAhead("page 6");
  ASSERT_NE(third, 0u);
  EXPECT_EQ(sendAhead("page 7"), 0u);
  ASSERT_EQ(c->CollectAhead(first), 0);
  EXPECT_EQ(c->ReadString(), "page 4");
  ASSERT_EQ(c->CollectAhead(second), 0);
  EXPECT_EQ(c->ReadString(), "page 5");
  ASSERT_EQ(c->CollectAhead(third), 0);
  EXPECT_EQ(c->ReadString(), "page 6");
  first = sendAhead("page 7");
  second = sendAhead("page 8");
  ASSERT_EQ(c->CollectAhead(second), 0);
  EXPECT_EQ(c->ReadString(), "page 8");
  EXPECT_EQ(c->CollectAhead(first), TKwClientSocket::kAheadGone);

  // Collected after the listener took them off the socket (it reads once
  // the socket has been quiet for a while): still their answers.
  first = sendAhead("page 9");
  second = sendAhead("page 10");
  Sleep(300);
  ASSERT_EQ(c->CollectAhead(first), 0);
  EXPECT_EQ(c->ReadString(), "page 9");
  ASSERT_EQ(c->CollectAhead(second), 0);
  EXPECT_EQ(c->ReadString(), "page 10");
  echo("after");
  ASSERT_EQ(c->SendMessage(), 0);
  EXPECT_EQ(c->ReadString(), "after");

  // Not collected before a slow answer's time-out: the connection closes.
  c->ReadTimeout = 200;
  c->PrepareMessage(kSlow);
  c->WriteInteger(1000);
  t = c->SendAhead();
  ASSERT_NE(t, 0u);
  EXPECT_EQ(c->CollectAhead(t), KW_ERR_TIMEOUT);
  EXPECT_FALSE(c->Connected());
  echo("closed");
  EXPECT_EQ(c->SendAhead(), 0u);
}

TEST_F(Transport, TheClientSeesItsLostConnectionNumberWhenTheServerDies) {
  auto c = Connect();
  auto closer = Connect();
  std::atomic<int> lost{0}, closed{0};
  c->OnConnectionLost = [&](TKwClientSocket*) { ++lost; };
  // A hook may close its socket (on the listener's thread).
  closer->OnConnectionLost = [&](TKwClientSocket* S) {
    S->Close();
    ++closed;
  };
  Server->SetActive(false);
  ASSERT_TRUE(WaitUntil([&] { return lost.load() == 1 && closed.load() == 1; }));
  c->PrepareMessage(CS_TESTMSG);
  EXPECT_EQ(c->SendMessage(), KW_ERR_CONNECTIONLOST);
  EXPECT_EQ(c->SendMessage(), KW_ERR_CONNECTIONLOST);
  EXPECT_EQ(lost.load(), 1);  // once per connection
  closer->PrepareMessage(CS_TESTMSG);
  EXPECT_EQ(closer->SendMessage(), KW_ERR_NOTCONNECTED);
}

TEST(TransportProcess, TheClientSeesItsLostConnectionNumberWhenTheServerProcessIsKilled) {
  tavtest::TempDir dir;
  const std::string portFile = dir.File("port");
  TProcess server;
  int port = srvtest::StartServerChild(server, portFile);
  ASSERT_GT(port, 0);
  TKwClientSocket c;
  c.Host = "127.0.0.1";
  c.Port = port;
  ASSERT_EQ(ConnectToRereviru(&c, "Project"), 0);
  std::atomic<int> lost{0};
  c.OnConnectionLost = [&](TKwClientSocket*) { ++lost; };
  ASSERT_TRUE(server.Kill());
  ASSERT_TRUE(server.WaitFor(5000));
  ASSERT_TRUE(ServerTest::WaitUntil([&] { return lost.load() == 1; }));
  c.PrepareMessage(CS_TESTMSG);
  EXPECT_EQ(c.SendMessage(), KW_ERR_CONNECTIONLOST);
}

TEST_F(Transport, SetPortErrors) {
  struct Case {
    int Port;
    int Error;  // 0: accepted
  };
  Server->SetActive(false);
  for (Case k : {Case{-1, KW_ERR_PORTRANGE}, Case{65536, KW_ERR_PORTRANGE}, Case{0, 0}, Case{40000, 0}, Case{65535, 0}, Case{3132, 0}}) {
    try {
      Server->SetPort(k.Port);
      EXPECT_EQ(k.Error, 0) << k.Port;
      EXPECT_EQ(Server->GetPort(), k.Port);
    } catch (const EKwSocketError& e) {
      EXPECT_EQ(e.ErrorCode, k.Error) << k.Port;
    }
  }
  Server->SetPort(0);
  Server->SetActive(true);
  try {
    Server->SetPort(0);
    ADD_FAILURE() << "SetPort while active";
  } catch (const EKwSocketError& e) {
    EXPECT_EQ(e.ErrorCode, KW_ERR_PORTACTIVE);
  }
}

TEST_F(Transport, OversizedTruncatedAndGarbageFramesCloseOnlyTheirConnection) {
  Server->MaxFrameSize = 1u << 16;
  auto good = Connect();
  auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  const std::string attacks[] = {
      u32(0x7FFFFFFF) + std::string(1, '\0'),                         // announces 2 GiB
      u32(100) + std::string(1, '\0') + "abc",                        // cut short, then closed
      u32(9) + "\x01" + u32(0xFFFFFF) + "junk",                       // inflates to 16 MiB
      u32(2) + std::string(1, '\0') + "a",                            // a body without its code
      std::string("GET / HTTP/1.0\r\n\r\n"),                           // not our protocol at all
  };
  for (const std::string& a : attacks) {
    int s = Sockets::Connect("127.0.0.1", Server->BoundPort(), 2000);
    ASSERT_TRUE(Sockets::SendAll(s, a.data(), a.size()));
    ::shutdown(s, SHUT_WR);
    char buf[64];
    // The server closes the connection without an answer.
    EXPECT_EQ(Sockets::RecvAll(s, buf, 1, 5000), Sockets::rsClosed);
    Sockets::Close(s);
  }
  good->PrepareMessage(CS_CONNECTCOUNT);
  ASSERT_EQ(good->SendMessage(), 0);
  EXPECT_TRUE(WaitUntil([&] { return Server->Threads().Count() == 1; }));
}

TEST_F(Transport, UnknownCodesAndRefusedFramesAreLogged) {
  tavtest::TempDir dir;
  const std::string log = dir.File("server.log");
  std::ofstream(dir.File("server.ini")) << "[Logger]\r\nEnabled=X\r\nLevel=Warning\r\nFileName=" << log << "\r\n";
  SetLogConfigFile(dir.File("server.ini"));
  auto c = Connect();
  c->PrepareMessage(4243);
  EXPECT_EQ(c->SendMessage(), KW_ERR_UNKNOWNMSG);
  // From another address: the refusals of one address that has not logged
  // in are logged once a second.
  tavtest::TLoopbackPeer raw(tavtest::LoopbackPeerAddress(0), Server->BoundPort());
  const std::string huge = std::string("\xff\xff\xff\x7f") + '\0';
  ASSERT_TRUE(Sockets::SendAll(raw.Socket(), huge.data(), huge.size()));
  char b;
  EXPECT_EQ(Sockets::RecvAll(raw.Socket(), &b, 1, 5000), Sockets::rsClosed);
  auto text = [&] {
    std::stringstream ss;
    ss << std::ifstream(log).rdbuf();
    return ss.str();
  };
  EXPECT_TRUE(WaitUntil([&] { return text().find("limite") != std::string::npos; })) << text();
  EXPECT_NE(text().find("Message 4243 non géré"), std::string::npos);
  SetLogConfigFile("");
  Logger();
}

class PushCounter : public TKwClientThread {
public:
  using TKwClientThread::TKwClientThread;
  void DispatchMsg(TKwMessage& Msg) override {
    Last = Msg.Code();
    Text = Msg.ReadString();
    OnTheCallersThread = std::this_thread::get_id() == Caller;
    ++Count;
  }
  std::thread::id Caller = std::this_thread::get_id();
  std::atomic<bool> OnTheCallersThread{false};
  std::atomic<int> Count{0};
  std::atomic<int32_t> Last{0};
  std::string Text;
};

TEST_F(Transport, PushedMessagesReachDispatchMsgAndNotTheAnswer) {
  PushCounter* listener = nullptr;
  auto c = std::make_unique<TKwClientSocket>();
  c->Host = "127.0.0.1";
  c->Port = Server->BoundPort();
  c->ThreadClass = [&](TKwClientSocket* S) {
    auto t = std::make_unique<PushCounter>(S);
    listener = t.get();
    return t;
  };
  ASSERT_EQ(ConnectToRereviru(c.get(), "Studio"), 0);
  TKwMessage push;
  push.Prepare(77);
  push.WriteString("hello");
  ASSERT_TRUE(ThreadOf(*c)->Push(push));
  ASSERT_TRUE(WaitUntil([&] { return listener->Count.load() == 1; }));
  EXPECT_EQ(listener->Last.load(), 77);
  EXPECT_EQ(listener->Text, "hello");
  c->PrepareMessage(CS_CONNECTCOUNT);
  ASSERT_EQ(c->SendMessage(), 0);
  EXPECT_EQ(c->ReadInteger(), 1);

  // A push sent while a request waits for its answer comes before that
  // answer: the answer reaches the caller, the push the listener.
  constexpr int32_t kPushFirst = 9904;
  RegisterServerMessage(
      kPushFirst,
      [](TServerThread& T, TKwMessage&, TKwMessage& A) {
        TKwMessage m;
        m.Prepare(78);
        m.WriteString("before the answer");
        T.Push(m);
        A.WriteString("the answer");
      },
      kaAnyone);
  c->PrepareMessage(kPushFirst);
  ASSERT_EQ(c->SendMessage(), 0);
  EXPECT_EQ(c->ReadString(), "the answer");
  ASSERT_TRUE(WaitUntil([&] { return listener->Count.load() == 2; }));
  EXPECT_EQ(listener->Last.load(), 78);
  EXPECT_EQ(listener->Text, "before the answer");
  EXPECT_FALSE(listener->OnTheCallersThread.load());
}

}  // namespace
