#include <gtest/gtest.h>

#include <random>
#include <string>

#include "TavVcl/foundation/KwCompress.h"
#include "TavVcl/foundation/KwZlib.h"

namespace {

constexpr int kMax = 64 << 20;

// Text with some repetition, as pictures and frames have.
std::string Sample(size_t size) {
  std::mt19937 rng(42);
  std::string s;
  s.reserve(size);
  while (s.size() < size) {
    if (rng() % 4 == 0)
      s.push_back(static_cast<char>(rng()));
    else
      s.append("ligne de commande ", 0, std::min<size_t>(18, size - s.size()));
  }
  s.resize(size);
  return s;
}

bool IsZlibStream(const std::string& z, int level) {
  if (z.size() < 6) return false;
  unsigned cmf = static_cast<unsigned char>(z[0]), flg = static_cast<unsigned char>(z[1]);
  unsigned levelBits = flg >> 6;  // 0 fastest ... 2 default
  return cmf == 0x78 && (cmf * 256 + flg) % 31 == 0 && levelBits == (level == 1 ? 0u : 2u);
}

}  // namespace

TEST(Compress, RoundTripsBothUnitsAndAcross) {
  KwCompress::TKwCompress pictures;
  KwZlib::TKwCompress frames;
  for (size_t size : {size_t(0), size_t(1), size_t(1024), size_t(10) << 20}) {
    SCOPED_TRACE(size);
    const std::string text = Sample(size);
    const std::string zp = pictures.ZipStr(text);
    const std::string zf = frames.ZipStr(text);
    EXPECT_TRUE(IsZlibStream(zp, -1));
    EXPECT_TRUE(IsZlibStream(zf, 1));
    EXPECT_EQ(pictures.UnzipStr(zp, kMax), text);
    EXPECT_EQ(frames.UnzipStr(zf, kMax), text);
    // Each unit reads the other's streams.
    EXPECT_EQ(pictures.UnzipStr(zf, kMax), text);
    EXPECT_EQ(frames.UnzipStr(zp, kMax), text);
  }
}

TEST(Compress, ReadsStreamsOfOtherWriters) {
  // "hello" deflated at the maximum level by another program.
  const std::string hello("\x78\xDA\xCB\x48\xCD\xC9\xC9\x07\x00\x06\x2C\x02\x15", 13);
  EXPECT_EQ(KwZlib::TKwCompress().UnzipStr(hello, 5), "hello");
  EXPECT_EQ(KwCompress::TKwCompress().UnzipStr(hello, 5), "hello");
}

TEST(Compress, BlocksWithEstimates) {
  KwZlib::TKwCompress z;
  const std::string text = Sample(300000);
  int zipped = 0;
  auto block = z.ZipData(text.data(), static_cast<int>(text.size()), zipped);
  ASSERT_GT(zipped, 0);
  // Too small, exact, too large and no estimate all give the whole data.
  for (int estimate : {0, 1, 1000, 300000, 5000000}) {
    SCOPED_TRACE(estimate);
    int size = estimate;
    auto out = z.UnzipData(block.get(), zipped, size, kMax);
    ASSERT_EQ(size, static_cast<int>(text.size()));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out.get()), size), text);
  }
}

TEST(Compress, InflateBoundIsExact) {
  KwCompress::TKwCompress c;
  const std::string text = Sample(100000);
  const std::string z = c.ZipStr(text);
  EXPECT_EQ(c.UnzipStr(z, 100000), text);
  try {
    c.UnzipStr(z, 99999);
    FAIL() << "no error past the bound";
  } catch (const KwCompress::EZDecompressionError& e) {
    EXPECT_EQ(e.Message(), "decompressed data larger than 99999 bytes");
  }
  // A small frame that would inflate to 64 MiB stops at the receiver's limit.
  const std::string bomb = KwCompress::TKwCompress().ZipStr(std::string(64 << 20, '\0'));
  ASSERT_LT(bomb.size(), 100u << 10);
  int size = 0;
  EXPECT_THROW(KwZlib::TKwCompress().UnzipData(bomb.data(), int(bomb.size()), size, 1 << 20),
               KwZlib::EZDecompressionError);
}

TEST(Compress, CorruptAndTruncatedStreams) {
  struct Case {
    const char* name;
    std::string data;
    const char* message;
  };
  KwZlib::TKwCompress z;
  std::string good = z.ZipStr(Sample(5000));
  std::string flipped = good;
  flipped[good.size() / 2] ^= 0x55;
  std::string badTrailer = good;
  badTrailer.back() ^= 1;
  const Case cases[] = {
      {"not zlib", "this is not a zlib stream", "data error"},
      {"damaged body", flipped, "data error"},
      {"wrong checksum", badTrailer, "data error"},
      {"truncated", good.substr(0, good.size() - 10), "buffer error"},
      {"empty", "", "buffer error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      z.UnzipStr(c.data, kMax);
      FAIL() << "accepted";
    } catch (const KwZlib::EZDecompressionError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    EXPECT_THROW(KwCompress::TKwCompress().UnzipStr(c.data, kMax), KwCompress::EZLibError);
  }
}

TEST(Compress, BadArgumentsAreStreamErrors) {
  int size = 0;
  EXPECT_THROW(KwCompress::TKwCompress().ZipData("x", -1, size), KwCompress::EZCompressionError);
  EXPECT_THROW(KwZlib::TKwCompress().UnzipData(nullptr, 10, size, 100), KwZlib::EZDecompressionError);
}
