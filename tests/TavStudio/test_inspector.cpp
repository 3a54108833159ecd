// The object inspector on the designer's fixture form: the property list
// and its order, the writing rules, the window's geometry and keys, the
// roll-back, the drop-down and the double click, the pickers' helpers and
// the "ColDef" codec.
#include <gtest/gtest.h>

#include "DesignerFixture.h"
#include "TavStudio/editors/UDsgnInsp.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavStudio/editors/UDsgnInspProps.h"
#include "TavStudio/main/UStd.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/ScrollBox.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/SysUtils.h"

using namespace dsgntest;
using namespace UDsgnInsp;

namespace {

std::string Names(const std::vector<std::string>& Entries) {
  std::string s;
  for (const std::string& e : Entries) s += (s.empty() ? "" : ",") + ParseEntry(e).Name;
  return s;
}

std::string ValueOf(const std::vector<std::string>& Entries, const std::string& Name) {
  for (const std::string& e : Entries)
    if (ParseEntry(e).Name == Name) return ParseEntry(e).Value;
  return "<none>";
}

class InspectorTest : public DesignerTest {
protected:
  void SetUp() override {
    DesignerTest::SetUp();
    InspHost = TForm::CreateNew(nullptr);
    InspHost->SetBounds(950, 0, 260, 600);
    Area = new TScrollBox(InspHost);
    Area->SetParent(InspHost);
    Area->SetAlign(alClient);
    InspHost->Show();
    StdParent = Area;
    I = new TFPalInsp();
    I->SetBounds(0, 0, 200, 400);
    I->Show();
    I->Designer = D.get();
    Application->ProcessMessages();
  }
  void TearDown() override {
    delete I;
    StdParent = nullptr;
    delete InspHost;
    DesignerTest::TearDown();
  }
  int RowOf(const std::string& Name) const {
    for (int i = 0; i < I->RowCount; ++i)
      if (I->ValueCell(i)->PropName == Name) return i;
    return -1;
  }
  void Type(const std::string& Row, const std::string& Text) {
    I->SelectRow(RowOf(Row));
    I->EdPropValue->SetText(Text);
    I->EdPropValue->SetModified(true);
  }
  TForm* InspHost = nullptr;
  TScrollBox* Area = nullptr;
  TFPalInsp* I = nullptr;
};

}  // namespace

TEST_F(InspectorTest, CommonPropertiesOfSeveralComponents) {
  auto* ded = Find<TKwDbEdit>("DEDart_code");
  auto* edi = Find<TKwEdit>("EDI1");
  EXPECT_EQ(Names(CommonEntries({ded, edi})),
            "Caption,CaptionColor,CaptionPos,EditMode,Height,Hint,Left,MinSpace,Tag,Top,Visible,Width");
  EXPECT_EQ(ValueOf(CommonEntries({ded, edi}), "Left"), "100");  // the first one's values
  EXPECT_EQ(ValueOf(CommonEntries({edi, ded}), "Left"), "330");

  auto* btn = static_cast<TKwButton*>(TKwButton::StaticClass().CreateComponent(D->Form));
  btn->SetParent(D->Form);
  const std::string withButton = Names(CommonEntries({ded, btn}));
  EXPECT_EQ(withButton.find("Caption,"), std::string::npos) << withButton;
  EXPECT_NE(withButton.find("Hint"), std::string::npos);
  EXPECT_EQ(withButton.find("CaptionColor"), std::string::npos);  // the button is no run-time edit

  // One component: Name comes first in the table, the rows are sorted.
  const auto one = CommonEntries({ded});
  EXPECT_EQ(Names(one),
            "Caption,CaptionColor,CaptionPos,DataField,DataSource,DefaultCaption,EditMode,Height,Hint,Left,"
            "MinSpace,Name,RtFormat,Tag,Top,Visible,Width");
  EXPECT_EQ(ParseEntry(one[0]).Type, "String");
  EXPECT_EQ(ParseEntry(one[0]).Flags, "");
  EXPECT_EQ(ValueOf(one, "DataSource"), "$00000000");

  // A plain platform control: Name and Tag only.
  auto* plain = new TPanel(D->Form);
  plain->SetName("PLAIN");
  plain->SetParent(D->Form);
  EXPECT_EQ(Names(CommonEntries({plain})), "Name,Tag");
}

