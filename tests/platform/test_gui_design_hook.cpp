// The designer hook of a form: what reaches it from the form and from its
// controls in the design state, what a designed control still does by
// itself (it paints; it takes input only where it claims the mouse), and
// the notifications of the components the form gains and loses.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/ComCtrls.h"
#include "platform/gui/DesignHook.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "PlatformGui.h"

namespace {

// Records what the form tells it; consumes what Consume says.
class TRecordingHook : public platformtest::TNullDesignerHook {
public:
  struct TSeen {
    TControl* Sender;
    TMessage Message;
  };
  std::vector<TSeen> Seen;
  std::vector<std::pair<TComponent*, TOperation>> Notes;
  // By default the input, as a designer takes it.
  std::function<bool(TControl*, TMessage&)> Consume = [](TControl*, TMessage& m) {
    return IsKeyMessage(m.Msg) || (m.Msg >= WM_MOUSEMOVE && m.Msg <= WM_MOUSEWHEEL);
  };
  std::function<void(TControl*, TCanvas&)> OnPaint;
  int Grids = 0;

  void Notification(TComponent* AComponent, TOperation Operation) override { Notes.emplace_back(AComponent, Operation); }
  bool IsDesignMsg(TControl* Sender, TMessage& Message) override {
    Seen.push_back({Sender, Message});
    if (Message.Msg == WM_PAINT && OnPaint) OnPaint(Sender, *reinterpret_cast<TCanvas*>(Message.WParam));
    return Consume(Sender, Message);
  }
  void PaintGrid() override { ++Grids; }

  // The messages of a kind Sender got, in order.
  std::vector<TMessage> Of(const TControl* Sender, uint32_t Msg) const {
    std::vector<TMessage> out;
    for (const TSeen& s : Seen)
      if (s.Sender == Sender && s.Message.Msg == Msg) out.push_back(s.Message);
    return out;
  }
};

class GuiDesignHook : public ::testing::Test {
protected:
  void SetUp() override {
    Application->Initialize();
    Form = TForm::CreateNew(nullptr);
    Form->SetName("FRMdesign");
    Form->SetBounds(0, 0, 420, 320);
    Button = Add<TButton>(10, 10, 80, 25);
    Button->SetName("BTN1");
    Button->OnClick = [this](TObject*) { ++Clicks; };
    Edit = Add<TEdit>(10, 50, 120, 22);
    Edit->SetName("EDI1");
    Edit->SetText("abc");
    Combo = Add<TComboBox>(10, 90, 120, 22);
    Combo->SetName("CMB1");
    Combo->Items().Add("un");
    Combo->Items().Add("deux");
    Pages = Add<TPageControl>(150, 10, 240, 200);
    Pages->SetName("PGC1");
    for (const char* caption : {"Un", "Deux"}) {
      auto* sheet = new TTabSheet(Form);
      sheet->SetPageControl(Pages);
      sheet->SetCaption(caption);
    }
    Pages->SetActivePageIndex(0);
    Form->SetDesigning(true);
    Form->SetDesigner(&Hook);
    Form->Show();
    Application->ProcessMessages();
    Hook.Seen.clear();
    Hook.Notes.clear();
  }
  void TearDown() override {
    Form->SetDesigner(nullptr);
    delete Form;
  }
  template <class T>
  T* Add(int x, int y, int w, int h) {
    auto* c = new T(Form);
    c->SetParent(Form);
    c->SetBounds(x, y, w, h);
    return c;
  }

