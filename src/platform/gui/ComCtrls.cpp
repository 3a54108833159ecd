#include "platform/gui/ComCtrls.h"

#include <algorithm>

#include "platform/gui/Menus.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/Exceptions.h"

namespace {
const TEnumInfo ViewStyleInfo{"TViewStyle", {"vsIcon", "vsSmallIcon", "vsList", "vsReport"}};
const TEnumInfo ToolButtonStyleInfo{"TToolButtonStyle",
                                    {"tbsButton", "tbsCheck", "tbsDropDown", "tbsSeparator", "tbsDivider"}};
const TEnumInfo ProgressOrientationInfo{"TProgressBarOrientation", {"pbHorizontal", "pbVertical"}};
const TEnumInfo TrackOrientationInfo{"TTrackBarOrientation", {"trHorizontal", "trVertical"}};
const TEnumInfo TickStyleInfo{"TTickStyle", {"tsNone", "tsAuto", "tsManual"}};

int TextWidthOf(const TFont& font, const std::string& text) {
  TCanvas c;
  c.Font().Assign(&font);
  return c.TextWidth(text);
}
int TextHeightOf(const TFont& font) {
  TCanvas c;
  c.Font().Assign(&font);
  return c.TextHeight("Ag");
}

void DrawImage(const TCustomImageList* images, TCanvas& canvas, int x, int y, int index, bool enabled = true) {
  if (images && index >= 0 && index < images->Count()) images->Draw(canvas, x, y, index, enabled);
}

// Text drawn in r: vertically centred, aligned, clipped, clear background.
void DrawCellText(TCanvas& c, const TRect& r, const std::string& text, TAlignment align, uint32_t extra = 0) {
  TRect box = r;
  uint32_t flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | extra;
  if (align == taCenter) flags |= DT_CENTER;
  if (align == taRightJustify) flags |= DT_RIGHT;
  TBrushStyle old = c.Brush().Style;
  c.Brush().Style = bsClear;
  c.DrawText(text, box, flags);
  c.Brush().Style = old;
}

// Keeps a free-notified reference to a component.
template <class T>
void SetReference(TComponent* self, T*& field, T* value) {
  if (field == value) return;
  if (field) field->RemoveFreeNotification(self);
  field = value;
  if (field) field->FreeNotification(self);
}
}  // namespace

