// The cost-price screens opened offscreen: the layout of the sheet by the
// kind it is opened for, a cost price made and valued when an article or an
// OF has none, "Calcul" on an engaged or real cost price changing nothing,
// the global recalculation's "Global <id>" headers, the minimum margin, the
// batch's range, the family rates personalised for an article and kept
// while in use, the hourly-rate families.
#include <gtest/gtest.h>

#include <tuple>

#include "CostingTest.h"
#include "MVProd/costing/UFRMfampr.h"
#include "MVProd/costing/UFRMprixrev.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"

TKwRtEnuItem* ENUtyparticle();
TKwRtEnuItem* ENUtypprt();
TKwRtEnuItem* ENUtypsegprx();

namespace {

using mvtest::S;
using mvtest::TPlainUser;
using mvtest::TRegisteredAction;

class CostPriceScreens : public mvtest::CostingTest {
 protected:
  void TearDown() override {
    Close();
    CostingTest::TearDown();
  }
  // The forms opened so far closed (an open screen is offered again).
  void Close() {
    for (TForm* f : Forms) delete f;
    Forms.clear();
  }
  template <class T>
  T* Open(const std::string& Name, const std::string& Params) {
    auto* f = dynamic_cast<T*>(OpenForm(Name, Params, ';'));
    if (f) Forms.push_back(f);
    return f;
  }
  static int64_t Type(const char* Code) { return ENUtypprt()->GetIntVal(Code); }
  int64_t Header(int64_t Art, const char* Kind, int64_t Of = 0, double Value = 0) {
    return Row("INSERT INTO TBLtetpr (PRT_ART_ID, PRT_TYPE, PRT_CDL_IDOF, PRT_QTECO, PRT_VALEUR, PRT_SOC_ID, "
               "PRT_SIT_ID) VALUES (%d, %d, %d, 1, %g, 1, 1)",
               {Art, Type(Kind), Of, Value});
  }
  int64_t Count(const std::string& Sql) { return std::stoll(Sel(Sql).at(0).at(0)); }
  std::vector<TForm*> Forms;
};

TEST_F(CostPriceScreens, TheLayoutFollowsTheKind) {
  struct TCase {
    int64_t Of;
    const char *Kind, *Mode, *Caption, *Article, *OfCaption;
    bool Margin, Global, Transfer, Routing, Nomenclature, Calc, Locked, Disabled;
    std::string Columns;
  };
  const std::string engaged = "#7~0~Rubrique~180~PRL_ART_CODERUB~~~~~Valeur~120~PRL_VALNIV~~~~~Cumul~120~PRL_VALCUM~~~~";
  for (const TCase& c : std::vector<TCase>{
           {7, "DEV", "OF", "Prix de revient OF", "Article :", "OF :", false, false, false, true, true, true, false,
            false, "#7~0~Famille~80~PRL_FAMPR~~~~~Valeur~120~PRL_VALNIV~~~~~"},
           {0, "DEV", "ART", "Prix de revient ARTICLE", "Article :", "OF :", true, true, true, true, true, true, false,
            false, ""},
           {0, "CHF", "CHF", "Prix de revient CHIFFRAGE", "Article :", "Chif. :", false, false, true, false, false,
            false, true, false, ""},
           {0, "CHF", "VISU", "Prix de revient CHIFFRAGE", "Article :", "Chif. :", false, false, true, false, false,
            false, true, true, ""},
           {0, "BUD", "AFA", "Prix de revient BUDGET", "Affaire :", "OF :", false, true, true, false, true, true, false,
            false, "0~Rubrique~180~PRL_ART_CODERUB~Montant~120~PRL_VALCUM"},
           {0, "ENG", "AFA", "Prix de revient ENGAGE", "Affaire :", "OF :", false, true, true, false, true, true, false,
            false, engaged},
           {0, "REL", "AFA", "Prix de revient REALISE", "Affaire :", "OF :", false, true, true, false, true, true, false,
            false, engaged}}) {
    SCOPED_TRACE(std::string(c.Kind) + " " + c.Mode);
    const TCostPriceLayout l = CostPriceLayout(c.Of, c.Kind, c.Mode);
    EXPECT_EQ(l.Caption, c.Caption);
    EXPECT_EQ(l.ArticleCaption, c.Article);
    EXPECT_EQ(l.OfCaption, c.OfCaption);
    EXPECT_EQ(l.MarginButton, c.Margin);
    EXPECT_EQ(l.GlobalButton, c.Global);
    EXPECT_EQ(l.TransferButton, c.Transfer);
    EXPECT_EQ(l.Routing, c.Routing);
    EXPECT_EQ(l.Nomenclature, c.Nomenclature);
    EXPECT_EQ(l.CalcButton, c.Calc);
    EXPECT_EQ(l.ArticleLocked, c.Locked);
    EXPECT_EQ(l.EntriesDisabled, c.Disabled);
    EXPECT_EQ(l.LineColumns, c.Columns);
  }
}

TEST_F(CostPriceScreens, AnArticleOrAnOFWithoutCostPriceGetsOneValued) {
  const int64_t art = Article("PIECE", {.Type = ENUtyparticle()->GetIntVal("FAB")});
  auto* sheet = Open<TFRMprixrev>(
      "FRMprixrev", "Mode=ART;Filter=PRT_ART_ID=" + S(art) + " AND PRT_TYPE=" + S(Type("DEV")) +
                        " AND PRT_CDL_IDOF=0;ArtID=" + S(art) + ";PrtType=" + S(Type("DEV")));
  ASSERT_NE(sheet, nullptr) << ::testing::PrintToString(Boxes);
  EXPECT_EQ(sheet->Caption(), "Prix de revient ARTICLE");
  ASSERT_EQ(sheet->TBLtetpr->GetReccount(), 1);
  const auto h = Sel("SELECT PRT_TYPE, PRT_QTECO, PRT_DATCAL, PRT_JETON FROM TBLtetpr WHERE PRT_ART_ID=" + S(art));
  ASSERT_EQ(h.size(), 1u);
  EXPECT_EQ(h[0][0], S(Type("DEV")));
  EXPECT_EQ(std::stod(h[0][1]), 1);
  EXPECT_EQ(h[0][2].size(), 14u);
  EXPECT_GT(std::stoll(h[0][3]), 0);
  RenderToPng(sheet, Shot("cost-price-article.png"));
  Close();

  // An OF line of 4 received, without cost price: made from the line and valued.
  const int64_t cdt = Order({.Code = "OF1", .Kind = 16});
  const int64_t of = OrderLine(cdt, {.Article = art, .Movement = "SOF_TET", .Ordered = 4, .Delivered = 4});
  Sql("UPDATE TBLligcomde SET CDL_CDL_IDOF=%d WHERE CDL_ID=%d", {of, of});
  auto* ofSheet = Open<TFRMprixrev>("FRMprixrev", "Mode=OF;Filter=PRT_CDL_IDOF=" + S(of) + ";OfjID=" + S(of) +
                                                      ";PrtType=" + S(Type("REL")));
  ASSERT_NE(ofSheet, nullptr) << ::testing::PrintToString(Boxes);
  EXPECT_EQ(ofSheet->Caption(), "Prix de revient OF");
  ASSERT_EQ(ofSheet->TBLtetpr->GetReccount(), 1);
  const auto o = Sel("SELECT PRT_TYPE, PRT_ART_ID, PRT_QTECO, PRT_DATCAL FROM TBLtetpr WHERE PRT_CDL_IDOF=" + S(of));
  ASSERT_EQ(o.size(), 1u);
  EXPECT_EQ(o[0][0], S(Type("REL")));
  EXPECT_EQ(o[0][1], S(art));
  EXPECT_EQ(std::stod(o[0][2]), 4);
  EXPECT_FALSE(ofSheet->BTNprglob->Visible());
}

TEST_F(CostPriceScreens, CalculEngagedOrRealChangesNothingAndTheGlobalRecalculationAddsHeaders) {
  const int64_t art = Article("PIECE", {.Type = ENUtyparticle()->GetIntVal("FAB")});
  const int64_t eng = Header(art, "ENG", 0, 12.5);
  auto* sheet = Open<TFRMprixrev>("FRMprixrev", "Mode=AFA;Filter=PRT_ID=" + S(eng) + ";PrtType=" + S(Type("ENG")));
  ASSERT_NE(sheet, nullptr) << ::testing::PrintToString(Boxes);
  sheet->BTNprixrevientClick(nullptr);
  EXPECT_EQ(std::stod(Sel("SELECT PRT_VALEUR FROM TBLtetpr WHERE PRT_ID=" + S(eng)).at(0).at(0)), 12.5);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLligpr WHERE PRL_PRT_ID=" + S(eng)), 0);
  Close();

  // Two manufactured articles with cost prices, one bought: one new header each.
  const int64_t other = Article("CADRE", {.Type = ENUtyparticle()->GetIntVal("FAB")});
  const int64_t bought = Article("VIS");
  Header(art, "DEV");
  const int64_t latest = Header(art, "DEV");
  const int64_t single = Header(other, "DEV");
  Header(bought, "DEV");
  auto* global = Open<TFRMprixrev>("FRMprixrev", "Mode=ART;Filter=PRT_ID=" + S(latest) + ";PrtType=" +
                                                     S(Type("DEV")));
  ASSERT_NE(global, nullptr);
  AnswerNo();
  global->RecalcAll();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLtetpr WHERE PRT_VERSION LIKE 'Global%'"), 0) << "refused at the question";
  AnswerYes();
  std::vector<std::string> progress;
  global->RecalcAll([&](const std::string& Line) { progress.push_back(Line); });
  const auto made = Sel("SELECT PRT_ART_ID, PRT_VERSION FROM TBLtetpr WHERE PRT_VERSION LIKE 'Global%' ORDER BY "
                        "PRT_ART_ID");
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0][0] + " " + made[0][1], S(art) + " Global " + S(latest));
  EXPECT_EQ(made[1][0] + " " + made[1][1], S(other) + " Global " + S(single));
  EXPECT_EQ(progress.size(), 2u);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLtetpr WHERE PRT_ART_ID=" + S(art)), 4) << "the former headers kept";
}

