// The editors' info texts as case tables: the application's print
// settings, variables and user fields, a user's field values, the
// enumeration's entries with their sort and type-ahead, and the database
// name of the connection test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavStudio/editors/UEditorCodecs.h"
#include "platform/rtl/Exceptions.h"

namespace {

TEST(EditorCodecs, PrintSettingsDefaultBelowSixFieldsAndKeepEightFields) {
  struct {
    std::string Info;
    std::string Encoded;
  } cases[] = {
      {"", "0~0~0~0~~~Arial~8"},
      {"5~5~5", "0~0~0~0~~~Arial~8"},
      {"10~12~15~15~RptA~RptB", "10~12~15~15~RptA~RptB~Arial~8"},
      {"10~12~15~15~RptA~RptB~Tahoma~10", "10~12~15~15~RptA~RptB~Tahoma~10"},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodePrintSettings(DecodePrintSettings(c.Info)), c.Encoded) << c.Info;
}

TEST(EditorCodecs, VariablesWrapTheirNameOnceAndAnEmptyValueRemoves) {
  EXPECT_EQ(WrapVariableName("TVA"), "$TVA$");
  EXPECT_EQ(WrapVariableName("$TVA$"), "$TVA$");
  EXPECT_EQ(WrapVariableName("$TVA"), "$$TVA$");
  std::string info = SetVariable("", "$TVA$", "20");
  info = SetVariable(info, "$PAYS$", "FR");
  EXPECT_EQ(info, "$TVA$=20\x05$PAYS$=FR");
  info = SetVariable(info, "$tva$", "5.5");
  EXPECT_EQ(info, "$TVA$=5.5\x05$PAYS$=FR");
  EXPECT_EQ(SetVariable(info, "$TVA$", ""), "$PAYS$=FR");
  ASSERT_EQ(DecodeVariables(info).size(), 2u);
  EXPECT_EQ(DecodeVariables(info)[1].second, "FR");
}

TEST(EditorCodecs, UserFieldIdentifiersOnlyGrowAndAreNeverReused) {
  TUserFields f = DecodeUserFields("");
  EXPECT_EQ(f.NextId, 0);
  EXPECT_TRUE(AddUserField(f, "EMAIL"));
  EXPECT_TRUE(AddUserField(f, "TEL"));
  EXPECT_FALSE(AddUserField(f, "email"));
  EXPECT_EQ(EncodeUserFields(f), "?ID=2~EMAIL=1~TEL=2");
  f.Fields.erase(f.Fields.begin());  // EMAIL deleted
  EXPECT_TRUE(AddUserField(f, "FAX"));
  EXPECT_EQ(EncodeUserFields(f), "?ID=3~TEL=2~FAX=3");
  std::swap(f.Fields[0], f.Fields[1]);  // moved up
  const TUserFields back = DecodeUserFields(EncodeUserFields(f));
  EXPECT_EQ(back.NextId, 3);
  EXPECT_EQ(back.Fields[0].Name, "FAX");
  EXPECT_EQ(back.Fields[0].Id, 3);
  EXPECT_THROW(DecodeUserFields("?ID=1~EMAIL=x"), EConvertError);
  for (const char* bad : {"", "1ABC", "A-B", "A B"}) EXPECT_FALSE(ValidUserFieldName(bad)) << bad;
  for (const char* good : {"A", "_X1", "EMAIL_2"}) EXPECT_TRUE(ValidUserFieldName(good)) << good;
}

TEST(EditorCodecs, UserValuesAreMatchedByIdentifierAndAnOldIdEntryIsConverted) {
  const TUserFields fields = DecodeUserFields("?ID=4~TEL=2~EMAIL=1~FAX=4");
  struct {
    std::string Info;
    std::vector<std::string> Values;
  } cases[] = {
      {"", {"", "", ""}},
      {"EMAIL=a@b.fr\x06TEL=01", {"01", "a@b.fr", ""}},
      {"1=a@b.fr\x06" "2=01", {"01", "a@b.fr", ""}},          // the old form
      {"1=old\x06" "EMAIL=new", {"", "new", ""}},              // by name wins
      {"GONE=x\x06tel=02", {"02", "", ""}},                    // an undeclared field drops
  };
  for (const auto& c : cases) EXPECT_EQ(UserFieldValues(c.Info, fields), c.Values) << c.Info;
  EXPECT_EQ(EncodeUserFieldValues(fields, {"01", "a@b.fr", ""}), "TEL=01\x06" "EMAIL=a@b.fr\x06" "FAX=");
  EXPECT_EQ(EncodeUserFieldValues(TUserFields{}, {}), "");
}

TEST(EditorCodecs, EnumerationLinesFromCharOneOrCrLfAlwaysWriteSixtyFour) {
  struct {
    std::string Info;
    std::string Row0, Row1, Row5;  // number|value1|value2
  } cases[] = {
      {"", "01||", "02||", "06||"},
      {"1\x02Oui\x02Y\r\n2\x02Non\x02N", "01|Oui|Y", "02|Non|N", "06||"},
      {"07\x02Sept\x01x\x02" "Deux", "07|Sept|", "02|Deux|", "06||"},
  };
  for (const auto& c : cases) {
    const std::vector<TEnumRow> rows = DecodeEnumeration(c.Info);
    ASSERT_EQ(rows.size(), 64u);
    auto text = [&](int r) { return rows[r].Number + "|" + rows[r].Value1 + "|" + rows[r].Value2; };
    EXPECT_EQ(text(0), c.Row0) << c.Info;
    EXPECT_EQ(text(1), c.Row1) << c.Info;
    EXPECT_EQ(text(5), c.Row5) << c.Info;
    const std::string out = EncodeEnumeration(rows);
    size_t lines = 1;
    for (size_t at = out.find("\r\n"); at != std::string::npos; at = out.find("\r\n", at + 2)) ++lines;
    EXPECT_EQ(lines, 64u);
  }
}

TEST(EditorCodecs, TheEnumerationSortPutsEmptyValuesLastByNumber) {
  std::vector<TEnumRow> rows = DecodeEnumeration("1\x02\x02\r\n2\x02" "beta\r\n3\x02\r\n4\x02" "Alpha\r\n5\x02" "alpha2");
  SortEnumeration(rows, 1);
  EXPECT_EQ(rows[0].Value1, "Alpha");
  EXPECT_EQ(rows[1].Value1, "alpha2");
  EXPECT_EQ(rows[2].Value1, "beta");
  EXPECT_EQ(rows[3].Number, "01");
  EXPECT_EQ(rows[4].Number, "03");
  EXPECT_EQ(rows[5].Number, "06");
  SortEnumeration(rows, 0);
  EXPECT_EQ(rows[0].Number, "01");
  EXPECT_EQ(rows[63].Number, "64");
}

TEST(EditorCodecs, TypeAheadRestartsAfterASecondAndBeepsOnNothing) {
  const std::vector<std::string> cells = {"zero", "able", "Abc", "abd", "b"};
  TTypeAhead t;
  EXPECT_EQ(t.Key('A', 1000, cells), 1);
  EXPECT_EQ(t.Key('B', 1500, cells), 1);
  EXPECT_EQ(t.Key('C', 2400, cells), 2);
  EXPECT_EQ(t.Key(8, 2500, cells), 1);  // Backspace: "AB"
  EXPECT_EQ(t.Key('D', 2600, cells), 3);
  EXPECT_EQ(t.Key('b', 3700, cells), 4);  // after more than a second: "B"
  EXPECT_EQ(t.Text(), "B");
  EXPECT_EQ(t.Key('x', 3800, cells), -1);
  EXPECT_EQ(t.Key(3, 3900, cells), -1);  // ignored, the text stays
  EXPECT_EQ(t.Text(), "BX");
}

TEST(EditorCodecs, TheConnectionTestStripsOnlyTheLeadingPrefix) {
  struct {
    bool New;
    std::string Engine, Name, Sent;
  } cases[] = {
      {false, "SqlServer", "DBAcompta", "compta"},
      {false, "MySql", "DBAcompta", "DBAcompta"},
      {false, "SqlServer", "DBAxDBAy", "xDBAy"},
      {true, "SqlServer", "DBAnouveau", ""},
      {true, "MySql", "DBAnouveau", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DbaTestDatabaseName(c.New, c.Engine, c.Name), c.Sent) << c.Name;
}

}  // namespace
