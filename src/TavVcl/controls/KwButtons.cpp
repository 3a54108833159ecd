#include "TavVcl/controls/KwButtons.h"

#include <memory>

#include "TavVcl/controls/KwCustomControl.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/controls/KwRtImages.h"
#include "platform/gui/Actions.h"
#include "platform/gui/TypInfo.h"

namespace {
const TEnumInfo BtnAlignmentInfo{"TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"}};
const TEnumInfo ImagePosInfo{"TKwImagePos", {"ipLeft", "ipTop"}};

// A speed button cell of the SpeedButtonXP strip: 32 x 38 at a 39 pitch.
constexpr int kSpeedCellW = 32, kSpeedCellH = 38;
// A push button cell: 75 x 23 at a 24 pitch.
constexpr int kButtonCellW = 75, kButtonCellH = 23;

int ImageID(const std::string& Name) {
  return KwBmpManager && !Name.empty() ? KwBmpManager->GetBitmapID(Name) : -1;
}
TPoint ImageSize(int ID) { return ID >= 0 && KwBmpManager ? KwBmpManager->GetBitmapSize(ID) : TPoint{0, 0}; }

TColor ParentColorOf(const TControl* c) { return c->Parent() ? c->Parent()->Color() : c->Color(); }

TRect Shrink(TRect r, int dx, int dy) { return Rect(r.Left + dx, r.Top + dy, r.Right - dx, r.Bottom - dy); }

// Caption text at R (moved by Offset) in Color.
void DrawCaption(TCanvas& DC, const std::string& Text, TRect R, uint32_t Flags, TColor Color, int Offset = 0) {
  R = Rect(R.Left + Offset, R.Top + Offset, R.Right + Offset, R.Bottom + Offset);
  DC.Font().SetColor(Color);
  DC.DrawText(Text, R, Flags);
}

// Both the speed and the push button: hot while the cursor is over the
// client area. Answers whether the state changed.
bool RefreshHot(const TControl& Control, TKwBtnStates& State, bool PopupPart) {
  TPoint p = Control.ScreenToClient(GetCursorPos());
  if (Control.ClientRect().Contains(p)) {
    if (State.Contains(bsOver) && State.Contains(bsMouseIn)) return false;
    State.Include(bsOver);
    State.Include(bsMouseIn);
    if (PopupPart && p.X >= Control.Width() - KwPopupPartWidth) State.Include(bsPopupIn);
    return true;
  }
  if (!State.Contains(bsOver) && !State.Contains(bsMouseIn)) return false;
  State.Exclude(bsOver);
  State.Exclude(bsMouseIn);
  State.Exclude(bsPopupIn);
  return true;
}

TKwBtnStates Keep(TKwBtnStates S, std::initializer_list<TKwBtnState> Kept) {
  TKwBtnStates r;
  for (TKwBtnState b : Kept)
    if (S.Contains(b)) r.Include(b);
  return r;
}
}  // namespace

// ---- TKwCustomSpeedButton ---------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwCustomSpeedButton, TGraphicControl, m) {}

TAV_DEFINE_COMPONENT(TKwSpeedButton, TKwCustomSpeedButton, m) {
  m.Component(
      "Action", TBasicAction::StaticClass(), [](const TKwSpeedButton* b) { return GetControlAction(b); },
      [](TKwSpeedButton* b, TBasicAction* a) { SetControlAction(b, a); });
  m.String("Caption", &TControl::Caption, &TControl::SetCaption);
  m.Enum("Alignment", BtnAlignmentInfo, &TKwCustomSpeedButton::Alignment, &TKwCustomSpeedButton::SetAlignment)
      .Default(taCenter);
  m.Boolean("AllowAllUp", &TKwCustomSpeedButton::AllowAllUp, &TKwCustomSpeedButton::SetAllowAllUp).Default(1);
  m.Integer("GroupIndex", &TKwCustomSpeedButton::GroupIndex, &TKwCustomSpeedButton::SetGroupIndex).Default(0);
  m.Boolean("Down", &TKwCustomSpeedButton::Down, &TKwCustomSpeedButton::SetDown).Default(0);
  m.Boolean("Flat", &TKwCustomSpeedButton::Flat, &TKwCustomSpeedButton::SetFlat).Default(0);
  m.String("Image", &TKwCustomSpeedButton::Image, &TKwCustomSpeedButton::SetImage);
  m.Enum("ImagePos", ImagePosInfo, &TKwCustomSpeedButton::ImagePos, &TKwCustomSpeedButton::SetImagePos)
      .Default(ipLeft);
  m.Boolean("PopupBtn", &TKwCustomSpeedButton::PopupBtn, &TKwCustomSpeedButton::SetPopupBtn).Default(0);
  m.Component("PopupMenu", TKwPopupMenu::StaticClass(), &TKwCustomSpeedButton::PopupMenu,
              &TKwCustomSpeedButton::SetPopupMenu);
  m.Boolean("ShowCaption", &TKwCustomSpeedButton::ShowCaption, &TKwCustomSpeedButton::SetShowCaption).Default(1);
  m.Event("OnPopup", static_cast<TNotifyEvent TKwSpeedButton::*>(&TKwCustomSpeedButton::OnPopup));
}

