// The costing sheet opened on costings of the older generation: what the
// rules show on each costing as the user moves, the information screen
// built from the costing's records, the components under the head line.
#include <gtest/gtest.h>

#include "CostingTest.h"
#include "MVProd/costing/MvCostSheet.h"
#include "MVProd/costing/UFRMchiffrage.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwTable.h"

TKwRtEnuItem* ENUetatcde();

namespace {

using mvtest::S;

class CostingSheet : public mvtest::CostingTest {
 protected:
  void SetUp() override {
    CostingTest::SetUp();
    if (HasFatalFailure()) return;
    Mdc = Model("M1");
    Sql("UPDATE TBLmodchif SET MDC_ETAT=1 WHERE MDC_ID=%d", {Mdc});
    const int64_t item = Item("C1"), rub = Rubric("LG", {.Type = "F"});
    Sql("UPDATE TBLrenseig SET RSG_DESI1='Tôle' WHERE RSG_ID=%d", {item});
    Sql("UPDATE TBLrubriques SET RUB_CAPTION='Longueur' WHERE RUB_ID=%d", {rub});
    Place(item, rub, 1);
    ModelItem(Mdc, item, 1);
    First = Costing(Mdc, "CH0001");
    Head = HeadLine(First, 3);
    CreateCostingRecords(First);
    for (int rank = 1; rank <= 2; ++rank) {
      const int64_t l = OrderLine(First, {.Movement = "CHF_RES", .Ordered = 1});
      Sql("UPDATE TBLligcomde SET CDL_CDL_IDPAR=%d, CDL_RANG=%d, CDL_DESI=%s WHERE CDL_ID=%d",
          {Head, rank, "Composant " + S(rank), l});
    }
    Second = Costing(Mdc, "CH0002");
    HeadLine(Second, 1);
    Sql("UPDATE TBLtetcomde SET CDT_CDT_IDORI=%d WHERE CDT_ID=%d", {First, Second});
  }
  void TearDown() override {
    delete Sheet;
    CostingTest::TearDown();
  }
  int64_t Mdc = 0, First = 0, Head = 0, Second = 0;
  TFRMchiffrage* Sheet = nullptr;
};

TEST_F(CostingSheet, EachCostingShowsWhatItsStateAndOriginAllow) {
  Sheet = dynamic_cast<TFRMchiffrage*>(OpenForm("FRMchiffrage", "Filter=CDT_TYPCDE=8192", ';'));
  ASSERT_NE(Sheet, nullptr) << ::testing::PrintToString(Boxes);
  Sheet->SetBounds(0, 0, 1000, 700);
  ASSERT_EQ(Sheet->TBLtetcomde->GetReccount(), 2);
  Sheet->TBLtetcomde->Go(1);
  EXPECT_EQ(Sheet->TBLtetcomde->Field("CDT_ID")->GetAsString(), S(First));
  // "A chiffrer" under the default mode: proposal visible, disabled; no transformation yet.
  EXPECT_TRUE(Sheet->BTNprop->Visible());
  EXPECT_FALSE(Sheet->BTNprop->Enabled());
  EXPECT_TRUE(Sheet->BTNtrf->Visible());
  EXPECT_FALSE(Sheet->BTNtrf->Enabled());
  EXPECT_TRUE(Sheet->PANvte->Visible());
  // The information screen holds the costing's record, the components grid its two lines.
  const int64_t rsd = QueryInt64("SELECT RSD_ID FROM TBLrenseigdat WHERE RSD_CDT_ID=%d", {First});
  bool found = false;
  for (int i = 0; i < Sheet->ScreenPanel()->ComponentCount(); ++i)
    if (auto* e = dynamic_cast<TKwEdit*>(Sheet->ScreenPanel()->Components(i)); e && e->Tag() == rsd) found = true;
  EXPECT_TRUE(found) << "record " << rsd;
  EXPECT_EQ(Sheet->TBLligcmp->GetReccount(), 2);
  RenderToPng(Sheet, Shot("costing-sheet-header.png"));
  if (auto* tab = dynamic_cast<TKwTabSheet*>(Sheet->FindComponent("TBS3"))) {
    Sheet->PGC1->SetActivePage(tab);
    RenderToPng(Sheet, Shot("costing-sheet-components.png"));
    Sheet->PGC1->SetActivePage(Sheet->TBS1);
  }

  // The sub-costing hides the selling side; the next costing shows it again.
  Sheet->TBLtetcomde->Go(2);
  EXPECT_FALSE(Sheet->PANvte->Visible());
  EXPECT_FALSE(Sheet->BTNprop->Visible());
  EXPECT_FALSE(Sheet->BTNtrf->Visible());
  EXPECT_EQ(Sheet->TBLligcmp->GetReccount(), 0);
  Sheet->TBLtetcomde->Go(1);
  EXPECT_TRUE(Sheet->PANvte->Visible());
  EXPECT_TRUE(Sheet->BTNprop->Visible());

  // A calculated costing can be proposed; a transformed one is locked.
  Sql("UPDATE TBLtetcomde SET CDT_ETATCDE=%d WHERE CDT_ID=%d", {ENUetatcde()->GetIntVal("Calculé"), First});
  Sheet->TBLtetcomde->Refresh();
  Sheet->TBLtetcomde->Go(1);
  EXPECT_TRUE(Sheet->BTNprop->Enabled());
  EXPECT_TRUE(Sheet->DEDcdl_qtcom->Enabled());
  Sql("UPDATE TBLtetcomde SET CDT_ETATCDE=%d WHERE CDT_ID=%d", {ENUetatcde()->GetIntVal("Transformé"), First});
  Sheet->TBLtetcomde->Refresh();
  Sheet->TBLtetcomde->Go(1);
  EXPECT_FALSE(Sheet->DEDcdl_qtcom->Enabled());
  EXPECT_FALSE(Sheet->BTNdeclin->Enabled());
}

TEST_F(CostingSheet, ANewCostingGetsItsHeadLineAndRecordsWhenSaved) {
  Sheet = dynamic_cast<TFRMchiffrage*>(OpenForm("FRMchiffrage", "Filter=CDT_TYPCDE=8192", ';'));
  ASSERT_NE(Sheet, nullptr);
  TKwCustomQuery& h = *Sheet->TBLtetcomde;
  h.Insert();
  EXPECT_FALSE(h.Field("CDT_CODE")->GetAsString().empty());
  EXPECT_EQ(Sheet->ScreenPanel()->ComponentCount(), 1) << "nothing to enter until saved (the placeholder alone)";
  // Refused without model; then saved with one.
  h.Field("CDT_TIE_IDCDE")->SetAsString(S(ThirdParty("CLI1")));
  EXPECT_ANY_THROW(h.Post());
  EXPECT_EQ(Boxes.back(), "Modèle obligatoire");
  h.Field("CDT_MDC_ID")->SetAsString(S(Mdc));
  h.Post();
  const int64_t cdt = QueryInt64("SELECT MAX(CDT_ID) FROM TBLtetcomde", {});
  EXPECT_NE(QueryInt64("SELECT CDL_ID FROM TBLligcomde WHERE CDL_CDT_ID=%d AND CDL_SCM_ID=%d",
                       {cdt, static_cast<int64_t>(PAR_I["CHF_TET"])}),
            0);
  EXPECT_EQ(QueryInt64("SELECT COUNT(*) FROM TBLrenseigdat WHERE RSD_CDT_ID=%d", {cdt}), 1);
  EXPECT_EQ(QueryValue("SELECT CDT_ETATCDE FROM TBLtetcomde WHERE CDT_ID=%d", {cdt}),
            S(ENUetatcde()->GetIntVal("A chiffrer")));
  EXPECT_GT(Sheet->ScreenPanel()->ComponentCount(), 1) << "the screen built once saved";
}

TEST_F(CostingSheet, ANewCostingWhoseRecordsFailIsNotKept) {
  Sheet = dynamic_cast<TFRMchiffrage*>(OpenForm("FRMchiffrage", "Filter=CDT_TYPCDE=8192", ';'));
  ASSERT_NE(Sheet, nullptr);
  TKwCustomQuery& h = *Sheet->TBLtetcomde;
  const int64_t before = QueryInt64("SELECT COUNT(*) FROM TBLtetcomde", {});
  const int64_t lines = QueryInt64("SELECT COUNT(*) FROM TBLligcomde", {});
  h.Insert();
  h.Field("CDT_TIE_IDCDE")->SetAsString(S(ThirdParty("CLI1")));
  h.Field("CDT_MDC_ID")->SetAsString(S(Mdc));
  // The records cannot be written: neither the header nor its head line stays.
  Sql("RENAME TABLE TBLrenseigdat TO TBLrenseigdat_off", {});
  EXPECT_ANY_THROW(h.Post());
  Sql("RENAME TABLE TBLrenseigdat_off TO TBLrenseigdat", {});
  EXPECT_EQ(QueryInt64("SELECT COUNT(*) FROM TBLtetcomde", {}), before);
  EXPECT_EQ(QueryInt64("SELECT COUNT(*) FROM TBLligcomde", {}), lines);
}

TEST_F(CostingSheet, TheCoefficientQuestionAndTheReload) {
  PartnerArticles();  // the cost price reads the partner's article weights
  Sql("UPDATE TBLtetcomde SET CDT_TIE_IDCDE=%d WHERE CDT_ID=%d", {ThirdParty("CLI1"), First});
  Sql("UPDATE TBLligcomde SET CDL_COEFCH=1, CDL_QTPRIX=1, CDL_PRIX=10 WHERE CDL_CDL_IDPAR=%d", {Head});
  Sheet = dynamic_cast<TFRMchiffrage*>(OpenForm("FRMchiffrage", "Filter=CDT_TYPCDE=8192", ';'));
  ASSERT_NE(Sheet, nullptr);
  TKwTable& h = *Sheet->TBLtetcomde;
  h.Go(1);
  auto coefs = [&] {
    return QueryList("SELECT CDL_COEFCH FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d ORDER BY CDL_ID", {Head});
  };
  // Yes: every result line takes the header's coefficient.
  h.Edit();
  h.Field("CDT_COEFCH")->SetAsString("2");
  AnswerYes();
  h.Post();
  ASSERT_FALSE(Questions.empty());
  EXPECT_EQ(Questions.back(), "Voulez-vous remplacer le coefficient des lignes de composants par celle de l'entête");
  EXPECT_EQ(coefs(), "2,2");
  EXPECT_EQ(QueryList("SELECT CDL_TOTLIG FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d ORDER BY CDL_ID", {Head}), "20,20");
  // No: the lines stay; the same coefficient again: no question.
  h.Edit();
  h.Field("CDT_COEFCH")->SetAsString("3");
  AnswerNo();
  h.Post();
  EXPECT_EQ(coefs(), "2,2");
  const size_t asked = Questions.size();
  h.Edit();
  h.Field("CDT_REFCDE")->SetAsString("R1");
  h.Post();
  EXPECT_EQ(Questions.size(), asked);

  // Reload: refused on a proposed costing; else the records made again after Yes.
  Sql("UPDATE TBLtetcomde SET CDT_ETATCDE=%d WHERE CDT_ID=%d", {ENUetatcde()->GetIntVal("Proposé"), First});
  h.Refresh();
  h.Go(1);
  EXPECT_ANY_THROW(Sheet->BTN1Click(nullptr));
  EXPECT_EQ(Boxes.back(), "L'état de ce chiffrage ne permet pas son rechargement");
  Sql("UPDATE TBLtetcomde SET CDT_ETATCDE=%d WHERE CDT_ID=%d", {ENUetatcde()->GetIntVal("Calculé"), First});
  Exec("DELETE FROM TBLrenseigdat");
  h.Refresh();
  h.Go(1);
  AnswerNo();
  Sheet->BTN1Click(nullptr);
  EXPECT_EQ(QueryInt64("SELECT COUNT(*) FROM TBLrenseigdat WHERE RSD_CDT_ID=%d", {First}), 0);
  AnswerYes();
  Sheet->BTN1Click(nullptr);
  EXPECT_EQ(QueryInt64("SELECT COUNT(*) FROM TBLrenseigdat WHERE RSD_CDT_ID=%d", {First}), 1);
  EXPECT_EQ(Questions.back(), "Attention, vous allez écraser tous les renseignements saisis.\rvoulez-vous continuer?");
  EXPECT_EQ(h.Field("CDT_ETATCDE")->GetAsString(), S(ENUetatcde()->GetIntVal("A chiffrer")));
  h.Post();
  EXPECT_EQ(QueryValue("SELECT CDT_ETATCDE FROM TBLtetcomde WHERE CDT_ID=%d", {First}),
            S(ENUetatcde()->GetIntVal("A chiffrer")));
}

TEST_F(CostingSheet, TheOperationsMarkIsToggledByADoubleClick) {
  const int64_t op = Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_OPER, OFL_SELOP, OFL_SELECT, OFL_DESI, OFL_SOC_ID, "
                         "OFL_SIT_ID) VALUES (%d, 10, 'X', '', 'Découpe', 1, 1)",
                         {Head});
  Sheet = dynamic_cast<TFRMchiffrage*>(OpenForm("FRMchiffrage", "Filter=CDT_TYPCDE=8192", ';'));
  ASSERT_NE(Sheet, nullptr);
  Sheet->TBLtetcomde->Go(1);
  ASSERT_EQ(Sheet->TBLligof->GetReccount(), 1);
  Sheet->TBLligof->Go(1);
  Sheet->DBR3DblClick(nullptr);
  EXPECT_EQ(QueryValue("SELECT OFL_SELECT FROM TBLligof WHERE OFL_ID=%d", {op}), "X");
  EXPECT_EQ(Sheet->TBLligof->Field("OFL_SELECT")->GetAsString(), "X");
  Sheet->DBR3DblClick(nullptr);
  EXPECT_EQ(QueryValue("SELECT OFL_SELECT FROM TBLligof WHERE OFL_ID=%d", {op}), "");
}

