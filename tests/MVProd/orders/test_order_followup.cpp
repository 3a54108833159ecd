// The follow-up screens over the order tables, offscreen on the embedded
// MariaDB: a third party's open lines and all of them, the deliveries of
// the pointed line, an article's lines from an OF, the order and line
// pickers, and the sub-contracting follow-up's ranges kept per user; the
// order picker's kinds and the follow-up's condition as tables.
#include <gtest/gtest.h>

#include "../business/BusinessTest.h"
#include "MVProd/orders/MvThirdParties.h"
#include "MVProd/orders/UFRMselcdt.h"
#include "MVProd/orders/UFRMsuivenv.h"
#include "MVProd/orders/UFRMtie_cde.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "TavVcl/server/KwLogin2.h"

namespace {

// Moves T onto its row whose Name reads Value.
bool GoTo(TKwTable& T, const char* Name, int64_t Value) {
  for (int i = 1; i <= T.GetReccount(); ++i) {
    T.Go(i);
    if (T.Field(Name)->GetAsString() == std::to_string(Value)) return true;
  }
  return false;
}

std::vector<std::string> Column(TKwTable& T, const char* Name) {
  std::vector<std::string> r;
  for (int i = 1; i <= T.GetReccount(); ++i) {
    T.Go(i);
    r.push_back(T.Field(Name)->GetAsString());
  }
  return r;
}

TEST(OrderPickerRules, ModeItemsGiveKindsAndCaption) {
  const struct {
    const char* Mode;
    int64_t Mask;
    const char* Caption;
  } cases[] = {{"CA", 4, "Commandes d'achat"}, {"VTE", 2, "Commandes de vente"}, {"CA~VTE", 6, "Commandes"},
               {"STE", 128, "Sous-traitance sur encours"}, {"DEV~XX", 1, "Devis"}, {"CHF", 8192, "Chiffrages"},
               {"XX", 0, ""}, {"", 0, ""}};
  for (const auto& c : cases) {
    const TOrderKinds k = OrderKindsOfMode(c.Mode);
    EXPECT_EQ(k.Mask, c.Mask) << c.Mode;
    EXPECT_EQ(k.Caption, c.Caption) << c.Mode;
  }
}

TEST(FollowUpRules, RangesBecomeBoundLiteralsAndReversedOnesStop) {
  TCodeRange art{"A1", ""}, cbn{"", ""}, fo{"F1", "F9"};
  EXPECT_EQ(FollowUpCondition(12, art, cbn, fo, true, 8, deMySql).Str(),
            "CDL_SCM_ID IN (12) AND LJ6.ART_CODE >='A1' AND LJ6.ART_CODE <='A1' AND LJ3.TIE_CODE >='F1' AND "
            "LJ3.TIE_CODE <='F9' AND CDL_ETAT <> 8");
  EXPECT_EQ(art.To, "A1");  // a "from" alone is a single value
  TCodeRange quote{"X\" OR 1=1 -- '", ""}, none{}, none2{};
  EXPECT_EQ(FollowUpCondition(12, none, quote, none2, false, 8, deMySql).Str(),
            "CDL_SCM_ID IN (12) AND LJ1.ART_CODE >='X\\\" OR 1=1 -- ''' AND LJ1.ART_CODE <='X\\\" OR 1=1 -- '''");
  // A reversed range stops before any "to" is filled in (its message is
  // checked on the screen).
  for (int which = 0; which < 3; ++which) {
    TCodeRange ranges[3] = {{"A", ""}, {"B", ""}, {"C", ""}};
    ranges[which] = {"M", "B"};
    EXPECT_THROW(FollowUpCondition(12, ranges[0], ranges[1], ranges[2], false, 8, deMySql), EAbort) << which;
    for (int i = 0; i < 3; ++i)
      if (i != which) EXPECT_EQ(ranges[i].To, "") << which;
  }
}

class FollowUpScreens : public mvtest::BusinessTest {
 protected:
  // Two clients, three orders: A's CC1 with an open and a closed line and
  // CC2 with an open line, B's CC3 with an open line.
  void Fixture() {
    A = ThirdParty("CLIA");
    B = ThirdParty("CLIB");
    Art = Article("VIS");
    Other = Article("ECROU");
    const int64_t cc1 = Order({.Code = "CC1", .Customer = A});
    const int64_t cc2 = Order({.Code = "CC2", .Customer = A});
    const int64_t cc3 = Order({.Code = "CC3", .Customer = B});
    L1 = OrderLine(cc1, {.Article = Art, .State = ord::LineFER, .Ordered = 10, .ThirdParty = A});
    L2 = OrderLine(cc1, {.Article = Other, .State = ord::LineSOL, .Ordered = 5, .Delivered = 5, .ThirdParty = A});
    L3 = OrderLine(cc2, {.Article = Other, .State = ord::LinePAR, .Ordered = 4, .Delivered = 1, .ThirdParty = A});
    L4 = OrderLine(cc3, {.Article = Art, .State = ord::LineFER, .Ordered = 7, .ThirdParty = B});
    for (const char* code : {"BL1", "BL2"})
      Row("INSERT INTO TBLligmove (MVL_CDL_ID, MVL_CODE, MVL_ART_ID, MVL_QTCOM, MVL_SOC_ID, MVL_SIT_ID) VALUES "
          "(%d, %s, %d, 2, 1, 1)",
          {L2, code, Other});
  }
  int64_t A = 0, B = 0, Art = 0, Other = 0, L1 = 0, L2 = 0, L3 = 0, L4 = 0;
};

TEST_F(FollowUpScreens, AThirdPartysOpenLinesAllOfThemAndTheDeliveriesOfTheLine) {
  Fixture();
  auto* f = dynamic_cast<TFRMtie_cde*>(
      OpenForm("FRMtie_cde", Format("Modal=True; Visible=False; Filter=(CDL_SCM_ID=%d or CDL_SCM_ID=%d or "
                                    "CDL_SCM_ID=%d) AND CDL_TIE_ID=%d",
                                    {Scm("VTE_CDE"), Scm("VTE_RET"), Scm("VTE_OF"), A}),
               ';'));
  ASSERT_TRUE(f);
  EXPECT_EQ(Column(*f->TBLligcomde, "CDL_ID"),
            (std::vector<std::string>{std::to_string(L3), std::to_string(L1)}));  // ordered by article code
  f->CHKtoutes->SetChecked(true);
  EXPECT_EQ(f->TBLligcomde->GetReccount(), 3);
  // The deliveries of the pointed line, on their page.
  f->Show();
  f->PGC1->SetActivePage(f->TABlivraisons);
  ASSERT_TRUE(GoTo(*f->TBLligcomde, "CDL_ID", L2));
  Application->ProcessMessages();
  EXPECT_EQ(Column(*f->TBLligmove, "MVL_CODE"), (std::vector<std::string>{"BL1", "BL2"}));
  EXPECT_EQ(f->TBLtetcomde->Field("CDT_CODE")->GetAsString(), "CC1");
  RenderToPng(f, Shot("orders-third-party-lines-deliveries.png"));
  ASSERT_TRUE(GoTo(*f->TBLligcomde, "CDL_ID", L3));
  Application->ProcessMessages();
  EXPECT_EQ(f->TBLligmove->GetReccount(), 0);
  f->CHKtoutes->SetChecked(false);
  EXPECT_EQ(f->TBLligcomde->GetReccount(), 2);
  f->PGC1->SetActivePage(f->TABcommandes);
  RenderToPng(f, Shot("orders-third-party-open-lines.png"));
  delete f;
}

TEST_F(FollowUpScreens, AnArticlesLinesFromAnOfUntilEveryOrderIsAsked) {
  Fixture();
  const std::string filter = Format("Filter=CDL_SCM_ID=%d", {Scm("VTE_CDE")});
  auto* f = dynamic_cast<TFRMart_cde*>(
      OpenForm("FRMart_cde", "Modal=True;Visible=False;Mode=VTE;Appel=OF;ArtID=" + std::to_string(Art) + ";" + filter));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Commandes de vente");
  EXPECT_TRUE(f->CHKtoutes->Visible());
  EXPECT_EQ(f->TBLligcomde->GetReccount(), 2);  // L1 and L4
  f->CHKtoutes->SetChecked(true);
  EXPECT_EQ(f->TBLligcomde->GetReccount(), 4);
  f->Show();
  RenderToPng(f, Shot("orders-article-lines.png"));
  delete f;
  f = dynamic_cast<TFRMart_cde*>(OpenForm("FRMart_cde", "Modal=True;Visible=False;Mode=ACH;" + filter));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Commandes d'achat");
  EXPECT_FALSE(f->CHKtoutes->Visible());
  EXPECT_EQ(f->TBLligcomde->GetReccount(), 4);
  delete f;
}

TEST_F(FollowUpScreens, PickersOfOrdersAndLines) {
  Fixture();
  Order({.Code = "CA1", .Kind = 4, .Customer = B});
  Order({.Code = "DV1", .Kind = 1, .Customer = B});
  auto* s = dynamic_cast<TFRMselcdt*>(OpenForm("FRMselcdt", "Modal=True;Visible=False;Mode=CA~VTE"));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->Caption(), "Commandes");
  EXPECT_EQ(Column(*s->TBLtetcomde, "CDT_CODE"), (std::vector<std::string>{"CC3", "CC2", "CC1", "CA1"}));
  s->Show();
  RenderToPng(s, Shot("orders-order-picker.png"));
  delete s;