TKwCustomSpeedButton::TKwCustomSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  KwCtrlsInitialize();
  SetBounds(0, 0, 23, 22);
  FControlStyle.Include(csOpaque);
  SetCursor(crHandPoint);
}

TKwCustomSpeedButton::~TKwCustomSpeedButton() = default;

void TKwCustomSpeedButton::SetDown(bool Value) {
  if (FGroupIndex == 0) return;
  if (!Value && !FAllowAllUp) return;
  if (Value)
    FState.Include(bsChecked);
  else
    FState.Exclude(bsChecked);
  FState.Exclude(bsMouseIn);
  FState.Exclude(bsOver);
  FState.Exclude(bsTracking);
  Invalidate();
  TurnSiblingsOff();
}

void TKwCustomSpeedButton::SetGroupIndex(int Value) {
  FGroupIndex = Value;
  if (Value == 0) FState.Exclude(bsChecked);
  Invalidate();
}

void TKwCustomSpeedButton::ForEachSibling(const std::function<void(TKwCustomSpeedButton*)>& Step) {
  if (!Parent()) return;
  for (int i = 0; i < Parent()->ControlCount(); ++i)
    if (auto* b = dynamic_cast<TKwCustomSpeedButton*>(Parent()->Controls(i));
        b && b != this && b->FGroupIndex == FGroupIndex)
      Step(b);
}

void TKwCustomSpeedButton::SetAllowAllUp(bool Value) {
  FAllowAllUp = Value;
  bool anyDown = Down();
  ForEachSibling([&](TKwCustomSpeedButton* b) {
    b->FAllowAllUp = Value;
    anyDown = anyDown || b->Down();
  });
  if (!Value && !anyDown) SetDown(true);
}

void TKwCustomSpeedButton::TurnSiblingsOff() {
  ForEachSibling([](TKwCustomSpeedButton* b) {
    if (auto* a = dynamic_cast<TCustomAction*>(GetControlAction(b)); a && a->Checked()) a->SetChecked(false);
    b->FState.Exclude(bsChecked);
    b->Invalidate();
  });
}

void TKwCustomSpeedButton::SetFlat(bool Value) {
  if (Value == FFlat) return;
  FFlat = Value;
  if (Value)
    FControlStyle.Exclude(csOpaque);
  else
    FControlStyle.Include(csOpaque);
  Invalidate();
}

void TKwCustomSpeedButton::SetImage(const std::string& Value) {
  if (Value == FImage) return;
  FImage = Value;
  Invalidate();
}

void TKwCustomSpeedButton::SetImagePos(TKwImagePos Value) {
  FImagePos = Value;
  if (!FImage.empty()) Invalidate();
}

void TKwCustomSpeedButton::SetThemedFrame(bool Value) {
  if (Value == FThemedFrame) return;
  FThemedFrame = Value;
  Invalidate();
}

void TKwCustomSpeedButton::SetShowCaption(bool Value) {
  if (Value == FShowCaption) return;
  FShowCaption = Value;
  Invalidate();
}

void TKwCustomSpeedButton::SetPopupBtn(bool Value) {
  if (Value == FPopupBtn) return;
  FPopupBtn = Value;
  Invalidate();
}

void TKwCustomSpeedButton::SetPopupMenu(TKwPopupMenu* Value) {
  if (FPopupMenu && FPopupMenu != Value) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (Value) Value->FreeNotification(this);
  SetPopupBtn(Value != nullptr);
}

