// The quick-access buttons: the stored text round trip with the empty
// items of free slots and escaped hints, the slot shifts and menu, the
// picture cells; then the editor offscreen: a navigation entry dragged onto
// slot 3 (the highlight rendered to PNG, into $TAV_SHOT_DIR when set), the
// definition written when the user validates and read back, an unchanged
// definition left alone.
#include <gtest/gtest.h>

#include <cstdlib>

#include "../definitions/ProjectSession.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvTurbo.h"
#include "MVProd/shell/UFRMsetturbo.h"
#include "TavVcl/controls/KwActions.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtActions.h"
#include "TavVcl/controls/KwRtImages.h"
#include "TavVcl/foundation/KwForms.h"
#include "TavVcl/session/KwDrag.h"
#include "TavVcl/session/KwMainMenu.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/os/Files.h"

namespace {

std::string FreeItems(int From, int To) {
  std::string text;
  for (int i = From; i <= To; ++i) text += ";Name" + std::to_string(i) + "=";
  return text;
}

TEST(TurboSlots, DefinitionRoundTripsWithFreeSlotsAndEscapedValues) {
  TTurboSlots slots;
  slots[2] = {"ACTgrpuser", "", "Groupes; droits à 100%", "IMGgrille22a:2:9"};
  const std::string text = WriteTurboDefinition(slots);
  EXPECT_EQ(
      text,
      "Name1=;Name2=;Name3=ACTgrpuser;Caption3=;Hint3=Groupes%3B droits à 100%25;Image3=IMGgrille22a:2:9" +
          FreeItems(4, 20));
  const TTurboSlots back = ReadTurboDefinition(text, nullptr);
  EXPECT_EQ(back[2].Name, "ACTgrpuser");
  EXPECT_EQ(back[2].Hint, "Groupes; droits à 100%");
  EXPECT_EQ(back[2].Image, "IMGgrille22a:2:9");
  // Unknown actions are dropped; an old hint with a bare "%" reads as it is.
  const TTurboSlots known = ReadTurboDefinition("Name1=ACTvieux;Hint1=x;Name2=ACTgrpuser;Hint2=50%",
                                                [](const std::string& N) { return N == "ACTgrpuser"; });
  EXPECT_FALSE(known[0].Occupied());
  EXPECT_EQ(known[1].Hint, "50%");
  EXPECT_EQ(WriteTurboDefinition(TTurboSlots()), FreeItems(1, 20).substr(1));
}

TEST(TurboSlots, InsertDeleteAndMenu) {
  TTurboSlots slots;
  for (int i = 0; i < 19; ++i) slots[i].Name = "A" + std::to_string(i + 1);
  EXPECT_EQ(TurboSlotMenuText(slots, 20), "1=Effacer|DIS=X;2=Insérer;3=Supprimer;99=-;4=Vignette|DIS=X");
  EXPECT_TRUE(InsertTurboSlot(slots, 20));  // slot 20 free: only it is emptied
  EXPECT_EQ(slots[18].Name, "A19");
  EXPECT_TRUE(InsertTurboSlot(slots, 2));
  EXPECT_EQ(slots[1].Name, "");
  EXPECT_EQ(slots[2].Name, "A2");
  EXPECT_EQ(slots[19].Name, "A19");
  EXPECT_FALSE(InsertTurboSlot(slots, 5));  // slot 20 occupied
  EXPECT_EQ(slots[4].Name, "A4");
  EXPECT_EQ(TurboSlotMenuText(slots, 1), "1=Effacer;2=Insérer|DIS=X;3=Supprimer;99=-;4=Vignette");
  DeleteTurboSlot(slots, 1);
  EXPECT_EQ(slots[0].Name, "");
  EXPECT_EQ(slots[1].Name, "A2");
  EXPECT_EQ(slots[19].Name, "");
  DeleteTurboSlot(slots, 19);
  EXPECT_EQ(slots[18].Name, "");
  DeleteTurboSlot(slots, 20);
  EXPECT_EQ(slots[19].Name, "");
}

TEST(TurboSlots, PicturesAndThePickerStart) {
  EXPECT_EQ(TurboPictureText(TurboPickerStart("IMGvis")), "IMGgrille22a:7:4");
  EXPECT_EQ(TurboPictureText(TurboPickerStart("IMGgrille22a:2:9")), "IMGgrille22a:2:9");
  const TTurboPicture plain = ParseTurboPicture("IMGvis");
  EXPECT_EQ(plain.Column, -1);
  EXPECT_EQ(plain.Row, -1);
}

class TurboEditor : public mvtest::ProjectSessionBoxesTest {
 protected:
  void SetUp() override {
    mvtest::ProjectSessionBoxesTest::SetUp();
    SessionEngine = deMySql;
    InitializeRtProcs();
    PAR_S.PutItem("USER_ID", "JDUPONT");
    Exec("INSERT INTO TBLcollaborat (COL_ID, COL_CODE, COL_TURBO) VALUES (1, 'JD', '')");
    ASSERT_NE(KwActManager, nullptr);
    // Two pictures of the slots (this program links no image unit).
    Picture("IMGwarning", clYellow);
    Picture("IMGgrille22a:2:9", clGreen);
    Action = new TKwAction(&App);
    Action->SetName("ACTgrpuser");
    Action->SetCaption("Groupes");
    Action->SetHint("Groupes d'utilisateurs; droits");
    KwActManager->RegisterItem(Action);
    ASSERT_EQ(Users.OpenQuery("SELECT COL_ID, COL_CODE, COL_TURBO FROM TBLcollaborat"), 0);
  }
  void TearDown() override {
    DragLabel = nullptr;
    SelectFromMatriceHook = nullptr;
    for (int i = Screen->FormCount() - 1; i >= 0; --i)
      if (dynamic_cast<TKwBaseForm*>(Screen->Forms(i))) delete Screen->Forms(i);
    UsersTable.reset();
    delete Action;
    mvtest::ProjectSessionBoxesTest::TearDown();
  }
  static void Picture(const std::string& Name, TColor Color) {
    if (KwBmpManager->GetBitmapID(Name) >= 0) return;
    auto* item = new TKwRtBmpItem(nullptr);
    item->Bitmap()->SetSize(22, 22);
    item->Bitmap()->Canvas().Brush().Color = Color;
    item->Bitmap()->Canvas().FillRect(Rect(3, 3, 19, 19));
    KwBmpManager->RegisterItem(Name, "", item);
  }
  std::string Shot(const std::string& Name) {
    const char* dir = std::getenv("TAV_SHOT_DIR");
    return (dir && *dir ? std::string(dir) : Shots.Path()) + "/" + Name;
  }
  static void PointAt(TControl* C) { SetCursorPos(C->ClientToScreen({C->Width() / 2, C->Height() / 2})); }
  // COL_TURBO as the table reads it, and the stored reference of its content.
  static std::string Stored() {
    TKwCustomQuery q(nullptr);
    EXPECT_EQ(q.OpenQuery("SELECT COL_ID, COL_TURBO FROM TBLcollaborat WHERE COL_ID=1"), 0);
    return q.Field("COL_TURBO")->GetAsString();
  }
  static std::string Reference() {
    return QueryValue("SELECT COL_TURBO FROM TBLcollaborat WHERE COL_ID=1", {});
  }
  tavtest::TempDir Shots;
  TKwAction* Action = nullptr;
  std::unique_ptr<TKwTable> UsersTable = std::make_unique<TKwTable>(nullptr);
  TKwTable& Users = *UsersTable;
};

TEST_F(TurboEditor, DroppedEntryIsSavedOnValidationAndReadBack) {
  TFRMsetturbo* f = OpenTurboEditor(Users);
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->TBLparam->Inserting() || f->TBLparam->State == dsEdit);
  EXPECT_EQ(QueryValue("SELECT PAR_USERNAME FROM TBLparam", {}), "JDUPONT");
  for (TKwButton* b : f->SlotButtons) EXPECT_FALSE(b->Enabled());
  EXPECT_EQ(f->SlotPanels[19]->Left(), 12 + 31 * 19);

