// The nomenclature and routing of an article, the choice of a line's
// nomenclature (the selection form is a recording form registered under
// "FRMnotselect") and the packaging line of the management rule.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../definitions/ProjectSession.h"
#include "MVProd/shell/MvNomLookups.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/session/KwBaseForm.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Resources.h"
#include "platform/rtl/DateUtils.h"

namespace {

// The selection form: moves to the row NotSelectRow and closes with NotSelectAnswer.
class TNotSelectStub : public TKwBaseForm {
  TAV_PERSISTENT(TNotSelectStub)
public:
  explicit TNotSelectStub(TComponent* AOwner) : TKwBaseForm(AOwner) {}
  TKwTable* TBLtetnomenc = nullptr;
  void DoShow() override;
};
TAV_DEFINE_COMPONENT(TNotSelectStub, TKwBaseForm, m) { m.Field("TBLtetnomenc", &TNotSelectStub::TBLtetnomenc); }

const char kStub[] = R"(object FRMnotselectstub: TNotSelectStub
  Caption = 'Indices'
  object TBLtetnomenc: TKwTable
    SqlText = 'SELECT NOT_ID, NOT_ART_ID, NOT_INDICE FROM TBLtetnomenc ORDER BY NOT_ID'
  end
end
)";

std::vector<std::string> NotSelectOpened;  // "name|parameters"
TModalResult NotSelectAnswer = mrOk;
int NotSelectRow = 1;

void TNotSelectStub::DoShow() {
  TKwBaseForm::DoShow();
  if (TBLtetnomenc) TBLtetnomenc->Go(NotSelectRow);
  if (Modal()) SetModalResult(NotSelectAnswer);
}

std::string LookupDay(int Offset) { return FormatDateTime("yyyymmdd", Date() + Offset); }

