// The designer's operations with scripted input: moves (snapping, Alt, a
// quick release, the right button), sizing, the rubber band, insertion of
// palette kinds, the keys, the clipboard (offsets, renames and references,
// text, refused classes, inactive data sets), the names, and the drop of a
// dictionary column.
#include <gtest/gtest.h>

#include "DesignerFixture.h"
#include "TavVcl/analysis/KwSelDb.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/session/KwDbMemo.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/DesignOverlay.h"
#include "platform/gui/Streaming.h"
#include "platform/rtl/SysUtils.h"

namespace {

using dsgntest::DesignerTest;

std::string Names(const TKwControlList& L) {
  std::string s;
  for (TControl* c : L) s += (s.empty() ? "" : ",") + c->Name();
  return s;
}

class DesignOps : public DesignerTest {
protected:
  void SetUp() override {
    DesignerTest::SetUp();
    D->SetGrid(true, 8, 8);
    D->SnapToGrid = true;
  }
  // A press at (X, Y) of Sender's client area: the press, the state after
  // the pause, then Moves (held) and the release at the last one.
  void Drag(TControl* Sender, int X, int Y, std::initializer_list<TPoint> Moves, TShiftState Mods = {},
            TShiftState Shift = {}) {
    Input.States.clear();
    Input.States.push_back(At(Sender, X, Y, true, Mods));
    Input.States.push_back(At(Sender, X, Y, true, Mods));
    TPoint last{X, Y};
    for (TPoint p : Moves) {
      Input.States.push_back(At(Sender, p.X, p.Y, true, Mods));
      last = p;
    }
    Input.States.push_back(At(Sender, last.X, last.Y, false, Mods));
    D->MouseDown(Sender, mbLeft, Shift);
  }
};

TEST_F(DesignOps, AMoveSnapsTheDisplacementNotThePosition) {
  auto* ed = C("DEDart_code");  // at (100, 20): off the grid by 4
  Drag(ed, 5, 5, {{10, 8}, {18, 10}});
  // (13, 5) snapped to (16, 8).
  EXPECT_EQ(ed->Left(), 116);
  EXPECT_EQ(ed->Top(), 28);
  EXPECT_EQ(Names(D->Selection), "DEDart_code");
  EXPECT_EQ(D->Selector->Control(), ed);  // the handles are back on it
  const int w = ed->Width(), h = ed->Height();
  EXPECT_EQ(D->PositionHintText(), "Left = 116  AbsLeft = 124\nTop = 28  AbsTop = 36\nWidth = " + IntToStr(w) +
                                       "\nHeight = " + IntToStr(h) + "\nRight = " + IntToStr(w + 115) +
                                       "  AbsRight = " + IntToStr(w + 123));
  // The drag state is put back, no outline stays.
  EXPECT_EQ(D->DragDrawing(), 0);
  EXPECT_FALSE(D->DragClipChildrenOff());
  EXPECT_EQ(D->Overlay(), nullptr);

  // Alt held when the drag begins: no snapping.
  Drag(ed, 5, 5, {{18, 10}}, {ssAlt});
  EXPECT_EQ(ed->Left(), 129);
  EXPECT_EQ(ed->Top(), 33);

  // Released within the pause: only selected.
  D->SelectForm();
  Script({At(ed, 5, 5), At(ed, 5, 5, false)});
  D->MouseDown(ed, mbLeft, {});
  EXPECT_EQ(ed->Left(), 129);
  EXPECT_EQ(Names(D->Selection), "DEDart_code");
  EXPECT_EQ(D->Selector->Control(), ed);

  // The right button cancels: nothing moves.
  Script({At(ed, 5, 5), At(ed, 5, 5), At(ed, 40, 30), RightAt(ed, 40, 30)});
  D->MouseDown(ed, mbLeft, {});
  EXPECT_EQ(ed->Left(), 129);
  EXPECT_EQ(ed->Top(), 33);
  EXPECT_EQ(D->Selector->Control(), ed);
}

TEST_F(DesignOps, SeveralControlsMoveTogetherAndShiftClickTogglesThem) {
  auto* ed = C("DEDart_code");
  auto* lab = C("LAB1");
  D->Select(ed);
  D->MouseDown(lab, mbLeft, {ssShift});
  EXPECT_EQ(Names(D->Selection), "DEDart_code,LAB1");
  EXPECT_EQ(D->Selector->Control(), nullptr);
  Drag(lab, 2, 2, {{10, 18}}, {}, {});
  EXPECT_EQ(lab->Left(), 18);
  EXPECT_EQ(lab->Top(), 40);
  EXPECT_EQ(ed->Left(), 108);
  EXPECT_EQ(ed->Top(), 36);
  EXPECT_EQ(D->PositionHintText(), "Left = 108  Top = 36");
  // Shift-click on each: removed, and the form is selected once none is left.
  D->MouseDown(ed, mbLeft, {ssShift});
  EXPECT_EQ(Names(D->Selection), "LAB1");
  EXPECT_EQ(D->Selector->Control(), lab);
  D->MouseDown(lab, mbLeft, {ssShift});
  ASSERT_EQ(D->Selection.size(), 1u);
  EXPECT_EQ(D->Selection[0], D->Form);
}

TEST_F(DesignOps, SizingFromAHandleAndTheRubberBand) {
  auto* pan = C("PAN1");  // (8, 8, 300, 200)
  D->Select(pan);
  UDsgn::TKwSelShape* br = D->Selector->Shape(8);
  Script({At(br, 2, 2), At(br, 2, 2), At(br, 30, 18), At(br, 30, 18, false)});
  D->ResizeFromHandle(br, {2, 2});
  // The start and the cursor are snapped, the corner moves by their
  // difference: (304, 208) to (336, 224).
  EXPECT_EQ(pan->Width(), 332);
  EXPECT_EQ(pan->Height(), 216);
  EXPECT_EQ(D->Selector->Control(), pan);
  EXPECT_EQ(D->PositionHintText(), "Width = 332\nHeight = 216");
  // Cancelled: nothing changes.
  UDsgn::TKwSelShape* tl = D->Selector->Shape(1);
  Script({At(tl, 2, 2), At(tl, 2, 2), At(tl, 30, 30), RightAt(tl, 30, 30)});
  D->ResizeFromHandle(tl, {2, 2});
  EXPECT_EQ(pan->BoundsRect(), (TRect{8, 8, 340, 224}));

  // A band on the form over the panel and the edit, from below the page control.
  Script({At(D->Form, 5, 5), At(D->Form, 200, 30), At(D->Form, 450, 60, false)});
  D->MouseDown(D->Form, mbLeft, {});
  EXPECT_EQ(Names(D->Selection), "PAN1,EDI1");
  // Ctrl: a band inside the panel selects its children.
  Script({At(pan, 1, 1), At(pan, 250, 60), At(pan, 250, 60, false)});
  D->MouseDown(C("LAB1"), mbLeft, {ssCtrl});
  EXPECT_EQ(Names(D->Selection), "DEDart_code,LAB1");
  // A band over nothing leaves the form selected.
  Script({At(D->Form, 5, 380), At(D->Form, 20, 400, false)});
  D->MouseDown(D->Form, mbLeft, {});
  ASSERT_EQ(D->Selection.size(), 1u);
  EXPECT_EQ(D->Selection[0], D->Form);
}

TEST_F(DesignOps, InsertingAPanelAndAnEditGivesTheirGeometryAndReturnsToSelectMode) {
  TKwPanel fresh(nullptr);
  Palette.SetDown(SbPanel);
  Script({At(D->Form, 37, 250), At(D->Form, 37, 250, false)});
  D->MouseDown(D->Form, mbLeft, {});
  EXPECT_EQ(Palette.Down(), SbArrow);
  auto* pan = Find<TKwPanel>("PAN2");
  ASSERT_NE(pan, nullptr);
  EXPECT_EQ(pan->Parent(), D->Form);
  EXPECT_EQ(pan->Left(), 32);
  EXPECT_EQ(pan->Top(), 248);
  EXPECT_EQ(pan->Width(), fresh.Width() / 8 * 8);
  EXPECT_EQ(pan->Height(), fresh.Height() / 8 * 8);
  EXPECT_EQ(pan->BevelBorder(), bbLowered);
  EXPECT_EQ(pan->Color(), RGB(255, 251, 240));
  EXPECT_EQ(Names(D->Selection), "PAN2");
  EXPECT_EQ(D->Selector->Control(), pan);

  // An edit clicked into the first panel: on the grid, centred in whole rows.
  TKwEdit freshEdit(nullptr);
  Palette.SetDown(SbEdit);
  auto* host = C("PAN1");
  Script({At(host, 45, 150), At(host, 45, 150, false)});
  D->MouseDown(host, mbLeft, {});
  EXPECT_EQ(Palette.Down(), SbArrow);
  auto* ed = Find<TKwEdit>("EDI2");
  ASSERT_NE(ed, nullptr);
  EXPECT_EQ(ed->Parent(), host);
  const TRect expected = PlaceOnGrid(40, 144, freshEdit.Width(), freshEdit.Height(), 8, 8);
  EXPECT_EQ(ed->BoundsRect(), expected);
  EXPECT_EQ(ed->Top() - 144, (((freshEdit.Height() + 7) / 8 * 8) - freshEdit.Height() + 1) / 2);

  // Cancelled, or on a kind that makes nothing: no control, select mode again.
  const int count = D->Form->ComponentCount();
  Palette.SetDown(SbLabel);
  Script({At(D->Form, 37, 300), RightAt(D->Form, 60, 320)});
  D->MouseDown(D->Form, mbLeft, {});
  Palette.SetDown(SbFilterPanel);
  Script({At(D->Form, 37, 300), At(D->Form, 37, 300, false)});
  D->MouseDown(D->Form, mbLeft, {});
  EXPECT_EQ(D->Form->ComponentCount(), count);
  EXPECT_EQ(Palette.Down(), SbArrow);

  // A page control gets its first page, a check box kind its box style.
  Palette.SetDown(SbPageControl);
  Script({At(D->Form, 100, 300), At(D->Form, 100, 300, false)});
  D->MouseDown(D->Form, mbLeft, {});
  auto* pages = Find<TKwPageControl>("PGC2");
  ASSERT_NE(pages, nullptr);
  ASSERT_EQ(pages->PageCount(), 1);
  EXPECT_EQ(pages->Pages(0)->Caption(), "Page 1");
  Palette.SetDown(SbCheckBox);
  Script({At(D->Form, 10, 380), At(D->Form, 10, 380, false)});
  D->MouseDown(D->Form, mbLeft, {});
  auto* box = Find<TKwRadioButton>("CHK1");
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->RadioBtnStyle());
}

