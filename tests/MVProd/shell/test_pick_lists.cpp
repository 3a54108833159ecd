// The pickers' rules without a screen: whole-item id lists, the selector's
// conditions with the list entering SQL as numbers only, the chosen row's
// text and the choice grid's widths; the filter aliases of joined columns
// and the filter keys; the label fields of a format.
#include <gtest/gtest.h>

#include "MVProd/shell/MvLabelFormats.h"
#include "MVProd/shell/MvListFilters.h"
#include "MVProd/shell/MvPickLists.h"
#include "platform/rtl/Exceptions.h"

namespace {

TEST(PickLists, IdListsWorkOnWholeItems) {
  struct Case {
    const char* List;
    char Op;
    int64_t Id;
    const char* Result;
  } cases[] = {
      {"12", '+', 2, "12,2"},  {"12,2", '-', 2, "12"},  {"12,2", '+', 12, "12,2"}, {"0", '+', 7, "7"},
      {"", '+', 7, "7"},       {"7", '-', 7, "0"},      {"12", '-', 1, "12"},      {"12", '+', 0, "12"},
      {" 3 , 4 ", '-', 9, "3,4"}, {"0", '-', 0, "0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.Op == '+' ? AddIdItem(c.List, c.Id) : RemoveIdItem(c.List, c.Id), c.Result) << c.List << c.Op << c.Id;
  EXPECT_EQ(NormalizeIdList(""), "0");
  EXPECT_THROW(NormalizeIdList("1,2) OR (1=1"), EConvertError);
  EXPECT_THROW(AddIdItem("1;DROP TABLE x", 2), EConvertError);
}

TEST(PickLists, SelectorConditionsTakeNumbersAndAnIdentifier) {
  EXPECT_EQ(SelectIdCondition(TSqlText(), "CDT_ID", "", false).Str(), "CDT_ID NOT IN (0)");
  EXPECT_EQ(SelectIdCondition(TSqlText(), "CDT_ID", "12,2", true).Str(), "CDT_ID IN (12,2)");
  EXPECT_EQ(SelectIdCondition(TSqlText("CDT_TYPE=1"), "CDT_ID", "5", false).Str(), "CDT_TYPE=1 AND CDT_ID NOT IN (5)");
  EXPECT_THROW(SelectIdCondition(TSqlText(), "CDT_ID", "5 OR 1=1", true), EConvertError);
  EXPECT_ANY_THROW(SelectIdCondition(TSqlText(), "CDT_ID=0 OR 1", "5", true));
  const TBrowseField f = ParseBrowseField("Chiffrage~120~CDT_CODE");
  EXPECT_EQ(f.Field, "CDT_CODE");
  EXPECT_EQ(f.Prefix, "CDT_");
  EXPECT_EQ(f.Width, 120);
}

TEST(PickLists, RowTextAndGridWidths) {
  EXPECT_EQ(RowResultText({"Champ", "Type"}, {"NAME", "int"}), "Champ=NAME~Type=int");
  EXPECT_EQ(RowResultText({"A", "B"}, {"1"}), "A=1~B=");
  const std::vector<int> w = ColumnWidths("100~x~50", 3);
  EXPECT_EQ(w, (std::vector<int>{100, 30, 50}));
  EXPECT_EQ(ChoiceWindowWidth(w), 220);
  EXPECT_EQ(ColumnWidths("80", 2), (std::vector<int>{80, 30}));
}

TEST(ListFilterRules, AliasesOfJoinedColumnsResolve) {
  const char* select =
      "SELECT CDL_ID, LJ1.ART_CODE AS CDL_ART_CODE, SUM(X) AS CDL_TOT_QTE, CDL_QTE, LJ2.TIE_CODE AS CDL_TIE_ FROM "
      "TBLligcde";
  struct Case {
    const char* Condition;
    const char* Sent;
  } cases[] = {
      {" CDL_ART_CODE LIKE 'AB%'", " LJ1.ART_CODE LIKE 'AB%'"},
      {" cdl_art_code = 'X'", " LJ1.ART_CODE = 'X'"},
      {" CDL_QTE > 3", " CDL_QTE > 3"},             // no alias: as it is
      {" CDL_TOT_QTE > 3", "  > 3"},                // a computed expression resolves to nothing
      {" CDL_XYZ_ABC = 1", " CDL_XYZ_ABC = 1"},     // unknown alias
      {"1=CDL_TIE_", "1=CDL_TIE_"},                 // among the last positions
      {"1=CDL_TIE_ ", "1=LJ2.TIE_CODE "},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveFilterAliases(c.Condition, select), c.Sent) << c.Condition;
}

TEST(ListFilterRules, KeysAndNames) {
  EXPECT_EQ(StdFilterKey(26), "S0000001A");
  EXPECT_EQ(UserFilterKey(26, 255), "U0000001A000000FF");
  int64_t fts = 0, ftu = 0;
  ASSERT_TRUE(DecodeFilterKey("U0000001A000000FF", fts, ftu));
  EXPECT_EQ(fts, 26);
  EXPECT_EQ(ftu, 255);
  ASSERT_TRUE(DecodeFilterKey("S0000001A", fts, ftu));
  EXPECT_EQ(fts, 26);
  EXPECT_EQ(ftu, 0);
  EXPECT_FALSE(DecodeFilterKey("S1A", fts, ftu));
  EXPECT_FALSE(DecodeFilterKey("U0000001A0000ZZFF", fts, ftu));
  EXPECT_EQ(NormalizeObjectName("frmarticle"), "FRMarticle");
  EXPECT_EQ(NormalizeObjectName("rptLabel01"), "RPTlabel01");
  EXPECT_EQ(FilterFieldsForm("frmARTALL"), "FRMarticle");
  EXPECT_EQ(FilterFieldsForm("CODvalidcbn"), "FRMarticle");
  EXPECT_EQ(FilterFieldsForm("FRMtiers"), "FRMtiers");
}

TEST(LabelFormatRules, FieldNumbersAsWholeItems) {
  const bool boxes[9] = {true, false, false, false, true, false, true, false, false};
  EXPECT_EQ(LabelFieldsText(boxes), "1;5;7");
  const bool none[9] = {};
  EXPECT_EQ(LabelFieldsText(none), "");
  EXPECT_TRUE(LabelFieldListed("1;9", 9));
  EXPECT_FALSE(LabelFieldListed("1;19", 9));
  EXPECT_FALSE(LabelFieldListed("", 1));
}

}  // namespace