TEST_F(InspectorTest, SortOrderAndDisplayValues) {
  std::vector<std::string> e = {"CaptionPos~T~=", "Font~TObject~DR=", "Caption~String~=", "Font.Color~TColor~D=",
                                "DefaultCaption~String~R=", "CaptionColor~TColor~D=", "Default~Boolean~D=",
                                "caption2~x~="};
  SortEntries(e);
  EXPECT_EQ(Names(e), "Caption,caption2,CaptionColor,CaptionPos,Default,DefaultCaption,Font.Color,Font");

  // The design form: its font as (TFont), the font's colour by name.
  const auto form = CommonEntries({D->Form});
  EXPECT_EQ(DisplayValue(ParseEntry("Font~TObject~DR=" + ValueOf(form, "Font")), D->Form), "(TFont)");
  EXPECT_EQ(ValueOf(form, "Font.Color"), ColorToString(D->Form->Font().Color()));

  // A data source shows its table's name, none an empty text.
  auto* ded = Find<TKwDbEdit>("DEDart_code");
  EXPECT_EQ(DisplayValue(ParseEntry(PropEntry(ded, "DataSource")), D->Form), "");
  auto* table = static_cast<TKwTable*>(TKwTable::StaticClass().CreateComponent(D->Form));
  table->SetName("TBLarticle");
  ded->SetDataSource(table);
  const TEntry src = ParseEntry(PropEntry(ded, "DataSource"));
  EXPECT_EQ(src.Value, ComponentHandle(D->Form, table));
  EXPECT_EQ(DisplayValue(src, D->Form), "TBLarticle");

  // emDetail is shown as it is, and cannot be typed back for another.
  auto* edi = Find<TKwEdit>("EDI1");
  edi->SetEditMode(emDetail);
  EXPECT_EQ(ParseEntry(PropEntry(edi, "EditMode")).Value, "emDetail");
  edi->SetEditMode(emKey);
  EXPECT_EQ(ParseEntry(PropEntry(edi, "EditMode")).Value, "emKey");
  EXPECT_THROW(NameValue("TEditMode", "emKey"), EInspectorValue);
  EXPECT_EQ(ChoiceNames("TEditMode").size(), 4u);
  EXPECT_EQ(ValueName("TKwModalResult", 42), "mrNone");
}

TEST_F(InspectorTest, WritingValues) {
  TApplyContext ctx;
  ctx.Designer = D.get();
  auto* pan = Find<TKwPanel>("PAN1");
  SetPropValue(pan, "Align", "TAlign", "altop", ctx);
  EXPECT_EQ(GetEnumProp(pan, "Align"), "alTop");
  try {
    SetPropValue(pan, "Align", "TAlign", "enhaut", ctx);
    FAIL();
  } catch (const EInspectorValue& E) {
    EXPECT_EQ(E.Message(), "Valeur de propriété incorrecte");
  }
  EXPECT_EQ(GetEnumProp(pan, "Align"), "alTop");
  EXPECT_THROW(SetPropValue(pan, "Width", "Integer", "large", ctx), EInspectorValue);
  SetPropValue(pan, "Color", "TColor", "clRed", ctx);
  EXPECT_EQ(pan->Color(), clRed);

  // Captions of data-aware edits.
  auto* ded = Find<TKwDbEdit>("DEDart_code");
  const struct {
    const char* In;
    const char* Out;
  } captions[] = {{"Article", "Article :"}, {"Article:", "Article:"}, {"", ""}};
  EXPECT_EQ(WithColon("Article "), "Article ");
  for (const auto& c : captions) {
    SetPropValue(ded, "Caption", "String", c.In, ctx);
    EXPECT_EQ(GetStrProp(ded, "Caption"), c.Out) << c.In;
  }
  auto* edi = Find<TKwEdit>("EDI1");
  SetPropValue(edi, "Caption", "String", "Article", ctx);
  EXPECT_EQ(GetStrProp(edi, "Caption"), "Article");
  SetPropValue(ded, "DefaultCaption", "String", "Code", ctx);
  EXPECT_EQ(ded->DefaultCaption(), "Code :");

  // A new field renames an edit named after its old field, not another.
  auto* article = dynamic_cast<TKwTblObject*>(Dico->ItemByDicoName(seltest::kArticle));
  ASSERT_NE(article, nullptr);
  TKwDbColumn* lib = article->ColByName("PACH");
  ASSERT_NE(lib, nullptr);
  ctx.Column = lib;
  SetPropValue(ded, "DataField", "String", "ART_PACH", ctx);
  EXPECT_EQ(ded->Name(), "DEDart_pach");
  EXPECT_EQ(GetStrProp(ded, "DataField"), "ART_PACH");
  EXPECT_EQ(ded->DefaultCaption(), WithColon(lib->Caption));
  EXPECT_EQ(GetStrProp(ded, "Hint"), lib->Hint);
  ded->SetName("DEDmine");
  SetPropValue(ded, "DataField", "String", "ART_CODE", ctx);
  EXPECT_EQ(ded->Name(), "DEDmine");

  // The design form: Width resizes the editor around it; Left moves nothing.
  int w = 0, h = 0;
  ctx.SetDesignSize = [&](int W, int H) { w = W, h = H; };
  SetPropValue(D->Form, "Width", "Integer", "640", ctx);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, D->Form->Height());
  const TPoint before = D->Form->ClientToScreen({0, 0});
  SetPropValue(D->Form, "Left", "Integer", "300", ctx);
  EXPECT_EQ(D->Form->Left(), 300);
  Application->ProcessMessages();
  EXPECT_EQ(D->Form->ClientToScreen({0, 0}).X, before.X);

  // An object property takes a handle of the form's components only.
  auto* table = static_cast<TKwTable*>(TKwTable::StaticClass().CreateComponent(D->Form));
  SetPropValue(ded, "DataSource", "TObject", ComponentHandle(D->Form, table), ctx);
  EXPECT_EQ(ded->DataSource(), table);
  EXPECT_THROW(SetPropValue(ded, "DataSource", "TObject", "$12345678", ctx), EInspectorValue);
  EXPECT_THROW(SetPropValue(ded, "DataSource", "TObject", ComponentHandle(D->Form, pan), ctx), EInspectorValue);
  EXPECT_EQ(ded->DataSource(), table);
}