TEST_F(DesignOps, TheKeys) {
  auto* pan = C("PAN1");
  auto* lab = C("LAB1");
  auto* ed = C("DEDart_code");
  const int count = D->Form->ComponentCount();
  // Delete with the form selected, and with Shift: nothing.
  D->SelectForm();
  Key(VK_DELETE);
  D->Select(ed);
  Key(VK_DELETE, {ssShift});
  EXPECT_EQ(D->Form->ComponentCount(), count);
  // Escape: the parent, then the form, then the form still.
  D->Select(lab);
  Key(VK_ESCAPE);
  EXPECT_EQ(Names(D->Selection), "PAN1");
  Key(VK_ESCAPE);
  ASSERT_EQ(D->Selection.size(), 1u);
  EXPECT_EQ(D->Selection[0], D->Form);
  Key(VK_ESCAPE);
  EXPECT_EQ(D->Selection[0], D->Form);
  // Arrows: Ctrl moves by 1, Ctrl+Shift by the grid, Shift sizes, alone nothing.
  D->Select(pan);
  struct {
    Word Key;
    TShiftState Shift;
    TRect Bounds;
  } arrows[] = {
      {VK_RIGHT, {ssCtrl}, {9, 8, 309, 208}},          {VK_DOWN, {ssCtrl, ssShift}, {9, 16, 309, 216}},
      {VK_LEFT, {ssShift}, {9, 16, 308, 216}},         {VK_UP, {ssShift}, {9, 16, 308, 215}},
      {VK_LEFT, {}, {9, 16, 308, 215}},                {VK_UP, {ssCtrl, ssShift}, {9, 8, 308, 207}},
  };
  for (const auto& a : arrows) {
    Key(a.Key, a.Shift);
    EXPECT_EQ(pan->BoundsRect(), a.Bounds) << a.Key;
  }
  EXPECT_EQ(D->Selector->Control(), pan);
  // The form does not move.
  D->SelectForm();
  const TRect form = D->Form->BoundsRect();
  Key(VK_RIGHT, {ssCtrl});
  EXPECT_EQ(D->Form->BoundsRect(), form);
  // Ctrl+A, then Delete refused while the form... is not among them: the
  // whole selection goes, and the form is selected.
  Key('A', {ssCtrl});
  EXPECT_EQ(D->Selection.size(), 7u);
  // Delete a child: the last designable child of its parent is selected.
  D->Select(lab);
  Key(VK_DELETE);
  EXPECT_EQ(Find<TControl>("LAB1"), nullptr);
  EXPECT_EQ(Names(D->Selection), "DEDart_code");
  D->Select(ed);
  Key(VK_DELETE);
  EXPECT_EQ(Names(D->Selection), "PAN1");
}

