// The designer's mouse and keyboard operations: the dispatch of a press,
// the move, size and rubber-band drags (each in its own drag loop, the
// right button cancelling), the insertion of a palette kind, the keys,
// delete, copy, cut and paste, the right click and the context commands.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "TavStudio/editors/UDsgn.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwCustomControl.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/expression/KwSheet.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwDbNav.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/DesignOverlay.h"
#include "platform/gui/DragLoop.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/SysUtils.h"

using UDsgn::TKwSelShape;

const TMetaClass* PaletteClass(TPaletteButton Button, bool* Container) {
  struct TKind {
    TPaletteButton Button;
    const TMetaClass* (*Cls)();
    bool Container;
  };
  static const TKind kinds[] = {
      {SbLabel, [] { return &TKwLabel::StaticClass(); }, false},
      {SbPanel, [] { return &TKwPanel::StaticClass(); }, true},
      {SbEdit, [] { return &TKwEdit::StaticClass(); }, false},
      {SbCheckBox, [] { return &TKwRadioButton::StaticClass(); }, false},
      {SbDropPanel, [] { return &TKwDropPanel::StaticClass(); }, true},
      {SbSheet, [] { return &TKwSheet::StaticClass(); }, false},
      {SbPageControl, [] { return &TKwPageControl::StaticClass(); }, true},
      {SbNavigator, [] { return &TKwDbNav::StaticClass(); }, false},
      {SbPosition_, [] { return &TKwDbPosition::StaticClass(); }, true},
      {SbBtnEdit, [] { return &TKwDbBtnEdit::StaticClass(); }, false},
      {SbBrowse, [] { return &TKwDbBrowse::StaticClass(); }, true},
      {SbAutoCalc, [] { return &TKwDbAutoCalc::StaticClass(); }, false},
      {SbDbXpress, [] { return &TKwDbXpressCtrl::StaticClass(); }, false},
      {SbButton, [] { return &TKwButton::StaticClass(); }, false},
      {SbStatusBar, [] { return &TKwStatusBar::StaticClass(); }, true},
      {SbBevel, [] { return &TKwBevel::StaticClass(); }, true},
      {SbSplit, [] { return &TSplitter::StaticClass(); }, false},
  };
  for (const TKind& k : kinds)
    if (k.Button == Button) {
      if (Container) *Container = k.Container;
      return k.Cls();
    }
  if (Container) *Container = false;
  return nullptr;
}

TPoint SnapDisplacement(TPoint D, int GridX, int GridY) {
  auto snap = [](int v, int step) {
    // Nearest multiple, half-way values to the even multiple.
    const int q = v >= 0 ? v / step : -((-v) / step), r = v - q * step;
    int n = q;
    if (2 * std::abs(r) > step || (2 * std::abs(r) == step && q % 2 != 0)) n = q + (r > 0 ? 1 : -1);
    return n * step;
  };
  return {snap(D.X, GridX), snap(D.Y, GridY)};
}

namespace {

int CeilDiv(int A, int B) { return A >= 0 ? (A + B - 1) / B : -((-A) / B); }

}  // namespace

TRect PlaceOnGrid(int X, int Y, int W, int H, int GridX, int GridY) {
  const int left = X / GridX * GridX;
  const int rows = CeilDiv(H, GridY) * GridY;
  const int top = Y / GridY * GridY + CeilDiv(rows - H, 2);
  const int width = CeilDiv(W, GridX) * GridX;
  return Bounds(left, top, width, H);
}

namespace {

// Tells which of the components it watches are still there.
class TDeleteWatch : public TComponent {
public:
  TDeleteWatch() : TComponent(nullptr) {}
  ~TDeleteWatch() override {
    for (TComponent* c : FWatched) c->RemoveFreeNotification(this);
  }
  void Watch(TComponent* C) {
    if (Alive(C)) return;
    FWatched.push_back(C);
    C->FreeNotification(this);
  }
  bool Alive(const TComponent* C) const { return std::find(FWatched.begin(), FWatched.end(), C) != FWatched.end(); }
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove) std::erase(FWatched, AComponent);
  }

private:
  std::vector<TComponent*> FWatched;
};

// Restores the drag state on every way out.
struct TDragScope {
  TKwDesigner& D;
  TDragLoop*& Loop;
  TDesignOverlay*& Overlay;
  ~TDragScope() {
    D.ShowPositionHint(2, {}, D.Form);
    D.ClipCursorTo(nullptr);
    D.SetDragClipChildren(false);
    D.SetDragDrawing(0);
    if (Overlay) Overlay->Clear();
    Loop = nullptr;
    Overlay = nullptr;
  }
};

