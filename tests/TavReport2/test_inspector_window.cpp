// The report designer's inspector and data tree docked in the designer
// window, offscreen, over real report objects: the grid's hit areas,
// expand and collapse, the separator's drag and its limits, the keys, the
// list double click, the refused value rolled back on every selected
// object, the event handler written into the script; the rows rebuilt from
// the selection and the current row found again by key; the variables of
// the data tree. TAV_SHOT_DIR keeps the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>

#include "TavReport2/datatree/KwDataTree.h"
#include "TavReport2/designer/KwFrDesigner.h"
#include "TavReport2/dialogs/KwFrDialogs.h"
#include "TavReport2/entry/KwFrDataSet.h"
#include "TavReport2/inspector/KwInspector.h"
#include "TavReport2/inspector/KwInspectorDrawer.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TestDb.h"
#include "platform/gui/Actions.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/DragLoop.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/SynEdit.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportUndo.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"

namespace inspwin {

std::string ShotPath(const std::string& Name) {
  static tavtest::TempDir tmp;
  const char* dir = std::getenv("TAV_SHOT_DIR");
  return std::string(dir && *dir ? dir : tmp.Path()) + "/" + Name;
}

// A mouse that plays its states; every wait ends at once.
class TScriptedMouse : public TDragInput {
public:
  std::deque<TDragInputState> States;
  TDragInputState Last;
  TDragInputState Read() override {
    if (!States.empty()) {
      Last = States.front();
      States.pop_front();
    } else {
      Last.Left = Last.Right = false;
    }
    return Last;
  }
  bool WaitForMouse(int) override { return true; }
  void DropPendingMouse() override {}
};

// The message boxes shown meanwhile.
struct TBoxes {
  std::vector<TMessageBoxRequest> Shown;
  TDialogHooks Saved;
  TBoxes() {
    TDialogHooks hooks = DialogHooks();
    hooks.MessageBox = [this](const TMessageBoxRequest& R) {
      Shown.push_back(R);
      return 0;
    };
    Saved = SetDialogHooks(hooks);
  }
  ~TBoxes() { SetDialogHooks(Saved); }
};

// A designer window with a new report, shown offscreen.
struct TDesigner {
  TFastReportDsgn D;
  TfrxBand* Band;
  TDesigner() {
    D.SetBounds(0, 0, 1200, 800);
    D.NewReport();
    D.Show();
    Band = static_cast<TfrxBand*>(D.FReport->FindObject("MasterData1"));
  }
  TKwInspector& Inspector() { return *D.FInspector; }
  TKwDrawer& Grid() { return *D.FInspector->FCurDrawer; }
  TfrxMemoView* Memo(double Left) {
    return static_cast<TfrxMemoView*>(
        D.CreateTheObject(TfrxMemoView::StaticClass(), TfrxRect{Left, Band->Top() + 2, Left + 40, Band->Top() + 12}));
  }
  void Select(std::initializer_list<TfrxComponent*> Objects) {
    D.FSelectedObjects->Clear();
    for (TfrxComponent* o : Objects) D.FSelectedObjects->Add(o);
    D.SelectionChanged();
    Paint();
  }
  // Paints the grid (the rows' rectangles are laid out by painting).
  void Paint() { RenderToPng(&Inspector(), ShotPath("inspector-scratch.png")); }
  // The row of the current page with that key, -1 when none.
  int Row(const std::string& Key) {
    TKwProperties& rows = *Grid().FProperties;
    for (int i = 0; i < rows.Count(); ++i)
      if (TKwInspector::RowKey(rows.GetProps(i)) == Key) return i;
    return -1;
  }
  TKwProperty& At(int Index) { return *Grid().FProperties->GetProps(Index); }
  std::string Captions() {
    std::string s;
    for (int i = 0; i < Grid().FProperties->Count(); ++i) s += (i ? "," : "") + At(i).FCaption;
    return s;
  }
};

}  // namespace inspwin

using inspwin::TBoxes;
using inspwin::TDesigner;

