// Actions: the global list, image names, and the running-action rules.
#include <gtest/gtest.h>

#include <stdexcept>

#include "TavVcl/controls/KwActions.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwRtActions.h"
#include "TavVcl/controls/KwRtImages.h"

namespace {

class KwActions : public ::testing::Test {
protected:
  void SetUp() override {
    KwCtrlsInitialize();
    Owner = std::make_unique<TComponent>(nullptr);
  }
  void TearDown() override {
    DragMenuHook = nullptr;
    O_ACTION = nullptr;
  }
  TKwAction* Make(const std::string& name) {
    auto* a = new TKwAction(Owner.get());
    a->SetName(name);
    return a;
  }
  std::unique_ptr<TComponent> Owner;
};

TEST_F(KwActions, ActionsJoinTheGlobalListInCreationOrderAndLeaveIt) {
  int before = KwActionList->ActionCount();
  TKwAction* a = Make("ActOne");
  TKwAction* b = Make("ActTwo");
  ASSERT_EQ(KwActionList->ActionCount(), before + 2);
  EXPECT_EQ(KwActionList->Actions(before), a);
  EXPECT_EQ(KwActionList->Actions(before + 1), b);
  EXPECT_EQ(KwActionList->ActionByName("actone"), a);
  EXPECT_EQ(KwActionList->ActionByName("ActNone"), nullptr);
  delete a;
  EXPECT_EQ(KwActionList->ActionCount(), before + 1);
  EXPECT_EQ(KwActionList->ActionByName("ActOne"), nullptr);
}

TEST_F(KwActions, SameNameInTwoOwnersFindsTheFirstCreated) {
  TComponent other(nullptr);
  TKwAction* first = Make("ActDup");
  auto* second = new TKwAction(&other);
  second->SetName("ACTDUP");
  EXPECT_EQ(KwActionList->ActionByName("ActDup"), first);
  KwActManager->RegisterItem(first);
  KwActManager->RegisterItem(second);
  first->ID = "Act01099";
  EXPECT_EQ(KwActManager->ActionByName("actdup"), first);
  EXPECT_EQ(KwActManager->ActionByID("ACT01099"), first);
  EnableAction("ActDup", false);
  EXPECT_FALSE(first->Enabled());
  EnableAction("ActUnknown", false);
  delete first;
  EXPECT_EQ(KwActManager->ActionByName("actdup"), second);
}

TEST_F(KwActions, GeneratedActionsStandFirstInTheOrderOfTheirIdentifiers) {
  TKwActManager registry(nullptr);
  auto make = [&](const std::string& Id) {
    TKwAction* a = Make("ACT" + Id);
    a->ID = Id;
    return a;
  };
  TKwAction* hand = make("Zzz00000");
  registry.RegisterItem(hand);
  // Whatever order the units load in.
  for (const char* id : {"Act5A0F4", "ActA1351", "act01099", "Act3BA26"}) registry.RegisterOrdered(make(id));
  auto ids = [&] {
    std::string text;
    for (int i = 0; i < registry.Count(); ++i) text += registry.Actions(i)->ID + " ";
    return text;
  };
  EXPECT_EQ(ids(), "act01099 Act3BA26 Act5A0F4 ActA1351 Zzz00000 ");
  // One that goes leaves the others in order, and a later one finds its place.
  delete registry.ActionByID("Act3BA26");
  registry.RegisterOrdered(make("Act40000"));
  registry.RegisterItem(make("Aaa00000"));
  EXPECT_EQ(ids(), "act01099 Act40000 Act5A0F4 ActA1351 Zzz00000 Aaa00000 ");
}

TEST_F(KwActions, BitmapNamesResolveThroughTheImageManager) {
  TKwAction* a = Make("ActImg");
  TBitmap pic(16, 16);
  KwBmpManager->AddBitmap("ImgActionTest", pic, clNone);  // -1 when an earlier run registered it
  const int id = KwBmpManager->GetBitmapID("ImgActionTest");
  ASSERT_NE(id, -1);
  struct Case {
    const char* Name;
    const char* Stored;
    int ID;
  } cases[] = {{"IMG", "", -1}, {"img", "", -1}, {"", "", -1}, {"imgactiontest", "imgactiontest", id},
               {"Unknown", "Unknown", -1}};
  for (const Case& c : cases) {
    a->SetBitmap(c.Name);
    EXPECT_EQ(a->Bitmap, c.Stored) << c.Name;
    EXPECT_EQ(a->BitmapID, c.ID) << c.Name;
  }
}

TEST_F(KwActions, ExecuteShowsTheRunningActionAndRestoresIt) {
  TKwAction* outer = Make("ActOuter");
  TKwAction* inner = Make("ActInner");
  std::vector<TKwAction*> seen;
  inner->OnExecute = [&](TObject*) { seen.push_back(O_ACTION); };
  outer->OnExecute = [&](TObject*) {
    seen.push_back(O_ACTION);
    inner->Execute();
    seen.push_back(O_ACTION);
  };
  EXPECT_TRUE(outer->Execute());
  EXPECT_EQ(seen, (std::vector<TKwAction*>{outer, inner, outer}));
  EXPECT_EQ(O_ACTION, nullptr);

  inner->OnExecute = [](TObject*) { throw std::runtime_error("boom"); };
  O_ACTION = outer;
  EXPECT_THROW(inner->Execute(), std::runtime_error);
  EXPECT_EQ(O_ACTION, outer);
}

TEST_F(KwActions, NothingRunsWhileMenuEntriesAreDragged) {
  TKwAction* a = Make("ActDrag");
  int runs = 0;
  a->OnExecute = [&](TObject*) { ++runs; };
  DragMenuHook = [](char, bool) {};
  EXPECT_TRUE(a->Execute());
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(O_ACTION, nullptr);
  DragMenuHook = nullptr;
  EXPECT_TRUE(a->Execute());
  EXPECT_EQ(runs, 1);
}

}  // namespace
