// The costing sheet opened on costings of the older generation: what the
// rules show on each costing as the user moves, the information screen
// built from the costing's records, the components under the head line.
#include <gtest/gtest.h>

#include "MVProd/shell/UFRMtableau.h"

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
#include "platform/rtl/SysUtils.h"
#include "TavVcl/session/KwPlugins.h"
#include "TavVcl/session/KwRtReports.h"
#include "MVProd/costing/MvCostSheetLines.h"

TKwRtEnuItem* ENUetatcde();
TKwRtEnuItem* ENUcrittyp();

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

TEST_F(CostingSheet, AComponentLineIsManualAndASubCostingPricesItAndIsTakenOnSave) {
  PartnerArticles();  // the cost price reads the partner's article weights
  const int64_t result = PAR_I["CHF_RES"], sum = PAR_I["CHF_SUM"];
  Sql("UPDATE TBLtetcomde SET CDT_COEFCH=1.5 WHERE CDT_ID=%d", {First});
  const int64_t total = OrderLine(First, {.Movement = "CHF_SUM", .Ordered = 1});
  Sql("UPDATE TBLligcomde SET CDL_CDL_IDPAR=%d, CDL_RANG=100, CDL_DESI='Total' WHERE CDL_ID=%d", {Head, total});
  // A costing with an accepted selling price of 42, nobody's sub-costing yet.
  const int64_t third = Costing(Mdc, "CH0003"), thirdHead = HeadLine(third, 1);
  Row("INSERT INTO TBLtetpr (PRT_CDL_IDOF, PRT_VALEUR, PRT_PVACC, PRT_SOC_ID, PRT_SIT_ID) VALUES (%d, 30, 42, 1, 1)",
      {thirdHead});
  auto offeredTo = [&](int64_t Cdt) {
    return Sel("SELECT COUNT(*) FROM TBLtetcomde WHERE (" + SubCostingFilter(Cdt) + ") AND CDT_ID=" + S(third))
        .at(0)
        .at(0);
  };
  EXPECT_EQ(offeredTo(Second), "1");
  Sheet = dynamic_cast<TFRMchiffrage*>(OpenForm("FRMchiffrage", "Filter=CDT_TYPCDE=8192", ';'));
  ASSERT_NE(Sheet, nullptr);
  Sheet->TBLtetcomde->Go(1);
  TKwTable& l = *Sheet->TBLligcmp;
  ASSERT_EQ(l.GetReccount(), 3);

  // A new line: manual, a result line under the head line, the header's coefficient.
  l.Insert();
  EXPECT_TRUE(l.Field("CDL_CMPMANU")->GetAsBoolean());
  EXPECT_EQ(l.Field("CDL_SCM_ID")->GetAsString(), S(result));
  EXPECT_EQ(l.Field("CDL_CDL_IDPAR")->GetAsString(), S(Head));
  EXPECT_EQ(l.Field("CDL_CDT_ID")->GetAsString(), S(First));
  EXPECT_DOUBLE_EQ(l.Field("CDL_COEFCH")->GetAsDouble(), 1.5);
  EXPECT_TRUE(Sheet->DLKcdl_art_id->Enabled() && Sheet->DLKcdl_cdt_idchf->Enabled()) << "article or sub-costing";
  // The sub-costing chosen: its accepted price; the article and the price closed.
  l.Field("CDL_CDT_IDCHF")->SetAsString(S(third));
  Sheet->DLKcdl_cdt_idchf->AfterF4(nullptr);
  EXPECT_DOUBLE_EQ(l.Field("CDL_PRIX")->GetAsDouble(), 42);
  EXPECT_FALSE(Sheet->DLKcdl_art_id->Enabled());
  EXPECT_TRUE(Sheet->DLKcdl_cdt_idchf->Enabled());
  EXPECT_FALSE(Sheet->DEDcdl_prix->Enabled());
  l.Field("CDL_RANG")->SetAsInteger(50);
  l.Field("CDL_QTCOM")->SetAsDouble(2);
  l.Field("CDL_DESI")->SetAsString("Sous-ensemble");
  l.Post();
  const int64_t line = QueryInt64("SELECT CDL_ID FROM TBLligcomde WHERE CDL_DESI='Sous-ensemble'", {});
  ASSERT_NE(line, 0);
  EXPECT_EQ(Sel(SqlFormat("SELECT CDL_CDL_IDOF, CDL_TOTLIG, CDL_CDL_IDSUMCHF, CDL_CMPMANU FROM TBLligcomde WHERE "
                          "CDL_ID=%d",
                          {line}, deMySql)
                    .Str()),
            (tavtest::Rows{{S(Head), "126", S(total), "X"}}));
  // Its sum holds it; the costing took the sub-costing, no other costing is offered it.
  EXPECT_EQ(QueryValue("SELECT CDL_TOTLIG FROM TBLligcomde WHERE CDL_ID=%d", {total}), "126");
  EXPECT_EQ(QueryInt64("SELECT CDT_CDT_IDORI FROM TBLtetcomde WHERE CDT_ID=%d", {third}), First);
  EXPECT_EQ(offeredTo(Second), "0");
  EXPECT_EQ(offeredTo(First), "1") << "still offered to the costing that holds it";
  EXPECT_EQ(QueryInt64("SELECT COUNT(*) FROM TBLtetpr WHERE PRT_CDL_IDOF=%d", {Head}), 1) << "cost price made";
  EXPECT_EQ(l.GetReccount(), 4);

  // "Pièce de vente" ticks and unticks "Imprimable"; both survive the save.
  ASSERT_TRUE(l.Seek("CDL_ID=%d", {line}));
  l.Edit();
  Sheet->DCBcdl_facturable->SetChecked(true);
  EXPECT_TRUE(l.Field("CDL_IMPRIM")->GetAsBoolean());
  Sheet->DCBcdl_facturable->SetChecked(false);
  EXPECT_FALSE(l.Field("CDL_IMPRIM")->GetAsBoolean());
  Sheet->DCBcdl_facturable->SetChecked(true);
  l.Post();
  EXPECT_EQ(Sel(SqlFormat("SELECT CDL_FACTURABLE, CDL_IMPRIM FROM TBLligcomde WHERE CDL_ID=%d", {line}, deMySql).Str()),
            (tavtest::Rows{{"X", "X"}}));

  // An article chosen on a new line: its designation, the sub-costing lookup closed.
  const int64_t vis = Article("VIS", {.Label = "Vis inox"});
  l.Insert();
  l.Field("CDL_ART_ID")->SetAsString(S(vis));
  Sheet->DLKcdl_art_id->AfterF4(nullptr);
  EXPECT_EQ(l.Field("CDL_DESI")->GetAsString(), "Vis inox");
  EXPECT_TRUE(Sheet->DLKcdl_art_id->Enabled());
  EXPECT_FALSE(Sheet->DLKcdl_cdt_idchf->Enabled());
  EXPECT_TRUE(Sheet->DEDcdl_prix->Enabled());
  l.Cancel();

  // A sum line: price, quantity and coefficient closed.
  ASSERT_TRUE(l.Seek("CDL_ID=%d", {total}));
  EXPECT_FALSE(Sheet->DEDcdl_prix->Enabled() || Sheet->DEDcdl_qtcom1->Enabled() || Sheet->DEDcdl_coefch->Enabled());
  EXPECT_EQ(l.Field("CDL_SCM_ID")->GetAsString(), S(sum));
  // A deleted line leaves the grid and the database.
  ASSERT_TRUE(l.Seek("CDL_ID=%d", {line}));
  l.Delete();
  EXPECT_EQ(QueryInt64("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_ID=%d", {line}), 0);
  EXPECT_EQ(l.GetReccount(), 3);
}

