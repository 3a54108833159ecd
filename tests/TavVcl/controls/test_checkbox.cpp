// Check boxes and radio buttons on a form shown offscreen, driven by
// simulated keys and mouse: OnChange counts, radio groups turning their
// siblings off, the caption label as part of the control, and the glyph
// cell each state shows.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "KwControlTest.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPanels.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Streaming.h"

namespace {

// Records the buttons a checked sibling turned off.
class TRecordingRadio : public TKwCustomRadioButton {
public:
  explicit TRecordingRadio(TComponent* AOwner) : TKwCustomRadioButton(AOwner) {}
  void SiblingsOff(TKwCustomRadioButton* Sender) override { Off.push_back(Sender); }
  std::vector<TKwCustomRadioButton*> Off;
};

class KwCheckBoxTest : public KwControlTest {
protected:
  template <class T>
  T* Add(TWinControl* Parent, int X, int Y, const std::string& Caption = "") {
    auto* c = new T(Form.get());
    c->SetParent(Parent);
    c->SetCaptionPos(cpRight);
    c->SetLeft(X);
    c->SetTop(Y);
    c->SetCaption(Caption);
    c->OnChange = [this, c](TObject*) { ++Changes[c]; };
    return c;
  }
  std::map<TObject*, int> Changes;
};

TEST_F(KwCheckBoxTest, CheckBoxTogglesByClickSpaceAndItsCaption) {
  auto* box = Add<TKwCheckBox>(Form.get(), 20, 20, "Facturé");
  auto* other = Add<TKwCheckBox>(Form.get(), 20, 60, "Livré");
  Form->Show();
  EXPECT_EQ(box->Width(), 13);
  EXPECT_TRUE(box->TabStop());
  // Setting the same value still reports.
  box->SetChecked(false);
  EXPECT_EQ(Changes[box], 1);
  SimulateClick(box, 5, 5);
  EXPECT_TRUE(box->Checked());
  EXPECT_TRUE(box->Focused());
  EXPECT_EQ(Changes[box], 2);
  // A double click toggles for its first click and once more.
  SimulateDblClick(box, 5, 5);
  EXPECT_TRUE(box->Checked());
  EXPECT_EQ(Changes[box], 4);
  // Space: pressed and hot while down, toggles on release.
  SimulateKeyDown(VK_SPACE);
  EXPECT_TRUE(box->Pressed());
  EXPECT_TRUE(box->Hot());
  EXPECT_EQ(box->GlyphOffset(), 84);
  SimulateKeyUp(VK_SPACE);
  EXPECT_FALSE(box->Checked());
  EXPECT_FALSE(box->Pressed());
  // The caption label is part of the control: a click on it toggles.
  TKwLabel* label = other->CaptionLabel();
  ASSERT_TRUE(label->Visible());
  EXPECT_GE(label->Left(), other->Left() + other->Width());
  SimulateClick(label, 3, 3);
  EXPECT_TRUE(other->Focused());
  EXPECT_TRUE(other->Checked());
  EXPECT_EQ(Changes[other], 1);
  // The accelerator of the caption toggles too.
  box->SetCaption("&Facturé");
  SimulateKey('F', {ssAlt}, U'f');
  EXPECT_TRUE(box->Checked());
  EXPECT_TRUE(box->Focused());
  // Locked, nothing toggles.
  box->SetEditMode(emLock);
  SimulateClick(box, 5, 5);
  EXPECT_TRUE(box->Checked());
}

TEST_F(KwCheckBoxTest, GlyphCellFollowsTheState) {
  auto* box = Add<TKwCheckBox>(Form.get(), 20, 20);
  Form->Show();
  struct Case {
    bool Enabled, Checked, Hot, Pressed;
    int Offset;
  } cases[] = {
      {true, false, false, false, 0},  {true, true, false, false, 56}, {true, false, true, false, 14},
      {true, true, true, false, 70},   {true, false, false, true, 14}, {true, true, false, true, 70},
      {true, false, true, true, 28},   {true, true, true, true, 84},   {false, false, true, true, 42},
      {false, true, false, false, 98},
  };
  TBitmap shot;
  box->SetFocus();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Offset));
    box->SetEnabled(c.Enabled);
    box->SetChecked(c.Checked);
    if (c.Enabled && c.Pressed) {
      // Pressed by the mouse; hot while the cursor stays on the box.
      SimulateMouseDown(box, mbLeft, 5, 5);
      SimulateMouseMove(box, c.Hot ? 6 : 40, c.Hot ? 6 : 40, {ssLeft});
    } else if (c.Enabled) {
      if (c.Hot)
        box->MouseEnter();
      else
        box->MouseLeave();
    }
    EXPECT_EQ(box->GlyphOffset(), c.Offset);
    // The cell is copied unscaled at the control's corner.
    PaintTo(box, shot);
    TBitmap& strip = *KwPictures.CheckBox;
    for (int p : {3, 6, 9})
      EXPECT_EQ(shot.Canvas().Pixel(p, p), strip.Canvas().Pixel(p, c.Offset + p)) << p;
    if (c.Pressed && c.Enabled) {
      // Released away from the box: no click.
      SimulateMouseUp(box, mbLeft, 40, 40);
      EXPECT_EQ(box->Checked(), c.Checked);
      EXPECT_FALSE(box->Pressed());
    }
  }
}

