// The generic pickers and grids opened by name offscreen: the record
// selector's two lists and moves, its unknown prefix refused; the choice
// grid's widths, chosen row and modes; the browse over a select text;
// each rendered to PNG.
#include <gtest/gtest.h>

#include "ShellScreenTest.h"
#include "MVProd/shell/UFRMeditmemo.h"
#include "MVProd/shell/UFRMselectID.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/UFRMtableau.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwLabel.h"
#include "platform/gui/Grids.h"
#include "platform/gui/StdCtrls.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbMemo.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwGrid.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/os/Files.h"
#include "platform/rtl/SysUtils.h"

namespace {

class ShellPickScreens : public mvtest::ShellScreenTest {
protected:
  static std::vector<std::string> Codes(TKwTable& T) {
    std::vector<std::string> codes;
    for (int r = 1; r <= T.GetReccount(); ++r) codes.push_back((T.Go(r), T.Field("DCY_CODE")->GetAsString()));
    return codes;
  }
  TFRMselectID* OpenSelector(const std::string& Selected, const std::string& Filter) {
    PAR_S.PutItem("SelectedID", Selected);
    return dynamic_cast<TFRMselectID*>(
        OpenForm("FRMselectid", "Modal=True;Visible=False;Message=Types de documents;BrowseFields=Type~120~DCY_CODE;"
                                "IDField=DCY_ID;FilterExpr=" + Filter));
  }
};

using TCodes = std::vector<std::string>;

TEST_F(ShellPickScreens, SelectorMovesWholeIdsBetweenItsLists) {
  Exec("INSERT INTO TBLdoctype (DCY_ID, DCY_CODE) VALUES (2, 'NOTICE'), (3, 'PHOTO'), (12, 'PLAN'), (21, 'DEVIS')");
  TFRMselectID* f = OpenSelector("", "");
  ASSERT_TRUE(f);
  EXPECT_EQ(Codes(*f->TBLliste), (TCodes{"DEVIS", "NOTICE", "PHOTO", "PLAN"}));
  EXPECT_EQ(Codes(*f->TBLselect), TCodes{});
  EXPECT_EQ(PAR_S["SelectedID"], "0");  // "Valider" at once answers none
  delete f;

  f = OpenSelector("12", "");
  ASSERT_TRUE(f);
  EXPECT_EQ(Codes(*f->TBLselect), TCodes{"PLAN"});
  f->TBLliste->Go(2);  // NOTICE, id 2
  f->BTNaddClick(nullptr);
  EXPECT_EQ(PAR_S["SelectedID"], "12,2");
  EXPECT_EQ(Codes(*f->TBLselect), (TCodes{"NOTICE", "PLAN"}));
  RenderToPng(f, Shot("record-selector-two-lists.png"));
  f->TBLselect->Go(1);
  f->BTNdelClick(nullptr);
  EXPECT_EQ(PAR_S["SelectedID"], "12");
  f->TBLselect->Go(1);
  f->BTNdelClick(nullptr);
  EXPECT_EQ(PAR_S["SelectedID"], "0");
  EXPECT_EQ(f->TBLselect->GetReccount(), 0);
  delete f;

  // ">>" adds only the candidates of the condition; "<<" takes them all back.
  f = OpenSelector("3", "DCY_ID > 10");
  ASSERT_TRUE(f);
  EXPECT_EQ(Codes(*f->TBLliste), (TCodes{"DEVIS", "PLAN"}));
  f->BTNaddallClick(nullptr);
  EXPECT_EQ(PAR_S["SelectedID"], "3,21,12");  // in the list's order, by code
  EXPECT_EQ(f->TBLliste->GetReccount(), 0);
  f->BTNdelallClick(nullptr);
  EXPECT_EQ(PAR_S["SelectedID"], "0");
  delete f;
}

TEST_F(ShellPickScreens, SelectorRefusesAnUnknownPrefixAndABadIdList) {
  PAR_S.PutItem("SelectedID", "");
  EXPECT_EQ(OpenForm("FRMselectID", "Modal=True;Visible=False;BrowseFields=X~10~ZZZ_CODE;IDField=ZZZ_ID"), nullptr);
  ASSERT_FALSE(Boxes.empty());
  EXPECT_NE(Boxes.back().find("SelectID : Prefix ZZZ_ inconnu"), std::string::npos) << Boxes.back();
  EXPECT_EQ(OpenSelector("1) OR (1=1", ""), nullptr);
}

TEST_F(ShellPickScreens, ChoiceGridTakesItsWidthsAndReturnsTheRow) {
  auto open = [](const std::string& Mode) {
    return dynamic_cast<TFRMtableau*>(OpenForm(
        "FRMtableau", "Modal=True;Visible=False;Titre=Colonnes;Mode=" + Mode +
                          ";ColTit=Champ~Type~Long;ColLarg=100~x~50;Tableau=ART_CODE~varchar~20\r\nART_PMP~decimal~15\r\n;"
                          "ChpTet=Total;ChpTetVal=1234567.5"));
  };
  PAR_S.PutItem("RET_TAB", "old");
  TFRMtableau* f = open("SAY");
  ASSERT_TRUE(f) << (Boxes.empty() ? "" : Boxes.back());
  EXPECT_EQ(PAR_S["RET_TAB"], "");
  EXPECT_EQ(f->GRD->ColWidths(0), 100);
  EXPECT_EQ(f->GRD->ColWidths(1), 30);
  EXPECT_EQ(f->GRD->ColWidths(2), 50);
  EXPECT_EQ(f->Width(), 220);
  EXPECT_EQ(f->Height(), 500);
  EXPECT_EQ(f->GRD->RowCount(), 3);
  EXPECT_EQ(f->Caption(), "Colonnes");
  EXPECT_EQ(Trim(f->LABtetval->Caption()), "1 234 567.50");
  f->GRD->SetRow(2);
  f->GRDDblClick(nullptr);
  EXPECT_EQ(PAR_S["RET_TAB"], "Champ=ART_PMP~Type=decimal~Long=15");
  EXPECT_EQ(f->ModalResult(), mrOk);
  // The search footer finds the next cell holding the text.
  f->EDTsearch->SetText("code");
  f->GRD->SetRow(1);
  f->GRD->SetCol(1);
  EXPECT_FALSE(f->FindNext(true));
  EXPECT_TRUE(f->FindNext(false));
  EXPECT_EQ(f->GRD->Row(), 1);
  EXPECT_EQ(f->GRD->Col(), 0);
  RenderToPng(f, Shot("choice-grid-three-columns.png"));
  f->BTNcancelClick(nullptr);
  EXPECT_EQ(PAR_S["RET_TAB"], "");
  delete f;

  f = open("ShowTable");
  ASSERT_TRUE(f);
  f->GRD->SetRow(1);
  f->GRDDblClick(nullptr);
  EXPECT_EQ(PAR_S["RET_TAB"], "");
  EXPECT_EQ(f->ModalResult(), mrNone);
  delete f;
}

TEST_F(ShellPickScreens, ChoiceGridFromASelectTextListsItsRows) {
  // The column chooser's statement: the text columns of a table.
  Exec("CREATE TABLE TBLpick (PCK_ID INT AUTO_INCREMENT PRIMARY KEY, PCK_CODE CHAR(12), PCK_QTE DOUBLE)");
  auto* f = dynamic_cast<TFRMtableau*>(
      OpenForm("FRMtableau", "Modal=True;Visible=False;Mode=SAY;" +
                                 TableauSelect(TSqlText::Trusted(ChooseColumnSql("TBLpick", "C", deMySql))) +
                                 ";ColTit=Champ~Type~Long;ColLarg=150~80~80"));
  ASSERT_TRUE(f) << (Boxes.empty() ? "" : Boxes.back());
  ASSERT_EQ(f->GRD->RowCount(), 2);
  EXPECT_EQ(f->GRD->Cells(0, 1), "PCK_CODE");
  f->GRD->SetRow(1);
  f->GRDDblClick(nullptr);
  EXPECT_EQ(PAR_S["RET_TAB"].rfind("Champ=PCK_CODE~Type=", 0), 0u) << PAR_S["RET_TAB"];
  delete f;
}

TEST_F(ShellPickScreens, BrowseOverASelectTextReturnsTheRow) {
  Exec("INSERT INTO TBLdoctype (DCY_ID, DCY_CODE, DCY_DESI) VALUES (1, 'PLAN', 'Plans'), (2, 'DEVIS', 'Devis')");
  auto* f = dynamic_cast<TFRMtableaudb*>(
      OpenForm("FRMtableaudb", "Modal=True;Visible=False;Titre=Types;" +
                                   TableauSelect("SELECT DCY_CODE, DCY_DESI FROM TBLdoctype ORDER BY DCY_CODE") +
                                   ";ColTit=Code~Libellé;ColLarg=80~200"));
  ASSERT_TRUE(f);
  EXPECT_EQ(PAR_S["RET_TAB"], "");
  ASSERT_EQ(f->TBLtab->GetReccount(), 2);
  f->TBLtab->Go(2);
  f->DBR1DblClick(nullptr);
  EXPECT_EQ(PAR_S["RET_TAB"], "Code=PLAN~Libellé=Plans");
  RenderToPng(f, Shot("browse-over-select-text.png"));
  delete f;

  Boxes.clear();
  EXPECT_EQ(OpenForm("FRMtableaudb", "Modal=True;Visible=False;" + TableauSelect("SELECT  FROM TBLdoctype") +
                                     ";ColTit=;ColLarg="),
            nullptr);
  EXPECT_EQ(Boxes.back(), "Pas de champs dans la requête");
  EXPECT_EQ(OpenForm("FRMtableaudb", "Modal=True;Visible=False;" +
                                     TableauSelect("SELECT DCY_CODE, DCY_DESI FROM TBLdoctype") +
                                     ";ColTit=Code;ColLarg=80"),
            nullptr);
  // One statement only: a second one is refused, not run.
  EXPECT_EQ(OpenForm("FRMtableaudb", "Modal=True;Visible=False;" +
                                     TableauSelect("SELECT DCY_CODE FROM TBLdoctype\x01" "DELETE FROM TBLdoctype") +
                                     ";ColTit=Code;ColLarg=80"),
            nullptr);
  EXPECT_EQ(QueryCount("TBLdoctype", "1=1"), 2);
  // A statement given as the parameter's text is refused, whatever it is.
  for (const char* form : {"FRMtableaudb", "FRMtableau"}) {
    SCOPED_TRACE(form);
    Boxes.clear();
    EXPECT_EQ(OpenForm(form, "Modal=True;Visible=False;SQL=DELETE FROM TBLdoctype;ColTit=Code;ColLarg=80"), nullptr);
    ASSERT_FALSE(Boxes.empty());
    EXPECT_EQ(Boxes.back(), "Requête refusée : ce tableau n'exécute que les requêtes du programme");
    EXPECT_EQ(QueryCount("TBLdoctype", "1=1"), 2);
  }
}

TEST_F(ShellPickScreens, BrowseOverASubSelectShowsEveryColumnPastTheFirstBuffer) {
  std::string values;
  for (int i = 1; i <= 120; ++i) values += Format("%s(%d,'T%03d','Type %d')", {i > 1 ? "," : "", i, i, i});
  Exec("INSERT INTO TBLdoctype (DCY_ID, DCY_CODE, DCY_DESI) VALUES " + values);
  auto* f = dynamic_cast<TFRMtableaudb*>(OpenForm(
      "FRMtableaudb", "Modal=True;Visible=False;Titre=Types;" +
                          TableauSelect("SELECT (SELECT MAX(DCY_ID) FROM TBLdoctype) AS DCY_MAX, DCY_CODE, "
                                        "CONCAT(DCY_CODE, '-', DCY_DESI) AS DCY_LIB FROM TBLdoctype ORDER BY DCY_CODE") +
                          ";ColTit=Max~Code~Libellé;ColLarg=60~80~200"));
  ASSERT_TRUE(f) << (Boxes.empty() ? "" : Boxes.back());
  ASSERT_EQ(f->DBR1->ColCount(), 3);
  EXPECT_EQ(f->DBR1->ColFieldName(0), "DCY_MAX");
  EXPECT_EQ(f->DBR1->ColFieldName(2), "DCY_LIB");
  EXPECT_EQ(f->TBLtab->GetReccount(), 120);
  f->TBLtab->Go(110);
  f->DBR1DblClick(nullptr);
  EXPECT_EQ(PAR_S["RET_TAB"], "Max=120~Code=T110~Libellé=T110-Type 110");
  delete f;
}

TEST_F(ShellPickScreens, NoteEditorPostsTheRecordsMemo) {
  Exec("INSERT INTO TBLtetcomde (CDT_ID, CDT_CODE) VALUES (5, 'C0005')");
  auto* f = dynamic_cast<TFRMeditmemo*>(OpenForm(
      "FRMeditmemo", "Modal=True;Visible=False;TableName=TBLtetcomde;FieldName=CDT_MEMO;Prefix=CDT;RecID=5"));
  ASSERT_TRUE(f) << (Boxes.empty() ? "" : Boxes.back());
  ASSERT_EQ(f->TBLmemo->GetReccount(), 1);
  ASSERT_TRUE(f->TBLmemo->Edit());
  f->TBLmemo->Field("CDT_MEMO")->SetAsString("Livrer avant midi");
  f->BTNokClick(nullptr);
  EXPECT_EQ(f->ModalResult(), mrOk);
  delete f;
  TKwTable t(nullptr);
  t.QueryExec("SELECT CDT_ID, CDT_MEMO FROM TBLtetcomde WHERE CDT_ID=5");
  EXPECT_EQ(t.Field("CDT_MEMO")->GetAsString(), "Livrer avant midi");
  // Names that are not the table's columns, or a record that is no number,
  // open nothing.
  for (const char* params : {"TableName=TBLtetcomde;FieldName=CDT_MEMO FROM TBLuser --;Prefix=CDT;RecID=5",
                             "TableName=TBLuser;FieldName=CDT_MEMO;Prefix=CDT;RecID=5",
                             "TableName=TBLtetcomde;FieldName=CDT_MEMO;Prefix=CDT;RecID=5 OR 1=1"})
    EXPECT_EQ(OpenForm("FRMeditmemo", std::string("Modal=True;Visible=False;") + params), nullptr) << params;
}

TEST_F(ShellPickScreens, WorkRowsLookupListsTheUsersRows) {
  Exec("INSERT INTO TBLtmptab (TTT_CODE, TTT_DESI1, TTT_USERMANU) VALUES ('A', 'Mien', '7'), ('B', 'Autre', '8')");
  auto* f = dynamic_cast<TFRMtmptab*>(
      OpenForm("FRMtmptab", "Modal=True;Visible=False;Titre=Emplacements;Filter=TTT_USERMANU='7'"));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Emplacements");
  ASSERT_EQ(f->TBLtmptab->GetReccount(), 1);
  EXPECT_EQ(f->TBLtmptab->Field("TTT_DESI1")->GetAsString(), "Mien");
}

}  // namespace
