#include "TavReport2/designer/KwSplitter.h"

#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"

TAV_DEFINE_COMPONENT(TKwSplitter, TGraphicControl, m) {}

TKwSplitter::TKwSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetAlign(alLeft);
  SetWidth(3);
  SetCursor(crHSplit);
}

TKwSplitter::~TKwSplitter() { SetControl(nullptr); }

void TKwSplitter::SetControl(TControl* Value) {
  if (Value == FControl) return;
  if (FControl) FControl->RemoveFreeNotification(this);
  FControl = Value;
  if (FControl) FControl->FreeNotification(this);
}

void TKwSplitter::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FControl) FControl = nullptr;
}

void TKwSplitter::SetBeveled(bool Value) {
  FBeveled = Value;
  Invalidate();
}

TRect TKwSplitter::Grip() const {
  if (Vertical()) {
    const int m = Height() / 2;
    return TRect{0, m - 14, Width(), m + 15};
  }
  const int m = Width() / 2;
  return TRect{m - 14, 0, m + 15, 6};
}

TRect TKwSplitter::GripRect() const {
  const TRect g = Grip();
  return TRect{g.Left - 4, g.Top - 4, g.Right + 4, g.Bottom + 4};
}

bool TKwSplitter::OnGrip(int X, int Y) const {
  const TRect r = GripRect();
  return X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom;
}

int TKwSplitter::ControlSize() const { return Vertical() ? FControl->Width() : FControl->Height(); }

void TKwSplitter::SetControlSize(int Value) {
  if (Vertical())
    FControl->SetWidth(Value);
  else
    FControl->SetHeight(Value);
}

bool TKwSplitter::CanResize(int& NewSize) {
  bool accept = true;
  if (OnCanResize) OnCanResize(this, NewSize, accept);
  return accept;
}

bool TKwSplitter::DoCanResize(int& NewSize) {
  const bool accept = CanResize(NewSize);
  if (accept && AutoSnap && NewSize <= MinSize) NewSize = 0;
  return accept;
}

void TKwSplitter::Paint() {
  TCanvas& c = Canvas();
  const TRect client = ClientRect();
  c.SetBrushColor(Color());
  c.FillRect(client);
  if (FBeveled) {
    TRect r = Vertical() ? TRect{client.Left + 1, client.Top - 2, client.Right - 1, client.Bottom + 2}
                         : TRect{client.Left - 2, client.Top + 1, client.Right + 2, client.Bottom - 1};
    r = TRect{r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1};
    c.SetBrushColor(clBtnHighlight);
    c.FrameRect(r);
    r = TRect{r.Left - 2, r.Top - 2, r.Right - 2, r.Bottom - 2};
    c.SetBrushColor(clBtnShadow);
    c.FrameRect(r);
  }
  const TRect grip = Grip();
  int dx = 0, dy = 0, x = 0, y = 0;
  if (Vertical())
    x = 2, y = Height() / 2 - 9, dy = 3;
  else
    x = Width() / 2 - 9, y = 2, dx = 3;
  c.SetBrushColor(static_cast<TColor>(0xC0D0D0));
  c.FillRect(grip);
  for (int i = 0; i < 7; ++i, x += dx, y += dy) {
    c.SetPixel(x, y, clWhite);
    c.SetPixel(x + 1, y, static_cast<TColor>(0x808080));
    c.SetPixel(x, y + 1, static_cast<TColor>(0x808080));
    c.SetPixel(x + 1, y + 1, static_cast<TColor>(0x808080));
  }
  if (OnPaint) OnPaint(this);
}

void TKwSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  FDblClicked = false;
  if (Button != mbLeft) return;
  if (Shift.Contains(ssDouble)) {
    FDblClicked = true;
    return;
  }
  FDownPos = TPoint{X, Y};
  if (!FControl) return;
  TWinControl* parent = Parent();
  if (!parent) return;
  if (Vertical()) {
    int used = 0;
    for (int i = 0; i < parent->ControlCount(); ++i) {
      TControl* c = parent->Controls(i);
      if (c->Visible() && (c->Align() == alLeft || c->Align() == alRight)) used += c->Width();
    }
    FMaxSize = parent->ClientWidth() - MinSize - used + FControl->Width();
  } else {
    int used = 0;
    for (int i = 0; i < parent->ControlCount(); ++i) {
      TControl* c = parent->Controls(i);
      if (c->Align() == alTop || c->Align() == alBottom) used += c->Height();
    }
    FMaxSize = parent->ClientHeight() - MinSize - used + FControl->Height();
  }
  CalcSplitSize(X, Y, FNewSize, FSplit);
  FSizing = true;
  if (TForm* form = GetParentForm(this); form && form->ActiveControl()) {
    FActiveControl = form->ActiveControl();
    FOldKeyDown = FActiveControl->OnKeyDown;
    FActiveControl->OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState Shift) {
      if (Key == VK_ESCAPE)
        StopSizing();
      else if (FOldKeyDown)
        FOldKeyDown(Sender, Key, Shift);
    };
  }
  if (ResizeStyle == rsLine || ResizeStyle == rsPattern) DrawLine();
}

