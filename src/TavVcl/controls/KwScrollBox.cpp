// The scroll control base, the scroll box, its page and its streaming (the
// form stores the page with the box's controls inside it).
#include "TavVcl/controls/KwScrollBox.h"

#include <algorithm>

#include "platform/gui/Streaming.h"
#include "platform/gui/TypInfo.h"

// ---- TKwCustomScrollCtrl ------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwCustomScrollCtrl, TKwCustomControl, m) {}

TKwCustomScrollCtrl::TKwCustomScrollCtrl(TComponent* AOwner) : TKwCustomControl(AOwner) {
  FHorzScrollBar = new TKwScrollBarPanel(this);
  FVertScrollBar = new TKwScrollBarPanel(this);
  FControlStyle = {csOpaque, csReplicatable};
  SetCtl3D(true);
  SetBorderStyle(bsSingle);
  FHorzScrollBar->SetAlign(alBottom);
  FHorzScrollBar->SetKind(sbHorizontal);
  FHorzScrollBar->SetOnScroll([this](TObject* s, TKwScrollCode c, int& p) { DoHorzScroll(s, c, p); });
  FHorzScrollBar->SetOnSetFocus([this](TObject* s) { DoScrollBarSetFocus(s); });
  FHorzScrollBar->SetParent(this);
  FVertScrollBar->SetAlign(alRight);
  FVertScrollBar->SetKind(sbVertical);
  FVertScrollBar->SetOnScroll([this](TObject* s, TKwScrollCode c, int& p) { DoVertScroll(s, c, p); });
  FVertScrollBar->SetOnSetFocus([this](TObject* s) { DoScrollBarSetFocus(s); });
  FVertScrollBar->SetParent(this);
}

TRect TKwCustomScrollCtrl::ClientRect() const {
  TRect r = TKwCustomControl::ClientRect();
  if (FVertScrollBar && FVertScrollBar->Visible()) r.Right = std::max(r.Left, r.Right - FVertScrollBar->Width());
  if (FHorzScrollBar && FHorzScrollBar->Visible()) r.Bottom = std::max(r.Top, r.Bottom - FHorzScrollBar->Height());
  return r;
}

void TKwCustomScrollCtrl::AdjustClientRect(TRect& Rect) {
  Rect = TKwCustomControl::ClientRect();
  TKwCustomControl::AdjustClientRect(Rect);
}

void TKwCustomScrollCtrl::DoHorzScroll(TObject*, TKwScrollCode, int&) {}
void TKwCustomScrollCtrl::DoVertScroll(TObject*, TKwScrollCode, int&) {}
void TKwCustomScrollCtrl::DoScrollBarSetFocus(TObject*) {}

void TKwCustomScrollCtrl::CreateWnd() {
  TKwCustomControl::CreateWnd();
  for (TKwScrollBarPanel* p : {FHorzScrollBar, FVertScrollBar}) {
    p->Bar()->HandleNeeded();
    p->SetVisible(p->Bar()->Visible());
  }
}

void TKwCustomScrollCtrl::TMThemeChanged() {
  for (TKwScrollBarPanel* p : {FHorzScrollBar, FVertScrollBar})
    if (p) p->Bar()->Perform(TM_THEMECHANGED);
  TKwCustomControl::TMThemeChanged();
}

// ---- TKwScrollPage ------------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwScrollPage, TKwPanel, m) {}

void TKwScrollPage::AlignControls(TControl* AControl, TRect& Rect) {
  if (ScrollBox) ScrollBox->CalcAutoRange();
  TKwPanel::AlignControls(AControl, Rect);
}

// ---- TKwCustomScrollBox -------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwCustomScrollBox, TKwCustomScrollCtrl, m) {}

TAV_DEFINE_COMPONENT(TKwScrollBox, TKwCustomScrollBox, m) {
  m.Boolean("EraseBkgnd", &TKwCustomScrollBox::EraseBkgnd, &TKwCustomScrollBox::SetEraseBkgnd).Default(0);
  m.template Event<TKwScrollEvent>("OnHorzScroll", &TKwCustomScrollBox::OnHorzScroll, "TKwScrollEvent");
  m.template Event<TKwScrollEvent>("OnVertScroll", &TKwCustomScrollBox::OnVertScroll, "TKwScrollEvent");
}

TKwCustomScrollBox::TKwCustomScrollBox(TComponent* AOwner) : TKwCustomScrollCtrl(AOwner) {
  static const bool registered = (RegisterClass(TKwScrollPage::StaticClass()), true);
  (void)registered;
  FAutoRange = true;
  CreatePage();
  SetColor(0x00F0FBFF);
  if (KwThemeManager) KwThemeManager->AddControl(this);
}

void TKwCustomScrollBox::CreatePage() {
  FPage = new TKwScrollPage(this);
  FPage->SetEraseBkgnd(false);
  FPage->ScrollBox = this;
  FPage->SetControlStyle({csAcceptsControls, csNoDesignVisible});
  FPage->SetAlign(alClient);
  FPage->SetBevelBorder(bbNone);
  FPage->SetParent(this);
}

bool TKwCustomScrollBox::EraseBkgnd() const { return FPage && FPage->EraseBkgnd(); }

void TKwCustomScrollBox::SetEraseBkgnd(bool Value) {
  if (!FPage) return;
  if (Value)
    if (auto* panel = dynamic_cast<TKwCustomPanel*>(Parent()); panel && panel->Bkgnd().Width() > 0) FPage->Ready(true);
  FPage->SetEraseBkgnd(Value);
}

void TKwCustomScrollBox::HorzSetScrollInfo(int AMin, int AMax, int APage, int ALineSize) {
  HorzScrollBar()->SetScrollInfo(AMin, AMax, APage, ALineSize);
}

