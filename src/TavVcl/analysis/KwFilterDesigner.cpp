// The filter designer control: one row per entry (a check box, then the
// entry's words as labels, indented by level), the command line below the
// rows, the drop-down with its list and value editor, create and apply
// modes, the mouse, the keyboard and the wheel.
#include <algorithm>

#include "TavVcl/analysis/KwFilterManager.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwListBox.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int kRowHeight = 18;
constexpr int kLabelGap = 8;
constexpr int kLevelIndent = 16;
constexpr TColor kRowColor = 0xFFFFFF;
constexpr TColor kCurrentRowColor = 0xDBDBDB;

TColor NodeColor(TKwFmNodeType Type) {
  switch (Type) {
    case ntField: return 0xFF0000;
    case ntValue: return 0x000080;
    default: return clBlack;
  }
}

bool Underlined(TKwFmNodeType Type) { return Type == ntField || Type == ntValue; }

}  // namespace

struct TKwFilterDesigner::TRow {
  TKwCheckBox* Check = nullptr;
  TLabel* RowLabel = nullptr;
};

void TKwFmLabel::SetCaption(const std::string& Text) {
  SetAutoSize(true);
  TLabel::SetCaption(Text.empty() ? "[?]" : Text);
  SetAutoSize(false);
  SetHeight(14);
}

int TKwFmKeyManager::WMGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTALLKEYS; }

void TKwFmPopup::CreateParams(TCreateParams& Params) const {
  TCustomControl::CreateParams(Params);
  Params.Style |= WS_POPUP | WS_BORDER;
  Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  Params.WindowClass.style |= CS_SAVEBITS;
}

TRect FilterPopupRect(const TRect& LabelRect, int Width, int Height, int ScreenWidth, int ScreenHeight) {
  int top = LabelRect.Top + LabelRect.Height() + 2;
  if (top + Height > ScreenHeight) top = LabelRect.Top - Height;
  int left = LabelRect.Left;
  if (left + Width > ScreenWidth) left = LabelRect.Left + LabelRect.Width() - Width;
  return Bounds(left, top, Width, Height);
}

// ---- construction ----------------------------------------------------------------

