// The dictionary object chooser offscreen over an in-memory dictionary:
// the report kind's columns with the main table's prefix, the sort with
// ties broken by the other columns, the type-ahead search skipping the
// kind prefix (its pause and backspace), the empty list, the delete mode
// and the select entry points (by name, by object, for a prefix edit).
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>

#include "TavReport2/dialogs/KwDlgSelect2.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/Grids.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

namespace object_chooser {

struct TDico : TKwDictionary {
  using TKwDictionary::FindLocal;
  std::vector<std::string> Deleted;
  int DeleteObject(TKwDicoObject* Obj) override {
    Deleted.push_back(Obj->Name());
    return TKwDictionary::DeleteObject(Obj);
  }
  TKwDicoObject* Add(TKwDicoCategory Kind, const std::string& Key, const std::string& Name, const std::string& Hint,
                     std::vector<std::string> Infos) {
    auto o = NewDicoObject(this, Kind);
    TKwDicoHeader h;
    h.Kind = Kind;
    h.Key = Key;
    h.Name = Name;
    h.Hint = Hint;
    o->SetHeader(h);
    o->SetInfos(std::move(Infos));
    return AddObject(std::move(o));
  }
};

struct TBoxes {
  std::vector<std::string> Shown;
  std::deque<int> Answers;
  TDialogHooks Saved;
  TBoxes() {
    TDialogHooks hooks = DialogHooks();
    hooks.MessageBox = [this](const TMessageBoxRequest& R) {
      Shown.push_back(R.Text);
      if (Answers.empty()) return 1;
      const int a = Answers.front();
      Answers.pop_front();
      return a;
    };
    Saved = SetDialogHooks(hooks);
  }
  ~TBoxes() { SetDialogHooks(Saved); }
};

// Three reports on two tables, a table, a menu; the designer names a
// report's main table by its name, older objects by its identifier.
struct TFixture {
  TDico D;
  TFixture() {
    D.Add(dcTable, "Tbl00001", "TBLligcomde", "OF", {"", "", "CDL_"});
    D.Add(dcTable, "Tbl00002", "TBLarticle", "Articles", {"", "", "ART_"});
    D.Add(dcFastReport, "Rpf00001", "RPFof01", "Fiche OF", {"", "<r/>", "Tbl00001"});
    D.Add(dcFastReport, "Rpf00002", "RPFarticles", "Liste", {"", "<r/>", "TBLarticle"});
    D.Add(dcFastReport, "Rpf00003", "RPFof02", "Autre fiche", {"", "<r/>", "Tbl00001"});
    D.Add(dcMenu, "Mnu00001", "MNUmain", "", {});
  }
  static std::string Grid(const TFDlgSelect2& F) {
    std::string r;
    for (int row = 0; row < F.Sg->RowCount(); ++row) {
      r += row ? "|" : "";
      for (int c = 0; c < F.Sg->ColCount(); ++c) r += (c ? "," : "") + F.Sg->Cells(c, row);
    }
    return r;
  }
};

TEST(ObjectChooser, ReportsAreListedWithTheirTablePrefixAndSortedWithTies) {
  TFixture t;
  TFDlgSelect2 f;
  f.Prepare(&t.D, dcFastReport, smSelect, "rpfof02", "");
  EXPECT_EQ(TFixture::Grid(f), "RPFarticles,ART,Liste|RPFof01,CDL,Fiche OF|RPFof02,CDL,Autre fiche");
  EXPECT_EQ(f.KwLabel1->Caption(), "(3 objets listés)");
  EXPECT_NE(f.LbInfo->Caption().find("l'objet RAPPORT à modifier"), std::string::npos);
  EXPECT_EQ(f.RowObject(f.Sg->Row())->Name(), "RPFof02");
  // The top panel's picture, 55 x 55 at its right.
  EXPECT_EQ(f.Image1->Parent(), f.Panel2);
  EXPECT_EQ(f.Image1->Picture().Width(), 55);
  EXPECT_EQ(f.Image1->Picture().Height(), 55);
  EXPECT_EQ(f.Image1->Width(), 55);
  EXPECT_LE(f.Image1->Left() + f.Image1->Width(), f.Panel2->Width());
  EXPECT_GT(f.Image1->Left(), f.LbInfo->Left() + f.LbInfo->Width());
  // TAV_SHOT_DIR keeps a picture of it.
  if (const char* dir = std::getenv("TAV_SHOT_DIR"); dir && *dir) {
    f.Show();
    RenderToPng(&f, std::string(dir) + "/report-designer-object-chooser.png");
    f.Hide();
  }
  // By prefix: the two CDL reports tie and keep the name order; the current object stays current.
  f.Sort(1);
  EXPECT_EQ(TFixture::Grid(f), "RPFarticles,ART,Liste|RPFof01,CDL,Fiche OF|RPFof02,CDL,Autre fiche");
  f.Sort(2);
  EXPECT_EQ(TFixture::Grid(f), "RPFof02,CDL,Autre fiche|RPFof01,CDL,Fiche OF|RPFarticles,ART,Liste");
  EXPECT_EQ(f.RowObject(f.Sg->Row())->Name(), "RPFof02");
  // Tables start sorted by their prefix.
  TFDlgSelect2 tables;
  tables.Prepare(&t.D, dcTable, smSelect, "", "");
  EXPECT_EQ(tables.SortColumn(), 1);
  EXPECT_EQ(TFixture::Grid(tables), "TBLarticle,ART,Articles|TBLligcomde,CDL,OF");
}

TEST(ObjectChooser, TypeAheadSkipsTheKindPrefixAndRestartsAfterAPause) {
  TFixture t;
  TFDlgSelect2 f;
  uint32_t now = 1000;
  f.Tick = [&] { return now; };
  f.Prepare(&t.D, dcFastReport, smSelect, "", "");
  f.SearchReset();
  auto name = [&] { return f.RowObject(f.Sg->Row())->Name(); };
  EXPECT_EQ(name(), "RPFarticles");
  for (char32_t k : {U'o', U'f', U'0', U'2'}) {
    EXPECT_TRUE(f.KeyPressed(k));
    now += 300;
  }
  EXPECT_EQ(f.SearchText(), "OF02");
  EXPECT_EQ(name(), "RPFof02");
  f.KeyPressed(8);
  EXPECT_EQ(f.SearchText(), "OF0");
  EXPECT_EQ(name(), "RPFof01");
  // Nothing matches: the row stays.
  f.KeyPressed(U'x');
  EXPECT_EQ(name(), "RPFof01");
  // After a pause of more than a second a new search starts.
  now += 1500;
  f.KeyPressed(U'a');
  EXPECT_EQ(f.SearchText(), "A");
  EXPECT_EQ(name(), "RPFarticles");
  // Enter and Escape are the form's.
  EXPECT_FALSE(f.KeyPressed(13));
}

TEST(ObjectChooser, DeleteModeAsksThenDeletesAndMovesUp) {
  TFixture t;
  TBoxes boxes;
  TFDlgSelect2 f;
  f.Prepare(&t.D, dcFastReport, smDelete, "", "");
  EXPECT_EQ(f.BtCancel->Caption(), "Retour");
  EXPECT_TRUE(f.BtDelete->Visible());
  EXPECT_FALSE(f.BtSelect->Visible());
  f.MoveToRow(2);
  boxes.Answers = {1};  // Non
  f.BtDeleteClick(nullptr);
  EXPECT_TRUE(t.D.Deleted.empty());
  EXPECT_EQ(boxes.Shown.back(),
            "Suppression définitive de :          \n   RPFof02\n   Autre fiche\nConfirmez-vous ?");
  boxes.Answers = {0, 0, 0};
  f.BtDeleteClick(nullptr);
  EXPECT_EQ(t.D.Deleted, std::vector<std::string>{"RPFof02"});
  EXPECT_EQ(f.Sg->Row(), 1);
  EXPECT_EQ(t.D.ItemByName("RPFof02", dcFastReport), nullptr);
  f.BtDeleteClick(nullptr);
  f.BtDeleteClick(nullptr);
  EXPECT_EQ(t.D.Deleted.size(), 3u);
  EXPECT_FALSE(f.Sg->Visible());
  EXPECT_FALSE(f.BtDelete->Enabled());
  // A double click does not close in delete mode; with no object the cancel button keeps its caption.
  f.SgDblClick(nullptr);
  EXPECT_EQ(f.ModalResult(), mrNone);
  TFDlgSelect2 empty;
  empty.Prepare(&t.D, dcImage, smDelete, "", "");
  EXPECT_FALSE(empty.Sg->Visible());
  EXPECT_FALSE(empty.BtSelect->Visible());
  EXPECT_EQ(empty.BtCancel->Caption(), "Annuler");
}

TEST(ObjectChooser, SelectObjectAnswersTheChosenName) {
  TFixture t;
  bool ok = true;
  TTimer timer(nullptr);
  timer.SetInterval(10);
  timer.OnTimer = [&](TObject*) {
    for (int i = 0; i < Screen->FormCount(); ++i) {
      auto* f = dynamic_cast<TFDlgSelect2*>(Screen->Forms(i));
      if (!f || !f->Visible() || f->ModalResult() != mrNone) continue;
      if (ok) {
        f->MoveToRow(0);
        f->SgDblClick(nullptr);
      } else {
        f->SetModalResult(mrCancel);
      }
    }
  };
  std::string name = "RPFof01";
  EXPECT_TRUE(SelectObject(dcFastReport, name, &t.D));
  EXPECT_EQ(name, "RPFarticles");
  ok = false;
  name = "RPFof01";
  EXPECT_FALSE(SelectObject(dcFastReport, name, &t.D));
  EXPECT_EQ(name, "");
}

// The object and prefix-edit entry points: the row they start on, what OK
// hands back, and Cancel leaving the object or the edit as they were.
TEST(ObjectChooser, TheObjectAndPrefixEditEntryPointsStartOnTheirRowAndAnswerOnOk) {
  TFixture t;
  TKwDicoObject* of01 = t.D.FindLocal("RPFof01", dcFastReport);
  TKwDicoObject* of02 = t.D.FindLocal("RPFof02", dcFastReport);
  ASSERT_TRUE(of01 && of02);
  std::string started;
  int choose = -1;  // the row chosen, -1 cancels
  TTimer timer(nullptr);
  timer.SetInterval(10);
  timer.OnTimer = [&](TObject*) {
    for (int i = 0; i < Screen->FormCount(); ++i) {
      auto* f = dynamic_cast<TFDlgSelect2*>(Screen->Forms(i));
      if (!f || !f->Visible() || f->ModalResult() != mrNone) continue;
      started = f->RowObject(f->Sg->Row())->Name();
      if (choose < 0) {
        f->SetModalResult(mrCancel);
      } else {
        f->MoveToRow(choose);
        f->SgDblClick(nullptr);
      }
    }
  };
  struct TObjectCase {
    TKwDicoObject* Start;
    int Choose;
    const char *Started, *Answer;
    bool Ok;
  } objects[] = {
      {of02, 0, "RPFof02", "RPFarticles", true},
      {nullptr, 1, "RPFarticles", "RPFof01", true},
      {of02, -1, "RPFof02", "RPFof02", false},
  };
  for (const TObjectCase& c : objects) {
    TKwDicoObject* obj = c.Start;
    choose = c.Choose;
    EXPECT_EQ(SelectObject(dcFastReport, obj, smSelect, &t.D), c.Ok);
    EXPECT_EQ(started, c.Started);
    ASSERT_TRUE(obj);
    EXPECT_EQ(obj->Name(), c.Answer);
  }
  struct TEditCase {
    const char *Text, *Prefix;
    int Choose;
    const char *Started, *FullText;
    bool Ok;
  } edits[] = {
      {"of02", "ART", 0, "RPFof02", "RPFarticles", true},  // the edit's text wins over the prefix
      {"", "CDL", 1, "RPFof01", "RPFof01", true},
      {"", "ART", -1, "RPFarticles", "RPF", false},
  };
  for (const TEditCase& c : edits) {
    TKwPrefixEdit edit(nullptr);
    edit.SetPrefix("RPF");
    edit.SetText(c.Text);
    choose = c.Choose;
    EXPECT_EQ(SelectObject(dcFastReport, edit, c.Prefix, &t.D), c.Ok) << c.Text << c.Prefix;
    EXPECT_EQ(started, c.Started) << c.Text << c.Prefix;
    EXPECT_EQ(edit.FullText(), c.FullText) << c.Text << c.Prefix;
    EXPECT_EQ(edit.Prefix(), "RPF");
  }
}

}  // namespace object_chooser
