// The formula assistant: what its tree offers for each kind of formula,
// insertion at the caret, the stored form of what it composed, and the
// functions it offers accepted by the formula grammar.
#include <gtest/gtest.h>

#include <regex>

#include "CostingTest.h"
#include "MVProd/costing/MvFormulaSql.h"
#include "MVProd/costing/UFRMassistfml.h"
#include "TavVcl/session/KwRtProcs.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/StdCtrls.h"

namespace {

using mvtest::S;

class FormulaAssistant : public mvtest::CostingTest {
 protected:
  // A first-generation model: item "Tôle" (rubric "Longueur"), the
  // multiple item "Multi" (rubric "Nb"), variables V1 to V3 of ranks 1 to
  // 3; the work-post item "Poste" (rubric "Taux") of pole 1 and post P10
  // of that pole, post P20 of none.
  void SetUp() override {
    CostingTest::SetUp();
    if (HasFatalFailure()) return;
    Pole = Row("INSERT INTO TBLpoleprod (POP_CODE, POP_DESI1, POP_SOC_ID, POP_SIT_ID) VALUES ('PL1', 'Pôle', 1, 1)", {});
    Sheet = Item("Tôle");
    Multi = Item("Multi");
    PostItem = Item("Poste", {.Post = true, .Pole = Pole});
    Place(Sheet, Length = Rubric("Longueur"), 1);
    Place(Multi, Count = Rubric("Nb"), 1);
    Place(PostItem, Rate = Rubric("Taux"), 1);
    Mdc = Model("M1");
    ModelItem(Mdc, Sheet, 1);
    ModelItem(Mdc, Multi, 2, true);
    for (int i = 1; i <= 3; ++i) Vars.push_back(Variable(Mdc, Sheet, "V" + S(i), {.Rank = i}));
    Post = WorkPost("P10", Pole);
    Bare = WorkPost("P20", 0);
  }
  void TearDown() override {
    delete Form;
    CostingTest::TearDown();
  }
  TFRMassistfml* Open(const std::string& Params) {
    delete Form;
    Form = dynamic_cast<TFRMassistfml*>(OpenForm("FRMassistfml", Params, ';'));
    return Form;
  }
  // "group/leaf" of each leaf, groups alone as "group/".
  std::vector<std::string> Offered() {
    std::vector<std::string> out;
    for (TTreeNode* n = Form->Tree->Items()->GetFirstNode(); n; n = n->GetNext())
      out.push_back(n->Parent() ? n->Parent()->Text() + "/" + n->Text() : n->Text() + "/");
    return out;
  }
  void Select(const std::string& Text) {
    for (TTreeNode* n = Form->Tree->Items()->GetFirstNode(); n; n = n->GetNext())
      if (n->Text() == Text) return Form->Tree->SetSelected(n);
    ADD_FAILURE() << "no node " << Text;
  }