TKwFilterDesigner::TKwFilterDesigner(TComponent* AOwner) : TScrollBox(AOwner) {
  SetBorderStyle(bsNone);
  SetColor(clWhite);
  SetTabStop(false);
  SetParentFont(false);
  FLabelMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { EventMouseDown(s, b, sh, x, y); };
  OnMouseDown = FLabelMouseDown;

  Panel = new TKwPanel(this);
  Panel->SetParent(this);
  Panel->SetTabStop(false);
  Panel->SetBevelOuter(bvNone);
  Panel->SetColor(clWhite);
  Panel->SetParentColor(false);
  Panel->SetBounds(3, 2, 200, kRowHeight);
  Panel->SetParentFont(false);
  Panel->Font().SetName("Tahoma");
  Panel->Font().SetSize(8);
  Panel->SetCaption("");
  Panel->OnMouseDown = OnMouseDown;

  KeyManager = new TKwFmKeyManager(this);
  KeyManager->SetParent(this);
  KeyManager->SetBounds(0, 0, 0, 0);
  KeyManager->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { EventKeyDown(s, k, sh); };

  // Enter applies, Escape cancels; the key manager takes the focus back.
  const TKeyEvent CloseKeys = [this](TObject*, Word& k, TShiftState sh) {
    if (!sh.Empty() || (k != VK_RETURN && k != VK_ESCAPE)) return;
    CloseUp(k == VK_RETURN);
    k = 0;
    KeyManager->SetFocus();
  };
  Popup = new TKwFmPopup(this);
  Popup->SetVisible(false);
  Popup->SetBounds(0, 0, 130, 200);
  Popup->SetColor(clWindow);
  Popup->SetParentFont(false);
  Popup->Font().SetName(Panel->Font().Name());
  Popup->Font().SetSize(Panel->Font().Size());

  ListBox = new TKwListBox(this);
  ListBox->SetParent(Popup);
  ListBox->SetBounds(0, 0, 130, 200 - 24);
  ListBox->SetAnchors({akLeft, akTop, akRight, akBottom});
  ListBox->OnKeyDown = CloseKeys;
  ListBox->OnMouseUp = [this](TObject*, TMouseButton b, TShiftState, int, int) {
    if (b == mbLeft && FPopupOpen) CloseUp(true);
  };

  // The two value editors share their place in the drop-down.
  const auto PlaceValueEditor = [&](TKwCustomEdit* Editor) {
    Editor->SetParent(Popup);
    Editor->SetCaption("Valeur :");
    Editor->SetBounds(8, 22, 130 - 16, 21);
    Editor->SetAnchors({akLeft, akTop, akRight});
    Editor->SetVisible(false);
    Editor->OnKeyDown = CloseKeys;
  };
  ValueEdit = new TKwEdit(this);
  PlaceValueEditor(ValueEdit);
  ValueEnum = new TKwDbEnum(this);
  PlaceValueEditor(ValueEnum);
  ValueEnum->Standalone = true;
  ValueEnum->SetListIndex(2);

  // OK (tag 1) applies, cancel (tag 2) discards.
  for (int tag : {1, 2}) {
    auto* b = new TKwSpeedButton(this);
    b->SetParent(Popup);
    b->SetImage(tag == 1 ? "BtnPostXp" : "BtnCancelXp");
    b->SetTag(tag);
    b->SetBounds(tag == 1 ? 88 : 108, 178, 20, 20);
    b->SetAnchors({akRight, akBottom});
    b->OnClick = [this](TObject* Sender) { CloseUp(static_cast<TComponent*>(Sender)->Tag() == 1); };
  }

  FAddNode = std::make_unique<TKwFmNode>();
  AddLabel = MakeLabel(FAddNode.get(), "[Cliquer pour ajouter]");
  AddLabel->Font().SetColor(0x008000);
  AddLabel->Font().SetStyle(0);
  AddLabel->SetVisible(false);
  FApplyNode = std::make_unique<TKwFmNode>();
  ApplyLabel = MakeLabel(FApplyNode.get(), "[Cliquer pour appliquer]");
  ApplyLabel->Font().SetColor(0x0080FF);
  ApplyLabel->Font().SetStyle(0);
  ApplyLabel->SetVisible(false);
  LayoutRows();
}

TKwFilterDesigner::~TKwFilterDesigner() {
  FCurrentNode = nullptr;
  ClearEntries();
}

TKwFmLabel* TKwFilterDesigner::MakeLabel(TKwFmNode* Node, const std::string& Text) {
  auto* l = new TKwFmLabel(Panel);
  l->SetParent(Panel);
  l->Node = Node;
  Node->Label = l;
  Node->Color = NodeColor(Node->NodeType);
  l->Font().SetColor(Node->Color);
  l->Font().SetStyle(Underlined(Node->NodeType) ? TFontStyles(1 << fsUnderline) : TFontStyles(0));
  l->SetTransparent(true);
  l->SetCaption(Text);
  if (Node->NodeType != ntHint) {
    l->SetCursor(crHandPoint);
    l->OnMouseDown = FLabelMouseDown;
  }
  l->Active = FCreateMode && Node->NodeType != ntHint;
  // Out of create mode only values react to the mouse.
  if (!FCreateMode && Node->NodeType != ntValue && Node->NodeType != ntUnknown && l->OnMouseDown) {
    l->WasActive = true;
    l->OnMouseDown = nullptr;
    l->SetCursor(crDefault);
  }
  return l;
}

// ---- rows ------------------------------------------------------------------------

TKwFilterDesigner::TRow& TKwFilterDesigner::RowOf(const TKwFmEntry* Entry) const {
  for (size_t i = 0; i < Entries.size(); ++i)
    if (Entries[i].get() == Entry) return *FRows[i];
  throw EKwFilterError("Ligne de filtre inconnue");
}

TKwCheckBox* TKwFilterDesigner::CheckBoxOf(const TKwFmEntry* Entry) const { return RowOf(Entry).Check; }
TLabel* TKwFilterDesigner::RowLabelOf(const TKwFmEntry* Entry) const { return RowOf(Entry).RowLabel; }

