// TKwCubeGrid: what the mouse does by zone, the open/close of axis levels,
// the title, header and data popups with the tags that select their
// commands in ItemClick, the "Autres ..." filter dialog, the double click
// and the property setters.
#include <algorithm>

#include "TavVcl/analysis/KwCubeGrid.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Threads.h"

namespace {

// The last left press in a data cell, for the whole program.
uint32_t LastPressTime = 0;
TPoint LastPressPos{-1, -1};

// Recomputes under the hour-glass cursor.
void Recompute(TKwCube& Cube) {
  const TCursor old = Screen ? Screen->Cursor() : crDefault;
  if (Screen) Screen->SetCursor(crHourGlass);
  try {
    Cube.ComputeData(true);
  } catch (...) {
    if (Screen) Screen->SetCursor(old);
    throw;
  }
  if (Screen) Screen->SetCursor(old);
}

// A value inside double quotes, its own double quotes doubled.
std::string Quoted(const std::string& Value) {
  std::string s = "\"";
  for (char c : Value) {
    if (c == '"') s += '"';
    s += c;
  }
  return s + "\"";
}

TDatePack PackOfTag(int Tag) {
  switch (Tag) {
    case 101: return dp1Month;
    case 102: return dp3Month;
    case 103: return dp6Month;
    case 104: return dpYear;
    case 105: return dpNumWeek;
    default: return dpNone;
  }
}

}  // namespace

// ---- mouse ------------------------------------------------------------------------

void TKwCubeGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (DragState != 0) return;
  if (CanFocus()) SetFocus();
  TLocationInfo& hit = FCube->HitInfo;
  FindCell(X, Y, hit);
  const bool right = Button == mbRight;
  auto popup = [&] {
    TPopupMenu* menu = BuildPopup();
    if (!menu) return;
    const TPoint at = ClientToScreen({hit.Rect.Left, hit.Rect.Bottom});
    menu->Popup(at.X, at.Y);
    Application->ProcessMessages();
    if (FPopup == menu) {
      FPopup = nullptr;
      delete menu;
    }
  };
  auto startDrag = [&](int State) {
    DragState = State;
    DragRect = hit.Rect;
    DragStarted = false;
    DragStart = {X, Y};
    DraggedColumn = hit.Column;
    DragAxis = hit.Axis;
    DragWidth = hit.Column ? hit.Column->Width : 0;
    DragHeight = State == 1 ? FCube->TitleHeight : FCube->CellHeight;
    DragThreshold = State == 1 ? 5 : 0;
    DragObject(msStart, {X, Y});
  };
  switch (hit.Location) {
    case loHorzBtn:
    case loVertBtn:
      if (right) {
        const bool col = hit.Location == loHorzBtn;
        hit.Location = hit.Column ? (col ? loColTitle : loRowTitle) : (col ? loEZZone : loITZone);
        popup();
      } else {
        OpenClose(hit.Location == loHorzBtn ? 1 : 0, hit.Column);
      }
      break;
    case loColTitle:
    case loRowTitle:
      if (right) popup();
      else startDrag(1);
      break;
    case loEZZone:
    case loITZone:
      if (right) popup();
      break;
    case loResize:
      startDrag(2);
      break;
    case loColLine:
    case loRowLine:
      if (right) popup();
      break;
    case loCellData:
      CheckCellPos(X, Y);
      if (right) popup();
      else if (Button == mbLeft) DoubleClickTest(X, Y);
      break;
    default: break;
  }
}

void TKwCubeGrid::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (DragState == 1 || DragState == 2) {
    DragObject(msMove, {X, Y});
    return;
  }
  if (Shift == TShiftState{ssLeft}) CheckCellPos(X, Y);
  TLocationInfo scratch;
  FindCell(X, Y, scratch);
}

void TKwCubeGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (DragState == 1 || DragState == 2) DragObject(Button == mbLeft ? msDone : msCancel, {X, Y});
  DragState = 0;
  DragStarted = false;
}

void TKwCubeGrid::DoubleClickTest(int X, int Y) {
  const uint32_t now = GetTickCount();
  const TLocationInfo& hit = FCube->HitInfo;
  if (now - LastPressTime <= uint32_t(GetDoubleClickTime()) && LastPressPos.X == X && LastPressPos.Y == Y &&
      OnDblClick)
    OnDblClick(this, DblClickVertFields(hit), DblClickHorzFields(hit), DblClickCellValue(hit));
  LastPressTime = now;
  LastPressPos = {X, Y};
}