TEST_F(InspectorTest, TheGridsGeometryAndKeys) {
  D->Select(C("DEDart_code"));
  I->SetSelection(D->Selection);
  ASSERT_EQ(I->RowCount, 17);
  EXPECT_EQ(I->CurRow, 0);
  EXPECT_EQ(I->NameCell(3)->Top(), 3 * 19);
  EXPECT_EQ(I->NameCell(3)->Height(), 19);
  const int visible = I->PanScroll->ClientHeight() / 19;
  EXPECT_EQ(I->ScrollBar->Visible(), 17 > visible);

  // The divider between 20 and width - 30.
  const int w = I->PanScroll->ClientWidth();
  I->MoveDivider(0);
  EXPECT_EQ(I->PanSizer->Left(), 20);
  EXPECT_EQ(I->PanLabel->Width(), 20);
  EXPECT_EQ(I->PanValue->Left(), 26);
  I->MoveDivider(5000);
  EXPECT_EQ(I->PanSizer->Left(), w - 30);
  I->SetBounds(0, 0, 120, 400);
  Application->ProcessMessages();
  EXPECT_EQ(I->PanSizer->Left(), std::max(20, I->PanScroll->ClientWidth() - 30));
  I->SetBounds(0, 0, 200, 400);
  I->MoveDivider(80);

  // Up on the first row and Down on the last change nothing.
  Word k = VK_UP;
  I->EdPropValueKeyDown(nullptr, k, {});
  EXPECT_EQ(I->CurRow, 0);
  EXPECT_EQ(k, 0);
  I->SelectRow(16);
  k = VK_DOWN;
  I->EdPropValueKeyDown(nullptr, k, {});
  EXPECT_EQ(I->CurRow, 16);
  k = VK_UP;
  I->EdPropValueKeyDown(nullptr, k, {});
  EXPECT_EQ(I->CurRow, 15);

  // Scrolling by whole rows moves the grid and the edit row.
  I->SetBounds(0, 0, 200, 150);
  Application->ProcessMessages();
  I->SetSelection(D->Selection);
  I->SetComponents(I->Selection, true);
  ASSERT_TRUE(I->ScrollBar->Visible());
  I->SelectRow(5);
  const int editTop = I->PanEdit->Top();
  I->ScrollTo(3);
  EXPECT_EQ(I->TopRow, 3);
  EXPECT_EQ(I->PanLabel->Top(), -3 * 19);
  EXPECT_EQ(I->PanEdit->Top(), editTop - 3 * 19);
  I->ScrollTo(1000);
  EXPECT_EQ(I->TopRow, 17 - I->PanScroll->ClientHeight() / 19);

  // A new selection is back at the top; the Name row's prefix label.
  D->Select(C("EDI1"));
  I->SetSelection(D->Selection);
  EXPECT_EQ(I->TopRow, 0);
  EXPECT_EQ(I->PanLabel->Top(), 0);
  EXPECT_EQ(I->CurRow, 0);
  I->SelectRow(RowOf("Name"));
  EXPECT_TRUE(I->LbPropPrefix->Visible());
  EXPECT_EQ(I->LbPropPrefix->Caption(), "EDI");
  EXPECT_EQ(I->EdPropValue->Text(), "1");
  EXPECT_EQ(I->EdPropValue->CharCase(), ecUpperCase);
  EXPECT_GT(I->EdPropValue->Left(), 4);
  I->SelectRow(RowOf("Hint"));
  EXPECT_FALSE(I->LbPropPrefix->Visible());
  EXPECT_EQ(I->EdPropValue->Left(), 4);

  // Two components: no Name row.
  D->SelectControl({selToggle}, C("DEDart_code"));
  I->SetSelection(D->Selection);
  EXPECT_EQ(RowOf("Name"), -1);
  EXPECT_EQ(RowOf("CaptionColor") >= 0, true);
}