TEST_F(CostPriceScreens, TheRefusals) {
  // The minimum margin of the line's rate.
  const int64_t art = Article("PIECE", {.Type = ENUtyparticle()->GetIntVal("FAB")});
  const int64_t rate = Row("INSERT INTO TBLfampr (FPR_SEGPRX, FPR_PCMRG, FPR_PCMRGMIN, FPR_SOC_ID, FPR_SIT_ID) VALUES "
                           "(%d, 20, 10, 1, 1)",
                           {ENUtypsegprx()->GetIntVal("MAT")});
  const int64_t prt = Header(art, "DEV");
  Sql("INSERT INTO TBLligpr (PRL_PRT_ID, PRL_FAMPR, PRL_PCMRG, PRL_FPR_ID, PRL_SOC_ID, PRL_SIT_ID) VALUES (%d, %d, 20, "
      "%d, 1, 1)",
      {prt, ENUtypsegprx()->GetIntVal("MAT"), rate});
  auto* sheet = Open<TFRMprixrev>("FRMprixrev", "Mode=ART;Filter=PRT_ID=" + S(prt) + ";PrtType=" + S(Type("DEV")));
  ASSERT_NE(sheet, nullptr) << ::testing::PrintToString(Boxes);
  ASSERT_EQ(sheet->TBLligpr->GetReccount(), 1);
  sheet->TBLligpr->Edit();
  sheet->TBLligpr->Field("PRL_PCMRG")->SetAsDouble(5);
  EXPECT_ANY_THROW(sheet->TBLligpr->Post());
  ASSERT_FALSE(Boxes.empty());
  EXPECT_EQ(Boxes.back(), "Saisie interdite mini : 10");
  sheet->TBLligpr->Field("PRL_PCMRG")->SetAsDouble(12);
  sheet->TBLligpr->Post();
  EXPECT_EQ(std::stod(Sel("SELECT PRL_PCMRG FROM TBLligpr WHERE PRL_PRT_ID=" + S(prt)).at(0).at(0)), 12);

  // The batch's range.
  std::string from, to;
  EXPECT_ANY_THROW(CostPriceBatchRange(from, to));
  EXPECT_EQ(Boxes.back(), "Préciser au moins un article");
  from = "B";
  CostPriceBatchRange(from, to);
  EXPECT_EQ(from + "-" + to, "B-B");
  // Reversed as the batch's selection orders codes: case and accents aside.
  for (const auto& [first, last, range] : std::vector<std::tuple<const char*, const char*, const char*>>{
           {"Z", "A", "A-Z"}, {"ÉCROU", "VIS", "ÉCROU-VIS"}, {"a100", "B200", "a100-B200"}, {"b2", "A1", "A1-b2"}}) {
    from = first;
    to = last;
    CostPriceBatchRange(from, to);
    EXPECT_EQ(from + "-" + to, range);
  }

  // The launch screen refuses without article; its parameter row is made once.
  Close();
  auto* launch = Open<TFRMprixrevn>("FRMprixrevn", "");
  ASSERT_NE(launch, nullptr) << ::testing::PrintToString(Boxes);
  EXPECT_ANY_THROW(launch->BTNcalcClick(nullptr));
  EXPECT_EQ(Boxes.back(), "Préciser au moins un article");
  EXPECT_TRUE(launch->BTNcalc->Enabled());
  RenderToPng(launch, Shot("cost-price-batch-launch.png"));
  Close();
  ASSERT_NE(Open<TFRMprixrevn>("FRMprixrevn", ""), nullptr);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLparam WHERE PAR_ECRAN='FRMprixrevn'"), 1);
  // The versions of cost prices.
  Close();
  Sql("INSERT INTO TBLjetpr (PRJ_ART_ID, PRJ_DESI, PRJ_SOC_ID, PRJ_SIT_ID) VALUES (%d, 'Version 2027', 1, 1)", {art});
  auto* versions = Open<TFRMjetpr>("FRMjetpr", "");
  ASSERT_NE(versions, nullptr) << ::testing::PrintToString(Boxes);
  EXPECT_EQ(versions->Caption(), "Entête prix de revient");
  EXPECT_EQ(versions->TBLjetpr->GetReccount(), 1);
  // A rate in use is not deleted.
  Close();
  auto* rates = Open<TFRMfampr>("FRMfampr", "");
  ASSERT_NE(rates, nullptr) << ::testing::PrintToString(Boxes);
  ASSERT_TRUE(rates->TBLfampr->Seek("FPR_ID=%d", {rate}));
  EXPECT_ANY_THROW(rates->TBLfampr->Delete());
  EXPECT_EQ(Boxes.back(), "Suppression refusée: élément utilisé");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLfampr WHERE FPR_ID=" + S(rate)), 1);
}

