// The quick time booking screen offscreen: the operators listed, the
// initialisation of the selected day, a time typed as a sum, the flags and
// the transfer of every finished quick booking.
#include <gtest/gtest.h>

#include "ManufacturingTest.h"
#include "MVProd/manufacturing/UFRMtpsrapide.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/DateUtils.h"

using namespace mvtest;

namespace {

class QuickScreen : public ManufacturingTest {
 protected:
  void SetUp() override {
    ManufacturingTest::SetUp();
    if (HasFatalFailure()) return;
    Sql("UPDATE TBLsyscodmov SET SCM_PRESENCE='X' WHERE SCM_ID=%d", {Scm("ATE_PRE")});
    Martin = Operator("1001", "MARTIN");
    Durand = Operator("1002", "DURAND");
    Operator("1003", "PETIT", false);                                                   // inactive
    Sql("UPDATE TBLcollaborat SET COL_LOGNAME='jdoe' WHERE COL_ID=%d", {Operator("1004", "DOE")});  // logs in
  }
  int64_t Operator(const char* Code, const char* Name, bool Active = true) {
    return Row("INSERT INTO TBLcollaborat (COL_CODE, COL_NOM, COL_ACTIF, COL_TIE_ID) VALUES (%s, %s, %s, 0)",
               {std::string(Code), std::string(Name), std::string(Active ? "X" : "")});
  }
  void Hours(int64_t Op, const char* Type, double Value) {
    Row("INSERT INTO TBLresat (ZAT_COL_ID, ZAT_SCM_ID, ZAT_TPPASS, ZAT_ORIG, ZAT_ETAT) VALUES (%d, %d, %g, 'RAP', 'F')",
        {Op, Scm(Type), Value});
  }
  int64_t Martin = 0, Durand = 0;
};

TEST_F(QuickScreen, TheDayIsInitialisedTypedAsSumsFlaggedAndTransferred) {
  const int64_t of = Of(Article("PF"), {.Ordered = 10, .State = states::L});
  OfChild(of, "SOF_LCT", 10);
  const int64_t op10 = Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_OPER, OFL_RANG, OFL_QTCOM, OFL_COEF) VALUES "
                           "(%d, 10, 1, 10, 1)",
                           {of});
  Row("INSERT INTO TBLcoloper (OPP_COL_ID, OPP_OFL_ID) VALUES (%d, %d)", {Martin, op10});
  auto* f = dynamic_cast<TFRMtpsrapide*>(OpenForm("FRMtpsrapide", "Modal=True;Visible=False"));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Saisie des temps rapide");
  // The active operators who book at the shop floor only.
  EXPECT_EQ(f->TBLcollaborat->GetReccount(), 2);
  // The user's parameter row holds the day.
  f->TBLparam->Edit();
  f->TBLparam->Field("PAR_DATE1")->SetAsDateTime(EncodeDate(2026, 3, 4));
  f->BTNinitClick(nullptr);
  EXPECT_EQ(Sel("SELECT COUNT(*) FROM TBLparam WHERE PAR_ECRAN='FRMtpsrapide'"), (tavtest::Rows{{"1"}}));
  f->TBLcollaborat->Go(1);
  ASSERT_EQ(f->TBLcollaborat->Field("COL_ID")->GetAsString(), std::to_string(Martin));
  f->TBLresat->Refresh();
  ASSERT_EQ(f->TBLresat->GetReccount(), 2);  // presence and operation 10
  EXPECT_EQ(f->FlagOf(Martin), TOperatorFlag::Red);

  // Typed times: a bad text refused with the total kept, a sum taken.
  TKwTable& t = *f->TBLresat;
  t.Go(1);
  t.Edit();
  t.Field("ZAT_SAISITPS")->SetAsString("8");
  EXPECT_TRUE(f->TypedTimesLeft());
  t.Post();
  t.Go(2);
  t.Edit();
  t.Field("ZAT_SAISITPS")->SetAsString("2h");
  Boxes.clear();
  EXPECT_FALSE(f->TypedTimesLeft());
  EXPECT_EQ(Boxes.size(), 1u);
  t.Field("ZAT_SAISITPS")->SetAsString("1.5+2+0.25");
  EXPECT_TRUE(f->TypedTimesLeft());
  EXPECT_DOUBLE_EQ(t.Field("ZAT_TPPASS")->GetAsDouble(), 3.75);
  t.Field("ZAT_QPRO")->SetAsDouble(4);
  t.Post();
  EXPECT_EQ(Sel("SELECT ZAT_ETAT, ZAT_TPPASS+0, ZAT_DATHDEB FROM TBLresat ORDER BY ZAT_ID"),
            (tavtest::Rows{{"F", "8", "04/03/2026 00:00:00"}, {"F", "3.75", "04/03/2026 00:00:00"}}));
  EXPECT_EQ(f->FlagOf(Martin), TOperatorFlag::Yellow);  // 8 against 3.75
  EXPECT_NE(f->LABpresence->Caption().find("8"), std::string::npos);
  // Durand: 8 and 8 green.
  Hours(Durand, "ATE_PRE", 8);
  Hours(Durand, "ATE_FAB", 8);
  EXPECT_EQ(f->FlagOf(Durand), TOperatorFlag::Green);
  f->Show();
  RenderToPng(f, Shot("quick-time-booking.png"));

  // The transfer takes every finished quick booking, whichever operator is selected.
  AnswerYes();
  f->BTNtrfClick(nullptr);
  EXPECT_EQ(Lines("SELECT OFA_OFL_ID, OFA_QTCOM FROM TBLsaisieof WHERE OFA_OFL_ID>0 ORDER BY OFA_ID"),
            std::vector<std::string>{std::to_string(op10) + "|4"});
  EXPECT_EQ(Sel("SELECT COUNT(*) FROM TBLresat"), (tavtest::Rows{{"0"}}));
  delete f;
}

}  // namespace