TEST_F(CostingSheet, TheOperationsMenuSelectsAnAlternative) {
  PartnerArticles();  // the cost price reads the partner's article weights
  auto op = [&](const char* Selected) {
    return Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_OPER, OFL_SELOP, OFL_SELECT, OFL_DESI, OFL_SOC_ID, "
               "OFL_SIT_ID) VALUES (%d, 10, %s, '', 'Découpe', 1, 1)",
               {Head, std::string(Selected)});
  };
  const int64_t a = op("X"), b = op("");
  Sheet = dynamic_cast<TFRMchiffrage*>(OpenForm("FRMchiffrage", "Filter=CDT_TYPCDE=8192", ';'));
  ASSERT_NE(Sheet, nullptr);
  Sheet->TBLtetcomde->Go(1);
  ASSERT_EQ(Sheet->TBLligof->GetReccount(), 2);
  std::string menu;
  Sheet->TBLligof->Go(1);
  const bool firstIsA = Sheet->TBLligof->Field("OFL_ID")->GetAsString() == S(a);
  Sheet->TBLligof->Go(firstIsA ? 2 : 1);
  ASSERT_EQ(Sheet->TBLligof->Field("OFL_ID")->GetAsString(), S(b));
  Sheet->DBR3->OnPopup(nullptr, menu);
  EXPECT_EQ(menu, "1=Sélectionner;2=Modifier;3=Liste Composants");
  Sheet->DBR3MenuItemClick(1);
  EXPECT_EQ(QueryValue("SELECT OFL_SELOP FROM TBLligof WHERE OFL_ID=%d", {b}), "X");
  EXPECT_EQ(QueryValue("SELECT OFL_SELOP FROM TBLligof WHERE OFL_ID=%d", {a}), "");
  // Refused on a transformed costing, nothing changed.
  Sql("UPDATE TBLtetcomde SET CDT_ETATCDE=%d WHERE CDT_ID=%d",
      {static_cast<int64_t>(ENUetatcde()->GetIntVal("Transformé")), First});
  Sheet->TBLtetcomde->Refresh();
  EXPECT_ANY_THROW(Sheet->DBR3MenuItemClick(1));
  EXPECT_EQ(Boxes.back(), "Opération interdite sur ce chiffrage");
  EXPECT_EQ(QueryValue("SELECT OFL_SELOP FROM TBLligof WHERE OFL_ID=%d", {b}), "X");
}