TEST(InspectorGrid, HitAreasExpandCollapseSeparatorKeysAndListDoubleClick) {
  TDesigner t;
  TfrxMemoView* memo = t.Memo(10);
  t.Select({memo});
  TKwDrawer& g = t.Grid();
  EXPECT_EQ(t.Inspector().Parent(), t.D.frxDockSite1);
  const int font = t.Row("Font.Font");
  ASSERT_GE(font, 0);
  const int size = t.Row("Font.Size");
  ASSERT_GT(size, font);
  EXPECT_FALSE(t.At(size).FVisible);
  EXPECT_EQ(t.At(font).FExpandState, 1);

  // Areas by x on the Font row (level 0): the box, the name, the separator, the value.
  const TRect r = t.At(font).FRect;
  const int y = r.Top + 5;
  struct {
    int X, Area;
  } areas[] = {{0, 1}, {12, 1}, {13, 2}, {g.FSepPos - 3, 2}, {g.FSepPos - 2, 3}, {g.FSepPos + 1, 3},
               {g.FSepPos + 2, 4}, {g.ClientWidth() - 1, 4}};
  for (auto a : areas) {
    int index = -2, area = 0;
    g.FindItemFromPos(a.X, y, index, area, true);
    EXPECT_EQ(index, font) << a.X;
    EXPECT_EQ(area, a.Area) << a.X;
  }
  // Above the first row and below the last: those rows.
  int index, area;
  g.FindItemFromPos(150, -50, index, area, false);
  EXPECT_EQ(index, 0);
  g.FindItemFromPos(150, 5000, index, area, false);
  EXPECT_EQ(index, g.LastPropIndex());

  // A click in the box opens Font; a row of its tree made current, then
  // closing Font (two levels down too) makes Font current.
  SimulateClick(&g, 5, y);
  EXPECT_EQ(t.At(font).FExpandState, 2);
  EXPECT_TRUE(t.At(size).FVisible);
  const int style = t.Row("Font.Style");
  const int bold = t.Row("Font.Style.fsBold");
  ASSERT_GT(bold, style);
  EXPECT_FALSE(t.At(bold).FVisible);
  g.ExpandOrCollapse(style);
  EXPECT_TRUE(t.At(bold).FVisible);
  g.SetPropIndex(bold, false);
  t.Paint();
  SimulateClick(&g, 5, t.At(font).FRect.Top + 5);
  EXPECT_EQ(g.FPropIndex, font);
  EXPECT_FALSE(t.At(size).FVisible);
  EXPECT_FALSE(t.At(bold).FVisible);
  // A click in the left zone of a row without sub-rows changes nothing.
  t.Paint();
  const int name = t.Row(".Name");
  ASSERT_GE(name, 0);
  SimulateClick(&g, 5, t.At(name).FRect.Top + 5);
  EXPECT_EQ(t.At(name).FExpandState, 0);
  EXPECT_EQ(g.FPropIndex, font);

  // The separator: dragged far left it stops at 30; the right button puts it back.
  inspwin::TScriptedMouse mouse;
  g.SetDragInput(&mouse);
  const int old = g.FSepPos;
  auto at = [&](int X, bool Left, bool Right) {
    TDragInputState s;
    s.Pos = g.ClientToScreen({X, y});
    s.Left = Left;
    s.Right = Right;
    return s;
  };
  mouse.States = {at(old, true, false), at(old - 500, true, false), at(old - 500, true, true)};
  g.MoveSepPos();
  EXPECT_EQ(g.FSepPos, old);
  mouse.States = {at(old, true, false), at(old - 500, true, false), at(old - 500, false, false)};
  g.MoveSepPos();
  EXPECT_EQ(g.FSepPos, 30);
  mouse.States = {at(old, true, false), at(old + 5000, true, false), at(old + 5000, false, false)};
  g.FSepPos = old;
  g.MoveSepPos();
  EXPECT_EQ(g.FSepPos, g.ClientWidth() - 30);
  // Narrower than 60: 30 wins.
  g.FSepPos = 100;
  g.SetAlign(alNone);
  g.SetWidth(50);
  g.AdjustBounds(false);
  EXPECT_EQ(g.FSepPos, 30);
  g.SetAlign(alClient);
  g.FSepPos = 100;
  g.SetDragInput(nullptr);

  // Down and Up move over the visible rows; the first row stays at Up.
  g.SetPropIndex(0, true);
  t.Paint();
  ASSERT_EQ(FocusedControl(), g.FEditor);
  SimulateKey(VK_UP);
  EXPECT_EQ(g.FPropIndex, 0);
  SimulateKey(VK_DOWN);
  EXPECT_EQ(g.FPropIndex, g.NextPropIndex(0));
  g.SetPropIndex(font, true);
  SimulateKey(VK_DOWN);
  EXPECT_EQ(g.FPropIndex, g.NextPropIndex(font));
  EXPECT_GT(g.FPropIndex, bold);  // the closed tree is passed over
  SimulateKey(VK_UP);
  EXPECT_EQ(g.FPropIndex, font);

  // A double click on a list row takes the next value, the last the first.
  const int wrap = t.Row(".WordWrap");
  ASSERT_GE(wrap, 0);
  g.SetPropIndex(wrap, true);
  ASSERT_EQ(t.At(wrap).FValue, "False");
  g.EditDblClick(g.FEditor);
  EXPECT_TRUE(memo->WordWrap);
  EXPECT_EQ(t.At(wrap).FValue, "True");
  g.EditDblClick(g.FEditor);
  EXPECT_FALSE(memo->WordWrap);
}