namespace {

std::string FieldsText(const TKwCube& Cube, const THeaderNode& N, const TColumnList& Open) {
  std::string s = N.NodeType == ntTotal ? "T" : "D";
  for (int i = 0; i <= N.Level && i < int(Open.size()); ++i) {
    const TColumn* c = Open[size_t(i)];
    const std::string text = Cube.GetCellText(c, N.KeyRows[size_t(i)]);
    s += ",";
    s += c->SourceColumn ? c->SourceColumn->Name() : c->Name();
    s += "=";
    s += Quoted(c->FilterIndex == 0 ? text : c->FilterIndex == kFilterAll ? "(Tout)" : "(" + text + ")");
  }
  return s;
}

}  // namespace

std::string TKwCubeGrid::DblClickVertFields(const TLocationInfo& Info) const {
  return FieldsText(*FCube, FCube->RowNodes[size_t(Info.VertIndex)], FCube->VertOpenColumns);
}
std::string TKwCubeGrid::DblClickHorzFields(const TLocationInfo& Info) const {
  return FieldsText(*FCube, FCube->ColNodes[size_t(Info.HorzIndex)], FCube->HorzOpenColumns);
}
std::string TKwCubeGrid::DblClickCellValue(const TLocationInfo& Info) const {
  return Quoted(FCube->GetValue(Info.HorzIndex, Info.VertIndex, Info.DataIndex));
}

// ---- open and close ------------------------------------------------------------------

void TKwCubeGrid::OpenClose(int Axis, TColumn* Column) {
  TColumnList& open = Axis == 1 ? FCube->HorzOpenColumns : FCube->VertOpenColumns;
  const TColumnList& full = Axis == 1 ? FCube->HorzColumns : FCube->VertColumns;
  // Inserts after position At of the open list the columns of the full list
  // from From on, while the one just inserted is drilled and not the last.
  auto reopen = [&](size_t At, size_t From) {
    for (size_t i = From; i < full.size(); ++i) {
      open.insert(open.begin() + std::ptrdiff_t(At++), full[i]);
      if (full[i]->LastLevel || !full[i]->Drilled) break;
    }
  };
  if (Column) {
    auto o = std::find(open.begin(), open.end(), Column);
    auto f = std::find(full.begin(), full.end(), Column);
    if (o == open.end() || f == full.end()) return;
    Column->Drilled = !Column->Drilled;
    const size_t at = size_t(o - open.begin()) + 1;
    if (Column->Drilled) {
      open.erase(open.begin() + std::ptrdiff_t(at), open.end());
      reopen(at, size_t(f - full.begin()) + 1);
    } else {
      open.erase(open.begin() + std::ptrdiff_t(at), open.end());
    }
  } else if (open.empty()) {
    reopen(0, 0);
  } else {
    open.clear();
  }
  Recompute(*FCube);
}

// ---- popups ---------------------------------------------------------------------------

namespace {

TMenuItem* AddItem(TMenuItem* Parent, const std::string& Caption, int Tag, bool Checked, bool Enabled,
                   const TNotifyEvent& Click) {
  auto* item = new TMenuItem(Parent->Owner());
  item->SetCaption(Caption);
  item->SetTag(Tag);
  item->SetChecked(Checked);
  item->SetEnabled(Enabled);
  if (Tag != 0) item->OnClick = Click;
  Parent->Add(item);
  return item;
}

}  // namespace

void TKwCubeGrid::AddFilterItems(TMenuItem* Parent, TColumn* C) {
  const TNotifyEvent click = [this](TObject* s) { ItemClick(s); };
  if (C->ValueCount == 0 && FCube->RowCount() > 0) FCube->UniDataCol(C);
  if (C->FilterIndex >= kFilterAll) {
    AddItem(Parent, "Ne plus percer", 400, false, true, click);
    AddItem(Parent, "-", 0, false, true, click);
  }
  AddItem(Parent, "Toutes les valeurs", kFilterAll, C->FilterIndex == kFilterAll, true, click);
  AddItem(Parent, "-", 0, false, true, click);
  const int shown = std::min(C->ValueCount, 15);
  for (int k = 0; k < shown; ++k)
    AddItem(Parent, FCube->GetCellText(C, C->Values[size_t(k)]), kFilterFirst + k, C->FilterIndex == kFilterFirst + k,
            true, click);
  if (C->ValueCount > 15) AddItem(Parent, "Autres ...", 499, false, true, click);
}

