// The restrictions of a movement code on a record, the multi-dimension
// value of a row and the current nomenclature of an article.
#include <gtest/gtest.h>

#include "../business/BusinessTest.h"
#include "MVProd/orders/MvOrderServices.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/stock/UCODgp.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwBaseForm.h"
#include "TavVcl/session/KwField.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Resources.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DateUtils.h"

namespace {

// The company-address picker: keeps its parameters and chooses the address
// PickedAddress.
class TAddressPicker : public TKwBaseForm {
  TAV_PERSISTENT(TAddressPicker)
public:
  explicit TAddressPicker(TComponent* AOwner) : TKwBaseForm(AOwner) {}
  void DoShow() override;
};
TAV_DEFINE_COMPONENT(TAddressPicker, TKwBaseForm, m) {}

const char kPicker[] = R"(object FRMseladrsocstub: TAddressPicker
  Caption = 'Adresses'
end
)";

std::vector<std::string> PickerParams;
int64_t PickedAddress = 0;

void TAddressPicker::DoShow() {
  TKwBaseForm::DoShow();
  std::string params;
  for (int i = 0; i < LstParams().Count(); ++i) params += (i ? ";" : "") + LstParams().Get(i);
  PickerParams.push_back(params);
  PAR_I.PutItem("SelectAddressSit", PickedAddress);
  if (Modal()) SetModalResult(mrOk);
}

class Restrictions : public mvtest::BusinessTest {
 protected:
  void SetUp() override {
    mvtest::BusinessTest::SetUp();
    TDialogHooks hooks = DialogHooks();
    hooks.MessageBox = [this](const TMessageBoxRequest& R) {
      Shown.push_back(R.Caption + "|" + R.Text);
      return 0;
    };
    SetDialogHooks(hooks);
    Art = Article("VIS");
    Sql("UPDATE TBLarticle SET ART_RTJ_ID=5 WHERE ART_ID=%d", {Art});
    Sql("INSERT INTO TBLrestrict (RTC_RTJ_ID, RTC_SCM_ID, RTC_CANCEL, RTC_DESI, RTC_MESSAGE) VALUES "
        "(5, %d, 'X', 'Article bloqué', 'Vente interdite'), (5, %d, '', 'Article surveillé', 'Prévenir le stock'), "
        "(5, %d, '', 'Deuxième ligne', 'ignorée')",
        {Scm("VTE_CDE"), Scm("VTE_BES"), Scm("VTE_CDE")});
  }
  void TearDown() override {
    PAR_B.PutItem("DEBUG", false);
    mvtest::BusinessTest::TearDown();
  }
  int64_t Art = 0;
  std::vector<std::string> Shown;
};

TEST_F(Restrictions, BlockingWarningSilentAndNone) {
  // Blocking: refused, the stop box; only the first row of the set counts.
  EXPECT_FALSE(CheckRestriction(Scm("VTE_CDE"), Art, "ART"));
  // Warning: allowed, the warning box.
  EXPECT_TRUE(CheckRestriction(Scm("VTE_BES"), Art, "ART"));
  EXPECT_EQ(Shown, (std::vector<std::string>{"ABANDON|Article bloqué\r\rVente interdite",
                                             "Avertissement|Article surveillé\r\rPrévenir le stock"}));
  Shown.clear();

  // Silent: nothing shown, the text kept, and the next call shows again.
  PAR_B.PutItem("RESTRICTION_SILENTMODE", true);
  EXPECT_FALSE(CheckRestriction(Scm("VTE_CDE"), Art, "ART"));
  EXPECT_TRUE(Shown.empty());
  EXPECT_EQ(PAR_S["RESTRICTION_MSG"], "Article bloqué\r\rVente interdite");
  EXPECT_FALSE(PAR_B["RESTRICTION_SILENTMODE"]);
  EXPECT_TRUE(CheckRestriction(Scm("VTE_BES"), Art, "ART"));
  EXPECT_EQ(Shown.size(), 1u);
  EXPECT_EQ(PAR_S["RESTRICTION_MSG"], "");
  Shown.clear();

  // No record, no set, no row for the code: allowed without a word.
  const int64_t free = Article("ECROU");
  EXPECT_TRUE(CheckRestriction(Scm("VTE_CDE"), 0, "ART"));
  EXPECT_TRUE(CheckRestriction(Scm("VTE_CDE"), free, "ART"));
  EXPECT_TRUE(CheckRestriction(Scm("STE_CDE"), Art, "ART"));
  // The third party's set through its own prefix.
  const int64_t tie = ThirdParty("DUPONT");
  Sql("UPDATE TBLtiers SET TIE_RTJ_ID=5 WHERE TIE_ID=%d", {tie});
  EXPECT_FALSE(CheckRestriction(Scm("VTE_CDE"), tie, "TIE"));
  EXPECT_EQ(Shown, (std::vector<std::string>{"ABANDON|Article bloqué\r\rVente interdite"}));
  Shown.clear();

  // An unknown prefix never blocks; it is reported in DEBUG mode only.
  EXPECT_TRUE(CheckRestriction(Scm("VTE_CDE"), Art, "XYZ"));
  EXPECT_TRUE(Shown.empty());
  PAR_B.PutItem("DEBUG", true);
  EXPECT_TRUE(CheckRestriction(Scm("VTE_CDE"), Art, "XYZ"));
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_NE(Shown[0].find("Restriction: Prefix XYZ inconnu"), std::string::npos) << Shown[0];
}

