// The relation tree dialog offscreen: the tree built from a selection,
// clicks on its nodes and move buttons, "Valider". With TAV_SHEET_DIR set
// the screenshot is written there (docs/screenshots holds the reviewed copy).
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "ClientTables.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwListBox.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/session/KwTable.h"
#include "TestDb.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"

namespace {

class SelDbDialog : public ::testing::Test {
protected:
  void SetUp() override {
    Application->Initialize();
    KwCtrlsInitialize();
    MsgDisableUI();
    seltest::LoadClientTables(&Dico);
    Form = std::make_unique<TFSelDb>(nullptr, &Dico);
    Form->SetSelection("TBLfamtarf1:2~:2CODE~ID:1TBLarticle:2#ART_FT1_ID~FT1_ID;~:2CODE~DESI1~FT1_ID",
                                seltest::kFamTarf1);
    Form->InitSelector(false);
    Form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    Form.reset();
    MsgEnableUI();
  }
  TTreeNode* NodeOf(const std::string& Ref) {
    std::function<TTreeNode*(TTreeNode*)> find = [&](TTreeNode* n) -> TTreeNode* {
      if (auto* i = static_cast<TNodeInfo*>(n->Data()); i && i->Ref == Ref) return n;
      for (int k = 0; k < n->Count(); ++k)
        if (TTreeNode* f = find(n->Item(k))) return f;
      return nullptr;
    };
    return find(Form->Tv->Items()->GetFirstNode());
  }
  // Runs Step once from the event loop of the dialog about to be shown.
  void OnceModal(std::function<void()> Step) {
    auto* t = new TTimer(Form.get());
    t->SetInterval(1);
    t->OnTimer = [t, Step = std::move(Step)](TObject*) {
      t->SetEnabled(false);
      Step();
    };
  }
  void Press(TButton* B) {
    SimulateClick(B, 5, 5);
    Application->ProcessMessages();
  }
  TKwDictionary Dico;
  std::unique_ptr<TFSelDb> Form;
};

TEST_F(SelDbDialog, ClicksMoveFieldsAndValiderWritesBack) {
  TTreeNode* art = NodeOf("#ART_FT1_ID~FT1_ID;~");
  ASSERT_NE(art, nullptr);
  EXPECT_EQ(art->Text(), "TBLarticle");
  Form->Tv->SetSelected(art);
  Application->ProcessMessages();
  EXPECT_EQ(Form->KwLabel3->Caption(), "TBLfamtarf1 \\ TBLarticle");
  EXPECT_EQ(Form->KwLabel4->Caption().substr(0, 26), "FT1_ID (ID) <=> ART_FT1_ID");
  EXPECT_EQ(Form->KwListBox2->Items()->Count(), 3);
  EXPECT_EQ(Form->KwLabel2->Caption(), "(3)");
  // "<" on the join column while others are selected is refused (with the
  // boxes off, the message's exception is eaten at the click).
  Form->KwListBox2->SetItemIndex(Form->KwListBox2->Items()->IndexOf("ART_FT1_ID"));
  Press(Form->SbDel1);
  EXPECT_EQ(Form->KwListBox2->Items()->Count(), 3);
  // "<<" empties the node; ">" on one field brings the join column back.
  Press(Form->SbDeln);
  EXPECT_EQ(Form->KwListBox2->Items()->Count(), 0);
  EXPECT_FALSE(Form->SbDel1->Enabled());
  Form->KwListBox1->SetItemIndex(Form->KwListBox1->Items()->IndexOf("ART_CODE"));
  Press(Form->SbAdd1);
  EXPECT_EQ(Form->KwListBox2->Items()->Count(), 2);
  Press(Form->KwButton2);
  EXPECT_EQ(Form->ModalResult(), mrOk);
  EXPECT_EQ(Form->Selector.Selection.empty(), false);
  EXPECT_EQ(Form->Selector.BuildSelection(false),
            "TBLfamtarf1:2~:2CODE~ID:1     TBLarticle:2#ART_FT1_ID~FT1_ID;~:2CODE~FT1_ID");
}

TEST_F(SelDbDialog, TheListViewShowsTheTablesAndFieldDetails) {
  ASSERT_EQ(Form->LbTables->Items()->Count(), 2);
  EXPECT_EQ((*Form->LbTables->Items())[1], "     TBLarticle");
  EXPECT_EQ(Form->LbTables->ItemIndex(), 0);
  EXPECT_EQ(Form->LbFields->Items()->Count(), 2);
  Form->LbTables->SetItemIndex(1);
  EXPECT_EQ(Form->LbTableMaster->Caption(), "TBLfamtarf1");
  EXPECT_EQ(Form->LbTableField->Caption(), "FT1_ID");
  EXPECT_EQ(Form->LbTableDetail->Caption(), "ART_FT1_ID");
  EXPECT_EQ(Form->LbFieldCaption->Caption(), "Code");
  EXPECT_EQ(Form->LbFieldType->Caption(), "C25");
  // The current field is the drag's column.
  DropColInfo = {};
  ASSERT_TRUE(Form->InitDropColInfo());
  EXPECT_EQ(DropColInfo.Source, Form.get());
  EXPECT_EQ(DropColInfo.Column->Name, "CODE");
  EXPECT_EQ(DropColInfo.Table->Name(), "TBLarticle");
  EXPECT_EQ(DropColInfo.Ref, "#ART_FT1_ID~FT1_ID;~");
  Form->LbFields->Items()->Clear();
  EXPECT_FALSE(Form->InitDropColInfo());
}

TEST_F(SelDbDialog, ANameTakenTwiceIsAskedForAndCancelledWithTheMove) {
  // A second article below the family's tree, reached another way, named
  // like the selected one.
  TTreeNode* art = NodeOf("#ART_FT1_ID~FT1_ID;~");
  ASSERT_NE(art, nullptr);
  art->SetExpanded(true);
  Application->ProcessMessages();
  auto* info = static_cast<TNodeInfo*>(art->Data());
  TNodeInfo* other = nullptr;
  for (const auto& c : info->Children)
    if (c->Table != info->Table && c->Table) other = c.get();
  ASSERT_NE(other, nullptr);
  other->Text = "TBLarticle";
  for (int i = 0; i < art->Count(); ++i)
    if (art->Item(i)->Data() == other) Form->Tv->SetSelected(art->Item(i));
  Application->ProcessMessages();
  ASSERT_EQ(Form->CurrentNode(), other);
  Press(Form->SbAddn);
  // The boxes are off: the name query is cancelled, and the move with it.
  EXPECT_TRUE(other->Fields.empty());
  EXPECT_EQ(Form->KwListBox2->Items()->Count(), 0);
}

TEST_F(SelDbDialog, TypeAheadInTheListsAndTree) {
  uint64_t now = 10000;
  Form->Ticks = [&] { return now; };
  Form->PanBoth->SetVisible(true);
  Form->KwPanel5->SetVisible(false);
  Application->ProcessMessages();
  Form->LbTables->SetFocus();
  for (char c : std::string("art")) {
    SimulateKey(0, {}, char32_t(c));
    now += 300;
  }
  Application->ProcessMessages();
  EXPECT_EQ(Form->Search.Text, "ART");
  EXPECT_EQ(Form->LbTables->ItemIndex(), 1);
  // A key 1.5 seconds later starts a new search; backspace shortens it.
  now += 1500;
  SimulateKey(0, {}, U'f');
  EXPECT_EQ(Form->Search.Text, "F");
  EXPECT_EQ(Form->LbTables->ItemIndex(), 0);
  SimulateKey(VK_BACK, {}, char32_t(8));
  EXPECT_EQ(Form->Search.Text, "");
  // The field list compares the names without their prefix.
  Form->LbTables->SetItemIndex(1);
  Form->LbFields->SetFocus();
  now += 2000;
  SimulateKey(0, {}, U'd');
  EXPECT_EQ((*Form->LbFields->Items())[Form->LbFields->ItemIndex()], "ART_DESI1");
  // The tree compares its texts after "TBL".
  Form->PanBoth->SetVisible(false);
  Form->KwPanel5->SetVisible(true);
  Form->Tv->SetFocus();
  now += 2000;
  SimulateKey(0, {}, U'a');
  ASSERT_NE(Form->CurrentNode(), nullptr);
  EXPECT_EQ(Form->CurrentNode()->Text, "TBLarticle");
}

TEST_F(SelDbDialog, TheTreeMenuSelectsAllAndRenames) {
  TTreeNode* art = NodeOf("#ART_FT1_ID~FT1_ID;~");
  ASSERT_NE(art, nullptr);
  Form->Tv->SetSelected(art);
  auto* info = static_cast<TNodeInfo*>(art->Data());
  Form->outslectionner1->OnClick(Form->outslectionner1);
  EXPECT_EQ(info->Fields.size(), info->AllFields->size());
  EXPECT_EQ(Form->KwListBox1->Items()->Count(), 0);
  Form->outdselectionner1->OnClick(Form->outdselectionner1);
  EXPECT_TRUE(info->Fields.empty());
  Form->outslectionner1->OnClick(Form->outslectionner1);

  // Rename: the family's name is taken, "a-b" is no identifier; the third
  // answer is kept.
  MsgEnableUI();
  std::vector<std::string> answers = {"TBLfamtarf1", "a-b", "TBLart2"}, shown;
  TDialogHooks hooks = DialogHooks();
  hooks.InputQuery = [&](const std::string&, const std::string&, std::string& Value, bool) {
    if (answers.empty()) return false;
    Value = answers.front();
    answers.erase(answers.begin());
    return true;
  };
  hooks.MessageBox = [&](const TMessageBoxRequest& R) {
    shown.push_back(R.Text);
    return 0;
  };
  TDialogHooks saved = SetDialogHooks(hooks);
  Form->Renommerlatable1->OnClick(Form->Renommerlatable1);
  SetDialogHooks(saved);
  MsgDisableUI();
  EXPECT_EQ(info->Text, "TBLart2");
  EXPECT_EQ(art->Text(), "TBLart2");
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NE(shown[0].find("déjà utilisé"), std::string::npos);
  EXPECT_NE(shown[1].find("incorrect"), std::string::npos);
}

TEST(SelDbTypeAhead, KeysAndTheirDeadline) {
  TKwTypeAhead t;
  t.Reset(0);
  EXPECT_TRUE(t.Key(U'a', 100));
  EXPECT_TRUE(t.Key(U'é', 1100));  // within the second: kept
  EXPECT_EQ(t.Text, "Aé");  // the ASCII case rule
  EXPECT_FALSE(t.Key(U'\t', 1200));  // a control key is the list's
  EXPECT_TRUE(t.Key(8, 1300));
  EXPECT_EQ(t.Text, "A");
  EXPECT_TRUE(t.Key(U'b', 2301));  // too late: a new search
  EXPECT_EQ(t.Text, "B");
}

TEST_F(SelDbDialog, ThePropertiesDialogChecksTheNameAndUpdatesTheBoundTable) {
  MsgEnableUI();
  std::vector<std::string> boxes;
  TDialogHooks hooks = DialogHooks();
  hooks.MessageBox = [&](const TMessageBoxRequest& R) {
    boxes.push_back(R.Text);
    return 0;
  };
  TDialogHooks saved = SetDialogHooks(hooks);
  TKwTable table(nullptr);
  table.SetName("TBLarticle");
  Form->Selector.Tables[1]->Table = &table;
  int changed = 0;
  Form->OnPropertiesChanged = [&](TObject*) { ++changed; };
  Form->LbTables->SetItemIndex(1);
  std::string caption;
  bool orderEnabled = false, stayed = true;
  OnceModal([&] {
    caption = Form->PropsDialog->Caption();
    orderEnabled = Form->EdObjOrder->Enabled();
    EXPECT_EQ(Form->EdObjName->Text(), "article");
    // "TBL" alone, a hyphen, the other item's name (listed without
    // indentation) are refused and the dialog stays.
    for (const char* bad : {"", "a-b", "famtarf1"}) {
      Form->EdObjName->SetText(bad);
      SimulateClick(Form->KwButton4, 5, 5);
      stayed = stayed && Form->PropsDialog && Form->PropsDialog->ModalResult() == mrNone;
    }
    Form->EdObjName->SetText("art2");
    Form->EdObjOrder->SetText("ART_CODE DESC");
    Form->CbObjReadOnly->SetChecked(true);
    SimulateClick(Form->KwButton4, 5, 5);
  });
  EXPECT_TRUE(Form->ShowProperties());
  SetDialogHooks(saved);
  MsgDisableUI();
  EXPECT_EQ(caption, "Propriétés de TBLarticle");
  EXPECT_TRUE(orderEnabled);
  EXPECT_TRUE(stayed);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0], "Nom de table incorrect !");
  EXPECT_EQ(boxes[1], "Nom de table incorrect !");
  EXPECT_EQ(boxes[2], "Nom de table déjà existant !");
  EXPECT_EQ((*Form->LbTables->Items())[1], "     TBLart2");
  EXPECT_EQ(table.Name(), "TBLart2");
  EXPECT_EQ(table.OrderClause(), "ART_CODE DESC");
  EXPECT_TRUE(table.ReadOnly);
  EXPECT_EQ(changed, 1);
  EXPECT_NE(Form->Selector.Selection.find("TBLart2:2#ART_FT1_ID"), std::string::npos);
  EXPECT_EQ(Form->PanProps->Parent(), Form.get());
  EXPECT_FALSE(Form->PanProps->Visible());
  EXPECT_EQ(Form->PropsDialog, nullptr);

  // Without a bound component the order and read-only flag are off;
  // "Annuler" changes nothing.
  Form->Selector.Tables[1]->Table = nullptr;
  bool readOnlyEnabled = true;
  OnceModal([&] {
    readOnlyEnabled = Form->CbObjReadOnly->Enabled();
    Form->EdObjName->SetText("autre");
    SimulateClick(Form->KwButton5, 5, 5);
  });
  EXPECT_FALSE(Form->ShowProperties());
  EXPECT_FALSE(readOnlyEnabled);
  EXPECT_EQ((*Form->LbTables->Items())[1], "     TBLart2");
  EXPECT_EQ(changed, 1);
}