class NomLookups : public mvtest::ProjectSessionTest {
protected:
  static void SetUpTestSuite() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterResource("TNotSelectStub", kStub, sizeof kStub - 1);
    KwFrmManager->RegisterItem(TNotSelectStub::StaticClass());
  }
  void SetUp() override {
    mvtest::ProjectSessionTest::SetUp();
    SessionEngine = deMySql;
    MsgDisableUI();
    InitializeRtProcs();
    auto& classes = KwFrmManager->FormClasses;
    classes.emplace(classes.begin(), "TFRMnotselect", &TNotSelectStub::StaticClass());
    NotSelectOpened.clear();
    NotSelectAnswer = mrOk;
    NotSelectRow = 1;
    DroitsFiche = [](TForm* Form, const std::string& ObjectName) {
      auto* base = dynamic_cast<TKwBaseForm*>(Form);
      std::string params;
      for (int i = 0; base && i < base->LstParams().Count(); ++i) params += (i ? ";" : "") + base->LstParams().Get(i);
      NotSelectOpened.push_back(ObjectName + "|" + params);
    };
    // States: A 1, E 2, B 4, D 8.
    Exec("INSERT INTO TBLunite (UNI_ID, UNI_CODE) VALUES (1, 'U'), (7, 'CART')");
    Exec("INSERT INTO TBLregfab (RFA_ID, RFA_CODE, RFA_GAT_ID) VALUES (1, 'RF', 40)");
    Exec("INSERT INTO TBLreggest (RGE_ID, RGE_CODE, RGE_COND, RGE_ART_IDCOLI, RGE_QTCOLI, RGE_CONSOCOLI) VALUES "
         "(1, 'COLIS', 2, 9, 50, ''), (2, 'SANS', 1, 9, 50, '')");
    Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_NOT_ID, ART_RFA_ID, ART_RGE_ID, ART_UNI_IDM) VALUES "
         "(1, 'DEF', 5, 0, 0, 1), (2, 'IDX', 0, 0, 1, 1), (3, 'DEVIS', 0, 0, 2, 1), (4, 'GAM', 0, 0, 0, 1), "
         "(5, 'REGLE', 0, 1, 0, 1), (6, 'UNE', 0, 0, 0, 1), (7, 'DEUX', 0, 0, 0, 1), (8, 'AUCUNE', 0, 0, 0, 1), "
         "(9, 'P', 0, 0, 0, 7)");
    Exec("INSERT INTO TBLtetnomenc (NOT_ID, NOT_ART_ID, NOT_INDICE, NOT_DATDEB, NOT_ETAT, NOT_DELETED, NOT_GAT_ID) "
         "VALUES (5, 1, 1, '" + LookupDay(-9) + "', 1, '', 0), (6, 1, 2, '" + LookupDay(-9) + "', 1, '', 0), "
         "(10, 2, 1, '" + LookupDay(-9) + "', 1, '', 0), (11, 2, 2, '" + LookupDay(-9) + "', 4, '', 0), "
         "(12, 2, 3, '" + LookupDay(1) + "', 1, '', 0), (13, 2, 4, '" + LookupDay(-9) + "', 1, 'X', 0), "
         "(14, 3, 1, '" + LookupDay(-9) + "', 2, '', 0), (15, 3, 2, '" + LookupDay(0) + "', 8, '', 0), "
         "(20, 4, 1, '" + LookupDay(-9) + "', 1, '', 0), (21, 4, 2, '" + LookupDay(-9) + "', 1, '', 50), "
         "(30, 6, 1, '" + LookupDay(-9) + "', 1, '', 0), (31, 6, 2, '" + LookupDay(-9) + "', 4, '', 0), "
         "(32, 7, 1, '" + LookupDay(-9) + "', 1, '', 0), (33, 7, 2, '" + LookupDay(-9) + "', 9, '', 0), "
         "(34, 7, 3, '" + LookupDay(-9) + "', 1, 'X', 0), (35, 8, 1, '" + LookupDay(-9) + "', 2, '', 0)");
    Exec("INSERT INTO TBLtetgamme (GAT_ID, GAT_ART_ID, GAT_INDICE, GAT_ETAT) VALUES (30, 4, 1, 1), (31, 4, 2, 4)");
  }
  void TearDown() override {
    MsgEnableUI();
    DroitsFiche = nullptr;
    auto& classes = KwFrmManager->FormClasses;
    for (auto it = classes.begin(); it != classes.end();)
      it = it->second == &TNotSelectStub::StaticClass() ? classes.erase(it) : it + 1;
    for (int i = Screen->FormCount() - 1; i >= 0; --i)
      if (dynamic_cast<TNotSelectStub*>(Screen->Forms(i))) delete Screen->Forms(i);
    mvtest::ProjectSessionTest::TearDown();
  }
  // A new line of TBLlignomenc whose NOL_NOT_IDINDI is the target, at 99.
  std::unique_ptr<TKwCustomQuery> Target() {
    auto q = std::make_unique<TKwCustomQuery>(nullptr);
    EXPECT_EQ(q->OpenQuery("SELECT * FROM TBLlignomenc WHERE NOL_ID=0"), 0);
    q->Insert();
    q->Field("NOL_NOT_IDINDI")->SetAsInt64(99);
    return q;
  }
};

TEST_F(NomLookups, TheNomenclatureAndTheRoutingOfAnArticle) {
  struct {
    int Article, Nomenclature;
  } nomenclatures[] = {
      {1, 5},   // its default, though a higher index is valid
      {2, 10},  // index 2 blocked, 3 starts tomorrow, 4 deleted
      {3, 15},  // a quotation's index passes, one under study does not
      {8, 0}, {99, 0}};
  for (const auto& c : nomenclatures) EXPECT_EQ(GetArticleNomenclature(c.Article), c.Nomenclature) << c.Article;

  struct {
    int Article, Nomenclature, Routing;
  } routings[] = {
      {4, 20, 30},  // no routing of its own: the article's index 1, index 2 being blocked
      {0, 20, 30},  // the article taken from the nomenclature
      {0, 21, 50},  // the nomenclature's own
      {4, 0, 30},   {5, 0, 40},  // the manufacturing rule's
      {8, 0, 0},    {0, 0, 0},   {0, 99, 0}};
  for (const auto& c : routings)
    EXPECT_EQ(GetArticleRouting(c.Article, c.Nomenclature), c.Routing) << c.Article << " " << c.Nomenclature;
}