TEST_F(InspectorTest, ApplyingRollsBackAndReportsTheError) {
  D->Select(C("PAN1"));
  I->SetSelection(D->Selection);
  Type("Align", "alclient");
  I->ApplyValue(true);
  EXPECT_EQ(GetEnumProp(C("PAN1"), "Align"), "alClient");
  EXPECT_EQ(I->EdPropValue->Text(), "alClient");
  Type("Align", "partout");
  try {
    I->ApplyValue(true);
    FAIL();
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Valeur de propriété incorrecte");
  }
  EXPECT_EQ(GetEnumProp(C("PAN1"), "Align"), "alClient");
  EXPECT_EQ(I->EdPropValue->Text(), "alClient");

  // The same selection again only rereads the values: the row stays.
  const int row = I->CurRow;
  SetStrProp(C("PAN1"), "Hint", "Zone");
  I->SetSelection(D->Selection);
  EXPECT_EQ(I->CurRow, row);
  EXPECT_EQ(I->ValueCell(RowOf("Hint"))->DisplayText, "Zone");

  // A setter that refuses (a name already taken): the old name back.
  D->Select(C("EDI1"));
  I->SetSelection(D->Selection);
  auto* other = static_cast<TKwEdit*>(TKwEdit::StaticClass().CreateComponent(D->Form));
  other->SetName("EDI7");
  std::vector<std::pair<std::string, std::string>> renames;
  I->RenameInCode = [&](const std::string& O, const std::string& N) { renames.emplace_back(O, N); };
  Type("Name", "7");
  EXPECT_ANY_THROW(I->ApplyValue(true));
  EXPECT_EQ(C("EDI1") != nullptr, true);
  EXPECT_TRUE(renames.empty());
  EXPECT_EQ(I->EdPropValue->Text(), "1");
  Type("Name", "8");
  I->ApplyValue(true);
  EXPECT_NE(C("EDI8"), nullptr);
  ASSERT_EQ(renames.size(), 1u);
  EXPECT_EQ(renames[0].second, "EDI8");
}

