// The template expression language over test tables.
#include <gtest/gtest.h>

#include "DocTables.h"
#include "FixedClock.h"
#include "TavVcl/analysis/KwDocExpr.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Format.h"

namespace {

class DocExprTest : public ::testing::Test {
protected:
  DocExprTest() {
    Tables.Add("CLIENT", std::make_unique<doctest::TFakeTable>(std::initializer_list<
                                                                  std::pair<const std::string, std::string>>{
                             {"NOM", "Durand"}, {"PRENOM", "Anne"}, {"QUANTITE", "21"}, {"PRIX", "12.5"},
                             {"X", "4"}, {"ACTIF", "X"}, {"NUM", "4000000000"}}));
    Tables.Add("ARTICLE", std::make_unique<doctest::TFakeTable>(std::initializer_list<
                                                                   std::pair<const std::string, std::string>>{
                              {"NOM", "Vis"}, {"DESIGNATION", "Vis inox M6"}}));
  }
  // The output of a piece, or "#code message" when it fails.
  std::string Eval(const std::string& piece) {
    std::string out;
    try {
      KwDocEvaluate(piece, Tables, [&](const std::string& s) { out += s; });
    } catch (const EKwDocExprError& e) {
      return "#" + std::to_string(e.Code) + " " + e.Message();
    }
    return out;
  }
  TKwDocTables Tables;
};

TEST_F(DocExprTest, PiecesWriteTheirValues) {
  const std::pair<const char*, const char*> cases[] = {
      {"CLIENT.NOM", "Durand"},
      {"NOM", "Durand"},  // first registered table that has the field
      {"DESIGNATION", "Vis inox M6"},
      {"client.nom", "Durand"},
      {"CLIENT.QUANTITE.ASINTEGER * 2", "42"},
      {"CLIENT.NOM.ASSTRING", "Durand"},
      {"NOM PRENOM", "DurandAnne"},
      {"CLIENT.PRIX / 0", "0"},
      {"CLIENT.PRIX.ASDOUBLE * 2", "25"},
      {"CLIENT.NOM + \" \" + CLIENT.PRENOM", "Durand Anne"},
      {"CLIENT.NOM + ' ''' + CLIENT.PRENOM + \"'\"", "Durand 'Anne'"},
      {"CLIENT.X.ASINTEGER + 2 * 3", "10"},
      {"CLIENT.X.ASINTEGER - -1", "5"},
      {"CLIENT.X.ASINTEGER / 8", "0.5"},
      {"CLIENT.X + 1", "41"},  // a text on the left joins
      {"CLIENT.X.ASINTEGER + \"1\"", "5"},
      {"CLIENT.X.ASINTEGER > 3", "Vrai"},
      {"CLIENT.X.ASINTEGER <> 4", "Faux"},
      {"CLIENT.NOM = \"Durand\"", "Vrai"},
      {"CLIENT.ACTIF.ASBOOLEAN", "Vrai"},
      {"CLIENT.NUM.ASID", "4000000000"},
      {"VRAI", "Vrai"},
      {"TRUE FAUX", "VraiFaux"},
      {"CLIENT.NOM {le nom} PRENOM", "DurandAnne"},
      {"{seul}", ""},
      {"CALCULER CLIENT.NOM", "Durand"},
      {"compute", ""},
  };
  for (const auto& [piece, expected] : cases) EXPECT_EQ(Eval(piece), expected) << piece;
  EXPECT_EQ(Eval("(CLIENT.X)"), "#2 Identificateur attendu mais \"(\" trouvé");
}

TEST_F(DocExprTest, ErrorsCarryTheirCodesAndTexts) {
  const std::pair<const char*, const char*> cases[] = {
      {"CLIENT.", "#5 Champ \"\" non trouvé"},
      {"CLIENT.X * (2 + 3", "#4 \")\" attendu mais \"\" trouvé"},
      {"(CLIENT.X)", "#2 Identificateur attendu mais \"(\" trouvé"},
      {"\"texte\"", "#2 Identificateur attendu mais \"texte\" trouvé"},
      {"12", "#2 Identificateur attendu mais \"12\" trouvé"},
      {"INCONNU", "#3 Identificateur inconnu : \"INCONNU\""},
      {"CLIENT.NOM.ASTEXTE", "#3 Identificateur inconnu : \"ASTEXTE\""},
      {"CLIENT NOM", "#4 \".\" attendu mais \"NOM\" trouvé"},
      {"CLIENT.INCONNU", "#5 Champ \"INCONNU\" non trouvé"},
      {"CLIENT.NOM +", "#6 Commande ou instruction non terminée"},
      {"CLIENT.NOM # 2", "#1 Caractère invalide : \"#\""},
      {"CLIENT.NOM + é", "#1 Caractère invalide : \"é\""},
      {"CLIENT.NOM + \"ouvert", "#1 Caractère invalide : \"\""},
      {"CLIENT.X * 1E", "#1 Caractère invalide : \"\""},
  };
  for (const auto& [piece, expected] : cases) EXPECT_EQ(Eval(piece), expected) << piece;
  EXPECT_EQ(KwDocErrorText(7, "9"), "OpCode non géré : 9");
  EXPECT_EQ(KwDocErrorText(42), "Erreur non répertoriée 42");
}

TEST_F(DocExprTest, KeywordsAndNumbersFollowTheSystemSettings) {
  {
    tavtest::FixedClock clock(EncodeDateTime(2028, 2, 29, 0, 43, 31, 0));
    EXPECT_EQ(Eval("DATE"), "29/02/2028");
    // The time alone, without a day before it.
    EXPECT_EQ(Eval("HEURE"), "00:43:31");
    EXPECT_EQ(Eval("TIME"), "00:43:31");
    EXPECT_EQ(Eval("MAINTENANT"), "29/02/2028 00:43:31");
  }
  // Booleans in words, as dates and numbers follow the settings.
  EXPECT_EQ(KwDocValueText(Variant(true)), "Vrai");
  EXPECT_EQ(KwDocValueText(Variant(false)), "Faux");
  EXPECT_EQ(KwDocValueText(Variant::FromDate(0)), "");  // no date
  char saved = DefaultFormatSettings().DecimalSeparator;
  DefaultFormatSettings().DecimalSeparator = ',';
  std::string commaResult = Eval("CLIENT.X * 1,5");
  // An integer on the left takes the right side as an integer.
  std::string rounded = Eval("CLIENT.X.ASINTEGER * 1,5");
  DefaultFormatSettings().DecimalSeparator = saved;
  EXPECT_EQ(commaResult, "6");
  EXPECT_EQ(rounded, "8");
  EXPECT_EQ(Eval("CLIENT.X.ASINTEGER * 2.5E1"), "100");
}

TEST_F(DocExprTest, TooDeepAnExpressionIsRefused) {
  std::string deep = "CLIENT.X";
  for (int i = 0; i < 1000; ++i) deep += " + (1";
  deep += std::string(1000, ')');
  EXPECT_EQ(Eval(deep), "#8 Expression trop complexe");
  std::string wide = "CLIENT.X.ASINTEGER";
  for (int i = 0; i < 2000; ++i) wide += " + 1";
  EXPECT_EQ(Eval(wide), "2004");  // left-associative: the stack stays small
}

}  // namespace