// The batch and the global recalculation keep the launch screen's menu
// right: a plain user whose group lacks it is refused, the action named by
// its caption, and no cost price is made.
TEST_F(CostPriceScreens, APlainUserWithoutTheMenuRightIsRefusedTheBatch) {
  const int64_t art = Article("PIECE", {.Type = ENUtyparticle()->GetIntVal("FAB")});
  Sql("UPDATE TBLarticle SET ART_SITMS=1, ART_ACTIF='O' WHERE ART_ID=%d", {art});
  TRegisteredAction action("ACTprixrevn", "ActCA8E0");
  auto* launch = Open<TFRMprixrevn>("FRMprixrevn", "");
  ASSERT_NE(launch, nullptr) << ::testing::PrintToString(Boxes);
  ASSERT_TRUE(launch->TBLparam->Edit());
  launch->TBLparam->Field("PAR_ART_ID1")->SetAsInteger(static_cast<int32_t>(art));
  launch->TBLparam->Post();
  TPlainUser plain;
  Boxes.clear();
  EXPECT_ANY_THROW(launch->BTNcalcClick(nullptr));
  EXPECT_EQ(Boxes, std::vector<std::string>{"\"ACTprixrevn\" : accès non autorisé. Votre groupe "
                                            "d'utilisateurs n'a pas ce droit ; demandez-le à l'administrateur du "
                                            "dossier."});
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLtetpr WHERE PRT_ART_ID=" + S(art)), 0);
  auto* sheet = Open<TFRMprixrev>("FRMprixrev", "Mode=ART;ArtID=" + S(art) + ";PrtType=" + S(Type("DEV")));
  ASSERT_NE(sheet, nullptr) << ::testing::PrintToString(Boxes);
  Boxes.clear();
  EXPECT_ANY_THROW(sheet->RecalcAll());
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_TRUE(Boxes[0].starts_with("\"ACTprixrevn\" : accès non autorisé.")) << Boxes[0];
}