std::string Num(int V) { return IntToStr(V); }

bool Differ(TPoint A, TPoint B) { return A.X != B.X || A.Y != B.Y; }

}  // namespace

// ---- the press -----------------------------------------------------------------------

void TKwDesigner::MouseDown(TControl* Sender, TMouseButton, TShiftState Shift) {
  TControl* c = Sender;
  if (!ResolveControl(c)) return;
  auto formOnly = [this] {
    if (!(Selection.size() == 1 && Selection[0] == Form)) SelectControl({selToggle, selClear}, Form);
  };
  auto bandIn = [this](TControl* C) {
    if (FindContainer(C)) RubberBand(C);
  };
  if (ControlsPalette && ControlsPalette->Down() != SbArrow) {
    formOnly();
    TControl* p = c;
    if (FindContainer(p))
      RubberBand(p);
    else
      ControlsPalette->SetDown(SbArrow);
    return;
  }
  if (Shift.Contains(ssCtrl)) {
    formOnly();
    Selection.clear();
    bandIn(c);
    return;
  }
  if (Shift.Contains(ssShift)) {
    if (c == Form) {
      formOnly();
      Selection.clear();
      RubberBand(Form);
      return;
    }
    if (Selection.size() == 1 && Selection[0] == Form) Selection.clear();
    if (!IsSelected(c)) {
      // One control had the handles: it now carries its marks.
      Selector->SetControl(nullptr);
      Selection.push_back(c);
    } else {
      std::erase(Selection, c);
      if (Selection.empty()) Selection.push_back(Form);
      DrawMarks(c, false);
    }
    SelectControl({}, nullptr);
    return;
  }
  if (Shift.Contains(ssDouble)) {
    KeepSameParent(c);
    if (!Selection.empty() && Inspector && Inspector->BuildContextMenu(Selection[0], Selection.size() == 1))
      ExecuteCommand(510);
    return;
  }
  if (c == Form) {
    formOnly();
    Selection.clear();
    bandIn(c);
    return;
  }
  if (!IsSelected(c)) SelectControl({selToggle, selClear, selNoShow}, c);
  MoveSelection(c);
}

// ---- moving --------------------------------------------------------------------------

void TKwDesigner::DrawOutlines(TPoint Offset) {
  for (TControl* c : Selection) DrawRect(OffsetRect(ToForm(c->Parent(), c->BoundsRect()), Offset.X, Offset.Y));
}

void TKwDesigner::MoveSelection(TControl* C) {
  TDragLoop loop(Form, DesignDragInput);
  FLoop = &loop;
  TDesignOverlay overlay(Form);
  TDragScope scope{*this, FLoop, FOverlay};
  TDragInputState state = loop.Read();
  const TPoint start = state.Pos;
  FCursorPos = start;
  KeepSameParent(C);
  if (Selection.empty()) return;
  loop.Wait(30);
  state = loop.Read();
  if (!state.Left) {
    SelectControl({}, nullptr);
    return;
  }
  TControl* single = Selection.size() == 1 ? Selection[0] : nullptr;
  ClipCursorTo(C->Parent());
  SetDragClipChildren(true);
  SetDragDrawing(1);
  const bool alt = state.Modifiers.Contains(ssAlt);
  if (single) Selector->SetControl(nullptr);
  FOverlay = &overlay;
  loop.AddOverlay(&overlay);
  const TPoint origin{Selection[0]->Left(), Selection[0]->Top()};
  TPoint offset{0, 0};
  auto hint = [&] {
    const int x = origin.X + offset.X, y = origin.Y + offset.Y;
    std::string text;
    if (single) {
      const TRect abs = ToForm(single->Parent(), Bounds(x, y, 0, 0));
      const int w = single->Width(), h = single->Height();
      text = "Left = " + Num(x) + "  AbsLeft = " + Num(abs.Left) + "\nTop = " + Num(y) + "  AbsTop = " + Num(abs.Top) +
             "\nWidth = " + Num(w) + "\nHeight = " + Num(h) + "\nRight = " + Num(w + x - 1) +
             "  AbsRight = " + Num(w + abs.Left - 1);
      if (auto* k = dynamic_cast<TKwCustomControl*>(single);
          k && k->CaptionLabel() && k->CaptionLabel()->Visible() && k->CaptionPos() == cpLeft)
        text += "\nMinSpace = " + Num(single->Left() - k->CaptionLabel()->Left());
    } else {
      text = "Left = " + Num(x) + "  Top = " + Num(y);
    }
    ShowPositionHint(1, text);
  };
  DrawOutlines(offset);
  hint();
  TDragLoop::TOptions options;
  const TDragLoop::TEnd end = loop.Run(options, [&](const TDragInputState& s) {
    FCursorPos = s.Pos;
    TPoint d{s.Pos.X - start.X, s.Pos.Y - start.Y};
    if (SnapToGrid && !alt) d = SnapDisplacement(d, GridX, GridY);
    if (Differ(d, offset)) {
      ShowPositionHint(2, {}, Form);
      DrawOutlines(offset);
      offset = d;
      DrawOutlines(offset);
      hint();
    }
    loop.DropPendingMouse();
  });
  ShowPositionHint(2, {}, Form);
  overlay.Clear();
  if (end != TDragLoop::deCancelled && (offset.X || offset.Y))
    for (TControl* c : TKwControlList(Selection)) {
      c->SetBounds(c->Left() + offset.X, c->Top() + offset.Y, c->Width(), c->Height());
      ModifiedAndRefresh();
    }
  SelectControl({}, nullptr);
}

