// The record navigator: the buttons each option string gives at each
// style level, the search field's tokens, hints, rebuilding, and the
// auto-repeat of Prior and Next driven tick by tick.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KwControlTest.h"
#include "TavVcl/controls/KwNav.h"
#include "TavVcl/controls/KwSearchEdit.h"
#include "TavVcl/foundation/KwParams.h"

namespace {

class KwNavTest : public KwControlTest {
protected:
  TKwCustomNav* Make(const std::string& Options) {
    auto* nav = new TKwCustomNav(Form.get());
    nav->SetParent(Form.get());
    nav->SetOption(Options);
    nav->CreatePages();
    return nav;
  }
};

// The page's buttons in creation order: style names, "|" for a separator,
// "search" for the search field.
std::string Layout(TWinControl* Page) {
  std::string out;
  for (int i = 0; i < Page->ControlCount(); ++i) {
    TControl* c = Page->Controls(i);
    std::string item;
    if (auto* b = dynamic_cast<TKwNavBut*>(c))
      item = KwNavBtnStyleInfo.NameOf(b->Style()).substr(3);
    else if (dynamic_cast<TKwBevel*>(c))
      item = "|";
    else if (dynamic_cast<TKwSearchEdit*>(c))
      item = "search";
    else
      continue;
    out += (out.empty() ? "" : " ") + item;
  }
  return out;
}

TEST_F(KwNavTest, ButtonsPerOptionStringAndLevel) {
  struct Case {
    int Level;
    const char* Options;
    const char* Browse;
  };
  for (const Case& c : std::vector<Case>{
           {1, "%~<>~+~++~-~=", "Add Duplicate Delete | First Prior Next Last | Select Close"},
           {2, "%~<>~+~++~-~=", "Add Duplicate Delete | First Prior Next Last | Select Close"},
           {4, "%~<>~+~++~-~=", "Add Duplicate Delete | First Prior Next Last | Select"},
           {4, "<>~*", "First Prior Next Last | Close"},
           {1, "++", "Duplicate"},
           {1, "!~<>", "Filter | First Prior Next Last"},
           {1, "+~!", "Add | Filter"},
           {1, "=~*", "Select Close"},
           {5, "%~<>~+~++~-~=", "search | Add Duplicate Delete | First Prior Next Last | Select"},
           {5, "%x~<>", "First Prior Next Last"},
       }) {
    VclVer = c.Level;
    TKwCustomNav* nav = Make(c.Options);
    EXPECT_EQ(Layout(nav->Page(cmBrowse)), c.Browse) << c.Level << " " << c.Options;
    EXPECT_EQ(Layout(nav->Page(cmEdit)), "Post Cancel");
    EXPECT_EQ(Layout(nav->Page(cmSeek)), "SeekOk SeekCancel");
    EXPECT_EQ(Layout(nav->Page(cmPostKey)), "KeyOk KeyCancel");
    delete nav;
  }
}

TEST_F(KwNavTest, ImagesFlatnessAndHintsFollowTheLevel) {
  struct Case {
    int Level;
    const char* Image;
    bool Flat;
  };
  for (const Case& c : std::vector<Case>{{1, "BtnNextXP", false}, {2, "BtnNextMV", true}, {3, "BtnNext2XP", true}}) {
    VclVer = c.Level;
    TKwCustomNav* nav = Make("<>");
    auto* next = dynamic_cast<TKwNavBut*>(nav->Page(cmBrowse)->Controls(3));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Style(), ibsNext);
    EXPECT_EQ(next->Image(), c.Image);
    EXPECT_EQ(next->Flat(), c.Flat);
    EXPECT_EQ(next->Hint(), "Suivant");
    EXPECT_EQ(next->Width(), 22);
    delete nav;
  }
  EXPECT_EQ(KwNavHint(ibsKeyCancel), "Annuler la réservation de clé");
  EXPECT_EQ(KwNavHint(ibsUser), "");
}

TEST_F(KwNavTest, SearchFieldDelayFromItsToken) {
  VclVer = 5;
  struct Case {
    const char* Options;
    int Delay;  // -1: no field
  };
  for (const Case& c : std::vector<Case>{{"%250~<>", 250}, {"%~<>", 500}, {"<>", 500}, {"%abc~<>", 500}, {"%x", -1}}) {
    TKwCustomNav* nav = Make(c.Options);
    if (c.Delay < 0) {
      EXPECT_EQ(nav->SearchEdit(), nullptr) << c.Options;
    } else {
      ASSERT_NE(nav->SearchEdit(), nullptr) << c.Options;
      EXPECT_EQ(nav->SearchEdit()->Delay(), c.Delay) << c.Options;
      EXPECT_EQ(nav->SearchEdit()->Placeholder(), "Filtrer");
      EXPECT_EQ(nav->SearchEdit()->Width(), 130);
    }
    delete nav;
  }
  VclVer = 4;
  TKwCustomNav* nav = Make("%250~<>");
  EXPECT_EQ(nav->SearchEdit(), nullptr);
}

