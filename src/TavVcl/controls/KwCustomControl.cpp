#include "TavVcl/controls/KwCustomControl.h"

#include "TavVcl/controls/KwLabel.h"
#include "platform/gui/Streaming.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/SysUtils.h"

const TEnumInfo KwCaptionPosInfo{"TKwCaptionPos", {"cpLeft", "cpTop", "cpRight", "cpBottom"}};
const TEnumInfo KwEditModeInfo{"TEditMode", {"emStandard", "emLock", "emDisabled", "emDetail", "emKey", "emKeyDisabled"}};

namespace {

struct TModeBehaviour {
  bool Enabled;
  TCursor Cursor;
  bool TabStop;
  bool ReadOnly;
};
// In TEditMode order.
const TModeBehaviour kModes[6] = {
    {true, crDefault, true, false},  // emStandard
    {true, crArrow, false, true},    // emLock
    {false, crArrow, false, true},   // emDisabled
    {true, crArrow, false, true},    // emDetail
    {true, crDefault, true, false},  // emKey
    {false, crArrow, false, true},   // emKeyDisabled
};

TPoint LabelTextExtent(TKwLabel* label) {
  TBitmap measure(1, 1);
  measure.Canvas().SetFont(label->Font());
  return measure.Canvas().TextExtent(label->Caption());
}
}  // namespace

TAV_DEFINE_ABSTRACT(TKwCustomControl, TCustomControl, m) {
  m.Integer("CaptionColor", &TKwCustomControl::CaptionColor, &TKwCustomControl::SetCaptionColor)
      .Default(clWindowText)
      .WithIdents(ColorIdents());
}

TKwCustomControl::TKwCustomControl(TComponent* AOwner) : TCustomControl(AOwner) {
  KwCtrlsInitialize();
  FCaptionLabel = new TKwLabel(this);
  FCaptionLabel->FreeNotification(this);
  FBorderColor = XP_EDIT_ACTIVE_BORDER;
  FDesignInfo = TDesignInfo{};
  FCaptionLabel->MinSpace = 0;
  FCaptionLabel->SetFocusControl(this);
  FCaptionLabel->SetTransparent(true);
  FCaptionLabel->SetVisible(false);
  SetCaptionPos(cpLeft);
  FEditMode = emStandard;
  SetParentColor(false);
  SetColor(GetModeColor(emStandard));
  SetParentFont(false);
  Font().Assign(&DefaultCanvas()->Font());
  Font().SetColor(GetModeFontColor(emStandard));
}

TKwCustomControl::~TKwCustomControl() {
  Destroying();
  if (FCaptionLabel) FCaptionLabel->RemoveFreeNotification(this);
}

void TKwCustomControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FCaptionLabel) FCaptionLabel = nullptr;
  if (Operation == opRemove && AComponent == FInnerEdit) FInnerEdit = nullptr;
}

// ---- caption --------------------------------------------------------------------

void TKwCustomControl::SetCaption(const std::string& Value) {
  std::string t = Trim(Value);
  FCaption = (t.empty() && !Value.empty()) ? std::string(" ") : t;
  SelectCaption();
}

void TKwCustomControl::SetDefaultCaption(const std::string& Value) {
  FDefaultCaption = Trim(Value);
  SelectCaption();
}

void TKwCustomControl::SelectCaption() {
  if (FCaptionLabel) FCaptionLabel->SetCaption(FCaption.empty() ? FDefaultCaption : FCaption);
  UpdateCaptionPos(false);
}

void TKwCustomControl::SetCaptionPos(TKwCaptionPos Value) {
  FCaptionPos = Value;
  UpdateCaptionPos(false);
}

TColor TKwCustomControl::CaptionColor() const { return FCaptionLabel ? FCaptionLabel->Font().Color() : clWindowText; }
void TKwCustomControl::SetCaptionColor(TColor Value) {
  if (FCaptionLabel) FCaptionLabel->Font().SetColor(Value);
}

int TKwCustomControl::MinSpace() const { return FCaptionLabel ? FCaptionLabel->MinSpace : 0; }
void TKwCustomControl::SetMinSpace(int Value) {
  if (!FCaptionLabel || FCaptionLabel->MinSpace == Value) return;
  FCaptionLabel->MinSpace = Value;
  UpdateCaptionPos(false);
}

