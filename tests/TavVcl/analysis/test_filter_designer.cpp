// The filter designer driven as a user would, offscreen: clicks on its
// words, the drop-down's list and value editor, the keys of its key
// manager; the filter built is run on the embedded server. With
// TAV_SHEET_DIR set the screenshot is written there (docs/screenshots holds
// the reviewed copy).
#include <cstdlib>

#include "FilterFixture.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwListBox.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/server/KwServerDico.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtTables.h"
#include "TavVcl/session/KwRtProcs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"

namespace {

class FilterDesigner : public filtertest::FilterServerTest {
protected:
  void SetUp() override {
    FilterServerTest::SetUp();
    Application->Initialize();
    KwCtrlsInitialize();
    Form.reset(TForm::CreateNew(nullptr));
    Form->SetBounds(60, 60, 460, 180);
    D = new TKwFilterDesigner(Form.get());
    D->SetParent(Form.get());
    D->SetAlign(alClient);
    D->SetCreateMode(true);
    D->DataSet = Table;
    D->Dico = &Dico;
    D->AddField("ART_DESI", "Désignation", 2);
    D->AddField("ART_CODE", "Code", 1);
    D->OnChange = [this](TObject*) { ++Changes; };
    Form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    Form.reset();
    FilterServerTest::TearDown();
  }
  void Click(TControl* C, TMouseButton B = mbLeft) {
    SimulateClick(C, 2, 2, B);
    Application->ProcessMessages();
  }
  void Key(Word K, TShiftState S = {}) {
    SimulateKey(K, S);
    Application->ProcessMessages();
  }
  // Opens the list of Node and picks its item Index with the keys.
  void Pick(TKwFmNode* Node, int Index) {
    Click(Node->Label);
    ASSERT_TRUE(D->PopupOpen());
    ASSERT_TRUE(D->ListBox->Focused());
    for (int i = D->ListBox->ItemIndex(); i < Index; ++i) Key(VK_DOWN);
    for (int i = D->ListBox->ItemIndex(); i > Index; --i) Key(VK_UP);
    Key(VK_RETURN);
    EXPECT_FALSE(D->PopupOpen());
  }
  void Type(TKwFmNode* Node, const std::string& Text) {
    Click(Node->Label);
    ASSERT_TRUE(D->PopupOpen());
    ASSERT_TRUE(D->ValueEdit->Visible());
    D->ValueEdit->SetText("");
    SimulateText(Text);
    Key(VK_RETURN);
    EXPECT_FALSE(D->PopupOpen());
  }
  // The form with the open drop-down drawn over it, written to File; the
  // picture's width.
  int SaveWithDropDown(const std::string& File) {
    TBitmap shot, popup;
    PaintTo(Form.get(), shot);
    PaintTo(D->Popup, popup);
    TBitmap sheet;
    sheet.SetSize(std::max(shot.Width(), D->Popup->Left() - Form->Left() + popup.Width()) + 20,
                  std::max(shot.Height(), D->Popup->Top() - Form->Top() + popup.Height()) + 10);
    sheet.Canvas().Brush().Color = clBtnFace;
    sheet.Canvas().FillRect(Rect(0, 0, sheet.Width(), sheet.Height()));
    sheet.Canvas().Draw(0, 0, shot);
    sheet.Canvas().Draw(D->Popup->Left() - Form->Left(), D->Popup->Top() - Form->Top(), popup);
    sheet.SaveToFileAs(File);
    return sheet.Width();
  }
  TLabel* RowLabelOfLast() { return D->RowLabelOf(D->Entries.back().get()); }
  TKwFmNode* Node(int Entry, int Index) { return D->Entries[size_t(Entry)]->Nodes[size_t(Index)].get(); }

  std::unique_ptr<TForm> Form;
  TKwFilterDesigner* D = nullptr;
  int Changes = 0;
};

TEST_F(FilterDesigner, ClicksAndKeysBuildAFilterThatRuns) {
  Click(D->AddLabel);
  ASSERT_EQ(D->Entries.size(), 1u);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Node(0, 0)->Text, "Désignation");  // the first field of the list
  EXPECT_EQ(Node(0, 2)->Label->Caption(), "[?]");
  // The field list is sorted: Code, Désignation.
  Pick(Node(0, 0), 0);
  EXPECT_EQ(Node(0, 0)->Id, 1);
  Pick(Node(0, 1), 8);  // commence par
  EXPECT_EQ(Node(0, 1)->Id, 9);
  Type(Node(0, 2), "AB");
  EXPECT_EQ(Node(0, 2)->Label->Caption(), "AB");

