// The editor window base: creation and destruction in StdList, activation,
// the caption drag with its dock target, docking, stacking, the tab order,
// the close query with its flash, and the unit's search routines.
#include "TavStudio/main/UStd.h"

#include <algorithm>
#include <memory>

#include "TavStudio/main/StudioServices.h"
#include "TavVcl/foundation/KwMsg.h"
#include "platform/gui/DragLoop.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/ScrollBox.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"

TStdLst StdList;
TFStd* ActiveStd = nullptr;
TWinControl* StdParent = nullptr;
TDragInput* StdDragInput = nullptr;
std::function<void(int Ms)> StdFlashPause = [](int Ms) { Sleep(Ms); };

namespace {

const TColor kActiveColor = RGB(0, 165, 153);
const TColor kDropColor = RGB(255, 0, 0);

bool Intersects(const TRect& A, const TRect& B) {
  return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

void Remove(TStdLst& List, const TFStd* Window) { std::erase(List, Window); }

const bool kStdClasses = [] {
  RegisterClasses({&TPanel::StaticClass()});
  return true;
}();

}  // namespace

TAV_DEFINE_COMPONENT(TFStd, TForm, m) {
  m.Field("PanForm", &TFStd::PanForm);
  m.Field("PanCaption", &TFStd::PanCaption);
  m.Field("PanMargin", &TFStd::PanMargin);
  m.Field("PanClient", &TFStd::PanClient);
  m.Method("PanCaptionMouseDown", &TFStd::PanCaptionMouseDown);
  m.Method("PanCaptionDblClick", &TFStd::PanCaptionDblClick);
}

TFStd::TFStd(TComponent* AOwner) : TForm(AOwner ? AOwner : StdParent) {
  (void)kStdClasses;
  ActivateOnShow = true;
  FormCreate();
}

TFStd::~TFStd() { FormDestroy(); }

void TFStd::FormCreate() {
  if (FCreated) return;
  FCreated = true;
  CanActivate = true;
  Closable = true;
  Dockable = false;
  StdList.insert(StdList.begin(), this);
  ActiveColor = kActiveColor;
  InactiveColor = clBtnShadow;
  if (StdParent) SetParent(StdParent);
  DockedSize = FloatSize = Point(Width(), Height());
  PaintCaption(InactiveColor);
}

void TFStd::FormDestroy() {
  if (FDestroyed || !FCreated) return;
  FDestroyed = true;
  if (DockHost) Remove(DockHost->DockedWindows, this);
  DockHost = nullptr;
  // Each docked window leaves the list as it goes.
  while (!DockedWindows.empty()) delete DockedWindows.back();
  ActiveChanged(nullptr, this);
  Remove(StdList, this);
  for (TFStd* w : StdList) {
    if (w->DropTarget == this) w->DropTarget = nullptr;
    if (w->OwnerPalette == this) w->OwnerPalette = nullptr;
  }
  if (ActiveStd == this) {
    ActiveStd = nullptr;
    for (TFStd* w : StdList) {
      if (w->CanActivate && w->Visible() && !IsDestroying(w)) {
        w->Activate();
        break;
      }
    }
  }
}

bool TFStd::AcceptsDock(TFStd*) { return false; }
void TFStd::ActiveChanged(TFStd*, TFStd*) {}
void TFStd::OwnerNotify(TFStd*, bool) {}
void TFStd::WindowDocked(TFStd*) {}

void TFStd::PaintCaption(TColor Color) {
  if (!PanCaption) return;
  PanCaption->SetColor(Color);
  PanCaption->Repaint();
}

void TFStd::SetLastControl(TWinControl* Control) {
  if (LastControl == Control) return;
  if (LastControl) LastControl->RemoveFreeNotification(this);
  LastControl = Control;
  if (LastControl) LastControl->FreeNotification(this);
}

void TFStd::Notification(TComponent* AComponent, TOperation Operation) {
  TForm::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == LastControl) LastControl = nullptr;
}

