// The parcel-label batches screen opened by name offscreen, with the stock
// area's numbering service stood in by a small routine writing the same
// columns: the checks before a post, the range and lines of a new batch,
// the lines rebuilt only when the range changes, and the detail page's
// fields shown by each batch's format.
#include <gtest/gtest.h>

#include "MVProd/shell/MvLabelFormats.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/UFRMetiquette.h"
#include "ShellScreenTest.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

const char kFormula[] = "N° #N (#I sur #T)";

class ShellLabelBatches : public mvtest::ShellScreenTest {
protected:
  // The parcel range from the formula, and with Lines one line per parcel.
  TMvServiceDouble<void(TKwCustomQuery&, bool)> Numbering{
      ShellServices().CreateLabelLines, [this](TKwCustomQuery& B, bool Lines) {
      const int64_t n = B.Field("ETT_NBCOLIS")->GetAsInteger(), first = B.Field("ETT_FIRSTNO")->GetAsInteger();
      auto text = [&](int64_t i) {
        std::string s = B.Field("ETT_COLISF")->GetAsString();
        s = ReplaceStr(s, "#N", std::to_string(first + i - 1));
        s = ReplaceStr(s, "#I", std::to_string(i));
        return ReplaceStr(s, "#T", std::to_string(n));
      };
      B.Field("ETT_COLIS1")->SetAsString(text(1));
      B.Field("ETT_COLIS2")->SetAsString(text(n));
      if (!Lines) return;
      ++Rebuilt;
      for (int64_t i = 1; i <= n; ++i)
        QueryExec("INSERT INTO TBLligetq (ETL_ETT_ID, ETL_COLIS) VALUES (%d, %s)",
                  {B.Field("ETT_ID")->GetAsInteger(), text(i)});
      }};
  int Rebuilt = 0;
};

// The numbers of the packed-data fields the detail page shows.
std::string ShownNumbers(const TFRMetiquette& F) {
  std::string s;
  for (int no = 1; no <= 9; ++no) {
    bool shown = true;
    for (TControl* c : F.FieldControls(no)) shown = shown && c->Visible();
    if (shown) s += (s.empty() ? "" : ";") + std::to_string(no);
  }
  return s;
}

TEST_F(ShellLabelBatches, LinesAreRebuiltOnlyWhenTheRangeChanges) {
  Exec("INSERT INTO TBLfmtetq (ETF_ID, ETF_CODE, ETF_FIELDS, ETF_FORMULE) VALUES (1, 'COLIS', '1;9', '#N')");
  auto* f = dynamic_cast<TFRMetiquette*>(OpenForm("FRMetiquette", ""));
  ASSERT_TRUE(f);
  TKwTable& b = *f->TBLtetetq;
  b.Insert();
  b.Field("ETT_COLISF")->SetAsString(kFormula);
  b.Field("ETT_NBCOLIS")->SetAsInteger(3);
  b.Field("ETT_FIRSTNO")->SetAsInteger(5);
  // The format lookup edits the batch's format link, which is required.
  EXPECT_THROW(b.Post(), EAbort);
  ASSERT_FALSE(Boxes.empty());
  EXPECT_EQ(Boxes.back(), "Le champ «Format» est obligatoire");
  EXPECT_EQ(QueryCount("TBLtetetq", "1=1"), 0);
  b.Field("ETT_ETF_ID")->SetAsInteger(1);
  b.Post();
  ASSERT_EQ(b.State, dsBrowse);
  EXPECT_EQ(b.Field("ETT_COLIS1")->GetAsString(), "N° 5 (1 sur 3)");
  EXPECT_EQ(b.Field("ETT_COLIS2")->GetAsString(), "N° 7 (3 sur 3)");
  EXPECT_EQ(QueryCount("TBLligetq", "1=1"), 3);
  EXPECT_EQ(Rebuilt, 1);

  // Only the date: the same range, the lines kept.
  const std::string lines = QueryList("SELECT ETL_ID FROM TBLligetq ORDER BY ETL_ID", {});
  ASSERT_TRUE(b.Edit());
  b.Field("ETT_DATCRE")->SetAsString("17/12/2026");
  b.Post();
  EXPECT_EQ(Rebuilt, 1);
  EXPECT_EQ(QueryList("SELECT ETL_ID FROM TBLligetq ORDER BY ETL_ID", {}), lines);

  // One parcel more: a new range and four new lines.
  ASSERT_TRUE(b.Edit());
  b.Field("ETT_NBCOLIS")->SetAsInteger(4);
  b.Post();
  EXPECT_EQ(Rebuilt, 2);
  EXPECT_EQ(QueryCount("TBLligetq", "1=1"), 4);
  EXPECT_EQ(QueryValue("SELECT ETL_COLIS FROM TBLligetq ORDER BY ETL_ID DESC LIMIT 1"), "N° 8 (4 sur 4)");
  RenderToPng(f, Shot("label-batches-list.png"));
}

