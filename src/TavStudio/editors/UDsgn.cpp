// The design surface: the designer hook's answers and the routing of the
// surface's messages, the designable controls, the selection and its
// handles and marks, the grid, the resolution of the control under the
// mouse, the information line, the tab-order labels and data marks, the
// drag drawing state and the position hint.
#include "TavStudio/editors/UDsgn.h"

#include <algorithm>

#include "TavStudio/main/UMain.h"
#include "TavVcl/analysis/KwSelDb.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/DeferredMoves.h"
#include "platform/gui/DesignOverlay.h"
#include "platform/gui/DragLoop.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Hints.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

TAV_DEFINE_COMPONENT(TKwDesignForm, TKwCustomDesignForm, m) {}

TKwDesignForm::TKwDesignForm(TComponent* AOwner) : TKwCustomDesignForm(AOwner) {
  // Controls are inserted and pasted on the form itself.
  ControlStyle().Include(csAcceptsControls);
}
TKwDesignForm::~TKwDesignForm() = default;
TKwDesignForm* TKwDesignForm::CreateNew(TComponent* AOwner, int) { return new TKwDesignForm(AOwner); }

TDragInput* DesignDragInput = nullptr;

TDesignerServices& DesignerServices() {
  static TDesignerServices services;
  return services;
}

namespace {

std::unique_ptr<TObjectClipboard> SharedClipboard;
int SharedClipboardRefs = 0;
THintWindow* PositionHint = nullptr;

const TColor kHandleColor = RGB(0, 0, 255);

int Clamp(int V) { return std::clamp(V, 2, 128); }

// C and the windows inside it paint again.
void InvalidateTree(TControl* C) {
  C->Invalidate();
  if (auto* w = dynamic_cast<TWinControl*>(C))
    for (int i = 0; i < w->ControlCount(); ++i) InvalidateTree(w->Controls(i));
}

}  // namespace

bool IntersectRect(TRect& Out, const TRect& A, const TRect& B) {
  Out = TRect{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right), std::min(A.Bottom, B.Bottom)};
  return Out.Left < Out.Right && Out.Top < Out.Bottom;
}

TRect OffsetRect(const TRect& R, int Dx, int Dy) { return TRect{R.Left + Dx, R.Top + Dy, R.Right + Dx, R.Bottom + Dy}; }

namespace {

}  // namespace

TObjectClipboard* DesignClipboard() { return SharedClipboard.get(); }
int DesignClipboardReferences() { return SharedClipboardRefs; }

// ---- handles -------------------------------------------------------------------------

namespace UDsgn {

TPoint HandlePosition(int Number, const TRect& R) {
  const int xMid = R.Left + (R.Right - R.Left - 5) / 2, yMid = R.Top + (R.Bottom - R.Top - 5) / 2;
  switch (Number) {
    case 1: return {R.Left - 2, R.Top - 2};
    case 2: return {xMid, R.Top - 2};
    case 3: return {R.Right - 3, R.Top - 2};
    case 4: return {R.Left - 2, yMid};
    case 5: return {R.Right - 3, yMid};
    case 6: return {R.Left - 2, R.Bottom - 3};
    case 7: return {xMid, R.Bottom - 3};
    default: return {R.Right - 3, R.Bottom - 3};
  }
}

TCursor HandleCursor(int Number) {
  switch (Number) {
    case 1: case 8: return crSizeNWSE;
    case 2: case 7: return crSizeNS;
    case 3: case 6: return crSizeNESW;
    default: return crSizeWE;
  }
}

TKwSelShape::TKwSelShape(TKwSelector* ASelector, int Number) : TCustomPanel(ASelector), Selector(ASelector) {
  SetBevelOuter(bvNone);
  SetBevelInner(bvNone);
  SetVisible(false);
  SetBounds(0, 0, 5, 5);
  SetTag(Number);
  SetParentColor(false);
  SetColor(kHandleColor);
  SetCursor(HandleCursor(Number));
  OnMouseDown = [this](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
    if (Button == mbLeft && Selector->Designer) Selector->Designer->ResizeFromHandle(this, {X, Y});
  };
}

TKwSelShape::~TKwSelShape() {
  if (Selector) Selector->ShapeFreed(this);
}

TKwSelector::TKwSelector(TKwDesigner* ADesigner) : TComponent(nullptr), Designer(ADesigner) {
  for (int i = 1; i <= 8; ++i) FShapes.push_back(new TKwSelShape(this, i));
}

TKwSelector::~TKwSelector() {
  FDestroying = true;
  if (FControl) FControl->RemoveFreeNotification(this);
  if (FParent) FParent->RemoveFreeNotification(this);
  for (TKwSelShape* s : FShapes) {
    s->Selector = nullptr;
    delete s;
  }
  FShapes.clear();
}

void TKwSelector::ShapeFreed(TKwSelShape* Shape) {
  if (FDestroying) return;
  for (size_t i = 0; i < FShapes.size(); ++i)
    if (FShapes[i] == Shape) {
      FShapes[i] = new TKwSelShape(this, int(i) + 1);
      if (FParent && !IsDestroying(FParent)) {
        FShapes[i]->SetParent(FParent);
        FShapes[i]->SetKeepAbove(true);
      }
    }
}

void TKwSelector::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FControl) FControl = nullptr;
  if (AComponent == FParent) {
    for (TKwSelShape* s : FShapes) s->SetParent(nullptr);
    FParent = nullptr;
  }
}