  // Insert in the key manager adds a line and the link word of the first.
  ASSERT_TRUE(D->KeyManager->Focused());
  Key(VK_INSERT);
  ASSERT_EQ(D->Entries.size(), 2u);
  ASSERT_EQ(D->Entries[0]->Nodes.size(), 4u);
  EXPECT_EQ(Node(0, 3)->Text, "ET ..");
  EXPECT_EQ(D->EntryIndex(), 1);
  Pick(Node(0, 3), 2);  // OU ..
  Type(Node(1, 2), "Clou");
  EXPECT_EQ(D->GetSqlText().Str(), " TBLarticle.ART_CODE LIKE 'AB%' OR TBLarticle.ART_DESI = 'Clou'");
  EXPECT_EQ(Codes(D->GetSqlText()), "AB1,AB2,CD2");

  // Space on the current line switches it off; the SQL keeps the first.
  Key(VK_SPACE);
  EXPECT_FALSE(D->Entries[1]->Checked);
  EXPECT_EQ(Codes(D->GetSqlText()), "AB1,AB2");
  Key(VK_SPACE);
  // Ctrl+Right indents the second line under the first, Ctrl+Left undoes it;
  // the first line cannot go deeper.
  Key(VK_RIGHT, TShiftState{ssCtrl});
  EXPECT_EQ(D->Entries[1]->Level, 1);
  EXPECT_GT(Node(1, 0)->Label->Left(), Node(0, 0)->Label->Left());
  Key(VK_RIGHT, TShiftState{ssCtrl});
  EXPECT_EQ(D->Entries[1]->Level, 1);
  Key(VK_UP);
  Key(VK_RIGHT, TShiftState{ssCtrl});
  EXPECT_EQ(D->Entries[0]->Level, 0);
  EXPECT_EQ(D->GetSqlText().Str(), " TBLarticle.ART_CODE LIKE 'AB%' OR ( TBLarticle.ART_DESI = 'Clou')");

  // The definition reloads into the same rows, in apply mode too.
  const std::string def = D->GetDefinition();
  D->SetCreateMode(false);
  Changes = 0;
  D->SetDefinition(def);
  EXPECT_EQ(Changes, 2);  // once per entry's check mark
  EXPECT_EQ(D->GetDefinition(), def);
  // Out of create mode the field opens nothing, the value its editor.
  Click(Node(0, 0)->Label);
  EXPECT_FALSE(D->PopupOpen());
  Type(Node(0, 2), "CD");
  EXPECT_EQ(Codes(D->GetSqlText()), "CD1,CD2");
  // Delete is refused out of create mode.
  Key(VK_DELETE);
  EXPECT_EQ(D->Entries.size(), 2u);
}

TEST_F(FilterDesigner, DeletingPromotesFollowersAndDropsTheLastLink) {
  for (int i = 0; i < 3; ++i) Click(D->AddLabel);
  ASSERT_EQ(D->Entries.size(), 3u);
  Key(VK_RIGHT, TShiftState{ssCtrl});  // the third under the second
  EXPECT_EQ(D->Entries[2]->Level, 1);
  const int thirdTop = Node(2, 0)->Label->Top();
  Key(VK_UP);
  Key(VK_RIGHT, TShiftState{ssCtrl});
  Key(VK_DOWN);
  Key(VK_RIGHT, TShiftState{ssCtrl});
  EXPECT_EQ(D->Entries[1]->Level, 1);
  EXPECT_EQ(D->Entries[2]->Level, 2);
  Key(VK_UP);
  Key(VK_DELETE);
  ASSERT_EQ(D->Entries.size(), 2u);
  EXPECT_EQ(D->Entries[1]->Level, 1);
  EXPECT_EQ(Node(1, 0)->Label->Top(), thirdTop - 18);
  Key(VK_DOWN);
  Key(VK_DELETE);
  ASSERT_EQ(D->Entries.size(), 1u);
  EXPECT_EQ(D->Entries[0]->Find(ntBool), nullptr);
  // The wheel one notch towards the user moves down; past the ends nothing.
  Click(D->AddLabel);
  SimulateMouseWheel(D, 120, 5, 5);
  Application->ProcessMessages();
  EXPECT_EQ(D->EntryIndex(), 0);
  SimulateMouseWheel(D, -120, 5, 5);
  Application->ProcessMessages();
  EXPECT_EQ(D->EntryIndex(), 1);
  SimulateMouseWheel(D, -360, 5, 5);
  Application->ProcessMessages();
  EXPECT_EQ(D->EntryIndex(), 1);
}

