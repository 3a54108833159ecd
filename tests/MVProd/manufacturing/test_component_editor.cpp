// The OF component line editor: the quantity checks against what was served
// or returned, the reservation delta, a line added only by "Valider" (none
// left by "Annuler"), the article's values on the line and the edited
// line's reservation reported to the partner product.
#include <gtest/gtest.h>

#include "MVProd/manufacturing/MvManufacturingServices.h"
#include "MVProd/manufacturing/UFRMedtcompo.h"
#include "MVProd/shell/MvContext.h"
#include "ManufacturingTest.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwTable.h"

namespace {

using namespace mvtest;

TEST(ComponentQuantity, TheChecksAgainstWhatWasServedOrReturned) {
  const std::string neg = "Vous devez saisir une quantité strictement négative sur cette ligne";
  const std::string received = "Quantité inférieure à la quantité déjà réceptionnée";
  const std::string pos = "Vous devez saisir une quantité strictement positive sur cette ligne";
  const std::string served = "Quantité inférieure à la quantité déjà servie";
  struct TCase {
    double Old, New, Served, Returned;
    std::string Refusal;
  } cases[] = {
      {-5, -2, 0, 3, received}, {-5, -4, 0, 3, ""}, {-5, 1, 0, 3, neg}, {-5, 0, 0, 3, neg},
      {10, 5, 6, 0, served},    {10, 6, 6, 0, ""},  {10, 0, 6, 0, pos}, {10, -1, 0, 0, pos},
      {0, -3, 0, 0, ""},        {0, 7, 9, 0, ""},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ComponentQuantityRefusal(false, c.Old, c.New, c.Served, c.Returned), c.Refusal)
        << c.Old << " -> " << c.New;
  EXPECT_EQ(ComponentQuantityRefusal(true, 10, 0, 6, 0), "") << "no quantity before: no check";
  EXPECT_EQ(ComponentReservationDelta(10, 15, 12), 3);
  EXPECT_EQ(ComponentReservationDelta(10, 12, 12), 0);
  EXPECT_EQ(ComponentReservationDelta(10, 8, 0), -2);
}

class ComponentEditor : public ManufacturingTest {
 protected:
  void SetUp() override {
    ManufacturingTest::SetUp();
    FOf = Of(Article("PF", {.Type = 2}), {.Ordered = 10, .State = states::L});
    FComp = Article("VIS", {.Type = 1});
  }
  TFRMedtcompo* Open(const std::string& Mode, int64_t Line) {
    auto* f = dynamic_cast<TFRMedtcompo*>(OpenForm(
        "FRMedtcompo", Format("Modal=False;Visible=False;Mode=%0:s;Filter=CDL_ID=%1:d;CdlID=%1:d;AffID=%2:d",
                              {Mode, Line, 0}),
        ';'));
    if (f) f->Show();
    return f;
  }
  int Components() { return Count("TBLligcomde", Format("CDL_SCM_ID=%d AND CDL_CDL_IDOF=%d", {Scm("SOF_RES"), FOf})); }
  int64_t FOf = 0, FComp = 0;
};

TEST_F(ComponentEditor, ALineIsAddedOnlyByValiderWithTheArticlesValues) {
  // "Annuler" leaves no line.
  TFRMedtcompo* f = Open("ADD", FOf);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Composant");
  EXPECT_TRUE(f->Adding());
  EXPECT_EQ(Components(), 0);
  f->BTN2Click();
  EXPECT_EQ(f->ModalResult(), mrCancel);
  delete f;
  EXPECT_EQ(Components(), 0);
  // "Valider" writes it, under the OF, with the article's label.
  f = Open("ADD", FOf);
  ASSERT_TRUE(f);
  TKwTable& t = *f->TBLligcomde;
  EXPECT_EQ(f->OperationPickParams(), "Filter=OFL_CDL_IDOF=" + std::to_string(FOf));
  t.Field("CDL_ART_ID")->SetAsInt64(FComp);
  f->ArticleChosen();
  t.Field("CDL_QTCOM")->SetAsDouble(4);
  EXPECT_EQ(t.Field("CDL_DESI")->GetAsString(), "VIS");
  EXPECT_EQ(f->DBEcdl_desi->EditMode(), emLock) << "an article's label is not typed over";
  RenderToPng(f, Shot("of-component-editor.png"));
  f->BTN1Click();
  EXPECT_EQ(f->ModalResult(), mrOk);
  delete f;
  EXPECT_EQ(Components(), 1);
  EXPECT_EQ(Lines(Format("SELECT CDL_ART_ID=%d, CDL_QTCOM, CDL_CDL_IDPAR, CDL_CODE=(SELECT CDL_CODE FROM TBLligcomde "
                         "WHERE CDL_ID=%d) FROM TBLligcomde WHERE CDL_SCM_ID=%d AND CDL_CDL_IDOF=%d",
                         {FComp, FOf, Scm("SOF_RES"), FOf})),
            (std::vector<std::string>{"1|4|" + std::to_string(FOf) + "|1"}));
}

TEST_F(ComponentEditor, AChangedLineIsCheckedAndReportsItsReservation) {
  std::vector<double> reserved;
  TMvServiceDouble<std::string(const std::string&, const std::string&, const std::string&, double, double)> export_{
      ManufacturingServices().MvExportReservation,
      [&](const std::string&, const std::string&, const std::string&, double Qty, double) {
        reserved.push_back(Qty);
        return std::string("RET=OK");
      }};
  const int64_t line = OfChild(FOf, "SOF_RES", 10, 12, 0, FComp);
  const auto change = [&](double Quantity) {
    std::unique_ptr<TFRMedtcompo> f(Open("MOD", line));
    EXPECT_FALSE(f->Adding());
    f->TBLligcomde->Field("CDL_QTCOM")->SetAsDouble(Quantity);
    const std::string refusal = Refusal([&] { f->BTN1Click(); });
    if (InEditModes(f->TBLligcomde->State)) f->TBLligcomde->Cancel();
    return refusal;
  };
  EXPECT_EQ(change(11), "Quantité inférieure à la quantité déjà servie");
  EXPECT_EQ(change(15), "");
  EXPECT_EQ(change(12), "");
  EXPECT_EQ(reserved, (std::vector<double>{3, -3}));
  EXPECT_EQ(Short(Cell("SELECT CDL_QTCOM FROM TBLligcomde WHERE CDL_ID=%d", {line})), "12");
}

}  // namespace
