// Speed buttons, push buttons and edit buttons driven by scripted mouse and
// keys: groups, clicks, the drop-down part, Default/Cancel, the focus
// border, the menu instead of a click, and the faces they paint.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <utility>
#include <memory>
#include <vector>

#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwCustomControl.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"

namespace {

// A menu that records where and in which button state it was opened
// instead of running its own loop.
class TRecordingMenu : public TKwPopupMenu {
public:
  explicit TRecordingMenu(TKwCustomSpeedButton* Button) : TKwPopupMenu(nullptr), FButton(Button) {}
  TMenuItem* Popup(int X, int Y) override {
    Opened.push_back({X, Y});
    SimulateMouseLeave();  // the menu takes the mouse
    StateDuring = FButton->State();
    ShowingDuring = FButton->PopupShowing();
    return nullptr;
  }
  std::vector<TPoint> Opened;
  TKwBtnStates StateDuring;
  bool ShowingDuring = false;

private:
  TKwCustomSpeedButton* FButton;
};

class KwButtons : public ::testing::Test {
protected:
  void SetUp() override {
    KwCtrlsInitialize();
    Form.reset(TForm::CreateNew(nullptr));
    Form->SetBounds(50, 50, 320, 160);
  }
  void TearDown() override {
    Form.reset();
    VclVer = 1;
  }
  TKwSpeedButton* Speed(int Left, int Group = 0) {
    auto* b = new TKwSpeedButton(Form.get());
    b->SetParent(Form.get());
    b->SetBounds(Left, 10, 60, 24);
    b->SetGroupIndex(Group);
    b->OnClick = [this, b](TObject*) { ++Clicks[b]; };
    return b;
  }
  TKwButton* Push(int Left, const std::string& Caption) {
    auto* b = new TKwButton(Form.get());
    b->SetParent(Form.get());
    b->SetBounds(Left, 60, 75, 20);
    b->SetCaption(Caption);
    b->OnClick = [this, b](TObject*) { ++Clicks[b]; };
    return b;
  }
  void Show() {
    Form->Show();
    Application->ProcessMessages();
  }
  // Shows the form modally and runs Step once its loop runs.
  TModalResult RunModal(const std::function<void()>& Step) {
    TTimer t(nullptr);
    t.SetInterval(1);
    t.OnTimer = [&](TObject*) {
      t.SetEnabled(false);
      Step();
    };
    return Form->ShowModal();
  }
  std::unique_ptr<TBitmap> Render() {
    auto b = std::make_unique<TBitmap>();
    PaintTo(Form.get(), *b);
    return b;
  }
  std::unique_ptr<TForm> Form;
  std::map<TControl*, int> Clicks;
};

TEST_F(KwButtons, GroupedSpeedButtonsMoveTheDownState) {
  TKwSpeedButton* b[3] = {Speed(0, 1), Speed(70, 1), Speed(140, 1)};
  b[0]->SetAllowAllUp(false);  // reaches the group and presses this one
  EXPECT_TRUE(b[0]->Down());
  EXPECT_FALSE(b[2]->AllowAllUp());
  Show();
  auto downs = [&] { return std::vector<bool>{b[0]->Down(), b[1]->Down(), b[2]->Down()}; };

  SimulateClick(b[0], 5, 5);  // pressing the down button again
  EXPECT_EQ(downs(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(Clicks[b[0]], 0);
  SimulateClick(b[2], 5, 5);
  EXPECT_EQ(downs(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(Clicks[b[2]], 1);
  b[2]->SetDown(false);  // refused without AllowAllUp
  EXPECT_TRUE(b[2]->Down());

  b[1]->SetAllowAllUp(true);
  SimulateClick(b[1], 5, 5);
  SimulateClick(b[1], 5, 5);  // the second click releases it
  EXPECT_EQ(downs(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(Clicks[b[1]], 2);

  TKwSpeedButton* single = Speed(210);
  single->SetDown(true);
  EXPECT_FALSE(single->Down());
}

TEST_F(KwButtons, SpeedButtonTracksThePressAndClicksOnlyInside) {
  TKwSpeedButton* b = Speed(10);
  Show();
  SimulateMouseDown(b, mbLeft, 5, 5);
  EXPECT_TRUE(b->State().Contains(bsTracking));
  EXPECT_TRUE(b->State().Contains(bsMouseIn));
  SimulateMouseMove(b, 100, 5, {ssLeft});
  EXPECT_FALSE(b->State().Contains(bsMouseIn));
  EXPECT_TRUE(b->State().Contains(bsTracking));
  SimulateMouseMove(b, 6, 6, {ssLeft});
  EXPECT_TRUE(b->State().Contains(bsMouseIn));
  SimulateMouseMove(b, 100, 5, {ssLeft});
  SimulateMouseUp(b, mbLeft, 100, 5);
  EXPECT_FALSE(b->State().Contains(bsTracking));
  EXPECT_EQ(Clicks[b], 0);

  SimulateDblClick(b, 5, 5);
  EXPECT_EQ(Clicks[b], 2);
}

TEST_F(KwButtons, DropDownPartOpensTheMenuInsteadOfClicking) {
  TKwSpeedButton* b = Speed(10);
  b->SetFlat(true);
  TRecordingMenu menu(b);
  b->SetPopupMenu(&menu);
  EXPECT_TRUE(b->PopupBtn());
  Show();
  SimulateMouseMove(b, 55, 5);
  SimulateClick(b, 55, 5);  // within the 14 rightmost pixels
  ASSERT_EQ(menu.Opened.size(), 1u);
  EXPECT_EQ(menu.Opened[0], b->ClientToScreen({0, b->Height()}));
  EXPECT_TRUE(menu.ShowingDuring);
  EXPECT_TRUE(menu.StateDuring.Contains(bsOver));  // stays hot during the menu
  EXPECT_FALSE(menu.StateDuring.Contains(bsTracking));
  EXPECT_FALSE(b->PopupShowing());
  // Afterwards the state follows the cursor, still over the button.
  EXPECT_EQ(b->State(), (TKwBtnStates{bsOver}));
  EXPECT_EQ(Clicks[b], 0);

  SimulateClick(b, 10, 5);
  EXPECT_EQ(menu.Opened.size(), 1u);
  EXPECT_EQ(Clicks[b], 1);

  // Without a menu OnPopup is called; a freed menu leaves the button.
  int popups = 0;
  b->OnPopup = [&](TObject*) { ++popups; };
  {
    TKwPopupMenu gone(nullptr);
    b->SetPopupMenu(&gone);
  }
  EXPECT_EQ(b->PopupMenu(), nullptr);
  b->SetPopupBtn(true);
  SimulateClick(b, 55, 5);
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(Clicks[b], 1);
}

TEST_F(KwButtons, DropDownPartSurvivesAHandlerThatReleasesTheButton) {
  TKwSpeedButton* b = Speed(10);
  b->SetPopupBtn(true);
  int mouseDowns = 0;
  b->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++mouseDowns; };
  b->OnPopup = [](TObject* Sender) { ReleaseComponent(static_cast<TComponent*>(Sender)); };
  Show();
  const int before = Form->ComponentCount();
  SimulateClick(Form.get(), 10 + 55, 15);  // the drop-down part; the button is freed meanwhile
  EXPECT_EQ(Form->ComponentCount(), before - 1);
  EXPECT_EQ(mouseDowns, 0);  // nothing more runs for the freed button
}

TEST_F(KwButtons, FocusedButtonBorrowsTheDefaultFace) {
  TKwButton* ok = Push(10, "OK");
  TKwButton* other = Push(100, "Autre");
  auto* edit = new TEdit(Form.get());
  edit->SetParent(Form.get());
  edit->SetBounds(10, 100, 80, 20);
  ok->SetDefault(true);
  Show();
  edit->SetFocus();
  EXPECT_TRUE(ok->State().Contains(bsDefault));
  EXPECT_TRUE(ok->Active());

  other->SetFocus();
  EXPECT_TRUE(other->State().Contains(bsDefault));
  EXPECT_FALSE(ok->State().Contains(bsDefault));
  EXPECT_EQ(other->PrevDefault(), ok);
  EXPECT_FALSE(ok->Active());
  EXPECT_TRUE(other->Active());

  edit->SetFocus();
  EXPECT_TRUE(ok->State().Contains(bsDefault));
  EXPECT_FALSE(other->State().Contains(bsDefault));
  EXPECT_EQ(other->PrevDefault(), nullptr);
  EXPECT_TRUE(ok->Active());

  // The borrowed reference is dropped when the lender is freed.
  other->SetFocus();
  delete ok;
  EXPECT_EQ(other->PrevDefault(), nullptr);
  edit->SetFocus();
}

TEST_F(KwButtons, EnterAndEscapeOnNonModalAndModalForms) {
  TKwButton* ok = Push(10, "OK");
  TKwButton* cancel = Push(100, "Annuler");
  ok->SetDefault(true);
  ok->SetModalResult(mrOk);
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
  auto* edit = new TEdit(Form.get());
  edit->SetParent(Form.get());
  edit->SetBounds(10, 100, 80, 20);
  Show();
  edit->SetFocus();
  SimulateKey(VK_RETURN, {}, U'\r');
  SimulateKey(VK_ESCAPE, {}, U'\x1b');
  EXPECT_EQ(Clicks[ok], 0) << "not through the dialog key on a non-modal form";
  EXPECT_EQ(Clicks[cancel], 0);
  cancel->SetFocus();
  SimulateKey(VK_RETURN, {}, U'\r');  // the focused button's own Enter
  EXPECT_EQ(Clicks[cancel], 1);
  EXPECT_EQ(Clicks[ok], 0);
  Form->Hide();

  // Modal: Enter clicks the Default button unless another push button has
  // the focus (that one answers, once); Escape clicks the Cancel button.
  struct Case {
    TWinControl* Focus;
    Word Key;
    char32_t Char;
    TKwButton* Clicked;
  } cases[] = {{edit, VK_RETURN, U'\r', ok}, {edit, VK_ESCAPE, U'\x1b', cancel}, {cancel, VK_RETURN, U'\r', cancel}};
  for (const Case& c : cases) {
    Clicks.clear();
    EXPECT_EQ(RunModal([&] {
                c.Focus->SetFocus();
                SimulateKey(c.Key, {}, c.Char);
              }),
              c.Clicked->ModalResult());
    EXPECT_EQ(Clicks[c.Clicked], 1);
    EXPECT_EQ(Clicks[c.Clicked == ok ? cancel : ok], 0);
  }
  // A shift key held: no dialog-key click; the modal loop is closed by hand.
  Clicks.clear();
  EXPECT_EQ(RunModal([&] {
              edit->SetFocus();
              SimulateKey(VK_RETURN, {ssShift}, 0);
              Form->SetModalResult(mrAbort);
            }),
            mrAbort);
  EXPECT_EQ(Clicks[ok], 0);
}

TEST_F(KwButtons, MenuButtonShowsItsMenuAndStillSetsTheModalResult) {
  TKwButton* b = Push(10, "Actions");
  b->SetModalResult(mrYes);
  b->SetMenuItems("1=Premier;2=Second");
  std::vector<int> chosen;
  b->OnMenuItemClick = [&](TObject* Sender, int Id) {
    EXPECT_EQ(Sender, b);
    chosen.push_back(Id);
  };
  b->OnPopup = [](TObject*, std::string& Items) { Items += ";3=Ajouté"; };
  Show();
  WhenModal([] { SimulatePopupClick(2); });
  SimulateClick(b, 10, 10);
  EXPECT_EQ(chosen, (std::vector<int>{3}));
  EXPECT_EQ(Clicks[b], 0);
  EXPECT_EQ(Form->ModalResult(), mrYes);

  // A menu text with no entry: the button clicks.
  b->OnPopup = nullptr;
  b->SetMenuItems("");
  SimulateClick(b, 10, 10);
  EXPECT_EQ(Clicks[b], 1);
}

TEST_F(KwButtons, PushButtonClicksOnReleaseInsideOnly) {
  TKwButton* b = Push(10, "OK");
  Show();
  SimulateMouseDown(b, mbLeft, 5, 5);
  EXPECT_TRUE(b->Focused());
  EXPECT_TRUE(b->State().Contains(bsTracking));
  EXPECT_TRUE(b->State().Contains(bsDefault));
  SimulateMouseMove(b, 200, 5, {ssLeft});
  EXPECT_FALSE(b->State().Contains(bsMouseIn));
  SimulateMouseUp(b, mbLeft, 200, 5);
  EXPECT_EQ(Clicks[b], 0);
  SimulateClick(b, 5, 5);
  EXPECT_EQ(Clicks[b], 1);
  // The accelerator clicks too.
  b->SetCaption("&Valider");
  SimulateKey('V', {ssAlt}, U'v');
  EXPECT_EQ(Clicks[b], 2);
}

// An edit whose button clicks can be refused, as a read-only edit does.
class TButtonEdit : public TKwCustomControl, public IKwEditButtonOwner {
public:
  explicit TButtonEdit(TComponent* AOwner) : TKwCustomControl(AOwner) {
    SetTabStop(true);
    Button = new TKwEditButton(this, this);
    Button->SetParent(this);
    Button->SetBounds(60, 0, 16, 20);
  }
  bool CanClickButton() const override { return CanClick; }
  bool EditFocused() const override { return Focused(); }
  void ButtonDown(TObject* Sender) override { Downs.push_back(Sender); }
  TKwEditButton* Button;
  bool CanClick = true;
  std::vector<TObject*> Downs;
};

TEST_F(KwButtons, EditButtonFocusesItsEditAndFollowsItsRights) {
  auto* edit = new TButtonEdit(Form.get());
  edit->SetParent(Form.get());
  edit->SetBounds(10, 10, 76, 20);
  Show();
  TKwEditButton* b = edit->Button;
  SimulateMouseMove(b, 5, 5);
  EXPECT_TRUE(b->MouseIn());
  SimulateMouseDown(b, mbLeft, 5, 5);
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(edit->Downs, (std::vector<TObject*>{b}));
  EXPECT_TRUE(b->Pressed());
  SimulateMouseUp(b, mbLeft, 5, 5);
  EXPECT_FALSE(b->Pressed());
  SimulateClick(b, 5, 5, mbRight);
  EXPECT_EQ(edit->Downs.size(), 1u) << "other buttons are ignored";

  // A read-only edit: no hot state and the disabled glyph.
  SimulateMouseLeave();
  edit->CanClick = false;
  SimulateMouseMove(b, 5, 5);
  EXPECT_FALSE(b->MouseIn());
  int offset = 0;
  TBitmap* glyph = DropDownGlyph(false, false, false, offset);
  ASSERT_NE(glyph, nullptr);
  auto shot = Render();
  TPoint o = b->ClientToScreen({0, 0});
  TPoint f = Form->ClientToScreen({0, 0});
  int w = ComboButtonWidth();
  // The glyph's middle pixel, stretched over the button.
  TColor expected = glyph->Canvas().Pixel(w / 2, offset + w / 2);
  int bx = o.X - f.X + b->Width() * (w / 2) / w, by = o.Y - f.Y + (b->Height() + 1) * (w / 2) / w;
  TColor got = shot->Canvas().Pixel(bx, by);
  EXPECT_EQ(got, expected);
}

TEST_F(KwButtons, FacesAreCutFromTheThemeStrips) {
  // At the cells' own sizes the faces show the strips pixel for pixel.
  TKwSpeedButton* flat = Speed(10);
  flat->SetFlat(true);
  TKwSpeedButton* framed = Speed(100);
  for (TKwSpeedButton* b : {flat, framed}) b->SetBounds(b->Left(), 10, 32, 38);
  TKwButton* push = Push(10, "");
  TKwButton* def = Push(100, "");
  def->SetDefault(true);
  for (TKwButton* b : {push, def}) b->SetBounds(b->Left(), 60, 75, 23);
  Form->SetColor(clNavy);
  Show();
  auto shot = Render();
  auto at = [&](TControl* c, int x, int y) {
    TPoint o = c->ClientToScreen({x, y});
    TPoint f = Form->ClientToScreen({0, 0});
    return shot->Canvas().Pixel(o.X - f.X, o.Y - f.Y);
  };
  TCanvas& speed = KwPictures.SpeedButtonXP->Canvas();
  TCanvas& face = KwPictures.ButtonXP->Canvas();
  // A flat button at rest shows its parent; a framed one the first cell.
  EXPECT_EQ(at(flat, 16, 19), ColorToRGB(clNavy));
  EXPECT_EQ(at(framed, 16, 19), speed.Pixel(16, 19));
  EXPECT_EQ(at(framed, 1, 1), speed.Pixel(1, 1));
  // The push buttons: the first cell, and the default one the third.
  EXPECT_EQ(at(push, 37, 10), face.Pixel(37, 10));
  EXPECT_EQ(at(def, 37, 10), face.Pixel(37, 48 + 10));
  EXPECT_EQ(at(def, 1, 1), face.Pixel(1, 48 + 1));
  // A pressed speed button shows the second cell, a down one the third.
  SimulateMouseDown(flat, mbLeft, 16, 19);
  shot = Render();
  EXPECT_EQ(at(flat, 16, 19), speed.Pixel(16, 39 + 19));
  SimulateMouseUp(flat, mbLeft, 16, 19);
  framed->SetGroupIndex(3);
  framed->SetDown(true);
  shot = Render();
  EXPECT_EQ(at(framed, 16, 19), speed.Pixel(16, 78 + 19));
}

TEST_F(KwButtons, PushButtonFaceFollowsStateAndLevel) {
  TKwButton* b = Push(10, "");
  b->SetBounds(10, 60, 75, 23);  // the cell's own size
  b->SetTabStop(false);          // no focus rectangle over the face
  Show();
  // The face's inner frame line and its middle.
  auto face = [&] {
    auto shot = Render();
    TPoint o = b->ClientToScreen({37, 0});
    TPoint f = Form->ClientToScreen({0, 0});
    return std::pair{shot->Canvas().Pixel(o.X - f.X, o.Y - f.Y + 1), shot->Canvas().Pixel(o.X - f.X, o.Y - f.Y + 10)};
  };
  struct Case {
    const char* Name;
    std::function<void()> Make;
    int Cell;
  } cases[] = {
      {"normal", [] {}, 0},
      {"hot", [&] { SimulateMouseMove(b, 5, 5); }, 24},
      {"pressed", [&] { SimulateMouseDown(b, mbLeft, 5, 5); }, 72},
      {"released hot", [&] { SimulateMouseUp(b, mbLeft, 5, 5); }, 24},
      {"hot without active borders", [&] { b->SetDrawActiveBorders(false); }, 0},
      {"default", [&] {
         SimulateMouseLeave();
         b->SetDrawActiveBorders(true);
         b->SetDefault(true);
       }, 48},
      {"disabled", [&] { b->SetEnabled(false); }, 96},
  };
  for (int level : {1, 3, 4}) {
    VclVer = level;
    TBitmap* strip = level < 3 ? KwPictures.ButtonXP : level == 3 ? KwPictures.ButtonV2.get() : KwPictures.ButtonV4.get();
    b->SetEnabled(true);
    b->SetDefault(false);
    for (const Case& c : cases) {
      c.Make();
      EXPECT_EQ(face(), std::pair(strip->Canvas().Pixel(37, c.Cell + 1), strip->Canvas().Pixel(37, c.Cell + 10)))
          << c.Name << " at level " << level;
    }
  }
}

}  // namespace
