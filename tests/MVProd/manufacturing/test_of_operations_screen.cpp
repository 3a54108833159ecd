// The OF operations screen opened by name on a fixture OF: the panel's
// height from NB_DETAILTPS, a comment change recomputing nothing and a
// coefficient change rescaling the quantity and every time line, the
// deletion refused with booked time and taking the operation's
// sub-contracting components on request, an external operation's
// transfer-only time lines, and the operator change of a simulation.
#include <gtest/gtest.h>

#include "MVProd/manufacturing/UFRMopligof.h"
#include "ManufacturingTest.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Exceptions.h"

namespace {

using namespace mvtest;

class OFOperationsScreen : public ManufacturingTest {
 protected:
  void SetUp() override {
    ManufacturingTest::SetUp();
    FOf = Of(Article("PF"), {.Ordered = 10});
    FOp = Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_OPER, OFL_DESI, OFL_QTCOM, OFL_COEF, OFL_TYPE, OFL_TPPASS) "
              "VALUES (%d, 10, 'Usinage', 10, 1, 1, 0)",
              {FOf});
    for (int rank : {1, 2})
      Row("INSERT INTO TBLligoftps (OFS_OFL_ID, OFS_RANG, OFS_NOMBRE, OFS_TPINI, OFS_TPPREV, OFS_QTCYCLE, OFS_QTLOT, "
          "OFS_TYPOP) VALUES (%d, %d, 1, 0.5, 999, 1, 0, 2)",
          {FOp, rank});
  }
  std::unique_ptr<TFRMopligof> Open(const std::string& Extra = "") {
    auto* f = dynamic_cast<TFRMopligof*>(OpenForm(
        "FRMopligof", Format("Visible=False;Modal=True;Filter=OFL_CDL_IDOF=%d;CdlID=%d;%s", {FOf, FOf, Extra})));
    if (f) f->Show();
    return std::unique_ptr<TFRMopligof>(f);
  }
  std::vector<std::string> Times() {
    return Lines(Format("SELECT OFS_TPPREV FROM TBLligoftps WHERE OFS_OFL_ID=%d ORDER BY OFS_RANG", {FOp}));
  }
  int64_t FOf = 0, FOp = 0;
};

TEST_F(OFOperationsScreen, ACoefficientChangeRescalesAndRecomputesACommentDoesNot) {
  EXPECT_EQ(OperationPanelHeight(4, 290), 313);
  EXPECT_EQ(OperationPanelHeight(0, 290), 290);
  EXPECT_EQ(OperationPanelHeight(-2, 290), 290);
  PAR_I.PutItem("NB_DETAILTPS", 4);
  auto f = Open();
  PAR_I.PutItem("NB_DETAILTPS", 0);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Caption(), "Lignes d'OF et opérations");
  EXPECT_EQ(f->PANoper->Height(), 313);
  ASSERT_EQ(f->TBLligof->GetReccount(), 1);
  ASSERT_TRUE(f->TBLligof->Edit());
  f->TBLligof->Field("OFL_COM1")->SetAsString("Ebavurer");
  f->TBLligof->Post();
  EXPECT_EQ(Times(), (std::vector<std::string>{"999", "999"})) << "a comment recomputes nothing";
  ASSERT_TRUE(f->TBLligof->Edit());
  f->TBLligof->Field("OFL_COEF")->SetAsDouble(2);
  f->TBLligof->Post();
  EXPECT_EQ(Short(Cell("SELECT OFL_QTCOM FROM TBLligof WHERE OFL_ID=%d", {FOp})), "20") << "OF quantity x 2";
  const std::vector<std::string> times = Times();
  ASSERT_EQ(times.size(), 2u);
  EXPECT_NE(times[0], "999");
  EXPECT_NE(times[1], "999");
  RenderToPng(f.get(), Shot("of-operations-screen.png"));
}

TEST_F(OFOperationsScreen, BookedTimeKeepsTheOperationItsComponentsGoOnRequest) {
  const int64_t acs = OfChild(FOf, "SOF_ACS", 1), res = OfChild(FOf, "SOF_RES", 1);
  Sql("UPDATE TBLligcomde SET CDL_OFL_ID=%d WHERE CDL_ID IN (%d, %d)", {FOp, acs, res});
  Sql("UPDATE TBLligof SET OFL_TPPASS=1.5 WHERE OFL_ID=%d", {FOp});
  auto f = Open();
  ASSERT_NE(f, nullptr);
  AnswerYes();
  AnswerYes();
  EXPECT_EQ(Refusal([&] { f->TBLligof->Delete(); }), "Opération impossible: temps déjà saisis");
  EXPECT_EQ(Count("TBLligof", "OFL_ID=" + std::to_string(FOp)), 1);
  Answers.clear();
  Sql("UPDATE TBLligof SET OFL_TPPASS=0 WHERE OFL_ID=%d", {FOp});
  f->TBLligof->Refresh();
  AnswerNo();
  EXPECT_THROW(f->TBLligof->Delete(), EAbort) << "Non keeps it, silently";
  EXPECT_EQ(Count("TBLligof", "OFL_ID=" + std::to_string(FOp)), 1);
  AnswerYes();
  AnswerYes();
  f->TBLligof->Delete();
  EXPECT_EQ(Count("TBLligof", "OFL_ID=" + std::to_string(FOp)), 0);
  EXPECT_EQ(Count("TBLligoftps", "OFS_OFL_ID=" + std::to_string(FOp)), 0);
  EXPECT_EQ(Count("TBLligcomde", "CDL_ID=" + std::to_string(acs)), 0) << "the sub-contracting component";
  EXPECT_EQ(Count("TBLligcomde", "CDL_ID=" + std::to_string(res)), 1) << "another component stays";
}

TEST_F(OFOperationsScreen, AnExternalOperationsTimesAreTransfersAndAnOperatorChangeReachesTheLoadRows) {
  Sql("UPDATE TBLligof SET OFL_TYPE=2 WHERE OFL_ID=%d", {FOp});
  const int64_t row = Row("INSERT INTO TBLplancharge (PCG_CDL_IDOF, PCG_OFL_ID, PCG_PCT_ID, PCG_COL_ID) VALUES (%d, %d, 7, 0)",
                          {FOf, FOp});
  auto f = Open("From=CHG;PctID=7");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Caption(), "Changement d'opérateur");
  EXPECT_EQ(f->DENofs_typop->ListItems(), "4");
  const int64_t col = Row("INSERT INTO TBLcollaborat (COL_CODE) VALUES ('OPE1')", {});
  ASSERT_TRUE(f->TBLligof->Edit());
  f->TBLligof->Field("OFL_COL_ID")->SetAsInt64(col);
  f->TBLligof->Post();
  EXPECT_EQ(IntCell("SELECT PCG_COL_ID FROM TBLplancharge WHERE PCG_ID=%d", {row}), col);
  EXPECT_EQ(f->ModalResult(), mrOk);
}

}  // namespace