TEST_F(CostingSheet, ACustomerChangeReplacesTheAddressCopiesOnlyOnceSaved) {
  const int64_t former = ThirdParty("CLI1"), next = ThirdParty("CLI2");
  Address(former, {.City = "LYON"});
  const int64_t nextAddress = Address(next, {.City = "NANTES"});
  Sql("UPDATE TBLtiers SET TIE_MTIRID=77 WHERE TIE_ID=%d", {next});
  // The costing works on private copies of its customer's address.
  const int64_t cl = Address(former, {.City = "LYON", .Main = false}), lv = Address(former, {.City = "LYON", .Main = false});
  Sql("UPDATE TBLtetcomde SET CDT_TIE_IDCDE=%d, CDT_ADR_IDCL=%d, CDT_ADR_IDLV=%d WHERE CDT_ID=%d", {former, cl, lv, First});
  Sheet = dynamic_cast<TFRMchiffrage*>(OpenForm("FRMchiffrage", "Filter=CDT_TYPCDE=8192", ';'));
  ASSERT_NE(Sheet, nullptr);
  TKwTable& h = *Sheet->TBLtetcomde;
  h.Go(1);
  auto exists = [&](int64_t Adr) { return QueryInt64("SELECT COUNT(*) FROM TBLadresse WHERE ADR_ID=%d", {Adr}) == 1; };
  // Chosen then cancelled: the former copies stay, the fresh ones go.
  h.Edit();
  h.Field("CDT_TIE_IDCDE")->SetAsString(S(next));
  Sheet->DLKcdt_tie_idcde->AfterF4(nullptr);
  const int64_t fresh = h.Field("CDT_ADR_IDCL")->GetAsInteger();
  EXPECT_NE(fresh, cl);
  EXPECT_NE(fresh, nextAddress) << "a copy, not the customer's own address";
  EXPECT_TRUE(exists(cl) && exists(lv) && exists(fresh));
  EXPECT_EQ(Sheet->TBLadresse->Field("ADR_VILLE")->GetAsString(), "NANTES");
  h.Cancel();
  EXPECT_TRUE(exists(cl) && exists(lv));
  EXPECT_FALSE(exists(fresh));
  // Chosen and saved: the former copies go with the post.
  h.Edit();
  h.Field("CDT_TIE_IDCDE")->SetAsString(S(next));
  Sheet->DLKcdt_tie_idcde->AfterF4(nullptr);
  const int64_t copyCl = h.Field("CDT_ADR_IDCL")->GetAsInteger(), copyLv = h.Field("CDT_ADR_IDLV")->GetAsInteger();
  EXPECT_NE(copyCl, copyLv) << "a copy of each";
  EXPECT_TRUE(exists(cl));
  h.Post();
  EXPECT_FALSE(exists(cl) || exists(lv));
  EXPECT_TRUE(exists(copyCl) && exists(copyLv) && exists(nextAddress));
  EXPECT_EQ(QueryInt64("SELECT CDT_ADR_IDLV FROM TBLtetcomde WHERE CDT_ID=%d", {First}), copyLv);

  // The contact and the delivery address from the partner's views.
  Choose = [] { PAR_S.PutItem("RET_TAB", "Genre=M.~Nom=Martin~Prenom=Paul~Fonction=Achats"); };
  Sheet->BTNcntClick(nullptr);
  ASSERT_FALSE(Opened.empty());
  EXPECT_EQ(Opened.back().first, "FRMtableau");
  EXPECT_NE(TableauSelectText(Opened.back().second).find("FROM V_LST_CONTACTS WHERE TIRID=77"), std::string::npos)
      << Opened.back().second;
  h.Post();
  EXPECT_EQ(Sel(SqlFormat("SELECT CDT_CONTGENR, CDT_CONTNOM, CDT_CONTPREN FROM TBLtetcomde WHERE CDT_ID=%d", {First},
                          deMySql)
                    .Str()),
            (tavtest::Rows{{"M.", "Martin", "Paul"}}));
  Choose = [] { PAR_S.PutItem("RET_TAB", "Société=Atelier~Adresse 1=1 rue Haute~Adresse 2=~Adresse 3=~CP=44000~Ville=NANTES~Pays=FR"); };
  Sheet->BTNadrlvClick(nullptr);
  Sheet->TBLadrliv->Post();
  EXPECT_EQ(Sel(SqlFormat("SELECT ADR_NOM, ADR_ADR1, ADR_CP FROM TBLadresse WHERE ADR_ID=%d", {copyLv}, deMySql).Str()),
            (tavtest::Rows{{"Atelier", "1 rue Haute", "44000"}}));
}

