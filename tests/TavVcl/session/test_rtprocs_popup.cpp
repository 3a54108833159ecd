// OpenPopup offscreen: the menu built from its item text, the number of the
// item chosen with the mouse or the keys, -1 when dismissed, and the
// separator line that chooses nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "TavVcl/session/KwRtProcs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Menus.h"

namespace {

const char* const kItems = "1=Ajouter;2=Supprimer;3=Tout effacer;4=-;5=Niveau sup.;6=Niveau inf.";

TEST(OpenPopup, ReturnsTheChosenNumberOrMinusOne) {
  Application->Initialize();
  std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
  form->SetBounds(50, 50, 200, 100);
  form->Show();
  struct {
    const char* Name;
    std::function<void()> Step;
    int Expected;
  } cases[] = {
      {"a click on the second item", [] { SimulatePopupClick(1); }, 2},
      {"a click on the item after the line", [] { SimulatePopupClick(4); }, 5},
      {"down twice and Enter", [] { SimulatePopupKey(VK_DOWN), SimulatePopupKey(VK_DOWN), SimulatePopupKey(VK_RETURN); }, 2},
      {"Escape", [] { SimulatePopupKey(VK_ESCAPE); }, -1},
      // The line is no choice: the menu stays open until the last item is clicked.
      {"a click on the line, then the last item",
       [] {
         SimulatePopupClick(3);
         EXPECT_TRUE(PopupMenuShowing());
         SimulatePopupClick(5);
       },
       6},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WhenModal(c.Step);
    EXPECT_EQ(OpenPopup(form.get(), kItems, TPoint{80, 90}), c.Expected);
    EXPECT_FALSE(PopupMenuShowing());
  }
}

TEST(OpenPopup, ShowsTheCaptionsAndALine) {
  Application->Initialize();
  int rows = 0;
  TBitmap shot;
  WhenModal([&] {
    PaintOpenPopup(shot);
    rows = shot.Height();
    SimulatePopupKey(VK_ESCAPE);
  });
  EXPECT_EQ(OpenPopup(nullptr, kItems, TPoint{10, 10}), -1);
  EXPECT_GT(rows, 0);
  const char* dir = std::getenv("TAV_SHEET_DIR");
  if (dir && *dir) shot.SaveToFileAs(std::string(dir) + "/filter-designer-right-button-menu.png");
}

TEST(OpenPopup, ItemsWithoutANumberAreLeftOut) {
  Application->Initialize();
  // Nothing to show: no menu, -1 at once.
  EXPECT_EQ(OpenPopup(nullptr, "", TPoint{10, 10}), -1);
  EXPECT_EQ(OpenPopup(nullptr, "Ajouter;x=Supprimer", TPoint{10, 10}), -1);
  WhenModal([] { SimulatePopupClick(0); });
  EXPECT_EQ(OpenPopup(nullptr, "Ajouter; 7 = Garder ", TPoint{10, 10}), 7);
}

}  // namespace