void TKwCustomSpeedButton::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupMenu) {
    FPopupMenu = nullptr;
    SetPopupBtn(false);
  }
}

void TKwCustomSpeedButton::Refresh() {
  if (RefreshHot(*this, FState, FPopupBtn)) Repaint();
}

void TKwCustomSpeedButton::Click() { FClicked = true; }
void TKwCustomSpeedButton::DblClick() { FClicked = true; }

void TKwCustomSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button != mbLeft) return;
  if (!FState.Contains(bsTracking)) {
    if (!Shift.Contains(ssDouble)) FClicked = false;
    FState = Keep(FState, {bsChecked, bsOver});
    FState.Include(bsMouseIn);
    FState.Include(bsTracking);
    if (OverPopupPart(X)) FState.Include(bsPopupIn);
    Repaint();
    if (FPopupBtn && FState.Contains(bsPopupIn) && !DropDown()) return;
  }
  TGraphicControl::MouseDown(Button, Shift, X, Y);
}

// The drop-down part was pressed: the menu (or OnPopup) runs while the
// button stays hot, then the state follows the cursor; no click.
bool TKwCustomSpeedButton::DropDown() {
  if (!FPopupShowing) {
    FPopupShowing = true;
    FState.Exclude(bsTracking);
    FState.Include(bsOver);
    Repaint();
    FPopupPos = ClientToScreen({0, Height()});
    TComponentWatch watch(this);
    if (FPopupMenu)
      FPopupMenu->Popup(FPopupPos.X, FPopupPos.Y);
    else if (OnPopup)
      OnPopup(this);
    // The pending messages may free the button (a released form).
    Application->ProcessMessages();
    if (!watch.Target()) return false;
  }
  FState = Keep(FState, {bsChecked});
  if (ClientRect().Contains(ScreenToClient(GetCursorPos()))) FState.Include(bsOver);
  Repaint();
  FClicked = false;
  FPopupShowing = false;
  return true;
}

void TKwCustomSpeedButton::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!Shift.Contains(ssLeft)) FState = Keep(FState, {bsChecked, bsOver});
  if (!FState.Contains(bsTracking)) return;
  bool inside = ClientRect().Contains({X, Y});
  if (inside && !FState.Contains(bsMouseIn)) {
    FState.Include(bsMouseIn);
    if (OverPopupPart(X)) FState.Include(bsPopupIn);
    Repaint();
  } else if (!inside && FState.Contains(bsMouseIn)) {
    FState.Exclude(bsMouseIn);
    FState.Exclude(bsPopupIn);
    Repaint();
  }
}

void TKwCustomSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft || !FState.Contains(bsTracking)) return;
  bool wasIn = FState.Contains(bsMouseIn);
  FState = Keep(FState, {bsChecked, bsOver});
  Repaint();
  if (!wasIn) return;
  if (FGroupIndex != 0) {
    if (!Down())
      SetDown(true);
    else if (FAllowAllUp)
      SetDown(false);
    else
      FClicked = false;
  }
  Repaint();
  if (FClicked) TGraphicControl::Click();
}

void TKwCustomSpeedButton::CMMouseEnter() {
  FState.Include(bsOver);
  Repaint();
}

void TKwCustomSpeedButton::CMMouseLeave() {
  if (FPopupShowing) return;
  FState.Exclude(bsOver);
  Repaint();
}

void TKwCustomSpeedButton::CMEnabledChanged() {
  TGraphicControl::CMEnabledChanged();
  Repaint();
}

void TKwCustomSpeedButton::CMTextChanged() {
  TGraphicControl::CMTextChanged();
  Repaint();
}

void TKwCustomSpeedButton::PaintFrame(TCanvas& DC, int CellTop) {
  TBitmap* strip = KwPictures.SpeedButtonXP;
  if (!FThemedFrame || !strip || !KwThemeManager) return;
  int id = KwThemeManager->SpeedButtonID;
  DrawNineSlice(DC, Rect(0, 0, Width(), Height()), strip->Canvas(), Bounds(0, CellTop, kSpeedCellW, kSpeedCellH), 3,
                  [&DC, id](int X, int Y, int SX, int SY) {
                    KwBmpManager->DrawImage(DC, X, Y, 3, 3, id, SX, SY);
                  });
  if (FPopupBtn)
    DC.StretchBlt(Width() - KwPopupPartWidth, 1, 2, Height() - 2, strip->Canvas(), 0, CellTop, 2, kSpeedCellH);
}