TAV_DEFINE_ABSTRACT(TCustomTreeView, TCustomControl, m) {
  m.Boolean("ShowLines", &TCustomTreeView::ShowLines, &TCustomTreeView::SetShowLines).Default(1);
  m.Boolean("ShowRoot", &TCustomTreeView::ShowRoot, &TCustomTreeView::SetShowRoot).Default(1);
  m.Boolean("ShowButtons", &TCustomTreeView::ShowButtons, &TCustomTreeView::SetShowButtons).Default(1);
  m.Boolean("ReadOnly", &TCustomTreeView::ReadOnly, &TCustomTreeView::SetReadOnly).Default(0);
  m.Boolean("HideSelection", &TCustomTreeView::HideSelection, &TCustomTreeView::SetHideSelection).Default(1);
  m.Integer("Indent", &TCustomTreeView::Indent, &TCustomTreeView::SetIndent).Default(19);
  m.Event("OnChange", &TCustomTreeView::OnChange, "TTVChangedEvent");
  m.Event("OnChanging", &TCustomTreeView::OnChanging, "TTVChangingEvent");
  m.Event("OnExpanding", &TCustomTreeView::OnExpanding, "TTVExpandingEvent");
  m.Event("OnExpanded", &TCustomTreeView::OnExpanded, "TTVExpandedEvent");
  m.Event("OnCollapsing", &TCustomTreeView::OnCollapsing, "TTVCollapsingEvent");
  m.Event("OnCollapsed", &TCustomTreeView::OnCollapsed, "TTVExpandedEvent");
  m.Event("OnDeletion", &TCustomTreeView::OnDeletion, "TTVExpandedEvent");
}
TAV_DEFINE_COMPONENT(TTreeView, TCustomTreeView, m) {}
TAV_DEFINE_ABSTRACT(TCustomListView, TCustomControl, m) {
  m.Enum("ViewStyle", ViewStyleInfo, &TCustomListView::ViewStyle, &TCustomListView::SetViewStyle).Default(vsIcon);
  m.Boolean("MultiSelect", &TCustomListView::MultiSelect, &TCustomListView::SetMultiSelect).Default(0);
  m.Boolean("RowSelect", &TCustomListView::RowSelect, &TCustomListView::SetRowSelect).Default(0);
  m.Boolean("ReadOnly", &TCustomListView::ReadOnly, &TCustomListView::SetReadOnly).Default(0);
  m.Boolean("ShowColumnHeaders", &TCustomListView::ShowColumnHeaders, &TCustomListView::SetShowColumnHeaders)
      .Default(1);
  m.Boolean("GridLines", &TCustomListView::GridLines, &TCustomListView::SetGridLines).Default(0);
  m.Boolean("Checkboxes", &TCustomListView::Checkboxes, &TCustomListView::SetCheckboxes).Default(0);
  m.Event("OnChange", &TCustomListView::OnChange, "TLVChangeEvent");
  m.Event("OnSelectItem", &TCustomListView::OnSelectItem, "TLVSelectItemEvent");
  m.Event("OnColumnClick", &TCustomListView::OnColumnClick, "TLVColumnClickEvent");
  m.Event("OnDeletion", &TCustomListView::OnDeletion, "TLVDeletedEvent");
}
TAV_DEFINE_COMPONENT(TListView, TCustomListView, m) {}
TAV_DEFINE_COMPONENT(TTabSheet, TWinControl, m) {
  m.String("Caption", &TControl::Caption, &TControl::SetCaption);
  m.Boolean("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible).Default(1);
  m.Integer("ImageIndex", &TTabSheet::ImageIndex, &TTabSheet::SetImageIndex).Default(-1);
}
TAV_DEFINE_COMPONENT(TPageControl, TCustomControl, m) {
  m.Event("OnChange", &TPageControl::OnChange);
  m.Event("OnChanging", &TPageControl::OnChanging, "TTabChangingEvent");
}
TAV_DEFINE_COMPONENT(TProgressBar, TCustomControl, m) {
  m.Integer("Min", &TProgressBar::Min, &TProgressBar::SetMin).Default(0);
  m.Integer("Max", &TProgressBar::Max, &TProgressBar::SetMax).Default(100);
  m.Integer("Position", &TProgressBar::Position, &TProgressBar::SetPosition).Default(0);
  m.Integer("Step", &TProgressBar::Step, &TProgressBar::SetStep).Default(10);
  m.Enum("Orientation", ProgressOrientationInfo, &TProgressBar::Orientation, &TProgressBar::SetOrientation)
      .Default(pbHorizontal);
  m.Boolean("Smooth", &TProgressBar::Smooth, &TProgressBar::SetSmooth).Default(0);
}
TAV_DEFINE_COMPONENT(TTrackBar, TCustomControl, m) {
  m.Integer("Min", &TTrackBar::Min, &TTrackBar::SetMin).Default(0);
  m.Integer("Max", &TTrackBar::Max, &TTrackBar::SetMax).Default(10);
  m.Integer("Position", &TTrackBar::Position, &TTrackBar::SetPosition).Default(0);
  m.Integer("Frequency", &TTrackBar::Frequency, &TTrackBar::SetFrequency).Default(1);
  m.Integer("LineSize", &TTrackBar::LineSize, &TTrackBar::SetLineSize).Default(1);
  m.Integer("PageSize", &TTrackBar::PageSize, &TTrackBar::SetPageSize).Default(2);
  m.Enum("Orientation", TrackOrientationInfo, &TTrackBar::Orientation, &TTrackBar::SetOrientation)
      .Default(trHorizontal);
  m.Enum("TickStyle", TickStyleInfo, &TTrackBar::TickStyle, &TTrackBar::SetTickStyle).Default(tsAuto);
  m.Event("OnChange", &TTrackBar::OnChange);
}
TAV_DEFINE_COMPONENT(TStatusBar, TCustomControl, m) {
  m.Boolean("SimplePanel", &TStatusBar::SimplePanel, &TStatusBar::SetSimplePanel).Default(0);
  m.String("SimpleText", &TStatusBar::SimpleText, &TStatusBar::SetSimpleText);
  m.Boolean("SizeGrip", &TStatusBar::SizeGrip, &TStatusBar::SetSizeGrip).Default(1);
}
TAV_DEFINE_COMPONENT(TToolButton, TGraphicControl, m) {
  m.String("Caption", &TControl::Caption, &TControl::SetCaption);
  m.Enum("Style", ToolButtonStyleInfo, &TToolButton::Style, &TToolButton::SetStyle).Default(tbsButton);
  m.Integer("ImageIndex", &TToolButton::ImageIndex, &TToolButton::SetImageIndex).Default(-1);
  m.Boolean("Down", &TToolButton::Down, &TToolButton::SetDown).Default(0);
  m.Boolean("Grouped", &TToolButton::Grouped, &TToolButton::SetGrouped).Default(0);
  m.Boolean("AllowAllUp", &TToolButton::AllowAllUp, &TToolButton::SetAllowAllUp).Default(0);
}
TAV_DEFINE_COMPONENT(TToolBar, TCustomControl, m) {
  m.Integer("ButtonWidth", &TToolBar::ButtonWidth, &TToolBar::SetButtonWidth).Default(23);
  m.Integer("ButtonHeight", &TToolBar::ButtonHeight, &TToolBar::SetButtonHeight).Default(22);
  m.Boolean("ShowCaptions", &TToolBar::ShowCaptions, &TToolBar::SetShowCaptions).Default(0);
  m.Boolean("Flat", &TToolBar::Flat, &TToolBar::SetFlat).Default(0);
  m.Boolean("Wrapable", &TToolBar::Wrapable, &TToolBar::SetWrapable).Default(1);
}

// ==== tree view ========================================================================

void TTreeNode::SetText(const std::string& value) {
  FText = value;
  if (TCustomTreeView* v = TreeView()) v->Changed();
}
void TTreeNode::SetImageIndex(int value) {
  FImageIndex = value;
  if (TCustomTreeView* v = TreeView()) v->Changed();
}
void TTreeNode::SetSelectedIndex(int value) {
  FSelectedIndex = value;
  if (TCustomTreeView* v = TreeView()) v->Changed();
}
void TTreeNode::SetHasChildren(bool value) {
  FHasChildren = value;
  if (TCustomTreeView* v = TreeView()) v->Changed();
}

TCustomTreeView* TTreeNode::TreeView() const { return FOwner ? FOwner->FOwner : nullptr; }

int TTreeNode::Index() const {
  const auto& sib = FOwner->SiblingsOf(FParent);
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

int TTreeNode::Level() const {
  int n = 0;
  for (TTreeNode* p = FParent; p; p = p->FParent) ++n;
  return n;
}

int TTreeNode::AbsoluteIndex() const {
  int n = 0;
  for (TTreeNode* p = FOwner->GetFirstNode(); p && p != this; p = p->GetNext()) ++n;
  return n;
}

TTreeNode* TTreeNode::GetNextSibling() const {
  const auto& sib = FOwner->SiblingsOf(FParent);
  size_t i = static_cast<size_t>(Index()) + 1;
  return i < sib.size() ? sib[i] : nullptr;
}

TTreeNode* TTreeNode::GetPrevSibling() const {
  int i = Index();
  return i > 0 ? FOwner->SiblingsOf(FParent)[i - 1] : nullptr;
}

TTreeNode* TTreeNode::GetNext() const {
  if (!FChildren.empty()) return FChildren.front();
  for (const TTreeNode* n = this; n; n = n->FParent)
    if (TTreeNode* s = n->GetNextSibling()) return s;
  return nullptr;
}

TTreeNode* TTreeNode::GetPrev() const {
  TTreeNode* p = GetPrevSibling();
  if (!p) return FParent;
  while (!p->FChildren.empty()) p = p->FChildren.back();
  return p;
}

TTreeNode* TTreeNode::GetNextVisible() const {
  if (FExpanded && !FChildren.empty()) return FChildren.front();
  for (const TTreeNode* n = this; n; n = n->FParent)
    if (TTreeNode* s = n->GetNextSibling()) return s;
  return nullptr;
}

TTreeNode* TTreeNode::GetPrevVisible() const {
  TTreeNode* p = GetPrevSibling();
  if (!p) return FParent;
  while (p->FExpanded && !p->FChildren.empty()) p = p->FChildren.back();
  return p;
}

bool TTreeNode::HasAsParent(const TTreeNode* Value) const {
  for (TTreeNode* p = FParent; p; p = p->FParent)
    if (p == Value) return true;
  return false;
}

bool TTreeNode::IsVisible() const {
  for (TTreeNode* p = FParent; p; p = p->FParent)
    if (!p->FExpanded) return false;
  return true;
}

void TTreeNode::MakeVisible() {
  for (TTreeNode* p = FParent; p; p = p->FParent)
    if (!p->FExpanded) p->Expand(false);
  if (TCustomTreeView* v = TreeView()) v->ScrollIntoView(this);
}

void TTreeNode::SetExpanded(bool value) {
  if (value == FExpanded) return;
  TCustomTreeView* v = TreeView();
  if (value) {
    if (!HasChildren()) return;
    if (v && !v->CanExpand(this)) return;
    FExpanded = true;
    if (v) {
      v->Changed();
      if (v->OnExpanded) v->OnExpanded(v, this);
    }
    return;
  }
  if (v && !v->CanCollapse(this)) return;
  FExpanded = false;
  if (v) {
    // A selection hidden by the collapse moves to this node.
    if (v->FSelected && v->FSelected->HasAsParent(this)) v->SetSelected(this);
    v->Changed();
    if (v->OnCollapsed) v->OnCollapsed(v, this);
  }
}

void TTreeNode::Expand(bool Recurse) {
  SetExpanded(true);
  if (Recurse)
    for (TTreeNode* c : std::vector<TTreeNode*>(FChildren)) c->Expand(true);
}

void TTreeNode::Collapse(bool Recurse) {
  if (Recurse)
    for (TTreeNode* c : std::vector<TTreeNode*>(FChildren)) c->Collapse(true);
  SetExpanded(false);
}

bool TTreeNode::Selected() const {
  TCustomTreeView* v = TreeView();
  return v && v->FSelected == this;
}

void TTreeNode::SetSelected(bool value) {
  TCustomTreeView* v = TreeView();
  if (!v) return;
  if (value)
    v->SetSelected(this);
  else if (v->FSelected == this)
    v->SetSelected(nullptr);
}

TRect TTreeNode::DisplayRect(bool TextOnly) const {
  TCustomTreeView* v = TreeView();
  if (!v) return {};
  int row = v->VisibleIndexOf(this);
  int top = v->FirstRow(static_cast<int>(v->VisibleNodes().size()));
  if (row < 0 || row < top) return {};
  int h = v->ItemHeight(), y = (row - top) * h;
  if (y >= v->ClientHeight()) return {};
  if (!TextOnly) return Rect(0, y, v->ClientWidth(), y + h);
  int x = v->NodeLeft(this) + (v->FImages ? v->FImages->Width() + 2 : 0);
  return Rect(x, y, x + TextWidthOf(v->Font(), FText) + 4, y + h);
}

// Frees a detached node and its children, deepest first, telling the view.
static void DestroyNode(TTreeNode* node, TCustomTreeView* view, void (TCustomTreeView::*removing)(TTreeNode*)) {
  for (int i = node->Count() - 1; i >= 0; --i) DestroyNode(node->Item(i), view, removing);
  if (view) (view->*removing)(node);
  delete node;
}

void TTreeNode::Delete() { FOwner->Delete(this); }

void TTreeNode::DeleteChildren() {
  while (!FChildren.empty()) FChildren.back()->Delete();
}

TTreeNodes::~TTreeNodes() {
  for (TTreeNode* n : FRoots) DestroyNode(n, nullptr, nullptr);
  FRoots.clear();
}

int TTreeNodes::Count() const {
  int n = 0;
  for (TTreeNode* p = GetFirstNode(); p; p = p->GetNext()) ++n;
  return n;
}

TTreeNode* TTreeNodes::Item(int Index) const {
  TTreeNode* p = GetFirstNode();
  for (int i = 0; p && i < Index; ++i) p = p->GetNext();
  if (!p || Index < 0) throw EListError("Indice de liste hors limites (" + std::to_string(Index) + ")");
  return p;
}

TTreeNode* TTreeNodes::InsertNode(TTreeNode* Parent, int Index, const std::string& S, void* Ptr) {
  auto* node = new TTreeNode(this);
  node->FParent = Parent;
  node->FText = S;
  node->FData = Ptr;
  auto& sib = SiblingsOf(Parent);
  sib.insert(sib.begin() + std::clamp(Index, 0, static_cast<int>(sib.size())), node);
  if (FOwner) FOwner->Changed();
  return node;
}

TTreeNode* TTreeNodes::AddObject(TTreeNode* Sibling, const std::string& S, void* Ptr) {
  TTreeNode* parent = Sibling ? Sibling->FParent : nullptr;
  return InsertNode(parent, static_cast<int>(SiblingsOf(parent).size()), S, Ptr);
}

TTreeNode* TTreeNodes::AddFirst(TTreeNode* Sibling, const std::string& S) {
  return InsertNode(Sibling ? Sibling->FParent : nullptr, 0, S, nullptr);
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* Parent, const std::string& S, void* Ptr) {
  return InsertNode(Parent, static_cast<int>(SiblingsOf(Parent).size()), S, Ptr);
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* Parent, const std::string& S) { return InsertNode(Parent, 0, S, nullptr); }

TTreeNode* TTreeNodes::Insert(TTreeNode* Sibling, const std::string& S) {
  if (!Sibling) return AddObject(nullptr, S, nullptr);
  return InsertNode(Sibling->FParent, Sibling->Index(), S, nullptr);
}

void TTreeNodes::Delete(TTreeNode* Node) {
  if (!Node || Node->FOwner != this) return;
  auto& sib = SiblingsOf(Node->FParent);
  std::erase(sib, Node);
  DestroyNode(Node, FOwner, &TCustomTreeView::NodeRemoving);
  if (FOwner) FOwner->Changed();
}

void TTreeNodes::Clear() {
  BeginUpdate();
  while (!FRoots.empty()) Delete(FRoots.front());
  EndUpdate();
}

void TTreeNodes::BeginUpdate() {
  if (FOwner) ++FOwner->FUpdateCount;
}

void TTreeNodes::EndUpdate() {
  if (FOwner && FOwner->FUpdateCount > 0 && --FOwner->FUpdateCount == 0) FOwner->Changed();
}

TCustomTreeView::TCustomTreeView(TComponent* AOwner)
    : TCustomControl(AOwner), FItems(std::make_unique<TTreeNodes>(this)) {
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  SetBounds(0, 0, 121, 97);
}

TCustomTreeView::~TCustomTreeView() {
  Destroying();
  FItems->Clear();
  SetImages(nullptr);
}

void TCustomTreeView::CreateParams(TCreateParams& Params) const {
  TCustomControl::CreateParams(Params);
  Params.ExStyle |= WS_EX_CLIENTEDGE;
}

// Only repaints: filling a large tree node by node stays linear (the first
// row shown is kept in range where rows are laid out).
void TCustomTreeView::Changed() {
  if (FUpdateCount == 0) Invalidate();
}

void TCustomTreeView::NodeRemoving(TTreeNode* Node) {
  if (OnDeletion && !ComponentState().Contains(csDestroying)) OnDeletion(this, Node);
  if (FSelected == Node) FSelected = nullptr;
}

void TCustomTreeView::SetImages(TCustomImageList* value) {
  SetReference(this, FImages, value);
  Changed();
}

void TCustomTreeView::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

void TCustomTreeView::SetShowLines(bool value) {
  FShowLines = value;
  Invalidate();
}
void TCustomTreeView::SetShowRoot(bool value) {
  FShowRoot = value;
  Invalidate();
}
void TCustomTreeView::SetShowButtons(bool value) {
  FShowButtons = value;
  Invalidate();
}
void TCustomTreeView::SetHideSelection(bool value) {
  FHideSelection = value;
  Invalidate();
}
void TCustomTreeView::SetIndent(int value) {
  FIndent = std::max(value, 0);
  Invalidate();
}

int TCustomTreeView::ItemHeight() const {
  int h = std::max(TextHeightOf(Font()) + 2, 16);
  if (FImages) h = std::max(h, FImages->Height() + 2);
  return h;
}

std::vector<TTreeNode*> TCustomTreeView::VisibleNodes() const {
  std::vector<TTreeNode*> out;
  for (TTreeNode* n = FItems->GetFirstNode(); n; n = n->GetNextVisible()) out.push_back(n);
  return out;
}

int TCustomTreeView::VisibleIndexOf(const TTreeNode* Node) const {
  if (!Node || !Node->IsVisible()) return -1;
  int i = 0;
  for (TTreeNode* n = FItems->GetFirstNode(); n; n = n->GetNextVisible(), ++i)
    if (n == Node) return i;
  return -1;
}

int TCustomTreeView::NodeLeft(const TTreeNode* Node) const {
  return (Node->Level() + (FShowRoot ? 1 : 0)) * FIndent + 2;
}

TTreeNode* TCustomTreeView::TopItem() const {
  std::vector<TTreeNode*> rows = VisibleNodes();
  int top = FirstRow(static_cast<int>(rows.size()));
  return top < static_cast<int>(rows.size()) ? rows[top] : nullptr;
}

void TCustomTreeView::SetTopItem(TTreeNode* Node) {
  int i = VisibleIndexOf(Node);
  if (i < 0) return;
  FTop = i;
  Invalidate();
}

void TCustomTreeView::ScrollIntoView(const TTreeNode* Node) {
  int i = VisibleIndexOf(Node);
  if (i < 0) return;
  int page = std::max(1, ClientHeight() / ItemHeight());
  if (i < FTop) FTop = i;
  if (i >= FTop + page) FTop = i - page + 1;
  Invalidate();
}

TTreeNode* TCustomTreeView::GetNodeAt(int X, int Y) const {
  if (X < 0 || Y < 0 || X >= ClientWidth() || Y >= ClientHeight()) return nullptr;
  std::vector<TTreeNode*> rows = VisibleNodes();
  int i = FirstRow(static_cast<int>(rows.size())) + Y / ItemHeight();
  return i < static_cast<int>(rows.size()) ? rows[i] : nullptr;
}

bool TCustomTreeView::CanChange(TTreeNode* Node) {
  bool allow = true;
  if (OnChanging) OnChanging(this, Node, allow);
  return allow;
}

void TCustomTreeView::Change(TTreeNode* Node) {
  if (OnChange) OnChange(this, Node);
}

bool TCustomTreeView::CanExpand(TTreeNode* Node) {
  bool allow = true;
  if (OnExpanding) OnExpanding(this, Node, allow);
  return allow;
}

bool TCustomTreeView::CanCollapse(TTreeNode* Node) {
  bool allow = true;
  if (OnCollapsing) OnCollapsing(this, Node, allow);
  return allow;
}

void TCustomTreeView::SetSelected(TTreeNode* Node) {
  if (Node == FSelected) return;
  if (Node && Node->FOwner != FItems.get()) return;
  if (!CanChange(Node)) return;
  FSelected = Node;
  if (Node) Node->MakeVisible();
  Invalidate();
  Change(Node);
}

void TCustomTreeView::FullExpand() {
  for (TTreeNode* n = FItems->GetFirstNode(); n; n = n->GetNextSibling()) n->Expand(true);
}

void TCustomTreeView::FullCollapse() {
  for (TTreeNode* n = FItems->GetFirstNode(); n; n = n->GetNextSibling()) n->Collapse(true);
}

void TCustomTreeView::WMSetFocus(TWinControl* Previous) {
  TCustomControl::WMSetFocus(Previous);
  Invalidate();
}
void TCustomTreeView::WMKillFocus(TWinControl* Next) {
  TCustomControl::WMKillFocus(Next);
  Invalidate();
}

void TCustomTreeView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Shift.Contains(ssDouble)) return;
  TTreeNode* node = GetNodeAt(X, Y);
  if (!node) return;
  int left = NodeLeft(node);
  bool hasButton = FShowButtons && node->HasChildren() && (FShowRoot || node->Level() > 0);
  if (Button == mbLeft && hasButton && X >= left - FIndent && X < left) {
    node->SetExpanded(!node->Expanded());
    return;
  }
  if (X >= left - (hasButton ? 0 : FIndent) && (Button == mbLeft || Button == mbRight)) SetSelected(node);
}