// ---- sizing --------------------------------------------------------------------------

void TKwDesigner::ResizeFromHandle(TKwSelShape* Handle, TPoint Point) {
  TControl* control = Selector->Control();
  if (!control || !control->Parent()) return;
  TWinControl* parent = control->Parent();
  TDragLoop loop(Form, DesignDragInput);
  FLoop = &loop;
  TDesignOverlay overlay(Form);
  TDragScope scope{*this, FLoop, FOverlay};
  const TPoint screen = Handle->ClientToScreen(Point);
  TPoint start = Form->ScreenToClient(screen);
  FCursorPos = screen;
  SetDragClipChildren(true);
  ClipCursorTo(parent);
  Selector->SetControl(nullptr);
  SetDragDrawing(1);
  FOverlay = &overlay;
  loop.AddOverlay(&overlay);
  const bool alt = loop.Read().Modifiers.Contains(ssAlt);
  auto snap = [&](TPoint p) {
    if (SnapToGrid && !alt) {
      p = SnapDisplacement(p, GridX, GridY);
    }
    return p;
  };
  start = snap(start);
  const TRect b = ToForm(parent, control->BoundsRect());
  TPoint tl{b.Left, b.Top}, br{b.Right, b.Bottom};
  auto draw = [&] { DrawRect(TRect{tl.X + 1, tl.Y + 1, br.X, br.Y}); };
  auto hint = [&] {
    ShowPositionHint(1, "Width = " + Num(std::abs(br.X - tl.X)) + "\nHeight = " + Num(std::abs(br.Y - tl.Y)));
  };
  draw();
  hint();
  TPoint last = start;
  const int number = int(Handle->Tag());
  TDragLoop::TOptions options;
  options.TimeoutMs = 50;
  const TDragLoop::TEnd end = loop.Run(options, [&](const TDragInputState& s) {
    FCursorPos = s.Pos;
    const TPoint cur = snap(Form->ScreenToClient(s.Pos));
    if (!Differ(cur, last)) return;
    ShowPositionHint(2, {}, Form);
    draw();
    const int dy = cur.Y - last.Y, dx = cur.X - last.X;
    if (number == 1 || number == 2 || number == 3) tl.Y += dy;
    if (number == 6 || number == 7 || number == 8) br.Y += dy;
    if (number == 1 || number == 4 || number == 6) tl.X += dx;
    if (number == 3 || number == 5 || number == 8) br.X += dx;
    last = cur;
    draw();
    hint();
  });
  ShowPositionHint(2, {}, Form);
  overlay.Clear();
  if (end != TDragLoop::deCancelled) {
    const TRect o = ToForm(parent, TRect{0, 0, 0, 0});
    const int l = std::min(tl.X, br.X) - o.Left, r = std::max(tl.X, br.X) - o.Left;
    const int t = std::min(tl.Y, br.Y) - o.Top, bt = std::max(tl.Y, br.Y) - o.Top;
    control->SetBounds(l, t, r - l, bt - t);
    ModifiedAndRefresh();
  }
  Selector->SetControl(control);
}

// ---- rubber band and insertion ---------------------------------------------------------

