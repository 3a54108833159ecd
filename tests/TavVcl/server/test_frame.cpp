// The frame codec on its own: typed fields, compression and the limits that
// protect the receiver.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "TavVcl/foundation/KwZlib.h"
#include "TavVcl/server/KwFrame.h"
#include "platform/rtl/Classes.h"

namespace {

// Reads frames out of a byte string, as a socket would deliver them.
struct TByteSource {
  std::string Data;
  size_t Pos = 0;
  TKwReadFn Fn() {
    return [this](void* b, size_t n) {
      if (Data.size() - Pos < n) {
        Pos = Data.size();
        return false;
      }
      std::memcpy(b, Data.data() + Pos, n);
      Pos += n;
      return true;
    };
  }
};

std::string U32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

bool Decode(const std::string& Wire, std::string& Body, uint32_t Max = 1u << 20) {
  TByteSource src{Wire};
  uint8_t flags = 0;
  return KwReadFrame(src.Fn(), Max, Body, flags);
}

TEST(Frame, ReadingTheWrongTypeOrPastTheEndIsRefused) {
  TKwMessage m;
  m.Prepare(7);
  m.WriteString("abc");
  m.WriteInteger(5);
  TKwMessage r;
  r.Assign(m.Data());
  EXPECT_THROW(r.ReadInteger(), EKwProtocolError);  // a String comes first
  EXPECT_EQ(r.ReadString(), "abc");                  // the failed read moved nothing
  EXPECT_EQ(r.ReadInteger(), 5);
  EXPECT_THROW(r.ReadInteger(), EKwProtocolError);
  EXPECT_THROW(r.ReadString(), EKwProtocolError);
}

TEST(Frame, FieldsThatLieAboutTheirLengthAreRefused) {
  struct Case {
    const char* What;
    std::string Body;
  };
  const std::string code = U32(3);
  const Case cases[] = {
      {"string past the end", code + "S" + U32(10) + "abc"},
      {"stream past the end", code + "M" + U32(0xFFFFFFF0u) + "x"},
      {"integer cut short", code + "I" + "\x01\x02"},
      {"boolean not 0 or 1", code + "B" + "\x02"},
      {"unknown tag", code + "Z" + "\x00"},
  };
  for (const Case& c : cases) {
    TKwMessage r;
    r.Assign(c.Body);
    EXPECT_THROW(while (!r.Eof()) r.SkipField(), EKwProtocolError) << c.What;
  }
  TKwMessage r;
  EXPECT_THROW(r.Assign("ab"), EKwProtocolError);
}

TEST(Frame, BodiesFromTheThresholdOnAreCompressed) {
  for (size_t size : {size_t(4), KW_COMPRESS_THRESHOLD - 1, KW_COMPRESS_THRESHOLD, size_t(3) << 20}) {
    std::string body(size, 'X');
    for (bool compress : {false, true}) {
      std::string wire = KwEncodeFrame(body, compress);
      bool flagged = static_cast<uint8_t>(wire[4]) & kfCompressed;
      EXPECT_EQ(flagged, compress && size >= KW_COMPRESS_THRESHOLD) << size;
      EXPECT_EQ(KwFramePacked(size, compress), flagged) << size;
      if (!flagged) {
        char head[5];
        KwFrameHead(size, 0, head);
        EXPECT_TRUE(wire == std::string(head, 5) + body) << size;
      }
      std::string back;
      ASSERT_TRUE(Decode(wire, back, 4u << 20));
      EXPECT_EQ(back, body);
    }
  }
}

TEST(Frame, SuccessiveCompressedFramesMatchAFreshStream) {
  // Streams are kept from frame to frame: each frame must still be the
  // bytes a fresh level-1 stream writes, also after a frame that failed.
  std::string rows;
  for (int i = 0; i < 3000; ++i) rows += "ART" + std::to_string(i * 7919 % 100000) + ";" + std::to_string(i) + "|";
  std::string corrupt = KwEncodeFrame(rows, true);
  corrupt[20] ^= 0x5A;
  for (size_t size : {rows.size(), KW_COMPRESS_THRESHOLD, size_t(5000), rows.size() / 3}) {
    std::string body = rows.substr(rows.size() - size);
    std::string wire = KwEncodeFrame(body, true);
    ASSERT_TRUE(static_cast<uint8_t>(wire[4]) & kfCompressed);
    EXPECT_EQ(wire.substr(9), KwZlib::TKwCompress().ZipStr(body)) << size;
    std::string back;
    EXPECT_THROW(Decode(corrupt, back), EKwProtocolError);
    ASSERT_TRUE(Decode(wire, back));
    EXPECT_EQ(back, body) << size;
  }
}

TEST(Frame, MalformedFramesAreRefused) {
  const std::string big(2000, 'a');
  const std::string packed = KwZlib::TKwCompress().ZipStr(big);
  struct Case {
    const char* What;
    std::string Wire;
  };
  const Case cases[] = {
      {"empty frame", U32(0)},
      {"over the limit", U32((1u << 20) + 6) + std::string(1, '\0')},
      {"announced 4 GiB", U32(0xFFFFFFFFu)},
      {"cut short", U32(100) + std::string(1, '\0') + "abc"},
      {"no flag byte", U32(8)},
      {"unknown flags", U32(5) + "\x80" + U32(3)},
      {"compressed without raw size", U32(3) + "\x01" + "ab"},
      {"raw size over the limit", U32(5 + 4) + "\x01" + U32((1u << 20) + 1) + "abcd"},
      {"inflates past its raw size", U32(5 + uint32_t(packed.size())) + "\x01" + U32(1000) + packed},
      {"inflates short of its raw size", U32(5 + uint32_t(packed.size())) + "\x01" + U32(3000) + packed},
      {"not zlib data", U32(5 + 6) + "\x01" + U32(10) + "garbag"},
  };
  for (const Case& c : cases) {
    std::string body;
    EXPECT_THROW(Decode(c.Wire, body), EKwProtocolError) << c.What;
  }
  std::string body;
  EXPECT_FALSE(Decode("", body));  // no frame began: a clean end
}

TEST(Frame, ALargeAnnouncedFrameAllocatesOnlyWhatArrives) {
  // 200 MiB announced, 10 bytes sent: refused as cut short, not allocated.
  std::string wire = U32(200u << 20) + std::string(1, '\0') + "0123456789";
  std::string body;
  EXPECT_THROW(Decode(wire, body, KW_MAX_FRAME_SIZE), EKwProtocolError);
}

TEST(Frame, StreamsKeepTheirBytesAndNil) {
  TMemoryStream s;
  const std::string bytes("a\0b\xff", 4);
  s.WriteBuffer(bytes.data(), 4);
  TKwMessage m;
  m.Prepare(1);
  m.WriteStream(&s);
  m.WriteStream(nullptr);
  TKwMessage r;
  r.Assign(m.Data());
  auto back = r.ReadStream();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Position(), 0);
  EXPECT_EQ(std::string(back->Memory(), static_cast<size_t>(back->Size())), bytes);
  EXPECT_EQ(r.ReadStream(), nullptr);
}

}  // namespace