TEST_F(CostingSheet, ADeletedCostingTakesWhatHangsOnItOrNothing) {
  Sheet = dynamic_cast<TFRMchiffrage*>(OpenForm("FRMchiffrage", "Filter=CDT_TYPCDE=8192", ';'));
  ASSERT_NE(Sheet, nullptr);
  TKwTable& h = *Sheet->TBLtetcomde;
  auto left = [&] {
    return Sel(SqlFormat("SELECT (SELECT COUNT(*) FROM TBLtetcomde WHERE CDT_ID=%d), (SELECT COUNT(*) FROM TBLligcomde "
                         "WHERE CDL_CDT_ID=%d), (SELECT COUNT(*) FROM TBLrenseigdat WHERE RSD_CDT_ID=%d)",
                         {First, First, First}, deMySql)
                   .Str());
  };
  const tavtest::Rows whole{{"1", "3", "1"}};
  ASSERT_EQ(left(), whole);
  // A proposed costing is not deleted.
  Sql("UPDATE TBLtetcomde SET CDT_ETATCDE=%d WHERE CDT_ID=%d", {ENUetatcde()->GetIntVal("Proposé"), First});
  h.Refresh();
  h.Go(1);
  EXPECT_ANY_THROW(h.Delete());
  EXPECT_EQ(Boxes.back(), "Annulation interdite");
  EXPECT_EQ(left(), whole);
  // The header refused by the database: its lines and records come back.
  Sql("UPDATE TBLtetcomde SET CDT_ETATCDE=%d WHERE CDT_ID=%d", {ENUetatcde()->GetIntVal("Calculé"), First});
  h.Refresh();
  h.Go(1);
  Exec("CREATE TRIGGER TRGcst_nodel BEFORE DELETE ON TBLtetcomde FOR EACH ROW SIGNAL SQLSTATE '45000' SET "
       "MESSAGE_TEXT='refusé'");
  h.Delete();
  Exec("DROP TRIGGER TRGcst_nodel");
  EXPECT_EQ(left(), whole);
  // Deleted: nothing of it stays.
  h.Go(1);
  h.Delete();
  EXPECT_EQ(left(), (tavtest::Rows{{"0", "0", "0"}}));
}