void TKwCustomSpeedButton::PaintContent(TCanvas& DC, TKwBtnStates S) {
  TRect r = ClientRect();
  if (FPopupBtn) r.Right -= KwPopupPartWidth;
  int id = ImageID(FImage);
  TPoint size = ImageSize(id);
  std::string caption = Caption();
  TPoint imagePos;
  if (!caption.empty() && FShowCaption) {
    DC.Brush().Style = bsClear;
    r = Shrink(r, 3, 1);
    r.Bottom -= 2;
    TRect text = r;
    if (id >= 0) {
      if (FImagePos == ipTop)
        text.Top += 4 + size.Y;
      else
        text.Left += size.X + 4;
    }
    uint32_t flags = DT_SINGLELINE | DT_VCENTER |
                     (FAlignment == taCenter ? DT_CENTER : FAlignment == taRightJustify ? DT_RIGHT : DT_LEFT);
    bool pushed = S.Contains(bsChecked) || S.Contains(bsMouseIn);
    if (!pushed && !Enabled()) {
      DrawCaption(DC, caption, text, flags, clBtnHighlight, 1);
      DrawCaption(DC, caption, text, flags, clBtnShadow);
    } else if (pushed && !S.Contains(bsPopupIn)) {
      DrawCaption(DC, caption, text, flags, S.Contains(bsMouseIn) ? clWhite : Font().Color(), 1);
    } else {
      DrawCaption(DC, caption, text, flags, Font().Color());
    }
    if (FImagePos == ipTop)
      imagePos = {r.Left + (r.Width() - size.X) / 2, r.Top};
    else
      imagePos = {r.Left, r.Top + (r.Height() - size.Y) / 2};
  } else {
    imagePos = {r.Left + (r.Width() - size.X) / 2, r.Top + (r.Height() - size.Y) / 2};
  }
  if (id < 0) return;
  if (S.Contains(bsChecked) || (S.Contains(bsOver) && S.Contains(bsTracking))) imagePos = {imagePos.X + 1, imagePos.Y + 1};
  if (!Enabled())
    KwBmpManager->DrawDisabledImage(DC, id, imagePos.X, imagePos.Y);
  else
    KwBmpManager->DrawImage(DC, id, imagePos.X, imagePos.Y);
}

void TKwCustomSpeedButton::Paint() {
  if (Width() <= 0 || Height() <= 0) return;
  TBitmap bmp(Width(), Height());
  TCanvas& dc = bmp.Canvas();
  dc.SetFont(Font());
  TKwBtnStates s = FState;
  if (!FFlat) s.Include(bsOver);
  FillRectEx(dc, ClientRect(), ParentColorOf(this));
  if (s.Contains(bsChecked) || s.Contains(bsOver) || s.Contains(bsTracking)) {
    int cell = s.Contains(bsMouseIn) ? 39 : s.Contains(bsChecked) ? 78 : 0;
    if (FPopupBtn && s.Contains(bsPopupIn)) {
      // Only the drop-down part looks hot or pressed.
      PaintFrame(dc, 0);
      PaintContent(dc, s);
      dc.SaveDC();
      dc.IntersectClipRect(Rect(Width() - KwPopupPartWidth, 0, Width(), Height()));
      PaintFrame(dc, cell);
      dc.RestoreDC(-1);
    } else {
      PaintFrame(dc, cell);
      PaintContent(dc, s);
    }
  } else {
    PaintContent(dc, s);
  }
  if (FPopupBtn) {
    int x = Width() - 8, y = Height() / 2;
    dc.MoveTo(x, y);
    dc.LineTo(x - 2, y - 2);
    dc.LineTo(x + 2, y - 2);
    dc.LineTo(x, y);
    dc.LineTo(x, y - 2);
  }
  Canvas().BitBlt(0, 0, Width(), Height(), dc, 0, 0);
}

