// Translations: the hook's answers by context and colon over the rows of
// TBLlangues, unknown texts registered with TD_APPEND, a language that is
// no column refused, and the report functions over hostile parameters.
#include <gtest/gtest.h>

#include "../definitions/ProjectSession.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvTranslate.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"

namespace {

class Translations : public mvtest::ProjectSessionBoxesTest {
protected:
  void SetUp() override {
    mvtest::ProjectSessionBoxesTest::SetUp();
    SessionEngine = deMySql;
    LanguageColumn = "LNG_US";
    PAR_B.PutItem("TD_APPEND", false);
    PAR_B.PutItem("DEBUG", false);
  }
  void TearDown() override {
    FilteredTranslations.reset();
    PlainTranslations.reset();
    PAR_B.PutItem("TD_APPEND", false);
    mvtest::ProjectSessionBoxesTest::TearDown();
  }
  void Load(const std::string& Rows) {
    FilteredTranslations.reset();
    PlainTranslations.reset();
    Exec("DELETE FROM TBLlangues");
    if (!Rows.empty()) Exec("INSERT INTO TBLlangues (LNG_FILTER, LNG_CODE, LNG_US) VALUES " + Rows);
    LoadTranslations();
  }
  static std::string T(const std::string& Key) {
    std::string r;
    TdAppend(Key, r);
    return r;
  }
};

TEST_F(Translations, ContextThenPlainThenTheTextItself) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"('@MainMenu', 'Fichier', 'File'), ('', 'Fichier', 'Plain')", "@MainMenu:Fichier", "File"},
      {"('', 'Fichier', 'File')", "@MainMenu:Fichier", "File"},
      {"('@Autre', 'Fichier', 'Other')", "@MainMenu:Fichier", "Fichier"},
      {"", "@MainMenu:Fichier", "Fichier"},
      {"('', 'Quantité', 'Quantity')", "Quantité :", "Quantity :"},
      {"('', 'Quantité', 'Quantity')", "@FRMart:Quantité   :", "Quantity :"},
      {"('', 'Vide', '')", "Vide", "Vide"},  // an empty translation is the code
      {"('', 'Fichier', 'File')", "@Fichier", "File"},  // a context without ":" is no context
      {"('', 'Fichier', 'File')", "  ", "  "},
  };
  for (const auto& [rows, key, result] : cases) {
    Load(rows);
    EXPECT_EQ(T(key), result) << rows << " / " << key;
  }
  EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM TBLlangues", {}), 1);  // nothing registered without TD_APPEND
}

TEST_F(Translations, WithoutTranslationsTheColonIsKept) {
  EXPECT_EQ(T("Quantité :"), "Quantité :");
  EXPECT_EQ(T("@MainMenu:Fichier"), "Fichier");
}

TEST_F(Translations, UnknownTextsAreRegisteredOnceWithTdAppend) {
  Load("");
  PAR_B.PutItem("TD_APPEND", true);
  EXPECT_EQ(T("@FRMarticle:Code"), "Code");
  EXPECT_EQ(T("@MainMenu:Outil\"s'|x :"), "Outil\"s'|x :");
  EXPECT_EQ(T("Code"), "Code");  // known now
  EXPECT_EQ(PlainTranslations->Values("Code"), "Code");
  EXPECT_EQ(FilteredTranslations->Values("@@MainMenu:Outil\"s'|x"), "Outil\"s'|x");
  EXPECT_EQ(QueryList("SELECT CONCAT(LNG_FILTER, '/', LNG_CODE) FROM TBLlangues ORDER BY LNG_ID", {}),
            "/Code,@MainMenu/Outil\"s'^x");
  EXPECT_TRUE(Boxes.empty());

  PAR_B.PutItem("DEBUG", true);
  const std::string longText(119, 'a');
  EXPECT_EQ(T(longText + "é"), longText + "é");  // 120 characters
  EXPECT_TRUE(Boxes.empty());
  // Warned before the column refuses it.
  EXPECT_ANY_THROW(T(longText + "bé"));
  ASSERT_FALSE(Boxes.empty());
  EXPECT_EQ(Boxes[0], "ATTENTION nouveau message dans TBLlangues > 120 caractères:|" + longText + "bé");
}

TEST_F(Translations, ALanguageThatIsNoColumnIsRefused) {
  for (const char* column : {"LNG_US, LNG_CODE FROM TBLcollaborat -- ", "LNG_DE", ""}) {
    LanguageColumn = column;
    EXPECT_THROW(LoadTranslations(), ETavrixException) << column;
    EXPECT_EQ(PlainTranslations, nullptr);
  }
  LanguageColumn = "lng_us";
  LoadTranslations();
  EXPECT_NE(PlainTranslations, nullptr);
}

TEST_F(Translations, ReportFunctionsTranslateAndReadVariables) {
  Exec("INSERT INTO TBLtransdat (TRD_FIELD, TRD_RECID, TRD_TRL_ID, TRD_DESI, TRD_MEMO) VALUES "
       "('ART_DESI', 12, 2, 'Screw', 'Long screw'), ('ART_\"X''', 13, 2, 'Odd', '')");
  Exec("INSERT INTO TBLmdimmod (MDM_ID, MDM_VAL1, MDM_VAL2) VALUES (4, 'L=10;H=20', ';P=3')");
  PAR_I.PutItem("PrintLanguageID", 2);
  TStringList params;
  std::string r;
  const TReportFieldRef desi{"Vis", false}, memo{"Vis longue", true};
  const std::tuple<const char*, const TReportFieldRef*, const char*> cases[] = {
      {"FieldName=ART_DESI\nRecordID=12", &desi, "Screw"},
      {"FieldName=ART_DESI\nRecordID=12", &memo, "Long screw"},
      {"FieldName=ART_DESI\nRecordID=99", &desi, "Vis"},
      {"FieldName=ART_DESI\nRecordID=12 OR 1=1", &desi, "Vis"},
      {"FieldName=ART_\"X'\nRecordID=13", &desi, "Odd"},
      {"FieldName=ART_DESI\nRecordID=12", nullptr, ""},
  };
  for (const auto& [text, field, result] : cases) {
    params.SetText(text);
    ReportExtFunction("TRANSLATE", params, field, r);
    EXPECT_EQ(r, result) << text;
  }
  const std::pair<const char*, const char*> mdim[] = {
      {"TT=4\nVarName=H", "20"}, {"TT=4\nVarName=P", "3"}, {"TT=4\nVarName=Z", ""}, {"TT=x\nVarName=L", ""}};
  for (const auto& [text, result] : mdim) {
    params.SetText(text);
    ReportExtFunction("MDIM", params, nullptr, r);
    EXPECT_EQ(r, result) << text;
  }
  r = "avant";
  ReportExtFunction("AUTRE", params, &desi, r);
  EXPECT_EQ(r, "");
}

}  // namespace
