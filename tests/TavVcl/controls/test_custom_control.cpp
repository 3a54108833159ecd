// The custom control base: edit modes, rights, mouse rules, the theme's
// frame and the caption's designed place streamed with a form.
#include <gtest/gtest.h>

#include "TavVcl/controls/KwCustomControl.h"
#include "TavVcl/controls/KwLabel.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Streaming.h"
#include "platform/gui/TypInfo.h"

class TModeCtl : public TKwCustomControl {
  TAV_PERSISTENT(TModeCtl)
public:
  explicit TModeCtl(TComponent* AOwner) : TKwCustomControl(AOwner) { KwThemeManager->AddControl(this); }
  bool TextIsSecret() const override { return Secret; }
  bool Secret = false;
};
TAV_DEFINE_COMPONENT(TModeCtl, TKwCustomControl, m) {
  m.String("Caption", &TKwCustomControl::Caption, &TKwCustomControl::SetCaption);
}

// An own control embedding an edit, as the edit controls do.
class TInnerCtl : public TKwCustomControl {
public:
  explicit TInnerCtl(TComponent* AOwner) : TKwCustomControl(AOwner) {
    Edit = new TEdit(this);
    Edit->SetParent(this);
    Edit->SetBounds(0, 0, 100, 20);
    SetInnerEdit(Edit);
  }
  TEdit* Edit;
};

