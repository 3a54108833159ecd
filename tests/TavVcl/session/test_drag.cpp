// Dragging a menu entry with the synthetic mouse: the moves and the end
// reach DragMenuHook; the left button drops, the right button and Escape
// give up; a second end changes nothing; the picture follows the cursor.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtActions.h"
#include "TavVcl/session/KwDrag.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Messages.h"

namespace {

class MenuDrag : public ::testing::Test {
protected:
  void SetUp() override {
    Application->Initialize();
    KwCtrlsInitialize();
    Form.reset(TForm::CreateNew(nullptr));
    Form->SetBounds(50, 50, 300, 200);
    Entry = new TKwPanel(Form.get());
    Entry->SetParent(Form.get());
    Entry->SetBounds(10, 10, 120, 22);
    Entry->SetCaption("Articles");
    Form->Show();
    DragMenuItem = true;
    DragMenuHook = [this](char Step, bool Drop) { Heard += std::string(1, Step) + (Drop ? "1" : "0"); };
  }
  void TearDown() override {
    DragMenuHook = nullptr;
    DragMenuItem = false;
    FreeDragObject();
    Form.reset();
  }
  std::unique_ptr<TForm> Form;
  TKwPanel* Entry = nullptr;
  std::string Heard;
};

TEST_F(MenuDrag, TheLeftButtonDropsAndTheRightButtonOrEscapeGiveUp) {
  struct TCase {
    const char* Name;
    std::function<void(TForm*)> End;
    const char* Heard;
  } cases[] = {
      {"left", [](TForm* F) { SimulateMouseUp(F, mbLeft, 60, 40); }, "O0E1"},
      {"right", [](TForm* F) { SimulateMouseUp(F, mbRight, 60, 40); }, "O0E0"},
      {"escape", [](TForm*) { SimulateKey(VK_ESCAPE); }, "O0E0"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Heard.clear();
    StartMenuDrag(Entry, false);
    ASSERT_TRUE(DragObject && DragBox);
    EXPECT_EQ(DragLabel, Entry);
    EXPECT_TRUE(MxLockPaintIn);
    EXPECT_EQ(Heard, "");  // the first move is not reported
    SimulateMouseMove(Form.get(), 60, 40, {ssLeft});
    ASSERT_TRUE(DragObject->ImageWindow());
    c.End(Form.get());
    EXPECT_EQ(Heard, c.Heard);
    EXPECT_TRUE(DragObject->Done());
    EXPECT_FALSE(DragObject->Capturing());
    EXPECT_EQ(DragObject->ImageWindow(), nullptr);
    EXPECT_EQ(DragBox, nullptr);
    EXPECT_EQ(DragLabel, nullptr);
    EXPECT_FALSE(MxLockPaintIn);
    // A further end message is ignored.
    TMessage m{};
    m.Msg = WM_LBUTTONUP;
    DragObject->MainWndProc(m);
    EXPECT_EQ(Heard, c.Heard);
  }
}

TEST_F(MenuDrag, NothingStartsUnlessEntriesMayBeDragged) {
  DragMenuItem = false;
  StartMenuDrag(Entry, false);
  EXPECT_EQ(DragObject, nullptr);
  EXPECT_EQ(DragLabel, nullptr);
}

TEST_F(MenuDrag, ThePictureFollowsTheCursor) {
  StartMenuDrag(Entry, false);
  SimulateMouseMove(Form.get(), 40, 20, {ssLeft});
  TForm* picture = DragObject->ImageWindow();
  ASSERT_TRUE(picture);
  const TPoint first{picture->Left(), picture->Top()};
  SimulateMouseMove(Form.get(), 70, 45, {ssLeft});
  EXPECT_EQ(picture->Left() - first.X, 30);
  EXPECT_EQ(picture->Top() - first.Y, 25);
  EXPECT_EQ(picture->Width(), Entry->Width());
  SimulateMouseUp(Form.get(), mbLeft, 70, 45);
}

}  // namespace