TKwFmEntry* TKwFilterDesigner::NewEntry(int32_t Level) {
  TKwFmEntry* e = TKwFilter::NewEntry(Level);
  auto row = std::make_unique<TRow>();
  row->RowLabel = new TLabel(Panel);
  row->RowLabel->SetParent(Panel);
  row->RowLabel->SetAutoSize(false);
  row->RowLabel->SetTransparent(false);
  row->RowLabel->SetCaption(" ");
  row->RowLabel->SetColor(kRowColor);
  row->RowLabel->SetParentColor(false);
  row->RowLabel->SetBounds(0, 0, Panel->Width(), kRowHeight);
  row->RowLabel->SetAnchors({akLeft, akTop, akRight});
  row->RowLabel->OnMouseDown = FLabelMouseDown;
  row->Check = new TKwCheckBox(Panel);
  row->Check->SetParent(Panel);
  row->Check->SetTabStop(false);
  row->Check->SetChecked(true);
  row->Check->SetBounds(3, 0, GetSystemMetrics(SM_CXMENUCHECK), GetSystemMetrics(SM_CYMENUCHECK));
  row->Check->OnChange = [this, e](TObject*) {
    e->Checked = RowOf(e).Check->Checked();
    Changed();
  };
  FRows.push_back(std::move(row));
  LayoutRows();
  return e;
}

void TKwFilterDesigner::SetDefinition(const std::string& Text) {
  TKwFilter::SetDefinition(Text);
  if (Entries.empty()) return;
  if (FNodeIndex == -1) FNodeIndex = 0;
  SetEntryIndex(int(Entries.size()) - 1);
}

void TKwFilterDesigner::CheckSet(TKwFmEntry* Entry) {
  // SetChecked raises OnChange through the box's handler, as the user's click does.
  RowOf(Entry).Check->SetChecked(Entry->Checked);
}

void TKwFilterDesigner::EntryChanged(TKwFmEntry* Entry) {
  for (const auto& n : Entry->Nodes) {
    if (!n->Label) MakeLabel(n.get(), n->Text);
    n->Label->SetCaption(n->Text);
  }
  RealignLabels(Entry);
  LayoutRows();
}

void TKwFilterDesigner::NodeFreed(TKwFmNode* Node) {
  if (Node == FCurrentNode) FCurrentNode = nullptr;
  delete Node->Label;
  Node->Label = nullptr;
}

void TKwFilterDesigner::ClearEntries() {
  for (const auto& e : Entries)
    for (const auto& n : e->Nodes) NodeFreed(n.get());
  for (const auto& r : FRows) {
    delete r->Check;
    delete r->RowLabel;
  }
  FRows.clear();
  TKwFilter::ClearEntries();
  FCurrentEntry = nullptr;
  FCurrentNode = nullptr;
  FEntryIndex = FNodeIndex = -1;
  LayoutRows();
}

void TKwFilterDesigner::RealignLabels(TKwFmEntry* Entry) {
  if (!Entry) return;
  const TRow& row = RowOf(Entry);
  int x = row.Check->Left() + row.Check->Width() + kLabelGap + Entry->Level * kLevelIndent;
  for (const auto& n : Entry->Nodes) {
    if (!n->Label) continue;
    n->Label->SetLeft(x);
    x += n->Label->Width() + kLabelGap;
  }
}

// Rows 18 pixels apart from the top, the command line below the last.
void TKwFilterDesigner::LayoutRows() {
  int y = 2;
  for (size_t i = 0; i < Entries.size(); ++i, y += kRowHeight) {
    TRow& r = *FRows[i];
    r.RowLabel->SetBounds(0, y - 2, Panel->Width(), kRowHeight);
    r.Check->SetTop(y + 1);
    for (const auto& n : Entries[i]->Nodes)
      if (n->Label) {
        n->Label->SetTop(y);
        n->Label->BringToFront();
      }
    r.Check->BringToFront();
  }
  AddLabel->SetBounds(GetSystemMetrics(SM_CXMENUCHECK) + 3 + kLabelGap, y, AddLabel->Width(), 14);
  ApplyLabel->SetBounds(AddLabel->Left() + AddLabel->Width() + kLabelGap, y, ApplyLabel->Width(), 14);
  Panel->SetHeight(y + kRowHeight);
}