// ---- TKwButton --------------------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwButton, TCustomControl, m) {
  m.String("Caption", &TKwButton::GetCaption, &TKwButton::SetCaption);
  m.Boolean("Cancel", &TKwButton::Cancel, &TKwButton::SetCancel).Default(0);
  m.Boolean("Default", &TKwButton::Default, &TKwButton::SetDefault).Default(0);
  m.Boolean("DrawActiveBorders", &TKwButton::DrawActiveBorders, &TKwButton::SetDrawActiveBorders).Default(1);
  m.String("Image", &TKwButton::Image, &TKwButton::SetImage);
  m.String("MenuItems", &TKwButton::MenuItems, &TKwButton::SetMenuItems);
  m.Integer("ModalResult", &TKwButton::ModalResult, &TKwButton::SetModalResult).Default(mrNone);
  m.Event("OnMenuItemClick", &TKwButton::OnMenuItemClick, "TKwMenuItemClick");
  m.Event("OnPopup", &TKwButton::OnPopup, "TKwOnPopup");
}

TKwButton::TKwButton(TComponent* AOwner) : TCustomControl(AOwner) {
  KwCtrlsInitialize();
  FControlStyle.Include(csOpaque);
  SetBounds(0, 0, 75, 20);
  SetTabStop(true);
  SetCursor(crHandPoint);
}

TKwButton::~TKwButton() = default;

void TKwButton::SetCaption(const std::string& Value) {
  TControl::SetCaption(Value);
  Invalidate();
}

void TKwButton::SetImage(const std::string& Value) {
  FImage = Value;
  Invalidate();
}

void TKwButton::SetDefault(bool Value) {
  FDefault = Value;
  if (Value)
    FState.Include(bsDefault);
  else
    FState.Exclude(bsDefault);
  Invalidate();
}

void TKwButton::SetDrawActiveBorders(bool Value) {
  FDrawActiveBorders = Value;
  Invalidate();
}

void TKwButton::CreateWnd() {
  TCustomControl::CreateWnd();
  FActive = FDefault;
}

void TKwButton::SetPrevDefault(TKwButton* Value) {
  if (FPrevDefault && FPrevDefault != Value) FPrevDefault->RemoveFreeNotification(this);
  FPrevDefault = Value;
  if (Value) Value->FreeNotification(this);
}

void TKwButton::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPrevDefault) FPrevDefault = nullptr;
}

TKwButton* TKwButton::DefaultSibling() const {
  auto* form = dynamic_cast<TForm*>(Owner());
  if (!form) return nullptr;
  for (int i = 0; i < form->ComponentCount(); ++i)
    if (auto* b = dynamic_cast<TKwButton*>(form->Components(i)); b && b != this && b->FState.Contains(bsDefault))
      return b;
  return nullptr;
}

void TKwButton::IncludeFocusBorder() {
  if (!dynamic_cast<TForm*>(Owner())) return;
  if (TKwButton* b = DefaultSibling()) {
    b->FState.Exclude(bsDefault);
    b->Invalidate();
    SetPrevDefault(b);
  }
  FState.Include(bsDefault);
}

void TKwButton::ExcludeFocusBorder() {
  if (!FPrevDefault) return;
  FPrevDefault->FState.Include(bsDefault);
  FPrevDefault->Invalidate();
  SetPrevDefault(nullptr);
  FState.Exclude(bsDefault);
}

void TKwButton::ExcludeDefault() {
  if (TKwButton* b = DefaultSibling()) {
    b->FState.Exclude(bsDefault);
    b->Invalidate();
  }
}

void TKwButton::WMSetFocus(TWinControl* Previous) {
  TCustomControl::WMSetFocus(Previous);
  if (!FState.Contains(bsDefault)) IncludeFocusBorder();
  Invalidate();
}

void TKwButton::WMKillFocus(TWinControl* Next) {
  TCustomControl::WMKillFocus(Next);
  if (FPrevDefault) ExcludeFocusBorder();
  Invalidate();
}

void TKwButton::CMFocusChanged(TWinControl* Focused) {
  if (dynamic_cast<TKwButton*>(Focused))
    FActive = Focused == this;
  else
    FActive = FDefault;
  TCustomControl::CMFocusChanged(Focused);
}

bool TKwButton::CMDialogKey(Word CharCode, TShiftState Shift) {
  bool key = (CharCode == VK_RETURN && FActive) || (CharCode == VK_ESCAPE && FCancel);
  bool noShift = !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt);
  TForm* form = GetParentForm(this);
  if (key && noShift && CanFocus() && form && form->Modal()) {
    SendClick();
    return true;
  }
  return TCustomControl::CMDialogKey(CharCode, Shift);
}