TEST_F(CostingSheet, TheAcceptedPricePricesTheHeadLineAndThePrintTakesTheCosting) {
  const int64_t prt = Row("INSERT INTO TBLtetpr (PRT_CDL_IDOF, PRT_VALEUR, PRT_PVACC, PRT_QTECO, PRT_DATCAL, PRT_SOC_ID, "
                          "PRT_SIT_ID) VALUES (%d, 30, 40, 3, '20261219230507', 1, 1)",
                          {Head});
  Sql("UPDATE TBLtetcomde SET CDT_TIE_IDCDE=%d WHERE CDT_ID=%d", {ThirdParty("CLI1"), First});
  Sheet = dynamic_cast<TFRMchiffrage*>(OpenForm("FRMchiffrage", "Filter=CDT_TYPCDE=8192", ';'));
  ASSERT_NE(Sheet, nullptr);
  Sheet->TBLtetcomde->Go(1);
  ASSERT_EQ(Sheet->TBLtetpr->GetReccount(), 1);
  std::string shown;
  Sheet->DBE1->OnGetData(nullptr, shown);
  EXPECT_EQ(shown, "19/12/2026 23:05");
  Sheet->TBLtetpr->Edit();
  Sheet->TBLtetpr->Field("PRT_PVACC")->SetAsDouble(45);
  Sheet->TBLtetpr->Post();
  EXPECT_EQ(Sel(SqlFormat("SELECT CDL_PRIX, CDL_PXNET, CDL_QTPRIX, CDL_TOTLIG FROM TBLligcomde WHERE CDL_ID=%d", {Head},
                          deMySql)
                    .Str()),
            (tavtest::Rows{{"45", "45", "3", "135"}}));
  // The margins computed from the cost price; none for a cost price of 0.
  Sheet->TBLtetcomde->Refresh();
  TKwTable& pr = *Sheet->TBLtetpr;
  for (const auto& [column, value] : std::initializer_list<std::pair<const char*, double>>{
           {"PRT_CAACC", 135}, {"PRT_MGEACC", 45}, {"PRT_MGEACCU", 15}, {"PRT_MGEPC", 50}, {"PRT_VALEURT", 90}})
    EXPECT_DOUBLE_EQ(pr.Field(column)->GetAsDouble(), value) << column;
  Sql("UPDATE TBLtetpr SET PRT_VALEUR=0 WHERE PRT_ID=%d", {prt});
  Sheet->TBLtetcomde->Refresh();
  EXPECT_EQ(pr.Field("PRT_MGEPC")->GetAsDouble(), 0) << "no division by a cost price of 0";

  std::vector<std::string> printed;
  const auto saved = BeforePrintHook;
  BeforePrintHook = [&](const std::string& Report, std::string& Params) { printed.push_back(Report + "|" + Params); };
  Sheet->BTNimpClick(nullptr);
  BeforePrintHook = saved;
  UnloadTavReports();  // the package the print loaded goes before the process ends
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0], "RPFchiffrage1|<vCdtID>=" + S(First));
}