TEST_F(NomLookups, TheLinesNomenclatureFromItsArticle) {
  auto q = Target();
  TKwField& target = *q->Field("NOL_NOT_IDINDI");
  // One active nomenclature (the blocked one is not): no window.
  EXPECT_FALSE(SelectNomenclature(6, target));
  EXPECT_EQ(target.GetAsInt64(), 30);
  EXPECT_TRUE(NotSelectOpened.empty());
  // None active: the field is left.
  EXPECT_FALSE(SelectNomenclature(8, target));
  EXPECT_EQ(target.GetAsInt64(), 30);
  EXPECT_TRUE(NotSelectOpened.empty());

  // Two (state 9 is active too): the selection form on them; closed without
  // confirming, it still gives the row that was current.
  NotSelectAnswer = mrCancel;
  NotSelectRow = 2;
  EXPECT_FALSE(SelectNomenclature(7, target));
  ASSERT_EQ(NotSelectOpened.size(), 1u);
  EXPECT_EQ(NotSelectOpened[0].substr(0, NotSelectOpened[0].find('|')), "FRMnotselect");
  EXPECT_NE(NotSelectOpened[0].find("Filter=NOT_ART_ID=7 AND NOT_ETAT & 1 >0"), std::string::npos) << NotSelectOpened[0];
  EXPECT_EQ(target.GetAsInt64(), 33);
  NotSelectAnswer = mrOk;
  NotSelectRow = 1;
  EXPECT_TRUE(SelectNomenclature(7, target));
  EXPECT_EQ(target.GetAsInt64(), 32);

  // Once: the article field's value.
  auto article = Target();
  article->Field("NOL_ART_ID")->SetAsInt64(6);
  SelectNomenclatureOnce(nullptr, *article->Field("NOL_ART_ID"), target);
  EXPECT_EQ(target.GetAsInt64(), 30);
}

TEST_F(NomLookups, ThePackagingLineOfTheRule) {
  auto header = std::make_unique<TKwCustomQuery>(nullptr);
  ASSERT_EQ(header->OpenQuery("SELECT * FROM TBLtetnomenc WHERE NOT_ID=10"), 0);
  std::unique_ptr<TKwCustomQuery> line = ApplyNomenclatureRule(*header, nullptr, 0);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->Field("NOL_ART_ID")->GetAsInt64(), 9);
  // Quantity 1, lot 50, destocking N, type CDT, need G, automatic, the
  // packaging article's handling unit.
  EXPECT_EQ(Sel("SELECT NOL_NOT_ID, NOL_ART_ID, NOL_QTCOM, NOL_QTLOT, NOL_METDESTK, NOL_TYPE, NOL_BESOIN, NOL_AUTO, "
                "NOL_UNI_ID FROM TBLlignomenc"),
            (tavtest::Rows{{"10", "9", "1", "50", "2", "8", "1", "X", "7"}}));

  // A rule given, a unit given, into the caller's line query.
  auto rule = std::make_unique<TKwCustomQuery>(nullptr);
  ASSERT_EQ(rule->OpenQuery("SELECT * FROM TBLreggest WHERE RGE_ID=1"), 0);
  EXPECT_TRUE(ApplyNomenclatureRule(*line, *header, rule.get(), 1));
  EXPECT_EQ(Sel("SELECT NOL_UNI_ID FROM TBLlignomenc ORDER BY NOL_ID"), (tavtest::Rows{{"7"}, {"1"}}));

  // Packaging not managed, and an article without a rule: nothing.
  ASSERT_EQ(header->OpenQuery("SELECT * FROM TBLtetnomenc WHERE NOT_ID=14"), 0);
  EXPECT_FALSE(ApplyNomenclatureRule(*header, nullptr, 0));
  ASSERT_EQ(header->OpenQuery("SELECT * FROM TBLtetnomenc WHERE NOT_ID=20"), 0);
  EXPECT_FALSE(ApplyNomenclatureRule(*header, nullptr, 0));
  EXPECT_EQ(Sel("SELECT COUNT(*) FROM TBLlignomenc"), (tavtest::Rows{{"2"}}));
}

}  // namespace
