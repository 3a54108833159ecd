// The rich-text painter: mark-up, line breaking, alignment and paging, on a
// bitmap canvas with a fixed-pitch font.
#include <gtest/gtest.h>

#include "TavVcl/controls/KwEnhText.h"

namespace {

class KwEnhText : public ::testing::Test {
protected:
  void SetUp() override {
    Bmp.SetSize(400, 300);
    Bmp.Canvas().Font().SetName("DejaVu Sans Mono");
    Bmp.Canvas().Font().SetSize(10);
    T.SetCanvas(&Bmp.Canvas());
    T.SetWidth(400);
    T.SetHeight(300);
  }
  // Extent of Text in the canvas font changed by Apply.
  TPoint Extent(const std::string& Text, void (*Apply)(TFont&) = nullptr) {
    TFont saved;
    saved.Assign(&Bmp.Canvas().Font());
    if (Apply) Apply(Bmp.Canvas().Font());
    TPoint p = Bmp.Canvas().TextExtent(Text);
    Bmp.Canvas().SetFont(saved);
    return p;
  }
  std::vector<std::string> Words(int Line) {
    std::vector<std::string> w;
    for (int i = 0; i < T.Lines().Items(Line)->Words.Count(); ++i) w.push_back(T.Lines().Items(Line)->Words[i]);
    return w;
  }
  TBitmap Bmp;
  TKwEnhText T{nullptr};
};

TEST_F(KwEnhText, BoldBlockAppliesToTheMiddleWordOnly) {
  T.SetText("un {B+}deux{B-} trois");
  T.Format();
  ASSERT_EQ(T.Lines().Count(), 1);
  EXPECT_EQ(Words(0), (std::vector<std::string>{"un", " {B+}deux{B-}", " trois"}));
  TKwLineInfo* l = T.Lines().Items(0);
  auto bold = [](TFont& f) { f.SetStyle(1 << fsBold); };
  EXPECT_EQ(l->Widths[0], Extent("un").X);
  EXPECT_EQ(l->Widths[1], Extent(" ").X + Extent("deux", bold).X);
  EXPECT_EQ(l->Widths[2], Extent(" trois").X);
  EXPECT_TRUE(l->LastLine);
  // The canvas font is given back.
  EXPECT_EQ(Bmp.Canvas().Font().Style(), 0);
}

TEST_F(KwEnhText, AttributesPersistAcrossLineBreaks) {
  T.SetText("{S=14;C=clRed}premier\r\nsecond");
  T.Format();
  ASSERT_EQ(T.Lines().Count(), 2);
  EXPECT_TRUE(T.Lines().Items(0)->LastLine);
  auto big = [](TFont& f) { f.SetSize(14); };
  EXPECT_EQ(T.Lines().Items(1)->Widths[0], Extent("second", big).X);
  EXPECT_EQ(T.Lines().Items(1)->Height, Extent("second", big).Y);
  EXPECT_EQ(Bmp.Canvas().Font().Size(), 10);
  EXPECT_EQ(Bmp.Canvas().Font().Color(), clWindowText);
}

TEST_F(KwEnhText, UnreadableMarkUpIsMeasuredAsText) {
  auto italic = [](TFont& f) { f.SetStyle(1 << fsItalic); };
  struct Case {
    const char* Text;
    int Width;
  } cases[] = {
      // an unknown item letter ends the block at that letter
      {"{X+}mot", Extent("X+}mot").X},
      // a second block still open at the end of the word
      {"a{I+}b{B+;S=12", Extent("a").X + Extent("b", italic).X},
      // a size that is not a number keeps the size
      {"{S=zz}mot", Extent("mot").X},
      // an unknown colour keeps the colour
      {"{C=clPasDeCouleur}mot", Extent("mot").X},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    T.SetText(c.Text);
    T.Format();
    ASSERT_EQ(T.Lines().Count(), 1);
    EXPECT_EQ(T.Lines().Items(0)->Widths[0], c.Width);
  }
  // The open block's items apply to the next word.
  T.SetText("a{I+}b{B+;S=12 c");
  T.Format();
  auto boldBig = [](TFont& f) { f.SetStyle((1 << fsItalic) | (1 << fsBold)); f.SetSize(12); };
  EXPECT_EQ(T.Lines().Items(0)->Widths[1], Extent(" c", boldBig).X);
}

TEST_F(KwEnhText, FontNameWithABlankIsCutAndTheRestIsAWord) {
  T.SetText("{N=DejaVu Sans}x");
  T.Format();
  ASSERT_EQ(T.Lines().Count(), 1);
  EXPECT_EQ(Words(0), (std::vector<std::string>{"{N=DejaVu", " Sans}x"}));
  // The second word is measured in the new face.
  auto face = [](TFont& f) { f.SetName("DejaVu"); };
  EXPECT_EQ(T.Lines().Items(0)->Widths[1], Extent(" Sans}x", face).X);
}

TEST_F(KwEnhText, LineBreaking) {
  int ch = Extent("a").X;
  T.SetWidth(ch * 7);
  // "ccccccccc" is wider than the box: alone on its line.
  T.SetText("aa bb ccccccccc dd\n\nee");
  T.Format();
  ASSERT_EQ(T.Lines().Count(), 5);
  EXPECT_EQ(Words(0), (std::vector<std::string>{"aa", " bb"}));
  EXPECT_EQ(Words(1), (std::vector<std::string>{"ccccccccc"}));
  EXPECT_EQ(Words(2), (std::vector<std::string>{"dd"}));
  EXPECT_TRUE(T.Lines().Items(2)->LastLine);
  EXPECT_FALSE(T.Lines().Items(0)->LastLine);
  // The empty line between two breaks has the font's height and no width.
  EXPECT_EQ(Words(3), (std::vector<std::string>{""}));
  EXPECT_EQ(T.Lines().Items(3)->Width, 0);
  EXPECT_EQ(T.Lines().Items(3)->Height, Extent("").Y);
  EXPECT_EQ(Words(4), (std::vector<std::string>{"ee"}));
  EXPECT_TRUE(T.Lines().Items(4)->LastLine);

  // An oversized last word leaves no empty line behind it.
  T.SetText("aa ccccccccc");
  T.Format();
  ASSERT_EQ(T.Lines().Count(), 2);
  EXPECT_TRUE(T.Lines().Items(1)->LastLine);
}

TEST_F(KwEnhText, LineSpacingAndPaging) {
  T.SetLineSpacing(3);
  T.SetWidth(Extent("aa").X);
  T.SetText("aa bb cc dd");
  int h = Extent("aa").Y + 3;
  int count, used, remaining;
  T.LinesCount(1, 2 * h + 1, count, used, remaining);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(used, 2 * h);
  EXPECT_EQ(remaining, 1);
  // Less room than one line still gives one line.
  T.LinesCount(0, 1, count, used, remaining);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(remaining, 3);
  // No box: nothing can be formatted.
  T.SetWidth(0);
  T.LinesCount(0, 100, count, used, remaining);
  EXPECT_EQ(count + used + remaining, 0);
}

TEST_F(KwEnhText, CanvasFontChangeReformats) {
  T.SetText("aa bb");
  T.Format();
  ASSERT_TRUE(T.IsFormated());
  int w = T.Lines().Items(0)->Width;
  Bmp.Canvas().Font().SetSize(20);
  EXPECT_FALSE(T.IsFormated());
  T.Render(0, 0);
  EXPECT_TRUE(T.Formatted());
  EXPECT_GT(T.Lines().Items(0)->Width, w);
  EXPECT_EQ(Bmp.Canvas().Font().Size(), 20);
}

// Leftmost column holding a non-white pixel in rows Top..Bottom.
int FirstInk(TCanvas& C, int Top, int Bottom, int W) {
  for (int x = 0; x < W; ++x)
    for (int y = Top; y < Bottom; ++y)
      if (C.Pixel(x, y) != clWhite) return x;
  return -1;
}

TEST_F(KwEnhText, RenderAlignsAndJustifies) {
  int ch = Extent("a").X;
  int lh = Extent("a").Y;
  T.SetWidth(ch * 11);
  // Line 1 "aa bb" (5 chars) is not the paragraph's last line; line 2 is.
  T.SetText("aa bb cccccc\ndd");
  T.Format();
  ASSERT_EQ(T.Lines().Count(), 3);
  struct Case {
    TKwEnhTextAlign Align;
    int Line2Start;  // where "dd" starts
  } cases[] = {{itaLeft, 0}, {itaRight, ch * 9}, {itaCenter, ch * 9 / 2}, {itaJustify, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Align);
    Bmp.Canvas().SetBrushColor(clWhite);
    Bmp.Canvas().FillRect({0, 0, 400, 300});
    T.Alignment = c.Align;
    T.Render(0, 0);
    int ink = FirstInk(Bmp.Canvas(), 2 * lh, 3 * lh, 400);
    EXPECT_GE(ink, c.Line2Start);
    EXPECT_LT(ink, c.Line2Start + ch);
  }
  // Justified: "bb" moves to the right edge of the box on the first line.
  Bmp.Canvas().SetBrushColor(clWhite);
  Bmp.Canvas().FillRect({0, 0, 400, 300});
  T.Alignment = itaJustify;
  T.Render(0, 0, 0, 1);
  int last = -1;
  for (int x = 0; x < 400; ++x)
    for (int y = 0; y < lh; ++y)
      if (Bmp.Canvas().Pixel(x, y) != clWhite) last = x;
  EXPECT_GT(last, ch * 10);
  EXPECT_LT(last, ch * 11);
  // Only the first line was drawn.
  EXPECT_EQ(FirstInk(Bmp.Canvas(), lh, 3 * lh, 400), -1);
}

TEST_F(KwEnhText, AssignCopiesTheFormattedLines) {
  T.SetText("aa\nbb");
  T.Format();
  TKwEnhText copy(nullptr);
  copy.Assign(&T);
  ASSERT_EQ(copy.Lines().Count(), 2);
  EXPECT_EQ(copy.Lines().Items(1)->Words[0], "bb");
  EXPECT_EQ(copy.Lines().Items(1)->Widths[0], T.Lines().Items(1)->Widths[0]);
  EXPECT_TRUE(copy.Lines().Items(0)->LastLine);
  EXPECT_EQ(copy.Text(), "aa\nbb");
}

}  // namespace