void TCustomTreeView::DblClick() {
  TCustomControl::DblClick();
  if (FSelected && FSelected->HasChildren()) FSelected->SetExpanded(!FSelected->Expanded());
}

void TCustomTreeView::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  std::vector<TTreeNode*> rows = VisibleNodes();
  if (rows.empty() || Key == 0) return;
  int cur = VisibleIndexOf(FSelected);
  int page = std::max(1, ClientHeight() / ItemHeight() - 1);
  int last = static_cast<int>(rows.size()) - 1;
  auto go = [&](int i) { SetSelected(rows[std::clamp(i, 0, last)]); };
  switch (Key) {
    case VK_DOWN: go(cur + 1); break;
    case VK_UP: go(cur < 0 ? 0 : cur - 1); break;
    case VK_HOME: go(0); break;
    case VK_END: go(last); break;
    case VK_NEXT: go(cur + page); break;
    case VK_PRIOR: go(cur - page); break;
    case VK_RIGHT:
      if (!FSelected) go(0);
      else if (FSelected->HasChildren() && !FSelected->Expanded()) FSelected->Expand(false);
      else if (FSelected->Expanded() && FSelected->GetFirstChild()) SetSelected(FSelected->GetFirstChild());
      break;
    case VK_LEFT:
      if (!FSelected) go(0);
      else if (FSelected->Expanded()) FSelected->Collapse(false);
      else if (FSelected->Parent()) SetSelected(FSelected->Parent());
      break;
    default: return;
  }
  Key = 0;
}

void TCustomTreeView::KeyPress(char32_t& Key) {
  TCustomControl::KeyPress(Key);
  if (!FSelected) return;
  if (Key == U'+') FSelected->Expand(false);
  else if (Key == U'-') FSelected->Collapse(false);
  else if (Key == U'*') FSelected->Expand(true);
  else return;
  Key = 0;
}

bool TCustomTreeView::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  int rows = static_cast<int>(VisibleNodes().size());
  int page = std::max(1, ClientHeight() / ItemHeight());
  FTop = std::clamp(FTop + (WheelDelta > 0 ? -3 : 3), 0, std::max(0, rows - page));
  Invalidate();
  return true;
}

void TCustomTreeView::Paint() {
  TCanvas& c = Canvas();
  c.SetBrushColor(Color());
  c.FillRect(ClientRect());
  std::vector<TTreeNode*> rows = VisibleNodes();
  FTop = FirstRow(static_cast<int>(rows.size()));
  const int h = ItemHeight();
  const bool showSel = Focused() || !FHideSelection;
  for (int i = FTop, y = 0; i < static_cast<int>(rows.size()) && y < ClientHeight(); ++i, y += h) {
    TTreeNode* n = rows[i];
    if (OnCustomDrawItem) {
      bool def = true;
      OnCustomDrawItem(this, n, c, Rect(0, y, ClientWidth(), y + h), def);
      if (!def) continue;
    }
    int left = NodeLeft(n);
    int mid = y + h / 2;
    bool rooted = FShowRoot || n->Level() > 0;
    if (FShowLines && rooted) {
      c.Pen().Color = clGray;
      c.Pen().Style = psDot;
      int x = left - FIndent / 2 - 1;
      c.MoveTo(x, (n->Parent() || n->GetPrevSibling()) ? y : mid);
      c.LineTo(x, n->GetNextSibling() ? y + h : mid);
      c.MoveTo(x, mid);
      c.LineTo(left, mid);
      // Lines of the ancestors that have siblings below.
      int ax = x;
      for (TTreeNode* a = n->Parent(); a; a = a->Parent()) {
        ax -= FIndent;
        if (a->GetNextSibling() && (FShowRoot || a->Level() > 0)) {
          c.MoveTo(ax, y);
          c.LineTo(ax, y + h);
        }
      }
      c.Pen().Style = psSolid;
    }
    if (FShowButtons && rooted && n->HasChildren()) {
      int bx = left - FIndent / 2 - 5, by = mid - 4;
      c.Pen().Color = clGray;
      c.SetBrushColor(clWindow);
      c.Rectangle(bx, by, bx + 9, by + 9);
      c.Pen().Color = clWindowText;
      c.MoveTo(bx + 2, by + 4);
      c.LineTo(bx + 7, by + 4);
      if (!n->Expanded()) {
        c.MoveTo(bx + 4, by + 2);
        c.LineTo(bx + 4, by + 7);
      }
    }
    int x = left;
    if (FImages) {
      bool sel = n == FSelected;
      int index = sel && n->SelectedIndex() >= 0 ? n->SelectedIndex() : n->ImageIndex();
      DrawImage(FImages, c, x, y + (h - FImages->Height()) / 2, index);
      x += FImages->Width() + 2;
    }
    TRect text = Rect(x, y, x + TextWidthOf(Font(), n->Text()) + 4, y + h);
    c.Font().Assign(&Font());
    if (n == FSelected && showSel) {
      c.SetBrushColor(Focused() ? clHighlight : clBtnFace);
      c.FillRect(text);
      if (Focused()) c.Font().SetColor(clHighlightText);
    }
    TRect inner = text;
    inner.Left += 2;
    DrawCellText(c, inner, n->Text(), taLeftJustify);
    if (n == FSelected && Focused()) c.DrawFocusRect(text);
  }
}