TEST_F(FilterDesigner, TheDropDownButtonsApplyOrCancel) {
  Click(D->AddLabel);
  TKwSpeedButton *ok = nullptr, *cancel = nullptr;
  for (int i = 0; i < D->Popup->ControlCount(); ++i)
    if (auto* b = dynamic_cast<TKwSpeedButton*>(D->Popup->Controls(i))) (b->Tag() == 1 ? ok : cancel) = b;
  ASSERT_TRUE(ok && cancel);
  Click(Node(0, 2)->Label);
  D->ValueEdit->SetText("AB");
  Click(ok);
  EXPECT_FALSE(D->PopupOpen());
  EXPECT_EQ(Node(0, 2)->Text, "AB");
  Click(Node(0, 2)->Label);
  D->ValueEdit->SetText("XY");
  Click(cancel);
  EXPECT_FALSE(D->PopupOpen());
  EXPECT_EQ(Node(0, 2)->Text, "AB");
  // A date entry stores its value as YYYYMMDD.
  D->Entries[0]->DataType = "D";
  Click(Node(0, 2)->Label);
  EXPECT_EQ(D->ValueEdit->EditStyle(), esDate);
  D->ValueEdit->SetText("31/12/24");
  Click(ok);
  EXPECT_NE(D->GetDefinition().find("~Txt0_2=20241231~"), std::string::npos);
}

TEST_F(FilterDesigner, AnEmptyFieldListAddsNothing) {
  D->ClearFields();
  Click(D->AddLabel);
  EXPECT_TRUE(D->Entries.empty());
  EXPECT_EQ(Changes, 0);
}

// The right button's menu acts on the line clicked; out of create mode it
// does not open.
TEST_F(FilterDesigner, TheRightButtonMenuEditsTheStructure) {
  for (int i = 0; i < 2; ++i) Click(D->AddLabel);
  ASSERT_EQ(D->Entries.size(), 2u);
  const auto Menu = [this](TControl* On, int VisibleIndex) {
    WhenModal([VisibleIndex] { VisibleIndex < 0 ? SimulatePopupKey(VK_ESCAPE) : SimulatePopupClick(VisibleIndex); });
    // The press alone: the line it lies on may be gone once it returns.
    SimulateMouseDown(On, mbRight, 2, 2);
    Application->ProcessMessages();
    EXPECT_FALSE(PopupMenuShowing());
  };
  Menu(Node(1, 0)->Label, 4);  // Niveau sup. on the second line
  EXPECT_EQ(D->Entries[1]->Level, 1);
  Menu(Node(1, 2)->Label, 5);  // Niveau inf.
  EXPECT_EQ(D->Entries[1]->Level, 0);
  Menu(Node(0, 0)->Label, -1);  // dismissed: nothing
  EXPECT_EQ(D->Entries.size(), 2u);
  Menu(Node(0, 0)->Label, 1);  // Supprimer the first line
  ASSERT_EQ(D->Entries.size(), 1u);
  EXPECT_EQ(D->Entries[0]->Find(ntBool), nullptr);
  Menu(D, 0);  // Ajouter, from the empty part of the designer
  EXPECT_EQ(D->Entries.size(), 2u);
  Changes = 0;
  Menu(RowLabelOfLast(), 2);  // Tout effacer
  EXPECT_TRUE(D->Entries.empty());
  EXPECT_EQ(Changes, 0);

  Click(D->AddLabel);
  D->SetCreateMode(false);
  bool opened = false;
  WhenModal([&] {
    opened = true;
    SimulatePopupKey(VK_ESCAPE);
  });
  Click(D->RowLabelOf(D->Entries[0].get()), mbRight);
  EXPECT_FALSE(opened);
  EXPECT_EQ(D->Entries.size(), 1u);
  // A menu of our own takes the waiting step.
  EXPECT_EQ(OpenPopup(nullptr, "1=Fin", TPoint{10, 10}), -1);
  EXPECT_TRUE(opened);
}