void TKwSelector::SetControl(TControl* C) {
  if (FControl && FControl != C) FControl->RemoveFreeNotification(this);
  if (C && C->Parent() && C->Parent() != FParent) {
    if (FParent) FParent->RemoveFreeNotification(this);
    FParent = C->Parent();
    FParent->FreeNotification(this);
    for (TKwSelShape* s : FShapes) {
      s->SetParent(FParent);
      s->SetKeepAbove(true);
    }
  } else if (!C && FParent) {
    TWinControl* old = FParent;
    for (TKwSelShape* s : FShapes) s->SetParent(nullptr);
    old->RemoveFreeNotification(this);
    FParent = nullptr;
    old->Repaint();
  }
  FControl = C;
  if (C) C->FreeNotification(this);
  Place();
}

void TKwSelector::Place() {
  if (!FParent || !FControl) return;
  const TRect r = FControl->BoundsRect();
  TDeferredMoves moves;
  for (int i = 1; i <= 8; ++i) {
    const TPoint p = HandlePosition(i, r);
    moves.Move(FShapes[size_t(i - 1)], Bounds(p.X, p.Y, 5, 5), true);
  }
  moves.Apply();
  for (TKwSelShape* s : FShapes) s->BringToFront();
  FParent->Repaint();
}

void TKwSelector::Changed() {
  Place();
  if (Designer) Designer->ModifiedAndRefresh();
}

}  // namespace UDsgn


// ---- the designer ------------------------------------------------------------------

TKwDesigner::TKwDesigner() {
  if (SharedClipboardRefs++ == 0) SharedClipboard = std::make_unique<TObjectClipboard>();
  FormTables = std::make_unique<TStringList>();
  Form = TKwDesignForm::CreateNew(nullptr);
  Form->OwnerDesigner = this;
  Form->SetDesigner(this);
  Selector = std::make_unique<UDsgn::TKwSelector>(this);
  TabOrderFont = std::make_unique<TFont>();
  TabOrderFont->SetName("Tahoma");
  TabOrderFont->SetSize(8);
  TabOrderFont->SetColor(clWhite);
  DataMarkFont = std::make_unique<TFont>();
  DataMarkFont->SetName("Tahoma");
  DataMarkFont->SetSize(5);
  DataMarkFont->SetColor(clWhite);
}

TKwDesigner::~TKwDesigner() {
  Editor = nullptr;
  Selector.reset();
  Form->SetDesigner(nullptr);
  Loading = true;
  delete Form;
  Form = nullptr;
  if (--SharedClipboardRefs == 0) SharedClipboard.reset();
}

TForm* TKwDesigner::GetCustomForm() { return Form; }

void TKwDesigner::Modified() {
  if (OnModified) OnModified(this);
}

void TKwDesigner::ModifiedAndRefresh() {
  Modified();
  if (Inspector) Inspector->RefreshValues();
}

