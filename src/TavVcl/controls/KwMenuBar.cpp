// The suite's menu bar: its entries built from a menu definition text or a
// main menu onto the platform's main menu that the form shows, the popups
// laid out for them (short-cut column, sub-menu arrows), the drawing of bar
// and popup entries over the gutter gradient, and the entries' action link.
#include <algorithm>
#include <cmath>

#include "TavVcl/controls/KwActions.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwMenus.h"
#include "TavVcl/controls/KwRtActions.h"
#include "TavVcl/controls/KwRtImages.h"
#include "platform/gui/TypInfo.h"

TAV_DEFINE_COMPONENT(TKwMenuItem, TMenuItem, m) {}
TAV_DEFINE_COMPONENT(TKwPopup, TFloatWindow, m) {}
TAV_DEFINE_COMPONENT(TKwMenu, TComponent, m) { m.String("StringDef", &TKwMenu::StringDef, &TKwMenu::SetStringDef); }

namespace {

constexpr TColor kSelectedInLoop = 0x00C2EEFF;
constexpr TColor kSelectedIdle = 0x00D6D6D6;

TBasicAction* FindAction(const std::string& Name) {
  return Name.empty() || !KwActManager ? nullptr : KwActManager->ActionByName(Name);
}

void AddEntries(TMenuItem* Parent, const std::vector<TKwMenuDefEntry>& Entries, bool Root, TKwMenu* Owner) {
  for (const TKwMenuDefEntry& e : Entries) {
    auto* item = new TKwMenuItem(Owner);
    item->RootEntry = Root;
    item->Menu = Owner;
    TBasicAction* action = e.Items.empty() ? FindAction(e.ActionName) : nullptr;
    if (action) item->SetAction(action);
    std::string caption = e.Caption;
    if (caption.empty() && !Root) {
      auto* ca = dynamic_cast<TCustomAction*>(action);
      caption = ca && !ca->Caption().empty() ? ca->Caption() : e.ActionName;
    }
    item->SetCaption(caption);
    item->SetHint("");
    if (item->IsLine()) item->SetEnabled(false);
    Parent->Add(item);
    AddEntries(item, e.Items, false, Owner);
  }
}

void CopyItems(TMenuItem* Parent, const TMenuItem* Source, bool Root, TKwMenu* Owner) {
  for (int i = 0; i < Source->Count(); ++i) {
    TMenuItem* src = Source->Items(i);
    auto* item = new TKwMenuItem(nullptr);
    item->RootEntry = Root;
    item->Menu = Owner;
    if (src->Action()) item->SetAction(src->Action());
    item->OnClick = src->OnClick;
    item->SetCaption(src->Caption());
    item->SetShortCut(src->ShortCut());
    item->SetEnabled(src->Enabled() && !src->IsLine());
    item->SetVisible(src->Visible());
    Parent->Add(item);
    CopyItems(item, src, false, Owner);
  }
}

int CaptionWidth(const std::string& Caption) {
  int underline = 0;
  return DefaultCanvas()->TextWidth(StripAccelerator(Caption, underline));
}

// The image identifier of the entry's action; -1 when none.
int ActionImage(const TMenuItem* Item) {
  auto* a = dynamic_cast<TKwAction*>(Item->Action());
  return a ? a->BitmapID : -1;
}

// The highlight colour less 60 on red and blue, 58 on green.
TColor ImageShadowColor() {
  int r = std::clamp(static_cast<int>(kSelectedInLoop & 0xFF) - 60, 0, 255);
  int g = std::clamp(static_cast<int>((kSelectedInLoop >> 8) & 0xFF) - 58, 0, 255);
  int b = std::clamp(static_cast<int>((kSelectedInLoop >> 16) & 0xFF) - 60, 0, 255);
  return static_cast<TColor>(r | (g << 8) | (b << 16));
}

// The caption in R: enabled in black, disabled embossed.
void DrawCaption(TCanvas& C, const std::string& Text, TRect R, uint32_t Flags, bool Enabled) {
  C.Brush().Style = bsClear;
  if (Enabled) {
    C.Font().SetColor(clBlack);
    C.DrawText(Text, R, Flags);
    return;
  }
  TRect shifted = Rect(R.Left + 1, R.Top + 1, R.Right + 1, R.Bottom + 1);
  C.Font().SetColor(clBtnHighlight);
  C.DrawText(Text, shifted, Flags);
  C.Font().SetColor(clBtnShadow);
  C.DrawText(Text, R, Flags);
}

}  // namespace