TPopupMenu* TKwCubeGrid::BuildPopup() {
  delete FPopup;
  FPopup = nullptr;
  TKwCube& k = *FCube;
  const TLocationInfo& hit = k.HitInfo;
  TColumn* c = hit.Column;
  const TNotifyEvent click = [this](TObject* s) { ItemClick(s); };
  auto menu = std::make_unique<TPopupMenu>(this);
  TMenuItem* root = menu->Items();
  auto add = [&](TMenuItem* parent, const std::string& caption, int tag, bool checked = false, bool enabled = true) {
    return AddItem(parent, caption, tag, checked, enabled, click);
  };
  switch (hit.Location) {
    case loColTitle:
    case loRowTitle:
    case loEZZone:
    case loITZone: {
      const bool title = hit.Location == loColTitle || hit.Location == loRowTitle;
      if (title && c) {
        if (hit.Location == loColTitle) add(root, "Colonnes vides visibles", 110, k.EmptyColsVisible);
        else add(root, "Lignes vides visibles", 111, k.EmptyRowsVisible);
        add(root, "Sous-totaux visibles", 100, c->SubTotalsVisible);
        add(root, "-", 0);
        TMenuItem* sort = add(root, "Ordre de tri", 0);
        const bool sortable = c->FilterIndex < kFilterAll;
        add(sort, "Croissant", 80, c->SortOrder == soAscending, sortable);
        add(sort, "Décroissant", 81, c->SortOrder == soDescending, sortable);
        add(root, "-", 0);
      } else if (!title) {
        add(root, "Colonnes vides visibles", 110, k.EmptyColsVisible);
        add(root, "Lignes vides visibles", 111, k.EmptyRowsVisible);
        add(root, "-", 0);
        add(root, "Voir les sous-totaux des colonnes", 90, k.HorzColumns.empty() || k.SummaryColsVisible,
            !k.HorzColumns.empty());
        add(root, "Voir les sous-totaux des lignes", 91, k.VertColumns.empty() || k.SummaryRowsVisible,
            !k.VertColumns.empty());
      }
      if (title && c && c->SourceColumn) {
        TMenuItem* dates = add(root, "Groupement des Dates", 0, false, c->FilterIndex < kFilterAll);
        const std::pair<const char*, int> packs[] = {{"Aucun", 106}, {"Semaine", 105}, {"Mois", 101},
                                                     {"Trimestre", 102}, {"Semestre", 103}, {"Année", 104}};
        for (const auto& [name, tag] : packs) add(dates, name, tag, PackOfTag(tag) == c->DatePack);
      }
      if (c) AddFilterItems(add(root, "Percer", 0), c);
      break;
    }
    case loColLine:
    case loRowLine: {
      if (!c) return nullptr;
      if (c->FilterIndex < kFilterAll) {
        const THeaderNode& n = hit.Location == loRowLine ? k.RowNodes[size_t(hit.VertIndex)]
                                                         : k.ColNodes[size_t(hit.HorzIndex)];
        const int level = hit.Location == loRowLine ? hit.HorzIndex : hit.VertIndex;
        const int32_t row = n.KeyRows[size_t(std::max(0, level))];
        if (c->ValueCount == 0 && k.RowCount() > 0) k.UniDataCol(c);
        int pos = 0;
        if (row >= 0 && size_t(row) < c->Codes.size()) pos = int(c->Codes[size_t(row)]);
        if (pos >= c->ValueCount) pos = 0;
        add(root, "Percer jusqu'à " + k.GetCellText(c, row), kFilterFirst + pos);
        add(root, "-", 0);
        AddFilterItems(add(root, "Percer", 0), c);
      } else {
        AddFilterItems(root, c);
      }
      break;
    }
    case loCellData: {
      if (k.SingleData || !c) return nullptr;
      const int v = hit.DataIndex;
      const TCalcOp op = c->CalcOps[size_t(v)];
      TMenuItem* head = add(root, std::to_string(v + 1) + "/ Champ " + c->Caption + " (" + CalcOpNames[op] + ")", 0);
      const TCalcOps offered = OfferedOps(c->DataType());
      for (int o = opNone; o <= opPercent; ++o)
        if (offered.Contains(TCalcOp(o))) add(head, CalcOpNames[o], 200 + o, o == op);
      add(root, "-", 0);
      const int slots = int(k.ShownDataColumns.size());
      add(root, "Supprimer", 300, false, slots > 1);
      TMenuItem* more = add(root, "Ajouter", 0, false, slots < kMaxDataSlots);
      for (size_t i = 0; i < k.DataColumns.size(); ++i) add(more, k.DataColumns[i]->Caption, 301 + int(i));
      break;
    }
    default: return nullptr;
  }
  FPopup = menu.release();
  return FPopup;
}