// The stock routines are what the orders and the shell call once the
// stock area is in the program.
TEST_F(Restrictions, TheOrdersAndTheShellCallTheStockRoutines) {
  EXPECT_FALSE(OrderServices().CheckRestriction(Scm("VTE_CDE"), Art, "ART"));
  EXPECT_EQ(Shown.size(), 1u);
  EXPECT_TRUE(OrderServices().GetCurrentNomenclature && OrderServices().GetArticleTaxes &&
              OrderServices().CalcDueDate && OrderServices().UpdateOFFeasibility &&
              OrderServices().SelectCompanyAddress && ShellServices().CreateLabelLines &&
              ShellServices().PrintLabels);
}

class StockRecords : public mvtest::BusinessTest {
 protected:
  void TearDown() override {
    auto& classes = KwFrmManager->FormClasses;
    for (auto it = classes.begin(); it != classes.end();)
      it = it->second == &TAddressPicker::StaticClass() ? classes.erase(it) : it + 1;
    mvtest::BusinessTest::TearDown();
  }
  static void Picker() {
    static bool registered = false;
    if (!registered) {
      registered = true;
      RegisterResource("TAddressPicker", kPicker, sizeof kPicker - 1);
      KwFrmManager->RegisterItem(TAddressPicker::StaticClass());
    }
    auto& classes = KwFrmManager->FormClasses;
    classes.emplace(classes.begin(), "TFRMseladrsoc", &TAddressPicker::StaticClass());
    PickerParams.clear();
  }
};

TEST_F(StockRecords, CompanyAddressPickedAmongTheCompanysAddresses) {
  Picker();
  Sql("UPDATE TBLsociete SET SOC_ADJ_ID=44 WHERE SOC_ID=1", {});
  if (Cells("SELECT COUNT(*) FROM TBLsociete WHERE SOC_ID=1", {}).at(0) == "0")
    Sql("INSERT INTO TBLsociete (SOC_ID, SOC_ADJ_ID) VALUES (1, 44)", {});
  PAR_I.PutItem("GP_SOCID", 1);
  auto site = Table("SELECT * FROM TBLsite WHERE SIT_ID=%d", {Site("S1")});
  TKwField* field = site->Field("SIT_ADR_ID");
  ASSERT_TRUE(site->Edit());
  field->SetAsInt64(7);
  PickedAddress = 12;
  SelectCompanyAddress(field, "AdrSoc");
  EXPECT_EQ(field->GetAsInt64(), 12);
  PickedAddress = 15;
  SelectCompanyAddress(field, "AdrSit");  // the own-site buttons: the same picker
  EXPECT_EQ(field->GetAsInt64(), 15);
  ASSERT_EQ(PickerParams.size(), 2u);
  EXPECT_NE(PickerParams[0].find("AdrID=7;Filter=ADR_ADJ_ID=44"), std::string::npos) << PickerParams[0];
  // Nothing chosen, or another kind: the field stays.
  PickedAddress = 0;
  SelectCompanyAddress(field, "AdrSoc");
  SelectCompanyAddress(field, "AdrTie");
  EXPECT_EQ(field->GetAsInt64(), 15);
  EXPECT_EQ(PickerParams.size(), 3u);
}