TEST(InspectorGrid, ARefusedValueShowsErreurAndKeepsEverySelectedObjectsValue) {
  TDesigner t;
  TfrxMemoView* m[] = {t.Memo(10), t.Memo(60), t.Memo(110)};
  for (TfrxMemoView* x : m) x->HAlign = haCenter;
  t.Select({m[0], m[1], m[2]});
  TKwDrawer& g = t.Grid();
  const int row = t.Row(".HAlign");
  ASSERT_GE(row, 0);
  g.SetPropIndex(row, true);
  t.Paint();
  t.D.FModified = false;
  TBoxes boxes;
  g.FEditor->SetText("haNowhere");
  g.FEditor->SetModified(true);
  EXPECT_THROW(g.SetProperty(true), EAbort);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Caption, "Erreur");
  EXPECT_EQ(boxes.Shown[0].Text, "Valeur de propriété incorrecte");
  for (TfrxMemoView* x : m) EXPECT_EQ(x->HAlign, haCenter) << x->Name();
  EXPECT_EQ(FocusedControl(), g.FEditor);
  EXPECT_EQ(g.FPropIndex, row);
  // A good value reaches all three and marks the report modified.
  g.FEditor->SetText("haRight");
  g.FEditor->SetModified(true);
  g.SetProperty(true);
  for (TfrxMemoView* x : m) EXPECT_EQ(x->HAlign, haRight) << x->Name();
  EXPECT_TRUE(t.D.FModified);
}

TEST(InspectorGrid, ADoubleClickOnAnEventWritesItsHandlerIntoTheScript) {
  TDesigner t;
  t.Select({t.Band});
  t.Inspector().ShowEvents(true);
  TKwDrawer& g = t.Grid();
  ASSERT_EQ(&g, t.Inspector().FEventDrawer);
  const int row = t.Row(".OnBeforePrint");
  ASSERT_GE(row, 0);
  g.SetPropIndex(row, true);
  g.EditDblClick(g.FEditor);
  EXPECT_EQ(t.Band->OnBeforePrint, "MasterData1BeforePrint");
  std::vector<std::string> lines = t.Inspector().ScriptLines();
  const int at = KwFindHandler(lines, "MasterData1BeforePrint");
  ASSERT_GE(at, 0);
  EXPECT_EQ(lines[at], "procedure MasterData1BeforePrint(Sender: TfrxComponent);");
  EXPECT_EQ(lines[at + 1], "begin");
  EXPECT_TRUE(t.D.CodePanel->Visible());
  EXPECT_EQ(t.D.SynEdit1->CaretY(), at + 3) << t.D.SynEdit1->GetText();
  EXPECT_EQ(t.D.SynEdit1->CaretX(), 3);
  // Again: the handler is found, not added twice.
  t.D.SynEdit1->SetCaretXY(1, 1);
  g.EditDblClick(g.FEditor);
  lines = t.Inspector().ScriptLines();
  int count = 0;
  for (const std::string& l : lines) count += l.find("MasterData1BeforePrint(") != std::string::npos;
  EXPECT_EQ(count, 1);
  EXPECT_EQ(t.D.SynEdit1->CaretY(), at + 3);
  EXPECT_EQ(t.D.SynEdit1->CaretX(), 1);
}