TEST_F(CostingSheet, ADuplicateAsksForTheEntriesAndCopiesTheAddresses) {
  const int64_t customer = ThirdParty("CLI1"), address = Address(customer, {});
  Sql("UPDATE TBLadresse SET ADR_MID=0 WHERE ADR_ID=%d", {address});
  Sql("UPDATE TBLtetcomde SET CDT_TIE_IDCDE=%d, CDT_ADR_IDCL=%d WHERE CDT_ID=%d", {customer, address, First});
  Sheet = dynamic_cast<TFRMchiffrage*>(OpenForm("FRMchiffrage", "Filter=CDT_TYPCDE=8192", ';'));
  ASSERT_NE(Sheet, nullptr);
  TKwTable& h = *Sheet->TBLtetcomde;
  for (const bool yes : {true, false}) {
    h.Go(1);
    ASSERT_EQ(h.Field("CDT_ID")->GetAsString(), S(First));
    ASSERT_TRUE(h.Duplicate());
    const std::string code = h.Field("CDT_CODE")->GetAsString();
    EXPECT_NE(code, "CH0001");
    yes ? AnswerYes() : AnswerNo();
    h.Post();
    const int64_t copy = QueryInt64("SELECT CDT_ID FROM TBLtetcomde WHERE CDT_CODE=%s", {code});
    ASSERT_NE(copy, 0) << code;
    EXPECT_EQ(Questions.back(), "Voulez-vous récupérer les renseignements de la fiche dupliquée?");
    const int64_t own = QueryInt64("SELECT CDT_ADR_IDCL FROM TBLtetcomde WHERE CDT_ID=%d", {copy});
    EXPECT_NE(own, address) << "a copy of the address of its own";
    EXPECT_NE(own, 0);
    EXPECT_EQ(QueryInt64("SELECT COUNT(*) FROM TBLrenseigdat WHERE RSD_CDT_ID=%d", {copy}), yes ? 1 : 0);
    EXPECT_NE(QueryInt64("SELECT CDL_ID FROM TBLligcomde WHERE CDL_CDT_ID=%d AND CDL_SCM_ID=%d",
                         {copy, static_cast<int64_t>(PAR_I["CHF_TET"])}),
              0);
    EXPECT_EQ(QueryInt64("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_CDT_ID=%d AND CDL_SCM_ID=%d",
                         {copy, static_cast<int64_t>(PAR_I["CHF_RES"])}),
              yes ? 2 : 0);
  }
}

