// The client's side of the handshake's protocol version: a server of another
// protocol is refused before anything else is sent.
#include <gtest/gtest.h>

#include "FakeServer.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/server/KwMsgCodes.h"

namespace {

TEST(HandshakeVersion, TheClientSendsItsVersionAndRefusesAServerOfAnother) {
  // The first protocol's answer has no version; a later one names its own.
  for (int version : {0, KW_PROTOCOL_VERSION + 1}) {
    SCOPED_TRACE(version);
    TFakeServer fake;
    fake.Answer(0, [version](TKwMessage& a) {
      a.WriteString("0000ABCD");
      a.WriteBoolean(false);
      a.WriteDouble(46000.0);
      a.WriteString("1.0.0.0");
      if (version) a.WriteInteger(version);
    });
    EXPECT_EQ(ConnectToRereviru(fake.Client(), "Project"), KW_ERR_REFUSED);
    EXPECT_FALSE(fake.Client()->Connected());
    auto reqs = fake.Requests();
    ASSERT_EQ(reqs.size(), 1u);
    TKwMessage& rq = reqs[0];
    EXPECT_EQ(rq.Code(), CS_CONNECT);
    for (int i = 0; i < 3; ++i) rq.ReadString();
    rq.ReadBoolean();
    EXPECT_EQ(rq.ReadInteger(), KW_PROTOCOL_VERSION);
  }
  TFakeServer fake;
  fake.Answer(0, [](TKwMessage& a) {
    a.WriteString("0000ABCD");
    a.WriteBoolean(false);
    a.WriteDouble(46000.0);
    a.WriteString("1.0.0.0");
    a.WriteInteger(KW_PROTOCOL_VERSION);
  });
  EXPECT_EQ(ConnectToRereviru(fake.Client(), "Project"), 0);
  EXPECT_EQ(fake.Client()->ConnectionId(), "0000ABCD");
}

}  // namespace
