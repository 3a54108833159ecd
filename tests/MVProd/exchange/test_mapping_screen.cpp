// The exchange field mapping screen, worked offscreen as an administrator
// would: the action decides the controls shown and the tables preset, a
// new row is an export until posted, the configurable fields offered are
// the production table's, and the two "..." buttons fill the columns.
#include <gtest/gtest.h>

#include "MVProd/shell/UFRMtableau.h"

#include "../business/BusinessTest.h"
#include "MVProd/exchange/UFRMparechmv.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/os/Files.h"

namespace {

class MappingScreen : public mvtest::BusinessTest {
 protected:
  void SetUp() override {
    BusinessTest::SetUp();
    if (HasFatalFailure()) return;
    // The user's sites and the company/site rules, as after login.
    PAR_I.PutItem("GP_SITMS", 1);
    SocSitRulesActive = true;
    Exec("INSERT INTO TBLchamppar (CPP_ID, CPP_OPTABLE, CPP_CHAMP, CPP_DESI1) VALUES (1, 4, 'ARZ_COULEUR', 'Couleur'), "
         "(2, 2, 'CDL_REFCLI', 'Référence client')");
    Exec("INSERT INTO TBLparechmv (PMV_ID, PMV_SITMS, PMV_ACTION, PMV_ECHMV, PMV_TABMV, PMV_CHPMV, PMV_TABOP, PMV_CHPOP, "
         "PMV_TYPCHP) VALUES (1, 1, 1, 32, 4, 'MVNUMOF', 2, 'CDL_CODE', 1)");
    f = dynamic_cast<TFRMparechmv*>(OpenForm("FRMparechmv", ""));
    ASSERT_TRUE(f);
    t = f->TBLparechmv;
  }
  void TearDown() override {
    DroitsFiche = nullptr;
    SocSitRulesActive = false;
    delete f;
    BusinessTest::TearDown();
  }
  int64_t Val(const char* Column) { return t->Field(Column)->GetAsInt64(); }
  void Set(const char* Column, int64_t Value) { t->Field(Column)->SetAsInt64(Value); }