void TFStd::Activate() {
  if (ActiveStd == this && ActiveMark) return;
  if (Application->Terminated() || FDestroyed) return;
  TFStd* old = ActiveStd != this ? ActiveStd : nullptr;
  if (old) {
    TWinControl* focused = FocusedControl();
    old->SetLastControl(ControlWithin(old, focused) ? focused : nullptr);
    old->ActiveMark = false;
    old->PaintCaption(old->InactiveColor);
    old->ActiveChanged(this, old);
    if (old->OwnerPalette) old->OwnerPalette->OwnerNotify(this, false);
    old->Repaint();
  }
  ActiveStd = this;
  ActiveMark = true;
  PaintCaption(ActiveColor);
  if (!LastControl) SetLastControl(FirstFocusable(this));
  if (LastControl && LastControl->CanFocus()) {
    try {
      LastControl->SetFocus();
    } catch (...) {
      // A control that refuses the focus leaves the window active.
    }
  }
  Remove(StdList, this);
  if (!DockHost) StdList.insert(StdList.begin(), this);
  SetZOrder(true);
  ActiveChanged(this, old);
  if (OwnerPalette) OwnerPalette->OwnerNotify(this, true);
  Repaint();
}

void TFStd::DoShow() {
  TForm::DoShow();
  if (!ActivateOnShow) return;
  if (ActiveStd == this) {
    ActiveMark = false;
    ActiveStd = nullptr;
  }
  Activate();
}

void TFStd::SetToolWindow(bool Value) {
  if (Value == Resizable) return;
  PanForm->SetBorderWidth(0);
  PanForm->SetBevelInner(bvNone);
  if (Value) {
    PanForm->SetBevelOuter(bvNone);
    SetBorderStyle(bsSizeToolWin);
  } else {
    SetBorderStyle(bsDialog);
  }
  Resizable = Value;
}

bool TFStd::QueryClose(bool Interactive) {
  bool agrees = true;
  for (TFStd* w : TStdLst(DockedWindows)) {
    if (!w->QueryClose(true)) {
      agrees = false;
      break;
    }
  }
  if (agrees) agrees = !Modified;
  if (!agrees) {
    if (Interactive)
      Flash(Format("Impossible de fermer %s !", {PanCaption->Caption()}));
    else
      Beep();
  }
  return agrees;
}

void TFStd::Flash(const std::string& Text) {
  if (auto* scroller = dynamic_cast<TScrollingWinControl*>(StdParent)) {
    scroller->ScrollInView(this);
    scroller->Repaint();
  }
  Activate();
  std::unique_ptr<TForm> box;
  if (!Text.empty()) {
    try {
      box.reset(MsgInfoError(Text));
    } catch (const EBusinessErrorException&) {
      // The boxes are off: the blinking alone tells.
    }
    if (box) {
      box->SetFormStyle(fsStayOnTop);
      box->Show();
    }
  }
  for (int i = 0; i < 6; ++i) {
    PaintCaption(InactiveColor);
    StdFlashPause(250);
    PaintCaption(ActiveColor);
    StdFlashPause(250);
  }
  if (box) box->Hide();
  if (ActiveMark) {
    ActiveMark = false;
    ActiveStd = nullptr;
    Activate();
  }
}

void TFStd::ResizeClientTo(int W, int H) {
  SetBounds(Left(), Top(), Width() - PanClient->Width() + W, Height() - PanClient->Height() + H);
}