void TKwDesigner::RubberBand(TControl* Container) {
  const bool insert = ControlsPalette && ControlsPalette->Down() != SbArrow;
  TDragLoop loop(Form, DesignDragInput);
  FLoop = &loop;
  TDesignOverlay overlay(Form);
  TDragScope scope{*this, FLoop, FOverlay};
  struct TBackToSelect {
    TDesignPalette* Palette;
    bool Insert;
    ~TBackToSelect() {
      if (Insert && Palette) Palette->SetDown(SbArrow);
    }
  } back{ControlsPalette, insert};
  const TDragInputState first = loop.Read();
  FCursorPos = first.Pos;
  const bool alt = first.Modifiers.Contains(ssAlt);
  ClipCursorTo(Container);
  SetDragClipChildren(true);
  SetDragDrawing(insert ? 1 : 2);
  FOverlay = &overlay;
  loop.AddOverlay(&overlay);
  auto at = [&](TPoint screen) {
    TPoint p = Container->ScreenToClient(screen);
    if (insert && !alt) {
      p.X = p.X / GridX * GridX;
      p.Y = p.Y / GridY * GridY;
    }
    return p;
  };
  const TPoint start = at(first.Pos);
  TPoint corner = start;
  auto band = [&] {
    return ToForm(Container, TRect{std::min(start.X, corner.X), std::min(start.Y, corner.Y),
                                   std::max(start.X, corner.X) + 1, std::max(start.Y, corner.Y) + 1});
  };
  auto hint = [&] {
    if (insert)
      ShowPositionHint(1, "Width = " + Num(std::abs(corner.X - start.X + 1)) +
                              "\nHeight = " + Num(std::abs(corner.Y - start.Y + 1)));
  };
  DrawRect(band());
  hint();
  TDragLoop::TOptions options;
  const TDragLoop::TEnd end = loop.Run(options, [&](const TDragInputState& s) {
    FCursorPos = s.Pos;
    const TPoint cur = at(s.Pos);
    if (Differ(cur, corner)) {
      if (insert) ShowPositionHint(2, {}, Form);
      DrawRect(band());
      corner = cur;
      DrawRect(band());
      hint();
    }
    loop.DropPendingMouse();
  });
  if (insert) ShowPositionHint(2, {}, Form);
  const TRect r = band();
  overlay.Clear();
  if (end != TDragLoop::deCancelled) {
    if (insert) {
      InsertControl(r, Container, alt);
    } else if (auto* w = dynamic_cast<TWinControl*>(Container)) {
      for (int i = 0; i < w->ControlCount(); ++i) {
        TControl* c = w->Controls(i);
        if (c->Owner() != Form || !IsDesignControl(c)) continue;
        TRect cr = ToForm(w, c->BoundsRect());
        if (cr.Width() <= 0 || cr.Height() <= 0) cr = TRect{cr.Left - 2, cr.Top - 2, cr.Right + 2, cr.Bottom + 2};
        TRect inter;
        if (IntersectRect(inter, cr, r) && !IsSelected(c)) Selection.push_back(c);
      }
    }
  }
  if (Selection.empty()) Selection.push_back(Form);
  SelectControl({}, nullptr);
}

void TKwDesigner::InsertControl(const TRect& R, TControl* Container, bool Alt) {
  bool container = false;
  const TMetaClass* cls = ControlsPalette ? PaletteClass(ControlsPalette->Down(), &container) : nullptr;
  auto* parent = dynamic_cast<TWinControl*>(Container);
  if (!cls || !parent) return;
  auto* c = dynamic_cast<TControl*>(cls->CreateComponent(Form));
  if (!c) return;
  if (c->ControlStyle().Contains(csSetCaption) && c->Text().empty()) c->SetText(c->Name());
  const TRect o = ToForm(parent, TRect{0, 0, 0, 0});
  const TRect r = OffsetRect(R, -o.Left, -o.Top);
  int w0 = c->Width(), h0 = c->Height();
  c->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  if (r.Width() < 2 && r.Height() < 2) {
    if (container) {
      w0 = w0 / GridX * GridX;
      h0 = h0 / GridY * GridY;
      if (w0 == 0) w0 = GridX;
      if (h0 == 0) h0 = GridY;
    }
    c->SetBounds(c->Left(), c->Top(), w0, h0);
  }
  if (!Alt && !container) c->SetBoundsRect(PlaceOnGrid(c->Left(), c->Top(), c->Width(), c->Height(), GridX, GridY));
  c->SetParent(parent);
  Selection.clear();
  if (!IsDesignControl(c) && CanDesign(c)) DesignControls.push_back(c);
  Selection.push_back(c);
  if (auto* pages = dynamic_cast<TKwPageControl*>(c)) {
    auto* page = static_cast<TKwTabSheet*>(TKwTabSheet::StaticClass().CreateComponent(Form));
    page->SetPageControl(pages);
    page->SetCaption("Page 1");
    if (!IsDesignControl(page) && CanDesign(page)) DesignControls.push_back(page);
  } else if (auto* radio = dynamic_cast<TKwRadioButton*>(c)) {
    radio->SetRadioBtnStyle(false);
  } else if (&c->ClassType() == &TKwPanel::StaticClass()) {
    auto* panel = static_cast<TKwPanel*>(c);
    panel->SetBevelBorder(bbLowered);
    panel->SetColor(RGB(255, 251, 240));
  }
  SelectControl({}, nullptr);
}