TEST_F(KwCheckBoxTest, RadioGroupsTurnTheirSiblingsOff) {
  auto* panel = new TKwPanel(Form.get());
  panel->SetParent(Form.get());
  panel->SetBounds(10, 10, 200, 200);
  auto* first = Add<TRecordingRadio>(panel, 10, 10, "Un");
  auto* second = Add<TRecordingRadio>(panel, 10, 30, "Deux");
  auto* third = Add<TRecordingRadio>(panel, 10, 50, "Trois");
  auto* plain = Add<TRecordingRadio>(panel, 10, 70, "Case");  // same group, check-box style
  plain->SetRadioBtnStyle(false);
  auto* group1 = Add<TRecordingRadio>(panel, 100, 10, "Autre groupe");
  group1->SetGroupIndex(1);  // at run time: it becomes the checked one
  EXPECT_TRUE(group1->Checked());
  auto* elsewhere = Add<TRecordingRadio>(Form.get(), 250, 10, "Ailleurs");
  Form->Show();
  first->SetChecked(true);
  plain->SetChecked(true);
  elsewhere->SetChecked(true);
  Changes.clear();
  for (TRecordingRadio* r : {first, second, third, plain, group1, elsewhere}) r->Off.clear();

  second->SetChecked(true);
  EXPECT_FALSE(first->Checked());
  EXPECT_TRUE(second->Checked());
  EXPECT_FALSE(third->Checked());
  EXPECT_FALSE(plain->Checked());
  EXPECT_TRUE(group1->Checked());
  EXPECT_TRUE(elsewhere->Checked());
  // Radio style reports changes only; the check-box style reports always.
  EXPECT_EQ(Changes[first], 1);
  EXPECT_EQ(Changes[second], 1);
  EXPECT_EQ(Changes[third], 0);
  EXPECT_EQ(Changes[plain], 1);
  EXPECT_EQ(Changes[group1] + Changes[elsewhere], 0);
  // Only the checked one keeps the tab stop; each one turned off heard it.
  EXPECT_TRUE(second->TabStop());
  for (TRecordingRadio* r : {first, third, plain}) {
    EXPECT_FALSE(r->TabStop());
    EXPECT_EQ(r->Off, std::vector<TKwCustomRadioButton*>{r});
  }
  EXPECT_TRUE(second->Off.empty());
  EXPECT_TRUE(group1->Off.empty());

  // Space and the accelerator never uncheck a checked radio button.
  second->SetFocus();
  SimulateKey(VK_SPACE, {}, U' ');
  EXPECT_TRUE(second->Checked());
  second->LabelFocusedOnAccelChar(second->CaptionLabel());
  EXPECT_TRUE(second->Checked());
  EXPECT_EQ(Changes[second], 1);
  // Space on an unchecked one checks it; so does its caption's click.
  third->SetFocus();
  SimulateKey(VK_SPACE, {}, U' ');
  EXPECT_TRUE(third->Checked());
  EXPECT_FALSE(second->Checked());
  SimulateClick(first->CaptionLabel(), 2, 2);
  EXPECT_TRUE(first->Checked());
  EXPECT_FALSE(third->Checked());
  // Neither does the mouse: a click or a double click leaves it checked.
  Changes.clear();
  int clicks = 0;
  first->OnClick = [&](TObject*) { ++clicks; };
  SimulateClick(first, 5, 5);
  EXPECT_TRUE(first->Checked());
  EXPECT_EQ(clicks, 1);
  SimulateDblClick(third, 5, 5);
  EXPECT_TRUE(third->Checked());
  EXPECT_FALSE(first->Checked());
  EXPECT_EQ(Changes[first], 1);
  EXPECT_EQ(Changes[third], 1);
  // In check-box style it toggles like a check box.
  SimulateClick(plain, 5, 5);
  EXPECT_TRUE(plain->Checked());
  SimulateClick(plain, 5, 5);
  EXPECT_FALSE(plain->Checked());
}

TEST_F(KwCheckBoxTest, RadioButtonDrawsItsCellOnTheParentColour) {
  Form->SetColor(0x00336699);
  auto* radio = Add<TKwRadioButton>(Form.get(), 20, 20);
  radio->SetBounds(20, 20, 26, 26);  // the cell stretched over the client area
  radio->SetChecked(true);
  Form->Show();
  TBitmap shot;
  PaintTo(radio, shot);
  EXPECT_EQ(shot.Canvas().Pixel(0, 0), static_cast<TColor>(0x00336699)) << "the strip's background is transparent";
  TBitmap& strip = *KwPictures.RadioButton;
  EXPECT_EQ(shot.Canvas().Pixel(13, 13), strip.Canvas().Pixel(6, 56 + 6));
  // Without radio style: the check-box cell, stretched, opaque.
  radio->SetRadioBtnStyle(false);
  PaintTo(radio, shot);
  EXPECT_EQ(shot.Canvas().Pixel(13, 13), KwPictures.CheckBox->Canvas().Pixel(6, 56 + 6));
  EXPECT_EQ(shot.Canvas().Pixel(0, 0), KwPictures.CheckBox->Canvas().Pixel(0, 56));
}