void TKwDesigner::Notification(TComponent* AComponent, TOperation Operation) {
  if (!Form || Loading || IsLoading(Form) || IsDestroying(Form)) return;
  if (Operation == opRemove) {
    if (AComponent->Owner() == Form) Modified();
    if (auto* c = dynamic_cast<TControl*>(AComponent)) {
      std::erase(DesignControls, c);
      std::erase(Selection, c);
      if (LastHover == c) LastHover = nullptr;
    }
    return;
  }
  if (AComponent->Owner() == Form) {
    NameComponent(AComponent);
    Modified();
  }
  if (auto* c = dynamic_cast<TControl*>(AComponent); c && CanDesign(c) && !IsDesignControl(c))
    DesignControls.push_back(c);
}

bool TKwDesigner::IsDesignControl(const TControl* C) const {
  return C && std::find(DesignControls.begin(), DesignControls.end(), C) != DesignControls.end();
}

bool TKwDesigner::IsSelected(const TControl* C) const {
  return C && std::find(Selection.begin(), Selection.end(), C) != Selection.end();
}

bool TKwDesigner::CanDesign(TControl* C) const {
  if (!C) return false;
  if (C != Form && C->Owner() != Form) return false;
  return IsDesigning(C) && !C->ControlStyle().Contains(csNoDesignVisible);
}

namespace {

TShiftState MouseShift(intptr_t WParam) {
  TShiftState s;
  if (WParam & MK_SHIFT) s.Include(ssShift);
  if (WParam & MK_CONTROL) s.Include(ssCtrl);
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  return s;
}

}  // namespace

bool TKwDesigner::IsDesignMsg(TControl* Sender, TMessage& Message) {
  if (!Editor || Loading || !Form) return false;
  const TComponentState st = Form->ComponentState();
  if (st.Contains(csLoading) || st.Contains(csReading) || st.Contains(csWriting) || st.Contains(csDestroying))
    return false;
  const TPoint at{LoWordS(Message.LParam), HiWordS(Message.LParam)};
  auto focus = [this] {
    if (Form->Showing() && !Form->Focused()) Form->SetFocus();
  };
  switch (Message.Msg) {
    case WM_PAINT: {
      if (Sender == Form || !Message.WParam) return true;
      // A part of a designed control (the inner edit of an edit) carries
      // the control's marks over it.
      TControl* marked = Sender;
      while (marked && marked != Form && marked->Owner() != Form) marked = marked->Parent();
      if (!marked || marked == Form || !IsDesignControl(marked)) return true;
      TCanvas& canvas = *reinterpret_cast<TCanvas*>(Message.WParam);
      const TPoint s = Sender->ClientToScreen({0, 0}), o = marked->ClientToScreen({0, 0});
      const int level = canvas.SaveDC();
      canvas.MoveViewportOrg(o.X - s.X, o.Y - s.Y);
      if (Selection.size() > 1 && IsSelected(marked)) DrawCornerMarks(canvas, marked->ClientRect());
      if (ShowData)
        DrawDataMark(marked, canvas);
      else if (ShowTabOrder)
        DrawTabOrder(marked, canvas);
      canvas.RestoreDC(level);
      return true;
    }
    case WM_WINDOWPOSCHANGED:
      if (Sender == Form) {
        if (Inspector) Inspector->RefreshValues();
        Modified();
      }
      if (Selection.size() == 1 && Selection[0] == Selector->Control()) {
        Selector->Place();
        return true;
      }
      return false;
    case WM_KEYDOWN:
      KeyDown(Word(Message.WParam), KeyDataToShiftState(Message.LParam));
      return true;
    case WM_MOUSEMOVE:
      if (ClaimsMouse(Sender, at)) return false;
      if (!(Message.WParam & (MK_LBUTTON | MK_RBUTTON))) {
        TControl* c = Sender;
        ShowControlInfo(ResolveControl(c) ? c : nullptr);
      }
      return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      focus();
      if (ClaimsMouse(Sender, at)) {
        TControl* c = Sender;
        ResolveControl(c);
        if (!(Selection.size() == 1 && Selection[0] == c)) Select(c);
        return false;  // the press takes its course: the control claims it
      }
      TShiftState shift = MouseShift(Message.WParam);
      if (Message.Msg == WM_LBUTTONDBLCLK) shift.Include(ssDouble);
      MouseDown(Sender, mbLeft, shift);
      return true;
    }
    case WM_RBUTTONDOWN:
      focus();
      RightClick(Sender);
      return true;
    case WM_MBUTTONDOWN:
      focus();
      return true;
    case CM_COLORCHANGED:
      if (Sender == Form) SetGrid(ShowGrid, GridX, GridY);
      return false;
    case CM_DRAG:
      switch (TDragMessage(Message.WParam)) {
        case dmDragEnter:
        case dmDragLeave:
        case dmDragMove: DragOver(Message); return true;
        case dmDragDrop: DropAt(Message); return true;
        default: return false;
      }
    default: return false;
  }
}

