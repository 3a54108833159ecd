// The costing exchange file: references rewritten to codes, field escapes,
// and the lines of a small first-generation model exported twice.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "CostingTest.h"
#include "MVProd/costing/MvCostExport.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvUtils.h"
#include "platform/rtl/SysUtils.h"

namespace {

using mvtest::S;

class CostExport : public mvtest::CostingTest {
 protected:
  std::string File() {
    const std::string f = TraceFile("export.txt");
    std::remove(f.c_str());
    return f;
  }
  static std::vector<std::string> Lines(const std::string& F) {
    std::ifstream in(F, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
      out.push_back(text.substr(start, at - start));
    EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
    return out;
  }
};

TEST_F(CostExport, ReferencesTakeTheCodesOfTheRowsTheyName) {
  const int64_t item = Item("C1"), rub = Rubric("R1"), mdc = Model("M1"), var = Variable(mdc, item, "V1");
  const std::string i = S(item), r = S(rub), v = S(var);
  const struct {
    std::string In, Out;
  } cases[] = {
      {"[RSG|" + i + ".RUB|" + r + "]", "[RSG=C1.RUB=R1]"},
      {"[RSG|" + i + ".RUB|999999]", "[RSG=C1]"},
      {"[RSG|" + i + ".MDV|" + v + "]*2", "[RSG=C1.MDV=V1]*2"},
      {"[RSG_P|" + i + ".RUB|" + r + "]", "[RSG_P=C1.RUB=R1]"},
      {"[QTE]+[PRT.PRT_VALEUR]", "[QTE]+[PRT.PRT_VALEUR]"},
      {"[a|b] [RSG|" + i + "] [x|y", "[a=b] [RSG=C1] [x|y"},
      {"no reference", "no reference"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(MemoRefsToCodes(c.In), c.Out) << c.In;

  try {
    MemoIdsToCodes("ZZZ_MEMO", 1);
    ADD_FAILURE() << "an unknown prefix must stop the export";
  } catch (const std::exception&) {
    ASSERT_FALSE(Boxes.empty());
    EXPECT_NE(Boxes.back().find("EditMemo : Prefix ZZZ inconnu"), std::string::npos) << Boxes.back();
  }
}

TEST_F(CostExport, FieldsCarryTheirSeparatorsAndLineBreaks) {
  const struct {
    std::string Value, Field;
  } cases[] = {
      {"A\r\nB", "A\xFF" "B"},
      {"A~B|C\"D\"", "A\x1At" "B\x1Ap" "C\x1Aq" "D\x1Aq"},
      {"\xC3\xBF\x1A", "\xC3\xBF\x1A" "e"},  // a UTF-8 "ÿ" is no line break
      {"\xFF", "\x1Ay"},
      {"plain", "plain"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EscapeExchangeField(c.Value), c.Field) << c.Value;
    EXPECT_EQ(UnescapeExchangeField(c.Field), c.Value) << c.Value;
  }
  // A field of the earlier writer reads as it stood.
  EXPECT_EQ(UnescapeExchangeField("A\xFF" "B [RSG=C1]"), "A\r\nB [RSG=C1]");
}

TEST_F(CostExport, DescriptionRecordsQuoteAndEscapeTheirValues) {
  const struct {
    std::string Value, Item;  // the value and its item in the line
  } cases[] = {
      {"Tôle", "DESI1=Tôle"},
      {"Tôle fine", "\"DESI1=Tôle fine\""},
      {"A\r\nB", "DESI1=A~B"},
      {"A~B", "\"DESI1=A\x1At" "B\""},
      {"a|b \"c\"", "\"DESI1=a\x1Ap" "b \x1Aq" "c\x1Aq\""},
  };
  for (const auto& c : cases) {
    const std::string line = AddDescriptionRecord({"MDC", KeyValueItem("DESI1", c.Value), KeyValueItem("CODE", "")});
    EXPECT_EQ(line, "MDC|" + c.Item) << c.Value;
    const std::vector<std::string> items = DescriptionItems(line);
    ASSERT_EQ(items.size(), 2u) << line;
    EXPECT_EQ(DescriptionKey(items[1]), "DESI1");
    EXPECT_EQ(DescriptionValue(items[1]), c.Value) << line;
  }
  // The earlier writer's quoted designation and line break read as before.
  EXPECT_EQ(DescriptionValue("\"DESI1=Tôle fine\""), "Tôle fine");
  EXPECT_EQ(DescriptionValue("FRMVAR=A~B"), "A\r\nB");
}

TEST_F(CostExport, AWholeModelIsWrittenKindByKindAndAppended) {
  const int64_t item = Item("C1"), rub = Rubric("R1", {.Type = "F"});
  Place(item, rub, 1);
  const int64_t mdc = Model("M1");
  Exec("UPDATE TBLmodchif SET MDC_DESI1='Modèle ~ un' WHERE MDC_ID=" + S(mdc));
  ModelItem(mdc, item, 1);
  Variable(mdc, item, "V1", {.Formula = "A\r\n[RSG|" + S(item) + ".RUB|" + S(rub) + "]*2 [x", .Rank = 1});
  const std::string f = File();
  ExportWholeModel(mdc, f);

  // Model, its item link, then the item with its rubric, then the
  // variable with its item again; text in cp1252, the formula on one line.
  const std::vector<std::string> lines = Lines(f);
  ASSERT_EQ(lines.size(), 6u) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines[0].substr(0, 24), "MDC~EXPORT~Mod\xE8le \x1At un~");
  EXPECT_EQ(lines[1], "MDR~EXPORT~1~~C1");
  EXPECT_EQ(lines[2].substr(0, 12), "RUB~R1~R1~F~");
  EXPECT_EQ(lines[3].substr(0, 13), "RSG~C1~C1~~~~");
  EXPECT_EQ(lines[3].substr(lines[3].size() - 5), "~1~R1");
  EXPECT_EQ(lines[4], lines[3]);
  EXPECT_EQ(lines[5].substr(0, 19), "MDV~EXPORT~V1~1~C1~");
  const std::string memo = "~A\xFF[RSG=C1.RUB=R1]*2 [x";
  EXPECT_EQ(lines[5].substr(lines[5].size() - memo.size()), memo);

  ExportWholeModel(mdc, f);
  EXPECT_EQ(Lines(f).size(), 12u) << "a second export appends";
}

}  // namespace