TEST_F(DesignOps, PastingTwiceStacksTheCopiesAndReferencesFollowTheRenames) {
  auto* lab = Find<TKwLabel>("LAB1");  // (10, 24) in PAN1
  D->Select(lab);
  Key('C', {ssCtrl});
  Key('V', {ssCtrl});
  ASSERT_EQ(Names(D->Selection), "LAB2");
  EXPECT_EQ(D->Selection[0]->Parent(), C("PAN1"));
  EXPECT_EQ(D->Selection[0]->Left(), 18);
  EXPECT_EQ(D->Selection[0]->Top(), 32);
  Key('V', {ssCtrl});
  ASSERT_EQ(Names(D->Selection), "LAB3");
  EXPECT_EQ(D->Selection[0]->Left(), 26);
  EXPECT_EQ(D->Selection[0]->Top(), 40);

  // An edit and the data set it reads, copied together and pasted beside
  // them: both renamed, the edit reading the new data set.
  auto* ed = Find<TKwDbEdit>("DEDart_code");
  auto* table = static_cast<TKwTable*>(TKwTable::StaticClass().CreateComponent(D->Form));
  table->SetName("TBLarticle");
  ed->SetDataSource(table);
  DesignClipboard()->SourceParent = C("PAN1");
  DesignClipboard()->CopyComponents(D->Form, {table, ed});
  D->Select(ed);
  Key('V', {ssCtrl});
  ASSERT_EQ(D->Selection.size(), 1u);
  auto* ed2 = dynamic_cast<TKwDbEdit*>(D->Selection[0]);
  ASSERT_NE(ed2, nullptr);
  EXPECT_NE(ed2->Name(), "DEDart_code");
  EXPECT_EQ(ed2->DataField(), "ART_CODE");
  ASSERT_NE(ed2->DataSource(), nullptr);
  EXPECT_NE(ed2->DataSource(), table);
  EXPECT_NE(ed2->DataSource()->Name(), "TBLarticle");
  EXPECT_EQ(ed->DataSource(), table);
  EXPECT_EQ(ed2->Left(), 108);
  ed->SetDataSource(nullptr);

  // Into another container: the place is kept, moved back inside when it
  // sticks out, never below zero.
  D->Select(C("EDI1"));  // (330, 40, 100 wide) on the form
  Key('C', {ssCtrl});
  D->Select(C("PAN1"));  // 300 wide
  Key('V', {ssCtrl});
  ASSERT_EQ(D->Selection.size(), 1u);
  TControl* pasted = D->Selection[0];
  EXPECT_EQ(pasted->Parent(), C("PAN1"));
  EXPECT_EQ(pasted->Left(), 194);
  EXPECT_EQ(pasted->Top(), 40);
  // Wider than the container: back to where it started, not below zero.
  C("EDI1")->SetBounds(3, 40, 400, 21);
  D->Select(C("EDI1"));
  Key('C', {ssCtrl});
  D->Select(C("PAN1"));
  Key('V', {ssCtrl});
  ASSERT_EQ(D->Selection.size(), 1u);
  EXPECT_EQ(D->Selection[0]->Left(), 3);

  // Cut: gone from the form, and pasted back under its name.
  D->Select(C("EDI1"));
  Key('X', {ssCtrl});
  EXPECT_EQ(C("EDI1"), nullptr);
  D->SelectForm();
  Key('V', {ssCtrl});
  ASSERT_NE(C("EDI1"), nullptr);
  EXPECT_EQ(C("EDI1")->Left(), 11);  // into its source container: one step
}