// ---- keys ----------------------------------------------------------------------------

void TKwDesigner::KeyDown(Word Key, TShiftState Shift) {
  const bool ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift);
  auto arrow = [&](int X, int Y) {
    if (ctrl)
      MoveByKeyboard(X * (shift ? GridX : 1), Y * (shift ? GridY : 1), 0, 0);
    else if (shift)
      MoveByKeyboard(0, 0, X, Y);
    else if (Selection.size() == 1 && Selection[0] != Form)
      Selector->Place();
  };
  switch (Key) {
    case 'A': if (ctrl) SelectAll(); break;
    case 'C': if (ctrl) CopySelection(); break;
    case 'X': if (ctrl) CutSelection(); break;
    case 'V': if (ctrl) PasteClipboard(); break;
    case VK_ESCAPE: SelectParent(); break;
    case VK_DELETE:
      if (!Shift.Contains(ssShift) && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt)) DeleteSelection();
      break;
    case VK_RIGHT: arrow(1, 0); break;
    case VK_LEFT: arrow(-1, 0); break;
    case VK_DOWN: arrow(0, 1); break;
    case VK_UP: arrow(0, -1); break;
    default: break;
  }
}

void TKwDesigner::SelectParent() {
  if (Selection.empty() || (Selection.size() == 1 && Selection[0] == Form)) return;
  KeepSameParent(Selection[0]);
  if (!Selection.empty()) {
    TControl* p = Selection[0]->Parent();
    SelectControl({selClear, selNoShow, selNoInspect}, nullptr);
    Selection.push_back(p && ResolveControl(p) ? p : Form);
  }
  if (Selection.empty()) Selection.push_back(Form);
  SelectControl({}, nullptr);
}

void TKwDesigner::MoveByKeyboard(int Dx, int Dy, int Dw, int Dh) {
  if (Selection.empty() || Selection[0] == Form || !Selection[0]->Parent()) return;
  KeepSameParent(Selection[0]);
  TWinControl* parent = Selection[0]->Parent();
  ++RealignControlsLocked;
  for (TControl* c : Selection) c->SetBounds(c->Left() + Dx, c->Top() + Dy, c->Width() + Dw, c->Height() + Dh);
  if (--RealignControlsLocked == 0) RealignControlsX(parent, INT_MAX);
  ModifiedAndRefresh();
  if (Selection.size() == 1) Selector->Place();
}

// ---- delete, copy, cut, paste --------------------------------------------------------------

void TKwDesigner::DeleteSelection() {
  if (Selection.empty() || IsSelected(Form)) return;
  const TKwControlList work = Selection;
  SelectControl({selClear, selNoShow, selNoInspect}, nullptr);
  TWinControl* p = work[0]->Parent();
  TDeleteWatch watch;
  for (TControl* c : work) watch.Watch(c);
  if (p) watch.Watch(p);
  for (TControl* c : work) {
    if (!watch.Alive(c)) continue;
    if (DesignerServices().ComponentRemoved)
      DesignerServices().ComponentRemoved(Editor ? Editor->EditedObject() : nullptr, c->Name());
    c->SetParent(nullptr);
    delete c;
  }
  if (p && !watch.Alive(p)) p = nullptr;
  TControl* found = nullptr;
  for (TWinControl* q = p; q && !found; q = q->Parent()) {
    for (int i = q->ControlCount(); i-- > 0 && !found;)
      if (CanDesign(q->Controls(i)) && IsDesignControl(q->Controls(i))) found = q->Controls(i);
    if (!found && CanDesign(q) && IsDesignControl(q)) found = q;
  }
  Select(found ? found : Form);
  SelectControl({}, nullptr);
}