// ==== list view ===========================================================================

void TListColumn::SetCaption(const std::string& value) {
  FCaption = value;
  FView->Changed();
}
void TListColumn::SetWidth(int value) {
  FWidth = std::max(value, 0);
  FView->Changed();
}
void TListColumn::SetAlignment(TAlignment value) {
  FAlignment = value;
  FView->Changed();
}
int TListColumn::Index() const {
  const auto& v = FView->FColumns->FItems;
  return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
}

TListColumns::~TListColumns() { Clear(); }
TListColumn* TListColumns::Add() {
  auto* c = new TListColumn(FView);
  FItems.push_back(c);
  FView->Changed();
  return c;
}
void TListColumns::Delete(int Index) {
  delete FItems.at(Index);
  FItems.erase(FItems.begin() + Index);
  FView->Changed();
}
void TListColumns::Clear() {
  for (TListColumn* c : FItems) delete c;
  FItems.clear();
}

void TListItem::SetCaption(const std::string& value) {
  FCaption = value;
  FView->ItemChanged(this, ctText);
}
void TListItem::SetSubItems(const std::vector<std::string>& value) {
  FSubItems = value;
  FView->ItemChanged(this, ctText);
}
void TListItem::SetImageIndex(int value) {
  FImageIndex = value;
  FView->ItemChanged(this, ctImage);
}
void TListItem::SetSelected(bool value) {
  if (value && !FView->FMultiSelect) {
    FView->SetSelected(this);
    return;
  }
  FView->ItemSelected(this, value);
}
void TListItem::SetChecked(bool value) {
  if (FChecked == value) return;
  FChecked = value;
  FView->ItemChanged(this, ctState);
}
int TListItem::Index() const { return FView->FItems->IndexOf(this); }
TRect TListItem::DisplayRect() const {
  TRect r = FView->ItemRect(Index());
  TRect client = FView->ClientRect();
  if (r.Bottom <= FView->HeaderHeight() || r.Top >= client.Bottom || r.Right <= 0 || r.Left >= client.Right) return {};
  return r;
}
void TListItem::MakeVisible() { FView->ScrollIntoView(Index()); }
void TListItem::Delete() { FView->FItems->Delete(Index()); }

TListItems::~TListItems() {
  for (TListItem* i : FItems) delete i;
}
TListItem* TListItems::Insert(int Index) {
  auto* item = new TListItem(FView);
  Index = std::clamp(Index, 0, Count());
  FItems.insert(FItems.begin() + Index, item);
  if (FView->FFocused >= Index) ++FView->FFocused;
  if (FView->FAnchor >= Index) ++FView->FAnchor;
  FView->Changed();
  return item;
}
int TListItems::IndexOf(const TListItem* Item) const {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}
void TListItems::Delete(int Index) {
  TListItem* item = FItems.at(Index);
  FView->ItemRemoving(item);
  FItems.erase(FItems.begin() + Index);
  if (FView->FFocused == Index) FView->FFocused = -1;
  else if (FView->FFocused > Index) --FView->FFocused;
  if (FView->FAnchor >= Index) FView->FAnchor = std::max(-1, FView->FAnchor - 1);
  delete item;
  FView->Changed();
}
void TListItems::Clear() {
  BeginUpdate();
  while (!FItems.empty()) Delete(Count() - 1);
  EndUpdate();
}
void TListItems::BeginUpdate() { ++FView->FUpdateCount; }
void TListItems::EndUpdate() {
  if (FView->FUpdateCount > 0 && --FView->FUpdateCount == 0) FView->Changed();
}

TCustomListView::TCustomListView(TComponent* AOwner)
    : TCustomControl(AOwner),
      FColumns(std::make_unique<TListColumns>(this)),
      FItems(std::make_unique<TListItems>(this)) {
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  SetBounds(0, 0, 250, 150);
}

TCustomListView::~TCustomListView() {
  Destroying();
  FItems->Clear();
  SetLargeImages(nullptr);
  SetSmallImages(nullptr);
}

void TCustomListView::CreateParams(TCreateParams& Params) const {
  TCustomControl::CreateParams(Params);
  Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomListView::Changed() {
  if (FUpdateCount == 0) Invalidate();
}

void TCustomListView::ItemChanged(TListItem* Item, TItemChange Change) {
  if (OnChange && !ComponentState().Contains(csDestroying)) OnChange(this, Item, Change);
  Changed();
}

void TCustomListView::ItemSelected(TListItem* Item, bool Value) {
  if (Item->FSelected == Value) return;
  Item->FSelected = Value;
  if (Value) FFocused = Item->Index();
  if (OnSelectItem) OnSelectItem(this, Item, Value);
  ItemChanged(Item, ctState);
}

void TCustomListView::ItemRemoving(TListItem* Item) {
  if (ComponentState().Contains(csDestroying)) return;
  if (Item->FSelected) ItemSelected(Item, false);
  if (OnDeletion) OnDeletion(this, Item);
}

void TCustomListView::SetViewStyle(TViewStyle value) {
  FViewStyle = value;
  FTop = 0;
  Changed();
}
void TCustomListView::SetLargeImages(TCustomImageList* value) {
  SetReference(this, FLargeImages, value);
  Changed();
}
void TCustomListView::SetSmallImages(TCustomImageList* value) {
  SetReference(this, FSmallImages, value);
  Changed();
}
void TCustomListView::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FLargeImages) FLargeImages = nullptr;
  if (AComponent == FSmallImages) FSmallImages = nullptr;
}
void TCustomListView::SetMultiSelect(bool value) {
  FMultiSelect = value;
  if (!value) {
    TListItem* keep = Selected();
    for (TListItem* i : FItems->FItems)
      if (i != keep) ItemSelected(i, false);
  }
}
void TCustomListView::SetRowSelect(bool value) {
  FRowSelect = value;
  Changed();
}
void TCustomListView::SetShowColumnHeaders(bool value) {
  FShowColumnHeaders = value;
  Changed();
}
void TCustomListView::SetGridLines(bool value) {
  FGridLines = value;
  Changed();
}
void TCustomListView::SetCheckboxes(bool value) {
  FCheckboxes = value;
  Changed();
}

TListItem* TCustomListView::Selected() const {
  for (TListItem* i : FItems->FItems)
    if (i->FSelected) return i;
  return nullptr;
}

int TCustomListView::SelCount() const {
  return static_cast<int>(std::count_if(FItems->FItems.begin(), FItems->FItems.end(),
                                        [](const TListItem* i) { return i->FSelected; }));
}

void TCustomListView::SetSelected(TListItem* Item) {
  for (TListItem* i : std::vector<TListItem*>(FItems->FItems))
    if (i != Item) ItemSelected(i, false);
  if (Item) {
    ItemSelected(Item, true);
    FFocused = FAnchor = Item->Index();
  }
}

int TCustomListView::ItemIndex() const {
  TListItem* s = Selected();
  return s ? s->Index() : -1;
}
void TCustomListView::SetItemIndex(int value) {
  SetSelected(value >= 0 && value < FItems->Count() ? FItems->Item(value) : nullptr);
}
TListItem* TCustomListView::ItemFocused() const {
  return FFocused >= 0 && FFocused < FItems->Count() ? FItems->Item(FFocused) : nullptr;
}

int TCustomListView::HeaderHeight() const {
  return FViewStyle == vsReport && FShowColumnHeaders ? TextHeightOf(Font()) + 6 : 0;
}

int TCustomListView::RowHeight() const {
  int h = std::max(TextHeightOf(Font()) + 4, 17);
  if (FSmallImages) h = std::max(h, FSmallImages->Height() + 2);
  return h;
}

// Size of an item's cell in the icon, small icon and list styles.
TPoint TCustomListView::CellSize() const {
  if (FViewStyle == vsIcon) {
    int iw = FLargeImages ? FLargeImages->Width() : 32, ih = FLargeImages ? FLargeImages->Height() : 32;
    return {std::max(75, iw + 8), ih + TextHeightOf(Font()) + 10};
  }
  return {120, RowHeight()};
}

// Items per row (icon styles) or per column (list style).
int TCustomListView::PerLine() const {
  TPoint cell = CellSize();
  if (FViewStyle == vsList) return std::max(1, ClientHeight() / cell.Y);
  return std::max(1, ClientWidth() / cell.X);
}

TRect TCustomListView::ItemRect(int Index) const {
  if (FViewStyle == vsReport) {
    int width = 0;
    for (TListColumn* c : FColumns->FItems) width += c->Width();
    if (FColumns->Count() == 0) width = ClientWidth();
    int y = HeaderHeight() + (Index - FTop) * RowHeight();
    return Rect(0, y, width, y + RowHeight());
  }
  TPoint cell = CellSize();
  int per = PerLine();
  int line = Index / per, pos = Index % per;
  if (FViewStyle == vsList) return Bounds((line - FTop) * cell.X, pos * cell.Y, cell.X, cell.Y);
  return Bounds(pos * cell.X, (line - FTop) * cell.Y, cell.X, cell.Y);
}