void TFStd::SetZOrder(bool TopMost) {
  TWinControl* parent = Parent();
  if (!parent) {
    if (TopMost) BringToFront();
    else SendToBack();
    return;
  }
  auto stdAt = [parent](int i) { return dynamic_cast<TFStd*>(parent->Controls(i)); };
  if (TopMost) {
    if (!KeepAbove) {
      // Just below the lowest window kept above.
      for (int i = 0; i < parent->ControlCount(); ++i) {
        TFStd* w = stdAt(i);
        if (w && w != this && w->KeepAbove) {
          PlaceBelow(w);
          return;
        }
      }
    }
    BringToFront();
    return;
  }
  if (KeepAbove) {
    // Just below the highest window that is not a palette.
    for (int i = parent->ControlCount() - 1; i >= 0; --i) {
      TControl* c = parent->Controls(i);
      TFStd* w = stdAt(i);
      if (c != this && c->IsWindowed() && !(w && w->KeepAbove)) {
        PlaceBelow(c);
        return;
      }
    }
  }
  SendToBack();
}

void TFStd::CreateParams(TCreateParams& Params) const {
  TForm::CreateParams(Params);
  // The window draws its own caption bar: no frame of the window system.
  Params.Style &= ~WS_BORDER;
}

int TFStd::WMMouseActivate(int HitTest) {
  Activate();
  return TForm::WMMouseActivate(HitTest);
}

void TFStd::GetTabOrderList(std::vector<TWinControl*>& List) {
  if (this == ActiveStd || this == Screen->ActiveForm()) TForm::GetTabOrderList(List);
}

// ---- caption drag ------------------------------------------------------------

void TFStd::MarkDropTarget(TFStd* Window, bool Marked) {
  if (!Window || !Window->PanForm) return;
  Window->PanForm->SetColor(Marked ? kDropColor : clBtnFace);
  Window->PanForm->Repaint();
}

bool TFStd::FindDockTarget(bool Paint) {
  if (!Moving || !Dockable) return false;
  TRect me = BoundsRect();
  me = Rect(me.Left + 4, me.Top + 4, me.Right - 4, me.Bottom - 4);
  TFStd* target = nullptr;
  for (TFStd* w : StdList) {
    if (w == this || !w->Visible() || w->Parent() != Parent()) continue;
    if (Intersects(me, w->BoundsRect()) && w->AcceptsDock(this)) {
      target = w;
      break;
    }
  }
  if (target == DropTarget) return target != nullptr;
  if (Paint) MarkDropTarget(DropTarget, false);
  DropTarget = target;
  if (Paint) MarkDropTarget(DropTarget, true);
  return target != nullptr;
}

void TFStd::DragStep(const TDragInputState& State) {
  if (State.Pos != DragPos) {
    SetBounds(Left() + State.Pos.X - DragPos.X, Top() + State.Pos.Y - DragPos.Y, Width(), Height());
    DragPos = State.Pos;
    if (Parent()) Parent()->Update();
  }
  if (!DockArmed) {
    DockArmed = !FindDockTarget(false);
  } else if (State.Modifiers.Contains(ssCtrl)) {
    // Ctrl suppresses docking.
    MarkDropTarget(DropTarget, false);
    DropTarget = nullptr;
  } else {
    FindDockTarget(true);
  }
}

void TFStd::PanCaptionMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
  if (Moving) return;
  TDragLoop loop(PanCaption, StdDragInput);
  // The button as the input knows it, not as the event says.
  const TDragInputState first = loop.Read();
  if (!first.Left) return;
  Moving = true;
  DragPos = first.Pos;
  DockArmed = !FindDockTarget(false);
  SavedClip = loop.Clip();
  if (StdParent) {
    const TPoint origin = StdParent->ClientToScreen(Point(0, 0));
    loop.ClipCursor(Bounds(origin.X, origin.Y, StdParent->ClientWidth(), StdParent->ClientHeight()));
  }
  TDragLoop::TEnd end = TDragLoop::deCancelled;
  try {
    end = loop.Run({}, [this](const TDragInputState& State) { DragStep(State); });
  } catch (...) {
    Moving = DockArmed = false;
    MarkDropTarget(DropTarget, false);
    DropTarget = nullptr;
    throw;
  }
  if (SavedClip) loop.ClipCursor(*SavedClip);
  else loop.ClearClip();
  SavedClip.reset();
  Moving = false;
  TFStd* target = DropTarget;
  MarkDropTarget(target, false);
  DropTarget = nullptr;
  if (end == TDragLoop::deReleased && DockArmed && target) DockTo(target, nullptr);
  DockArmed = false;
  if (StdParent) StdParent->Realign();
}