  TKwLabelMxMenu entry(&App);
  entry.FAction = Action;
  DragLabel = &entry;
  PointAt(f->SlotButtons[2]);
  ASSERT_EQ(f->SlotUnderCursor(), 3);
  DragMenuHook('O', false);
  EXPECT_EQ(f->SlotPanels[2]->Color(), static_cast<TColor>(0x0000FF));
  const std::string shot = Shot("turbo-buttons-drag-over-slot-3.png");
  RenderToPng(f, shot);
  EXPECT_TRUE(FileExists(shot));
  DragMenuHook('E', true);
  EXPECT_EQ(f->SlotPanels[2]->Color(), static_cast<TColor>(0xF0FBFF));
  EXPECT_TRUE(f->SlotButtons[2]->Enabled());
  EXPECT_EQ(f->SlotButtons[2]->Hint(), "Groupes d'utilisateurs; droits");
  EXPECT_EQ(f->Slots[2].Image, "IMGwarning");
  RenderToPng(f, Shot("turbo-buttons-slot-3-filled.png"));

  // The picture menu: the cell chosen in the picker.
  SelectFromMatriceHook = [](const TGraphic*, int& Column, int& Row) {
    Column = 2;
    Row = 9;
    return true;
  };
  f->TurboSlotMenuClick(f->SlotButtons[2], 4);
  EXPECT_EQ(f->Slots[2].Image, "IMGgrille22a:2:9");
  EXPECT_EQ(f->SlotButtons[2]->Image(), "IMGgrille22a:2:9");
  RenderToPng(f, Shot("turbo-buttons-slot-3-grid-picture.png"));
  EXPECT_EQ(Stored(), "");

  f->TBLparam->Post();  // closes the editor
  Application->ProcessMessages();
  EXPECT_EQ(Stored(),
            "Name1=;Name2=;Name3=ACTgrpuser;Caption3=;Hint3=Groupes d'utilisateurs%3B droits;Image3="
            "IMGgrille22a:2:9" +
                FreeItems(4, 20));

  Users.Refresh();
  TFRMsetturbo* again = OpenTurboEditor(Users);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Slots[2].Hint, "Groupes d'utilisateurs; droits");
  EXPECT_TRUE(again->SlotButtons[2]->Enabled());
  EXPECT_FALSE(again->SlotButtons[3]->Enabled());
  const std::string reference = Reference();
  again->TBLparam->Post();  // nothing changed: nothing written
  EXPECT_EQ(Reference(), reference);
}

}  // namespace