TEST_F(InspectorTest, DoubleClickAndTheDropDown) {
  D->Select(C("PAN1"));
  I->SetSelection(D->Selection);
  I->SelectRow(RowOf("Visible"));
  EXPECT_EQ(I->EdPropValue->Text(), "True");
  I->EdPropValueDblClick(nullptr);
  EXPECT_FALSE(C("PAN1")->Visible());
  EXPECT_EQ(I->EdPropValue->Text(), "False");
  I->EdPropValueDblClick(nullptr);
  EXPECT_TRUE(C("PAN1")->Visible());

  D->Select(D->Form);
  I->SetSelection(D->Selection);
  I->SelectRow(RowOf("Cursor"));
  const auto cursors = ChoiceNames("TCursor");
  ASSERT_GT(cursors.size(), 2u);
  EXPECT_EQ(cursors[0], "crDefault");
  EXPECT_EQ(I->EdPropValue->Text(), "crDefault");
  I->EdPropValueDblClick(nullptr);
  EXPECT_EQ(CursorToString(D->Form->Cursor()), cursors[1]);

  // The drop-down: at most 8 rows, upwards at the screen's bottom.
  const TRect a{100, 990, 180, 1008};
  const TRect r = DropDownBounds(a, 20, 16, 50, 17, 1000);
  EXPECT_EQ(r.Height(), 8 * 16 + 2);
  EXPECT_EQ(r.Bottom, 1000);
  EXPECT_EQ(r.Width(), 80);
  EXPECT_EQ(DropDownBounds(a, 20, 16, 100, 17, 1000).Width(), 125);
  const TRect low = DropDownBounds({0, 100, 40, 118}, 3, 16, 30, 17, 1000);
  EXPECT_EQ(low.Top, 118);
  EXPECT_EQ(low.Height(), 50);
  EXPECT_EQ(DropDownBounds({0, 100, 40, 118}, 0, 16, 30, 17, 1000).Height(), 18);

  D->Select(C("PAN1"));
  I->SetSelection(D->Selection);
  I->SelectRow(RowOf("Align"));
  I->BtPropClick(nullptr);
  ASSERT_TRUE(I->Dropped);
  EXPECT_EQ(I->DropList->Count(), 7);
  EXPECT_EQ(I->DropList->Items()[I->DropList->ItemIndex()], "alNone");
  Word k = VK_DOWN;
  I->KeyHandler->KeyDown(k, {});
  k = VK_ESCAPE;
  I->KeyHandler->KeyDown(k, {});
  EXPECT_FALSE(I->Dropped);
  EXPECT_EQ(GetEnumProp(C("PAN1"), "Align"), "alNone");
  I->BtPropClick(nullptr);
  k = VK_DOWN;
  I->KeyHandler->KeyDown(k, {});
  k = VK_RETURN;
  I->KeyHandler->KeyDown(k, {});
  EXPECT_FALSE(I->Dropped);
  EXPECT_EQ(GetEnumProp(C("PAN1"), "Align"), "alRight");  // sorted: the name after alNone

  // The mouse held over the list follows the items; the release takes
  // one, a right press cancels.
  I->DropInput = &Input;
  I->BtPropClick(nullptr);
  ASSERT_TRUE(I->Dropped);
  TListBox* l = I->DropList;
  const int ih = l->ItemHeight();
  Script({At(l, 5, 1 * ih + 2), At(l, 5, 3 * ih + 2), At(l, 5, 3 * ih + 2, false)});
  I->TrackDropList();
  EXPECT_FALSE(I->Dropped);
  EXPECT_EQ(GetEnumProp(C("PAN1"), "Align"), l->Items()[3]);
  I->BtPropClick(nullptr);
  Script({At(l, 5, 1 * ih + 2), RightAt(l, 5, 2 * ih + 2), At(l, 5, 2 * ih + 2, false)});
  I->TrackDropList();
  EXPECT_FALSE(I->Dropped);
  EXPECT_EQ(GetEnumProp(C("PAN1"), "Align"), l->Items()[3]);
  I->DropInput = nullptr;
}

TEST_F(InspectorTest, FontDialogAndDraggingOverTheGrid) {
  D->Select(D->Form);
  I->SetSelection(D->Selection);
  I->SelectRow(RowOf("Font"));
  EXPECT_EQ(I->CurLabel->DisplayText, "(TFont)");
  const std::string name = D->Form->Font().Name();
  I->ExecuteFontDialog = [](TFont& F) {
    F.SetName("Courier New");
    return false;
  };
  I->BtPropClick(nullptr);
  EXPECT_EQ(D->Form->Font().Name(), name);
  I->ExecuteFontDialog = [](TFont& F) {
    F.SetName("Courier New");
    F.SetSize(12);
    return true;
  };
  I->BtPropClick(nullptr);
  EXPECT_EQ(D->Form->Font().Name(), "Courier New");
  EXPECT_EQ(D->Form->Font().Size(), 12);

  // A press on a cell and a drag over the grid move the current row.
  TLabelBox* cell = I->NameCell(1);
  cell->OnMouseDown(cell, mbLeft, {}, 5, 5);
  EXPECT_EQ(I->CurRow, 1);
  cell->OnMouseMove(cell, {}, 5, 3 * 19 + 5);
  EXPECT_EQ(I->CurRow, 4);
  cell->OnMouseUp(cell, mbLeft, {}, 5, 5);
  cell->OnMouseMove(cell, {}, 5, 5);
  EXPECT_EQ(I->CurRow, 4);
}