TEST_F(CostingSheet, AListButtonWritesTheChosenCodeIntoItsRow) {
  const int64_t rub = QueryInt64("SELECT RUB_ID FROM TBLrubriques WHERE RUB_CODE='LG'", {});
  Sql("UPDATE TBLrubriques SET RUB_LISTESQL='X' WHERE RUB_ID=%d", {rub});
  Blob("TBLrubriques", rub, "RUB_MEMO", "SELECT ART_CODE, ART_DESI1 FROM TBLarticle");
  Article("VIS", {.Label = "Vis"});
  Sheet = dynamic_cast<TFRMchiffrage*>(OpenForm("FRMchiffrage", "Filter=CDT_TYPCDE=8192", ';'));
  ASSERT_NE(Sheet, nullptr);
  Sheet->TBLtetcomde->Go(1);
  TKwButton* button = nullptr;
  for (int i = 0; i < Sheet->ScreenPanel()->ComponentCount(); ++i)
    if (auto* b = dynamic_cast<TKwButton*>(Sheet->ScreenPanel()->Components(i))) button = b;
  ASSERT_NE(button, nullptr);
  auto* edit = dynamic_cast<TKwEdit*>(Sheet->ScreenPanel()->FindComponent("Edit" + button->Name().substr(8)));
  ASSERT_NE(edit, nullptr);
  edit->SetText("12");
  ASSERT_TRUE(button->OnClick);
  button->OnClick(button);  // closed without a choice
  EXPECT_EQ(edit->Text(), "12");
  Choose = [] { PAR_S.PutItem("RET_TAB", "Code=VIS~Libellé=Vis"); };
  button->OnClick(button);
  EXPECT_EQ(edit->Text(), "VIS");
}

}  // namespace