TEST(InspectorWindow, TheRowsFollowTheSelectionAndTheCurrentRowComesBackByKey) {
  TDesigner t;
  TfrxMemoView* a = t.Memo(10);
  TfrxMemoView* b = t.Memo(60);
  t.Select({a});
  TKwInspector& i = t.Inspector();
  ASSERT_GT(i.FProperties->Count(), 10);
  ASSERT_GT(i.FEvents->Count(), 0);
  EXPECT_EQ(t.Row(".Restrictions"), -1);           // excluded for a text
  EXPECT_EQ(t.Row(".Wysiwyg"), -1);

  const int width = t.Row(".Width");
  ASSERT_GE(width, 0);
  t.Grid().SetPropIndex(width, false);
  a->SetWidth(a->Width() + 1);
  t.Select({b});
  EXPECT_EQ(TKwInspector::RowKey(t.Grid().FCurProperty), ".Width");
  EXPECT_EQ(i.FObjectEdit->ShownText(), "Memo2  (TfrxMemoView)");

  // The events page keeps its own row; switching back finds each again.
  i.ShowEvents(true);
  const int after = t.Row(".OnAfterPrint");
  ASSERT_GE(after, 0);
  t.Grid().SetPropIndex(after, false);
  i.ShowEvents(false);
  EXPECT_EQ(TKwInspector::RowKey(t.Grid().FCurProperty), ".Width");
  t.Select({a});
  i.ShowEvents(true);
  EXPECT_EQ(TKwInspector::RowKey(t.Grid().FCurProperty), ".OnAfterPrint");
  i.ShowEvents(false);

  // A text and a band: what both have, less what either class excludes.
  t.Select({a, t.Band});
  EXPECT_EQ(i.FObjectEdit->ShownText(), "(Multi-sélection)");
  EXPECT_GE(t.Row(".Left"), 0);
  EXPECT_EQ(t.Row(".HAlign"), -1);       // the text's alone
  EXPECT_EQ(t.Row(".Restrictions"), -1);  // excluded for both
  EXPECT_EQ(t.Row(".DataSetName"), -1);
  // Width is common to both: it stays current.
  EXPECT_EQ(TKwInspector::RowKey(t.Grid().FCurProperty), ".Width");

  // The report: its four rows, no event.
  t.Select({t.D.FReport});
  ASSERT_EQ(i.FProperties->Count(), 4);
  EXPECT_EQ(t.Captions(), "Description,DoublePass,Name,PaperHeader");
  EXPECT_EQ(i.FEvents->Count(), 0);
  EXPECT_EQ(t.At(t.Row(".Name")).FValue, "RPFnouveau");

  // Nothing selected: both pages empty, no current row.
  t.Select({});
  EXPECT_EQ(i.FProperties->Count(), 0);
  EXPECT_EQ(i.FEvents->Count(), 0);
  EXPECT_EQ(i.GetCurProperty(), nullptr);
  EXPECT_FALSE(t.Grid().FEditor->Visible());
}

// Emptying the report (a new report, a report loaded) leaves the inspector
// nothing of the freed objects: its object field and list are painted
// before the new report's selection reaches it.
TEST(InspectorWindow, ANewReportLeavesTheInspectorNoFreedObject) {
  TDesigner t;
  TfrxMemoView* a = t.Memo(10);
  t.Select({a});
  ASSERT_EQ(t.Inspector().FObjectEdit->ShownText(), "Memo1  (TfrxMemoView)");
  t.D.FreeReport();
  EXPECT_TRUE(t.Inspector().FSelection.empty());
  EXPECT_TRUE(t.Inspector().TKwInspectorContext::FControls.empty());
  EXPECT_EQ(t.Inspector().FObjectEdit->ShownText(), "");
  t.Paint();
  t.D.NewReport();
  t.Paint();
}