  TFRMparechmv* f = nullptr;
  TKwTable* t = nullptr;
};

TEST_F(MappingScreen, TheActionDecidesTheControlsAndTheTables) {
  // An export row: the production column and its button.
  EXPECT_FALSE(f->DENpmv_echmv->Visible());
  EXPECT_FALSE(f->DLKpmv_cpp_id->Visible());
  EXPECT_TRUE(f->DEDpmv_chpop->Visible());
  EXPECT_TRUE(f->BTNchpop->Visible());

  // A new row is an export; its action (required) and type can be chosen.
  ASSERT_TRUE(t->Insert());
  EXPECT_EQ(Val("PMV_ECHMV"), 32);
  EXPECT_TRUE(f->DENpmv_action->Enabled());
  EXPECT_TRUE(f->DENpmv_typchp->Enabled());
  Set("PMV_ACTION", 1);
  Set("PMV_TYPCHP", 16);
  Set("PMV_TABMV", 16);  // AUCUNE
  Set("PMV_TABOP", 2);
  t->Post();

  // OFA, then OFR, preset the partner's sales lines and their production table.
  ASSERT_TRUE(t->Edit());
  Set("PMV_ACTION", 2);
  f->ActionExit();
  EXPECT_EQ(Val("PMV_TABMV"), 4);
  EXPECT_EQ(Val("PMV_TABOP"), 8);
  Set("PMV_ACTION", 8);
  f->ActionExit();
  EXPECT_EQ(Val("PMV_TABOP"), 2);

  // JOIN: the exchange and the configurable field instead of the column.
  Set("PMV_ACTION", 16);
  EXPECT_TRUE(f->DENpmv_echmv->Visible());
  EXPECT_TRUE(f->DLKpmv_cpp_id->Visible());
  EXPECT_FALSE(f->DEDpmv_chpop->Visible());
  EXPECT_FALSE(f->BTNchpop->Visible());
  Set("PMV_ECHMV", 1);
  f->ExchangeExit();
  EXPECT_EQ(Val("PMV_TABMV"), 2);
  EXPECT_EQ(Val("PMV_TABOP"), 1);
  // Only the article extension's fields are offered.
  f->DLKpmv_cpp_id->BeforeF4(nullptr);
  EXPECT_EQ(f->DLKpmv_cpp_id->OpenParams, "filter=CPP_OPTABLE=1");
  Set("PMV_TABOP", 4);
  f->DLKpmv_cpp_id->BeforeF4(nullptr);
  EXPECT_EQ(f->DLKpmv_cpp_id->OpenParams, "filter=CPP_OPTABLE=4");

  // The chosen field's label becomes the production column on post.
  Set("PMV_CPP_ID", 1);
  t->Field("PMV_CPP_DESI1")->SetAsString("Couleur");
  t->Post();
  EXPECT_EQ(Sel("SELECT PMV_ACTION, PMV_ECHMV, PMV_TABMV, PMV_TABOP, PMV_CPP_ID, PMV_CHPOP FROM TBLparechmv "
                "WHERE PMV_ID<>1"),
            (tavtest::Rows{{"16", "1", "2", "4", "1", "Couleur"}}));
  // Stored with the user's sites, so that the screen finds it again.
  EXPECT_EQ(Sel("SELECT PMV_SITMS FROM TBLparechmv WHERE PMV_ID<>1"), (tavtest::Rows{{"1"}}));
  t->Refresh();
  EXPECT_EQ(t->GetReccount(), 2);
  t->GoTop();
  EXPECT_TRUE(f->DEDpmv_chpop->Visible());
  EXPECT_FALSE(f->DENpmv_echmv->Visible());

  const std::string shot = Shot("exchange-field-mapping.png");
  RenderToPng(f, shot);
  EXPECT_TRUE(FileExists(shot));
}

TEST_F(MappingScreen, TheColumnButtonsChooseFromTheTablesOrExplainFixedTexts) {
  std::vector<std::string> opened;
  DroitsFiche = [&](TForm* Form, const std::string& Name) {
    auto* base = dynamic_cast<TKwBaseForm*>(Form);
    std::string params;
    for (int i = 0; base && i < base->LstParams().Count(); ++i) params += base->LstParams().Get(i) + ";";
    auto* grid = dynamic_cast<TFRMtableaudb*>(Form);
    opened.push_back(Name + "|" + params + (grid ? grid->SelectText() : std::string()));
    PAR_S.PutItem("RET_TAB", "Champ=CDL_REFCLI~Type=varchar~Long=");
    Form->SetModalResult(mrOk);
  };
  // A text column of the production table TBLligcomde (OF).
  f->BTNchpop->SendClick();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].substr(0, 13), "FRMtableaudb|");
  EXPECT_NE(opened[0].find("'TBLligcomde'"), std::string::npos) << opened[0];
  EXPECT_EQ(t->Field("PMV_CHPOP")->GetAsString(), "CDL_REFCLI");
  // The partner column: the table named by the partner table's code.
  PAR_S.PutItem("RET_TAB", "");
  f->BTNchpmv->SendClick();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_NE(opened[1].find("'PIECEVENTELIGNES_P'"), std::string::npos) << opened[1];
  t->Cancel();

  // A fixed text is typed: the message says so and nothing opens.
  ASSERT_TRUE(t->Edit());
  Set("PMV_TYPCHP", 16);
  Boxes.clear();
  f->BTNchpop->SendClick();
  EXPECT_EQ(opened.size(), 2u);
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0],
            "Saisir directement le texte souhaité.\rGETDATE() permet de récupérer la date et l'heure du mouvement");
  t->Cancel();
}

}  // namespace
