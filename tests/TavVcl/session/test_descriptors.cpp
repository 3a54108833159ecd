// Table descriptors: the storage of each column type per engine, the option
// text and what derives from it, the filling of a field-information record,
// and the descriptor that a table object of the dictionary gives.
#include <gtest/gtest.h>

#include <memory>

#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/session/KwFieldInfo.h"
#include "TavVcl/session/KwRtDescriptors.h"
#include "TavVcl/session/KwRtTables.h"

namespace {

TEST(Descriptors, StorageAndCreationDefaultPerType) {
  struct Row {
    TKwFieldType Type;
    const char *SqlServer, *MySql, *Default;
  };
  const Row rows[] = {
      {ftUnknown, "", "", ""},
      {ftInteger, "int", "int(11)", "0"},
      {ftDouble, "float", "double", "0"},
      {ftChar, "nvarchar(%d)", "char(%d)", "\"\""},
      {ftBoolean, "nvarchar(1)", "char(1)", "\"\""},
      {ftDateTime, "datetime", "datetime", "\"\""},
      {ftAutoInc, "bigint", "int(10) unsigned", ""},
      {ftBlob, "nvarchar(15)", "char(15)", "\"\""},
      {ftEnum, "bigint", "bigint(20)", "0"},
      {ftDate, "nvarchar(8)", "char(8)", "\"\""},
      {ftTime, "nvarchar(9)", "char(9)", "\"\""},
      {ftRange, "int", "int(11)", "0"},
  };
  ASSERT_EQ(std::size(rows), size_t(KwFieldTypeCount));
  for (const Row& r : rows) {
    SCOPED_TRACE(FieldTypeStr[r.Type]);
    EXPECT_STREQ(SqlDialect(deSqlServer).FieldDef(r.Type), r.SqlServer);
    EXPECT_STREQ(SqlDialect(deMySql).FieldDef(r.Type), r.MySql);
    EXPECT_STREQ(FieldTypeDef[r.Type], r.Default);
  }
  // The column definitions that schema statements write.
  const TKwSqlDialect &my = SqlDialect(deMySql), &ms = SqlDialect(deSqlServer);
  EXPECT_EQ(my.ColumnDefinition(ftChar, 40, false).Str(), "char(40) NOT NULL DEFAULT ''");
  EXPECT_EQ(ms.ColumnDefinition(ftChar, 40, false).Str(), "nvarchar(40) NOT NULL DEFAULT N''");
  EXPECT_EQ(my.ColumnDefinition(ftEnum, 15, false).Str(), "bigint(20) NOT NULL DEFAULT 0");
  EXPECT_EQ(my.ColumnDefinition(ftAutoInc, 0, false).Str(), "int(10) unsigned NOT NULL DEFAULT 0");
  EXPECT_EQ(my.ColumnDefinition(ftAutoInc, 0, true).Str(),
            "int(10) unsigned NOT NULL AUTO_INCREMENT PRIMARY KEY");
  EXPECT_EQ(ms.ColumnDefinition(ftAutoInc, 0, true).Str(), "bigint IDENTITY(1,1) NOT NULL PRIMARY KEY");
  // MariaDB refuses '' for a datetime in strict mode: day 0 (no date) there;
  // SQL Server reads '' as 1900-01-01.
  EXPECT_EQ(my.ColumnDefinition(ftDateTime, 0, false).Str(), "datetime NOT NULL DEFAULT '1899-12-30 00:00:00'");
  EXPECT_EQ(ms.ColumnDefinition(ftDateTime, 0, false).Str(), "datetime NOT NULL DEFAULT N''");
  EXPECT_TRUE(my.ColumnDefinition(ftUnknown, 0, false).Empty());
}

TEST(Descriptors, DefaultFormatAndPicture) {
  struct Row {
    TKwFieldType Type;
    int Size, Decimals;
    const char *Options, *Picture;
  };
  const Row rows[] = {
      {ftInteger, 15, 0, "", "FMT=#########0"},
      {ftAutoInc, 0, 0, "", "FMT=#########0"},
      {ftInteger, 15, 0, "CHARCASE=U", "CHARCASE=U~FMT=#########0"},
      {ftDouble, 14, 4, "", "FMT=#############0.0000"},
      {ftDouble, 10, 5, "", "FMT=#########0.00000"},
      {ftDouble, 5, 0, "OBLIG=X", "OBLIG=X~FMT=####0"},
      {ftDouble, 14, 8, "FMT=$QTE$", "FMT=$QTE$"},
      {ftInteger, 15, 0, "fmt=##0", "fmt=##0"},                      // keys are compared without case
      {ftInteger, 15, 0, "FMT=~OBLIG=X", "FMT=#########0~OBLIG=X"},  // an empty value is no format
      {ftChar, 15, 0, "CHARCASE=U", "CHARCASE=U"},
      {ftEnum, 15, 0, "", ""},
      {ftRange, 11, 0, "", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Options);
    EXPECT_EQ(KwRtCompletePicture(r.Type, r.Size, r.Decimals, r.Options), r.Picture);
  }
  EXPECT_EQ(KwRtDefaultFormat(ftDouble, 4, 3), "###0.000");
  EXPECT_EQ(KwRtDefaultFormat(ftChar, 10, 0), "");
}

TEST(Descriptors, OptionsGiveTheFlagsAndInitialValue) {
  struct Row {
    TKwFieldType Type;
    const char* Picture;
    const char* InitValue;
    bool Required, OnDuplicate, AutoMax;
  };
  const Row rows[] = {
      {ftDate, "IV=_Date~Oblig=X", "$_DATE_$", true, false, false},
      {ftTime, "IV=_time", "$_TIME_$", false, false, false},
      {ftChar, "IV=_USERTRIG~IVD=X", "$_USERTRIG_$", false, true, false},
      {ftInteger, "IV=PAR_I['CRT_TAX_ID']~FMT=#########0", "PAR_I['CRT_TAX_ID']", false, false, false},
      {ftBoolean, "IV=X", "X", false, false, false},
      {ftInteger, "OBLIG=X;~FMT=#########0", "", true, false, false},
      {ftInteger, "AUTOMAX=X~FMT=#########0", "", false, false, true},
      {ftChar, "AUTOMAX=X", "", false, false, false},  // numbered columns are integers
      {ftChar, "OBLIG=~NOPE=1~CharCase=U", "", false, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Picture);
    TKwRtColumn c;
    c.Name = "COL";
    c.FieldType = r.Type;
    c.Picture = r.Picture;
    TKwRtFieldInfo info;
    KwRtFillFieldInfo(c, info);
    EXPECT_EQ(info.Picture, r.Picture);  // the whole text stays
    EXPECT_EQ(info.InitValue, r.InitValue);
    EXPECT_EQ(info.Required, r.Required);
    EXPECT_EQ(info.InitOnDuplicMode, r.OnDuplicate);
    EXPECT_EQ(info.AutoMax, r.AutoMax);
    EXPECT_FALSE(info.MultiSelect);
  }
}

class DescriptorLookup : public ::testing::Test {
protected:
  void SetUp() override {
    TKwRtColumn code;
    code.Name = "CODE";
    code.FieldType = ftChar;
    code.ControlLabel = "Code";
    code.DataSize = 10;
    code.Picture = "CHARCASE=U";
    code.DetailField = "XXX_ID";  // not a relation: never written
    TKwRtColumn link;
    link.Name = "SOC_ID";
    link.FieldType = ftInteger;
    link.Picture = "FMT=#########0";
    link.HasRelation = true;
    link.DetailField = "SOC_ID";
    link.DetailForm = "FRMsociete";
    link.LeftJoinRef = true;
    TKwRtColumn copy;
    copy.Name = "SOC_CODE";
    copy.FieldType = ftChar;
    copy.Calculated = true;
    copy.CalcExpr = "";
    copy.HasRelation = copy.LeftJoinChk = true;
    copy.DetailField = "SOC_CODE";
    copy.LeftJoinStr = "UNI_SOC_ID";
    TKwRtColumn twin = code;
    twin.ControlLabel = "second";
    Unit.Columns = {code, link, copy, twin};
  }
  TKwRtColumnTable Unit{nullptr};
};

TEST_F(DescriptorLookup, ShortNameUpperCasedByTheEntryExactInTheDescriptor) {
  TKwRtFieldInfo a, b, c;
  KwRtGetFieldInfo(&Unit, "uni_code", a);
  EXPECT_EQ(a.FieldName, "uni_code");
  EXPECT_EQ(a.FieldType, ftChar);
  EXPECT_EQ(a.ControlLabel, "Code");  // the first column of the name
  EXPECT_EQ(a.DataSize, 10);
  EXPECT_EQ(a.BlobType, 'T');
  EXPECT_EQ(a.DetailField, "");
  EXPECT_EQ(a.LeftJoinStr, "");
  Unit.GetFieldInfo("code", b);
  EXPECT_EQ(b.FieldType, ftUnknown);
  KwRtGetFieldInfo(&Unit, "UNI_NONE", c);
  EXPECT_EQ(c.FieldType, ftUnknown);
  EXPECT_EQ(c.LeftJoinStr, "?");
}

TEST_F(DescriptorLookup, RelationsAndJoinCopies) {
  TKwRtFieldInfo link, copy;
  KwRtGetFieldInfo(&Unit, "UNI_SOC_ID", link);
  EXPECT_TRUE(link.HasRelation);
  EXPECT_EQ(link.DetailField, "SOC_ID");
  EXPECT_EQ(link.DetailForm, "FRMsociete");
  EXPECT_TRUE(link.LeftJoinRef);
  EXPECT_FALSE(link.LeftJoinChk);
  EXPECT_EQ(link.LeftJoinStr, "");  // posted
  KwRtGetFieldInfo(&Unit, "UNI_SOC_CODE", copy);
  EXPECT_TRUE(copy.Calculated && copy.LeftJoinChk);
  EXPECT_EQ(copy.LeftJoinStr, "UNI_SOC_ID");  // never posted
  EXPECT_FALSE(copy.LeftJoinRef);
}

// Two table objects of an in-memory dictionary: a company table and one
// that points to it.
class DescriptorFromDico : public ::testing::Test {
protected:
  TKwTblObject* AddTable(const std::string& Key, const std::string& Name, const std::string& Prefix,
                         const std::vector<TKwDbColumn>& Columns, const std::string& KeyText,
                         const std::string& Links = "") {
    auto t = std::make_unique<TKwTblObject>(&Dico);
    TKwDicoHeader h;
    h.Kind = dcTable;
    h.Key = Key;
    h.Name = Name;
    t->SetHeader(h);
    std::vector<const TKwDbColumn*> refs;
    for (const auto& c : Columns) refs.push_back(&c);
    t->SetInfos({"", "", Prefix, "", EncodeColumns(refs), "", "", KeyText, Links});
    t->SetLoaded(true);
    return static_cast<TKwTblObject*>(Dico.AddObject(std::move(t)));
  }
  static TKwDbColumn Col(const std::string& Name, TKwFieldType Type, const std::string& LinkField = "",
                         const std::string& JoinOn = "") {
    TKwDbColumn c;
    c.Name = Name;
    c.FieldType = Type;
    c.Size = 15;
    c.Caption = Name;
    c.LinkField = LinkField;
    c.LeftJoin = c.Calculated = !JoinOn.empty();
    c.LeftJoinText = JoinOn;
    return c;
  }
  TKwDictionary Dico;
};

TEST_F(DescriptorFromDico, MembersAndColumnsAsTheBuilderDerivesThem) {
  TKwDbColumn form = Col("CODE", ftChar);
  TKwFrmObject* frm = nullptr;
  {
    auto f = std::make_unique<TKwFrmObject>(&Dico);
    TKwDicoHeader h;
    h.Kind = dcForm;
    h.Key = "Frm0A0A0";
    h.Name = "FRMsociete";
    f->SetHeader(h);
    frm = static_cast<TKwFrmObject*>(Dico.AddObject(std::move(f)));
  }
  TKwTblObject* soc =
      AddTable("Tbl00001", "TBLsoc", "SOC_", {Col("ID", ftAutoInc), Col("CODE", ftChar)}, "SOC_CODE~X");
  TKwDbColumn link = Col("SOC_ID", ftInteger, "ID");
  link.DetailForm = frm->Key();
  TKwDbColumn link2 = Col("SOC_IDB", ftInteger, "ID");
  link2.DetailForm = "Frm0FFFF";  // not in the dictionary
  TKwDbColumn link3 = Col("SOC_IDC", ftInteger, "ID");
  link3.DetailForm = "FRMautre";                // a form given by its name
  TKwDbColumn plain = Col("SOC_NOTE", ftChar);  // no linked field: no relation, no copy
  TKwTblObject* site = AddTable("Tbl00002", "TBLsit", "SIT_",
                                {Col("ID", ftAutoInc), link, Col("SOC_CODE", ftChar, "CODE", "SIT_SOC_ID"),
                                 link2, link3, plain, Col("USERNAME", ftChar)},
                                "SIT_CODE;SIT_SOC_ID", "Tbl00001;Tbl0DEAD");

  auto s = KwRtTableFromDico(Dico, *soc);
  EXPECT_EQ(s->FileName, "Tbl00001");
  EXPECT_EQ(s->TableName, "TBLsoc");
  EXPECT_EQ(s->Prefix, "SOC_");
  EXPECT_EQ(s->FChildPrefix, "SIT_SOC_ID=SOC_ID~SIT_SOC_CODE=SOC_CODE~SIT_SOC_IDB=SOC_ID~SIT_SOC_IDC=SOC_ID");
  EXPECT_EQ(s->FKeys, "SOC_CODE");
  EXPECT_TRUE(s->FUniqueKey);
  EXPECT_FALSE(s->FIsUser);
  EXPECT_EQ(s->FLink, "");

  auto t = KwRtTableFromDico(Dico, *site);
  EXPECT_EQ(t->FChildPrefix, "");
  EXPECT_EQ(t->FKeys, "SIT_CODE;SIT_SOC_ID");
  EXPECT_FALSE(t->FUniqueKey);  // a key text without "~X"
  EXPECT_TRUE(t->FIsUser);
  EXPECT_EQ(t->FLink, "SOC_");  // identifiers not in the dictionary are skipped
  TKwRtFieldInfo id, l, copy, l2, l3, p;
  KwRtGetFieldInfo(t.get(), "SIT_ID", id);
  EXPECT_EQ(id.Picture, "FMT=#########0");
  EXPECT_FALSE(id.HasRelation);
  KwRtGetFieldInfo(t.get(), "SIT_SOC_ID", l);
  EXPECT_TRUE(l.HasRelation && l.LeftJoinRef);
  EXPECT_EQ(l.DetailField, "SOC_ID");
  EXPECT_EQ(l.DetailForm, "FRMsociete");
  KwRtGetFieldInfo(t.get(), "SIT_SOC_CODE", copy);
  EXPECT_TRUE(copy.HasRelation && copy.LeftJoinChk && copy.Calculated);
  EXPECT_EQ(copy.DetailField, "SOC_CODE");
  EXPECT_EQ(copy.LeftJoinStr, "SIT_SOC_ID");
  KwRtGetFieldInfo(t.get(), "SIT_SOC_IDB", l2);
  EXPECT_EQ(l2.DetailForm, "");
  EXPECT_FALSE(l2.LeftJoinRef);  // no copy reads through it
  KwRtGetFieldInfo(t.get(), "SIT_SOC_IDC", l3);
  EXPECT_EQ(l3.DetailForm, "FRMautre");
  KwRtGetFieldInfo(t.get(), "SIT_SOC_NOTE", p);
  EXPECT_FALSE(p.HasRelation);

  KwRtCreateRegistries();
  TComponent app(nullptr);
  EXPECT_EQ(KwRtRegisterDicoTables(Dico, &app), 2);
  EXPECT_EQ(KwTblManager->TableByPrefix("SIT_")->TableName, "TBLsit");
  EXPECT_EQ(KwTblManager->TableByFileName("Tbl00001")->Prefix, "SOC_");
  KwRtFreeRegistries();
}

}  // namespace
