// The lot-number formula screen: the reset element's check on trimmed
// elements, the deletion guard, and the test panel whose "Calcul" draws
// real numbers from the counter.
#include <gtest/gtest.h>

#include "MVProd/manufacturing/UFRMformlot.h"
#include "ManufacturingTest.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/DateUtils.h"

namespace {

using namespace mvtest;

class FormulaScreen : public ManufacturingTest {};

TEST_F(FormulaScreen, TheResetElementIsAnElementOfTheExpressionOtherThanTheCounter) {
  struct {
    const char* Expression;
    int64_t Element;
    const char* Refusal;
  } cases[] = {
      {"LOT+JJMMAA+####", 2, ""},
      {"LOT+JJMMAA+####", 3, "L'élément de RAZ ne peut pas être le compteur"},
      {"LOT+JJMMAA+####", 4, "L'élément de RAZ n'existe pas dans la formule"},
      {"LOT+JJMMAA+####", 0, ""},
      {"LOT + JJMMAA +  ####  ", 3, "L'élément de RAZ ne peut pas être le compteur"},
      {"", 1, "L'élément de RAZ n'existe pas dans la formule"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormulaResetRefusal(c.Expression, c.Element), c.Refusal) << c.Expression << " " << c.Element;
}

TEST_F(FormulaScreen, TheTestPanelDrawsTheArticlesNextNumbers) {
  const int64_t formula =
      Row("INSERT INTO TBLformlot (FML_CODE, FML_DESI, FML_EXPR, FML_INCR, FML_ELRAZ, FML_DERNIER) VALUES "
          "('LOTJOUR', 'Lots du jour', 'LOT+JJMMAA+####', 1, 2, '')",
          {});
  const int64_t rule = Row("INSERT INTO TBLreggest (RGE_CODE, RGE_FML_ID) VALUES ('RL', %d)", {formula});
  const int64_t art = Article("PF", {.Tracking = 4, .Rule = rule});
  auto* f = dynamic_cast<TFRMformlot*>(OpenForm("FRMformlot", ""));
  ASSERT_TRUE(f);
  f->Show();
  EXPECT_EQ(f->Caption(), "Souches de lots / N° série");
  EXPECT_FALSE(f->PANtest->Visible());
  ASSERT_EQ(f->TBLformlot->GetReccount(), 1);

  // The counter as reset element: refused, the entry stays open.
  f->TBLformlot->Edit();
  f->TBLformlot->Field("FML_ELRAZ")->SetAsInt64(3);
  EXPECT_EQ(Refusal([&] { f->TBLformlot->Post(); }), "L'élément de RAZ ne peut pas être le compteur");
  f->TBLformlot->Cancel();

  // "Test" gives the formula its test values; "Calcul" twice draws two numbers.
  f->BTNtestClick(f);
  EXPECT_TRUE(f->PANtest->Visible());
  ASSERT_NE(IntCell("SELECT FML_PAR_ID FROM TBLformlot WHERE FML_ID=%d", {formula}), 0);
  ASSERT_EQ(f->TBLparam->GetReccount(), 1);
  // The test article as its lookup stores it.
  Sql("UPDATE TBLparam SET PAR_ART_ID1=%d WHERE PAR_ID=%d",
      {art, IntCell("SELECT FML_PAR_ID FROM TBLformlot WHERE FML_ID=%d", {formula})});
  const std::string day = FormatDateTime("ddmmyy", Date());
  f->BTNcalcClick(f);
  EXPECT_EQ(f->EDI1->Text(), "LOT" + day + "0001");
  f->BTNcalcClick(f);
  EXPECT_EQ(f->EDI1->Text(), "LOT" + day + "0002");
  EXPECT_EQ(Short(f->TBLformlot->Field("FML_INCR")->GetAsString()), "3") << "the list shows the counter drawn twice";
  EXPECT_EQ(f->TBLformlot->Field("FML_DERNIER")->GetAsString(), day);
  RenderToPng(f, Shot("lot-formula-screen-test-panel.png"));
  f->BTNtestClick(f);
  EXPECT_FALSE(f->PANtest->Visible());

  delete f;
}

}  // namespace
