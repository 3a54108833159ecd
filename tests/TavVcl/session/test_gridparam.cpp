// The column settings dialog driven by code while its modal loop runs: the
// lists built from the widths, the moves, and the order in which the
// columns and the fixed count come back. With TAV_SHEET_DIR set the dialog
// is also drawn there (docs/screenshots holds the reviewed copy).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/session/KwGridParam.h"
#include "TestDb.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

namespace {

std::vector<TColDef> Cols(std::initializer_list<std::pair<const char*, int>> Items) {
  std::vector<TColDef> v;
  for (const auto& [caption, width] : Items) {
    TColDef c;
    c.Caption = caption;
    c.Width = width;
    v.push_back(c);
  }
  return v;
}

std::string Shape(const std::vector<TColDef>& C) {
  std::string s;
  for (const TColDef& c : C) s += (s.empty() ? "" : " ") + c.Caption + ":" + std::to_string(c.Width);
  return s;
}

std::string Entries(TListBox* L) {
  std::string s;
  for (int i = 0; i < L->Count(); ++i) s += (s.empty() ? "" : ",") + L->Items().Get(i);
  return s;
}

// Runs EditGridParam; Drive acts on the shown dialog and ends it.
bool RunDialog(std::vector<TColDef>& C, int& Fixed, std::function<void(TFrmGridParam&)> Drive) {
  TTimer timer(nullptr);
  timer.SetInterval(10);
  timer.OnTimer = [&](TObject*) {
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (auto* d = dynamic_cast<TFrmGridParam*>(Screen->Forms(i)); d && d->Visible()) {
        timer.SetEnabled(false);
        Drive(*d);
        return;
      }
  };
  return EditGridParam(C, static_cast<int>(C.size()), Fixed);
}

TEST(GridParam, ListsAndFixedCountComeFromTheWidthsAndConfirmingKeepsTheStatedOrder) {
  auto c = Cols({{"Zero", 0}, {"Dix", 10}, {"Deux", 2}, {"Quinze", 15}});
  int fixed = 2;
  bool seen = false;
  EXPECT_TRUE(RunDialog(c, fixed, [&](TFrmGridParam& d) {
    seen = true;
    EXPECT_EQ(Entries(d.Lb), "Dix,Quinze");
    EXPECT_EQ(Entries(d.lbDispo), "Deux");
    EXPECT_EQ(d.FHiddenCount, 1);
    EXPECT_EQ(d.EdFixed->Value(), 1);
    EXPECT_EQ(d.EdTitle->Text(), "Dix");
    EXPECT_FALSE(d.BtnUp->Enabled());
    EXPECT_TRUE(d.BtnDn->Enabled());
    EXPECT_FALSE(d.EdWidth->Visible());
    if (const char* dir = std::getenv("TAV_SHEET_DIR"); dir && *dir)
      RenderToPng(&d, std::string(dir) + "/grid-settings-dialog.png");
    d.BtnOk->SendClick();
  }));
  ASSERT_TRUE(seen);
  EXPECT_EQ(Shape(c), "Dix:10 Zero:0 Deux:2 Quinze:15");
  EXPECT_EQ(fixed, 2);
}

TEST(GridParam, MovesTitlesAndTheFixedCountAreWrittenBack) {
  auto c = Cols({{"A", 10}, {"B", 12}, {"C", 2}, {"", 0}, {"D", 14}});
  int fixed = 0;
  EXPECT_TRUE(RunDialog(c, fixed, [](TFrmGridParam& d) {
    d.lbDispo->SetItemIndex(0);
    d.BtnAjoutClick(nullptr);  // C shown, width 20
    EXPECT_EQ(Entries(d.Lb), "A,B,D,C");
    EXPECT_EQ(d.lbDispo->Count(), 0);
    d.Lb->SetItemIndex(1);
    d.LbChange(nullptr);
    d.BtnRetClick(nullptr);  // B available, width 2
    EXPECT_EQ(Entries(d.Lb), "A,D,C");
    EXPECT_EQ(d.Lb->ItemIndex(), 1);  // the entry that took its place
    d.Lb->SetItemIndex(2);
    d.LbChange(nullptr);
    d.EdTitle->SetText("Cé");
    d.BtnUpClick(nullptr);  // stores the title, moves C above D
    d.BtnUpClick(nullptr);
    EXPECT_EQ(Entries(d.Lb), "C,A,D");
    EXPECT_FALSE(d.BtnUp->Enabled());
    d.EdFixed->SetValue(9);  // clamped to the column count
    d.SetModalResult(mrOk);
  }));
  // First displayed, never shown, available, other displayed.
  EXPECT_EQ(Shape(c), "Cé:20 :0 B:2 A:10 D:14");
  EXPECT_EQ(fixed, 5);
}

TEST(GridParam, CancelChangesNothingAndANegativeFixedCountBecomesZero) {
  auto c = Cols({{"A", 10}, {"B", 2}});
  const std::string before = Shape(c);
  int fixed = 1;
  EXPECT_FALSE(RunDialog(c, fixed, [](TFrmGridParam& d) {
    d.Lb->SetItemIndex(0);
    d.BtnRetClick(nullptr);
    d.BtnCancel->SendClick();
  }));
  EXPECT_EQ(Shape(c), before);
  EXPECT_EQ(fixed, 1);

  // A single displayed column: every column comes back; the fixed count is clamped at 0.
  auto one = Cols({{"H", 0}, {"S", 30}, {"V", 2}});
  fixed = 0;
  EXPECT_TRUE(RunDialog(one, fixed, [](TFrmGridParam& d) {
    d.EdFixed->SetValue(-3);
    d.SetModalResult(mrOk);
  }));
  EXPECT_EQ(Shape(one), "S:30 H:0 V:2");
  EXPECT_EQ(fixed, 0);

  // Nothing displayed: the order stays.
  auto none = Cols({{"X", 2}, {"Y", 0}});
  EXPECT_TRUE(RunDialog(none, fixed, [](TFrmGridParam& d) { d.SetModalResult(mrOk); }));
  EXPECT_EQ(Shape(none), "X:2 Y:0");
}

}  // namespace