void TKwDesigner::PaintGrid() {
  if (!GridBitmap || !Form) return;
  const TRect r = Form->ClientRect();
  const int sx = Form->HorzScrollBar().Position(), sy = Form->VertScrollBar().Position();
  Form->Canvas().CopyRect(TRect{r.Left, r.Top, r.Right + 1, r.Bottom + 1}, GridBitmap->Canvas(),
                          TRect{r.Left + sx % GridX, r.Top + sy % GridY, r.Right + 1 + sx % GridX,
                                r.Bottom + 1 + sy % GridY});
}

// ---- selection ---------------------------------------------------------------------

void TKwDesigner::SelectControl(TSelectFlags Flags, TControl* Control) {
  if (Control && !IsDesignControl(Control)) Control = nullptr;
  if (Flags.Contains(selClear) && !Selection.empty()) {
    TKwControlList old;
    old.swap(Selection);
    if (old.size() == 1)
      Selector->SetControl(nullptr);
    else
      for (TControl* c : old) DrawMarks(c, false);
  }
  if ((Flags.Contains(selToggle) || Flags.Contains(selRemove)) && Control) {
    auto it = std::find(Selection.begin(), Selection.end(), Control);
    if (it != Selection.end())
      Selection.erase(it);
    else if (Flags.Contains(selToggle))
      Selection.push_back(Control);
  }
  if (!Flags.Contains(selNoShow)) {
    if (Selection.empty()) {
      Selector->SetControl(nullptr);
    } else if (Selection.size() == 1) {
      DrawMarks(Selection[0], false);
      Selector->SetControl(Selection[0] == Form ? nullptr : Selection[0]);
    } else {
      Selector->SetControl(nullptr);
      for (TControl* c : Selection) DrawMarks(c, true);
    }
  }
  if (!Flags.Contains(selNoInspect) && Inspector) Inspector->SetSelection(Selection);
}

void TKwDesigner::RefreshSelection() {
  if (Selection.empty()) Selection.push_back(Form);
  SelectControl({}, nullptr);
}

void TKwDesigner::GetSelection(TKwControlList& List, bool ClearInspector) {
  if (ClearInspector && Inspector) Inspector->SetSelection({});
  List = Selection;
}

void TKwDesigner::SetSelection(const TKwControlList* List) {
  Selection = List ? *List : TKwControlList{};
  std::erase_if(Selection, [this](TControl* c) { return !IsDesignControl(c); });
  if (Selection.empty()) Selection.push_back(Form);
  SelectControl({}, nullptr);
}

void TKwDesigner::SelectAll() {
  SelectControl({selClear, selNoShow, selNoInspect}, nullptr);
  std::vector<TWinControl*> level{Form};
  while (!level.empty()) {
    std::vector<TWinControl*> next;
    for (TWinControl* p : level)
      for (int i = 0; i < p->ControlCount(); ++i) {
        TControl* c = p->Controls(i);
        if (c->Owner() == Form && IsDesignControl(c) && !IsSelected(c)) Selection.push_back(c);
        if (auto* w = dynamic_cast<TWinControl*>(c)) next.push_back(w);
      }
    level.swap(next);
  }
  if (Selection.empty()) Selection.push_back(Form);
  SelectControl({}, nullptr);
}

void TKwDesigner::KeepSameParent(TControl* C) {
  if (!C) return;
  bool removed = false;
  for (size_t i = Selection.size(); i-- > 0;)
    if (Selection[i]->Parent() != C->Parent()) {
      TControl* c = Selection[i];
      Selection.erase(Selection.begin() + long(i));
      DrawMarks(c, false);
      removed = true;
    }
  if (removed) SelectControl({}, nullptr);
}