int TCustomListView::VisibleRowCount() const {
  if (FViewStyle == vsReport) return std::max(0, (ClientHeight() - HeaderHeight()) / RowHeight());
  TPoint cell = CellSize();
  return FViewStyle == vsList ? std::max(1, ClientWidth() / cell.X) : std::max(1, ClientHeight() / cell.Y);
}

TListItem* TCustomListView::TopItem() const {
  int i = FViewStyle == vsReport ? FTop : FTop * PerLine();
  return i < FItems->Count() ? FItems->Item(i) : nullptr;
}

TListItem* TCustomListView::GetItemAt(int X, int Y) const {
  if (Y < HeaderHeight()) return nullptr;
  for (int i = 0; i < FItems->Count(); ++i)
    if (ItemRect(i).Contains({X, Y})) return FItems->Item(i);
  return nullptr;
}

void TCustomListView::ScrollIntoView(int Index) {
  if (Index < 0 || Index >= FItems->Count()) return;
  int line = FViewStyle == vsReport ? Index : Index / PerLine();
  int page = std::max(1, VisibleRowCount());
  if (line < FTop) FTop = line;
  if (line >= FTop + page) FTop = line - page + 1;
  Invalidate();
}

void TCustomListView::SelectRange(int From, int To, bool Keep) {
  int lo = std::min(From, To), hi = std::max(From, To);
  for (int i = 0; i < FItems->Count(); ++i) {
    bool in = i >= lo && i <= hi;
    if (in) ItemSelected(FItems->Item(i), true);
    else if (!Keep) ItemSelected(FItems->Item(i), false);
  }
}

void TCustomListView::FocusItem(int Index, TShiftState Shift) {
  if (FItems->Count() == 0) return;
  Index = std::clamp(Index, 0, FItems->Count() - 1);
  TListItem* item = FItems->Item(Index);
  if (FMultiSelect && Shift.Contains(ssCtrl)) {
    ItemSelected(item, !item->FSelected);
    FAnchor = Index;
  } else if (FMultiSelect && Shift.Contains(ssShift) && FAnchor >= 0) {
    SelectRange(FAnchor, Index, false);
  } else {
    SetSelected(item);
  }
  FFocused = Index;
  ScrollIntoView(Index);
}

void TCustomListView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Y < HeaderHeight()) {
    int x = 0;
    for (TListColumn* c : FColumns->FItems) {
      if (X >= x && X < x + c->Width()) {
        if (Button == mbLeft && OnColumnClick) OnColumnClick(this, c);
        return;
      }
      x += c->Width();
    }
    return;
  }
  TListItem* item = GetItemAt(X, Y);
  if (!item) {
    if (Button == mbLeft && !Shift.Contains(ssCtrl) && !Shift.Contains(ssShift)) SetSelected(nullptr);
    return;
  }
  TRect r = ItemRect(item->Index());
  if (FCheckboxes && Button == mbLeft && X < r.Left + 16 && FViewStyle != vsIcon) {
    item->SetChecked(!item->Checked());
    return;
  }
  if (Button == mbRight && item->FSelected) return;
  FocusItem(item->Index(), Shift);
}

void TCustomListView::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (Key == 0 || FItems->Count() == 0) return;
  int cur = std::max(FFocused, 0);
  int per = FViewStyle == vsReport ? 1 : PerLine();
  int across = FViewStyle == vsList ? per : 1;   // a left/right step
  int down = FViewStyle == vsList ? 1 : per;     // an up/down step
  int page = FViewStyle == vsReport ? std::max(1, VisibleRowCount() - 1) : per;
  Shift.Exclude(ssCtrl);
  switch (Key) {
    case VK_DOWN: FocusItem(FFocused < 0 ? 0 : cur + down, Shift); break;
    case VK_UP: FocusItem(cur - down, Shift); break;
    case VK_RIGHT:
      if (FViewStyle == vsReport) return;
      FocusItem(cur + across, Shift);
      break;
    case VK_LEFT:
      if (FViewStyle == vsReport) return;
      FocusItem(cur - across, Shift);
      break;
    case VK_HOME: FocusItem(0, Shift); break;
    case VK_END: FocusItem(FItems->Count() - 1, Shift); break;
    case VK_NEXT: FocusItem(cur + page, Shift); break;
    case VK_PRIOR: FocusItem(cur - page, Shift); break;
    default: return;
  }
  Key = 0;
}

void TCustomListView::KeyPress(char32_t& Key) {
  TCustomControl::KeyPress(Key);
  if (Key == U' ' && FCheckboxes) {
    if (TListItem* item = ItemFocused()) item->SetChecked(!item->Checked());
    Key = 0;
  }
}

bool TCustomListView::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  int per = FViewStyle == vsReport ? 1 : PerLine();
  int lines = (FItems->Count() + per - 1) / per;
  FTop = std::clamp(FTop + (WheelDelta > 0 ? -3 : 3), 0, std::max(0, lines - VisibleRowCount()));
  Invalidate();
  return true;
}

void TCustomListView::Paint() {
  TCanvas& c = Canvas();
  c.SetBrushColor(Color());
  c.FillRect(ClientRect());
  const int header = HeaderHeight();
  const bool focused = Focused();
  for (int i = 0; i < FItems->Count(); ++i) {
    TRect r = ItemRect(i);
    if (r.Bottom <= header || r.Right <= 0) continue;
    if (r.Top >= ClientHeight() || r.Left >= ClientWidth()) {
      if (FViewStyle == vsList ? r.Left >= ClientWidth() : r.Top >= ClientHeight()) break;
      continue;
    }
    TListItem* item = FItems->Item(i);
    c.Font().Assign(&Font());
    int x = r.Left + 2;
    if (FCheckboxes && FViewStyle != vsIcon) {
      int by = r.Top + (r.Height() - 11) / 2;
      c.Pen().Color = clGray;
      c.SetBrushColor(clWindow);
      c.Rectangle(x, by, x + 11, by + 11);
      if (item->Checked()) {
        c.Pen().Color = clWindowText;
        c.MoveTo(x + 2, by + 5);
        c.LineTo(x + 4, by + 8);
        c.LineTo(x + 9, by + 2);
      }
      x += 14;
    }
    if (FViewStyle == vsIcon) {
      int iw = FLargeImages ? FLargeImages->Width() : 32;
      DrawImage(FLargeImages, c, r.Left + (r.Width() - iw) / 2, r.Top + 2, item->ImageIndex());
      int ih = FLargeImages ? FLargeImages->Height() : 32;
      TRect text = Rect(r.Left, r.Top + ih + 4, r.Right, r.Bottom);
      if (item->FSelected) {
        c.SetBrushColor(focused ? clHighlight : clBtnFace);
        c.FillRect(text);
        if (focused) c.Font().SetColor(clHighlightText);
      }
      DrawCellText(c, text, item->Caption(), taCenter);
      continue;
    }
    if (FSmallImages) {
      DrawImage(FSmallImages, c, x, r.Top + (r.Height() - FSmallImages->Height()) / 2, item->ImageIndex());
      x += FSmallImages->Width() + 2;
    }
    int firstRight = FViewStyle == vsReport && FColumns->Count() > 0 ? FColumns->Items(0)->Width() : r.Right;
    TRect text = Rect(x, r.Top, FViewStyle == vsReport && FRowSelect ? r.Right : firstRight, r.Bottom);
    if (FViewStyle != vsReport) text.Right = std::min(r.Right, x + TextWidthOf(Font(), item->Caption()) + 4);
    if (item->FSelected) {
      c.SetBrushColor(focused ? clHighlight : clBtnFace);
      c.FillRect(text);
      if (focused) c.Font().SetColor(clHighlightText);
    }
    TAlignment first = FColumns->Count() > 0 ? FColumns->Items(0)->Alignment() : taLeftJustify;
    DrawCellText(c, Rect(x + 2, r.Top, firstRight - 2, r.Bottom), item->Caption(), first);
    if (FViewStyle == vsReport) {
      if (!(item->FSelected && FRowSelect)) c.Font().Assign(&Font());
      int cx = firstRight;
      for (int k = 1; k < FColumns->Count(); ++k) {
        TListColumn* col = FColumns->Items(k);
        std::string s = k - 1 < static_cast<int>(item->SubItems().size()) ? item->SubItems()[k - 1] : "";
        DrawCellText(c, Rect(cx + 4, r.Top, cx + col->Width() - 4, r.Bottom), s, col->Alignment());
        cx += col->Width();
      }
      if (FGridLines) {
        c.SetBrushColor(clSilver);
        c.FillRect(Rect(0, r.Bottom - 1, r.Right, r.Bottom));
      }
    }
    if (focused && i == FFocused) c.DrawFocusRect(text);
  }
  if (header > 0) {
    int x = 0;
    c.Font().Assign(&Font());
    for (TListColumn* col : FColumns->FItems) {
      TRect h = Rect(x, 0, x + col->Width(), header);
      c.SetBrushColor(clBtnFace);
      c.FillRect(h);
      TRect edge = h;
      c.DrawEdge(edge, EDGE_RAISED, BF_RECT);
      DrawCellText(c, Rect(h.Left + 4, 0, h.Right - 4, header), col->Caption(), col->Alignment());
      x += col->Width();
    }
    if (x < ClientWidth()) {
      TRect rest = Rect(x, 0, ClientWidth(), header);
      c.SetBrushColor(clBtnFace);
      c.FillRect(rest);
      c.DrawEdge(rest, EDGE_RAISED, BF_RECT);
    }
  }
}

