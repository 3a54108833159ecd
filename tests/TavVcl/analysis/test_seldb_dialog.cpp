// The relation tree dialog offscreen: the tree built from a selection,
// clicks on its nodes and move buttons, "Valider". With TAV_SHEET_DIR set
// the screenshot is written there (docs/screenshots holds the reviewed copy).
#include <cstdlib>

#include "ClientTables.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwListBox.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TestDb.h"
#include "platform/gui/ComCtrls.h"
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
  TPicture back;
  back.LoadFromFile(folder + "/selector-table-list.png");
  EXPECT_EQ(back.Width(), list.Width());
}

}  // namespace