  TFRMassistfml* Form = nullptr;
  int64_t Pole = 0, Sheet = 0, Multi = 0, PostItem = 0, Length = 0, Count = 0, Rate = 0, Mdc = 0, Post = 0, Bare = 0;
  std::vector<int64_t> Vars;
};

TEST_F(FormulaAssistant, TheTreeOffersWhatTheFormulaMayReferTo) {
  const std::vector<std::string> costing = {"Chiffrage/", "Chiffrage/Quantité", "Chiffrage/ID"};
  const std::vector<std::string> model = {"Tôle/", "Tôle/Longueur"};
  const std::vector<std::string> multi = {"Multi/", "Multi/Nb"};
  const std::vector<std::string> post = {"Poste/", "Poste/Taux"};
  const std::vector<std::string> price = {"Prix de revient chiffrage/", "Prix de revient chiffrage/Date calcul",
                                          "Prix de revient chiffrage/Nb heures Total",
                                          "Prix de revient chiffrage/Prix de revient unitaire",
                                          "Prix de revient chiffrage/Prix de vente unitaire accepté"};
  auto vars = [](int Below) {
    std::vector<std::string> v = {"Var. Tôle/"};
    for (int i = 1; i < Below; ++i) v.push_back("Var. Tôle/V" + S(i));
    return v;
  };
  auto join = [](std::initializer_list<std::vector<std::string>> Parts) {
    std::vector<std::string> out;
    for (const auto& p : Parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  const std::string m = "MdcID=" + S(Mdc);
  const struct {
    std::string Params;
    std::vector<std::string> Tree;
  } cases[] = {
      {"", costing},  // from the menu: no model
      {"sFrom=MDV;RgMdv=3", costing},
      {m + ";sFrom=RUB", join({costing, model})},
      {m + ";sFrom=MDC;RsgID=" + S(Multi), join({costing, model, multi})},
      {m + ";sFrom=MDV;RgMdv=3", join({costing, model, vars(3)})},
      {m + ";sFrom=MDV;RgMdv=1", join({costing, model})},
      {m + ";sFrom=MDA", join({costing, model, vars(4)})},
      {m + ";sFrom=MTP;PstID=" + S(Post), join({costing, post, model, vars(4)})},
      {m + ";sFrom=MTP;PstID=" + S(Bare), join({costing, model, vars(4)})},  // no pole: pole 0 only
      {m + ";sFrom=MTP;PstID=x", join({costing, model, vars(4)})},
      {m + ";sFrom=APCALC", join({costing, price, model, vars(4)})},
      {m + ";sFrom=MDV;RgMdv=3 OR 1=1", join({costing, model})},  // a rank that is no number
  };
  for (const auto& c : cases) {
    ASSERT_NE(Open(c.Params), nullptr) << c.Params;
    EXPECT_EQ(Offered(), c.Tree) << c.Params;
  }
  // Each leaf's name stands for its reference.
  Open(m + ";sFrom=MTP;PstID=" + S(Post));
  const TStringList& refs = Form->References();
  EXPECT_EQ(refs.Values("[Chiffrage.Quantité]"), "[QTE]");
  EXPECT_EQ(refs.Values("[Poste.Taux]"), "[RSG_P|" + S(PostItem) + ".RUB|" + S(Rate) + "]");
  EXPECT_EQ(refs.Values("[Tôle.Longueur]"), "[RSG|" + S(Sheet) + ".RUB|" + S(Length) + "]");
  EXPECT_EQ(refs.Values("[Var. Tôle.V2]"), "[RSG|" + S(Sheet) + ".MDV|" + S(Vars[1]) + "]");
}

TEST_F(FormulaAssistant, InsertionsGoToTheCaretAndComeBackAsReferences) {
  ASSERT_NE(Open("MdcID=" + S(Mdc) + ";sFrom=MDA;TxtFml=2*"), nullptr);
  EXPECT_EQ(Form->GetFormula(), "2*");
  Form->MemFml->SetSelStart(2);
  Select("Chiffrage");
  Form->InsertReference();
  EXPECT_EQ(Form->GetFormula(), "2*") << "a group inserts nothing";
  Select("Quantité");
  Form->InsertReference();
  Form->BTNpClick(nullptr);
  Select("V1");
  Form->InsertReference();
  Form->BTNfClick(nullptr);
  Form->lbFunc->SetItemIndex(0);
  Form->InsertFunction();
  EXPECT_EQ(Form->GetFormula(), "2*[Chiffrage.Quantité]+[Var. Tôle.V1]*abs( x )");
  EXPECT_EQ(Form->GetTranslatedFormula(), "2*[QTE]+[RSG|" + S(Sheet) + ".MDV|" + S(Vars[0]) + "]*abs( x )");
  // The selection is replaced; a name typed by hand stays as typed.
  Form->SetFormula("[Tôle.Longueur] - [Inconnu.X]");
  Form->MemFml->SetSelStart(16);
  Form->MemFml->SetSelLength(1);
  Form->BTNdClick(nullptr);
  EXPECT_EQ(Form->GetTranslatedFormula(), "[RSG|" + S(Sheet) + ".RUB|" + S(Length) + "] / [Inconnu.X]");
  Form->SetFormula("");
  Form->BTNpoClick(nullptr);
  Form->BTNmClick(nullptr);
  Form->BTNpfClick(nullptr);
  EXPECT_EQ(Form->GetFormula(), "(-)");
  // "Valider" gives 1, which the callers wait for; "Annuler" 2.
  EXPECT_EQ(Form->BTNvalid->ModalResult(), 1);
  EXPECT_EQ(Form->BTNannul->ModalResult(), 2);
  EXPECT_EQ(Form->BTNverif->ModalResult(), 0);
  Open("MdcID=" + S(Mdc) + ";sFrom=MDV;RgMdv=3;TxtFml=[Tôle.Longueur]*[Chiffrage.Quantité]");
  Form->SetWidth(760);
  Select("V2");
  RenderToPng(Form, Shot("costing-formula-assistant.png"));
}

TEST_F(FormulaAssistant, TheGrammarAcceptsEveryFunctionOffered) {
  std::vector<std::string> listed(std::begin(kAssistantFunctions), std::end(kAssistantFunctions));
  ASSERT_NE(Open(""), nullptr);
  std::vector<std::string> shown;
  for (int i = 0; i < Form->lbFunc->Count(); ++i) shown.push_back(Form->lbFunc->Items()[i]);
  EXPECT_EQ(shown, listed);
  EXPECT_EQ(shown.front(), "abs( x )");
  EXPECT_EQ(shown.back(), "truncate( x, y )");
  // Each function that the server evaluates, called as the list shows it
  // with numbers for its arguments (GetArticle, tableau, liste and
  // roundsup are turned into values before the grammar).
  const char* calls[] = {"abs(-1)",     "case(1 when 1 then 2 when 3 then 4 else 5)", "ceiling(1.2)", "exp(1)",
                         "integer('2')", "isNull(1)", "log(2)", "long('2')", "mod(7, 3)", "number('2')", "pi()",
                         "rand(1)",     "real('2')", "round(1.25, 1)", "pow(2, 3)", "sign(-2)", "sin(1)",
                         "sqrt(4)",     "tan(1)", "truncate(1.29, 1)"};
  for (const char* call : calls) {
    TSqlText sql;
    std::string error;
    for (TKwDbEngine engine : {deMySql, deSqlServer})
      EXPECT_TRUE(FormulaExpressionSql(call, engine, sql, error)) << call << ": " << error;
  }
}

}  // namespace