TEST_F(ShellLabelBatches, ABatchIsCheckedBeforeItsPost) {
  auto* f = dynamic_cast<TFRMetiquette*>(OpenForm("FRMetiquette", ""));
  ASSERT_TRUE(f);
  TKwTable& b = *f->TBLtetetq;
  struct Case {
    const char* Formula;
    int Parcels, First;
    const char* Message;
  } cases[] = {{"  ", 3, 0, "Formule de numérotation incorecte"},
               {kFormula, 0, 0, "Nombre de colis incorect"},
               {kFormula, 2, -1, "Premier n° de colis incorect"}};
  for (const Case& c : cases) {
    b.Insert();
    b.Field("ETT_COLISF")->SetAsString(c.Formula);
    b.Field("ETT_NBCOLIS")->SetAsInteger(c.Parcels);
    b.Field("ETT_FIRSTNO")->SetAsInteger(c.First);
    EXPECT_THROW(b.Post(), EAbort);
    EXPECT_EQ(Boxes.back(), c.Message);
    EXPECT_EQ(b.State, dsInsert);
    b.Cancel();
  }
  EXPECT_EQ(QueryCount("TBLtetetq", "1=1"), 0);
}

TEST_F(ShellLabelBatches, AChosenFormatGivesItsFormulaToABatchWithout) {
  Exec("INSERT INTO TBLfmtetq (ETF_ID, ETF_CODE, ETF_FIELDS, ETF_FORMULE) VALUES (1, 'COLIS', '1;9', 'C#I/#T')");
  auto* f = dynamic_cast<TFRMetiquette*>(OpenForm("FRMetiquette", ""));
  ASSERT_TRUE(f);
  TKwTable& b = *f->TBLtetetq;
  b.Insert();
  b.Field("ETT_NBCOLIS")->SetAsInteger(2);
  f->FormatChosen(1);
  EXPECT_EQ(b.Field("ETT_COLISF")->GetAsString(), "C#I/#T");
  EXPECT_EQ(b.Field("ETT_COLIS2")->GetAsString(), "C2/2");
  EXPECT_EQ(f->ShownFields(), "1;9");  // the article and the net weight only
  EXPECT_EQ(ShownNumbers(*f), "1;9");
  EXPECT_TRUE(LabelFieldListed(f->ShownFields(), 1));
  EXPECT_FALSE(LabelFieldListed(f->ShownFields(), 3));
  b.Cancel();
  // A batch that has a formula keeps it.
  b.Insert();
  b.Field("ETT_COLISF")->SetAsString(kFormula);
  f->FormatChosen(1);
  EXPECT_EQ(b.Field("ETT_COLISF")->GetAsString(), kFormula);
  b.Cancel();
}