TEST_F(DesignOps, TextFromATextEditorPastesTheSameComponentsAndForeignContentIsTamed) {
  D->Select(C("EDI1"));
  Key('C', {ssCtrl});
  const std::string text = GetClipboardFormat(CF_TEXT_MIME);
  ASSERT_NE(text.find("object EDI1: TKwEdit"), std::string::npos);
  // Only the text on the clipboard, as a text editor leaves it.
  SetClipboardFormats({{CF_TEXT_MIME, "\r\n  \t" + text}});
  D->Select(C("PAN1"));
  Key('V', {ssCtrl});
  ASSERT_EQ(D->Selection.size(), 1u);
  auto* ed = dynamic_cast<TKwEdit*>(D->Selection[0]);
  ASSERT_NE(ed, nullptr);
  EXPECT_EQ(ed->Name(), "EDI2");
  EXPECT_EQ(ed->Width(), 100);
  EXPECT_EQ(ed->Parent(), C("PAN1"));

  // A data set streamed active stays closed; its free name is kept.
  SetClipboardFormats({{CF_TEXT_MIME, "object TBLpasted: TKwTable\n  Active = True\n  SqlText = 'SELECT 1'\nend\n"}});
  Key('V', {ssCtrl});
  auto* table = Find<TKwTable>("TBLpasted");
  ASSERT_NE(table, nullptr);
  EXPECT_FALSE(table->Active);
  // A class the designer cannot insert is refused, and nothing is created.
  const int count = D->Form->ComponentCount();
  SetClipboardFormats({{CF_TEXT_MIME, "object X1: TTimer\nend\n"}});
  EXPECT_ANY_THROW(Key('V', {ssCtrl}));
  EXPECT_EQ(D->Form->ComponentCount(), count);
  // Text that does not begin with an object block pastes nothing.
  SetClipboardFormats({{CF_TEXT_MIME, "hello object X: TKwLabel\nend\n"}});
  Key('V', {ssCtrl});
  EXPECT_EQ(D->Form->ComponentCount(), count);
}

