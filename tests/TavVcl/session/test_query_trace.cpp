// The queries' trace brackets reach the tracer window: each operation is one
// line with its name and text, nested operations below it.
#include <gtest/gtest.h>

#include "FakeServer.h"
#include "FrameBytes.h"
#include "RecordingQuery.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwTracer.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwSession.h"
#include "TextShape.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

namespace {

using framebytes::TBytes;

uint32_t gTicks = 0;
uint32_t FakeTicks() { return gTicks; }

TEST(QueryTrace, OperationsBecomeTracerLines) {
  Application->Initialize();
  KwTickCount = FakeTicks;
  TFakeServer fake;
  auto session = std::make_unique<TKwSession>(nullptr, fake.Client());
  FDesignSession = session.get();
  TraceShow();
  TStringList& lines = Tracer()->List()->Items();
  lines.Clear();
  {
    TRecordingQuery q;
    q.SetName("Q");
    TBytes a(0);
    a.I(12).S("TBLarticle").S("ART_").I(deMySql).B(false).B(false).I(2);
    a.I(2).I(ftAutoInc).S("ART_ID").B(false).B(false).I(10).I(0).I(ftChar).S("ART_CODE").B(false).B(true).I(8).I(0);
    a.D(10).D(20).B(true).I(2);
    a.D(10).L(10).S("a").D(20).L(20).S("b");
    std::string bytes = a.I(3).Str();
    fake.Answer(0, [bytes](TKwMessage& A) { A.Assign(bytes); });
    ASSERT_EQ(q.OpenQuery("SELECT * FROM TBLarticle"), 0);
    q.GoBottom();
    q.Skip(-1);
    q.Close();
  }
  TraceHide();
  KwTickCount = GetTickCount;
  FDesignSession = nullptr;
  std::string all;
  for (int i = 0; i < lines.Count(); ++i) all += lines.Get(i) + "\n";
  std::vector<std::string> shapes = {"000001: (00000) Q.Query SELECT * FROM TBLarticle*", "000002: (00000) Q.GoBottom",
                                     "000003: (00000) Q.Skip -1", "000004: (00000) Q.Close"};
  ASSERT_EQ(lines.Count(), 4) << all;
  for (size_t i = 0; i < shapes.size(); ++i)
    EXPECT_TRUE(tavtest::MatchesShape(lines.Get(static_cast<int>(i)), shapes[i])) << all;
}

}  // namespace