// ==== page control ====================================================================

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
  ControlStyle().Include(csAcceptsControls);
  SetVisible(false);
  SetBounds(0, 0, 100, 100);
}

TTabSheet::~TTabSheet() {
  Destroying();
  if (FPageControl) SetParent(nullptr);
}

void TTabSheet::SetPageControl(TPageControl* value) { SetParent(value); }

int TTabSheet::PageIndex() const {
  if (!FPageControl) return -1;
  const auto& p = FPageControl->FPages;
  return static_cast<int>(std::find(p.begin(), p.end(), this) - p.begin());
}

void TTabSheet::SetPageIndex(int value) {
  if (!FPageControl) return;
  auto& p = FPageControl->FPages;
  if (value < 0 || value >= static_cast<int>(p.size())) return;
  std::erase(p, this);
  p.insert(p.begin() + value, this);
  FPageControl->TabsChanged();
}

int TTabSheet::TabIndex() const {
  if (!FPageControl || !FTabVisible) return -1;
  std::vector<TTabSheet*> tabs = FPageControl->VisibleTabs();
  return static_cast<int>(std::find(tabs.begin(), tabs.end(), this) - tabs.begin());
}

void TTabSheet::SetTabVisible(bool value) {
  if (FTabVisible == value) return;
  FTabVisible = value;
  if (!FPageControl) return;
  if (!value && FPageControl->FActivePage == this)
    FPageControl->SetActivePage(FPageControl->FindNextPage(this, true, true));
  else if (value && !FPageControl->FActivePage)
    FPageControl->SetActivePage(this);
  FPageControl->TabsChanged();
}

void TTabSheet::SetImageIndex(int value) {
  FImageIndex = value;
  if (FPageControl) FPageControl->TabsChanged();
}

void TTabSheet::CMTextChanged() {
  TWinControl::CMTextChanged();
  if (FPageControl) FPageControl->TabsChanged();
}

TPageControl::TPageControl(TComponent* AOwner) : TCustomControl(AOwner) {
  ControlStyle().Include(csAcceptsControls);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clBtnFace);
  SetBounds(0, 0, 289, 193);
}

TPageControl::~TPageControl() {
  Destroying();
  for (TTabSheet* p : FPages) p->FPageControl = nullptr;
  FPages.clear();
  FActivePage = nullptr;
  SetImages(nullptr);
}

TTabSheet* TPageControl::Pages(int Index) const {
  return Index >= 0 && Index < PageCount() ? FPages[Index] : nullptr;
}

std::vector<TTabSheet*> TPageControl::VisibleTabs() const {
  std::vector<TTabSheet*> out;
  for (TTabSheet* p : FPages)
    if (p->FTabVisible) out.push_back(p);
  return out;
}

void TPageControl::CMControlChange(TControl* Control, bool Inserting) {
  TCustomControl::CMControlChange(Control, Inserting);
  if (Inserting) {
    auto* sheet = dynamic_cast<TTabSheet*>(Control);
    if (!sheet || sheet->FPageControl == this) return;
    FPages.push_back(sheet);
    sheet->FPageControl = this;
    sheet->SetVisible(false);
    if (!FActivePage && sheet->FTabVisible && !ComponentState().Contains(csLoading)) SetActivePage(sheet);
    TabsChanged();
    return;
  }
  auto it = std::find(FPages.begin(), FPages.end(), Control);
  if (it == FPages.end()) return;
  TTabSheet* sheet = *it;
  TTabSheet* next = FActivePage == sheet ? FindNextPage(sheet, true, true) : FActivePage;
  FPages.erase(it);
  sheet->FPageControl = nullptr;
  if (FActivePage == sheet) {
    FActivePage = nullptr;
    SetActivePage(next == sheet ? nullptr : next);
  }
  TabsChanged();
}

void TPageControl::Loaded() {
  TCustomControl::Loaded();
  if (!FActivePage) {
    std::vector<TTabSheet*> tabs = VisibleTabs();
    if (!tabs.empty()) SetActivePage(tabs.front());
  }
}

void TPageControl::SetActivePage(TTabSheet* Page) {
  if (Page && Page->FPageControl != this) return;
  if (Page == FActivePage) return;
  TTabSheet* old = FActivePage;
  FActivePage = Page;
  if (Page) {
    Page->SetVisible(true);
    Page->BringToFront();
  }
  if (old) old->SetVisible(false);
  Realign();
  Invalidate();
}

void TPageControl::SetTabIndex(int value) {
  std::vector<TTabSheet*> tabs = VisibleTabs();
  if (value >= 0 && value < static_cast<int>(tabs.size())) SetActivePage(tabs[value]);
}

void TPageControl::SetImages(TCustomImageList* value) {
  SetReference(this, FImages, value);
  TabsChanged();
}

void TPageControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

void TPageControl::TabsChanged() { Invalidate(); }

int TPageControl::TabHeight() const {
  int h = TextHeightOf(Font()) + 8;
  if (FImages) h = std::max(h, FImages->Height() + 6);
  return h;
}

TRect TPageControl::TabRect(int TabIdx) const {
  std::vector<TTabSheet*> tabs = VisibleTabs();
  if (TabIdx < 0 || TabIdx >= static_cast<int>(tabs.size())) return {};
  int x = 2;
  for (int i = 0;; ++i) {
    const std::string caption = tabs[i]->Caption();
    int w = TextWidthOf(Font(), caption) + 12;
    if (FImages && tabs[i]->FImageIndex >= 0) w += FImages->Width() + 4;
    if (i == TabIdx) return Bounds(x, 0, w, TabHeight());
    x += w;
  }
}

int TPageControl::IndexOfTabAt(int X, int Y) const {
  int n = static_cast<int>(VisibleTabs().size());
  for (int i = 0; i < n; ++i)
    if (TabRect(i).Contains({X, Y})) return i;
  return -1;
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const {
  int n = PageCount();
  if (n == 0) return nullptr;
  auto it = std::find(FPages.begin(), FPages.end(), CurPage);
  int start = it == FPages.end() ? (GoForward ? n - 1 : 0) : static_cast<int>(it - FPages.begin());
  for (int k = 1; k <= n; ++k) {
    int i = ((start + (GoForward ? k : -k)) % n + n) % n;
    if (!CheckTabVisible || FPages[i]->FTabVisible) return FPages[i];
  }
  return nullptr;
}

bool TPageControl::CanChange() {
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  return allow;
}

void TPageControl::Change() {
  if (OnChange) OnChange(this);
}

void TPageControl::ChangeTo(TTabSheet* Page) {
  if (!Page || Page == FActivePage) return;
  if (!CanChange()) return;
  SetActivePage(Page);
  Change();
}

void TPageControl::SelectNextPage(bool GoForward) { ChangeTo(FindNextPage(FActivePage, GoForward, true)); }

void TPageControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  int tab = IndexOfTabAt(X, Y);
  if (tab >= 0) ChangeTo(VisibleTabs()[tab]);
}

void TPageControl::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (Key == VK_RIGHT || Key == VK_LEFT) {
    SelectNextPage(Key == VK_RIGHT);
    Key = 0;
  }
}

bool TPageControl::CMDialogChar(char32_t CharCode, TShiftState Shift) {
  if (Enabled() && Showing())
    for (TTabSheet* p : VisibleTabs())
      if (IsAccel(CharCode, p->Caption())) {
        ChangeTo(p);
        return true;
      }
  return TCustomControl::CMDialogChar(CharCode, Shift);
}

void TPageControl::AdjustClientRect(TRect& Rect) {
  Rect.Top += TabHeight();
  Rect.Left += 2;
  Rect.Right -= 2;
  Rect.Bottom -= 2;
  Rect.Top += 2;
}

void TPageControl::AlignControls(TControl* AControl, TRect& Rect) {
  for (TTabSheet* p : FPages) p->SetBounds(Rect.Left, Rect.Top, std::max(0, Rect.Width()), std::max(0, Rect.Height()));
  TCustomControl::AlignControls(AControl, Rect);
}

