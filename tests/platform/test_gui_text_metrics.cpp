// Font metrics at a fixed resolution and the line breaking of texts
// measured with them (what the report engine lays its texts out with).
#include <gtest/gtest.h>

#include "platform/gui/TextMetrics.h"

namespace textmetrics_test {

TEST(TextMetrics, LinesKeepTheirBreaksAndWrapAtBlanks) {
  TTextMetrics m("DejaVu Sans", 10, 0);
  using L = std::vector<std::string>;
  EXPECT_EQ(m.Lines("", 100, true), L{});
  EXPECT_EQ(m.Lines("a\r\nb\n\nc\r", 1000, true), (L{"a", "b", "", "c"}));
  const std::string text = "un deux trois quatre";
  EXPECT_EQ(m.Lines(text, 10, false), L{text});
  EXPECT_EQ(m.Lines(text, m.Width(text), true), L{text});
  EXPECT_EQ(m.Lines(text, m.Width("un deux") + 0.5, true), (L{"un deux", "trois", "quatre"}));
  EXPECT_EQ(m.Lines("un   deux", m.Width("deux") + 1, true), (L{"un", "deux"}));  // blanks at a break dropped

  // A word wider than the line is broken between characters, none lost.
  const std::string word = "anticonstitutionnellement";
  const double width = m.Width("antico");
  L parts = m.Lines(word, width, true);
  ASSERT_GT(parts.size(), 3u);
  std::string joined;
  for (const std::string& p : parts) {
    EXPECT_LE(m.Width(p), width + 1e-9) << p;
    joined += p;
  }
  EXPECT_EQ(joined, word);
  // Accented letters are not cut in two.
  for (const std::string& p : m.Lines("éééééééééé", m.Width("éé"), true)) EXPECT_EQ(p, "éé");
}

TEST(TextMetrics, FiguresFollowTheFaceSizeStyleAndResolution) {
  TTextMetrics regular("DejaVu Sans", 10, 0);
  TTextMetrics again("DejaVu Sans", 10, 0);
  TTextMetrics bold("DejaVu Sans", 10, 1 << fsBold);
  TTextMetrics twice("DejaVu Sans", 10, 0, 192);
  TTextMetrics larger("DejaVu Sans", 20, 0);
  const std::string s = "Quantité livrée";
  EXPECT_GT(regular.Height(), 10 * 96 / 72.0);  // ascent and descent pass the em
  EXPECT_NEAR(regular.Height(), regular.Ascent() + regular.Descent(), 1e-9);
  EXPECT_DOUBLE_EQ(regular.Width(s), again.Width(s));
  EXPECT_GT(bold.Width(s), regular.Width(s));
  EXPECT_NEAR(twice.Width(s), 2 * regular.Width(s), 1e-6 * regular.Width(s));
  EXPECT_NEAR(larger.Width(s), 2 * regular.Width(s), 1e-6 * regular.Width(s));
  EXPECT_EQ(regular.Width(""), 0);
}

}  // namespace textmetrics_test
