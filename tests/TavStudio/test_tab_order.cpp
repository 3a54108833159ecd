// The tab order of a designed form: the controls a container lists (a
// panel without tab stops left out, a drop panel kept, a navigator left
// out, the pages of a page control), the sort keys, the automatic order of
// the whole form answering for the form's own order only, and the dialog
// (one control, the arrows, "Auto W" and "Auto v", the pages that cannot be
// moved, "Valider" and "Annuler", the designer's selection given back).
#include <gtest/gtest.h>

#include "DesignerFixture.h"
#include "TavStudio/editors/UDsgnTabOrder.h"
#include "TavStudio/editors/UFrm.h"
#include "TavVcl/controls/KwButtons.h"
#include "platform/gui/StdCtrls.h"

using namespace dsgntest;

namespace {

// EDA and EDB share a top, EDA to the right; PANin's edits are out of
// order; PANlab holds a label only; PANdrop is an empty drop panel.
const char* const kOrderForm = R"(object FRMordre: TFRMordre
  Left = 0
  Top = 0
  Width = 700
  Height = 500
  object EDA: TKwEdit
    Left = 200
    Top = 10
    Width = 80
    Height = 21
    Hint = 'premier'
  end
  object EDB: TKwEdit
    Left = 10
    Top = 10
    Width = 80
    Height = 21
  end
  object EDC: TKwEdit
    Left = 10
    Top = 50
    Width = 80
    Height = 21
  end
  object PANdrop: TKwDropPanel
    Left = 10
    Top = 90
    Width = 100
    Height = 60
  end
  object PANin: TKwPanel
    Left = 300
    Top = 100
    Width = 200
    Height = 90
    Title = 'Cadre'
    object EDD: TKwEdit
      Left = 10
      Top = 40
      Width = 80
      Height = 21
    end
    object EDE: TKwEdit
      Left = 10
      Top = 10
      Width = 80
      Height = 21
    end
  end
  object PANlab: TKwPanel
    Left = 520
    Top = 10
    Width = 100
    Height = 60
    object LAB1: TKwLabel
      Left = 4
      Top = 4
      Width = 40
      Height = 13
      Caption = 'Seul'
    end
  end
  object NAV1: TKwDbNav
    Left = 10
    Top = 440
    Width = 200
    Height = 25
  end
  object PGC1: TKwPageControl
    Left = 10
    Top = 200
    Width = 300
    Height = 200
    ActivePage = TBS1
    object TBS1: TKwTabSheet
      Caption = 'Un'
      object EDF: TKwEdit
        Left = 10
        Top = 10
        Width = 80
        Height = 21
      end
    end
    object TBS2: TKwTabSheet
      Caption = 'Deux'
    end
  end
end
)";

class TabOrderTest : public DesignerTest {
protected:
  std::string FormText() const override { return kOrderForm; }
  void TearDown() override {
    TabOrderShowModal = nullptr;
    DesignerTest::TearDown();
  }
  TWinControl* W(const std::string& Name) const {
    return Name == D->Form->Name() ? D->Form : Find<TWinControl>(Name);
  }
  std::vector<std::string> Listed(const std::string& Container) const {
    std::vector<std::string> out;
    for (TWinControl* c : TabOrderControls(W(Container), D.get())) out.push_back(c->Name());
    return out;
  }
  std::vector<std::string> Lines(const TFOrderTab& Dialog) const {
    std::vector<std::string> out;
    for (int i = 0; i < Dialog.ListBox1->Count(); ++i) out.push_back(Dialog.LineControl(i)->Name());
    return out;
  }
  // Enabled: up, down, Auto W, Auto v, Valider.
  static std::vector<bool> States(const TFOrderTab& Dialog) {
    return {Dialog.SbUp->Enabled(), Dialog.SbDown->Enabled(), Dialog.BtAutoW->Enabled(), Dialog.BtAutoV->Enabled(),
            Dialog.BtOk->Enabled()};
  }
  using V = std::vector<std::string>;
};