TEST(DataTree, VariablesAreAddedModifiedRefusedWhenTakenAndDeleted) {
  TDesigner t;
  TKwDataTreeForm& tree = *t.D.FDataTree;
  EXPECT_EQ(tree.Parent(), t.D.frxDockSite2);
  ASSERT_TRUE(t.D.FInfo);
  // A report without data sets: an empty fields tree and help.
  EXPECT_EQ(tree.TvData->Items()->Count(), 0);
  EXPECT_EQ(tree.Label1->Caption(), "");
  std::deque<std::pair<std::string, std::string>> answers;
  tree.VariableDialog = [&answers](std::string& Name, std::string& Value) {
    if (answers.empty()) return false;
    std::tie(Name, Value) = answers.front();
    answers.pop_front();
    return true;
  };
  auto node = [&](const std::string& Text) -> TTreeNode* {
    for (TTreeNode* n = tree.TvVar->Items()->GetFirstNode(); n; n = n->GetNext())
      if (n->Text() == Text) return n;
    return nullptr;
  };
  auto vars = [&] { return t.D.FInfo->GetVariables(); };
  ASSERT_TRUE(node("Utilisateur"));
  EXPECT_TRUE(node("Page X/Y"));
  EXPECT_EQ(TKwDataTreeForm::NodeData(node("Date"))->Help, "Date au format DD/MM/YYYY");

  // The popup: on the group only Ajouter is enabled; on a system variable nothing shows.
  tree.TvVar->SetSelected(node("Utilisateur"));
  tree.PopupMenu1Popup(nullptr);
  EXPECT_TRUE(tree.Ajouter1->Visible() && tree.Ajouter1->Enabled());
  EXPECT_TRUE(tree.Modifier1->Visible() && !tree.Modifier1->Enabled());
  EXPECT_TRUE(tree.Supprimer1->Visible() && !tree.Supprimer1->Enabled());
  tree.TvVar->SetSelected(node("Page"));
  tree.PopupMenu1Popup(nullptr);
  EXPECT_FALSE(tree.Ajouter1->Visible() || tree.Modifier1->Visible() || tree.Supprimer1->Visible());

  // Added: the name trimmed, the value as typed; the node selected; modified.
  t.D.FModified = false;
  answers = {{"  Client ", " Dupont & fils "}};
  tree.Ajouter1Click(tree.Ajouter1);
  EXPECT_EQ(vars(), "Client= Dupont & fils ");
  ASSERT_TRUE(tree.TvVar->Selected());
  EXPECT_EQ(tree.TvVar->Selected()->Text(), "Client");
  EXPECT_EQ(TKwDataTreeForm::NodeData(tree.TvVar->Selected())->Width, 2);
  EXPECT_TRUE(t.D.FModified);
  answers = {{"Site", "Lyon"}};
  tree.Ajouter1Click(tree.Ajouter1);
  // Taken names are refused, by an addition and by a modification.
  TBoxes boxes;
  answers = {{"client", "x"}};
  EXPECT_ANY_THROW(tree.Ajouter1Click(tree.Ajouter1));
  tree.TvVar->SetSelected(node("Site"));
  answers = {{"Client", "Paris"}};
  EXPECT_ANY_THROW(tree.Modifier1Click(nullptr));
  EXPECT_EQ(vars(), "Client= Dupont & fils ~Site=Lyon");
  ASSERT_EQ(boxes.Shown.size(), 2u);
  EXPECT_EQ(boxes.Shown[0].Text, "Variable déjà existante !");
  // Modified: under its own name or a new one, in its place.
  tree.TvVar->SetSelected(node("Client"));
  answers = {{"Client", "Martin"}};
  tree.Modifier1Click(nullptr);
  tree.TvVar->SetSelected(node("Client"));
  answers = {{"Acheteur", "Martin"}};
  tree.Modifier1Click(nullptr);
  EXPECT_EQ(vars(), "Acheteur=Martin~Site=Lyon");
  // Cancelled: nothing changes. Deleted: gone from the list and the tree.
  tree.Ajouter1Click(tree.Ajouter1);
  tree.TvVar->SetSelected(node("Site"));
  tree.Supprimer1Click(nullptr);
  EXPECT_EQ(vars(), "Acheteur=Martin");
  EXPECT_EQ(node("Site"), nullptr);
  tree.PageControl1->SetActivePage(tree.TabSheet2);
  tree.TvVar->SetSelected(node("Acheteur"));
  RenderToPng(&t.D, inspwin::ShotPath("report-designer-data-tree-variables.png"));
}

TEST(DataTree, SampleTextsByColumnType) {
  struct {
    TKwFieldType Type;
    int Size, Decimals;
    const char* Text;
  } cases[] = {{ftInteger, 0, 0, "999999999"}, {ftAutoInc, 0, 0, "999999999"}, {ftDouble, 12, 3, "99999999999"},
               {ftDouble, 4, 0, "9999"},        {ftDouble, 10, 6, "999999999999"}, {ftChar, 6, 0, "abcdab"},
               {ftChar, 0, 0, ""},              {ftBoolean, 0, 0, "True"},      {ftDate, 0, 0, "99 NOV 9999"},
               {ftTime, 0, 0, "99H99"},         {ftRange, 0, 0, "999"},         {ftBlob, 0, 0, "xxxxxxxx"},
               {ftDateTime, 0, 0, "xxxxxxxx"},  {ftEnum, 0, 0, "xxxxxxxx"}};
  for (auto c : cases) {
    TKwDbColumn col;
    col.FieldType = c.Type;
    col.Size = c.Size;
    col.Decimals = c.Decimals;
    EXPECT_EQ(SampleText(col), c.Text) << int(c.Type) << " " << c.Size;
  }
}

