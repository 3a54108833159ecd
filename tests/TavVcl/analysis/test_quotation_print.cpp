// The rows of the quotation's print table and labour summary.
#include <gtest/gtest.h>

#include "QuotationFixture.h"
#include "platform/rtl/Format.h"

using quotest::Fill;

namespace {

// "rank level type article nive quantity unit price total", "-" for NULL.
std::string Row(const TKwQuotationPrintRow& r) {
  auto i = [](const std::optional<int>& v) { return v ? IntToStr(*v) : std::string("-"); };
  auto s = [](const std::optional<std::string>& v) { return v ? "'" + *v + "'" : std::string("-"); };
  auto d = [](const std::optional<double>& v) { return v ? FloatToStr(*v) : std::string("-"); };
  return i(r.Rang) + " " + i(r.Level) + " " + i(r.Type) + " " + s(r.ArtArti) + " " + s(r.Nive) + " " + d(r.Quan) +
         " " + s(r.Unit) + " " + d(r.Puht) + " " + d(r.Pxht);
}

std::vector<std::string> Rows(const std::vector<TKwQuotationPrintRow>& rows) {
  std::vector<std::string> out;
  for (const TKwQuotationPrintRow& r : rows) out.push_back(Row(r));
  return out;
}

// A heading "Lot §Plomberie§ salle" of quantity 2 with two lines, the
// second of quoted quantity 0, and a line at top level.
void PrintFixture(TKwQuotation& Q) {
  Fill(Q, {{0, "", "2", "", "", "", "", "Lot §Plomberie§ salle"},
           {1, "X", "3", "", "U", "10"},
           {1, "Y", "0", "", "U", "5"},
           {0, "Z", "1", "", "M2", "7", "", "Fin"}});
}

}  // namespace

TEST(QuotationPrint, MarkedText) {
  const std::pair<const char*, const char*> cases[] = {
      {"Lot §Plomberie§ salle", "Plomberie"}, {"Plomberie§", "Plomberie"}, {"Lot", ""}, {" a §b§c§ ", "b"}};
  for (const auto& [plain, want] : cases)
    EXPECT_EQ(TKwQuotation::MarkedText(TKwQuotation::DefaultRtf(plain)), want) << plain;
}

TEST(QuotationPrint, DepthOne) {
  TKwQuotation q;
  PrintFixture(q);
  q.TdeId = 500;
  const auto rows = q.ToTable("JD");
  EXPECT_EQ(Rows(rows), (std::vector<std::string>{"1 0 1 '' - 2 '' 30 60", "2 0 0 'Z' - 1 'M2' 7 7"}));
  EXPECT_EQ(rows[0].Usr, "JD");
  EXPECT_EQ(*rows[0].TdeId, 500);
  // The designation's RTF without the marks.
  ASSERT_TRUE(rows[0].Desi.has_value());
  EXPECT_EQ(rows[0].Desi->find("\\'a7"), std::string::npos);
  EXPECT_EQ(TKwQuotation::PlainText(*rows[0].Desi), "Lot Plomberie salle");
  EXPECT_TRUE(rows[1].Desi.has_value());
}

TEST(QuotationPrint, DepthTwoWithOldAndNewNumbering) {
  TKwQuotation q;
  PrintFixture(q);
  q.ImpLevel = "2";
  q.TdeId = 12;
  EXPECT_EQ(Rows(q.ToTable("JD")), (std::vector<std::string>{"1 0 1 '' '1 -' - - - -", "2 1 0 'X' - 3 'U' 10 30",
                                                             "3 1 0 'Y' - - - - -", "4 998 1 '' '1' 2 '' 30 60",
                                                             "5 0 0 'Z' - 1 'M2' 7 7"}));
  q.TdeId = 500;
  const auto rows = q.ToTable("JD");
  EXPECT_EQ(Row(rows[0]), "1 0 1 '' - - - - -");
  EXPECT_EQ(Row(rows[3]), "4 998 1 '' 'Plomberie' 2 '' 30 60");
}

TEST(QuotationPrint, DeeperHeadingTotalRow) {
  TKwQuotation q;
  Fill(q, {{0, "", "1"}, {1, "", "2"}, {2, "X", "3", "", "U", "1"}});
  q.ImpLevel = "3";
  q.TdeId = 500;
  EXPECT_EQ(Rows(q.ToTable("JD")), (std::vector<std::string>{"1 0 1 '' - - - - -", "2 1 1 '' - - - - -",
                                                             "3 2 0 'X' - 3 'U' 1 3", "4 999 1 '' '' 2 '' 3 6",
                                                             "5 998 1 '' '' 1 '' 6 6"}));
}

TEST(QuotationPrint, LabourSummary) {
  TKwQuotation q;
  Fill(q, {{0, "", "2", "", "", "", "", "Electricité"},
           {1, "M.O.ELEC", "3"},
           {1, "m.o.x", "1"},
           {1, "", "2"},
           {2, "M.O.ELEC", "1"},
           {2, "M.O.PLOM", "1"},
           {0, "", "0"},
           {1, "M.O.ELEC", "5"},
           {0, "m.o.x", "4"}});
  const auto rows = q.RecalcMO("JD");
  // 2 x 3 + 2 x 2 x 1 of M.O.ELEC, 2 x 2 x 1 of M.O.PLOM; the line of
  // quantity 0 and a code in lower case count nothing.
  EXPECT_EQ(Rows(rows), (std::vector<std::string>{"0 1 - - - - - - -", "- 2 - - 'M.O.ELEC' 10 - - -",
                                                  "- 2 - - 'M.O.PLOM' 4 - - -", "- 3 - - - - - - -",
                                                  "- 4 - - 'M.O.ELEC' 10 - - -", "- 4 - - 'M.O.PLOM' 4 - - -",
                                                  "- 5 - - - 14 - - -"}));
  EXPECT_EQ(TKwQuotation::PlainText(*rows[0].Desi), "Electricité");
}

TEST(QuotationPrint, LabourCodesAreNotLimited) {
  TKwQuotation q;
  std::string text = "Level=0\r\nFormule=1\r\n";
  for (int k = 0; k < 150; ++k) text += "Level=1\r\nFormule=1\r\nArticle=M.O." + IntToStr(k) + "\r\n";
  q.LoadDevis(text);
  const auto rows = q.RecalcMO("JD");
  ASSERT_EQ(rows.size(), 1u + 150 + 1 + 150 + 1);
  EXPECT_EQ(*rows.back().Quan, 150);
  EXPECT_EQ(*rows[150 + 2 + 149].Nive, "M.O.149");
}