bool TKwButton::CMDialogChar(char32_t CharCode, TShiftState Shift) {
  if (IsAccel(CharCode, Caption()) && CanFocus()) {
    SendClick();
    return true;
  }
  return TCustomControl::CMDialogChar(CharCode, Shift);
}

void TKwButton::KeyPress(char32_t& Key) {
  TCustomControl::KeyPress(Key);
  if (Key == U'\r') SendClick();
}

void TKwButton::SendClick() {
  if (TForm* form = GetParentForm(this)) {
    if (TWinControl* active = form->ActiveControl())
      active->Perform(CM_CANCELMODE, 0, reinterpret_cast<intptr_t>(this));
    if (!Focused()) SafeSetFocus(this);
    form->SetModalResult(FModalResult);
  }
  if (OnMenuItemClick) {
    if (OnPopup) OnPopup(this, FMenuItems);
    std::unique_ptr<TKwPopupMenu> menu(
        KwFrmManager ? KwFrmManager->GetPopup(this, FMenuItems, OnMenuItemClick, false) : nullptr);
    if (menu) {
      TPoint p = ClientToScreen({0, Height()});
      menu->Popup(p.X, p.Y);
      Refresh();
      return;
    }
  }
  if (OnClick)
    OnClick(this);
  else if (!ComponentState().Contains(csDesigning))
    ExecuteControlAction(this);
}

void TKwButton::Refresh() {
  if (RefreshHot(*this, FState, false)) Repaint();
}

void TKwButton::CMMouseEnter() {
  TCustomControl::CMMouseEnter();
  FState.Include(bsOver);
  Repaint();
}

void TKwButton::CMMouseLeave() {
  TCustomControl::CMMouseLeave();
  FState.Exclude(bsOver);
  Repaint();
}

void TKwButton::CMEnabledChanged() {
  TCustomControl::CMEnabledChanged();
  Repaint();
}

void TKwButton::CMTextChanged() {
  TCustomControl::CMTextChanged();
  Invalidate();
}

void TKwButton::MouseDown(TMouseButton Button, TShiftState, int, int) {
  if (!Focused()) SafeSetFocus(this);
  if (FState.Contains(bsChecked) || FState.Contains(bsTracking) || Button != mbLeft) return;
  if (!FState.Contains(bsDefault)) ExcludeDefault();
  FState = Keep(FState, {bsOver});
  FState.Include(bsMouseIn);
  FState.Include(bsTracking);
  FState.Include(bsDefault);
  Repaint();
}

void TKwButton::MouseMove(TShiftState Shift, int X, int Y) {
  if (!Shift.Contains(ssLeft)) FState = Keep(FState, {bsOver, bsDefault});
  if (!FState.Contains(bsTracking)) return;
  bool inside = ClientRect().Contains({X, Y});
  if (inside == FState.Contains(bsMouseIn)) return;
  if (inside)
    FState.Include(bsMouseIn);
  else
    FState.Exclude(bsMouseIn);
  Repaint();
}

void TKwButton::MouseUp(TMouseButton Button, TShiftState, int, int) {
  if (Button != mbLeft || !FState.Contains(bsTracking)) return;
  bool wasIn = FState.Contains(bsMouseIn);
  FState = Keep(FState, {bsOver, bsDefault});
  Repaint();
  if (!wasIn) return;
  Repaint();
  SendClick();
}