// Orders whose state is an enumeration of the dictionary.
class TOrderStates : public TKwRtTblItem {
public:
  TOrderStates() : TKwRtTblItem(nullptr) {}
  void GetFieldInfo(const std::string& Bare, TKwRtFieldInfo& Info) override {
    if (Bare == "ID") Info.FieldType = ftAutoInc;
    if (Bare == "ETAT") Info.FieldType = ftEnum;
  }
};

class FilterDesignerOnAnEnumeration : public FilterDesigner {
protected:
  void SetUp() override {
    FilterDesigner::SetUp();
    SavedManager = KwTblManager;
    KwTblManager = &Manager;
    Manager.RegisterItem("Tbl00002", "TBLcommande", "CDE_", &Order);
    auto dico = TKwServerDico::Open(Projects.Path(), Project);
    TKwDicoHeader e;
    e.Kind = dcEnum;
    e.Name = "ENUetat";
    e = dico->Write(e, {"", "1\x02" "B\x02" "Brouillon\x01" "2\x02" "V\x02" "Validée\x01" "3\x02" "A\x02" "Annulée", ""});
    TKwDbColumn state;
    state.Name = "ETAT";
    state.FieldType = ftEnum;
    state.EnumId = e.Key;
    TKwDicoHeader table;
    table.Kind = dcTable;
    table.Name = "TBLcommande";
    table.Prefix = "CDE";
    dico->Write(table, {"", "", "", "", EncodeColumns({&state})});
    Exec("CREATE TABLE TBLcommande (CDE_ID INT AUTO_INCREMENT PRIMARY KEY, CDE_ETAT BIGINT)");
    Exec("INSERT INTO TBLcommande (CDE_ETAT) VALUES (1), (2), (4), (2), (NULL)");
    Orders = Query("SELECT CDE_ID, CDE_ETAT FROM TBLcommande", false);
    D->DataSet = Orders;
    D->ClearFields();
    D->AddField("CDE_ETAT", "État", 1);
  }
  void TearDown() override {
    Form.reset();
    delete Orders;
    KwTblManager = SavedManager;
    FilterDesigner::TearDown();
  }
  // The CDE_ID of the orders that Condition selects, ","-joined.
  std::string Ids(const TSqlText& Condition) {
    std::unique_ptr<TKwQuery> q =
        QueryExec(TSqlText("SELECT CDE_ID FROM TBLcommande WHERE ") + Condition + TSqlText(" ORDER BY CDE_ID"));
    std::string s;
    for (int r = 0; r < q->RowCount; ++r) s += (r ? "," : "") + q->GetValues(0, r);
    return s;
  }
  TKwTblManager Manager;
  TKwTblManager* SavedManager = nullptr;
  TOrderStates Order;
  TKwTable* Orders = nullptr;
};

