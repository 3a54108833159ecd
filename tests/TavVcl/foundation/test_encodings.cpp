#include <gtest/gtest.h>

#include <random>
#include <string>

#include "TavVcl/foundation/KwCompress.h"
#include "TavVcl/foundation/KwEncoding.h"
#include "TavVcl/foundation/KwGraphics.h"
#include "TavVcl/foundation/KwList.h"
#include "TavVcl/foundation/KwSqlTools.h"

namespace {

std::string RandomBytes(std::mt19937& rng, size_t n) {
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

}  // namespace

TEST(Encodings, LineEscaping) {
  const std::string texts[] = {"", "a&b;c\r\nd", "R&D", "&a&d&p&&", "&", "x&", "&&&", ";;\n\r"};
  for (const std::string& t : texts) {
    SCOPED_TRACE(t);
    const std::string e = Encode(t);
    EXPECT_EQ(e.find_first_of(";\r\n"), std::string::npos);
    EXPECT_EQ(Decode(e), t);
  }
  // Random texts over the special characters and a few others.
  std::mt19937 rng(9);
  const char alphabet[] = "&;\r\napd";
  for (int i = 0; i < 200; ++i) {
    std::string t(rng() % 12, ' ');
    for (char& c : t) c = alphabet[rng() % 8];
    ASSERT_EQ(Decode(Encode(t)), t) << t;
  }
  for (int i = 0; i < 20; ++i) {
    const std::string t = RandomBytes(rng, 40);
    ASSERT_EQ(Decode(Encode(t)), t);
  }
  EXPECT_EQ(Encode("a&b;c\r\n"), "a&&b&pc&d&a");
  EXPECT_EQ(Decode("a&x&"), "a&x&");  // a lone "&" stays
}

TEST(Encodings, Code64) {
  EXPECT_EQ(Encode64(""), "");
  EXPECT_EQ(Encode64(std::string(1, '\0')).size(), 2u);
  EXPECT_EQ(Encode64("abc").size(), 4u);
  EXPECT_EQ(Encode64("ab").size(), 3u);
  EXPECT_EQ(Encode64(std::string("\x00\x00\x00", 3)), "0000");
  EXPECT_EQ(Encode64("\xFF\xFF\xFF"), "////");
  std::mt19937 rng(7);
  for (size_t n = 0; n < 64; ++n) {
    const std::string s = RandomBytes(rng, n);
    const std::string e = Encode64(s);
    EXPECT_EQ(e.size(), (8 * n + 5) / 6);
    EXPECT_EQ(Decode64(e), s) << n;
  }
  // The first character outside the alphabet ends the decoding.
  EXPECT_EQ(Decode64(Encode64("abcdef") + "=" + Encode64("zz")), "abcdef");
}

TEST(Encodings, Url) {
  EXPECT_EQ(HTTPEncode("a b/c"), "a+b%2Fc");
  EXPECT_EQ(HTTPEncode("!$'()*-.@_~é"), "!$'()*-.@_%7E%C3%A9");
  EXPECT_EQ(HTTPEncode(std::string("ab\0cd", 5)), "ab");
  EXPECT_EQ(HTTPDecode("a+b%2Fc%%d%c3%A9"), "a b/c%dé");
  try {
    HTTPDecode("%4");
    FAIL();
  } catch (const ETavrixException& e) {
    EXPECT_EQ(e.Message(), "Erreur de décodage du style d'URL (%XX), chaîne encodée à la position 1");
  }
  try {
    HTTPDecode("ab%G1");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Caractère incorrect codé dans l'URL (%G1) à la position 3");
  }
  std::mt19937 rng(3);
  for (int i = 0; i < 20; ++i) {
    std::string s = RandomBytes(rng, 30);
    s.erase(std::remove(s.begin(), s.end(), '\0'), s.end());
    EXPECT_EQ(HTTPDecode(HTTPEncode(s)), s);
  }
}

TEST(Encodings, HexAndCsv) {
  EXPECT_EQ(Hex(255, 4), "00FF");
  EXPECT_EQ(Hex(255, -3), "FF");
  EXPECT_EQ(Hex(std::string("\x00\xAB", 2)), "00AB");
  struct Case {
    const char* text;
    bool force;
    const char* csv;
  };
  const Case cases[] = {
      {"a;b", false, "\"a;b\""},     {"'x", false, "\"'x\""},       {"\"q\"", false, "\"\"\"q\"\"\""},
      {"plain", false, "plain"},     {"plain", true, "\"plain\""}, {"", true, ""},
      {"say \"hi\"", false, "say \"hi\""},
  };
  for (const Case& c : cases) EXPECT_EQ(StrToCsv(c.text, c.force), c.csv) << c.text;
}

TEST(Encodings, HexStreams) {
  TMemoryStream m;
  m.WriteBuffer("\x00\xAB\x7F", 3);
  EXPECT_EQ(StreamToString(m), "00AB7F");
  EXPECT_EQ(m.Position(), 0);
  TMemoryStream r;
  r.WriteBuffer("old content", 11);
  StringToStream("00ab7F1", r);  // the odd last digit is ignored
  EXPECT_EQ(r.Size(), 3);
  EXPECT_EQ(r.Position(), 0);
  EXPECT_EQ(std::string(r.Memory(), 3), std::string("\x00\xAB\x7F", 3));
  EXPECT_THROW(StringToStream("00GG", r), EConvertError);
  EXPECT_EQ(r.Size(), 3);
  StringToStream("", r);
  EXPECT_EQ(r.Size(), 0);
}

TEST(Encodings, Crc64) {
  EXPECT_EQ(CRC64("", 0), ~0ULL);
  EXPECT_EQ(CRC64("abc", -1), ~0ULL);
  EXPECT_EQ(CRC64("123456789", 9), 0xCAA717168609F281ULL);
  // Chained over two halves it matches the whole.
  EXPECT_NE(CRC64("123456789", 8), CRC64("123456789", 9));
}

TEST(Encodings, Soundex) {
  struct Case {
    const char *text, *code;
  };
  const Case cases[] = {
      {"", "0000"},        {"Dupont", "D153"}, {"Robert", "R163"}, {"Rupert", "R163"},
      {"Bob", "B100"},     {"Émile", "É540"},  {"émile", "E540"},  {"Du Pont", "D153"},
      {"Pfister", "P983"}, {"çà", "C000"},     {"Lloyd", "L430"},  {"ab-c", "A1-2"},
      {"Ashcraft", "A826"},
  };
  for (const Case& c : cases) EXPECT_EQ(Soundex(c.text), c.code) << c.text;
}

TEST(Encodings, OemText) {
  EXPECT_EQ(OemToAnsi("déjà vu"), "déjà vu");              // already UTF-8
  EXPECT_EQ(OemToAnsi("d\x82j\x85 vu"), "déjà vu");        // code page 850
  EXPECT_EQ(OemToAnsi(std::string("ab\0cd", 5)), "ab");
}

TEST(Encodings, PictureTextLayout) {
  // Find file contents whose compressed form is exactly 40 and 41 bytes.
  std::mt19937 rng(11);
  std::string forty, fortyOne;
  for (int n = 1; n < 60 && (forty.empty() || fortyOne.empty()); ++n) {
    std::mt19937 r(static_cast<unsigned>(n));
    std::string bytes = RandomBytes(r, static_cast<size_t>(n));
    size_t z = KwCompress::TKwCompress().ZipStr(bytes).size();
    if (z == 40 && forty.empty()) forty = bytes;
    if (z == 41 && fortyOne.empty()) fortyOne = bytes;
  }
  ASSERT_FALSE(forty.empty());
  ASSERT_FALSE(fortyOne.empty());
  const std::string t40 = PictureBytesToText(forty);
  ASSERT_EQ(t40.size(), 82u);
  EXPECT_EQ(t40.substr(80), "\r\n");
  EXPECT_EQ(t40.find_first_not_of("0123456789ABCDEF"), 80u);
  EXPECT_EQ(TextToPictureBytes(t40), forty);
  const std::string t41 = PictureBytesToText(fortyOne);
  ASSERT_EQ(t41.size(), 84u);
  EXPECT_EQ(t41.substr(80, 2), "\r\n");
  EXPECT_EQ(TextToPictureBytes(t41), fortyOne);
  // A larger picture, several lines.
  const std::string big = RandomBytes(rng, 5000) + std::string(20000, 'x');
  const std::string tb = PictureBytesToText(big);
  EXPECT_EQ(tb.substr(80, 2), "\r\n");
  EXPECT_EQ(tb.substr(162, 2), "\r\n");
  EXPECT_EQ(TextToPictureBytes(tb), big);
  EXPECT_EQ(TextToPictureBytes(""), "");
  std::string bad = t41;
  bad[3] = 'G';
  EXPECT_THROW(TextToPictureBytes(bad), EConvertError);
  std::string corrupt = t41;
  corrupt[10] = corrupt[10] == '0' ? '1' : '0';
  corrupt[11] = corrupt[11] == '0' ? '1' : '0';
  EXPECT_THROW(TextToPictureBytes(corrupt), KwCompress::EZLibError);
}

TEST(Encodings, ClassedPictureBytes) {
  const std::string t = ClassedPictureBytes("TBitmap", "BMdata");
  EXPECT_EQ(t, std::string("\x07\0\0\0\0\0\0\0TBitmapBMdata", 21));
  EXPECT_EQ(PictureStreamOfClassedBytes(t), "BMdata");
  EXPECT_EQ(PictureStreamOfClassedBytes(""), "");
  // A length past the end of the text is refused, not trusted.
  std::string huge = t;
  huge[7] = '\x7F';
  EXPECT_THROW(PictureStreamOfClassedBytes(huge), EConvertError);
  EXPECT_THROW(PictureStreamOfClassedBytes(t.substr(0, 12)), EConvertError);
  EXPECT_THROW(PictureStreamOfClassedBytes("abc"), EConvertError);
}

TEST(Encodings, ScramblerRoundTrips) {
  std::mt19937 rng(5);
  for (size_t n : {0, 1, 2, 100, 127, 128, 200, 255, 256, 1000}) {
    const std::string s = RandomBytes(rng, n);
    for (int i = 0; i < 20; ++i) {
      const std::string e = Encrypt(s);
      const size_t filler = std::stoul(e.substr(e.size() - 11, 1), nullptr, 16);
      ASSERT_TRUE(filler >= 2 && filler <= 8 && filler % 2 == 0);
      ASSERT_EQ(e.size(), 2 * n + filler + 11);
      ASSERT_EQ(Decrypt(e), s) << n;
    }
  }
  EXPECT_NE(Encrypt("secret"), Encrypt("secret"));
}

TEST(Encodings, ScramblerRefusesMalformedText) {
  const std::string good = Encrypt("motdepasse");
  ASSERT_EQ(Decrypt(good), "motdepasse");
  std::string badSeed = good;
  badSeed.back() = 'Z';
  std::string badP = good;
  badP.replace(good.size() - 10, 2, "FF");  // insertion point past the text
  const std::string cases[] = {"", "123456789", "0123456789", "ZZZZZZZZZZZZZZ", badP, good.substr(1), badSeed};
  for (const std::string& c : cases) EXPECT_EQ(Decrypt(c), "") << c;
}

TEST(Encodings, FieldTypeTables) {
  EXPECT_STREQ(FieldTypeStr[ftRange], "ftRange");
  EXPECT_EQ(GetStrFieldTypes(deMySql, ftAutoInc), "INTEGER UNSIGNED");
  EXPECT_EQ(GetStrFieldTypes(deSqlServer, ftAutoInc), "BIGINT");
  EXPECT_EQ(GetStrFieldTypes(deSqlServer, ftDouble), "FLOAT");
  EXPECT_STREQ(MySqlStrFieldDefs[ftChar], "char(%d)");
  EXPECT_STREQ(MsSqlStrFieldDefs[ftDate], "nvarchar(8)");
  EXPECT_STREQ(FieldTypeDef[ftBoolean], "\"\"");
  EXPECT_STREQ(FieldTypeDef[ftAutoInc], "");
  EXPECT_STREQ(FieldTypeChar[ftDateTime], "Z");
  EXPECT_STREQ(FieldTypeName[ftDateTime], "TKwField");
  EXPECT_STREQ(FieldTypeName[ftTime], "TKwTimeField");
  const int kinds[] = {1, 2, 3, 4, 5, 0, 6, 0x101, 0x205};
  const char* letters[] = {"R", "I", "X", "D", "P", "T", "T", "R", "P"};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(BlobTypeFromInfo(kinds[i]), letters[i]) << kinds[i];
}

TEST(Encodings, PictureTextFormsRoundTripAGraphic) {
  TBitmap b(5, 3);
  b.Canvas().Brush().Color = clRed;
  b.Canvas().FillRect(Rect(0, 0, 2, 3));
  std::string text = ImgToText(b);
  EXPECT_EQ(text.substr(0, 2), "78");  // a zlib stream in hexadecimal
  TBitmap back;
  TextToImg(text, back);
  EXPECT_EQ(back.Width(), 5);
  EXPECT_EQ(back.Height(), 3);
  EXPECT_EQ(back.Canvas().Pixel(1, 2), clRed);
  EXPECT_EQ(back.Canvas().Pixel(4, 2), clWhite);
  TextToImg("", back);  // an empty text empties the graphic
  EXPECT_TRUE(back.Empty());

  std::string bin = ImageToText(b);
  EXPECT_EQ(bin.substr(8, 7), "TBitmap");
  TBitmap back2;
  TextToImage(bin, back2);
  EXPECT_EQ(back2.Canvas().Pixel(0, 0), clRed);
  TextToImage("", back2);  // nothing done
  EXPECT_EQ(back2.Width(), 5);
}

TEST(Encodings, FontStylesAsBits) {
  for (int v = 0; v < 16; ++v) EXPECT_EQ(FontStylesToInt(IntToFontStyles(v)), v);
  EXPECT_EQ(IntToFontStyles(1), 1 << fsBold);
  EXPECT_EQ(IntToFontStyles(8), 1 << fsStrikeOut);
  EXPECT_EQ(FontStylesToInt((1 << fsItalic) | (1 << fsUnderline)), 6);
}