int TKwCustomControl::GetCaptionWidth() const { return FCaptionLabel ? LabelTextExtent(FCaptionLabel).X : 0; }

void TKwCustomControl::UpdateCaptionPos(bool Force) {
  if (!FCaptionLabel) return;
  if (!ComponentState().Contains(csLoading) && HandleAllocated())
    (CaptionByRules(Force) ? PlaceCaptionByRules : PlaceCaption)(this, FCaptionLabel, FCaptionPos, 2);
  else if (Parent() && FCaptionLabel->Parent() != Parent())
    FCaptionLabel->SetParent(Parent());
}

void TKwCustomControl::SetDefaultPicture(const std::string& Name) { FDefaultPicture = Trim(Name); }

// ---- edit modes -----------------------------------------------------------------

void TKwCustomControl::SetEditMode(TEditMode Mode) {
  FEditMode = (FRightTag == 1 || FRightTag == 2) ? emDisabled : Mode;
  EditStateChanged();
}

void TKwCustomControl::SetEditState(TEditState Value) {
  FEditState = Value;
  EditStateChanged();
}

void TKwCustomControl::SetRightTag(int Value) {
  FRightTag = Value;
  if (Value == 2) SetVisible(false);
  if (Value == 1 || Value == 2) SetEditMode(emDisabled);
}

void TKwCustomControl::SetBorderStyle(TFormBorderStyle Value) {
  FBorderStyle = Value;
  RecreateWnd();
}

bool TKwCustomControl::CanClickButton() const {
  return !FEditState.Contains(emLock) && !FEditState.Contains(emDisabled) && !FEditState.Contains(emDetail) &&
         FEditMode == emStandard;
}
bool TKwCustomControl::CanEdit() const { return CanClickButton(); }

TEditMode TKwCustomControl::GetCurrentMode() const {
  if (FEditState.Contains(emKey))
    return FEditState.Contains(emDisabled) || FEditState.Contains(emDetail) ? emKeyDisabled : emKey;
  if (FEditState.Contains(emDisabled)) return emDisabled;
  if (FEditState.Contains(emDetail)) return emDetail;
  if (FEditState.Contains(emLock)) return emLock;
  return FEditMode;
}

TColor TKwCustomControl::GetModeColor(TEditMode Mode) const {
  if (VclVer >= 4) return (FFocused ? EMBkColorFocused4 : EMBkColorNormal4)[Mode];
  if (VclVer == 3) return (FFocused ? EMBkColor3 : EMBkColor4)[Mode];
  return (FFocused ? EMBkColor1 : EMBkColor2)[Mode];
}

TColor TKwCustomControl::GetModeFontColor(TEditMode Mode) const {
  if (FFocused) return EMTxColor1[Mode];
  return VclVer < 4 ? EMTxColor2[Mode] : EMTxColor2_4[Mode];
}

void TKwCustomControl::EditStateChanged() {
  FUpdating = true;
  struct Clear {
    bool& Flag;
    ~Clear() { Flag = false; }
  } clear{FUpdating};
  TEditMode m = GetCurrentMode();
  const TModeBehaviour& b = kModes[m];
  SetCursor(b.Cursor);
  SetEnabled(b.Enabled);
  SetTabStop(b.TabStop);
  if (FInnerEdit) {
    FInnerEdit->SetCursor(Cursor());
    FInnerEdit->SetEnabled(Enabled());
    FInnerEdit->SetReadOnly(b.ReadOnly);
    FInnerEdit->SetTabStop(TabStop());
    if (b.ReadOnly && FInnerEdit->Focused())
      if (TForm* f = GetParentForm(this)) SafeSetFocus(f);
  }
  SetColor(GetModeColor(m));
  Font().SetColor(GetModeFontColor(m));
  if (OnEditStateChange) OnEditStateChange(this);
  if (HandleAllocated()) Invalidate();
}

void TKwCustomControl::FocusEnter() {
  FFocused = true;
  SetColor(GetModeColor(GetCurrentMode()));
  Font().SetColor(GetModeFontColor(GetCurrentMode()));
}

void TKwCustomControl::FocusExit() {
  FFocused = false;
  SetColor(GetModeColor(GetCurrentMode()));
  Font().SetColor(GetModeFontColor(GetCurrentMode()));
}

// ---- layout ---------------------------------------------------------------------

void TKwCustomControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  int oldLeft = Left();
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (FCaptionPos == cpLeft && FCaptionLabel && FCaptionLabel->Visible() && Left() != oldLeft)
    RealignControlsX(Parent(), oldLeft);
  UpdateCaptionPos(false);
}

void TKwCustomControl::SetParent(TWinControl* AParent) {
  TWinControl* old = Parent();
  TCustomControl::SetParent(AParent);
  if (old && old != AParent && !old->ComponentState().Contains(csDestroying) && FCaptionLabel &&
      FCaptionLabel->Visible() && FCaptionPos == cpLeft)
    RealignControlsX(old, Left());
  if (!ComponentState().Contains(csDestroying)) UpdateCaptionPos(false);
}

void TKwCustomControl::Update() {
  TCustomControl::Update();
  if (FCaptionLabel) FCaptionLabel->Update();
}

void TKwCustomControl::CreateParams(TCreateParams& Params) const {
  TCustomControl::CreateParams(Params);
  if (FBorderStyle == bsSingle) {
    if (Ctl3D())
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    else
      Params.Style |= WS_BORDER;
  }
}

void TKwCustomControl::CreateWnd() {
  TCustomControl::CreateWnd();
  UpdateCaptionPos(true);
}

void TKwCustomControl::Loaded() {
  TCustomControl::Loaded();
  if (!ComponentState().Contains(csDesigning) && FDesignInfo.Version >= 101 && FCaptionLabel) {
    if (Parent() && FCaptionLabel->Parent() != Parent()) FCaptionLabel->SetParent(Parent());
    FCaptionLabel->SetBoundsRect(FDesignInfo.LabelRect);
    // Shown as designed: the rules that would show it do not run while the
    // captions are not realigned.
    FCaptionLabel->SetVisible(FDesignInfo.LabelVisible && Visible());
  } else {
    UpdateCaptionPos(true);
  }
}

// ---- streaming ---------------------------------------------------------------------

void TKwCustomControl::DefineProperties(TFiler& Filer) {
  TCustomControl::DefineProperties(Filer);
  Filer.DefineProperty(
      "DesignInfo", [this](TReader& r) { ReadDesignInfo(r); }, [this](TWriter& w) { WriteDesignInfo(w); }, true);
}

void TKwCustomControl::WriteDesignInfo(TWriter& Writer) {
  FDesignInfo.Version = 101;
  Writer.WriteListBegin();
  Writer.WriteInteger(FDesignInfo.Version);
  Writer.WriteBoolean(FDesignInfo.Flag1);
  Writer.WriteBoolean(FDesignInfo.Flag2);
  Writer.WriteWideString(FDesignInfo.Text);
  TRect r = FCaptionLabel ? FCaptionLabel->BoundsRect() : TRect{};
  Writer.WriteInteger(r.Left);
  Writer.WriteInteger(r.Top);
  Writer.WriteInteger(r.Right);
  Writer.WriteInteger(r.Bottom);
  Writer.WriteBoolean(FCaptionLabel && FCaptionLabel->Visible());
  Writer.WriteListEnd();
}

void TKwCustomControl::ReadDesignInfo(TReader& Reader) {
  TDesignInfo d;
  Reader.ReadListBegin();
  d.Version = Reader.ReadInteger();
  d.Flag1 = Reader.ReadBoolean();
  d.Flag2 = Reader.ReadBoolean();
  d.Text = Reader.ReadString();
  if (d.Version >= 101) {
    d.LabelRect.Left = Reader.ReadInteger();
    d.LabelRect.Top = Reader.ReadInteger();
    d.LabelRect.Right = Reader.ReadInteger();
    d.LabelRect.Bottom = Reader.ReadInteger();
    d.LabelVisible = Reader.ReadBoolean();
  }
  Reader.ReadListEnd();
  FDesignInfo = d;
}

// ---- messages ---------------------------------------------------------------------

void TKwCustomControl::WndProc(TMessage& Message) {
  if (Message.Msg == TM_THEMECHANGED) {
    TMThemeChanged();
    return;
  }
  TCustomControl::WndProc(Message);
}

void TKwCustomControl::TMThemeChanged() {
  bool xp = KwThemeIsXp();
  FBorderStyle = xp ? bsNone : bsSingle;
  SetCtl3D(!xp);
  SetBorderWidth(xp ? 2 : 0);
  RecreateWnd();
}