void TKwSplitter::CalcSplitSize(int X, int Y, int& NewSize, int& Split) const {
  Split = Vertical() ? X - FDownPos.X : Y - FDownPos.Y;
  int s = 0;
  switch (Align()) {
    case alLeft: s = FControl->Width() + Split; break;
    case alRight: s = FControl->Width() - Split; break;
    case alTop: s = FControl->Height() + Split; break;
    case alBottom: s = FControl->Height() - Split; break;
    default: break;
  }
  NewSize = s;
  if (Split != 0) {
    if (s < MinSize)
      NewSize = MinSize;
    else if (s > FMaxSize)
      NewSize = FMaxSize;
    if (NewSize != s) {
      if (Align() == alRight || Align() == alBottom)
        Split += s - NewSize;
      else
        Split += NewSize - s;
    }
  }
}

void TKwSplitter::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  const bool onGrip = OnGrip(X, Y);
  SetCursor(onGrip ? crHandPoint : Vertical() ? crHSplit : crVSplit);
  if (!FSizing || !Shift.Contains(ssLeft) || !FControl) return;
  int n = 0, s = 0;
  CalcSplitSize(X, Y, n, s);
  if (!DoCanResize(n)) return;
  const bool line = ResizeStyle == rsLine || ResizeStyle == rsPattern;
  if (line) DrawLine();
  FNewSize = n;
  FSplit = s;
  if (ResizeStyle == rsUpdate) UpdateControlSize();
  if (line) DrawLine();
}

void TKwSplitter::DrawLine() {
  // The line is painted by the parent's next paint at the split offset.
  FLineVisible = !FLineVisible;
  if (Parent()) Parent()->Invalidate();
}

void TKwSplitter::UpdateControlSize() {
  if (FNewSize == FOldSize || !FControl) return;
  switch (Align()) {
    case alLeft:
      FControl->SetWidth(FNewSize);
      if (FControl->Left() > Left()) FControl->SetLeft(Left() - 1);
      break;
    case alTop:
      FControl->SetHeight(FNewSize);
      if (FControl->Top() > Top()) FControl->SetTop(Top() - 1);
      break;
    case alRight:
    case alBottom: {
      TWinControl* parent = Parent();
      if (parent) parent->DisableAlign();
      if (Align() == alRight) {
        FControl->SetLeft(FControl->Left() + (FControl->Width() - FNewSize));
        FControl->SetWidth(FNewSize);
      } else {
        FControl->SetTop(FControl->Top() + (FControl->Height() - FNewSize));
        FControl->SetHeight(FNewSize);
      }
      if (parent) parent->EnableAlign();
      break;
    }
    default: break;
  }
  Invalidate();
  if (OnMoved) OnMoved(this);
  FOldSize = FNewSize;
}

void TKwSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!FControl) return;
  const bool wasSizing = FSizing;
  if (FLineVisible) DrawLine();
  const bool onGrip = OnGrip(X, Y);
  if (FDblClicked || (onGrip && Button == mbLeft))
    OpenClose();
  else if (wasSizing)
    UpdateControlSize();
  else if (!FDblClicked)
    return;  // the drag ended by Escape: nothing more
  StopSizing();
}

void TKwSplitter::OpenClose() {
  if (!FControl) return;
  if (ControlSize() == 0) {
    if (FSavedSize == 0) FSavedSize = MinSize != 0 ? MinSize : 30;
    SetControlSize(FSavedSize);
    FSavedSize = 0;
  } else {
    FSavedSize = ControlSize();
    SetControlSize(0);
  }
}

void TKwSplitter::StopSizing() {
  if (FControl) {
    if (FLineVisible) DrawLine();
    if (FActiveControl) {
      FActiveControl->OnKeyDown = FOldKeyDown;
      FActiveControl = nullptr;
      FOldKeyDown = nullptr;
    }
  }
  FSizing = false;
  if (OnMoved) OnMoved(this);
}