TEST(InspectorHelpers, ColDefCodec) {
  const struct {
    const char* In;
    size_t Columns;
    const char* Out;
  } cases[] = {
      {"", 0, "#7~0"},
      {"0~Code~80~ART_CODE", 1, "#7~0~Code~80~ART_CODE~~~~"},
      {"0~Code~80~ART_CODE~Lib~120~ART_LIB~Extra", 2, "#7~0~Code~80~ART_CODE~~~~~Lib~120~ART_LIB~~~~"},
      {"#7~0~Code~80~ART_CODE~X~0.00~~", 1, "#7~0~Code~80~ART_CODE~X~0.00~~"},
      {"#7~0~ Code ~80~ART_CODE~X~~~~Lib~1", 1, "#7~0~Code~80~ART_CODE~X~~~"},
      {"#4~0~A~1~F~X~B~2~G~", 2, "#7~0~A~1~F~X~~~~B~2~G~~~~"},
  };
  for (const auto& c : cases) {
    const auto cols = DecodeColDef(c.In);
    EXPECT_EQ(cols.size(), c.Columns) << c.In;
    for (const auto& col : cols) EXPECT_EQ(col.size(), 7u);
    EXPECT_EQ(EncodeColDef(cols), c.Out) << c.In;
  }
  EXPECT_THROW(DecodeColDef("#x~0~A~1~F"), EConvertError);
}

TEST(InspectorHelpers, PathsPreselectionAndSearch) {
  EXPECT_EQ(IndentedPath("TBLa"), "TBLa");
  EXPECT_EQ(IndentedPath("TBLa~TBLb"), "    TBLb");
  EXPECT_EQ(IndentedPath("TBLa~TBLb~TBLc"), "        TBLc");

  const std::vector<std::string> fields = {"ART_ID", "ART_CODE", "ART_LIB", "ART_COUL", "ART_COMPO"};
  EXPECT_EQ(PreselectField(fields, "ART_LIB"), 2);
  EXPECT_EQ(PreselectField(fields, "CLI_CODE"), 1);
  EXPECT_EQ(PreselectField(fields, "CLI_NOM"), -1);
  EXPECT_EQ(PreselectField(fields, "NOM"), -1);

  int64_t now = 1000;
  TIncrementalSearch s;
  s.Now = [&] { return now; };
  s.Reset();
  bool handled = false;
  EXPECT_EQ(s.KeyPress('c', fields, TIncrementalSearch::lkFields, handled), 1);
  now += 200;
  EXPECT_EQ(s.KeyPress('o', fields, TIncrementalSearch::lkFields, handled), 1);
  EXPECT_TRUE(handled);
  now += 200;
  EXPECT_EQ(s.KeyPress('u', fields, TIncrementalSearch::lkFields, handled), 3);
  now += 1500;  // a pause: a new search
  EXPECT_EQ(s.KeyPress('l', fields, TIncrementalSearch::lkFields, handled), 2);
  EXPECT_EQ(s.Text(), "L");
  now += 100;
  EXPECT_EQ(s.KeyPress(8, fields, TIncrementalSearch::lkFields, handled), -1);  // empty: the caller beeps
  EXPECT_FALSE(handled);
  EXPECT_EQ(s.KeyPress(27, fields, TIncrementalSearch::lkFields, handled), -1);

  const std::vector<std::string> tables = {"TBLarticle", "    TBLnomenclature", "TBLclient"};
  s.Reset();
  EXPECT_EQ(s.KeyPress('n', tables, TIncrementalSearch::lkTables, handled), 1);
}

namespace {

TKwTable* NewTable(TForm* Form, const char* Name, const char* Id, TKwTable* Master = nullptr) {
  auto* t = static_cast<TKwTable*>(TKwTable::StaticClass().CreateComponent(Form));
  t->SetName(Name);
  t->DesignTableId = Id;
  t->MasterSource = Master;
  return t;
}

template <class T>
T* InDialog(TForm* F, const char* Name) {
  return dynamic_cast<T*>(F->FindComponent(Name));
}

void Press(TForm* F, const char* Name) {
  auto* b = InDialog<TSpeedButton>(F, Name);
  ASSERT_NE(b, nullptr);
  b->OnClick(b);
}

}  // namespace