// ---- action link --------------------------------------------------------------

void TKwMenuActionLink::AssignClient(TObject* AClient) {
  TMenuActionLink::AssignClient(AClient);
  FKwClient = dynamic_cast<TKwMenuItem*>(AClient);
}

bool TKwMenuActionLink::Execute(TComponent*) { return false; }

void TKwMenuActionLink::SetEnabled(bool Value) {
  if (FKwClient) FKwClient->SetEnabled(Value);
}

void TKwMenuActionLink::SetHint(const std::string& Value) {
  if (FKwClient) FKwClient->SetHint(Value);
}

TMenuActionLink* TKwMenuItem::CreateActionLink() { return new TKwMenuActionLink(this); }

void TKwMenuItem::Click() {
  if (TBasicAction* a = Action()) {
    a->Execute();
    return;
  }
  if (OnClick) OnClick(this);
}

// ---- gutter gradient ----------------------------------------------------------

TColor MenuGradientColor(TColor Gutter, TColor Bk, int Percent) {
  TColor g = ColorToRGB(Gutter), b = ColorToRGB(Bk);
  TColor out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    int from = (g >> shift) & 0xFF, to = (b >> shift) & 0xFF;
    int v = from + static_cast<int>(std::nearbyint((to - from) * Percent / 100.0));
    out |= static_cast<TColor>(std::clamp(v, 0, 255)) << shift;
  }
  return out;
}

void PaintMenuGradient(TCanvas& Canvas, const TRect& R, TColor Gutter, TColor Bk, int ImageColumn) {
  int pct = 0;
  for (int x = R.Left; x <= R.Right; ++x) {
    pct = std::min(100, pct + (x > R.Left && x < R.Left + ImageColumn + 5 ? 3 : 1));
    Canvas.Brush().Color = MenuGradientColor(Gutter, Bk, pct);
    Canvas.FillRect(Rect(x, R.Top, x + 1, R.Bottom));
  }
}

void TKwMenu::PaintGradient(TCanvas& Canvas, const TRect& R) {
  int w = R.Right - R.Left + 1, h = R.Bottom - R.Top + 1;
  if (FGradientCache.Width() < w || FGradientCache.Height() < h) {
    FGradientCache.SetSize(w, h);
    PaintMenuGradient(FGradientCache.Canvas(), Rect(0, 0, w - 1, h), MenuGutterColor, MenuBkColor, ImageColumn);
  }
  Canvas.BitBlt(R.Left, R.Top, w, h, FGradientCache.Canvas(), 0, 0);
}

// ---- entries -----------------------------------------------------------------

void TKwMenuItem::MeasureItem(TCanvas& ACanvas, int& Width, int& Height) {
  if (!Menu) {
    TMenuItem::MeasureItem(ACanvas, Width, Height);
    return;
  }
  if (RootEntry) {
    Width = DefaultCanvas()->TextWidth(Caption()) + 10;
    Height = Menu->ItemHeight;
    return;
  }
  Width = CaptionWidth(Caption()) + 16 + Menu->ImageColumn + 5;
  Height = IsLine() ? 5 : Menu->ItemHeight;
}

void TKwMenuItem::SetMouseOver(bool Value) {
  if (Value == MouseOver || (Value && !Enabled())) return;
  MouseOver = Value;
  if (Menu) Menu->RepaintItem(this);
}