void TFStd::PanCaptionDblClick(TObject*) {
  if (!Resizable) return;
  if (FMaximized) {
    FMaximized = false;
    SetBoundsRect(FNormalBounds);
  } else if (TWinControl* parent = Parent()) {
    auto* scroller = dynamic_cast<TScrollingWinControl*>(parent);
    const bool autoScroll = scroller && scroller->AutoScroll();
    if (scroller) scroller->SetAutoScroll(false);
    FNormalBounds = BoundsRect();
    FMaximized = true;
    SetBounds(0, 0, parent->ClientWidth(), parent->ClientHeight());
    Application->ProcessMessages();
    if (scroller) scroller->SetAutoScroll(autoScroll);
  }
  SetZOrder(false);
  SetZOrder(true);
}

// ---- docking ------------------------------------------------------------------

void TFStd::DockTo(TFStd* Target, TWinControl* Container) {
  if (DockHost || !Target || !Target->AcceptsDock(this)) return;
  if (!Container) Container = Target->DockContainer ? Target->DockContainer : Target->PanClient;
  PanClient->HandleNeeded();
  Container->HandleNeeded();
  Hide();
  SetBounds(Left(), Top(), DockedSize.X, DockedSize.Y);
  Target->ResizeClientTo(Width(), Height());
  PanClient->SetParent(Container);
  DockHost = Target;
  Remove(StdList, this);
  Target->DockedWindows.push_back(this);
  Target->SetLastControl(LastControl);
  Target->Activate();
  Target->WindowDocked(this);
}

void TFStd::Undock() {
  if (!DockHost) return;
  Remove(DockHost->DockedWindows, this);
  DockHost = nullptr;
  StdList.insert(StdList.begin(), this);
  PanClient->SetParent(PanMargin);
  SetLastControl(nullptr);
  SetBounds(Left(), Top(), FloatSize.X, FloatSize.Y);
  Show();
  Activate();
}

// ---- unit routines --------------------------------------------------------------

TFStd* FindStdByEdited(const TKwDicoObject* Obj) {
  for (TFStd* w : StdList)
    if (w->EditedRef && w->EditedRef() == Obj) return w;
  return nullptr;
}

TFStd* FindStdByClass(const TMetaClass& Class) {
  for (TFStd* w : StdList)
    if (w->ClassType().InheritsFrom(Class)) return w;
  return nullptr;
}

bool CloseAllStd() {
  std::vector<TFStd*> agreed;
  bool all = true;
  for (TFStd* w : TStdLst(StdList)) {
    if (!w->Closable) continue;
    if (w->QueryClose(true)) agreed.push_back(w);
    else all = false;
  }
  for (TFStd* w : agreed) delete w;
  return all;
}

void SaveOpenEditors() {
  const TStudioServices& s = StudioServices();
  if (s.SaveFormEditor)
    for (TFStd* w : TStdLst(StdList)) s.SaveFormEditor(w);
  if (s.SaveCodeEditor)
    for (TFStd* w : TStdLst(StdList)) s.SaveCodeEditor(w);
}

bool ControlWithin(const TControl* A, const TControl* B) {
  for (const TControl* c = B; c; c = c->Parent())
    if (c == A) return true;
  return false;
}

TWinControl* FirstFocusable(TFStd* Window) {
  if (!Window) return nullptr;
  std::vector<TWinControl*> list;
  Window->TForm::GetTabOrderList(list);
  for (TWinControl* c : list)
    if (c->TabStop()) return c;
  return list.empty() ? nullptr : list.front();
}