TEST(InspectorWindow, AUserChangesATextsFontSizeAndColourThroughTheGrid) {
  TDesigner t;
  TfrxMemoView* memo = t.Memo(10);
  memo->Memo()->Add("Total");
  t.Select({memo});
  TKwDrawer& g = t.Grid();
  const int font = t.Row("Font.Font");
  ASSERT_GE(font, 0);
  SimulateClick(&g, 5, t.At(font).FRect.Top + 5);
  t.Paint();
  const int undo = t.D.FUndoBuffer->UndoCount();
  // Typed, then Enter: written to the text, recorded by the designer.
  auto type = [&](const std::string& Key, const std::string& Text) {
    const int row = t.Row(Key);
    ASSERT_GE(row, 0) << Key;
    SimulateClick(&g, g.FSepPos + 20, t.At(row).FRect.Top + 5);
    ASSERT_EQ(g.FPropIndex, row);
    ASSERT_EQ(FocusedControl(), g.FEditor);
    g.FEditor->SelectAll();
    for (char c : Text) SimulateKey(0, {}, static_cast<char32_t>(c));
    SimulateKey(VK_RETURN, {}, 13);
    t.Paint();
  };
  type("Font.Size", "14");
  EXPECT_EQ(memo->Font()->Size, 14);
  type("Font.Color", "clRed");
  EXPECT_EQ(memo->Font()->Color, clRed);
  EXPECT_EQ(t.At(t.Row("Font.Color")).FValue, "clRed");
  EXPECT_TRUE(t.D.FModified);
  EXPECT_EQ(t.D.FUndoBuffer->UndoCount(), undo + 2);
  EXPECT_TRUE(t.D.Command("UndoCmd")->Enabled());
  EXPECT_EQ(t.Inspector().FTitleLabel->Caption(), t.At(t.Row("Font.Color")).FCaption);
  RenderToPng(&t.D, inspwin::ShotPath("report-designer-inspector.png"));
}

TEST(InspectorGrid, ABooleanTypedIntoItsRowReachesTheObjects) {
  TDesigner t;
  TfrxMemoView* memo = t.Memo(10);
  memo->WordWrap = true;
  memo->Font()->Style = 0;
  t.Select({memo});
  TKwDrawer& g = t.Grid();
  // Typed as a user types, then Enter: a property, a set's member.
  for (const char* key : {".WordWrap", "Font.Style.fsBold", "Font.Style.fsItalic"}) {
    SCOPED_TRACE(key);
    const int row = t.Row(key);
    ASSERT_GE(row, 0);
    g.SetPropIndex(row, true);
    t.Paint();
    ASSERT_EQ(FocusedControl(), g.FEditor);
    g.FEditor->SelectAll();
    SimulateText(std::string(key) == ".WordWrap" ? "false" : "true ");
    SimulateKey(VK_RETURN, {}, U'\r');
  }
  EXPECT_FALSE(memo->WordWrap);
  EXPECT_EQ(memo->Font()->Style, (1 << fsBold) | (1 << fsItalic));
  EXPECT_EQ(t.At(t.Row(".WordWrap")).FValue, "False");
  // Every Boolean row of a memo, a band, the page and the report turns over.
  for (TfrxComponent* o : std::initializer_list<TfrxComponent*>{memo, t.Band, t.D.FReport->Pages(1), t.D.FReport}) {
    t.Select({o});
    TKwProperties& rows = *t.Grid().FProperties;
    for (int i = 0; i < rows.Count(); ++i) {
      TKwProperty* r = rows.GetProps(i);
      if (r->FValueList != "@BOO" || r->HasFlag('R') || !r->FVisible) continue;
      const std::string before = r->FValue, key = TKwInspector::RowKey(r);
      t.Grid().SetPropIndex(i, true);
      t.Grid().EditFocus();
      t.Grid().FEditor->SelectAll();
      SimulateText(before == "True" ? "False" : "True");
      SimulateKey(VK_RETURN, {}, U'\r');
      EXPECT_NE(t.At(i).FValue, before) << o->Name() << " " << key;
    }
  }
  t.Select({memo});
  // Anything else than a Boolean is refused, and the value stays.
  const TFontStyles style = memo->Font()->Style;
  TBoxes boxes;
  g.SetPropIndex(t.Row("Font.Style.fsBold"), true);
  g.FEditor->SelectAll();
  SimulateText("peut-être");
  EXPECT_THROW(g.SetProperty(true), EAbort);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(memo->Font()->Style, style);
}