// ---- commands ----------------------------------------------------------------------------

void TKwCubeGrid::ItemClick(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item) return;
  TKwCube& k = *FCube;
  TColumn* c = k.HitInfo.Column;
  const int tag = int(item->Tag());
  const bool checked = item->Checked();
  const bool colTitle = k.HitInfo.Axis == 1;
  auto layoutOnly = [&] {
    k.BuildScrollArrays();
    Relayout();
  };
  if (tag == 90) return SetSummaryColsVisible(!checked);
  if (tag == 91) return SetSummaryRowsVisible(!checked);
  if (tag == 110) return SetEmptyColsVisible(!checked);
  if (tag == 111) return SetEmptyRowsVisible(!checked);
  if (tag >= 301 && tag <= 399) {
    const size_t i = size_t(tag - 301);
    if (i >= k.DataColumns.size() || k.ShownDataColumns.size() >= size_t(kMaxDataSlots)) return;
    TColumn* d = k.DataColumns[i];
    d->CalcOps[k.ShownDataColumns.size()] = DefaultOp(d->DataType());
    k.ShownDataColumns.push_back(d);
    return Recompute(k);
  }
  if (!c) return;
  if (tag == 80 || tag == 81) {
    if (checked) return;
    c->SortOrder = tag == 80 ? soAscending : soDescending;
    return Recompute(k);
  }
  if (tag == 100) {
    c->SubTotalsVisible = !checked;
    if (c->SubTotalsVisible) (colTitle ? k.SummaryColsVisible : k.SummaryRowsVisible) = true;
    const TColumnList& open = colTitle ? k.HorzOpenColumns : k.VertOpenColumns;
    const int l = int(std::find(open.begin(), open.end(), c) - open.begin()) - 1;
    std::vector<THeaderNode>& nodes = colTitle ? k.ColNodes : k.RowNodes;
    const int count = colTitle ? k.ColNodeCount : k.RowNodeCount;
    for (int i = 0; i < count && i < int(nodes.size()); ++i)
      if (nodes[size_t(i)].NodeType == ntTotal && nodes[size_t(i)].Level == l)
        nodes[size_t(i)].ShowTotal = c->SubTotalsVisible;
    return layoutOnly();
  }
  if (tag >= 101 && tag <= 106) {
    if (!c->SourceColumn) return;
    TColumn* d = k.BuildDateCol(c->SourceColumn, PackOfTag(tag));
    if (d) d->ValueCount = 0;
    return Recompute(k);
  }
  if (tag >= 200 && tag < 300) {
    if (k.HitInfo.DataIndex < 0 || k.HitInfo.DataIndex >= kMaxDataSlots) return;
    c->CalcOps[size_t(k.HitInfo.DataIndex)] = TCalcOp(tag - 200);
    return Recompute(k);
  }
  if (tag == 300) {
    TColumnList& shown = k.ShownDataColumns;
    auto f = std::find(shown.begin(), shown.end(), c);
    if (f == shown.end() || shown.size() <= 1) return;
    for (size_t j = size_t(f - shown.begin()) + 1; j < shown.size(); ++j) shown[j]->CalcOps[j - 1] = shown[j]->CalcOps[j];
    shown.erase(f);
    return Recompute(k);
  }
  if (tag == 400) {
    c->FilterIndex = 0;
    k.ComputeCellHeight();
    return Recompute(k);
  }
  if (tag == 499) return FilterDialog(c);
  if (tag >= kFilterAll) {
    c->FilterIndex = checked ? 0 : tag;
    k.ComputeCellHeight();
    return Recompute(k);
  }
}