void TPageControl::Paint() {
  TCanvas& c = Canvas();
  c.SetBrushColor(Color());
  c.FillRect(ClientRect());
  int th = TabHeight();
  TRect body = Rect(0, th, Width(), Height());
  c.DrawEdge(body, EDGE_RAISED, BF_RECT);
  std::vector<TTabSheet*> tabs = VisibleTabs();
  c.Font().Assign(&Font());
  for (int i = 0; i < static_cast<int>(tabs.size()); ++i) {
    TRect r = TabRect(i);
    bool active = tabs[i] == FActivePage;
    if (!active) r.Top += 2;
    else r.Bottom += 1;
    c.SetBrushColor(Color());
    c.FillRect(r);
    TRect edge = r;
    c.DrawEdge(edge, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
    int x = r.Left + 6;
    if (FImages && tabs[i]->FImageIndex >= 0) {
      DrawImage(FImages, c, x, r.Top + (r.Height() - FImages->Height()) / 2, tabs[i]->FImageIndex);
      x += FImages->Width() + 4;
    }
    TRect text = Rect(x, r.Top, r.Right - 4, r.Bottom);
    TBrushStyle old = c.Brush().Style;
    c.Brush().Style = bsClear;
    c.DrawText(tabs[i]->Caption(), text, DT_SINGLELINE | DT_VCENTER);
    c.Brush().Style = old;
    if (active && Focused()) c.DrawFocusRect(Rect(r.Left + 3, r.Top + 3, r.Right - 3, r.Bottom - 3));
  }
}

// ==== progress bar ====================================================================

TProgressBar::TProgressBar(TComponent* AOwner) : TCustomControl(AOwner) {
  SetParentColor(false);
  SetColor(clBtnFace);
  SetBounds(0, 0, 150, 16);
}

void TProgressBar::SetRange(int AMin, int AMax) {
  if (AMax < AMin) throw EInvalidOperation("Valeur de propriété hors limites (TProgressBar)");
  FMin = AMin;
  FMax = AMax;
  FPosition = std::clamp(FPosition, FMin, FMax);
  Invalidate();
}

void TProgressBar::SetPosition(int value) {
  value = std::clamp(value, FMin, FMax);
  if (value == FPosition) return;
  FPosition = value;
  Invalidate();
}

void TProgressBar::SetOrientation(TProgressBarOrientation value) {
  FOrientation = value;
  Invalidate();
}
void TProgressBar::SetSmooth(bool value) {
  FSmooth = value;
  Invalidate();
}

void TProgressBar::Paint() {
  TCanvas& c = Canvas();
  TRect r = ClientRect();
  c.SetBrushColor(Color());
  c.FillRect(r);
  TRect edge = r;
  c.DrawEdge(edge, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  int span = FMax - FMin;
  if (span <= 0 || FPosition <= FMin) return;
  c.SetBrushColor(clHighlight);
  if (FOrientation == pbHorizontal) {
    int w = static_cast<int>(static_cast<int64_t>(edge.Width()) * (FPosition - FMin) / span);
    if (FSmooth) {
      c.FillRect(Rect(edge.Left, edge.Top, edge.Left + w, edge.Bottom));
      return;
    }
    int block = std::max(2, edge.Height() * 2 / 3);
    for (int x = edge.Left; x < edge.Left + w; x += block + 2)
      c.FillRect(Rect(x, edge.Top, std::min(x + block, edge.Left + w), edge.Bottom));
  } else {
    int h = static_cast<int>(static_cast<int64_t>(edge.Height()) * (FPosition - FMin) / span);
    c.FillRect(Rect(edge.Left, edge.Bottom - h, edge.Right, edge.Bottom));
  }
}

// ==== track bar =======================================================================

namespace {
constexpr int kTrackMargin = 12;
constexpr int kThumbLength = 11;
constexpr int kThumbDepth = 20;
}  // namespace

TTrackBar::TTrackBar(TComponent* AOwner) : TCustomControl(AOwner) {
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clBtnFace);
  SetBounds(0, 0, 150, 45);
}

void TTrackBar::SetMin(int value) {
  FMin = value;
  if (FMax < FMin) FMax = FMin;
  SetPosition(FPosition);
  Invalidate();
}
void TTrackBar::SetMax(int value) {
  FMax = value;
  if (FMin > FMax) FMin = FMax;
  SetPosition(FPosition);
  Invalidate();
}
void TTrackBar::SetPosition(int value) {
  value = std::clamp(value, FMin, FMax);
  if (value == FPosition) return;
  FPosition = value;
  Invalidate();
  Changed();
}
void TTrackBar::SetFrequency(int value) {
  FFrequency = std::max(value, 1);
  Invalidate();
}
void TTrackBar::SetOrientation(TTrackBarOrientation value) {
  FOrientation = value;
  Invalidate();
}
void TTrackBar::SetTickStyle(TTickStyle value) {
  FTickStyle = value;
  Invalidate();
}
void TTrackBar::Changed() {
  if (OnChange && !ComponentState().Contains(csLoading)) OnChange(this);
}

int TTrackBar::ChannelLength() const {
  int len = FOrientation == trHorizontal ? ClientWidth() : ClientHeight();
  return std::max(1, len - 2 * kTrackMargin);
}

TRect TTrackBar::ThumbRect() const {
  int span = std::max(1, FMax - FMin);
  int center = kTrackMargin + static_cast<int>(static_cast<int64_t>(ChannelLength()) * (FPosition - FMin) / span);
  if (FOrientation == trHorizontal) return Bounds(center - kThumbLength / 2, 4, kThumbLength, kThumbDepth);
  return Bounds(4, center - kThumbLength / 2, kThumbDepth, kThumbLength);
}

int TTrackBar::PositionAt(int X, int Y) const {
  int v = (FOrientation == trHorizontal ? X : Y) - kTrackMargin;
  int span = FMax - FMin;
  int len = ChannelLength();
  return FMin + static_cast<int>((static_cast<int64_t>(v) * span + len / 2) / len);
}

void TTrackBar::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  switch (Key) {
    case VK_LEFT:
    case VK_UP: SetPosition(FPosition - FLineSize); break;
    case VK_RIGHT:
    case VK_DOWN: SetPosition(FPosition + FLineSize); break;
    case VK_PRIOR: SetPosition(FPosition - FPageSize); break;
    case VK_NEXT: SetPosition(FPosition + FPageSize); break;
    case VK_HOME: SetPosition(FMin); break;
    case VK_END: SetPosition(FMax); break;
    default: return;
  }
  Key = 0;
}

void TTrackBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  TRect thumb = ThumbRect();
  int along = FOrientation == trHorizontal ? X : Y;
  int thumbCenter = FOrientation == trHorizontal ? (thumb.Left + thumb.Right) / 2 : (thumb.Top + thumb.Bottom) / 2;
  if (thumb.Contains({X, Y})) {
    FDragging = true;
    FDragOffset = along - thumbCenter;
    return;
  }
  SetPosition(FPosition + (along < thumbCenter ? -FPageSize : FPageSize));
}

void TTrackBar::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (!FDragging) return;
  if (FOrientation == trHorizontal)
    SetPosition(PositionAt(X - FDragOffset, Y));
  else
    SetPosition(PositionAt(X, Y - FDragOffset));
}

void TTrackBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FDragging = false;
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

bool TTrackBar::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  SetPosition(FPosition + (WheelDelta > 0 ? -FLineSize : FLineSize));
  return true;
}

void TTrackBar::Paint() {
  TCanvas& c = Canvas();
  c.SetBrushColor(Color());
  c.FillRect(ClientRect());
  bool horz = FOrientation == trHorizontal;
  TRect channel = horz ? Rect(kTrackMargin - 2, 11, kTrackMargin + ChannelLength() + 2, 15)
                       : Rect(11, kTrackMargin - 2, 15, kTrackMargin + ChannelLength() + 2);
  c.DrawEdge(channel, EDGE_SUNKEN, BF_RECT);
  if (FTickStyle == tsAuto && FMax > FMin) {
    c.Pen().Color = clWindowText;
    for (int v = FMin; v <= FMax; v += FFrequency) {
      int p = kTrackMargin + static_cast<int>(static_cast<int64_t>(ChannelLength()) * (v - FMin) / (FMax - FMin));
      if (horz) {
        c.MoveTo(p, 4 + kThumbDepth + 2);
        c.LineTo(p, 4 + kThumbDepth + 5);
      } else {
        c.MoveTo(4 + kThumbDepth + 2, p);
        c.LineTo(4 + kThumbDepth + 5, p);
      }
    }
  }
  TRect thumb = ThumbRect();
  c.SetBrushColor(clBtnFace);
  c.FillRect(thumb);
  c.DrawEdge(thumb, EDGE_RAISED, BF_RECT);
  if (Focused()) c.DrawFocusRect(ClientRect());
}

// ==== status bar ======================================================================

void TStatusPanel::SetText(const std::string& value) {
  FText = value;
  FBar->Invalidate();
}
void TStatusPanel::SetWidth(int value) {
  FWidth = std::max(value, 0);
  FBar->Invalidate();
}
void TStatusPanel::SetAlignment(TAlignment value) {
  FAlignment = value;
  FBar->Invalidate();
}
void TStatusPanel::SetBevel(TStatusPanelBevel value) {
  FBevel = value;
  FBar->Invalidate();
}
void TStatusPanel::SetStyle(TStatusPanelStyle value) {
  FStyle = value;
  FBar->Invalidate();
}
int TStatusPanel::Index() const {
  TStatusPanels* p = FBar->Panels();
  for (int i = 0; i < p->Count(); ++i)
    if (p->Items(i) == this) return i;
  return -1;
}

TStatusPanels::~TStatusPanels() { Clear(); }
TStatusPanel* TStatusPanels::Add() {
  auto* p = new TStatusPanel(FBar);
  FItems.push_back(p);
  FBar->Invalidate();
  return p;
}
void TStatusPanels::Delete(int Index) {
  delete FItems.at(Index);
  FItems.erase(FItems.begin() + Index);
  FBar->Invalidate();
}
void TStatusPanels::Clear() {
  for (TStatusPanel* p : FItems) delete p;
  FItems.clear();
}

TStatusBar::TStatusBar(TComponent* AOwner)
    : TCustomControl(AOwner), FPanels(std::make_unique<TStatusPanels>(this)) {
  SetParentColor(false);
  SetColor(clBtnFace);
  SetBounds(0, 0, 200, 19);
  SetAlign(alBottom);
}

TStatusBar::~TStatusBar() { FPanels->Clear(); }

void TStatusBar::SetSimplePanel(bool value) {
  FSimplePanel = value;
  Invalidate();
}
void TStatusBar::SetSimpleText(const std::string& value) {
  FSimpleText = value;
  Invalidate();
}
void TStatusBar::SetSizeGrip(bool value) {
  FSizeGrip = value;
  Invalidate();
}

TRect TStatusBar::PanelRect(int Index) const {
  TRect client = ClientRect();
  if (FSimplePanel) return client;
  int x = 0;
  for (int i = 0; i < FPanels->Count(); ++i) {
    int w = FPanels->Items(i)->Width();
    bool last = i == FPanels->Count() - 1;
    TRect r = Rect(x, client.Top + 2, last ? client.Right : x + w, client.Bottom);
    if (i == Index) return r;
    x += w + 2;
  }
  return {};
}