TEST_F(KwNavTest, ModesOptionsAndFilterImage) {
  TKwCustomNav* nav = Make("!~<>");
  EXPECT_EQ(nav->Mode(), cmBrowse);
  EXPECT_TRUE(nav->Page(cmBrowse)->Visible());
  nav->SetControlMode(cmEdit);
  EXPECT_TRUE(nav->Page(cmEdit)->Visible());
  EXPECT_FALSE(nav->Page(cmBrowse)->Visible());
  // The same option string again keeps the buttons.
  TWinControl* page = nav->Page(cmBrowse);
  nav->SetOption("!~<>");
  EXPECT_EQ(nav->Page(cmBrowse), page);
  ASSERT_NE(nav->FilterButton(), nullptr);
  EXPECT_EQ(nav->FilterButton()->Image(), "BtnFilterXP");
  nav->SetFilterImage("BtnFilterOn2XP");
  EXPECT_EQ(nav->FilterButton()->Image(), "BtnFilterOn2XP");
  nav->SetOption("!");  // rebuilt: the filter button keeps the image it was given
  EXPECT_NE(nav->Page(cmBrowse), page);
  EXPECT_TRUE(nav->Page(cmEdit)->Visible());
  EXPECT_EQ(nav->FilterButton()->Image(), "BtnFilterOn2XP");
  EXPECT_TRUE(nav->CanEdit());
  nav->SetReadOnly(true);
  EXPECT_FALSE(nav->CanEdit());
  PAR_B.PutItem("AddNavButtonSeparator", true);
  nav->CreatePages();
  PAR_B.PutItem("AddNavButtonSeparator", false);
  EXPECT_EQ(Layout(nav->Page(cmEdit)), "Post | Cancel");
  EXPECT_EQ(Layout(nav->Page(cmPostKey)), "KeyOk | KeyCancel");
}

TEST_F(KwNavTest, HoldingNextRepeatsAfter200ThenEvery30Ms) {
  TKwCustomNav* nav = Make("<>~+");
  std::vector<TKwNavBtnStyle> runs;
  nav->OnExecute = [&](TObject*, TKwNavBut* B) { runs.push_back(B->Style()); };
  TWinControl* page = nav->Page(cmBrowse);
  TKwNavBut* next = nullptr;
  TKwNavBut* add = nullptr;
  for (int i = 0; i < page->ControlCount(); ++i)
    if (auto* b = dynamic_cast<TKwNavBut*>(page->Controls(i))) {
      if (b->Style() == ibsNext) next = b;
      if (b->Style() == ibsAdd) add = b;
    }
  ASSERT_TRUE(next && add);
  next->MouseDown(mbLeft, {ssLeft}, 5, 5);
  EXPECT_EQ(runs.size(), 1u);  // at once
  EXPECT_EQ(nav->RepeatButton(), next);
  EXPECT_EQ(nav->RepeatInterval(), 200);
  nav->WMTimer(1);
  EXPECT_EQ(runs.size(), 2u);
  EXPECT_EQ(nav->RepeatInterval(), 30);
  nav->WMTimer(1);
  nav->WMTimer(1);
  EXPECT_EQ(runs.size(), 4u);
  // The mouse out of the button: the timer runs on, nothing is executed.
  next->MouseMove({ssLeft}, 100, 5);
  nav->WMTimer(1);
  EXPECT_EQ(runs.size(), 4u);
  next->MouseMove({ssLeft}, 5, 5);
  nav->WMTimer(1);
  EXPECT_EQ(runs.size(), 5u);
  next->MouseUp(mbLeft, {}, 5, 5);  // Prior and Next run on the press only
  EXPECT_EQ(runs.size(), 5u);
  EXPECT_EQ(nav->RepeatButton(), nullptr);
  nav->WMTimer(1);
  EXPECT_EQ(runs.size(), 5u);
  // A disabled button stops the repeat.
  next->MouseDown(mbLeft, {ssLeft}, 5, 5);
  next->SetEnabled(false);
  nav->WMTimer(1);
  EXPECT_EQ(nav->RepeatButton(), nullptr);
  EXPECT_EQ(runs.size(), 6u);
  // Other buttons run on release, over the button (real input: the
  // button sees the cursor over it).
  Form->Show();
  SimulateMouseMove(add, 5, 5);
  SimulateMouseDown(add, mbLeft, 5, 5);
  EXPECT_EQ(runs.size(), 6u);
  SimulateMouseUp(add, mbLeft, 5, 5);
  EXPECT_EQ(runs, (std::vector<TKwNavBtnStyle>{ibsNext, ibsNext, ibsNext, ibsNext, ibsNext, ibsNext, ibsAdd}));
}

}  // namespace