TEST_F(SelDbDialog, TheTableListMenuOpensThePropertiesAndShowsLinkedObjects) {
  Form->PanBoth->SetVisible(true);
  Form->KwPanel5->SetVisible(false);
  Application->ProcessMessages();
  int linked = 0;
  Form->OnShowLinkedObjects = [&](TObject*) { ++linked; };
  // Right button: the menu; its second item checks itself each time.
  for (int round = 0; round < 2; ++round) {
    WhenModal([] { SimulatePopupClick(1); });
    SimulateMouseDown(Form->LbTables, mbRight, 10, 5);
    SimulateMouseUp(Form->LbTables, mbRight, 10, 5);
    Application->ProcessMessages();
  }
  EXPECT_EQ(linked, 2);
  EXPECT_FALSE(Form->MiObjVisible->Checked());
  Form->MiObjVisible->OnClick(Form->MiObjVisible);
  EXPECT_TRUE(Form->MiObjVisible->Checked());
  // "Propriétés" opens the dialog on the current item.
  bool opened = false;
  OnceModal([&] {
    opened = Form->PropsDialog != nullptr;
    SimulateClick(Form->KwButton5, 5, 5);
  });
  Form->MiProps->OnClick(Form->MiProps);
  EXPECT_TRUE(opened);
}