  TRecordingHook Hook;
  TForm* Form = nullptr;
  TButton* Button = nullptr;
  TEdit* Edit = nullptr;
  TComboBox* Combo = nullptr;
  TPageControl* Pages = nullptr;
  int Clicks = 0;
};

TEST_F(GuiDesignHook, MouseInputGoesToTheHookNotToTheControl) {
  SimulateClick(Button, 20, 12);
  EXPECT_EQ(Clicks, 0);
  auto downs = Hook.Of(Button, WM_LBUTTONDOWN);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(LoWordS(downs[0].LParam), 20);  // the point in the button's client area
  EXPECT_EQ(HiWordS(downs[0].LParam), 12);
  EXPECT_TRUE(downs[0].WParam & MK_LBUTTON);
  EXPECT_EQ(Hook.Of(Button, WM_LBUTTONUP).size(), 1u);

  // Each kind of button and the moves, with the sender the control under the mouse.
  SimulateClick(Form, 300, 280, mbRight);
  SimulateClick(Edit, 5, 5, mbMiddle);
  SimulateMouseMove(Edit, 7, 8);
  SimulateDblClick(Button, 3, 4);
  EXPECT_EQ(Hook.Of(Form, WM_RBUTTONDOWN).size(), 1u);
  EXPECT_EQ(Hook.Of(Edit, WM_MBUTTONDOWN).size(), 1u);
  auto moves = Hook.Of(Edit, WM_MOUSEMOVE);
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(LoWordS(moves.back().LParam), 7);
  EXPECT_EQ(Hook.Of(Button, WM_LBUTTONDBLCLK).size(), 1u);
  EXPECT_EQ(Clicks, 0);

  // What the hook lets through does not click a designed button, nor drop
  // a designed list down.
  Hook.Consume = [](TControl*, TMessage&) { return false; };
  SimulateClick(Button, 20, 12);
  SimulateClick(Combo, 110, 10);
  EXPECT_EQ(Clicks, 0);
  EXPECT_FALSE(Combo->DroppedDown());

  // At run time the same clicks click and drop down.
  Form->SetDesigning(false);
  SimulateClick(Button, 20, 12);
  EXPECT_EQ(Clicks, 1);
  SimulateMouseDown(Combo, mbLeft, 110, 10);
  EXPECT_TRUE(Combo->DroppedDown());
  Combo->SetDroppedDown(false);
}

TEST_F(GuiDesignHook, KeysTypedIntoADesignedEditChangeNothing) {
  Edit->SetFocus();
  SimulateText("xy");
  SimulateKey(VK_BACK);
  SimulateKey(VK_DELETE);
  EXPECT_EQ(Edit->Text(), "abc");
  auto downs = Hook.Of(Edit, WM_KEYDOWN);
  ASSERT_EQ(downs.size(), 4u);
  EXPECT_EQ(downs[0].WParam, 'X');
  EXPECT_EQ(downs[2].WParam, VK_BACK);
  auto chars = Hook.Of(Edit, WM_CHAR);
  ASSERT_EQ(chars.size(), 2u);
  EXPECT_EQ(chars[0].WParam, 'x');
  EXPECT_EQ(Hook.Of(Edit, WM_KEYUP).size(), 4u);

  // The shift state of a key down, from its key data and the keyboard.
  SimulateKeyDown(VK_RIGHT, {ssCtrl, ssShift});
  auto last = Hook.Of(Edit, WM_KEYDOWN).back();
  EXPECT_EQ(KeyDataToShiftState(last.LParam), (TShiftState{ssShift, ssCtrl}));
  SimulateKeyUp(VK_RIGHT);

  // Left to take its course, a key still edits nothing in a designed edit.
  Hook.Consume = [](TControl*, TMessage&) { return false; };
  SimulateText("z");
  EXPECT_EQ(Edit->Text(), "abc");
  Form->SetDesigning(false);
  Edit->SetFocus();
  SimulateText("z");
  EXPECT_NE(Edit->Text(), "abc");
}

TEST_F(GuiDesignHook, APageControlClaimsItsTabStrip) {
  // The hook lets the press take its course where the control claims it.
  Hook.Consume = [](TControl* sender, TMessage& m) {
    if (m.Msg == WM_LBUTTONDOWN) return !ClaimsMouse(sender, {LoWordS(m.LParam), HiWordS(m.LParam)});
    return m.Msg == WM_MOUSEMOVE;
  };
  TRect second = Pages->TabRect(1);
  EXPECT_TRUE(ClaimsMouse(Pages, {second.Left + 3, second.Top + 3}));
  EXPECT_FALSE(ClaimsMouse(Pages, {100, 150}));  // the page below the tabs
  SimulateClick(Pages, second.Left + 3, second.Top + 3);
  EXPECT_EQ(Pages->ActivePageIndex(), 1);
  EXPECT_FALSE(Pages->ControlState().Contains(csLButtonDown));  // cleared by the release
  EXPECT_EQ(Hook.Of(Pages, WM_LBUTTONDOWN).size(), 1u);

  // Let through, a press on a tab turns the page; one on the page below
  // reaches nothing.
  Hook.Consume = [](TControl*, TMessage&) { return false; };
  SimulateClick(Pages->ActivePage(), 20, 20);
  EXPECT_EQ(Pages->ActivePageIndex(), 1);
  TRect first = Pages->TabRect(0);
  SimulateClick(Pages, first.Left + 3, first.Top + 3);
  EXPECT_EQ(Pages->ActivePageIndex(), 0);
}

TEST_F(GuiDesignHook, NoticesOfPaintPositionColourAndComponents) {
  // Painted first by the control, then drawn on by the hook.
  Hook.OnPaint = [this](TControl* sender, TCanvas& canvas) {
    if (sender != Button) return;
    canvas.SetBrushColor(clRed);
    canvas.FillRect(Rect(0, 0, 5, 5));
  };
  TBitmap shot;
  PaintTo(Form, shot);
  EXPECT_FALSE(Hook.Of(Button, WM_PAINT).empty());
  EXPECT_FALSE(Hook.Of(Form, WM_PAINT).empty());
  EXPECT_EQ(ColorToRGB(shot.Canvas().Pixel(12, 12)), ColorToRGB(clRed));  // the button's corner, marked
  EXPECT_NE(ColorToRGB(shot.Canvas().Pixel(30, 20)), ColorToRGB(clRed));
  EXPECT_GT(Hook.Grids, 0);  // the form's background asks for the grid

  Button->SetBounds(12, 10, 80, 25);
  EXPECT_EQ(Hook.Of(Button, WM_WINDOWPOSCHANGED).size(), 1u);
  Form->SetColor(clWhite);
  EXPECT_EQ(Hook.Of(Form, CM_COLORCHANGED).size(), 1u);

  // Components the form gains and loses, each announced once it is built:
  // made by its class at once, constructed directly when the events next
  // run; one freed before that is never announced, nor its removal.
  using Note = std::pair<TComponent*, TOperation>;
  auto* timer = new TTimer(Form);
  EXPECT_TRUE(Hook.Notes.empty());
  Application->ProcessMessages();
  ASSERT_EQ(Hook.Notes, (std::vector<Note>{{timer, opInsert}}));
  delete timer;
  TComponent* label = TLabel::StaticClass().CreateComponent(Form);
  ASSERT_EQ(Hook.Notes.size(), 3u);
  EXPECT_EQ(Hook.Notes[2], (Note{label, opInsert}));
  EXPECT_TRUE(IsDesigning(label));
  delete label;
  delete new TTimer(Form);
  Application->ProcessMessages();
  EXPECT_EQ(Hook.Notes, (std::vector<Note>{{timer, opInsert}, {timer, opRemove}, {label, opInsert}, {label, opRemove}}));
}

TEST_F(GuiDesignHook, ADragOverADesignedControlAsksTheHook) {
  // A control of another window starts a drag and drops it on the form.
  platformtest::Window other;
  other.form.SetBounds(500, 0, 200, 100);
  auto* source = other.Add<TPanel>(0, 0, 100, 50);
  other.Show();
  std::vector<TDragMessage> kinds;
  TObject* seenSource = nullptr;
  TPoint dropAt;
  Hook.Consume = [&](TControl* sender, TMessage& m) {
    if (m.Msg != CM_DRAG) return false;
    auto* rec = reinterpret_cast<TDragRec*>(m.LParam);
    kinds.push_back(static_cast<TDragMessage>(m.WParam));
    seenSource = rec->Source;
    EXPECT_EQ(rec->Target, sender);
    if (m.WParam == dmDragDrop) dropAt = sender->ScreenToClient(rec->Pos);
    m.Result = sender == Form ? 1 : 0;  // only the form takes it
    return true;
  };
  TControl* endedOn = nullptr;
  source->OnEndDrag = [&](TObject*, TObject* target, int, int) { endedOn = static_cast<TControl*>(target); };
  SimulateMouseDown(source, mbLeft, 5, 5);
  source->BeginDrag(true);
  SimulateMouseMove(Form, 20, 250, {ssLeft});
  SimulateMouseMove(Form, 30, 260, {ssLeft});
  SimulateMouseMove(Button, 5, 5, {ssLeft});
  SimulateMouseMove(Form, 40, 270, {ssLeft});
  SimulateMouseUp(Form, mbLeft, 40, 270);
  EXPECT_EQ(kinds, (std::vector<TDragMessage>{dmDragEnter, dmDragMove, dmDragMove, dmDragLeave, dmDragEnter,
                                              dmDragMove, dmDragLeave, dmDragEnter, dmDragMove, dmDragMove,
                                              dmDragDrop}));
  EXPECT_EQ(seenSource, source);
  EXPECT_EQ(endedOn, Form);
  EXPECT_EQ(dropAt, (TPoint{40, 270}));
}

}  // namespace
