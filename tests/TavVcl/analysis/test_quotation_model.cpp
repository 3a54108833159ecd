// The quotation's lines: numbering, stored text, undo and the structural
// commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "QuotationFixture.h"

using quotest::Fill;

namespace {

std::string Numbers(const TKwQuotation& Q) {
  std::string s;
  for (int r = 0; r < Q.Count(); ++r) s += (r ? " " : "") + Q.Line(r).LevelTxt;
  return s;
}

std::string Levels(const TKwQuotation& Q) {
  std::string s;
  for (int r = 0; r < Q.Count(); ++r) s += IntToStr(Q.Line(r).Level);
  return s;
}

// Heading 1 with lines 1.1 and 1.2, the second with a child 1.2.1.
void Fixture(TKwQuotation& Q) {
  Fill(Q, {{0, "", "1", "", "", "", "", "Lot"},
           {1, "ART", "2*3", "A", "M2", "10", "", "Plomberie\r\nsalle de bain\r\ncuisine"},
           {1, "", "1", "", "", "", "", "Sous-lot"},
           {2, "M.O.ELEC", "3", "", "H", "40", "", "Pose"}});
  Q.SetHeight(1, 54);
  Q.SetHeight(3, 25);
  Q.Row = 2;
  Q.Top = 1;
}

}  // namespace

TEST(QuotationModel, NewQuotationHasOneLine) {
  TKwQuotation q;
  ASSERT_EQ(q.Count(), 1);
  EXPECT_EQ(q.Line(0).LevelTxt, "1");
  EXPECT_EQ(q.Height(0), 18);
  EXPECT_TRUE(q.Line(0).Text.empty());
  q.LoadDevis("");
  EXPECT_EQ(q.Count(), 1);
}

TEST(QuotationModel, StoredTextRoundTrips) {
  TKwQuotation q;
  Fixture(q);
  q.Line(1).Hint = "deux\r\nlignes \\n";
  q.Line(3).Text = TKwQuotation::DefaultRtf("A|B");
  const std::string text = q.ToString();
  EXPECT_EQ(Numbers(q), "1 1.1 1.2 1.2.1");

  TKwQuotation back;
  back.LoadDevis(text);
  EXPECT_EQ(back.ToString(), text);
  EXPECT_EQ(Numbers(back), "1 1.1 1.2 1.2.1");
  EXPECT_EQ(back.Height(1), 54);
  EXPECT_EQ(back.Height(3), 25);
  EXPECT_EQ(back.Row, 2);
  EXPECT_EQ(back.Top, 1);
  EXPECT_EQ(back.Line(1).Hint, "deux\r\nlignes \\n");
  // A "|" typed in a designation stays a character.
  EXPECT_EQ(TKwQuotation::PlainText(back.Line(3).Text), "A|B");
  // Three paragraphs: one Text line with two separators.
  size_t at = text.find("Text=", text.find("Level=1"));
  const std::string textLine = text.substr(at, text.find("\r\n", at) - at);
  EXPECT_EQ(TKwQuotation::PlainText(back.Line(1).Text), "Plomberie\r\nsalle de bain\r\ncuisine");
  EXPECT_GE(std::count(textLine.begin(), textLine.end(), '|'), 2);
}

TEST(QuotationModel, ReadsTextsWithoutEscapes) {
  // As older editors wrote it: nothing escaped, keys in any case, values
  // before the first line ignored.
  TKwQuotation q;
  q.LoadDevis("Article=X\r\nLEVEL=0\r\nArticle=C:\\new\r\nformule=2\r\nArticle=Y\r\nTotalHT=99\r\nRow=7");
  ASSERT_EQ(q.Count(), 1);
  EXPECT_EQ(q.Line(0).Article, "Y");
  EXPECT_EQ(q.Line(0).QtArt, "2.00");
  EXPECT_EQ(q.Row, 0);  // out of range: ignored
  TKwQuotation r;
  r.LoadDevis("Level=0\r\nHint=C:\\new");
  EXPECT_EQ(r.Line(0).Hint, "C:\\new");
}

TEST(QuotationModel, PrintDepthIsBounded) {
  const std::pair<const char*, const char*> cases[] = {
      {"ImpLevel=0", "1"}, {"ImpLevel=250", "99"}, {"ImpLevel=abc", "1"}, {"ImpLevel=7", "7"}, {"", "1"}};
  for (const auto& [line, want] : cases) {
    TKwQuotation q;
    q.LoadDevis(std::string("Level=0\r\n") + line);
    EXPECT_EQ(q.ImpLevel, want) << line;
  }
}

