// A third party's outstanding orders "Encours" as the third-party list's
// menu opens it: its open sales lines not wholly delivered, and what is
// left to deliver of their totals; closed, delivered, purchase lines and
// other third parties' lines left out.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../business/BusinessTest.h"
#include "MVProd/orders/UCODcdt.h"
#include "MVProd/orders/UFRMTiersEncours.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Format.h"

namespace {

class Outstanding : public mvtest::BusinessTest {};

TEST_F(Outstanding, OpenSalesLinesAndWhatIsLeftToDeliver) {
  const int64_t tie = Row("INSERT INTO TBLtiers (TIE_CODE, TIE_DESI) VALUES ('CL1', 'Client un')", {});
  const int64_t other = Row("INSERT INTO TBLtiers (TIE_CODE, TIE_DESI) VALUES ('CL2', 'Client deux')", {});
  auto line = [&](const char* Code, int64_t Tie, int64_t Scm, double Qty, double Delivered, double Total, int64_t State) {
    Row("INSERT INTO TBLligcomde (CDL_CODE, CDL_TIE_ID, CDL_SCM_ID, CDL_QTCOM, CDL_QTLIV, CDL_TOTLIG, CDL_ETAT) VALUES "
        "(%s, %d, %d, %g, %g, %g, %d)",
        {Code, Tie, Scm, Qty, Delivered, Total, State});
  };
  line("V1", tie, Scm("VTE_CDE"), 10, 4, 100, 0);              // 60 left
  line("V2", tie, Scm("VTE_OF"), 2, 0, 30, ord::LinePAR);      // 30 left
  line("V3", tie, Scm("VTE_CDE"), 5, 0, 50, ord::LineSOL);     // closed
  line("V4", tie, Scm("VTE_CDE"), 3, 3, 45, 0);                // delivered
  line("A1", tie, Scm("ACH_CDE"), 7, 0, 70, 0);                // a purchase
  line("V5", other, Scm("VTE_CDE"), 1, 0, 10, 0);              // another customer
  EXPECT_DOUBLE_EQ(OutstandingAmount(tie), 90);
  EXPECT_DOUBLE_EQ(OutstandingAmount(Row("INSERT INTO TBLtiers (TIE_CODE) VALUES ('CL3')", {})), 0);

  std::unique_ptr<TForm> form(OpenForm("FRMTiersEncours", Format("Modal=True;Visible=False;TieID=%d", {tie}), ';'));
  auto* f = dynamic_cast<TFRMTiersEncours*>(form.get());
  ASSERT_NE(f, nullptr);
  std::string codes;
  for (int i = 1; i <= f->TBLligcomde->GetReccount(); ++i) {
    f->TBLligcomde->Go(i);
    codes += f->TBLligcomde->Field("CDL_CODE")->GetAsString() + " ";
  }
  EXPECT_EQ(codes, "V1 V2 ");
  EXPECT_EQ(f->LABencours->Caption(), "Encours : 90.00");
  EXPECT_EQ(f->LABtiers->Caption(), "CL1 Client un");
}

}  // namespace