void TKwFilterDesigner::AlignControls(TControl* AControl, TRect& Rect) {
  if (Panel) Panel->SetWidth(ClientWidth() - Panel->Left());
  TScrollBox::AlignControls(AControl, Rect);
}

// ---- entries ---------------------------------------------------------------------

void TKwFilterDesigner::Changed() {
  if (OnChange) OnChange(this);
}

void TKwFilterDesigner::EntryTypeChanged(TKwFmEntry* Entry, const std::string& FieldName) {
  FCurrentField = DataSet ? DataSet->FieldByName(FieldName) : nullptr;
  Entry->DataType = DataTypeOf(FieldName);
}

void TKwFilterDesigner::AddEntry(int Level, bool Loading) {
  if ((!Loading && !FCreateMode) || Fields.empty()) return;
  if (!Loading && !Entries.empty()) {
    TKwFmEntry* last = Entries.back().get();
    if (!last->Find(ntBool)) last->Add(ntBool, FilterLinkWords()[0].second)->Id = FilterLinkWords()[0].first;
    EntryChanged(last);
  }
  TKwFmEntry* e = NewEntry(Level);
  if (!Loading) {
    e->Add(ntField, Fields[0].Caption)->Id = Fields[0].Id;
    e->Add(ntOp, FilterOperators()[0].Caption)->Id = 1;
    e->Add(ntValue, "");
    EntryTypeChanged(e, Fields[0].FieldName);
    EntryChanged(e);
  }
  if (FNodeIndex == -1) FNodeIndex = 0;
  SetEntryIndex(int(Entries.size()) - 1);
  if (!Loading) Changed();
}

void TKwFilterDesigner::DelEntry() {
  if (!FCreateMode || !FCurrentEntry) return;
  const size_t k = size_t(FEntryIndex);
  for (size_t i = k + 1; i < Entries.size() && Entries[i]->Level > FCurrentEntry->Level; ++i) {
    --Entries[i]->Level;
    RealignLabels(Entries[i].get());
  }
  for (const auto& n : FCurrentEntry->Nodes) NodeFreed(n.get());
  delete FRows[k]->Check;
  delete FRows[k]->RowLabel;
  FRows.erase(FRows.begin() + long(k));
  Entries.erase(Entries.begin() + long(k));
  FCurrentEntry = nullptr;
  FCurrentNode = nullptr;
  if (!Entries.empty()) {
    TKwFmEntry* last = Entries.back().get();
    if (!last->Nodes.empty() && last->Nodes.back()->NodeType == ntBool) {
      NodeFreed(last->Nodes.back().get());
      last->Nodes.pop_back();
    }
  }
  LayoutRows();
  if (!Entries.empty()) {
    const int i = std::min(int(k), int(Entries.size()) - 1);
    if (int(Entries[size_t(i)]->Nodes.size()) < FNodeIndex + 1) FNodeIndex = int(Entries[size_t(i)]->Nodes.size()) - 1;
    FEntryIndex = -1;
    SetEntryIndex(i);
  } else {
    FEntryIndex = FNodeIndex = -1;
  }
  Changed();
}

void TKwFilterDesigner::ClearAll() {
  if (!FCurrentEntry) return;
  ClearEntries();
}

// ---- selection and levels --------------------------------------------------------

void TKwFilterDesigner::SetEntryIndex(int Index) {
  if (Index < 0 || Index >= int(Entries.size())) return;
  if (FCurrentEntry) RowOf(FCurrentEntry).RowLabel->SetColor(kRowColor);
  FEntryIndex = Index;
  FCurrentEntry = Entries[size_t(Index)].get();
  RowOf(FCurrentEntry).RowLabel->SetColor(kCurrentRowColor);
  int k = FNodeIndex < 0 ? 0 : FNodeIndex;
  const int count = int(FCurrentEntry->Nodes.size());
  if (k < count) {
    while (k > 0 && FCurrentEntry->Nodes[size_t(k)]->NodeType == ntHint) --k;
  } else {
    k = count - 1;
  }
  SetNodeIndex(k);
}