TEST(QuotationModel, DamagedTextLoadsNothing) {
  const char* cases[] = {"Level=0\r\nLevel=x", "Level=0\r\nHeight=1.5", "Level=0\r\nType=300", "Level=-1",
                         "Level=0\r\nHeight=-4"};
  for (const char* text : cases) {
    TKwQuotation q;
    Fixture(q);
    const std::string before = q.ToString();
    EXPECT_THROW(q.LoadDevis(text), EKwQuotationError) << text;
    EXPECT_EQ(q.ToString(), before) << text;
  }
}

TEST(QuotationModel, UndoAndRedo) {
  TKwQuotation q;
  Fixture(q);
  EXPECT_FALSE(q.Undo());
  const std::string before = q.ToString();
  q.AddUndo();
  q.AddUndo();  // the same snapshot is kept once
  EXPECT_EQ(q.UndoList().size(), 1u);
  q.Line(0).Formule = "4";
  q.RecalcAll();
  const std::string changed = q.ToString();
  ASSERT_TRUE(q.Undo());
  EXPECT_EQ(q.ToString(), before);
  ASSERT_TRUE(q.Redo());
  EXPECT_EQ(q.ToString(), changed);
  EXPECT_EQ(q.Line(0).Formule, "4");
}

TEST(QuotationModel, StructuralCommands) {
  struct TCase {
    const char* name;
    std::function<int(TKwQuotation&)> run;
    int selected;
    const char* levels;
    const char* numbers;
  };
  const TCase cases[] = {
      {"insert after the sub-lines", [](TKwQuotation& q) { return q.InsertLine(2); }, 4, "01121", "1 1.1 1.2 1.2.1 1.3"},
      {"insert at top level", [](TKwQuotation& q) { return q.InsertLine(0); }, 4, "01120", "1 1.1 1.2 1.2.1 2"},
      {"duplicate with sub-lines", [](TKwQuotation& q) { return q.Duplicate(2); }, 4, "011212",
       "1 1.1 1.2 1.2.1 1.3 1.3.1"},
      {"delete with sub-lines", [](TKwQuotation& q) { return q.Delete(2); }, 1, "01", "1 1.1"},
      {"only top-level line", [](TKwQuotation& q) { return q.Delete(0); }, -1, "0112", "1 1.1 1.2 1.2.1"},
      {"level +1", [](TKwQuotation& q) { return q.LevelUp(2); }, 2, "0123", "1 1.1 1.1.1 1.1.1.1"},
      {"level +1 without previous sibling", [](TKwQuotation& q) { return q.LevelUp(1); }, -1, "0112",
       "1 1.1 1.2 1.2.1"},
      {"level -1", [](TKwQuotation& q) { return q.LevelDown(1); }, 1, "0001", "1 2 3 3.1"},
      {"level -1 of a top-level line", [](TKwQuotation& q) { return q.LevelDown(0); }, -1, "0112",
       "1 1.1 1.2 1.2.1"},
      {"move up with sub-lines", [](TKwQuotation& q) { return q.MoveUp(2); }, 1, "0121", "1 1.1 1.1.1 1.2"},
      {"move up the first child", [](TKwQuotation& q) { return q.MoveUp(1); }, -1, "0112", "1 1.1 1.2 1.2.1"},
      {"move down", [](TKwQuotation& q) { return q.MoveDown(1); }, 3, "0121", "1 1.1 1.1.1 1.2"},
      {"move down the last child", [](TKwQuotation& q) { return q.MoveDown(2); }, -1, "0112", "1 1.1 1.2 1.2.1"},
  };
  for (const TCase& c : cases) {
    TKwQuotation q;
    Fixture(q);
    EXPECT_EQ(c.run(q), c.selected) << c.name;
    EXPECT_EQ(Levels(q), c.levels) << c.name;
    EXPECT_EQ(Numbers(q), c.numbers) << c.name;
  }
  // The moved block keeps its lines.
  TKwQuotation q;
  Fixture(q);
  q.MoveUp(2);
  EXPECT_EQ(q.Line(2).Article, "M.O.ELEC");
  EXPECT_EQ(q.Height(2), 25);
  // Deleting the last top-level line with sub-lines reaching the end.
  Fill(q, {{0, "A", "1"}, {0, "", "1"}, {1, "B", "1"}, {2, "C", "1"}});
  EXPECT_EQ(q.Delete(1), 0);
  EXPECT_EQ(q.Count(), 1);
}