// The value of an enumeration field is chosen in the list of its captions;
// the entry keeps the value's caption and number, and its SQL tests the number.
TEST_F(FilterDesignerOnAnEnumeration, TheValueIsPickedInTheEnumerationsList) {
  Click(D->AddLabel);
  ASSERT_EQ(D->Entries.size(), 1u);
  EXPECT_EQ(D->Entries[0]->DataType, "I");
  Click(Node(0, 2)->Label);
  ASSERT_TRUE(D->PopupOpen());
  EXPECT_TRUE(D->ListBox->Visible());
  EXPECT_FALSE(D->ValueEdit->Visible());
  EXPECT_EQ(D->Popup->Width(), 150);
  EXPECT_EQ(D->Popup->Height(), 150);
  ASSERT_EQ(D->ListBox->Items()->Count(), 3);
  EXPECT_EQ(D->ListBox->Items()->Get(0), "Annulée");  // the captions, sorted
  EXPECT_EQ(D->ListBox->ItemIndex(), -1);            // no value yet
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(D->ListBox->ItemIndex(), 2);
  Key(VK_RETURN);
  EXPECT_FALSE(D->PopupOpen());
  EXPECT_EQ(Node(0, 2)->Text, "Validée");
  EXPECT_EQ(Node(0, 2)->ValueId, 2);
  EXPECT_EQ(Node(0, 2)->Label->Caption(), "Validée");
  EXPECT_EQ(Changes, 2);
  EXPECT_EQ(D->GetSqlText().Str(), " TBLcommande.CDE_ETAT = '2'");
  EXPECT_EQ(Ids(D->GetSqlText()), "2,4");

  // Opened again, the list stands on the value; Escape keeps it.
  Click(Node(0, 2)->Label);
  ASSERT_TRUE(D->PopupOpen());
  EXPECT_EQ(D->ListBox->ItemIndex(), 2);
  if (const char* dir = std::getenv("TAV_SHEET_DIR"); dir && *dir)
    SaveWithDropDown(std::string(dir) + "/filter-designer-enumeration-values.png");
  Key(VK_UP);
  Key(VK_ESCAPE);
  EXPECT_EQ(Node(0, 2)->ValueId, 2);

  // "est dans la liste": a click in the list takes a value, a new empty slot
  // follows, and the empty slot adds nothing to the IN list.
  Pick(Node(0, 1), 16);
  ASSERT_EQ(Node(0, 1)->Id, 17);
  const auto values = [this] {
    std::vector<TKwFmNode*> v;
    for (const auto& n : D->Entries[0]->Nodes)
      if (n->NodeType == ntValue) v.push_back(n.get());
    return v;
  };
  TKwFmNode* last = values().back();
  Click(last->Label);
  ASSERT_TRUE(D->PopupOpen());
  SimulateClick(D->ListBox, 5, D->ListBox->GetItemHeight() / 2);  // Annulée
  Application->ProcessMessages();
  EXPECT_FALSE(D->PopupOpen());
  ASSERT_GE(values().size(), 2u);
  EXPECT_TRUE(values().back()->Text.empty());
  EXPECT_EQ(Ids(D->GetSqlText()), "2,3,4");
}

TEST(FilterPopup, PlacementOnTheScreen) {
  struct {
    TRect Label;
    TRect Expected;
  } cases[] = {
      {Bounds(100, 100, 40, 14), Bounds(100, 116, 150, 262)},   // below
      {Bounds(100, 700, 40, 14), Bounds(100, 438, 150, 262)},   // above: the bottom would pass 768
      {Bounds(950, 100, 40, 14), Bounds(840, 116, 150, 262)},   // right edges aligned
      {Bounds(950, 700, 40, 14), Bounds(840, 438, 150, 262)},
  };
  for (const auto& c : cases) EXPECT_EQ(FilterPopupRect(c.Label, 150, 262, 1024, 768), c.Expected);
}

TEST_F(FilterDesigner, Screenshot) {
  Form->SetBounds(60, 60, 520, 150);
  D->SetApplyVisible(true);
  D->SetDefinition(
      "Ent=3~Lev0=0~Cnt0=4~Tdt0=S~Chk0=X~Typ0_0=1~Txt0_0=ART_CODE~Typ0_1=2~Ind0_1=9~Typ0_2=3~Txt0_2=AB~Idt0_2=0~"
      "Typ0_3=5~Ind0_3=3~Lev1=1~Cnt1=6~Tdt1=S~Chk1=X~Typ1_0=1~Txt1_0=ART_DESI~Typ1_1=2~Ind1_1=15~Typ1_2=3~"
      "Txt1_2=A~Idt1_2=0~Typ1_3=4~Txt1_3=et~Typ1_4=3~Txt1_4=M~Idt1_4=0~Typ1_5=5~Ind1_5=1~Lev2=1~Cnt2=2~Tdt2=S~"
      "Chk2=~Typ2_0=1~Txt2_0=ART_DESI~Typ2_1=2~Ind2_1=14");
  Application->ProcessMessages();
  const char* dir = std::getenv("TAV_SHEET_DIR");
  tavtest::TempDir tmp;
  const std::string folder = dir && *dir ? std::string(dir) : tmp.Path();
  TBitmap rows;
  PaintTo(Form.get(), rows);
  rows.SaveToFileAs(folder + "/filter-designer-rows.png");
  Click(Node(0, 1)->Label);
  ASSERT_TRUE(D->PopupOpen());
  const std::string file = folder + "/filter-designer-operators.png";
  const int width = SaveWithDropDown(file);
  TPicture back;
  back.LoadFromFile(file);
  EXPECT_EQ(back.Width(), width);
  D->CloseUp(false);
}

}  // namespace