TEST(InspectorGrid, DeletingAnAddedPageLeavesTheInspectorOnLiveObjects) {
  TDesigner t;
  // Edition: a new page, the page or its band selected, then deleted.
  for (const bool band : {false, true}) {
    SCOPED_TRACE(band);
    t.D.NewPageCmdExecute(&t.D);
    ASSERT_EQ(t.D.FReport->PagesCount(), 3);
    TfrxPage* added = t.D.FReport->Pages(2);
    std::vector<TComponent*> freed = {added};
    for (TfrxComponent* c : added->AllObjects()) freed.push_back(c);
    t.Select({band ? added->Objects().front() : added});
    // The object field waits to repaint, as it does after the selection
    // changed: the page view's repaint paints the window's waiting parts.
    t.Inspector().FObjectEdit->Invalidate();
    t.D.DeletePageCmdExecute(nullptr);
    ASSERT_EQ(t.D.FReport->PagesCount(), 2);
    // Nothing the inspector shows or lists is of the freed page.
    auto isFreed = [&](TComponent* c) { return std::find(freed.begin(), freed.end(), c) != freed.end(); };
    for (TComponent* c : t.Inspector().FSelection) EXPECT_FALSE(isFreed(c));
    for (TComponent* c : t.Inspector().TKwInspectorContext::FControls) EXPECT_FALSE(isFreed(c));
    t.Paint();
  }
  // Whatever frees an object the inspector shows, it leaves the inspector's
  // lists before anything paints it.
  TfrxMemoView* memo = t.Memo(10);
  t.Select({memo});
  t.D.ReloadObjects();
  delete memo;
  EXPECT_TRUE(t.Inspector().FSelection.empty());
  for (TComponent* c : t.Inspector().TKwInspectorContext::FControls) EXPECT_NE(c, static_cast<TComponent*>(memo));
  EXPECT_EQ(t.Inspector().FObjectEdit->ShownText(), "");
}

TEST(InspectorGrid, ADoubleClickOnAPictureDataSetTextOrSqlRowOpensItsDialog) {
  TDesigner t;
  TfrxMemoView* memo = t.Memo(10);
  auto* picture = static_cast<TfrxPictureView*>(t.D.CreateTheObject(
      TfrxPictureView::StaticClass(), TfrxRect{100, t.Band->Top() + 2, 140, t.Band->Top() + 12}));
  TfrxTavDataSet* data = t.D.NewPipe(TfrxRect{0, 0, 100, 40});
  // The dialog that opens: its caption and what it was given; closed with
  // OK for the text, else Annuler.
  std::vector<std::string> opened;
  std::vector<size_t> given;
  TTimer timer(nullptr);
  timer.SetInterval(10);
  timer.OnTimer = [&](TObject*) {
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (auto* f = dynamic_cast<TFrBaseDlg*>(Screen->Forms(i)); f && f->Visible() && f->ModalResult() == mrNone) {
        opened.push_back(f->Caption());
        given.push_back(f->FArgs.size());
        f->SetModalResult(opened.size() == 1 ? mrOk : mrCancel);
      }
  };
  struct TCase {
    TfrxComponent* Object;
    const char* Key;
  };
  for (const TCase& c : {TCase{memo, ".Memo"}, TCase{picture, ".Picture"}, TCase{t.Band, ".DataSet"},
                         TCase{data, ".Sql"}}) {
    SCOPED_TRACE(c.Key);
    t.D.FModified = false;
    t.Select({c.Object});
    const int row = t.Row(c.Key);
    ASSERT_GE(row, 0);
    t.Grid().SetPropIndex(row, true);
    const size_t before = opened.size();
    t.Grid().EditDblClick(t.Grid().FEditor);
    ASSERT_EQ(opened.size(), before + 1);
    EXPECT_EQ(given.back(), 1u);
    // OK tells the designer; Annuler leaves the report as it was.
    EXPECT_EQ(t.D.FModified, before == 0);
  }
}