void TKwFilterDesigner::SetNodeIndex(int Index) {
  FNodeIndex = Index;
  if (FCurrentNode && FCurrentNode->Label) {
    FCurrentNode->Label->SetTransparent(true);
    FCurrentNode->Label->Font().SetColor(FCurrentNode->Color);
  }
  FCurrentNode = nullptr;
  if (Index < 0 || !FCurrentEntry || Index >= int(FCurrentEntry->Nodes.size())) return;
  FCurrentNode = FCurrentEntry->Nodes[size_t(Index)].get();
  if (TKwFmLabel* l = FCurrentNode->Label) {
    l->SetTransparent(false);
    l->SetColor(clMenuHighlight);
    l->SetParentColor(false);
    l->Font().SetColor(clMenu);
  }
}

void TKwFilterDesigner::SetNodeLevel(int Delta) {
  if (!FCurrentEntry) return;
  const size_t k = size_t(FEntryIndex);
  if (Delta == 1) {
    if (k > 0 && Entries[k - 1]->Level >= FCurrentEntry->Level) {
      ++FCurrentEntry->Level;
      RealignLabels(FCurrentEntry);
    }
    return;
  }
  if (FCurrentEntry->Level <= 0) return;
  for (size_t i = k + 1; i < Entries.size() && Entries[i]->Level > FCurrentEntry->Level; ++i) {
    --Entries[i]->Level;
    RealignLabels(Entries[i].get());
  }
  --FCurrentEntry->Level;
  RealignLabels(FCurrentEntry);
}

TKwFmNode* TKwFilterDesigner::FindNode(TKwFmNodeType Type, TKwFmEntry* Entry) const {
  if (!Entry) Entry = FCurrentEntry;
  return Entry ? Entry->Find(Type) : nullptr;
}

// ---- modes -----------------------------------------------------------------------

void TKwFilterDesigner::SetApplyVisible(bool Value) {
  FApplyVisible = Value;
  ApplyLabel->SetVisible(Value);
}

void TKwFilterDesigner::SetCreateMode(bool Value) {
  FCreateMode = Value;
  AddLabel->SetVisible(Value);
  for (const auto& e : Entries)
    for (const auto& n : e->Nodes) {
      TKwFmLabel* l = n->Label;
      if (!l || n->NodeType == ntValue || n->NodeType == ntHint) continue;
      if (Value) {
        if (!l->WasActive) continue;
        l->SetCursor(crHandPoint);
        l->OnMouseDown = FLabelMouseDown;
        l->Active = true;
      } else {
        l->WasActive = bool(l->OnMouseDown);
        l->OnMouseDown = nullptr;
        l->SetCursor(crDefault);
        l->Active = false;
      }
    }
}

// ---- mouse and drop-down ---------------------------------------------------------

void TKwFilterDesigner::EventMouseDown(TObject* Sender, TMouseButton Button, TShiftState, int, int) {
  if (!KeyManager->Focused()) KeyManager->SetFocus();
  auto* label = dynamic_cast<TKwFmLabel*>(Sender);
  if (label && label->Node && label->Node->Entry) {
    for (size_t i = 0; i < Entries.size(); ++i)
      if (Entries[i].get() == label->Node->Entry) SetEntryIndex(int(i));
  } else {
    for (size_t i = 0; i < FRows.size(); ++i)
      if (FRows[i]->RowLabel == Sender) SetEntryIndex(int(i));
  }
  FCurrentField = nullptr;
  if (Button == mbRight) {
    if (!FCreateMode) return;
    switch (OpenPopup(this, "1=Ajouter;2=Supprimer;3=Tout effacer;4=-;5=Niveau sup.;6=Niveau inf.", GetCursorPos())) {
      case 1: AddEntry(0, false); break;
      case 2: DelEntry(); break;
      case 3: ClearAll(); break;
      case 5: SetNodeLevel(1); break;
      case 6: SetNodeLevel(-1); break;
      default: break;
    }
    return;
  }
  if (Sender == this || Sender == Panel) return;
  if (Sender == AddLabel) {
    if (FCreateMode) AddEntry(0, false);
    return;
  }
  if (Sender == ApplyLabel) {
    if (OnApply) OnApply(this);
    return;
  }
  if (label && label->Node && label->Node->Entry) NodeClicked(label->Node);
}