void TKwMenuItem::AdvancedDrawItem(TCanvas& ACanvas, TRect ARect, TOwnerDrawState State, bool TopLevel) {
  if (!Menu) {
    TMenuItem::AdvancedDrawItem(ACanvas, ARect, State, TopLevel);
    return;
  }
  const bool highlighted = (MouseOver || State.Contains(odSelected)) && Enabled();
  const bool inLoop = Menu->InLoop();
  ACanvas.Brush().Style = bsSolid;
  ACanvas.Brush().Color = Menu->MenuBkColor;
  if (!TopLevel && !RootEntry) ACanvas.FillRect(ARect);  // bar entries lie on the bar's own colour
  ACanvas.Pen().Color = clBlack;
  ACanvas.Pen().Style = psSolid;
  if (highlighted) {
    ACanvas.Brush().Color = inLoop ? kSelectedInLoop : kSelectedIdle;
    ACanvas.RoundRect(Rect(ARect.Left + 1, ARect.Top, ARect.Right - 1, ARect.Bottom), 3, 3);
  }
  // Accelerator marks show while the loop runs.
  const uint32_t prefix = inLoop ? 0u : static_cast<uint32_t>(DT_HIDEPREFIX);
  if (TopLevel || RootEntry) {
    DrawCaption(ACanvas, Caption(), ARect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | prefix, Enabled());
    return;
  }
  if (!highlighted) {
    TRect gutter = Rect(ARect.Left, ARect.Top, ARect.Left + Menu->ImageColumn, ARect.Bottom);
    if (GutterBitmap)
      ACanvas.StretchDraw(gutter, *GutterBitmap);
    else
      Menu->PaintGradient(ACanvas, gutter);
  }
  ACanvas.Brush().Style = bsClear;
  const int offset = TextOffset > 0 ? TextOffset : Menu->ImageColumn + 5;
  const int mid = static_cast<int>(std::nearbyint(ARect.Height() / 2.0));
  if (IsLine()) {
    ACanvas.Pen().Color = 0x00808080;
    ACanvas.Polyline({{ARect.Left + offset, ARect.Top + mid}, {ARect.Right, ARect.Top + mid}});
    return;
  }
  int image = ActionImage(this);
  if (image >= 0 && KwBmpManager) {
    int x = ARect.Left + (offset - 16) / 2, y = ARect.Top + (Menu->ItemHeight - 16) / 2;
    TBasicAction* a = Action();
    auto* ca = dynamic_cast<TCustomAction*>(a);
    bool enabled = !ca || ca->Enabled();
    if (!enabled)
      KwBmpManager->DrawDisabledImage(ACanvas, image, x, y);
    else if (highlighted)
      KwBmpManager->DrawShadowedImage(ACanvas, image, x - 1, y - 1, ImageShadowColor());
    else
      KwBmpManager->DrawImage(ACanvas, image, x, y);
  }
  TRect r = ARect;
  r.Left += offset;
  const uint32_t flags = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | prefix;
  DrawCaption(ACanvas, Caption(), r, flags, Enabled());
  if (!Enabled()) return;
  if (!ShortCutText.empty()) {
    TRect s = Rect(ARect.Right - ShortCutWidth - ArrowWidth, ARect.Top, ARect.Right, ARect.Bottom);
    DrawCaption(ACanvas, ShortCutText, s, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX, true);
  }
  if (SubPopup || Count() > 0) {
    int l = ARect.Right - ArrowWidth - 7, t = ARect.Top + mid;
    TColor arrow = highlighted ? clWhite : clBlack;
    ACanvas.Brush().Style = bsSolid;
    ACanvas.Brush().Color = arrow;
    ACanvas.Pen().Color = arrow;
    ACanvas.Polygon({{l, t - 4}, {l + 3, t - 1}, {l, t + 2}});
  }
}

// ---- popups ------------------------------------------------------------------

TKwPopup::TKwPopup(TComponent* AOwner) : TFloatWindow(AOwner) {
  Font().SetName(DefaultFontName);
  Font().SetSize(DefaultFontSize);
  SetColor(0x00E0E0E0);
}

int TKwPopup::IndexOf(const TKwMenuItem* Item) const {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

TRect TKwPopup::ItemRect(const TKwMenuItem* Item) const {
  int i = IndexOf(Item);
  return i < 0 ? TRect{} : FRects[i];
}

TKwMenuItem* TKwPopup::ItemAt(TPoint P) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FRects[i].Contains(P)) return FItems[i];
  return nullptr;
}

void TKwPopup::Paint() {
  TCanvas& c = Canvas();
  TRect r = ClientRect();
  c.Brush().Style = bsSolid;
  c.Brush().Color = ParentItem && ParentItem->Menu ? ParentItem->Menu->MenuBkColor : Color();
  c.FillRect(r);
  // The panel's raised edge.
  c.Pen().Style = psSolid;
  c.Pen().Color = clBtnHighlight;
  c.Polyline({{r.Left, r.Bottom - 1}, {r.Left, r.Top}, {r.Right - 1, r.Top}});
  c.Pen().Color = clBtnShadow;
  c.Polyline({{r.Right - 1, r.Top}, {r.Right - 1, r.Bottom - 1}, {r.Left - 1, r.Bottom - 1}});
  c.Font().Assign(&Font());
  for (size_t i = 0; i < FItems.size(); ++i) {
    TKwMenuItem* item = FItems[i];
    TOwnerDrawState state;
    if (item->MouseOver) state.Include(odSelected);
    if (!item->Enabled()) state.Include(odDisabled);
    c.SaveDC();
    c.IntersectClipRect(FRects[i]);
    item->AdvancedDrawItem(c, FRects[i], state, false);
    c.RestoreDC(-1);
  }
}