TEST_F(CostingSheet, TheTabbedScreenIsBuiltOnItsTabSavedAndCancelled) {
  PAR_B.PutItem("CHIFF_V22", true);
  const int64_t v22 = Model("V22"), tab = Tab(v22, 1);
  Sql("UPDATE TBLmodchif SET MDC_ETAT=1 WHERE MDC_ID=%d", {v22});
  Sql("UPDATE TBLmodongl SET MDG_CODE='ONG1', MDG_DESI='Dimensions', MDG_NBCOL=1, MDG_NBLIG=1 WHERE MDG_ID=%d", {tab});
  const int64_t item = Item("C2", {.Tab = tab, .Rank = 1});
  Sql("UPDATE TBLrenseig SET RSG_COLPOS=1, RSG_LIGPOS=1, RSG_NBCOL=1, RSG_NBLIG=1, RSG_DESI1='Tôle' WHERE RSG_ID=%d",
      {item});
  const int64_t rub = Rubric("EP", {.Item = item, .Rank = 1});
  Sql("UPDATE TBLrubriques SET RUB_CAPTION='Epaisseur', RUB_TYP2=%d, RUB_LIGPOS=1, RUB_COLPOS=1, RUB_MDC_ID=%d WHERE "
      "RUB_ID=%d",
      {ENUcrittyp()->GetIntVal("F"), v22, rub});
  Sql("UPDATE TBLtetcomde SET CDT_MDC_ID=%d WHERE CDT_ID=%d", {v22, First});
  Exec("DELETE FROM TBLrenseigdat");
  CreateCostingRecords(First);
  const int64_t rsd = QueryInt64("SELECT RSD_ID FROM TBLrenseigdat WHERE RSD_CDT_ID=%d AND RSD_RUB_ID=%d", {First, rub});
  ASSERT_NE(rsd, 0);
  Sheet = dynamic_cast<TFRMchiffrage*>(OpenForm("FRMchiffrage", "Filter=CDT_TYPCDE=8192", ';'));
  ASSERT_NE(Sheet, nullptr);
  Sheet->SetBounds(0, 0, 1000, 700);
  Sheet->TBLtetcomde->Go(1);
  // The single column is not used; the tabbed screen waits for its tab.
  EXPECT_FALSE(dynamic_cast<TControl*>(Sheet->FindComponent("PAN4"))->Visible());
  EXPECT_EQ(Sheet->PANv22->ComponentCount(), 1) << "the placeholder alone";
  Sheet->PGC1->SetActivePage(Sheet->TBSvisu);
  Sheet->RefreshV22Screen();
  std::function<TKwEdit*(TComponent*)> find = [&](TComponent* Owner) -> TKwEdit* {
    for (int i = 0; i < Owner->ComponentCount(); ++i) {
      if (auto* e = dynamic_cast<TKwEdit*>(Owner->Components(i)); e && e->Tag() == rsd) return e;
      if (TKwEdit* in = find(Owner->Components(i))) return in;
    }
    return nullptr;
  };
  TKwEdit* edit = find(Sheet->PANv22);
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(static_cast<bool>(edit->OnExit)) << "the exit rule is bound";
  RenderToPng(Sheet, Shot("costing-sheet-tabbed-information.png"));
  edit->SetText("7.5");
  Sheet->BTNsavecritClick(nullptr);
  EXPECT_EQ(QueryValue("SELECT RSD_VALEUR FROM TBLrenseigdat WHERE RSD_ID=%d", {rsd}), "7.5");
  edit->SetText("9");
  Sheet->BTNannulcritClick(nullptr);
  edit = find(Sheet->PANv22);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->Text(), "7.5");
  // "Recharger": the records made again after Yes, the entry emptied.
  AnswerYes();
  Sheet->BTN4Click(nullptr);
  EXPECT_EQ(Questions.back(), "Attention, vous allez écraser tous les renseignements saisis.\rvoulez-vous continuer?");
  EXPECT_EQ(QueryValue("SELECT COALESCE(MAX(RSD_VALEUR),'') FROM TBLrenseigdat WHERE RSD_CDT_ID=%d", {First}), "");
}