void TKwDesigner::CopySelection() {
  if (Selection.empty()) return;
  KeepSameParent(Selection[0]);
  if (Selection.empty() || IsSelected(Form) || !DesignClipboard()) return;
  DesignClipboard()->SourceParent = Selection[0]->Parent();
  DesignClipboard()->CopyComponents(Form, std::vector<TComponent*>(Selection.begin(), Selection.end()));
}

void TKwDesigner::CutSelection() {
  if (Selection.empty() || IsSelected(Form)) return;
  CopySelection();
  DeleteSelection();
}

void TKwDesigner::PasteClipboard() {
  TControl* c = Selection.empty() ? Form : Selection[0];
  while (c && !c->ControlStyle().Contains(csAcceptsControls)) c = c->Parent();
  auto* target = dynamic_cast<TWinControl*>(c);
  if (!target || !DesignClipboard()) return;
  SelectControl({selClear, selNoShow, selNoInspect}, nullptr);
  DesignClipboard()->PasteComponents(this, Form, target);
  if (Selection.empty()) {
    Selection.push_back(Form);
    SelectControl({}, nullptr);
    return;
  }
  SelectControl({}, nullptr);
  CopySelection();
}

// ---- right click and commands --------------------------------------------------------------

void TKwDesigner::RightClick(TControl* Sender) {
  TControl* c = Sender;
  if (!ResolveControl(c)) return;
  if (IsSelected(c)) {
    KeepSameParent(c);
    if (Selection.empty()) return;
  } else {
    Select(c);
  }
  if (Inspector) Inspector->PopupContextMenu(c, Selection.size() == 1, GetCursorPos());
}

void TKwDesigner::ExecuteCommand(int Tag) {
  auto pages = [this]() -> TKwPageControl* {
    return Selection.empty() ? nullptr : dynamic_cast<TKwPageControl*>(Selection[0]);
  };
  auto container = [this]() -> TWinControl* {
    if (Selection.empty()) SelectForm();
    KeepSameParent(Selection[0]);
    TControl* first = Selection.empty() ? Form : Selection[0];
    return first->IsWindowed() ? static_cast<TWinControl*>(first) : first->Parent();
  };
  switch (Tag) {
    case 1:
      if (TWinControl* c = container(); c && DesignerServices().TabOrderDialog) DesignerServices().TabOrderDialog(c, this);
      break;
    case 2:
      if (TWinControl* c = container(); c && DesignerServices().ChildControlsList)
        DesignerServices().ChildControlsList(c, this);
      break;
    case 500:
      if (TKwPageControl* p = pages()) {
        auto* page = static_cast<TKwTabSheet*>(TKwTabSheet::StaticClass().CreateComponent(Form));
        page->SetPageControl(p);
        page->SetCaption("");
        if (!IsDesignControl(page) && CanDesign(page)) DesignControls.push_back(page);
        ModifiedAndRefresh();
      }
      break;
    case 501:
      if (TKwPageControl* p = pages()) {
        const int i = p->IndexOfPage(p->ActivePage());
        if (i + 1 < p->PageCount()) p->SetActivePage(p->Pages(i + 1));
      }
      break;
    case 502:
      if (TKwPageControl* p = pages()) {
        const int i = p->IndexOfPage(p->ActivePage());
        if (i > 0) p->SetActivePage(p->Pages(i - 1));
      }
      break;
    case 503:
      if (TKwPageControl* p = pages(); p && p->ActivePage()) delete p->ActivePage();
      break;
    case 510:
      if (Inspector) Inspector->PickField();
      break;
    case 511:
      if (DesignerServices().ShowTableField) DesignerServices().ShowTableField(MenuTableEditor, MenuField);
      break;
    case 512:
      if (DesignerServices().OpenTableEditor) DesignerServices().OpenTableEditor(MenuColumn);
      break;
    case 513: break;
    case 514: SetClipboardFormats({{CF_TEXT_MIME, MenuCodeText}}); break;
    case 520:
      if (Inspector && !Selection.empty()) Inspector->EditColumns(Selection[0]);
      break;
    case 599: SetClipboardFormats({{CF_TEXT_MIME, MenuName}}); return;
    default: break;
  }
  if (Form->Showing() && !Form->Focused()) Form->SetFocus();
}
