// The multi-dimension language without a screen: templates, the
// presentation of a field, the field's 13 significant digits, the order of
// evaluation with a typed value, the ENU choice, the saved values and
// their cut, and the refusal of an unknown variable.
#include <gtest/gtest.h>

#include "MVProd/articles/MvMdim.h"
#include "platform/rtl/Exceptions.h"

namespace {

class MdimLanguage : public ::testing::Test {
protected:
  MdimLanguage() {
    Calc.OnMessage = [this](const std::string& Text) { Messages.push_back(Text); };
    MdimResults = {};
  }
  TMdimCalc Calc{4};
  std::vector<std::string> Messages;
};

TEST_F(MdimLanguage, TemplatesExpandPlaceholdersEnuPartsAndLeaveAnOpenMarkAlone) {
  Calc.LoadModel("VAR;L=2\nVAR;W=1.5\nVAR;NOM='Tôle'", false);
  TMdimPage& p = Calc.AddPage(1, "Page", 16, "ENU;COLOR=Rouge:R|Vert:V;;Couleur", false);
  Calc.ChooseItem(p.Items[0], 1);
  const struct {
    const char* Template;
    const char* Expected;
  } cases[] = {
      {"%L|0.00%x%W|0.00%", "2.00x1.50"},
      {"%COLOR:2%", "V"},
      {"%color%", "Vert"},
      {"%COLOR:9%", "V"},  // the column is limited to the last part
      {"A%B", "A%B"},
      {"  %L*W% m2 ", "3 m2"},
      {"%W%", "1.5"},
      {"%NOM% %L%", "Tôle 2"},
      {"%%", "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Calc.Expand(c.Template), c.Expected) << c.Template;
  EXPECT_TRUE(Messages.empty());
}

TEST_F(MdimLanguage, PresentationComesFromTheLineThenTheVarLineThenTheDefault) {
  Calc.LoadModel("RET;QTE;u;Quantité;0.0\nVAR;L=2;mm;Longueur;0.0", false);
  TMdimPage& p = Calc.AddPage(1, "Page", 16, "GET;L\nGET;W=1;cm;Largeur;0.00\nSAY;QTE=L*W\nCAL;S=L*W;m2", false);
  ASSERT_EQ(p.Items.size(), 4u);
  auto shown = [](const TMdim& M) { return M.UnitText + "|" + M.Caption + "|" + M.Format; };
  EXPECT_EQ(shown(p.Items[0]), "mm|Longueur|0.0");
  EXPECT_EQ(shown(p.Items[1]), "cm|Largeur|0.00");
  EXPECT_EQ(shown(p.Items[2]), "u|Quantité|0.0");
  // Its own unit, no format of its own: the default one.
  EXPECT_EQ(shown(p.Items[3]), "m2||### ### ##0.0000;-### ### ##0.0000;0.0000");
  EXPECT_EQ(MdimDefaultFormat(2), "### ### ##0.00;-### ### ##0.00;0.00");
  EXPECT_EQ(MdimDefaultFormat(0), MdimDefaultFormat(4));
  TMdimCalc two(2);
  two.OnMessage = Calc.OnMessage;
  EXPECT_EQ(two.AddPage(1, "P", 16, "GET;X=1", false).Items[0].Format, MdimDefaultFormat(2));
}

TEST_F(MdimLanguage, FieldsKeepThirteenSignificantDigitsAndTheResultsComeFromThem) {
  Calc.LoadModel("RET;QTE", false);
  TMdimPage& p = Calc.AddPage(1, "Page", 16, "CAL;QTE=1/3\nCAL;VOLUME=2/3\nCAL;pdnet=123456789.123456789", false);
  Calc.Evaluate(p);
  EXPECT_EQ(p.Items[0].Text, "0.3333333333333");
  EXPECT_DOUBLE_EQ(p.Items[0].Value, 1.0 / 3);
  EXPECT_EQ(MdimResults.RetValue, 0.3333333333333);
  EXPECT_EQ(MdimResults.Volume, 0.6666666666667);
  EXPECT_EQ(p.Items[2].Text, "123456789.1235");
  EXPECT_EQ(MdimResults.PdNet, 123456789.1235);
  EXPECT_DOUBLE_EQ(Calc.VarValue("PDNET"), 123456789.123456789);
}

TEST_F(MdimLanguage, ATypedValueIsKeptAndOnlyTheFieldsAfterItAreEvaluated) {
  Calc.LoadModel("VAR;K=1", false);
  TMdimPage& p = Calc.AddPage(1, "Page", 16, "GET;A=K\nGET;B=A*2\nSAY;C=A+B", false);
  Calc.Evaluate(p);
  EXPECT_EQ(p.Items[1].Text, "2");
  EXPECT_EQ(p.Items[2].Text, "3");
  Calc.Evaluate(p, 1, true, "10");
  EXPECT_EQ(p.Items[1].Expr, "B");
  EXPECT_EQ(p.Items[2].Text, "11");
  // A is above B: its formula is not run again.
  p.Items[0].Expr = "Z_UNKNOWN";
  Calc.Evaluate(p, 1, true, "12,5");
  EXPECT_EQ(p.Items[1].Text, "12.5");
  EXPECT_EQ(p.Items[2].Text, "13.5");
  EXPECT_TRUE(Messages.empty());
  // A is typed too: B keeps its typed value on every later evaluation.
  p.Items[0].Expr = "K";
  Calc.Evaluate(p, 0, true, "4");
  EXPECT_EQ(p.Items[1].Text, "12.5");
  EXPECT_EQ(p.Items[2].Text, "16.5");
  Calc.Evaluate(p);
  EXPECT_EQ(p.Items[0].Text, "4");
  EXPECT_EQ(p.Items[1].Text, "12.5");
}

TEST_F(MdimLanguage, AnEnuChoiceTakesEffectAtTheNextEvaluation) {
  TMdimPage& p = Calc.AddPage(1, "Page", 16, "ENU;COLOR=Rouge:R|Vert:V|Bleu:B;;Couleur;2\nCAL;K=COLOR*10", false);
  ASSERT_EQ(p.Items.size(), 2u);
  EXPECT_EQ(Calc.ItemCaptions(p.Items[0]), (std::vector<std::string>{"R", "V", "B"}));
  Calc.Evaluate(p);
  EXPECT_EQ(p.Items[1].Text, "0");
  Calc.ChooseItem(p.Items[0], 2);
  EXPECT_EQ(p.Items[1].Text, "0");
  Calc.Evaluate(p);
  EXPECT_EQ(p.Items[1].Text, "20");
  // A line without "=" builds nothing.
  EXPECT_TRUE(Calc.AddPage(2, "P", 16, "ENU;X;;Liste", false).Items.empty());
}

TEST_F(MdimLanguage, SavedValuesWriteEachNameOnceAndComeBackWithTheirPage) {
  Calc.LoadModel("RET;QTE", false);
  TMdimPage& p = Calc.AddPage(7, "Page", 16, "GET;L=1.25\nGET;W=2\nGET;L=3\nCAL;QTE=L*W", false);
  Calc.Evaluate(p);
  EXPECT_EQ(Calc.SavedText(p, 7), "__MdtID__=7;QTE=6;L=3;W=2;");

  TMdimCalc again(4);
  again.OnMessage = Calc.OnMessage;
  again.LoadModel("RET;QTE", false);
  int64_t mdt = 0;
  again.RestoreValues("__MdtID__=7;QTE=6;l=3;W=2;", mdt);
  EXPECT_EQ(mdt, 7);
  TMdimPage& q = again.AddPage(7, "Page", 16, "GET;L\nGET;W\nENU;C=a|b|c", false);
  EXPECT_EQ(q.Items[0].Text, "3");
  EXPECT_EQ(q.Items[1].Text, "2");
  EXPECT_EQ(q.Items[2].Value, 0);
  // An ENU choice saved comes back; a saved page id that is no number is 0.
  TMdimCalc third(4);
  third.RestoreValues("__MdtID__=x;C=2;", mdt);
  EXPECT_EQ(mdt, 0);
  EXPECT_EQ(third.AddPage(1, "P", 16, "ENU;C=a|b|c", false).Items[0].Value, 2);
}

TEST_F(MdimLanguage, SavedTextIsCutAfterAWholePairWithin500Characters) {
  std::string text = "__MdtID__=3;";
  for (int i = 0; text.size() < 600; ++i) text += "VARIABLE" + std::to_string(i) + "=1234.5678;";
  std::string v1, v2;
  SplitMdimValues(text, v1, v2);
  const std::string kept = v1 + v2;
  EXPECT_EQ(v1.size(), 250u);
  EXPECT_LE(kept.size(), 500u);
  EXPECT_GT(kept.size(), 480u);
  EXPECT_EQ(kept.back(), ';');
  EXPECT_EQ(text.substr(0, kept.size()), kept);
  EXPECT_EQ(text[kept.size() - 1], ';');
  // A short text stays whole in the first column.
  SplitMdimValues("__MdtID__=3;L=2;", v1, v2);
  EXPECT_EQ(v1, "__MdtID__=3;L=2;");
  EXPECT_EQ(v2, "");
}

TEST_F(MdimLanguage, AFailingFormulaNamesItsVariableAndStopsThePass) {
  EXPECT_THROW(Calc.LoadModel("VAR;X=Y+1", false), EAbort);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_NE(Messages[0].find("\r\nVar X"), std::string::npos) << Messages[0];
  EXPECT_GT(Messages[0].find("Var X"), 0u);

  Messages.clear();
  TMdimPage& p = Calc.AddPage(1, "Page", 16, "GET;A=1\nGET;B=NOPE*2\nGET;C=3", false);
  EXPECT_THROW(Calc.Evaluate(p), EAbort);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_NE(Messages[0].find("Var B"), std::string::npos) << Messages[0];
  EXPECT_EQ(p.Items[0].Text, "1");
  EXPECT_EQ(p.Items[2].Text, "");
  // Technical-data mode registers the page's unknown variables with 0.
  TMdimPage& t = Calc.AddPage(2, "Page", 1, "GET;NOPE\nGET;D=NOPE+1", true);
  Calc.Evaluate(t);
  EXPECT_EQ(t.Items[1].Text, "1");
}

TEST_F(MdimLanguage, DuplicateAndInvalidLinesAreReported) {
  Calc.LoadModel("// commentaire\n; autre\n{ bloc }\nIMP;a\nIMP;%L%\nCOD;x\nCOD;y\nDES;d\nVAR;L=4\nXYZ;ignoré", true);
  EXPECT_EQ(Messages, (std::vector<std::string>{"ERREUR : il y a plusieurs variables \"IMP\"",
                                                "ERREUR : il y a plusieurs variables \"COD\"",
                                                "ERREUR : aucune variable de retour trouvée (RET)"}));
  EXPECT_EQ(Calc.ModelTemplate(), "%L%");
  EXPECT_EQ(Calc.CodTemplate(), "y");
  Messages.clear();
  TMdimPage& p = Calc.AddPage(1, "Page", 16, "  GET  \nLAB;Dimensions\nIMP;p1\nIMP;p2\nSAY ; S = L * 2 ", false);
  EXPECT_EQ(Messages, (std::vector<std::string>{"Ligne de multidim invalide : \"GET\"",
                                                "ERREUR : il y a plusieurs variables \"IMP\""}));
  EXPECT_EQ(p.PrintTemplate, "p2");
  ASSERT_EQ(p.Labels.size(), 1u);
  ASSERT_EQ(p.Items.size(), 1u);
  EXPECT_EQ(p.Items[0].Name, "S");
  EXPECT_EQ(p.Items[0].Expr, "L * 2");
  Messages.clear();
  TMdimCalc test(4);
  test.OnMessage = Calc.OnMessage;
  test.LoadModel("RET;A\nRET;B", true);
  EXPECT_EQ(Messages, std::vector<std::string>{"ERREUR : il y a plusieurs variables \"RET\""});
  EXPECT_EQ(test.ReturnName(), "B");
}

}  // namespace