TEST_F(DesignOps, TheNamesOfNewComponents) {
  struct {
    TPaletteButton Button;
    const char* Field;
    const char* Name;
  } cases[] = {{SbLabel, "", "LAB2"},      {SbLabel, "", "LAB3"},   {SbButton, "", "BTN1"},
               {SbBrowse, "", "DBR1"},     {SbSheet, "", "SHT1"},   {SbStatusBar, "", "STB1"},
               {SbDropPanel, "", "DPN1"},  {SbSplit, "", "SPT1"},   {SbNavigator, "", "DNV1"},
               {SbCheckBox, "", "CHK1"}};
  for (const auto& c : cases) {
    auto* comp = PaletteClass(c.Button)->CreateComponent(D->Form);
    EXPECT_EQ(comp->Name(), c.Name);
  }
  // From the data field: DEDart_code, then DEDart_code1.
  for (const char* expected : {"DEDart_code1", "DEDart_code2"}) {
    auto* e = static_cast<TKwDbEdit*>(TKwDbEdit::StaticClass().CreateComponent(D->Form));
    e->SetDataField("ART_CODE");
    D->NameComponent(e);
    EXPECT_EQ(e->Name(), expected);
  }
  auto* lk = static_cast<TKwDbLookup*>(TKwDbLookup::StaticClass().CreateComponent(D->Form));
  lk->SetDataField("ART_FT1_ID");
  D->NameComponent(lk);
  EXPECT_EQ(lk->Name(), "DLKart_ft1_id");
  // A data set from its dictionary table, without the kind prefix.
  auto* t = static_cast<TKwTable*>(TKwTable::StaticClass().CreateComponent(D->Form));
  t->DesignTableId = seltest::kArticle;
  D->NameComponent(t);
  EXPECT_EQ(t->Name(), "TBLarticle");
  EXPECT_EQ(DictionaryTableName(t), "TBLarticle");
  // Not the form's: no name.
  TKwLabel loose(nullptr);
  std::string name = "x";
  D->UniqueComponentName(&loose, "", name);
  EXPECT_EQ(name, "");
  // A class without a prefix: the message, then XXX.
  TTimer timer(D->Form);
  EXPECT_EQ(GetPrefixComponentName(&timer), "XXX");
  ASSERT_FALSE(Boxes.empty());
  EXPECT_EQ(Boxes.back(), "UDsgn.GetPrefixComponentName: pas de préfixe pour TTimer");
}