void TKwFilterDesigner::NodeClicked(TKwFmNode* Node) {
  ListBox->SetVisible(false);
  ValueEdit->SetVisible(false);
  ValueEnum->SetVisible(false);
  SetNodeIndex(Node->Entry->IndexOf(Node));
  std::vector<std::pair<std::string, int32_t>> items;
  switch (Node->NodeType) {
    case ntField:
      if (!FCreateMode) return;
      for (const TKwFmField& f : Fields) items.emplace_back(f.Caption, f.Id);
      std::stable_sort(items.begin(), items.end(),
                       [](const auto& a, const auto& b) { return AnsiCompareText(a.first, b.first) < 0; });
      ShowList(Node->Label, 200, 240, items);
      break;
    case ntOp:
      if (!FCreateMode) return;
      for (const TKwFmOperator& o : FilterOperators()) items.emplace_back(o.Caption, o.Code);
      ShowList(Node->Label, 150, 262, items);
      break;
    case ntBool:
      if (!FCreateMode) return;
      for (const auto& w : FilterLinkWords()) items.emplace_back(w.second, w.first);
      ShowList(Node->Label, 80, 80, items);
      break;
    case ntValue: {
      const TKwFmNode* field = Node->Entry->Find(ntField);
      FCurrentField = DataSet && field ? DataSet->FieldByName(FieldNameByIndex(field->Id)) : nullptr;
      if (FCurrentField && FCurrentField->FieldType == ftEnum) {
        ValueEnum->StandaloneValue = Node->ValueId;
        ValueEnum->SetDataSource(DataSet);
        ValueEnum->SetDataField(FCurrentField->FieldName);
        ValueEnum->DataChange(ValueEnum->Field());
        FListItems.clear();
        ListBox->Items()->Clear();
        for (int i = 0; i < ValueEnum->Items()->Count(); ++i) ListBox->Items()->Add(ValueEnum->Items()->Get(i));
        ListBox->SetVisible(true);
        ListBox->SetItemIndex(ValueEnum->ItemIndex());
        ShowPopup(Node->Label, 150, 150);
        break;
      }
      const bool date = Node->Entry->DataType == "D";
      ValueEdit->SetEditStyle(date ? esDate : esNormal);
      ValueEdit->SetFormat(date ? "DD/MM/YY" : "");
      ValueEdit->SetVisible(true);
      ValueEdit->SetText(Node->Text);
      ShowPopup(Node->Label, Node->Entry->DataType == "D" ? 150 : 300, 70);
      break;
    }
    default: break;
  }
}

void TKwFilterDesigner::ShowList(TKwFmLabel* Label, int Width, int Height,
                                 const std::vector<std::pair<std::string, int32_t>>& Items) {
  FListItems = Items;
  ListBox->Items()->Clear();
  int selected = Items.empty() ? -1 : 0;
  for (size_t i = 0; i < Items.size(); ++i) {
    ListBox->Items()->Add(Items[i].first);
    if (Items[i].second == FCurrentNode->Id) selected = int(i);
  }
  ListBox->SetVisible(true);
  ListBox->SetItemIndex(selected);
  ShowPopup(Label, Width, Height);
}

void TKwFilterDesigner::ShowPopup(TKwFmLabel* Label, int Width, int Height) {
  const TPoint p = Label->Parent()->ClientToScreen({Label->Left(), Label->Top()});
  const TRect r = FilterPopupRect(Bounds(p.X, p.Y, Label->Width(), Label->Height()), Width, Height, Screen->Width(),
                                  Screen->Height());
  Popup->SetBoundsRect(r);
  ListBox->SetBounds(0, 0, Width, Height - 24);
  ValueEdit->SetBounds(8, 22, Width - 16, 21);
  Popup->SetVisible(true);
  if (ListBox->Visible())
    ListBox->SetFocus();
  else if (ValueEdit->Visible())
    ValueEdit->SetFocus();
  FPopupOpen = true;
}