TEST_F(InspectorTest, TheTableAndFieldPickers) {
  TKwTable* art = NewTable(D->Form, "TBLarticle", seltest::kArticle);
  TKwTable* fam = NewTable(D->Form, "TBLfamtarf1", seltest::kFamTarf1, art);
  TKwTable* sub = NewTable(D->Form, "TBLsub", seltest::kFamTarf1, fam);
  EXPECT_EQ(TablePath(sub), "TBLarticle~TBLfamtarf1~TBLsub");
  auto* ded = Find<TKwDbEdit>("DEDart_code");
  D->Select(ded);
  I->SetSelection(D->Selection);

  // Nothing opens without a data source.
  int dialogs = 0;
  I->RunModal = [&](TForm*) { return ++dialogs, int(mrCancel); };
  I->SelectRow(RowOf("Hint"));
  I->SelectField();
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(I->CurLabel->PropName, "DataField");

  // The table picker: one level of indentation per master.
  std::vector<std::string> shown;
  I->RunModal = [&](TForm* F) {
    auto* l = InDialog<TListBox>(F, "ListBox1");
    for (int i = 0; i < l->Count(); ++i) shown.push_back(l->Items()[i]);
    EXPECT_EQ(F->Caption(), "Sélection d'une table");
    l->SetItemIndex(0);
    return int(mrOk);
  };
  I->SelectRow(RowOf("DataSource"));
  I->BtPropClick(nullptr);
  EXPECT_EQ(shown, (std::vector<std::string>{"TBLarticle", "    TBLfamtarf1", "        TBLsub"}));
  EXPECT_EQ(ded->DataSource(), art);
  EXPECT_EQ(I->EdPropValue->Text(), "TBLarticle");

  // The field picker: the current field preselected, "co" typed quickly.
  std::string preselected, found, hint;
  I->RunModal = [&](TForm* F) {
    auto* l = InDialog<TListBox>(F, "ListBox2");
    preselected = l->Items()[l->ItemIndex()];
    char32_t k = 'c';
    l->OnKeyPress(l, k);
    k = 'o';
    l->OnKeyPress(l, k);
    EXPECT_EQ(k, 0u);
    found = l->Items()[l->ItemIndex()];
    hint = InDialog<TEdit>(F, "KwEdit4")->Text();
    for (int i = 0; i < l->Count(); ++i)
      if (l->Items()[i] == "ART_PACH") l->SetItemIndex(i);
    return int(mrOk);
  };
  I->SelectRow(RowOf("DataField"));
  I->BtPropClick(nullptr);
  EXPECT_EQ(preselected, "ART_CODE");
  EXPECT_EQ(found.substr(4, 2), "CO");
  EXPECT_FALSE(hint.empty());
  EXPECT_EQ(GetStrProp(ded, "DataField"), "ART_PACH");
  EXPECT_EQ(ded->Name(), "DEDart_pach");

  // A lookup takes the fields of DataSource, not LookupSource.
  auto* dlk = static_cast<TKwDbLookup*>(TKwDbLookup::StaticClass().CreateComponent(D->Form));
  dlk->SetName("DLK1");
  dlk->SetParent(D->Form);
  dlk->SetDataSource(art);
  SetObjectProp(dlk, "LookupSource", fam);
  D->Select(dlk);
  I->SetSelection(D->Selection);
  std::string first;
  I->RunModal = [&](TForm* F) {
    first = InDialog<TListBox>(F, "ListBox2")->Items()[0];
    return int(mrCancel);
  };
  I->SelectField();
  EXPECT_EQ(first.substr(0, 4), "ART_");
}