TEST_F(TabOrderTest, WhatEachContainerLists) {
  EXPECT_EQ(Listed("FRMordre"), (V{"EDA", "EDB", "EDC", "PANdrop", "PANin", "PGC1"}));
  EXPECT_EQ(Listed("PANin"), (V{"EDD", "EDE"}));
  EXPECT_EQ(Listed("PANlab"), V{});
  EXPECT_EQ(Listed("PGC1"), (V{"TBS1", "TBS2"}));
  EXPECT_EQ(Listed("TBS1"), V{"EDF"});
  // A control of another owner is not the form's.
  auto* foreign = new TKwEdit(Host);
  foreign->SetParent(W("PANlab"));
  EXPECT_EQ(Listed("PANlab"), V{});
  EXPECT_EQ(TabOrderControls(nullptr, D.get()).size(), 0u);
}

TEST_F(TabOrderTest, TheSortKeys) {
  struct {
    int A, B;
    const char* Key6;
    const char* Key4;
  } cases[] = {
      {0, 0, "000000000000", "00000000"},
      {24, 120, "000024000120", "00240120"},
      {-5, 3, "000000000003", "00000003"},            // held at 0
      {12345, 1000000, "012345999999", "99999999"},  // held at the nines
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PositionKey6(c.A, c.B), c.Key6);
    EXPECT_EQ(PositionKey4(c.A, c.B), c.Key4);
  }
  // Text order: a higher top goes later whatever the left.
  EXPECT_LT(PositionKey6(10, 900), PositionKey6(11, 0));
}

TEST_F(TabOrderTest, AutoTabOrderAnswersForTheFormsOwnOrderOnly) {
  EXPECT_TRUE(FrmAutoTabOrder(D.get()));
  EXPECT_EQ(Listed("FRMordre"), (V{"EDB", "EDA", "EDC", "PANdrop", "PANin", "PGC1"}));
  EXPECT_EQ(Listed("PANin"), (V{"EDE", "EDD"}));
  // The form in order, its nested panel not: corrected, yet false.
  W("EDD")->SetTabOrder(0);
  ASSERT_EQ(Listed("PANin"), (V{"EDD", "EDE"}));
  EXPECT_FALSE(AutoTabOrder(D->Form, D.get()));
  EXPECT_EQ(Listed("PANin"), (V{"EDE", "EDD"}));
  EXPECT_FALSE(AutoTabOrder(D->Form, D.get()));
  // Same top and left: the current order stays.
  W("EDD")->SetBounds(10, 10, 80, 21);
  EXPECT_FALSE(SortTabOrderByPosition(W("PANin"), D.get()));
  EXPECT_EQ(Listed("PANin"), (V{"EDE", "EDD"}));
}