void TKwFilterDesigner::CloseUp(bool Apply) {
  if (!FPopupOpen) return;
  FPopupOpen = false;
  Popup->SetVisible(false);
  if (!Apply || !FCurrentNode || !FCurrentEntry) return;
  TKwFmNode* node = FCurrentNode;
  switch (node->NodeType) {
    case ntField:
    case ntOp:
    case ntBool: {
      const int i = ListBox->ItemIndex();
      if (i < 0 || i >= int(FListItems.size())) break;
      const int32_t old = node->Id;
      node->Id = FListItems[size_t(i)].second;
      node->Text = FListItems[size_t(i)].first;
      node->Label->SetCaption(node->Text);
      if (node->NodeType == ntOp && node->Id != old) {
        OperatorChanged(node);
        SetNodeIndex(FCurrentEntry->IndexOf(node));
      }
      if (node->NodeType == ntField) EntryTypeChanged(FCurrentEntry, FieldNameByIndex(node->Id));
      break;
    }
    case ntValue: {
      if (ValueEdit->Visible()) {
        node->Text = Trim(ValueEdit->Text());
      } else {
        ValueEnum->SetItemIndex(ListBox->ItemIndex());
        node->Text = ValueEnum->GetText();
        node->ValueId = ValueEnum->GetValue();
      }
      node->Label->SetCaption(node->Text);
      const TKwFmNode* op = FCurrentEntry->Find(ntOp);
      if (op && (op->Id == 17 || op->Id == 18)) CheckValuesForList(FCurrentEntry);
      break;
    }
    default: break;
  }
  RealignLabels(FCurrentEntry);
  Changed();
}

// ---- keyboard and wheel ----------------------------------------------------------

void TKwFilterDesigner::EventKeyDown(TObject*, Word& Key, TShiftState Shift) {
  if (Shift.Empty()) {
    switch (Key) {
      case VK_SPACE:
        if (FCurrentEntry) {
          TKwCheckBox* c = RowOf(FCurrentEntry).Check;
          c->SetChecked(!c->Checked());
        }
        break;
      case VK_DOWN:
        if (FCurrentEntry) SetEntryIndex(FEntryIndex + 1);
        break;
      case VK_UP:
        if (FCurrentEntry) SetEntryIndex(FEntryIndex - 1);
        break;
      case VK_DELETE: DelEntry(); break;
      case VK_INSERT: AddEntry(0, false); break;
      case VK_RIGHT:
      case VK_LEFT:
        if (FCurrentEntry) {
          const int step = Key == VK_RIGHT ? 1 : -1;
          for (int i = FNodeIndex + step; i >= 0 && i < int(FCurrentEntry->Nodes.size()); i += step) {
            const TKwFmNode* n = FCurrentEntry->Nodes[size_t(i)].get();
            if (n->NodeType != ntHint && n->Label && n->Label->Active) {
              SetNodeIndex(i);
              break;
            }
          }
        }
        break;
      case VK_RETURN:
        Key = 0;
        if (FCurrentNode && FCurrentNode->Label && FCurrentNode->Label->OnMouseDown)
          EventMouseDown(FCurrentNode->Label, mbLeft, {}, 0, 0);
        break;
      default: break;
    }
  } else if (Shift == TShiftState{ssCtrl} && FCreateMode) {
    if (Key == VK_RIGHT) SetNodeLevel(1);
    if (Key == VK_LEFT) SetNodeLevel(-1);
  }
}

void TKwFilterDesigner::EventMouseWheel(TObject*, TShiftState, int WheelDelta, TPoint, bool& Handled) {
  Handled = true;
  SetEntryIndex(FEntryIndex - WheelDelta / 120);
}

bool TKwFilterDesigner::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  bool handled = false;
  EventMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  return handled;
}