void TKwCustomScrollBox::VertSetScrollInfo(int AMin, int AMax, int APage, int ALineSize) {
  VertScrollBar()->SetScrollInfo(AMin, AMax, APage, ALineSize);
}

void TKwCustomScrollBox::CalcAutoRange() {
  if (!FAutoRange || !FPage || FUpdating) return;
  FUpdating = true;
  TKwScrollBarPanel* horz = HorzScrollBar();
  TKwScrollBarPanel* vert = VertScrollBar();
  const int hRange = horz->CalcAutoRange(FPage, false);
  const int vRange = vert->CalcAutoRange(FPage, false);
  int availW = OriginalClientWidth(), availH = OriginalClientHeight();
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c == horz || c == vert || c == FPage) continue;
    if (c->Align() == alLeft || c->Align() == alRight) availW -= c->Width();
    if (c->Align() == alTop || c->Align() == alBottom) availH -= c->Height();
  }
  // A bar shows when its range reaches the size it has (Part of the bar's
  // own rule: MaxPos > 0).
  auto need = [](int Range, int Size) { return Range >= std::max(Size, 0); };
  const bool h1 = need(hRange, availW), h2 = need(hRange, availW - horz->Height());
  const bool v1 = need(vRange, availH), v2 = need(vRange, availH - vert->Width());
  const bool hVisible = h1 || (h2 && v1);
  const bool vVisible = v1 || (v2 && h1);
  if (hVisible) {
    if (vVisible) availW -= vert->Width();
    if (horz->EmptyPan()) horz->EmptyPan()->SetVisible(vVisible);
    horz->SetScrollInfo(0, hRange, availW, 1);
  } else {
    horz->SetVisible(false);
  }
  if (vVisible) {
    if (hVisible) availH -= horz->Height();
    vert->SetScrollInfo(0, vRange, availH, 1);
  } else {
    vert->SetVisible(false);
  }
  FUpdating = false;
}

void TKwCustomScrollBox::AlignControls(TControl* AControl, TRect& Rect) {
  CalcAutoRange();
  TKwCustomScrollCtrl::AlignControls(AControl, Rect);
}

void TKwCustomScrollBox::ShowControl(TControl* AControl) {
  if (!FPage || !AControl) return;
  int t = AControl->Top();
  const int h = AControl->Height();
  const int p = VertScrollBar()->Position();
  const int ch = FPage->ClientHeight();
  TWinControl* parent = AControl->Parent();
  while (parent && parent != FPage) {
    t += parent->Top();
    parent = parent->Parent();
  }
  if (!parent) return;
  if (t < 0)
    VertScrollBar()->SetPosition(p + t);
  else if (t + h > ch)
    VertScrollBar()->SetPosition(t + h + p - ch);
}

void TKwCustomScrollBox::DoHorzScroll(TObject*, TKwScrollCode Code, int& Pos) {
  if (!FPage) return;
  const bool saved = FUpdating;
  FUpdating = true;
  if (OnHorzScroll)
    OnHorzScroll(this, Code, Pos);
  else
    FPage->ScrollBy(FHorzPos - Pos, 0);
  FPage->Update();
  FHorzPos = Pos;
  FUpdating = saved;
}

void TKwCustomScrollBox::DoVertScroll(TObject*, TKwScrollCode Code, int& Pos) {
  if (!FPage) return;
  const bool saved = FUpdating;
  FUpdating = true;
  if (OnVertScroll)
    OnVertScroll(this, Code, Pos);
  else
    FPage->ScrollBy(0, FVertPos - Pos);
  FPage->Update();
  FVertPos = Pos;
  FUpdating = saved;
}

void TKwCustomScrollBox::CMControlChange(TControl* Control, bool Inserting) {
  TKwCustomScrollCtrl::CMControlChange(Control, Inserting);
  if (FDirectChildren || !Inserting || !FPage || !Control || Control->Parent() != this) return;
  if (dynamic_cast<TKwScrollPage*>(Control) || Control == HorzScrollBar() || Control == VertScrollBar()) return;
  Control->SetParent(FPage);
}

void TKwCustomScrollBox::CMColorChanged() {
  TKwCustomScrollCtrl::CMColorChanged();
  if (FPage) FPage->SetColor(Color());
}

void TKwCustomScrollBox::CMFocusChanged(TWinControl* Focused) {
  TKwCustomScrollCtrl::CMFocusChanged(Focused);
  if (!Focused || !FPage || !FPage->ContainsControl(Focused)) return;
  // The inner edit of an own control shows as the control itself.
  TControl* shown = Focused;
  if (auto* owner = dynamic_cast<TKwCustomControl*>(Focused->Parent()); owner && owner->InnerEdit() == Focused)
    shown = owner;
  ShowControl(shown);
}

int TKwCustomScrollBox::WMNCHitTest(TPoint ScreenPos) {
  if (ComponentState().Contains(csDesigning)) return TKwCustomScrollCtrl::WMNCHitTest(ScreenPos);
  return HTTRANSPARENT;
}

void TKwCustomScrollBox::GetChildren(const TGetChildProc& Proc, TComponent*) {
  if (FPage) Proc(FPage);
}

void TKwCustomScrollBox::ReadState(TReader& Reader) {
  delete FPage;
  FPage = nullptr;
  TKwCustomScrollCtrl::ReadState(Reader);
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* page = dynamic_cast<TKwScrollPage*>(Components(i))) {
      FPage = page;
      FPage->ScrollBox = this;
      break;
    }
  // A description written by hand names no page: the box makes its own, as
  // when it is made in code, so that its views have a parent.
  if (!FPage) CreatePage();
  CalcAutoRange();
}