TEST_F(InspectorTest, TheColumnEditor) {
  TKwTable* art = NewTable(D->Form, "TBLarticle", seltest::kArticle);
  auto* grid = static_cast<TKwDbBrowse*>(TKwDbBrowse::StaticClass().CreateComponent(D->Form));
  grid->SetName("DBR1");
  grid->SetParent(D->Form);
  grid->SetDataSource(art);
  grid->SetColDef("0~Code~80~ART_CODE");
  const std::string before = grid->ColDef();

  // Cancel keeps ColDef whatever was edited.
  I->RunModal = [&](TForm* F) {
    TColumnEditor* ed = I->ColumnEditor;
    EXPECT_EQ(ed->Columns.size(), 1u);
    EXPECT_FALSE(ed->Fields.empty());
    auto* title = InDialog<TEdit>(F, "KwEdit1");
    EXPECT_EQ(title->Text(), "Code");
    Press(F, "SbAdd1");
    EXPECT_TRUE(ed->Columns.empty());
    EXPECT_TRUE(title->ReadOnly());
    EXPECT_FALSE(InDialog<TCheckBox>(F, "KwCheckBox1")->Enabled());
    return int(mrCancel);
  };
  I->EditColumns(grid);
  EXPECT_EQ(grid->ColDef(), before);

  // Adding: the question for a field already there, "Non" adds nothing;
  // removing the last column selects the new last; OK writes seven fields.
  I->RunModal = [&](TForm* F) {
    TColumnEditor* ed = I->ColumnEditor;
    int asked = 0;
    for (size_t i = 0; i < ed->Fields.size(); ++i)
      if (ed->Fields[i].Name == "ART_CODE") ed->CurrentField = int(i);
    EXPECT_FALSE(ed->Add([&](const std::string& Q) {
      ++asked;
      EXPECT_NE(Q.find("ATTENTION: le champ ART_CODE est déjà sélectionné."), std::string::npos);
      return false;
    }, nullptr));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ed->Columns.size(), 1u);
    auto* fields = InDialog<TListBox>(F, "ListBox4");
    fields->SetItemIndex(0);
    Press(F, "SbDel1");
    Press(F, "SbDel1");
    EXPECT_EQ(ed->Columns.size(), 3u);
    EXPECT_EQ(ed->Columns[1][2], ed->Fields[0].Name);
    EXPECT_EQ(ed->Columns[2][2], ed->Fields[1].Name);  // consecutive fields
    EXPECT_GT(StrToInt(ed->Columns[1][1]), 0);         // the default width
    Press(F, "KwSpeedButton1");  // up
    EXPECT_EQ(ed->Current, 1);
    EXPECT_EQ(ed->Columns[1][2], ed->Fields[1].Name);
    ed->Current = 2;
    Press(F, "SbAdd1");
    EXPECT_EQ(ed->Current, 1);
    auto* title = InDialog<TEdit>(F, "KwEdit1");
    title->SetText("Désignation");
    EXPECT_EQ(ed->Columns[1][0], "Désignation");
    return int(mrOk);
  };
  I->EditColumns(grid);
  const auto cols = DecodeColDef(grid->ColDef());
  ASSERT_EQ(cols.size(), 2u);
  EXPECT_EQ(grid->ColDef().substr(0, 25), "#7~0~Code~80~ART_CODE~~~~");
  EXPECT_EQ(cols[1][0], "Désignation");
}

TEST_F(InspectorTest, ThePageControlsActivePageOffersItsNamedPagesSorted) {
  auto* pc = Find<TKwPageControl>("PGC1");
  TKwTabSheet* extra = pc->NewPage("Trois");
  extra->SetName("PAGE0");
  pc->NewPage("Sans nom");
  pc->SetActivePage(Find<TKwTabSheet>("TBS1"));
  D->Select(pc);
  I->SetSelection(D->Selection);
  ASSERT_GE(RowOf("ActivePage"), 0);
  I->SelectRow(RowOf("ActivePage"));
  EXPECT_EQ(I->EdPropValue->Text(), "TBS1");
  I->BtPropClick(nullptr);
  ASSERT_TRUE(I->Dropped);
  std::vector<std::string> items;
  for (int i = 0; i < I->DropList->Count(); ++i) items.push_back(I->DropList->Items()[i]);
  EXPECT_EQ(items, (std::vector<std::string>{"PAGE0", "TBS1", "TBS2"}));
  EXPECT_EQ(I->DropList->Items()[I->DropList->ItemIndex()], "TBS1");
  Word k = VK_ESCAPE;
  I->KeyHandler->KeyDown(k, {});
  // Typed, stepped by a double click, refused when no page has the name.
  Type("ActivePage", "tbs2");
  I->ApplyValue(true);
  EXPECT_EQ(pc->ActivePage(), Find<TKwTabSheet>("TBS2"));
  EXPECT_EQ(I->EdPropValue->Text(), "TBS2");
  I->EdPropValueDblClick(nullptr);
  EXPECT_EQ(pc->ActivePage(), Find<TKwTabSheet>("PAGE0"));
  Type("ActivePage", "TBS9");
  EXPECT_THROW(I->ApplyValue(true), Exception);
  EXPECT_EQ(pc->ActivePage(), Find<TKwTabSheet>("PAGE0"));
}