TEST_F(StockRecords, MultiDimensionValueOfARowAndItsText) {
  const int64_t two = MultiDim("M1", "L=1200;H=800");
  Sql("UPDATE TBLmdimmod SET MDM_VAL2=';E=18' WHERE MDM_ID=%d", {two});
  const int64_t one = MultiDim("M2", "L=50");
  const int64_t art = Article("PANNEAU"), plain = Article("VIS");
  Sql("UPDATE TBLarticle SET ART_MDM_IDDT=%d WHERE ART_ID=%d", {one, art});
  const int64_t stk = StockLine(art, 1);
  Sql("UPDATE TBLstock SET STK_MDM_ID=%d WHERE STK_ID=%d", {two, stk});
  const int64_t byDefault = StockLine(art, 1), without = StockLine(plain, 1);

  auto text = [&](int64_t Id) {
    auto row = Table("SELECT * FROM TBLstock WHERE STK_ID=%d", {Id});
    std::unique_ptr<TStringList> list = GetMdimText(*row);
    std::vector<std::string> lines;
    if (!list) return lines;
    for (int i = 0; i < list->Count(); ++i) lines.push_back((*list)[i]);
    return lines;
  };
  EXPECT_EQ(text(stk), (std::vector<std::string>{"L=1200", "H=800", "E=18"}));
  EXPECT_EQ(text(byDefault), (std::vector<std::string>{"L=50"}));  // the article's default
  EXPECT_TRUE(text(without).empty());

  auto row = Table("SELECT * FROM TBLstock WHERE STK_ID=%d", {stk});
  int64_t mdm = -1, id = -1;
  EXPECT_TRUE(GetRowMdim(*row, mdm, id));
  EXPECT_EQ(mdm, two);
  EXPECT_EQ(id, art);
  auto article = Table("SELECT * FROM TBLarticle WHERE ART_ID=%d", {art});
  EXPECT_TRUE(GetRowMdim(*article, mdm, id));
  EXPECT_EQ(mdm, one);
  // A supplier link has no value of its own: its article's default.
  const int64_t tia = Row("INSERT INTO TBLtiersart (TIA_ART_ID, TIA_TIE_ID) VALUES (%d, 1)", {art});
  auto link = Table("SELECT * FROM TBLtiersart WHERE TIA_ID=%d", {tia});
  EXPECT_TRUE(GetRowMdim(*link, mdm, id));
  EXPECT_EQ(mdm, one);
  auto other = Table("SELECT * FROM TBLunite WHERE UNI_ID=0", {});
  EXPECT_FALSE(GetRowMdim(*other, mdm, id));
  EXPECT_EQ(id, 0);
  // A value whose record is missing gives no text.
  Sql("DELETE FROM TBLmdimmod WHERE MDM_ID=%d", {two});
  EXPECT_TRUE(text(stk).empty());
}

TEST_F(StockRecords, CurrentNomenclatureIsTheLatestStartedLiveOne) {
  const int64_t art = Article("ARMOIRE");
  const std::string today = FormatDateTime("yyyymmdd", Date());
  const std::string tomorrow = FormatDateTime("yyyymmdd", Date() + 1);
  auto nomenclature = [&](int Index, const std::string& Start, const std::string& Deleted) {
    return Row("INSERT INTO TBLtetnomenc (NOT_ART_ID, NOT_INDICE, NOT_DATDEB, NOT_DELETED) VALUES (%d, %d, %s, %s)",
               {art, Index, Start, Deleted});
  };
  EXPECT_EQ(GetCurrentNomenclature(art), 0);
  nomenclature(1, "20200101", "");
  const int64_t current = nomenclature(2, today, "");
  nomenclature(3, tomorrow, "");     // not started
  nomenclature(4, "20210101", "X");  // deleted
  EXPECT_EQ(GetCurrentNomenclature(art), current);
}

}  // namespace