class ColumnDrop : public DesignOps {
protected:
  TKwTblObject* Article() const { return static_cast<TKwTblObject*>(Dico->ItemByDicoName(seltest::kArticle)); }
};

TEST_F(ColumnDrop, EachColumnKindGivesItsControl) {
  TKwTblObject* art = Article();
  ASSERT_NE(art, nullptr);
  TKwDbColumn picture;
  picture.Table = art;
  picture.Name = "PHOTO";
  picture.FieldType = ftBlob;
  picture.BlobKind = 2;  // "I"
  TKwDbColumn stamp = picture;
  stamp.Name = "DMAJ";
  stamp.FieldType = ftDateTime;
  struct {
    TKwDbColumn* Column;
    const TMetaClass* Cls;  // nullptr: nothing made
    const char* Field;
    int Enabled;  // -1: as the control leaves it
  } cases[] = {
      {art->ColByName("CODE"), &TKwDbEdit::StaticClass(), "ART_CODE", 1},
      {art->ColByName("ID"), &TKwDbEdit::StaticClass(), "ART_ID", 0},
      {art->ColByName("PACH"), &TKwDbEdit::StaticClass(), "ART_PACH", 1},
      {art->ColByName("DCRE"), &TKwDbEdit::StaticClass(), "ART_DCRE", 1},
      {art->ColByName("STOCK"), &TKwDbCheckBox::StaticClass(), "ART_STOCK", 1},
      {art->ColByName("CODEACTI"), &TKwDbEnum::StaticClass(), "ART_CODEACTI", 1},
      {art->ColByName("MEMO"), &TKwDbMemo::StaticClass(), "ART_MEMO", -1},
      {art->ColByName("FT1_CODE"), &TKwDbLookup::StaticClass(), "ART_FT1_CODE", 1},
      {art->ColByName("FT1_ID"), &TKwDbLookup::StaticClass(), "ART_FT1_ID", 1},
      {&picture, nullptr, "", 0},
      {&stamp, nullptr, "", 0},
  };
  DropColInfo.Ref = "~";
  DropColInfo.Target = C("PAN1");
  for (const auto& c : cases) {
    ASSERT_NE(c.Column, nullptr);
    SCOPED_TRACE(c.Column->Name);
    DropColInfo.Column = c.Column;
    const TKwControlList before = D->Selection;
    TControl* made = D->DropColumn({37, 29});
    if (!c.Cls) {
      EXPECT_EQ(made, nullptr);
      EXPECT_EQ(D->Selection, before);
      continue;
    }
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(&made->ClassType(), c.Cls);
    EXPECT_EQ(GetStrProp(made, "DataField"), c.Field);
    if (c.Enabled >= 0) EXPECT_EQ(made->Enabled(), c.Enabled != 0);
    EXPECT_EQ(made->Parent(), C("PAN1"));
    EXPECT_EQ(made->Left(), 32);
    EXPECT_EQ(made->Width() % 8, 0);
    EXPECT_EQ(made->Hint(), c.Column->Hint);
    EXPECT_EQ(Names(D->Selection), made->Name());
    if (auto* own = dynamic_cast<TKwCustomControl*>(made)) {
      EXPECT_EQ(own->DesignInfo().Text, "~");
      // The caption is stored with the form, for the program built from it.
      ASSERT_FALSE(own->DefaultCaption().empty());
      std::string quoted = own->DefaultCaption();
      for (size_t at = quoted.find('\''); at != std::string::npos; at = quoted.find('\'', at + 2)) quoted.insert(at, 1, '\'');
      EXPECT_NE(WriteComponentToText(made).find("DefaultCaption = '" + quoted + "'"), std::string::npos)
          << WriteComponentToText(made);
    }
  }
  // Bound to the form's data set of its table: the main one for "~", a
  // detail by its source name.
  auto* main = static_cast<TKwTable*>(TKwTable::StaticClass().CreateComponent(D->Form));
  auto* detail = static_cast<TKwTable*>(TKwTable::StaticClass().CreateComponent(D->Form));
  detail->DesignLink = "#FAM";
  D->FormTables->AddObject("TBLarticle", main);
  D->FormTables->AddObject("TBLarticle", detail);
  DropColInfo.Column = art->ColByName("DESI1");
  EXPECT_EQ(GetObjectProp(D->DropColumn({37, 29}), "DataSource"), main);
  DropColInfo.Ref = "#FAM";
  TControl* onDetail = D->DropColumn({37, 29});
  EXPECT_EQ(GetObjectProp(onDetail, "DataSource"), detail);
  DropColInfo.Ref = "#OTHER";
  EXPECT_EQ(GetObjectProp(D->DropColumn({37, 29}), "DataSource"), nullptr);
  // The name follows the data field; the caption ends with " :".
  auto* code = Find<TKwDbEdit>("DEDart_code1");
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(code->DefaultCaption(), "Code :");
  EXPECT_EQ(code->Top(), 24 + ((code->Height() + 7) / 8 * 8 - code->Height() + 1) / 2);
  EXPECT_NE(Find<TKwDbLookup>("DLKart_ft1_code"), nullptr);
  EXPECT_EQ(Find<TKwDbLookup>("DLKart_ft1_code")->LookupField(), "FT1_CODE");
  DropColInfo = TDropColInfo{};
}