TKwPopup* TKwMenu::BuildPopup(TKwMenuItem* Item) {
  int visible = 0;
  for (int i = 0; i < Item->Count(); ++i) visible += Item->Items(i)->Visible() ? 1 : 0;
  if (visible == 0) return nullptr;
  auto* popup = new TKwPopup(this);
  popup->SetColor(MenuBkColor);
  popup->ParentItem = Item;
  FAllPopups.push_back(popup);
  int top = 2, maxWidth = 0, shortCutMax = 0, arrowMax = 0;
  for (int i = 0; i < Item->Count(); ++i) {
    auto* e = dynamic_cast<TKwMenuItem*>(Item->Items(i));
    if (!e || !e->Visible()) continue;
    arrowMax = std::max(arrowMax, e->Count() > 0 ? 2 : 0);
    e->ShortCutText = ShortCutToText(e->ShortCut());
    if (!e->ShortCutText.empty()) shortCutMax = std::max(shortCutMax, DefaultCanvas()->TextWidth(e->ShortCutText) + 16);
    e->TextOffset = ImageColumn + 5;
    e->RootEntry = false;
    e->Menu = this;
    int width = e->IsLine() ? 0 : CaptionWidth(e->Caption()) + 16;
    int height = e->IsLine() ? 5 : ItemHeight;
    if (e->IsLine()) e->SetEnabled(false);
    maxWidth = std::max(maxWidth, e->ShortCutText.empty() ? width : width + shortCutMax);
    popup->FItems.push_back(e);
    popup->FRects.push_back(Rect(2, top, 2 + width, top + height));
    top += height;
    e->SubPopup = BuildPopup(e);
  }
  maxWidth += ImageColumn + 5;
  for (size_t i = 0; i < popup->FItems.size(); ++i) {
    popup->FRects[i].Right = popup->FRects[i].Left + maxWidth;
    popup->FItems[i]->ShortCutWidth = shortCutMax;
    popup->FItems[i]->ArrowWidth = arrowMax;
  }
  popup->SetBounds(0, 0, maxWidth + 4, top + 2);
  return popup;
}

void TKwMenu::BuildPopups(TMenuItem* Parent) {
  for (int i = 0; i < Parent->Count(); ++i)
    if (auto* e = dynamic_cast<TKwMenuItem*>(Parent->Items(i))) e->SubPopup = BuildPopup(e);
}

void TKwMenu::FreePopups() {
  FPopups.clear();
  for (TKwPopup* p : FAllPopups) delete p;
  FAllPopups.clear();
}

// ---- building ----------------------------------------------------------------

void TKwMenu::Clear() {
  if (FInLoop) {
    FClickedItem = nullptr;
    ExitMenuLoop();
  }
  FSelectedRoot = nullptr;
  FLastMouseItem = nullptr;
  FreePopups();
  FBar->Items()->Clear();
  FFirstItem = nullptr;
}

void TKwMenu::SetStringDef(const std::string& Def) {
  Clear();
  FStringDef = Def;
  FMainMenu = nullptr;
  AddEntries(FBar->Items(), ParseMenuDef(Def), true, this);
  BuildPopups(FBar->Items());
  FindFirstItem();
}

void TKwMenu::SetMainMenu(TMainMenu* Menu) {
  Clear();
  FMainMenu = Menu;
  if (!Menu) return;
  Menu->FreeNotification(this);
  CopyItems(FBar->Items(), Menu->Items(), true, this);
  BuildPopups(FBar->Items());
  FindFirstItem();
}

void TKwMenu::SetMenuBkColor(TColor Color) {
  MenuBkColor = Color;
  FGradientCache.SetSize(0, 0);
  if (FMainMenu)
    SetMainMenu(FMainMenu);
  else
    SetStringDef(FStringDef);
}

void TKwMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FMainMenu) FMainMenu = nullptr;
}

void TKwMenu::FindFirstItem() {
  for (int i = 0; i < FBar->Items()->Count() && !FFirstItem; ++i)
    if (FBar->Items()->Items(i)->Enabled()) FFirstItem = static_cast<TKwMenuItem*>(FBar->Items()->Items(i));
}
