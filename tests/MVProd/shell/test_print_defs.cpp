// The print definitions' and document types' rules on the project's
// schema: ranks and document orders after the highest, their checks, the
// administrators-only edit rule, the report kind the designer opens, the
// usable parameter columns of TBLparam and a used document type.
#include <gtest/gtest.h>

#include "../definitions/ProjectSession.h"
#include "MVProd/shell/MvPrintDefs.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Exceptions.h"

namespace {

class ShellPrintDefs : public mvtest::ProjectSessionBoxesTest {
protected:
  void SetUp() override {
    mvtest::ProjectSessionBoxesTest::SetUp();
    SessionEngine = deMySql;
    InitializeRtProcs();
  }
};

TEST_F(ShellPrintDefs, RanksAndOrdersFollowTheHighestAndAreChecked) {
  EXPECT_EQ(NextPrintRank(false), 1);
  EXPECT_EQ(NextPrintRank(true), 1);
  Exec("INSERT INTO TBLimpress (IMP_ID, IMP_DESI, IMP_RANG) VALUES (1, 'Bons', 4), (2, 'Factures', 9)");
  EXPECT_EQ(NextPrintRank(false), 10);
  EXPECT_EQ(NextPrintRank(true), 1);
  for (int64_t rank : {0, -3}) {
    EXPECT_THROW(CheckPrintRank(rank), EAbort);
    EXPECT_EQ(Boxes.back(), "Veuillez renseigner un rang strictement supérieur à 0");
  }
  EXPECT_NO_THROW(CheckPrintRank(1));

  EXPECT_EQ(NextDocOrder(false, 1), 1);
  Exec("INSERT INTO TBLimpdoc (DOJ_ID, DOJ_IMP_ID, DOJ_ORDRE) VALUES (10, 1, 1), (11, 1, 2), (12, 2, 5)");
  Exec("INSERT INTO TBLimpdoc (DOJ_ID, DOJ_IMC_ID, DOJ_ORDRE) VALUES (13, 1, 7)");
  EXPECT_EQ(NextDocOrder(false, 1), 3);
  EXPECT_EQ(NextDocOrder(true, 1), 8);
  // Two documents of one definition may not share an order; of two
  // definitions they may; a row keeps its own order.
  Boxes.clear();
  EXPECT_THROW(CheckDocOrder(false, 1, 0, 2), EAbort);
  EXPECT_EQ(Boxes.back(), "Ce numéro d'ordre est déjà utilisé");
  EXPECT_NO_THROW(CheckDocOrder(false, 1, 11, 2));
  EXPECT_NO_THROW(CheckDocOrder(false, 2, 0, 2));
  EXPECT_NO_THROW(CheckDocOrder(true, 1, 0, 2));
  EXPECT_THROW(CheckDocOrder(true, 1, 0, 7), EAbort);
}

TEST_F(ShellPrintDefs, OnlyAnAdministratorEditsDefinitions) {
  PAR_B.PutItem("USER_ADMIN", false);
  EXPECT_FALSE(MayEditPrintDefs());
  EXPECT_THROW(CheckPrintDefEditor(), EAbort);
  PAR_B.PutItem("USER_ADMIN", true);
  EXPECT_NO_THROW(CheckPrintDefEditor());
}

TEST_F(ShellPrintDefs, ReportKindAndUsableParameters) {
  EXPECT_TRUE(IsNewFormatReport("rpfLivraison"));
  EXPECT_TRUE(IsNewFormatReport("  RPF01"));
  EXPECT_FALSE(IsNewFormatReport("RPT000123"));
  EXPECT_FALSE(IsNewFormatReport(""));

  EXPECT_EQ(UsableParamList("SELECT PAR_ID, PAR_DATE1, LJ1.MOT_CODE AS PAR_MOT_CODE FROM TBLparam LEFT JOIN TBLmotif "
                            "LJ1 ON LJ1.MOT_ID=PAR_MOT_ID"),
            "PAR_DATE1|PAR_MOT_CODE|");
  EXPECT_EQ(UsableParamList("SELECT PAR_ID, (SELECT MAX(MOT_ID) FROM TBLmotif) AS PAR_MOTMAX, PAR_DATE1 FROM TBLparam"),
            "PAR_MOTMAX|PAR_DATE1|");
  const std::string list = UsableParamList(BuildTableSelect(Dico, "TBLparam", nullptr));
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list.find("PAR_ID|"), std::string::npos);
  EXPECT_EQ(list.find('.'), std::string::npos) << list;  // joined columns under their alias
  const std::string first = list.substr(0, list.find('|'));
  EXPECT_FALSE(ParamColumnLabel(Dico, first).empty()) << first;
  EXPECT_EQ(ParamColumnLabel(Dico, "PAR_NOSUCHCOLUMN"), "");
}

}  // namespace
