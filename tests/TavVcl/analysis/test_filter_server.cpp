// Filter conditions qualified by the data set's table and run on the
// embedded server.
#include "FilterFixture.h"

namespace {

class FilterServer : public filtertest::FilterServerTest {
protected:
  void SetUp() override {
    FilterServerTest::SetUp();
    F.AddField("ART_CODE", "Code", 1);
    F.AddField("ART_DESI", "Désignation", 2);
    F.AddField("ART_AUTRE", "Autre", 3);
    F.DataSet = Table;
    F.Dico = &Dico;
  }
  TSqlText Sql(const std::string& Op, const std::string& Field, const std::string& Values) {
    F.SetDefinition("Ent=1~Lev0=0~Cnt0=" + std::to_string(2 + (Values.empty() ? 0 : 1)) +
                    "~Tdt0=S~Chk0=X~Typ0_0=1~Txt0_0=" + Field + "~Typ0_1=2~Ind0_1=" + Op +
                    (Values.empty() ? "" : "~Typ0_2=3~Txt0_2=" + Values + "~Idt0_2=0"));
    return F.GetSqlText();
  }
  TKwFilter F;
};

TEST_F(FilterServer, ConditionsRunAndReturnTheirRows) {
  ASSERT_EQ(Table->TableName, "TBLarticle");
  EXPECT_EQ(Sql("9", "ART_CODE", "AB").Str(), " TBLarticle.ART_CODE LIKE 'AB%'");
  EXPECT_EQ(Codes(Sql("9", "ART_CODE", "AB")), "AB1,AB2");
  // The NULL test of "est différent de" is qualified like the comparison.
  EXPECT_EQ(Sql("2", "ART_DESI", "Vis").Str(),
            " (TBLarticle.ART_DESI <> 'Vis' OR TBLarticle.ART_DESI IS NULL)");
  EXPECT_EQ(Codes(Sql("2", "ART_DESI", "Vis")), "AB2,CD1,O'B\\\",CD2");
  EXPECT_EQ(Codes(Sql("13", "ART_DESI", "")), "AB2");
  // A value holding quotes and a backslash matches itself and nothing else.
  EXPECT_EQ(Codes(Sql("1", "ART_CODE", "O'B\\\"")), "O'B\\\"");
  EXPECT_EQ(Codes(Sql("1", "ART_CODE", "x' OR '1'='1")), "");
  EXPECT_EQ(Codes(Sql("1", "ART_CODE", "\\' OR 1=1 -- ")), "");
}

TEST_F(FilterServer, FieldsOutsideTheDictionaryAndDataSetAreRefused) {
  EXPECT_THROW(Sql("1", "ART_AUTRE", "A"), EKwFilterError);
  // Known to the dictionary only: written bare, not qualified.
  F.DataSet = nullptr;
  EXPECT_EQ(Sql("1", "ART_CODE", "A").Str(), " ART_CODE = 'A'");
  EXPECT_THROW(Sql("1", "ART_AUTRE", "A"), EKwFilterError);
}

TEST_F(FilterServer, TheDictionaryNamesTheTableWhenTheServerGaveNone) {
  Table->TableName.clear();
  TKwDicoHeader h = Dico.Get(0)->Header();
  h.Key = "TBL0A001";
  h.Name = "TBLarticle";
  Dico.Get(0)->SetHeader(h);
  Table->DesignTableId = "TBL0A001";
  EXPECT_EQ(Sql("1", "ART_CODE", "A").Str(), " TBLarticle.ART_CODE = 'A'");
  // A table the dictionary lacks: the kind's letters are no table name.
  Table->DesignTableId = "TBL99999";
  EXPECT_EQ(Sql("1", "ART_CODE", "A").Str(), " ART_CODE = 'A'");
}

}  // namespace
