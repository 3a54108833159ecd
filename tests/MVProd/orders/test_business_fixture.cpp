// The business fixture's own facts: the movement codes of a new database
// in PAR_I, and the stock-side builders that the orders tests do not use,
// each writing the row it names.
#include <gtest/gtest.h>

#include "../business/BusinessTest.h"

namespace {

class BusinessFixture : public mvtest::BusinessTest {};

TEST_F(BusinessFixture, MovementCodesAndStockBuilders) {
  EXPECT_EQ(Scm("SOF_TET"), 29);
  EXPECT_EQ(
      Cells("SELECT SCM_SENS, SCM_RETOUR, SCM_MAJSTOCK FROM TBLsyscodmov WHERE SCM_CODE=%s", {"VTE_RET"}),
      (std::vector<std::string>{"1", "X", "X"}));
  // As the version migration leaves them: the transfer list's filter and the attendance marks.
  EXPECT_EQ(Cells("SELECT SCM_FILTRE, SCM_MVTPFX FROM TBLsyscodmov WHERE SCM_CODE=%s", {"STA_TSTK"}),
            (std::vector<std::string>{"STA_TTIE;STA_RTIE;STA_TEXT", "TRS"}));
  EXPECT_EQ(Cells("SELECT SCM_SAISAT, SCM_PRESENCE FROM TBLsyscodmov WHERE SCM_ID=%d", {161}),
            (std::vector<std::string>{"X", "X"}));
  const int64_t site = Site("NANTES");
  const int64_t art = Article("VIS");
  const int64_t cdl = OrderLine(Order(), {.Article = art, .Movement = "VTE_EXP", .Ordered = 4});
  const int64_t stk = StockLine(art, 10);
  const int64_t lit = PrepList("VTE_EXP", 1, cdl);
  const int64_t lil = PrepLine(lit, cdl, art, 4);
  const int64_t stt = TempStockLine(lit, lil, stk, art, 4);
  EXPECT_NE(site, 0);
  EXPECT_EQ(Cells("SELECT STK_QTCOM, STK_ETAT FROM TBLstock WHERE STK_ID=%d", {stk}),
            (std::vector<std::string>{"10", "1"}));
  EXPECT_EQ(Cells("SELECT LIT_SCM_ID, LIT_CDL_ID FROM TBLtetlistpre WHERE LIT_ID=%d", {lit}),
            (std::vector<std::string>{std::to_string(Scm("VTE_EXP")), std::to_string(cdl)}));
  EXPECT_EQ(
      Cells("SELECT STT_LIL_ID, STT_STK_ID, STT_QTCOM, STT_SENS FROM TBLstotemp WHERE STT_ID=%d", {stt}),
      (std::vector<std::string>{std::to_string(lil), std::to_string(stk), "4", "-1"}));
}

}  // namespace