bool TKwDesigner::ResolveControl(TControl*& C) const {
  if (!C) return false;
  if (IsDesignControl(C)) return true;
  TControl* start = C;
  TControl* current = C;
  TRect r = C->BoundsRect();
  for (;;) {
    TWinControl* p = current->Parent();
    if (!p) return false;
    for (int pass = 0; pass < 2; ++pass)
      for (int i = p->ControlCount(); i-- > 0;) {
        TControl* child = p->Controls(i);
        if (child->IsWindowed() != (pass == 0)) continue;
        if (child == start || !IsDesignControl(child)) continue;
        TRect inter;
        if (IntersectRect(inter, child->BoundsRect(), r)) {
          C = child;
          return true;
        }
      }
    if (IsDesignControl(p) || dynamic_cast<TForm*>(p)) {
      C = p;
      return true;
    }
    if (!p->Parent()) return false;
    r = OffsetRect(r, p->Left(), p->Top());
    current = p;
  }
}

TControl* TKwDesigner::FindContainer(TControl*& C) const {
  if (!ResolveControl(C)) {
    C = nullptr;
    return nullptr;
  }
  TControl* c = C->IsWindowed() ? C : C->Parent();
  while (c && !(IsDesignControl(c) && c->ControlStyle().Contains(csAcceptsControls))) c = c->Parent();
  C = c;
  return c;
}

void TKwDesigner::RebuildDesignControls() {
  Selection.clear();
  DesignControls.clear();
  DesignControls.push_back(Form);
  for (int i = 0; i < Form->ComponentCount(); ++i)
    if (auto* c = dynamic_cast<TControl*>(Form->Components(i)); c && CanDesign(c)) DesignControls.push_back(c);
  if (Editor) SelectForm();
}

// ---- grid, marks, labels -------------------------------------------------------------

void TKwDesigner::SetGrid(bool Show, int X, int Y) {
  GridBitmap.reset();
  ShowGrid = Show;
  GridX = Clamp(X);
  GridY = Clamp(Y);
  if (Show && Form) {
    const int w = Screen->Width() + 10, h = Screen->Height() + 10;
    TBitmap strip;
    strip.SetSize(w, GridY);
    strip.Canvas().SetBrushColor(ColorToRGB(Form->Color()));
    strip.Canvas().FillRect(TRect{0, 0, w, GridY});
    for (int x = 0; x < w; x += GridX) strip.Canvas().SetPixel(x, 0, clBlack);
    GridBitmap = std::make_unique<TBitmap>();
    GridBitmap->SetSize(w, h);
    for (int y = 0; y < h; y += GridY) GridBitmap->Canvas().Draw(0, y, strip);
  }
  if (Form) Form->Invalidate();
}

void TKwDesigner::SetShowTabOrder(bool Value) {
  if (Value == ShowTabOrder) return;
  ShowTabOrder = Value;
  for (TControl* c : DesignControls) InvalidateTree(c);
}

void TKwDesigner::SetShowData(bool Value) {
  if (Value == ShowData) return;
  ShowData = Value;
  for (TControl* c : DesignControls) InvalidateTree(c);
}

void TKwDesigner::DrawMarks(TControl* C, bool) {
  // The marks are drawn by the paint notice while C is one of several
  // selected; a repaint shows or erases them.
  if (C && C != Form) InvalidateTree(C);
}

void TKwDesigner::DrawTabOrder(TControl* C, TCanvas& Canvas) {
  auto* w = dynamic_cast<TWinControl*>(C);
  if (!w || C == Form || !w->Parent()) return;
  if (DesignerServices().TabOrderList) {
    const auto list = DesignerServices().TabOrderList(w->Parent(), this);
    if (std::find(list.begin(), list.end(), w) == list.end()) return;
  }
  DrawTabOrderLabel(Canvas, w->TabOrder(), *TabOrderFont);
}

void TKwDesigner::DrawDataMark(TControl* C, TCanvas& Canvas) {
  if (!C->IsWindowed() || C == Form || !Editor || !IsPublishedProp(C, "DataSource")) return;
  auto* table = dynamic_cast<TKwTable*>(GetObjectProp(C, "DataSource"));
  const std::string chosen = Editor->SelectedTableName();
  if (!table || chosen.empty()) return;
  if (StartsText(chosen, DictionaryTableName(table))) ::DrawDataMark(Canvas, *DataMarkFont);
}