TEST_F(CostPriceScreens, FamilyRatesArePersonalisedForAnArticle) {
  const int64_t art = Article("PIECE");
  for (const char* fam : {"MAT", "MOD"})
    Sql("INSERT INTO TBLfampr (FPR_SEGPRX, FPR_PCMRG, FPR_PCFGX, FPR_ART_IDCALC, FPR_SOC_ID, FPR_SIT_ID) VALUES (%d, "
        "20, 5, 0, 1, 1)",
        {ENUtypsegprx()->GetIntVal(fam)});
  auto* general = Open<TFRMfampr>("FRMfampr", "");
  ASSERT_NE(general, nullptr) << ::testing::PrintToString(Boxes);
  EXPECT_EQ(general->TBLfampr->GetReccount(), 2);
  EXPECT_FALSE(general->BTNperso->Visible());
  Close();
  auto* own = Open<TFRMfampr>("FRMfampr", "ArtID=" + S(art));
  ASSERT_NE(own, nullptr);
  EXPECT_FALSE(own->OwnRates());
  EXPECT_TRUE(own->BTNperso->Visible());
  EXPECT_TRUE(own->BTNperso->Enabled());
  own->BTNpersoClick(nullptr);
  EXPECT_TRUE(Boxes.empty()) << ::testing::PrintToString(Boxes);
  EXPECT_TRUE(own->OwnRates());
  EXPECT_FALSE(own->BTNperso->Enabled());
  EXPECT_EQ(own->TBLfampr->GetReccount(), 2);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLfampr WHERE FPR_ART_IDCALC=" + S(art)), 2);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLfampr WHERE FPR_ART_IDCALC=0"), 2);
  // A new row belongs to the article; opened again, "Personaliser" is not offered.
  own->TBLfampr->Insert();
  EXPECT_EQ(own->TBLfampr->Field("FPR_ART_IDCALC")->GetAsString(), S(art));
  own->TBLfampr->Cancel();
  Close();
  auto* again = Open<TFRMfampr>("FRMfampr", "ArtID=" + S(art));
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->OwnRates());
  EXPECT_FALSE(again->BTNperso->Enabled());
  RenderToPng(again, Shot("cost-price-family-rates.png"));

  // Hourly-rate families: the rates tab first from the posts, the search at once.
  for (const char* code : {"MECA", "PEINT"})
    Sql("INSERT INTO TBLfamtaux (FTH_CODE, FTH_DESI, FTH_SOC_ID, FTH_SIT_ID) VALUES (%s, %s, 1, 1)", {code, code});
  auto* families = Open<TFRMfamtaux>("FRMfamtaux", "From=frmposte");
  ASSERT_NE(families, nullptr) << ::testing::PrintToString(Boxes);
  EXPECT_EQ(families->PGC1->ActivePage(), families->TBStaux);
  EXPECT_EQ(families->TBLfamtaux->GetReccount(), 2);
  families->EDIfltdyn->SetText("pei");
  EXPECT_EQ(families->TBLfamtaux->GetReccount(), 1);
  families->EDIfltdyn->SetText("");
  EXPECT_EQ(families->TBLfamtaux->GetReccount(), 2);
}

}  // namespace