TEST_F(ShellLabelBatches, TheDetailShowsTheFieldsOfEachBatchsFormat) {
  struct Case {
    const char* Fields;
    const char* Shown;
  } cases[] = {{"1;9", "1;9"}, {"", ""}, {"11;19;2", "2"}, {"1;2;3;4;5;6;7;8;9", "1;2;3;4;5;6;7;8;9"}};
  int id = 0;
  for (const Case& c : cases) {
    ++id;
    Exec("INSERT INTO TBLfmtetq (ETF_ID, ETF_CODE, ETF_DESI, ETF_FIELDS, ETF_FORMULE) VALUES (" + std::to_string(id) +
         ", 'F" + std::to_string(id) + "', 'Format " + std::to_string(id) + "', '" + c.Fields + "', '#N')");
    Exec("INSERT INTO TBLtetetq (ETT_ID, ETT_ETF_ID, ETT_COLISF, ETT_NBCOLIS, ETT_FIRSTNO, ETT_COLIS1, "
         "ETT_COLIS2, ETT_DATCRE) VALUES (" + std::to_string(id) + ", " + std::to_string(id) +
         ", '#N', 1, 1, '1', '1', '2026120" + std::to_string(id) + "')");
  }
  Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1) VALUES (7, 'VIS-M6', 'Vis M6 x 20')");
  Exec("INSERT INTO TBLtiers (TIE_ID, TIE_CODE, TIE_DESI) VALUES (8, 'DUPONT', 'Dupont et fils')");
  Exec("UPDATE TBLtetetq SET ETT_ART_ID=7, ETT_TIE_ID=8, ETT_QTCOL=12, ETT_PDNET=3.5 WHERE ETT_ID=4");
  auto* f = dynamic_cast<TFRMetiquette*>(OpenForm("FRMetiquette", ""));
  ASSERT_TRUE(f);
  TKwTable& b = *f->TBLtetetq;
  ASSERT_EQ(b.GetReccount(), 4);
  f->PGC1->SetActivePage(f->TABdetail);  // its details follow the batch while shown
  for (int row = 1; row <= 4; ++row) {
    b.Go(row);
    SCOPED_TRACE(cases[row - 1].Fields);
    EXPECT_EQ(ShownNumbers(*f), cases[row - 1].Shown);
    EXPECT_TRUE(f->DBEtiedesi->Visible());  // the third party's label stays
  }
  // The list's codes of the links, and the labels of the details.
  EXPECT_EQ(b.Field("ETT_ETF_CODE")->GetAsString(), "F4");
  EXPECT_EQ(b.Field("ETT_ART_CODE")->GetAsString(), "VIS-M6");
  EXPECT_EQ(b.Field("ETT_TIE_CODE")->GetAsString(), "DUPONT");
  EXPECT_EQ(f->TBLarticle->Field("ART_DESI1")->GetAsString(), "Vis M6 x 20");
  EXPECT_EQ(f->TBLfmtetq->Field("ETF_DESI")->GetAsString(), "Format 4");
  RenderToPng(f, Shot("label-batch-detail-all-fields.png"));
  b.Go(1);
  RenderToPng(f, Shot("label-batch-detail-article-and-weight.png"));

  // Another format chosen in an edit: its list at once.
  ASSERT_TRUE(b.Edit());
  f->FormatChosen(3);
  EXPECT_EQ(ShownNumbers(*f), "2");
  b.Cancel();
}

TEST_F(ShellLabelBatches, TheLookupsOfTheDetailOpenTheSelectionsOfTheirLinks) {
  Exec("INSERT INTO TBLfmtetq (ETF_ID, ETF_CODE, ETF_FIELDS, ETF_FORMULE) VALUES (1, 'TOUT', '1;2;3;4;5;6;7;8;9', '#N')");
  Exec("INSERT INTO TBLtetetq (ETT_ID, ETT_ETF_ID, ETT_COLISF, ETT_NBCOLIS, ETT_FIRSTNO, ETT_COLIS1, ETT_COLIS2, "
       "ETT_DATCRE) VALUES (1, 1, '#N', 1, 1, '1', '1', '20261201')");
  auto* f = dynamic_cast<TFRMetiquette*>(OpenForm("FRMetiquette", ""));
  ASSERT_TRUE(f);
  f->PGC1->SetActivePage(f->TABdetail);
  // Each edits its link and shows its code; the delivery note's link names
  // no selection (its code is only typed). The other areas' selections are
  // not in this test's program: the format's is opened.
  for (auto [lookup, form] : {std::pair{f->DBLfmt, "FRMfmtetq"}, std::pair{f->DBLart, "FRMartselect"},
                              std::pair{f->DBLlot, "FRMlot"}, std::pair{f->DBLcdl, "FRMselligne"},
                              std::pair{f->DBLcdlof, "FRMsel_of"}, std::pair{f->DBLtie, "FRMtieselect"},
                              std::pair{f->DBLmvt, ""}}) {
    ASSERT_TRUE(lookup->Field() && lookup->Lookup()) << lookup->Name();
    EXPECT_EQ(lookup->Field()->Info->DetailForm, form) << lookup->Name();
  }
  EXPECT_EQ(f->DBLart->GetTheText(), "");
  EXPECT_EQ(mvtest::ModalOpenedBy([f] { f->DBLfmt->CallDetail(); }), "FRMfmtetq");
  EXPECT_EQ(f->DBLfmt->GetTheText(), "TOUT");
}

}  // namespace