TEST_F(SelDbDialog, AFieldIsDraggedOnceTheMouseMovedEightPixels) {
  Form->PanBoth->SetVisible(true);
  Form->KwPanel5->SetVisible(false);
  auto* target = new TPanel(Form.get());
  target->SetParent(Form.get());
  target->SetBounds(260, 20, 100, 100);
  std::string dropped;
  target->OnDragOver = [&](TObject*, TObject*, int, int, bool& Accept) { Accept = DropColInfo.Source != nullptr; };
  target->OnDragDrop = [&](TObject*, TObject*, int, int) {
    dropped = DropColInfo.Table->Name() + "." + DropColInfo.Column->Name;
  };
  Form->SetClientSize(380, 409);
  Application->ProcessMessages();
  Form->LbTables->SetItemIndex(1);
  DropColInfo = {};
  SimulateMouseDown(Form->LbFields, mbLeft, 20, 5);
  SimulateMouseMove(Form->LbFields, 27, 5, {ssLeft});
  EXPECT_FALSE(Form->LbFields->Dragging());
  SimulateMouseMove(Form->LbFields, 28, 5, {ssLeft});
  EXPECT_TRUE(Form->LbFields->Dragging());
  SimulateMouseMove(target, 10, 10, {ssLeft});
  SimulateMouseUp(target, mbLeft, 10, 10);
  EXPECT_EQ(dropped, "TBLarticle." + (*Form->LbFields->Items())[Form->LbFields->ItemIndex()].substr(4));
  EXPECT_EQ(DropColInfo.Source, nullptr);  // the drag is over
}

