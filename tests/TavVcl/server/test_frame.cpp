// The frame codec on its own: typed fields, compression and the limits that
// protect the receiver.
#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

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
      // Read into a buffer that held a longer body before, as a socket's is.
      std::string back(2 * size + 16, 'Y');
      ASSERT_TRUE(Decode(wire, back, 4u << 20));
      EXPECT_EQ(back, body);
    }
  }
}

// A body of query rows as the server writes them, Count rows from First.
std::string Rows(int Count, int First = 0) {
  TKwMessage m;
  m.Prepare(0);
  for (int i = First; i < First + Count; ++i) {
    int n = 10000 + i * 7919 % 90000;
    m.WriteString("C" + std::to_string(n));
    m.WriteInteger(n);
    m.WriteDouble(n + 0.25);
    m.WriteString("Article numéro " + std::to_string(n));
  }
  return m.Data();
}

// A compressed frame of Packed that announces RawSize bytes.
std::string PackedFrame(const std::string& Packed, uint32_t RawSize) {
  return U32(5 + uint32_t(Packed.size())) + "\x01" + U32(RawSize) + Packed;
}

std::string ZlibCompress(const std::string& Body, int Level) {
  uLongf n = compressBound(Body.size());
  std::string out(n, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(Body.data()),
                      Body.size(), Level),
            Z_OK);
  out.resize(n);
  return out;
}

// Bytes that do not compress: deflate stores them.
std::string Noise(size_t Size) {
  std::string s(Size, '\0');
  uint64_t x = 88172645463325252ull;
  for (char& c : s) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    c = static_cast<char>(x);
  }
  return s;
}

TEST(Frame, ZlibInflatesTheFramesWeWrite) {
  // Bodies of 1 MB or more are deflated whole (1 thread) or in pieces put
  // end to end: either way one zlib stream with the body's Adler-32.
  struct TThreads {
    ~TThreads() { FrameDeflateThreads = 0; }
  } restore;
  const std::string bodies[] = {Rows(21).substr(0, KW_COMPRESS_THRESHOLD), Rows(1500), std::string(3u << 20, 'X'),
                                Rows(40000), Noise((3u << 19) + 77)};
  for (unsigned threads : {1u, 3u, 7u}) {
    FrameDeflateThreads = threads;
    for (const std::string& body : bodies) {
      SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(body.size()) + " bytes");
      ASSERT_GE(body.size(), KW_COMPRESS_THRESHOLD);
      std::string wire = KwEncodeFrame(body, true);
      ASSERT_TRUE(static_cast<uint8_t>(wire[4]) & kfCompressed);
      EXPECT_EQ(wire.substr(0, 4), U32(uint32_t(wire.size() - 4)));
      EXPECT_EQ(wire.substr(5, 4), U32(uint32_t(body.size())));
      std::string back(body.size(), '\0');
      uLongf n = back.size();
      ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(back.data()), &n, reinterpret_cast<const Bytef*>(wire.data() + 9),
                           wire.size() - 9),
                Z_OK);
      EXPECT_EQ(n, body.size());
      EXPECT_TRUE(back == body);
      std::string ours;
      ASSERT_TRUE(Decode(wire, ours, 4u << 20));
      EXPECT_TRUE(ours == body);
    }
  }
}

TEST(Frame, LargeBodiesDeflatedAtTheSameTimeComeBackWhole) {
  // Connections answering large bodies at once share the processors that
  // deflate them in pieces; each body still reads back as it was.
  const std::string bodies[] = {Rows(60000), Rows(50000, 7), std::string(5u << 20, 'Z'), Noise(3u << 20)};
  std::atomic<int> wrong{0};
  std::vector<std::thread> senders;
  for (const std::string& body : bodies)
    senders.emplace_back([&body, &wrong] {
      for (int k = 0; k < 3; ++k) {
        std::string back;
        if (!Decode(KwEncodeFrame(body, true), back, 8u << 20) || back != body) ++wrong;
      }
    });
  for (std::thread& t : senders) t.join();
  EXPECT_EQ(wrong, 0);
}

TEST(Frame, FramesDeflatedByZlibAreRead) {
  // Zeros at level 9 come close to deflate's best ratio: the check of the
  // announced size against the compressed bytes must let them through.
  for (const std::string& body : {Rows(21), Rows(20000), std::string(8u << 20, '\0')}) {
    for (int level : {1, 9}) {
      std::string packed = ZlibCompress(body, level);
      std::string back;
      ASSERT_TRUE(Decode(PackedFrame(packed, uint32_t(body.size())), back, 16u << 20)) << body.size() << " " << level;
      EXPECT_TRUE(back == body) << body.size() << " level " << level;
    }
  }
}

TEST(Frame, CorruptOrLyingCompressedFramesAreRefused) {
  const std::string body = Rows(400);
  const std::string packed = ZlibCompress(body, 1);
  const uint32_t size = uint32_t(body.size());
  auto with = [&](size_t At, char Byte) {
    std::string p = packed;
    p[At] = Byte;
    return p;
  };
  struct Case {
    const char* What;
    std::string Wire;
    const char* Says;  // part of the error's text
  };
  const Case cases[] = {
      {"a deflate byte flipped", PackedFrame(with(packed.size() / 2, char(packed[packed.size() / 2] ^ 0x20)), size),
       "illisible"},
      {"Adler-32 wrong", PackedFrame(with(packed.size() - 1, char(packed.back() ^ 1)), size), "illisible"},
      {"header check wrong", PackedFrame(with(1, char(packed[1] ^ 1)), size), "illisible"},
      {"preset dictionary asked", PackedFrame(with(1, char(0xBB)), size), "illisible"},
      {"trailer cut off", PackedFrame(packed.substr(0, packed.size() - 4), size), "illisible"},
      {"stream cut in half", PackedFrame(packed.substr(0, packed.size() / 2), size), "illisible"},
      {"inflates to one byte more", PackedFrame(packed, size - 1), "illisible"},
      {"inflates to one byte fewer", PackedFrame(packed, size + 1), "au lieu de"},
      {"1 MiB announced for 8 bytes", PackedFrame("\x78\x01\x03\x00\x00\x00\x00\x01", 1u << 20), "announced"},
      {"more than deflate can give", PackedFrame(packed, uint32_t(packed.size()) * 1032 + 1), "announced"},
  };
  for (const Case& c : cases) {
    std::string back;
    try {
      Decode(c.Wire, back, 16u << 20);
      ADD_FAILURE() << c.What << ": accepted";
    } catch (const EKwProtocolError& e) {
      EXPECT_NE(e.Message().find(c.Says), std::string::npos) << c.What << ": " << e.Message();
    }
  }
}

TEST(Frame, ThreadsCodeFramesAtTheSameTime) {
  // Each thread writes and reads its own bodies, with a corrupt frame
  // between them, so coders pass from thread to thread, also after a failure.
  std::string corrupt = KwEncodeFrame(Rows(300), true);
  corrupt[corrupt.size() / 2] ^= 0x5A;
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 40; ++i) {
        std::string body = Rows(50 + 97 * ((t + i) % 13), 1000 * t + i);
        std::string back;
        try {
          if (!Decode(KwEncodeFrame(body, true), back) || back != body) ++wrong;
        } catch (const EKwProtocolError&) {
          ++wrong;
        }
        try {
          Decode(corrupt, back);
          ++wrong;
        } catch (const EKwProtocolError&) {
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong, 0);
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