bool TKwCustomControl::WMEraseBkgnd(TCanvas& Canvas) {
  if (FEraseBackground) return TCustomControl::WMEraseBkgnd(Canvas);
  return true;
}

void TKwCustomControl::WMSetFocus(TWinControl* Previous) {
  TCustomControl::WMSetFocus(Previous);
  if (FCaptionLabel) {
    FCaptionLabel->ControlFocused = true;
    if (FCaptionLabel->Visible() && FCaptionLabel->ShowFocusRect) FCaptionLabel->Invalidate();
  }
  FocusEnter();
}

void TKwCustomControl::WMKillFocus(TWinControl* Next) {
  TCustomControl::WMKillFocus(Next);
  if (FCaptionLabel) {
    FCaptionLabel->ControlFocused = false;
    if (FCaptionLabel->Visible() && FCaptionLabel->ShowFocusRect) FCaptionLabel->Invalidate();
  }
  FocusExit();
}

void TKwCustomControl::WMNCPaint(TCanvas& Canvas) {
  if (!(KwThemeIsXp() && BorderWidth() > 0)) {
    TCustomControl::WMNCPaint(Canvas);
    return;
  }
  TMargins m = NonClientMargins();
  TRect window = Rect(0, 0, Width(), Height());
  TRect client = Rect(m.Left, m.Top, Width() - m.Right, Height() - m.Bottom);
  int saved = Canvas.SaveDC();
  TColor brush = Canvas.BrushColor();
  // An inner ring in the control's colour, then the outer frame.
  Canvas.ExcludeClipRect(client);
  Canvas.SetBrushColor(Color());
  Canvas.FillRect(Rect(window.Left + 1, window.Top + 1, window.Right - 1, window.Bottom - 1));
  Canvas.RestoreDC(saved);
  saved = Canvas.SaveDC();
  Canvas.ExcludeClipRect(Rect(client.Left - 1, client.Top - 1, client.Right + 1, client.Bottom + 1));
  Canvas.SetBrushColor(FBorderColor);
  Canvas.FillRect(window);
  Canvas.RestoreDC(saved);
  Canvas.SetBrushColor(brush);
}

std::string TKwCustomControl::ClipboardText() const { return FInnerEdit ? FInnerEdit->Text() : Text(); }

bool TKwCustomControl::TextIsSecret() const { return FInnerEdit && FInnerEdit->PasswordChar() != 0; }

void TKwCustomControl::SetInnerEdit(TCustomEdit* Edit) {
  if (FInnerEdit) FInnerEdit->RemoveFreeNotification(this);
  FInnerEdit = Edit;
  if (FInnerEdit) FInnerEdit->FreeNotification(this);
}

int TKwCustomControl::WMMouseActivate(int HitTest) {
  if (KeyboardShiftState().Contains(ssShift) && GetKeyState(VK_RBUTTON) < 0 && !CanEdit()) {
    // A masked password never leaves its control.
    if (!TextIsSecret()) SetClipboardText(ClipboardText());
    Beep();
  }
  if (!ComponentState().Contains(csDesigning) && (FEditMode == emLock || FEditMode == emDisabled))
    return MA_NOACTIVATEANDEAT;
  return TCustomControl::WMMouseActivate(HitTest);
}

void TKwCustomControl::CMEnabledChanged() {
  TCustomControl::CMEnabledChanged();
  if (Enabled() && (FRightTag == 1 || FRightTag == 2)) {
    SetEnabled(false);
    return;
  }
  if (FCaptionLabel) FCaptionLabel->SetEnabled(Enabled());
  if (!FUpdating) {
    if (Enabled())
      FEditState.Exclude(emDisabled);
    else
      FEditState.Include(emDisabled);
    EditStateChanged();
  }
}

void TKwCustomControl::CMMouseEnter() {
  TCustomControl::CMMouseEnter();
  MouseEnter();
}

void TKwCustomControl::CMMouseLeave() {
  TCustomControl::CMMouseLeave();
  MouseLeave();
}

void TKwCustomControl::CMVisibleChanged() {
  TCustomControl::CMVisibleChanged();
  if (Visible() && FRightTag == 2) {
    SetVisible(false);
    return;
  }
  if (!FCaptionLabel) return;
  if (ComponentState().Contains(csDesigning)) {
    if (!FCaptionLabel->Visible()) FCaptionLabel->SetVisible(true);
  } else {
    FCaptionLabel->SetVisible(Visible());
  }
}