void TStatusBar::DrawPanel(TStatusPanel* Panel, const TRect& Rect) {
  if (OnDrawPanel) OnDrawPanel(this, Panel, Rect);
}

void TStatusBar::Paint() {
  TCanvas& c = Canvas();
  c.SetBrushColor(Color());
  c.FillRect(ClientRect());
  c.Font().Assign(&Font());
  if (FSimplePanel) {
    TRect r = ClientRect();
    r.Left += 4;
    DrawCellText(c, r, FSimpleText, taLeftJustify);
  } else {
    for (int i = 0; i < FPanels->Count(); ++i) {
      TStatusPanel* p = FPanels->Items(i);
      TRect r = PanelRect(i);
      if (p->Bevel() != pbNone) {
        TRect edge = r;
        c.DrawEdge(edge, p->Bevel() == pbLowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
      }
      TRect inner = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
      if (p->Style() == psOwnerDraw) {
        c.SaveDC();
        c.IntersectClipRect(inner);
        DrawPanel(p, inner);
        c.RestoreDC(-1);
        c.Font().Assign(&Font());
        c.SetBrushColor(Color());
        continue;
      }
      DrawCellText(c, Rect(inner.Left + 2, inner.Top, inner.Right - 2, inner.Bottom), p->Text(), p->Alignment());
    }
  }
  if (FSizeGrip) c.DrawSizeGrip(Rect(ClientWidth() - 14, ClientHeight() - 14, ClientWidth(), ClientHeight()));
}

// ==== tool bar ========================================================================

TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 23, 22); }

TToolButton::~TToolButton() { SetDropdownMenu(nullptr); }

TToolBar* TToolButton::ToolBar() const { return dynamic_cast<TToolBar*>(Parent()); }

int TToolButton::Index() const {
  TToolBar* bar = ToolBar();
  if (!bar) return -1;
  for (int i = 0; i < bar->ButtonCount(); ++i)
    if (bar->Buttons(i) == this) return i;
  return -1;
}

void TToolButton::SetStyle(TToolButtonStyle value) {
  FStyle = value;
  if (TToolBar* bar = ToolBar()) bar->Realign();
  Invalidate();
}

void TToolButton::SetImageIndex(int value) {
  FImageIndex = value;
  Invalidate();
}

void TToolButton::SetDropdownMenu(TPopupMenu* value) { SetReference(this, FDropdownMenu, value); }

void TToolButton::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDropdownMenu) FDropdownMenu = nullptr;
}

void TToolButton::SetDown(bool value) {
  if (value == FDown) return;
  if (!value && FGrouped && !FAllowAllUp && FStyle == tbsCheck) return;
  FDown = value;
  if (value && FGrouped) {
    // The other buttons of the group (grouped check buttons next to this one) go up.
    TToolBar* bar = ToolBar();
    int i = Index();
    for (int dir : {-1, 1})
      for (int k = i + dir; bar && k >= 0 && k < bar->ButtonCount(); k += dir) {
        TToolButton* b = bar->Buttons(k);
        if (!b->FGrouped || b->FStyle != tbsCheck) break;
        if (b->FDown) {
          b->FDown = false;
          b->Invalidate();
        }
      }
  }
  Invalidate();
}

void TToolButton::Click() {
  if (FStyle == tbsSeparator || FStyle == tbsDivider) return;
  // The release after the drop-down menu is no click.
  if (FDropped) {
    FDropped = false;
    return;
  }
  // A grouped check button that is down stays down unless AllowAllUp.
  if (FStyle == tbsCheck) SetDown(!FDown);
  TGraphicControl::Click();
}

void TToolButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || FStyle == tbsSeparator || FStyle == tbsDivider) return;
  if (FStyle == tbsDropDown && FDropdownMenu && X >= Width() - 12) {
    TPoint p = Parent()->ClientToScreen({Left(), Top() + Height()});
    FDropdownMenu->SetPopupComponent(this);
    ReleaseCapture();
    FDropped = true;
    FDropdownMenu->Popup(p.X, p.Y);
    return;
  }
  FPressed = true;
  Invalidate();
}

void TToolButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FPressed = false;
  FDropped = false;
  Invalidate();
  TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TToolButton::CMMouseEnter() {
  TGraphicControl::CMMouseEnter();
  FHot = true;
  Invalidate();
}
void TToolButton::CMMouseLeave() {
  TGraphicControl::CMMouseLeave();
  FHot = false;
  Invalidate();
}
void TToolButton::CMTextChanged() {
  TGraphicControl::CMTextChanged();
  if (TToolBar* bar = ToolBar(); bar && bar->ShowCaptions()) bar->Realign();
  Invalidate();
}

void TToolButton::Paint() {
  TCanvas& c = Canvas();
  TRect r = ClientRect();
  TToolBar* bar = ToolBar();
  if (FStyle == tbsSeparator || FStyle == tbsDivider) {
    if (FStyle == tbsDivider) {
      TRect line = Rect(r.Width() / 2 - 1, r.Top + 2, r.Width() / 2 + 1, r.Bottom - 2);
      c.DrawEdge(line, EDGE_ETCHED, BF_LEFT);
    }
    return;
  }
  bool sunken = FDown || FPressed;
  if (sunken || FHot || !(bar && bar->Flat())) {
    TRect edge = r;
    if (sunken || FHot) c.DrawEdge(edge, sunken ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  }
  int arrow = FStyle == tbsDropDown ? 12 : 0;
  TCustomImageList* images = bar ? bar->Images() : nullptr;
  bool enabled = Enabled();
  if (bar && !enabled && bar->DisabledImages()) images = bar->DisabledImages();
  else if (bar && FHot && enabled && bar->HotImages()) images = bar->HotImages();
  bool greyed = !enabled && !(bar && bar->DisabledImages());
  int off = sunken ? 1 : 0;
  bool captions = bar && bar->ShowCaptions() && !Caption().empty();
  if (images && FImageIndex >= 0) {
    int x = (r.Width() - arrow - images->Width()) / 2 + off;
    int y = captions ? 3 + off : (r.Height() - images->Height()) / 2 + off;
    DrawImage(images, c, x, y, FImageIndex, !greyed);
  }
  if (captions) {
    int top = images ? images->Height() + 4 : 0;
    c.Font().Assign(&Font());
    if (!enabled) c.Font().SetColor(clGrayText);
    DrawCellText(c, Rect(off, top + off, r.Width() - arrow + off, r.Height() + off), Caption(), taCenter);
  }
  if (arrow) {
    c.Pen().Color = enabled ? clWindowText : clGrayText;
    int ax = r.Width() - 9, ay = r.Height() / 2 - 1;
    for (int k = 0; k < 3; ++k) {
      c.MoveTo(ax + k, ay + k);
      c.LineTo(ax + 5 - k, ay + k);
    }
  }
}

TToolBar::TToolBar(TComponent* AOwner) : TCustomControl(AOwner) {
  ControlStyle().Include(csAcceptsControls);
  SetParentColor(false);
  SetColor(clBtnFace);
  SetBounds(0, 0, 150, 29);
  SetAlign(alTop);
}

int TToolBar::ButtonCount() const {
  int n = 0;
  for (int i = 0; i < ControlCount(); ++i)
    if (dynamic_cast<TToolButton*>(Controls(i))) ++n;
  return n;
}

TToolButton* TToolBar::Buttons(int Index) const {
  int n = 0;
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* b = dynamic_cast<TToolButton*>(Controls(i)); b && n++ == Index) return b;
  return nullptr;
}

void TToolBar::SetImageList(TCustomImageList*& field, TCustomImageList* value) {
  SetReference(this, field, value);
  Realign();
  Invalidate();
}
void TToolBar::SetImages(TCustomImageList* value) { SetImageList(FImages, value); }
void TToolBar::SetDisabledImages(TCustomImageList* value) { SetImageList(FDisabledImages, value); }
void TToolBar::SetHotImages(TCustomImageList* value) { SetImageList(FHotImages, value); }

void TToolBar::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FImages) FImages = nullptr;
  if (AComponent == FDisabledImages) FDisabledImages = nullptr;
  if (AComponent == FHotImages) FHotImages = nullptr;
}

void TToolBar::SetButtonWidth(int value) {
  FButtonWidth = std::max(value, 0);
  Realign();
}
void TToolBar::SetButtonHeight(int value) {
  FButtonHeight = std::max(value, 0);
  Realign();
}
void TToolBar::SetShowCaptions(bool value) {
  FShowCaptions = value;
  Realign();
  Invalidate();
}
void TToolBar::SetFlat(bool value) {
  FFlat = value;
  Invalidate();
}
void TToolBar::SetWrapable(bool value) {
  FWrapable = value;
  Realign();
}

void TToolBar::AlignControls(TControl* AControl, TRect& Rect) {
  int x = Rect.Left, y = Rect.Top;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* ctl = Controls(i);
    if (!ctl->Visible()) continue;
    auto* b = dynamic_cast<TToolButton*>(ctl);
    int w = ctl->Width(), h = ctl->Height();
    if (b) {
      h = FButtonHeight;
      if (b->Style() == tbsSeparator || b->Style() == tbsDivider) w = 8;
      else {
        w = FButtonWidth;
        if (FShowCaptions && !b->Caption().empty()) w = std::max(w, TextWidthOf(b->Font(), b->Caption()) + 8);
        if (b->Style() == tbsDropDown) w += 12;
      }
    }
    if (FWrapable && x > Rect.Left && x + w > Rect.Right) {
      x = Rect.Left;
      y += FButtonHeight;
    }
    ctl->SetBounds(x, y, w, h);
    x += w;
  }
}

void TToolBar::Paint() {
  Canvas().SetBrushColor(Color());
  Canvas().FillRect(ClientRect());
}