// ---- information line ----------------------------------------------------------------

std::string TKwDesigner::ControlInfoText(TControl* C) const {
  if (!C) return {};
  std::string text = C->Name();
  if (!IsPublishedProp(C, "DataSource")) return text;
  auto* source = dynamic_cast<TKwTable*>(GetObjectProp(C, "DataSource"));
  if (!source) return text;
  const std::string field = IsPublishedProp(C, "DataField") ? GetStrProp(C, "DataField") : std::string();
  TKwTblObject* table = nullptr;
  TKwDbColumn* column = nullptr;
  if (DesignerServices().Dictionary && field.size() > 4) {
    if (auto* dico = DesignerServices().Dictionary()) {
      for (int i = 0; i < dico->GetCount() && !table; ++i)
        if (auto* t = dynamic_cast<TKwTblObject*>(dico->Get(i)); t && SameText(t->GetString(2), field.substr(0, 4)))
          table = t;
      if (table) column = table->ColByName(field.substr(4));
    }
  }
  text += " - ";
  if (TKwCustomQuery* master = source->MasterSource) text += master->Name() + "." + source->MasterExpr + "->";
  text += source->Name();
  if (column) {
    text += "." + table->GetString(2) + column->Name + " - " + column->Hint + " - " + GetColumnTypeAndSize(*column);
    if (column->FieldType == ftChar) {
      const int g = Form->Canvas().TextWidth("g");
      if (g > 0) text += " - g" + IntToStr((C->Width() - 8) / g);
    }
  }
  return text;
}

void TKwDesigner::ShowControlInfo(TControl* C) {
  if (C == LastHover) return;
  LastHover = C;
  const std::string text = ControlInfoText(C);
  if (DesignerServices().ShowStatus)
    DesignerServices().ShowStatus(text);
  else if (Main)
    Main->ShowStatus(text);
}

// ---- drag drawing and the position hint ------------------------------------------------

void TKwDesigner::ClipCursorTo(TControl* C) {
  if (!FLoop) return;
  if (!C) {
    FLoop->ClearClip();
    return;
  }
  const TPoint o = C->ClientToScreen({0, 0});
  const TRect r = C->ClientRect();
  FLoop->ClipCursor(TRect{o.X, o.Y, o.X + r.Width(), o.Y + r.Height()});
}

void TKwDesigner::SetDragDrawing(int Mode) { FDragMode = Mode; }

void TKwDesigner::DrawRect(const TRect& FormRect) {
  if (FOverlay) FOverlay->DrawOutline(FormRect, FDragMode == 2 ? osBand : osDrag);
}

TRect TKwDesigner::ToForm(TControl* C, const TRect& R) const {
  // R in the client co-ordinates of C.
  TPoint o{0, 0};
  for (TControl* c = C; c && c != Form; c = c->Parent()) {
    const TPoint co = c->ClientOrigin(), po = c->Parent() ? c->Parent()->ClientOrigin() : TPoint{0, 0};
    o.X += co.X - po.X;
    o.Y += co.Y - po.Y;
  }
  return OffsetRect(R, o.X, o.Y);
}

void TKwDesigner::ShowPositionHint(int Action, const std::string& Text, TControl* RepaintControl, TColor Color) {
  switch (Action) {
    case 0:
    case 1:
      if (!PositionHint) {
        PositionHint = new THintWindow(nullptr);
        PositionHint->SetColor(clInfoBk);
      }
      if (Action == 0) PositionHint->SetColor(Color != 0 ? Color : clInfoBk);
      if (Action == 1) {
        FHintText = Text;
        TRect r = PositionHint->CalcHintRect(Screen->Width(), Text);
        const TPoint p = FLoop ? FCursorPos : GetCursorPos();
        r = OffsetRect(r, p.X, p.Y + 28);
        PositionHint->ActivateHint(r, Text);
        PositionHint->Repaint();
      }
      break;
    default:
      if (PositionHint) PositionHint->ReleaseHandle();
      if (RepaintControl) RepaintControl->Repaint();
      break;
  }
}