void TKwButton::Paint() {
  if (Width() <= 0 || Height() <= 0) return;
  TBitmap bmp(Width(), Height());
  TCanvas& dc = bmp.Canvas();
  dc.SetFont(Font());
  TBitmap* strip = VclVer < 3 ? KwPictures.ButtonXP : VclVer == 3 ? KwPictures.ButtonV2.get() : KwPictures.ButtonV4.get();
  int cell = 0;
  if (!Enabled())
    cell = 96;
  else if (FState.Contains(bsMouseIn))
    cell = 72;
  else if (FDrawActiveBorders && (FState.Contains(bsTracking) || FState.Contains(bsOver)))
    cell = 24;
  else if (FDrawActiveBorders && FState.Contains(bsDefault))
    cell = 48;
  TRect client = ClientRect();
  FillRectEx(dc, client, ParentColorOf(this));
  if (strip) DrawNineSlice(dc, client, strip->Canvas(), Bounds(0, cell, kButtonCellW, kButtonCellH), 3);

  int id = ImageID(FImage);
  TPoint size = ImageSize(id);
  TRect r = client;
  std::string caption = Caption();
  TPoint imagePos;
  if (!caption.empty()) {
    TRect f = Shrink(r, 2, 2);
    if (id >= 0) r.Left += size.X + 4;
    dc.Brush().Style = bsClear;
    r = Shrink(r, 2, 2);
    TColor color = !Enabled() ? clBtnShadow : FState.Contains(bsMouseIn) ? clWhite : Font().Color();
    DrawCaption(dc, caption, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE, color, FState.Contains(bsChecked) ? 1 : 0);
    imagePos = {f.Left, f.Top + (f.Height() - size.Y) / 2};
  } else {
    r = Shrink(r, 2, 2);
    imagePos = {r.Left + (r.Width() - size.X) / 2, r.Top + (r.Height() - size.Y) / 2};
  }
  if (id >= 0) {
    if (!Enabled())
      KwBmpManager->DrawDisabledImage(dc, id, imagePos.X, imagePos.Y);
    else if (FState.Contains(bsChecked) || FState.Contains(bsMouseIn))
      KwBmpManager->DrawShadowedImage(dc, id, imagePos.X - 1, imagePos.Y - 1, clBtnShadow);
    else
      KwBmpManager->DrawImage(dc, id, imagePos.X, imagePos.Y);
  }
  if (Focused() && TabStop() && !FState.Contains(bsTracking)) dc.DrawFocusRect(VclVer < 3 ? Shrink(r, 2, 2) : r);
  Canvas().BitBlt(0, 0, Width(), Height(), dc, 0, 0);
}

// ---- TKwEditButton ------------------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwEditButton, TSpeedButton, m) {}

TKwEditButton::TKwEditButton(TComponent* AOwner, TKwCustomControl* OwnerEdit)
    : TSpeedButton(AOwner), FOwnerEdit(OwnerEdit) {
  KwCtrlsInitialize();
}

bool TKwEditButton::OwnerCanClick() const { return !FOwnerEdit || FOwnerEdit->CanClickButton(); }

void TKwEditButton::CMMouseEnter() {
  if (!OwnerCanClick()) return;
  FMouseIn = true;
  if (!FPressed) Repaint();
  TSpeedButton::CMMouseEnter();
}

void TKwEditButton::CMMouseLeave() {
  if (!OwnerCanClick()) return;
  FMouseIn = false;
  if (!FPressed) Repaint();
  TSpeedButton::CMMouseLeave();
}

void TKwEditButton::CMEnabledChanged() {
  TSpeedButton::CMEnabledChanged();
  Repaint();
}

void TKwEditButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button != mbLeft) return;
  auto* owner = dynamic_cast<IKwEditButtonOwner*>(FOwnerEdit);
  if (owner && !owner->EditFocused()) {
    SafeSetFocus(FOwnerEdit);
    if (!owner->EditFocused()) return;
  }
  if (owner) owner->ButtonDown(this);
  FPressed = Shift.Contains(ssLeft);
  TSpeedButton::MouseDown(Button, Shift, X, Y);
}

void TKwEditButton::MouseMove(TShiftState Shift, int X, int Y) {
  if (!Shift.Contains(ssLeft)) FPressed = false;
  if (FPressed) Repaint();
  TSpeedButton::MouseMove(Shift, X, Y);
}

void TKwEditButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FPressed) {
    FPressed = false;
    Repaint();
  }
  TSpeedButton::MouseUp(Button, Shift, X, Y);
}

void TKwEditButton::Paint() {
  TRect r = ClientRect();
  FillRectEx(Canvas(), r, Color());
  int offset = 0;
  TBitmap* glyph = DropDownGlyph(Enabled() && OwnerCanClick(), FPressed, FMouseIn, offset);
  if (!glyph) return;
  int w = ComboButtonWidth();
  Canvas().StretchBlt(0, 0, ClientWidth(), ClientHeight() + 1, glyph->Canvas(), 0, offset, w, w);
}
