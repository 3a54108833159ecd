// The cost-price sheet's detail print as a user of site 1 makes it: the
// sheet opened for an assembled article (the demo's support, three bought
// components at fixed prices) makes and values its cost price, writing the
// detail rows of the print, and "Edition" of its row menu prints them
// through the user's site mask.
#include <gtest/gtest.h>

#include "../shell/ReportObjects.h"
#include "CostingTest.h"
#include "MVProd/costing/UFRMprixrev.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"

TKwRtEnuItem* ENUcodeacti();
TKwRtEnuItem* ENUmetval();
TKwRtEnuItem* ENUtypprt();
TKwRtEnuItem* ENUtyparticle();

namespace {

using mvtest::S;

class CostPricePrints : public mvtest::CostingTest {
 protected:
  void SetUp() override {
    CostingTest::SetUp();
    if (HasFatalFailure()) return;
    Reports = std::make_unique<mvtest::TReportObjects>(Projects.Path(), Project, [this] { return Connect(); });
    FRules = SocSitRulesActive;
    SocSitRulesActive = true;
    for (const char* p : {"GP_SOCID", "GP_SITID", "GP_SITMS", "GP_MASKMS"}) PAR_I.PutItem(p, 1);
  }
  void TearDown() override {
    delete Sheet;
    Reports.reset();
    SocSitRulesActive = FRules;
    PAR_I.PutItem("GP_MASKMS", 0);
    PAR_I.PutItem("GP_SITMS", 0);
    CostingTest::TearDown();
  }
  // An article of the site; bought ones at a fixed price.
  int64_t SiteArticle(const std::string& Code, const std::string& Label, const char* Acti, double Price) {
    const int64_t id = Article(Code, {.Label = Label});
    Sql("UPDATE TBLarticle SET ART_CODEACTI=%d, ART_PFIGE=%g, ART_SITMS=1 WHERE ART_ID=%d",
        {ENUcodeacti()->GetIntVal(Acti), Price, id});
    return id;
  }
  std::unique_ptr<mvtest::TReportObjects> Reports;
  TForm* Sheet = nullptr;
  bool FRules = false;
};

TEST_F(CostPricePrints, TheDetailOfAnArticlesCostPricePrintsItsComponents) {
  const int64_t asm1 = SiteArticle("ASM-001", "Support assemblé", "E", 0);
  const int64_t plate = SiteArticle("PLT-200", "Platine acier 200 mm", "A", 14.8);
  const int64_t screw = SiteArticle("VIS-M6", "Vis tête hexagonale M6x20", "A", 0.12);
  const int64_t nut = SiteArticle("ECR-M6", "Écrou M6", "A", 0.05);
  Sql("UPDATE TBLarticle SET ART_TYPE=%d WHERE ART_ID=%d", {ENUtyparticle()->GetIntVal("FAB"), asm1});
  const int64_t nom = Row("INSERT INTO TBLtetnomenc (NOT_ART_ID, NOT_QTLOT, NOT_GERE, NOT_INDICE, NOT_DELETED, "
                          "NOT_SOC_ID, NOT_SIT_ID) VALUES (%d, 1, 'X', 0, '', 1, 1)",
                          {asm1});
  Sql("UPDATE TBLarticle SET ART_NOT_ID=%d WHERE ART_ID=%d", {nom, asm1});
  int index = 0;
  for (const auto& [art, qty] : {std::pair{plate, 1.0}, {screw, 4.0}, {nut, 4.0}})
    Sql("INSERT INTO TBLlignomenc (NOL_NOT_ID, NOL_INDEX, NOL_ART_ID, NOL_QTCOM, NOL_QTLOT, NOL_TYPE, NOL_METDESTK, "
        "NOL_DELETED, NOL_SOC_ID, NOL_SIT_ID) VALUES (%d, %d, %d, %g, 0, 1, 1, '', 1, 1)",
        {nom, ++index, art, qty});
  // The sheet opened for the article makes its cost price and values it.
  const int64_t dev = ENUtypprt()->GetIntVal("DEV");
  auto* sheet = dynamic_cast<TFRMprixrev*>(
      OpenForm("FRMprixrev",
               "Mode=ART;Filter=PRT_ART_ID=" + S(asm1) + " AND PRT_TYPE=" + S(dev) + " AND PRT_CDL_IDOF=0;ArtID=" +
                   S(asm1) + ";PrtType=" + S(dev),
               ';'));
  Sheet = sheet;
  ASSERT_NE(sheet, nullptr) << ::testing::PrintToString(Boxes);
  ASSERT_EQ(sheet->TBLtetpr->GetReccount(), 1);
  // Valued at the fixed prices ("Calcul" after the method is chosen).
  ASSERT_TRUE(sheet->TBLtetpr->Edit());
  sheet->TBLtetpr->Field("PRT_METVAL")->SetAsInt64(ENUmetval()->GetIntVal("PF"));
  sheet->TBLtetpr->Post();
  sheet->BTNprixrevientClick(nullptr);
  const std::string prt = S(sheet->TBLtetpr->Field("PRT_ID")->GetAsInteger());
  ASSERT_NE(Sel("SELECT COUNT(*) FROM TBLimptmp WHERE YIM_PRT_ID=" + prt).at(0).at(0), "0");
  const std::string pdf = Shot("report-cost-detail-site.pdf");
  mvtest::TReportObjects::PrintTo(pdf);
  sheet->DBR1MenuItemClick(30);
  const std::string text = mvtest::TReportObjects::PdfText(pdf);
  for (const char* s : {"Prix de revient n° ", "ASM-001 Support assemblé", "PLT-200", "Platine acier 200 mm", "14.80",
                        "VIS-M6", "ECR-M6", "0.48", "0.20", "Prix de revient unitaire : 15.48"})
    EXPECT_NE(text.find(s), std::string::npos) << "« " << s << " »\n" << text;
  EXPECT_TRUE(Boxes.empty()) << ::testing::PrintToString(Boxes);
}

}  // namespace