TEST_F(CostingSheet, TheOpenerPositionsAndTitlesTheSheetAndEnteringTheScreenEditsTheHeader) {
  Sheet = dynamic_cast<TFRMchiffrage*>(
      OpenForm("FRMchiffrage",
               "MonoInstance=false;Caption=Fiche de chiffrage : %s;Code=CDT_CODE;Seek=" + S(Second) +
                   ";Filter=CDT_TYPCDE=8192",
               ';'));
  ASSERT_NE(Sheet, nullptr);
  EXPECT_EQ(Sheet->TBLtetcomde->Field("CDT_ID")->GetAsString(), S(Second));
  EXPECT_EQ(Sheet->Caption(), "Fiche de chiffrage : CH0002");
  Sheet->TBLtetcomde->Go(1);
  EXPECT_EQ(Sheet->Caption(), "Fiche de chiffrage : CH0001");
  const int built = Sheet->ScreenPanel()->ComponentCount();
  ASSERT_GT(built, 1);
  ASSERT_TRUE(Sheet->ScreenPanel()->OnEnter);
  Sheet->ScreenPanel()->OnEnter(Sheet->ScreenPanel());
  EXPECT_EQ(Sheet->TBLtetcomde->State, dsEdit);
  EXPECT_EQ(Sheet->ScreenPanel()->ComponentCount(), built) << "the entries stay on screen";
  Sheet->TBLtetcomde->Cancel();
}

}  // namespace