TEST_F(TabOrderTest, TheDialogsButtonsAutoOrdersAndValider) {
  TKwControlList before{C("EDC")};
  D->SetSelection(&before);
  std::vector<std::string> log;
  TabOrderShowModal = [&](TFOrderTab& Dlg) {
    EXPECT_EQ(Dlg.Caption(), "Ordre de tabulation");
    EXPECT_EQ(Lines(Dlg), (V{"EDA", "EDB", "EDC", "PANdrop", "PANin", "PGC1"}));
    EXPECT_EQ(Dlg.ListBox1->Items()[0], std::string("000\x01") + "EDA\x01\x01premier");
    EXPECT_EQ(Dlg.ListBox1->Items()[4], std::string("004\x01") + "PANin\x01" + "Cadre\x01");
    // The first line selected, on the surface too.
    EXPECT_EQ(Dlg.ListBox1->ItemIndex(), 0);
    EXPECT_EQ(D->Selection, TKwControlList{C("EDA")});
    EXPECT_EQ(States(Dlg), (std::vector<bool>{false, true, true, true, false}));
    // Down then up: the same control stays selected, Valider enabled.
    Dlg.SbDownClick(nullptr);
    EXPECT_EQ(Lines(Dlg)[1], "EDA");
    EXPECT_EQ(Dlg.ListBox1->ItemIndex(), 1);
    EXPECT_EQ(States(Dlg), (std::vector<bool>{true, true, true, true, true}));
    Dlg.ListBox1->SetItemIndex(5);
    Dlg.ListBox1Click(nullptr);
    EXPECT_EQ(D->Selection, TKwControlList{C("PGC1")});
    EXPECT_FALSE(Dlg.SbDown->Enabled());
    Dlg.SbDownClick(nullptr);  // the last line stays
    EXPECT_EQ(Lines(Dlg)[5], "PGC1");
    // Rows: top then left; columns: left then top.
    Dlg.BtAutoVClick(nullptr);
    EXPECT_EQ(Lines(Dlg), (V{"EDB", "EDC", "PANdrop", "PGC1", "EDA", "PANin"}));
    EXPECT_EQ(Dlg.ListBox1->ItemIndex(), 0);
    Dlg.BtAutoWClick(nullptr);
    EXPECT_EQ(Lines(Dlg), (V{"EDB", "EDA", "EDC", "PANdrop", "PANin", "PGC1"}));
    // The numbers shown stay the current orders until "Valider".
    EXPECT_EQ(Dlg.ListBox1->Items()[1].substr(0, 3), "000");
    log.push_back("shown");
    Dlg.BtOk->Click();
    return Dlg.ModalResult();
  };
  int modified = 0;
  D->OnModified = [&](TKwDesigner*) { ++modified; };
  ShowTabOrderDialog(D->Form, D.get());
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(Listed("FRMordre"), (V{"EDB", "EDA", "EDC", "PANdrop", "PANin", "PGC1"}));
  EXPECT_EQ(W("EDB")->TabOrder(), 0);
  EXPECT_EQ(W("PGC1")->TabOrder(), 5);
  EXPECT_GE(modified, 1);
  // The selection before the dialog is given back.
  EXPECT_EQ(D->Selection, before);
}

TEST_F(TabOrderTest, OneControlPagesAndCancel) {
  struct {
    const char* Container;
    V Lines;
    std::vector<bool> States;
  } cases[] = {
      {"TBS1", {"EDF"}, {false, false, false, false, false}},
      {"PGC1", {"TBS1", "TBS2"}, {false, false, false, false, false}},
      {"PANlab", {}, {false, false, false, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Container);
    bool shown = false;
    TabOrderShowModal = [&](TFOrderTab& Dlg) {
      shown = true;
      EXPECT_EQ(Lines(Dlg), c.Lines);
      EXPECT_EQ(Dlg.ListBox1->Enabled(), !c.Lines.empty());
      EXPECT_EQ(States(Dlg), c.States);
      EXPECT_TRUE(Dlg.BtCancel->Enabled());
      // Nothing moves where nothing may.
      Dlg.SbDownClick(nullptr);
      Dlg.BtAutoWClick(nullptr);
      EXPECT_EQ(Lines(Dlg), c.Lines);
      EXPECT_FALSE(Dlg.BtOk->Enabled());
      return mrOk;
    };
    ShowTabOrderDialog(W(c.Container), D.get());
    EXPECT_TRUE(shown);
  }
  // "Annuler" after a change: the orders stay. The designer's command on
  // the selected form opens the dialog on it.
  bool cancelled = false;
  TabOrderShowModal = [&](TFOrderTab& Dlg) {
    cancelled = true;
    Dlg.BtAutoWClick(nullptr);
    EXPECT_TRUE(Dlg.BtOk->Enabled());
    Dlg.BtCancel->Click();
    return Dlg.ModalResult();
  };
  D->SelectForm();
  D->ExecuteCommand(1);
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(Listed("FRMordre"), (V{"EDA", "EDB", "EDC", "PANdrop", "PANin", "PGC1"}));
}

}  // namespace