TEST_F(SelDbDialog, TreeRowsShowTheirPicturesAndDetailListsInGrey) {
  TTreeNode* root = Form->Tv->Items()->GetFirstNode();
  TTreeNode* art = NodeOf("#ART_FT1_ID~FT1_ID;~");
  ASSERT_NE(art, nullptr);
  auto* info = static_cast<TNodeInfo*>(art->Data());
  EXPECT_EQ(info->ImageIndex(), 1);  // three of its fields
  Form->Tv->SetSelected(art);
  Form->outslectionner1->OnClick(Form->outslectionner1);
  EXPECT_EQ(info->ImageIndex(), 2);
  Form->outdselectionner1->OnClick(Form->outdselectionner1);
  EXPECT_EQ(info->ImageIndex(), 3);
  // Draw the two rows into a bitmap: the detail list's text is grey, the
  // current root's on the highlight colour.
  Form->Tv->SetSelected(root);
  TBitmap b;
  b.SetSize(250, 40);
  const int h = Form->Tv->ItemHeight();
  Form->TvCustomDrawItem(b.Canvas(), root, Rect(0, 0, 250, h));
  Form->TvCustomDrawItem(b.Canvas(), art, Rect(0, h, 250, 2 * h));
  auto count = [&](int Top, TColor C) {
    int n = 0;
    for (int y = Top; y < Top + h; ++y)
      for (int x = 0; x < 250; ++x) n += ColorToRGB(b.Canvas().Pixel(x, y)) == ColorToRGB(C);
    return n;
  };
  EXPECT_GT(count(0, clHighlight), 50);
  EXPECT_GT(count(h, clGray), 5);
  EXPECT_EQ(count(h, clHighlight), 0);
}