TEST_F(KwCheckBoxTest, FormDescriptionKeepsGroupsAndMarks) {
  RegisterClasses({&TKwCheckBox::StaticClass(), &TKwRadioButton::StaticClass()});
  std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
  auto* box = new TKwCheckBox(form.get());
  box->SetParent(form.get());
  box->SetName("ChkActif");
  box->SetChecked(true);
  auto* a = new TKwRadioButton(form.get());
  a->SetParent(form.get());
  a->SetName("RbtA");
  auto* b = new TKwRadioButton(form.get());
  b->SetParent(form.get());
  b->SetName("RbtB");
  b->SetGroupIndex(2);
  b->SetRadioBtnStyle(false);
  // Checked in group 3, read before its group: the checked one of group 0
  // keeps its mark.
  auto* c = new TKwRadioButton(form.get());
  c->SetParent(form.get());
  c->SetName("RbtC");
  c->SetGroupIndex(3);
  a->SetChecked(true);
  EXPECT_TRUE(c->Checked());
  const std::string text = WriteComponentToText(form.get());
  std::unique_ptr<TForm> loaded(TForm::CreateNew(nullptr));
  ReadComponentFromText(loaded.get(), text);
  auto* box2 = dynamic_cast<TKwCheckBox*>(loaded->FindComponent("ChkActif"));
  auto* a2 = dynamic_cast<TKwRadioButton*>(loaded->FindComponent("RbtA"));
  auto* b2 = dynamic_cast<TKwRadioButton*>(loaded->FindComponent("RbtB"));
  ASSERT_TRUE(box2 && a2 && b2) << text;
  EXPECT_TRUE(box2->Checked());
  EXPECT_TRUE(a2->Checked()) << text;
  auto* c2 = dynamic_cast<TKwRadioButton*>(loaded->FindComponent("RbtC"));
  ASSERT_NE(c2, nullptr);
  EXPECT_TRUE(c2->Checked());
  EXPECT_EQ(c2->GroupIndex(), 3);
  EXPECT_TRUE(c2->TabStop());
  EXPECT_EQ(b2->GroupIndex(), 2);
  EXPECT_TRUE(b2->Checked()) << "checked by its group change, read back as stored";
  EXPECT_FALSE(b2->RadioBtnStyle());
}

TEST_F(KwCheckBoxTest, AHandWrittenDescriptionShowsItsCaptionsUnderTheRuntimeLock) {
  // A screen opened in the client reads its description with the
  // realignment lock raised; written by hand, it holds no designed place for
  // its captions, which are then placed by the rules, right or left.
  RegisterClasses({&TKwCheckBox::StaticClass(), &TKwRadioButton::StaticClass()});
  const std::string text =
      "object F: TForm\n"
      "  ClientWidth = 400\n"
      "  ClientHeight = 100\n"
      "  object ChkOf: TKwCheckBox\n"
      "    Left = 200\n    Top = 10\n    Width = 16\n"
      "    CaptionPos = cpRight\n    Caption = 'Recalcul quantité OF :'\n"
      "  end\n"
      "  object RbtTab: TKwRadioButton\n"
      "    Left = 200\n    Top = 40\n    Width = 16\n"
      "    Caption = 'Tabulation'\n"
      "  end\n"
      "end\n";
  TKwRealignLock locked;
  std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
  ReadComponentFromText(form.get(), text);
  form->Show();
  Application->ProcessMessages();
  auto* box = dynamic_cast<TKwCheckBox*>(form->FindComponent("ChkOf"));
  auto* radio = dynamic_cast<TKwRadioButton*>(form->FindComponent("RbtTab"));
  ASSERT_TRUE(box && radio);
  EXPECT_TRUE(box->CaptionLabel()->Visible());
  EXPECT_EQ(box->CaptionLabel()->Left(), 200 + 16 + 6);
  EXPECT_EQ(box->CaptionLabel()->Top(), 10);
  EXPECT_TRUE(radio->CaptionLabel()->Visible());
  EXPECT_EQ(radio->CaptionLabel()->Left() + radio->CaptionLabel()->Width(), 200);
  // Later moves keep the lock's rule: the caption stays where it was put.
  const TRect placed = box->CaptionLabel()->BoundsRect();
  box->SetTop(70);
  EXPECT_EQ(box->CaptionLabel()->BoundsRect(), placed);
  // Hidden with its control.
  box->SetVisible(false);
  EXPECT_FALSE(box->CaptionLabel()->Visible());
}

}  // namespace
