// The table editor window offscreen on a dictionary of the real host: it
// shows a table, sorts by its headers, searches by typed keys, creates a
// join through its controls, saves, and cancels a new table's creation.
#include "TableFixture.h"
#include "TavStudio/editors/UTbl.h"
#include "TavVcl/controls/KwEdit.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Grids.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Messages.h"
#include "platform/gui/StdCtrls.h"

using namespace studiotest;

namespace {

class TblWindow : public TableTest {
protected:
  void SetUp() override {
    TableTest::SetUp();
    if (IsSkipped()) return;
    Articles = AddTable("article", "ART", {{"CODE", ftChar, 20}, {"LIB", ftChar, 40}, {"QTE", ftDouble, 12}});
    Lines = AddTable("ligne", "LIG", {{"QTE9", ftInteger, 11}});
  }
  std::vector<std::string> Column0(TFTbl& W) {
    std::vector<std::string> r;
    for (int i = 0; i < W.Sg->RowCount(); ++i) r.push_back(W.Sg->Cells(0, i));
    return r;
  }
  TKwTblObject* Articles = nullptr;
  TKwTblObject* Lines = nullptr;
};

TEST_F(TblWindow, ItSortsByItsHeadersAndSearchesByTypedKeys) {
  TFTbl w(nullptr, Dico.get());
  w.LoadTable(Articles);
  EXPECT_EQ(Column0(w), (std::vector<std::string>{"ART_CODE", "ART_ID", "ART_LIB", "ART_QTE"}));
  EXPECT_EQ(w.EdFldName->Text(), "CODE");
  EXPECT_EQ(w.EdFldName->Prefix(), "ART_");
  EXPECT_TRUE(w.BtClose->Visible());
  EXPECT_FALSE(w.BtSave->Visible());
  w.SortBy(1);
  EXPECT_EQ(Column0(w), (std::vector<std::string>{"ART_CODE", "ART_LIB", "ART_QTE", "ART_ID"}));
  EXPECT_EQ(w.Sg->Cells(1, 2), "N12.0");
  EXPECT_EQ(w.SortPanels[1]->Color(), TColor(0x00F0FBFF));
  EXPECT_NE(w.SortPanels[0]->Color(), TColor(0x00F0FBFF));
  w.SortBy(0);
  char32_t k = 'l';
  w.SgKeyPress(w.Sg, k);
  EXPECT_EQ(w.Sg->Row(), 2);
  k = 'i';
  w.SgKeyPress(w.Sg, k);
  EXPECT_EQ(w.Sg->Row(), 2);
  // A selected row shows its field.
  w.Sg->SetRow(3);
  EXPECT_EQ(w.EdFldName->Text(), "QTE");
  EXPECT_EQ(w.EdFldWidth->Text(), "12.0");
  EXPECT_TRUE(w.EdFldWidth->Visible());
  w.Sg->SetRow(1);
  EXPECT_FALSE(w.EdFldName->Enabled());  // ID
  // The arrows typed in an edit move from field to field.
  w.Show();
  w.Activate();
  EXPECT_TRUE(w.Hook()->Active());
  TMsg down;
  down.hwnd = w.EdFldCaption->Handle();
  down.message = WM_KEYDOWN;
  down.wParam = VK_DOWN;
  EXPECT_TRUE(w.Hook()->ProcessMessage(down));
  EXPECT_EQ(w.Sg->Row(), 2);
  EXPECT_EQ(w.EdFldName->Text(), "LIB");
  down.hwnd = w.CbFldType->Handle();
  EXPECT_FALSE(w.Hook()->ProcessMessage(down));
  down.hwnd = w.EdFldCaption->Handle();
  down.wParam = VK_RIGHT;
  EXPECT_FALSE(w.Hook()->ProcessMessage(down));
}

// A right click on a field's row selects it before the menu opens: its
// "Copier" names that field.
TEST_F(TblWindow, ARightClickSelectsTheFieldThatTheMenuCopies) {
  TFTbl w(nullptr, Dico.get());
  w.SetBounds(0, 0, 900, 700);
  w.Show();
  w.LoadTable(Articles);
  Application->ProcessMessages();
  ASSERT_EQ(w.Sg->Cells(0, w.Sg->Row()), "ART_CODE");
  std::string caption;
  WhenModal([&] {
    caption = w.Copier1->Caption();
    SimulatePopupClick(0);
  });
  const TRect lib = w.Sg->CellRect(0, 2);
  SimulateClick(w.Sg, lib.Left + 5, (lib.Top + lib.Bottom) / 2, mbRight);
  Application->ProcessMessages();
  EXPECT_EQ(w.Sg->Cells(0, w.Sg->Row()), "ART_LIB");
  EXPECT_EQ(w.EdFldName->Text(), "LIB");
  EXPECT_EQ(caption, "Copier «TBLarticle.Field('ART_LIB').AsString»") << caption;
  EXPECT_EQ(GetClipboardText(), "TBLarticle.Field('ART_LIB').AsString");
  w.Hide();
}

TEST_F(TblWindow, TypedRelationThenCreateAJoinThenSave) {
  TFTbl w(nullptr, Dico.get());
  w.LoadTable(Lines, "QTE9");
  w.BtAddFieldClick(nullptr);
  EXPECT_TRUE(w.BtSave->Visible());
  w.EdFldName->SetText("ART_ID");
  EXPECT_TRUE(w.GbRelation->Visible());
  EXPECT_EQ(w.EdRelName->Text(), "article");
  EXPECT_EQ(w.EdRelField->Text(), "ID");
  EXPECT_TRUE(w.BtNewJoin->Visible());
  EXPECT_EQ(w.CbFldType->Text(), "Entier (I)");
  w.BtNewJoinClick(nullptr);
  EXPECT_EQ(w.EdFldName->Text(), "ART_CODE");
  EXPECT_TRUE(w.CbLeftJoin->Checked());
  EXPECT_EQ(w.EdLeftJoin->Text(), "LIG_ART_ID");
  EXPECT_EQ(w.LblFlag->Caption(), "+");
  w.BtSaveClick(nullptr);
  EXPECT_FALSE(w.BtSave->Visible());
  TKwDbColumn* join = Lines->ColByName("ART_CODE");
  ASSERT_TRUE(join);
  EXPECT_TRUE(join->LeftJoin);
  EXPECT_EQ(join->LeftJoinText, "LIG_ART_ID");
  EXPECT_EQ(Lines->ColByName("ART_ID")->LinkField, "ID");
  EXPECT_EQ(Column0(w), (std::vector<std::string>{"LIG_ART_CODE", "LIG_ART_ID", "LIG_ID", "LIG_QTE9"}));
  // "Structure": the working copy's listing in a temporary file, opened.
  w.KwButton1Click(nullptr);
  ASSERT_EQ(Opened.size(), 1u);
  std::ifstream in(Opened[0], std::ios::binary);
  std::string first;
  std::getline(in, first);
  std::getline(in, first);
  EXPECT_EQ(first, "TBLligne - \r");
}

TEST_F(TblWindow, OpenedAtAFieldAndAFieldSelectedByItsFullName) {
  TFTbl* w = OpenTableEditorAtField(Articles->ColByName("lib"));
  ASSERT_TRUE(w);
  EXPECT_EQ(w->EdFldName->Text(), "LIB");
  EXPECT_EQ(w->Sg->Row(), 2);
  EXPECT_THROW(SelectFieldByName(w, "ART_QTE"), EAbort);
  EXPECT_EQ(w->EdFldName->Text(), "QTE");
  EXPECT_EQ(w->Sg->Row(), 3);
  EXPECT_EQ(ActiveStd, w);
  delete w;
}

TEST_F(TblWindow, TheChooseButtonsFillTheEnumerationAndTheDetailForm) {
  auto e = std::make_unique<TKwEnuObject>(Dico.get());
  e->SetName("ENUetat");
  ASSERT_EQ(e->Write(), 0);
  TKwDicoObject* etat = Dico->AddObject(std::move(e));
  auto f = std::make_unique<TKwFrmObject>(Dico.get());
  f->SetName("FRMarticle");
  f->SetPrefix("ART");
  ASSERT_EQ(f->Write(), 0);
  TKwDicoObject* form = Dico->AddObject(std::move(f));
  std::vector<std::pair<TKwDicoCategory, std::string>> asked;
  auto saved = StudioChooseObject;
  StudioChooseObject = [&](TKwDicoCategory K, int, const std::string& P) -> TKwDicoObject* {
    asked.emplace_back(K, P);
    return K == dcEnum ? etat : K == dcForm ? form : nullptr;
  };
  TFTbl w(nullptr, Dico.get());
  w.LoadTable(Lines, "QTE9");
  w.BtAddFieldClick(nullptr);
  w.EdFldName->SetText("ART_ID");
  w.KwSpeedButton1Click(nullptr);
  w.KwSpeedButton2Click(nullptr);  // cancelled
  EXPECT_EQ(w.EdRelForm->Text(), "article");
  w.Model().Field.Type = ftEnum;
  w.SbEnumClick(nullptr);
  EXPECT_EQ(w.EdFldEnum->Text(), "etat");
  StudioChooseObject = saved;
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0], std::make_pair(dcForm, std::string("FRMarticle")));
  EXPECT_EQ(asked[1], std::make_pair(dcBrowse, std::string()));
  EXPECT_EQ(asked[2].first, dcEnum);
  w.Model().Field.Type = ftInteger;
  w.Model().CommitField();
  EXPECT_EQ(w.Model().Current()->DetailForm, form->Key());
  EXPECT_EQ(w.Model().Current()->EnumId, etat->Key());
}

TEST_F(TblWindow, ANewTableStartsModifiedAndItsCreationCanBeAbandoned) {
  TFTbl* w = OpenTableEditor(true);
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->BtSave->Visible());
  EXPECT_EQ(w->Sg->RowCount(), 6);
  EXPECT_EQ(w->CbDatabase->Text(), "DBAdemo");
  w->EdPrefix->SetText("ar");
  EXPECT_EQ(w->Sg->Cells(0, 0), "###_ID");
  w->EdPrefix->SetText("art");
  EXPECT_EQ(w->Sg->Cells(0, 0), "ART_ID");
  Boxes.Answers = {0};
  w->BtCancelClick(nullptr);
  EXPECT_EQ(Boxes.Shown.back(), "Abandonner la création de la table ?");
  Application->ProcessMessages();
  EXPECT_TRUE(std::find(StdList.begin(), StdList.end(), w) == StdList.end());
}

}  // namespace
