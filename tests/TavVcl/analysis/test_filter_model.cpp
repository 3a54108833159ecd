// The filter without its control: definition texts, their SQL conditions on
// both engines, value slots by operator.
#include <gtest/gtest.h>

#include "TavVcl/analysis/KwFilterManager.h"
#include "TavVcl/foundation/KwSqlTools.h"

namespace {

// An entry of a definition text: field, operator code, values, link code
// (0: none), level, checked, letter.
struct FilterEntry {
  std::string Field;
  int Op;
  std::vector<std::string> Values;
  int Link = 0;
  int Level = 0;
  bool Checked = true;
  std::string Type = "S";
};

std::string Definition(const std::vector<FilterEntry>& Entries) {
  std::string s = "Ent=" + std::to_string(Entries.size());
  for (size_t i = 0; i < Entries.size(); ++i) {
    const FilterEntry& e = Entries[i];
    const std::string n = std::to_string(i);
    std::vector<std::string> nodes = {"Typ@=1~Txt@=" + e.Field, "Typ@=2~Ind@=" + std::to_string(e.Op)};
    for (const std::string& v : e.Values)  // "et" is the hint between two bounds
      nodes.push_back(v == "et" ? "Typ@=4~Txt@=et" : "Typ@=3~Txt@=" + v + "~Idt@=0");
    if (e.Link) nodes.push_back("Typ@=5~Ind@=" + std::to_string(e.Link));
    s += "~Lev" + n + "=" + std::to_string(e.Level) + "~Cnt" + n + "=" + std::to_string(nodes.size()) + "~Tdt" +
         n + "=" + e.Type + "~Chk" + n + "=" + (e.Checked ? "X" : "");
    for (size_t j = 0; j < nodes.size(); ++j) {
      std::string item = nodes[j];
      for (size_t p; (p = item.find('@')) != std::string::npos;) item.replace(p, 1, n + "_" + std::to_string(j));
      s += "~" + item;
    }
  }
  return s;
}

class FilterModel : public ::testing::Test {
protected:
  void SetUp() override {
    F.AddField("ART_CODE", "Code", 10);
    F.AddField("ART_DESI", "Désignation", 11);
    F.AddField("ART_DT", "Date", 12);
  }
  std::string Sql(const std::vector<FilterEntry>& Entries, TKwDbEngine Engine = deMySql) {
    F.SetDefinition(Definition(Entries));
    return F.GetSqlText(Engine).Str();
  }
  TKwFilter F;
};

TEST_F(FilterModel, DefinitionsToSqlOnBothEngines) {
  struct Case {
    std::vector<FilterEntry> Entries;
    const char* MySql;
    const char* SqlServer;
  } cases[] = {
      {{{"ART_CODE", 9, {"AB"}}}, " ART_CODE LIKE 'AB%'", " ART_CODE LIKE N'AB%'"},
      {{{"ART_DESI", 13, {}}}, " ART_DESI IS NULL ", " ART_DESI IS NULL "},
      {{{"ART_CODE", 2, {"X"}}}, " (ART_CODE <> 'X' OR ART_CODE IS NULL)", " (ART_CODE <> N'X' OR ART_CODE IS NULL)"},
      {{{"ART_CODE", 15, {"A", "et", "B"}}}, " ART_CODE BETWEEN 'A' AND 'B'", " ART_CODE BETWEEN N'A' AND N'B'"},
      {{{"ART_CODE", 17, {"A", "B", ""}}}, " ART_CODE IN ('A','B')", " ART_CODE IN (N'A',N'B')"},
      {{{"ART_CODE", 8, {"x"}}}, " ART_CODE NOT LIKE '%x%'", " ART_CODE NOT LIKE N'%x%'"},
      {{{"ART_CODE", 12, {"x"}}}, " ART_CODE NOT LIKE '%x'", " ART_CODE NOT LIKE N'%x'"},
      // Levels: A OR (B AND C); A OR (B) AND C; a lone entry at level 1.
      {{{"ART_CODE", 1, {"A"}, 3}, {"ART_CODE", 1, {"B"}, 1, 1}, {"ART_CODE", 1, {"C"}, 0, 1}},
       " ART_CODE = 'A' OR ( ART_CODE = 'B' AND ART_CODE = 'C')", nullptr},
      {{{"ART_CODE", 1, {"A"}, 3}, {"ART_CODE", 1, {"B"}, 1, 1}, {"ART_CODE", 1, {"C"}, 0, 0}},
       " ART_CODE = 'A' OR ( ART_CODE = 'B' ) AND ART_CODE = 'C'", nullptr},
      {{{"ART_CODE", 1, {"A"}, 0, 1}}, " ( ART_CODE = 'A')", nullptr},
      // Two levels at once, closed at the end.
      {{{"ART_CODE", 1, {"A"}, 4}, {"ART_CODE", 1, {"B"}, 0, 2}}, " ART_CODE = 'A' OR NOT (( ART_CODE = 'B'))",
       nullptr},
      // An unchecked entry between two: its link word is not used.
      {{{"ART_CODE", 1, {"A"}, 2}, {"ART_CODE", 1, {"B"}, 3, 0, false}, {"ART_DESI", 14, {}}},
       " ART_CODE = 'A' AND NOT ART_DESI IS NOT NULL ", nullptr},
      // Incomplete entries: a missing bound, leftover values on "est nul", an
      // empty value, all unchecked.
      {{{"ART_CODE", 15, {"A", "et", ""}}}, "", ""},
      {{{"ART_CODE", 13, {"A"}}}, "", ""},
      {{{"ART_CODE", 1, {""}}}, "", ""},
      {{{"ART_CODE", 1, {"A"}, 0, 1, false}}, "", ""},
      {{}, "", ""},
      // Dates are sent as YYYYMMDD.
      {{{"ART_DT", 5, {"20241231"}, 0, 0, true, "D"}}, " ART_DT > '20241231'", " ART_DT > N'20241231'"},
  };
  for (const Case& c : cases) {
    const std::string def = Definition(c.Entries);
    EXPECT_EQ(Sql(c.Entries), c.MySql) << def;
    if (c.SqlServer) EXPECT_EQ(Sql(c.Entries, deSqlServer), c.SqlServer) << def;
  }
}

TEST_F(FilterModel, HostileValuesStayLiterals) {
  EXPECT_EQ(Sql({{"ART_CODE", 1, {"a\"b'c"}}}), " ART_CODE = 'a\\\"b''c'");
  EXPECT_EQ(Sql({{"ART_CODE", 1, {"x\\' OR 1=1 -- "}}}), " ART_CODE = 'x\\\\'' OR 1=1 --'");
  EXPECT_EQ(Sql({{"ART_CODE", 1, {"x' OR '1'='1"}}}, deSqlServer), " ART_CODE = N'x'' OR ''1''=''1'");
  // "%" and "_" typed by the user keep their LIKE meaning.
  EXPECT_EQ(Sql({{"ART_CODE", 7, {"5%_"}}}), " ART_CODE LIKE '%5%_%'");
}

TEST_F(FilterModel, UnknownFieldsAndBadDates) {
  // A field name that is not an identifier never reaches the SQL.
  F.AddField("ART_CODE=1 OR 1", "Piège", 20);
  EXPECT_THROW(Sql({{"ART_CODE=1 OR 1", 1, {"A"}}}), EConvertError);
  // An unreadable date is refused rather than read as today.
  EXPECT_THROW(Sql({{"ART_DT", 1, {"99999999"}, 0, 0, true, "D"}}), EKwFilterError);
  // A field the list does not hold is dropped while loading: no SQL for it.
  EXPECT_EQ(Sql({{"ART_AUTRE", 1, {"A"}}}), "");
  ASSERT_EQ(F.Entries.size(), 1u);
  EXPECT_EQ(F.Entries[0]->Nodes.size(), 2u);
  // Loading with an empty field list loads the entries without field nodes.
  F.ClearFields();
  EXPECT_EQ(Sql({{"ART_CODE", 1, {"A"}}}), "");
}

TEST_F(FilterModel, DefinitionRoundTrip) {
  const std::string def =
      "Ent=2~Lev0=0~Cnt0=4~Tdt0=S~Chk0=X~Typ0_0=1~Txt0_0=ART_CODE~Typ0_1=2~Ind0_1=9~Typ0_2=3~Txt0_2=AB~Idt0_2=0~"
      "Typ0_3=5~Ind0_3=3~Lev1=1~Cnt1=7~Tdt1=D~Chk1=~Typ1_0=1~Txt1_0=ART_DT~Typ1_1=2~Ind1_1=15~Typ1_2=3~"
      "Txt1_2=20241231~Idt1_2=0~Typ1_3=4~Txt1_3=et~Typ1_4=3~Txt1_4=20250101~Idt1_4=0~Typ1_5=3~Txt1_5=~Idt1_5=7~"
      "Typ1_6=0";
  F.SetDefinition(def);
  ASSERT_EQ(F.Entries.size(), 2u);
  const TKwFmEntry& d = *F.Entries[1];
  EXPECT_FALSE(d.Checked);
  EXPECT_EQ(d.Level, 1);
  EXPECT_EQ(d.Nodes[0]->Text, "Date");  // the caption, the Id of the list
  EXPECT_EQ(d.Nodes[0]->Id, 12);
  EXPECT_EQ(d.Nodes[2]->Text, "31/12/24");
  EXPECT_EQ(d.Nodes[5]->ValueId, 7);
  // The unknown node kind 0 is dropped, so the count is one less.
  std::string expected = def;
  expected.replace(expected.find("Cnt1=7"), 6, "Cnt1=6");
  expected.erase(expected.rfind("~Typ1_6=0"));
  EXPECT_EQ(F.GetDefinition(), expected);
  F.SetDefinition("");
  EXPECT_TRUE(F.Entries.empty());
  EXPECT_EQ(F.GetDefinition(), "Ent=0");
}

TEST_F(FilterModel, OperatorSwitchesKeepValues) {
  F.SetDefinition(Definition({{"ART_CODE", 1, {"A"}, 1}}));
  TKwFmEntry& e = *F.Entries[0];
  TKwFmNode* op = e.Find(ntOp);
  auto shape = [&] {
    std::string s;
    for (const auto& n : e.Nodes) s += std::to_string(int(n->NodeType)) + ":" + n->Text + " ";
    return s;
  };
  op->Id = 15;
  F.OperatorChanged(op);
  EXPECT_EQ(shape(), "1:Code 2:est égal à 3:A 4:et 3: 5:ET .. ");
  e.Nodes[4]->Text = "B";
  op->Id = 1;
  F.OperatorChanged(op);
  EXPECT_EQ(shape(), "1:Code 2:est égal à 3:A 5:ET .. ");
  op->Id = 17;
  F.OperatorChanged(op);
  EXPECT_EQ(shape(), "1:Code 2:est égal à 4:( 3:A 3: 4:) 5:ET .. ");
  // The list rule: an empty slot is kept after the last filled one.
  e.Nodes[4]->Text = "B";
  F.CheckValuesForList(&e);
  EXPECT_EQ(shape(), "1:Code 2:est égal à 4:( 3:A 3:B 3: 4:) 5:ET .. ");
  F.CheckValuesForList(&e);
  EXPECT_EQ(e.Nodes.size(), 8u);
  op->Id = 13;
  F.OperatorChanged(op);
  EXPECT_EQ(shape(), "1:Code 2:est égal à 5:ET .. ");
}

TEST_F(FilterModel, EnumerationListsSkipTheEmptySlot) {
  F.SetDefinition(
      "Ent=1~Lev0=0~Cnt0=6~Tdt0=I~Chk0=X~Typ0_0=1~Txt0_0=ART_CODE~Typ0_1=2~Ind0_1=17~Typ0_2=4~Txt0_2=(~"
      "Typ0_3=3~Txt0_3=Ouvert~Idt0_3=4~Typ0_4=3~Txt0_4=~Idt0_4=0~Typ0_5=4~Txt0_5=)");
  EXPECT_EQ(F.GetSqlText(deMySql).Str(), " ART_CODE IN ('4')");
}

}  // namespace