TEST_F(SelDbDialog, RefreshRebuildsTheTreeFromTheLastValidatedSelection) {
  TTreeNode* art = NodeOf("#ART_FT1_ID~FT1_ID;~");
  ASSERT_NE(art, nullptr);
  Form->Tv->SetSelected(art);
  Form->outdselectionner1->OnClick(Form->outdselectionner1);
  EXPECT_TRUE(static_cast<TNodeInfo*>(art->Data())->Fields.empty());
  Press(Form->BtnRefresh);
  art = NodeOf("#ART_FT1_ID~FT1_ID;~");
  ASSERT_NE(art, nullptr);
  EXPECT_EQ(static_cast<TNodeInfo*>(art->Data())->Fields.size(), 3u);
  EXPECT_EQ(Form->CurrentNode(), Form->Selector.Root());
}

TEST_F(SelDbDialog, TheBuildIsLoggedAtTheVerboseLevel) {
  tavtest::TempDir dir;
  const std::string log = dir.File("client.log");
  std::ofstream(dir.File("client.ini")) << "[Logger]\r\nEnabled=X\r\nLevel=Verbose\r\nFileName=" << log << "\r\n";
  SetLogConfigFile(dir.File("client.ini"));
  Press(Form->BtnRefresh);
  SetLogConfigFile("");
  Logger();
  std::stringstream read;
  read << std::ifstream(log).rdbuf();
  const std::string text = read.str();
  const size_t start = text.find(">>> TFSelDb.InitSelector\r"), end = text.find("<<< TFSelDb.InitSelector\r");
  ASSERT_NE(start, std::string::npos) << text;
  ASSERT_NE(end, std::string::npos);
  const size_t children = text.find(">>> TFSelDb.CreateChildsNode(parentNode: TBLfamtarf1, depth: 1)");
  const size_t branch = text.find(">>> TFSelDb.InitSelector._CreateNodes(node: TBLarticle, depth: 3)");
  EXPECT_TRUE(start < children && children < branch && branch < end) << text;
  EXPECT_NE(text.find("<<< TFSelDb.CreateChildsNode(parentNode: TBLfamtarf1, depth: 1)"), std::string::npos);
}

TEST_F(SelDbDialog, Screenshot) {
  TTreeNode* art = NodeOf("#ART_FT1_ID~FT1_ID;~");
  ASSERT_NE(art, nullptr);
  art->SetExpanded(true);
  Form->Tv->SetSelected(art);
  Application->ProcessMessages();
  const char* dir = std::getenv("TAV_SHEET_DIR");
  tavtest::TempDir tmp;
  const std::string folder = dir && *dir ? std::string(dir) : tmp.Path();
  TBitmap shot;
  PaintTo(Form.get(), shot);
  shot.SaveToFileAs(folder + "/selector-relation-tree.png");
  // The list view alone, its article item current.
  Form->KwPanel5->SetVisible(false);
  Form->PanBoth->SetVisible(true);
  Form->SetClientSize(Form->PanBoth->Width(), Form->PanBoth->Height());
  Form->LbTables->SetItemIndex(1);
  Application->ProcessMessages();
  TBitmap list;
  PaintTo(Form.get(), list);
  list.SaveToFileAs(folder + "/selector-table-list.png");
  // The properties of the article item.
  OnceModal([&] {
    TBitmap props;
    PaintTo(Form->PropsDialog, props);
    props.SaveToFileAs(folder + "/selector-properties.png");
    SimulateClick(Form->KwButton5, 5, 5);
  });
  Form->ShowProperties();
  TPicture back;
  back.LoadFromFile(folder + "/selector-table-list.png");
  EXPECT_EQ(back.Width(), list.Width());
}

}  // namespace