namespace {

class KwCustomControl : public ::testing::Test {
protected:
  void SetUp() override {
    KwCtrlsInitialize();
    RegisterClass(TModeCtl::StaticClass());
    Form.reset(TForm::CreateNew(nullptr));
    Form->SetName("FormModes");
    Form->SetBounds(40, 40, 400, 200);
    Ctl = new TModeCtl(Form.get());
    Ctl->SetName("Ctl1");
    Ctl->SetParent(Form.get());
    Ctl->SetBounds(100, 20, 120, 24);
    Ctl->SetCaption("Nom");
  }
  void TearDown() override {
    Form.reset();
    VclVer = 1;
    RealignControlsLocked = 0;
  }
  std::unique_ptr<TForm> Form;
  TModeCtl* Ctl = nullptr;
};

TEST_F(KwCustomControl, EditStateAndModeGiveTheModeTable) {
  struct Case {
    TEditMode Mode;
    TEditState State;
    TEditMode Current;
    bool Enabled;
    TCursor Cursor;
    bool TabStop;
    bool CanEdit;
  } cases[] = {
      {emStandard, {}, emStandard, true, crDefault, true, true},
      {emLock, {}, emLock, true, crArrow, false, false},
      {emDetail, {}, emDetail, true, crArrow, false, false},
      {emKey, {}, emKey, true, crDefault, true, false},
      {emStandard, {emKey, emDetail}, emKeyDisabled, false, crArrow, false, false},
      {emStandard, {emKey}, emKey, true, crDefault, true, true},
      {emStandard, {emLock, emDetail}, emDetail, true, crArrow, false, false},
      {emKey, {emLock}, emLock, true, crArrow, false, false},
      {emStandard, {emDisabled, emLock}, emDisabled, false, crArrow, false, false},
  };
  for (const Case& c : cases) {
    Ctl->SetEditState({});
    Ctl->SetEditMode(c.Mode);
    Ctl->SetEditState(c.State);
    EXPECT_EQ(Ctl->GetCurrentMode(), c.Current) << c.Mode << " " << c.State.Bits();
    EXPECT_EQ(Ctl->Enabled(), c.Enabled) << c.Mode << " " << c.State.Bits();
    EXPECT_EQ(Ctl->Cursor(), c.Cursor);
    EXPECT_EQ(Ctl->TabStop(), c.TabStop);
    EXPECT_EQ(Ctl->Color(), EMBkColor2[c.Current]);
    EXPECT_EQ(Ctl->CanEdit(), c.CanEdit);
    EXPECT_EQ(Ctl->CanClickButton(), c.CanEdit);
  }
}

TEST_F(KwCustomControl, DisablingFromOutsideGoesThroughTheEditState) {
  VclVer = 3;
  int changes = 0;
  Ctl->OnEditStateChange = [&](TObject* s) {
    EXPECT_EQ(s, Ctl);
    ++changes;
  };
  Ctl->SetEnabled(false);
  EXPECT_TRUE(Ctl->EditState().Contains(emDisabled));
  EXPECT_EQ(Ctl->Color(), 0x00FEEBDC);
  EXPECT_FALSE(Ctl->CaptionLabel()->Enabled());
  Ctl->SetEnabled(true);
  EXPECT_FALSE(Ctl->EditState().Contains(emDisabled));
  EXPECT_EQ(Ctl->Color(), EMBkColor4[emStandard]);
  EXPECT_GE(changes, 2);
}

TEST_F(KwCustomControl, RightsLockTheControlForGood) {
  Form->Show();
  Ctl->SetRightTag(1);
  EXPECT_FALSE(Ctl->Enabled());
  EXPECT_EQ(Ctl->EditMode(), emDisabled);
  Ctl->SetEnabled(true);
  EXPECT_FALSE(Ctl->Enabled());
  Ctl->SetEditMode(emStandard);
  EXPECT_EQ(Ctl->EditMode(), emDisabled);
  Ctl->SetRightTag(2);
  EXPECT_FALSE(Ctl->Visible());
  Ctl->SetVisible(true);
  EXPECT_FALSE(Ctl->Visible());
  EXPECT_FALSE(Ctl->CaptionLabel()->Visible());
}

TEST_F(KwCustomControl, FocusColoursFollowTheMode) {
  auto* other = new TModeCtl(Form.get());
  other->SetParent(Form.get());
  other->SetBounds(100, 80, 120, 24);
  Form->Show();
  Application->ProcessMessages();
  Ctl->SetFocus();
  EXPECT_TRUE(Ctl->IsFocused());
  EXPECT_TRUE(Ctl->CaptionLabel()->ControlFocused);
  EXPECT_EQ(Ctl->Color(), EMBkColor1[emStandard]);
  other->SetFocus();
  EXPECT_FALSE(Ctl->IsFocused());
  EXPECT_FALSE(Ctl->CaptionLabel()->ControlFocused);
  EXPECT_EQ(Ctl->Color(), EMBkColor2[emStandard]);
  VclVer = 4;
  Ctl->SetEditState({emKey});
  EXPECT_EQ(Ctl->Font().Color(), EMTxColor2_4[emKey]);
  Ctl->SetFocus();
  EXPECT_EQ(Ctl->Font().Color(), EMTxColor1[emKey]);
  EXPECT_EQ(Ctl->Color(), EMBkColorFocused4[emKey]);
}

TEST_F(KwCustomControl, LockedControlEatsClicksAndShiftRightClickCopiesItsText) {
  auto* other = new TModeCtl(Form.get());
  other->SetParent(Form.get());
  other->SetBounds(100, 80, 120, 24);
  Form->Show();
  Application->ProcessMessages();
  other->SetFocus();
  Ctl->SetText("ART-0042");
  Ctl->SetEditMode(emLock);
  SetClipboardText("avant");
  SimulateClick(Ctl, 5, 5);
  EXPECT_FALSE(Ctl->Focused());
  EXPECT_EQ(GetClipboardText(), "avant");
  SimulateClick(Ctl, 5, 5, mbRight, {ssShift});
  EXPECT_EQ(GetClipboardText(), "ART-0042");
  EXPECT_FALSE(Ctl->Focused());

  // A masked password is never copied.
  Ctl->Secret = true;
  Ctl->SetText("motdepasse");
  SetClipboardText("avant");
  SimulateClick(Ctl, 5, 5, mbRight, {ssShift});
  EXPECT_EQ(GetClipboardText(), "avant");

  // An editable control takes the click and copies nothing.
  Ctl->Secret = false;
  Ctl->SetEditMode(emStandard);
  SimulateClick(Ctl, 5, 5, mbRight, {ssShift});
  EXPECT_EQ(GetClipboardText(), "avant");
  SimulateClick(Ctl, 5, 5);
  EXPECT_TRUE(Ctl->Focused());
}

TEST_F(KwCustomControl, InnerEditFollowsTheModeAndKeepsAPasswordToItself) {
  auto* c = new TInnerCtl(Form.get());
  c->SetParent(Form.get());
  c->SetBounds(100, 80, 120, 24);
  Form->Show();
  Application->ProcessMessages();
  c->Edit->SetText("REF-7");
  c->SetEditMode(emLock);
  EXPECT_TRUE(c->Edit->ReadOnly());
  EXPECT_FALSE(c->Edit->TabStop());
  EXPECT_EQ(c->Edit->Cursor(), crArrow);
  EXPECT_FALSE(c->TextIsSecret());
  SetClipboardText("avant");
  SimulateClick(c, 110, 10, mbRight, {ssShift});
  EXPECT_EQ(GetClipboardText(), "REF-7");
  c->Edit->SetPasswordChar(U'*');
  EXPECT_TRUE(c->TextIsSecret());
  SetClipboardText("avant");
  SimulateClick(c, 110, 10, mbRight, {ssShift});
  EXPECT_EQ(GetClipboardText(), "avant");
  c->SetEditMode(emDisabled);
  EXPECT_FALSE(c->Edit->Enabled());
  c->SetEditMode(emStandard);
  EXPECT_FALSE(c->Edit->ReadOnly());
  EXPECT_TRUE(c->Edit->Enabled());
}

TEST_F(KwCustomControl, ThemeFrameIsPaintedAroundTheClientArea) {
  ASSERT_EQ(KwThemeManager->CurrentTheme(), wtWinXp);
  EXPECT_EQ(Ctl->BorderStyle(), bsNone);
  EXPECT_EQ(Ctl->BorderWidth(), 2);
  Form->Show();
  Application->ProcessMessages();
  TBitmap b;
  PaintTo(Ctl, b);
  ASSERT_EQ(b.Width(), 120);
  EXPECT_EQ(b.Canvas().Pixel(0, 0), XP_EDIT_ACTIVE_BORDER);
  EXPECT_EQ(b.Canvas().Pixel(119, 23), XP_EDIT_ACTIVE_BORDER);
  EXPECT_EQ(b.Canvas().Pixel(1, 1), ColorToRGB(Ctl->Color()));
  EXPECT_EQ(b.Canvas().Pixel(118, 12), ColorToRGB(Ctl->Color()));

  KwThemeManager->SetCurrentTheme(wtWin32);
  EXPECT_EQ(Ctl->BorderStyle(), bsSingle);
  TCreateParams p;
  Ctl->CreateParams(p);
  EXPECT_TRUE(p.ExStyle & WS_EX_CLIENTEDGE);
  KwThemeManager->SetCurrentTheme(wtWinXp);
  Ctl->CreateParams(p = TCreateParams{});
  EXPECT_FALSE(p.ExStyle & WS_EX_CLIENTEDGE);
}

TEST_F(KwCustomControl, DesignedCaptionPlaceRoundTripsThroughTheFormDescription) {
  Form->Show();
  Application->ProcessMessages();
  TRect designed = Ctl->CaptionLabel()->BoundsRect();
  ASSERT_TRUE(Ctl->CaptionLabel()->Visible());
  Ctl->DesignInfo().Text = "notes du concepteur";
  Ctl->DesignInfo().Flag2 = true;
  std::string text = WriteComponentToText(Form.get());
  ASSERT_NE(text.find("DesignInfo"), std::string::npos) << text;

  // The control moved since the description was written: the caption stays
  // where it was designed.
  std::string moved = text;
  size_t at = moved.find("Left = 100");
  ASSERT_NE(at, std::string::npos) << text;
  moved.replace(at, 10, "Left = 200");
  RealignControlsLocked = 1;
  std::unique_ptr<TForm> loaded(TForm::CreateNew(nullptr));
  ReadComponentFromText(loaded.get(), moved);
  auto* c = dynamic_cast<TModeCtl*>(loaded->FindComponent("Ctl1"));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Left(), 200);
  EXPECT_EQ(c->DesignInfo().Version, 101);
  EXPECT_EQ(c->DesignInfo().Text, "notes du concepteur");
  EXPECT_TRUE(c->DesignInfo().Flag2);
  EXPECT_FALSE(c->DesignInfo().Flag1);
  EXPECT_EQ(c->CaptionLabel()->BoundsRect(), designed);
  EXPECT_EQ(c->CaptionLabel()->Parent(), loaded.get());
  // Shown as designed, also while the captions are not realigned (as in a
  // generated program); a caption hidden in the designer stays hidden.
  EXPECT_TRUE(c->CaptionLabel()->Visible());
  std::string hidden = moved;
  const size_t list = hidden.find("DesignInfo"), end = hidden.find(')', list);
  const size_t flag = hidden.rfind("True", end);
  ASSERT_TRUE(flag != std::string::npos && flag > list) << hidden;
  hidden.replace(flag, 4, "False");
  std::unique_ptr<TForm> unlabelled(TForm::CreateNew(nullptr));
  ReadComponentFromText(unlabelled.get(), hidden);
  auto* u = dynamic_cast<TModeCtl*>(unlabelled->FindComponent("Ctl1"));
  ASSERT_TRUE(u);
  EXPECT_FALSE(u->CaptionLabel()->Visible());

  // Without the version-101 part the caption is placed by the rules.
  RealignControlsLocked = 0;
  std::string old = text;
  size_t d = old.find("DesignInfo");
  size_t open = old.find('(', d), close = old.find(')', d);
  ASSERT_TRUE(open != std::string::npos && close != std::string::npos);
  old.replace(open, close - open + 1, "(\n      100\n      False\n      False\n      '')");
  std::unique_ptr<TForm> fallback(TForm::CreateNew(nullptr));
  ReadComponentFromText(fallback.get(), old);
  auto* f = dynamic_cast<TModeCtl*>(fallback->FindComponent("Ctl1"));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->DesignInfo().Version, 100);
  fallback->Show();
  Application->ProcessMessages();
  EXPECT_EQ(f->CaptionLabel()->Left() + f->CaptionLabel()->Width(), 100);
}

}  // namespace