void TKwCubeGrid::FilterDialog(TColumn* C) {
  if (C->ValueCount == 0 && FCube->RowCount() > 0) FCube->UniDataCol(C);
  std::vector<std::string> lines;
  for (int k = 0; k < C->ValueCount; ++k) lines.push_back(FCube->GetCellText(C, C->Values[size_t(k)]));
  const int selected = C->FilterIndex > kFilterAll && C->FilterIndex - kFilterFirst < int(lines.size())
                           ? C->FilterIndex - kFilterFirst
                           : 0;
  int chosen = -1;
  if (ChooseFilterValue) {
    chosen = ChooseFilterValue(lines, selected);
  } else {
    std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
    form->SetCaption("Percer jusqu'à ...");
    form->SetBorderStyle(bsDialog);
    form->SetBorderIcons({});
    form->SetPosition(poScreenCenter);
    form->SetBounds(0, 0, 300, 200);
    auto* panel = new TPanel(form.get());
    panel->SetParent(form.get());
    panel->SetAlign(alBottom);
    panel->SetHeight(30);
    panel->SetBevelOuter(bvNone);
    auto* ok = new TButton(form.get());
    ok->SetParent(panel);
    ok->SetCaption("OK");
    ok->SetLeft(130);
    ok->SetTop(2);
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    auto* cancel = new TButton(form.get());
    cancel->SetParent(panel);
    cancel->SetCaption("Annuler");
    cancel->SetLeft(130 + ok->Width() + 8);
    cancel->SetTop(2);
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    auto* list = new TListBox(form.get());
    list->SetParent(form.get());
    list->SetAlign(alClient);
    for (const std::string& l : lines) list->Items().Add(l);
    list->SetItemIndex(lines.empty() ? -1 : selected);
    if (form->ShowModal() == mrOk) chosen = list->ItemIndex();
  }
  if (chosen < 0 || chosen >= int(lines.size())) return;
  C->FilterIndex = kFilterFirst + chosen;
  FCube->ComputeCellHeight();
  Recompute(*FCube);
}

// ---- property setters ----------------------------------------------------------------------

void TKwCubeGrid::SetEmptyRowsVisible(bool Value) {
  FCube->EmptyRowsVisible = Value;
  FCube->BuildScrollArrays();
  Relayout();
}

void TKwCubeGrid::SetEmptyColsVisible(bool Value) {
  FCube->EmptyColsVisible = Value;
  FCube->BuildScrollArrays();
  Relayout();
}

namespace {

// Totals of one axis shown or hidden as a whole; false when the axis has
// no dimension.
bool SetAxisTotals(std::vector<THeaderNode>& Nodes, int Count, TColumnList& Columns, bool Value) {
  if (Columns.empty()) return false;
  for (int i = 0; i < Count && i < int(Nodes.size()); ++i) Nodes[size_t(i)].ShowTotal = Value;
  for (TColumn* c : Columns) c->SubTotalsVisible = Value;
  return true;
}

}  // namespace

void TKwCubeGrid::SetSummaryRowsVisible(bool Value) {
  FCube->SummaryRowsVisible = Value;
  if (!SetAxisTotals(FCube->RowNodes, FCube->RowNodeCount, FCube->VertColumns, Value)) return;
  FCube->BuildScrollArrays();
  Relayout();
}

void TKwCubeGrid::SetSummaryColsVisible(bool Value) {
  FCube->SummaryColsVisible = Value;
  if (!SetAxisTotals(FCube->ColNodes, FCube->ColNodeCount, FCube->HorzColumns, Value)) return;
  FCube->BuildScrollArrays();
  Relayout();
}

void TKwCubeGrid::SetSingleData(bool Value) {
  TKwCube& k = *FCube;
  if (Value == k.SingleData) return;
  k.SingleData = Value;
  if (Value) {
    k.SavedDataColumns = k.ShownDataColumns;
    if (k.ShownDataColumns.size() > 1) k.ShownDataColumns.resize(1);
  } else {
    k.ShownDataColumns = k.SavedDataColumns;
    k.SavedDataColumns.clear();
  }
  Recompute(k);
}