TEST_F(ColumnDrop, TheDragIsAcceptedFromTheSelectorOnlyAndDropsWhereItPoints) {
  TMessage m;
  TDragRec rec;
  rec.Target = C("LAB1");  // no container: the panel takes it
  rec.Pos = C("PAN1")->ClientToScreen({61, 101});
  m.Msg = CM_DRAG;
  m.WParam = dmDragMove;
  m.LParam = reinterpret_cast<intptr_t>(&rec);
  D->DragOver(m);
  EXPECT_EQ(m.Result, 0);  // not from the selector
  TFSelDb* selector = reinterpret_cast<TFSelDb*>(this);  // only compared with nullptr
  DropColInfo.Source = selector;
  DropColInfo.Column = Article()->ColByName("CODE");
  D->DragOver(m);
  EXPECT_EQ(m.Result, 1);
  EXPECT_EQ(DropColInfo.Target, C("PAN1"));
  TKwLabel outside(nullptr);
  rec.Target = &outside;
  m.Result = 0;
  D->DragOver(m);
  EXPECT_EQ(m.Result, 0);
  // Dropped over the label: placed at the point in the panel's co-ordinates.
  rec.Target = C("LAB1");
  m.WParam = dmDragDrop;
  D->DropAt(m);
  auto* made = Find<TKwDbEdit>("DEDart_code1");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Parent(), C("PAN1"));
  EXPECT_EQ(made->Left(), 56);
  EXPECT_GE(made->Top(), 96);
  EXPECT_LT(made->Top(), 104);
  DropColInfo = TDropColInfo{};
}

TEST(DefaultEditWidth, FromTheSampleTextAtMost250) {
  TBitmap b;
  b.SetSize(1, 1);
  TCanvas& canvas = b.Canvas();
  canvas.Font().SetName("DejaVu Sans Mono");
  canvas.Font().SetSize(10);
  TKwDbColumn c;
  c.FieldType = ftChar;
  c.Size = 200;
  EXPECT_EQ(DefaultEditWidth(c, canvas), 250);
  c.Size = 5;
  EXPECT_EQ(DefaultEditWidth(c, canvas), canvas.TextWidth("ggggg") + 8);
  c.FieldType = ftDouble;
  c.Size = 6;
  c.Decimals = 2;
  EXPECT_EQ(DefaultEditWidth(c, canvas), canvas.TextWidth("000000.00") + 8);
  c.FieldType = ftEnum;
  EXPECT_EQ(DefaultEditWidth(c, canvas), canvas.TextWidth("ggggg") + 8);
  c.FieldType = ftBlob;
  EXPECT_EQ(DefaultEditWidth(c, canvas), 150);
}

}  // namespace