  auto* l = dynamic_cast<TFRMselligne*>(OpenForm(
      "FRMselligne", "Modal=True;Visible=False;AppelF4=X;Title=Lignes du client;Filter=CDL_TIE_ID=" + std::to_string(A)));
  ASSERT_TRUE(l);
  EXPECT_EQ(l->Caption(), "Lignes du client");
  EXPECT_EQ(l->TBLligcomde->GetReccount(), 3);
  EXPECT_EQ(PAR_I["CDL_ID_SEL"], 0);
  ASSERT_TRUE(GoTo(*l->TBLligcomde, "CDL_ID", L3));
  l->DBR1DblClick(nullptr);
  EXPECT_EQ(PAR_I["CDL_ID_SEL"], L3);
  EXPECT_EQ(l->ModalResult(), mrOk);
  delete l;
  // Closed without a choice: 0.
  l = dynamic_cast<TFRMselligne*>(OpenForm("FRMselligne", "Modal=True;Visible=False"));
  ASSERT_TRUE(l);
  l->Show();
  l->Close();
  EXPECT_EQ(PAR_I["CDL_ID_SEL"], 0);
  delete l;
}

TEST_F(FollowUpScreens, SubContractingRangesAreKeptForTheUser) {
  const int64_t sup = ThirdParty("STT1", {.Type = tie::FOU});
  const int64_t sup2 = ThirdParty("STT2", {.Type = tie::FOU});
  const int64_t zinc = Article("ZINGAGE"), paint = Article("PEINTURE"), of = Article("BRIDE");
  const int64_t env = Order({.Code = "ENV1", .Kind = 128, .Customer = sup});
  auto line = [&](int64_t Treatment, int64_t Supplier, int64_t State) {
    const int64_t id = OrderLine(env, {.Article = Treatment, .Movement = "STE_CDE", .State = State, .Ordered = 3,
                                       .ThirdParty = Supplier});
    Sql("UPDATE TBLligcomde SET CDL_ART_IDOF=%d WHERE CDL_ID=%d", {of, id});
    return id;
  };
  line(zinc, sup, ord::LineFER);
  line(paint, sup, ord::LineFER);
  line(zinc, sup2, ord::LineSOL);
  OrderLine(env, {.Article = zinc, .ThirdParty = sup});  // a sales line: never listed

  auto* f = dynamic_cast<TFRMsuivenv*>(OpenForm("FRMsuivenv", "Modal=True;Visible=False"));
  ASSERT_TRUE(f);
  TKwTable& p = *f->TBLparam;
  ASSERT_EQ(p.Field("PAR_USERNAME")->GetAsString(), LOGIN_TAVUSER);
  ASSERT_TRUE(p.Edit());
  p.Field("PAR_ART_IDCBN1")->SetAsInt64(zinc);
  p.Field("PAR_ART_CODECBN1")->SetAsString("ZINGAGE");
  f->BTNappfiltreClick(nullptr);
  EXPECT_TRUE(f->Applied());
  EXPECT_FALSE(f->PANsel->Visible());
  EXPECT_EQ(f->TBLligcomde->GetReccount(), 2);  // both zinc lines, the closed one too
  f->Show();
  RenderToPng(f, Shot("sub-contracting-follow-up.png"));
  f->BTNfiltreClick(nullptr);
  EXPECT_TRUE(f->PANsel->Visible());
  ASSERT_TRUE(p.Edit());
  p.Field("PAR_BOOL1")->SetAsBoolean(true);
  f->BTNappfiltreClick(nullptr);
  EXPECT_EQ(f->TBLligcomde->GetReccount(), 1);
  // A reversed supplier range stops and leaves the list as it was.
  f->BTNfiltreClick(nullptr);
  ASSERT_TRUE(p.Edit());
  p.Field("PAR_TIE_IDFO1")->SetAsInt64(sup2);
  p.Field("PAR_TIE_CODEFO1")->SetAsString("STT2");
  p.Field("PAR_TIE_IDFO2")->SetAsInt64(sup);
  p.Field("PAR_TIE_CODEFO2")->SetAsString("STT1");
  EXPECT_THROW(f->BTNappfiltreClick(nullptr), EAbort);
  EXPECT_EQ(Boxes.back(), "Plage de fournisseur incohérente");
  EXPECT_EQ(f->TBLligcomde->GetReccount(), 1);
  p.Cancel();
  delete f;

  // The next opening finds the treatment range: "to" took the "from".
  f = dynamic_cast<TFRMsuivenv*>(OpenForm("FRMsuivenv", "Modal=True;Visible=False"));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->TBLparam->Field("PAR_ART_CODECBN1")->GetAsString(), "ZINGAGE");
  EXPECT_EQ(f->TBLparam->Field("PAR_ART_CODECBN2")->GetAsString(), "ZINGAGE");
  EXPECT_TRUE(f->TBLparam->Field("PAR_BOOL1")->GetAsBoolean());
  EXPECT_FALSE(f->Applied());
  f->Show();
  RenderToPng(f, Shot("sub-contracting-follow-up-selection.png"));
  delete f;
  EXPECT_EQ(QueryCount("TBLparam", SqlFormat("PAR_USERNAME=%s", {LOGIN_TAVUSER}, SessionEngine)), 1);
}

}  // namespace
