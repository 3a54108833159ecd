// The suite's menu bar: its entries built from a menu definition text onto
// the platform's main menu, which runs the menus themselves; popup entries
// drawn over the gutter gradient.
#include <algorithm>
#include <cmath>

#include "TavVcl/controls/KwMenus.h"
#include "TavVcl/controls/KwActions.h"
#include "TavVcl/controls/KwRtRegistries.h"
#include "platform/gui/TypInfo.h"

TAV_DEFINE_COMPONENT(TKwMenuItem, TMenuItem, m) {}
TAV_DEFINE_COMPONENT(TKwMenu, TComponent, m) {}

namespace {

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

}  // namespace

TKwMenu::TKwMenu(TComponent* AOwner) : TComponent(AOwner), FBar(new TMainMenu(this)) { FBar->SetOwnerDraw(true); }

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

void TKwMenuItem::MeasureItem(TCanvas& ACanvas, int& Width, int& Height) {
  TMenuItem::MeasureItem(ACanvas, Width, Height);
  if (RootEntry || !Menu) return;
  Width += Menu->ImageColumn + 5;
  Height = IsLine() ? 5 : Menu->ItemHeight;
}

void TKwMenuItem::AdvancedDrawItem(TCanvas& ACanvas, TRect ARect, TOwnerDrawState State, bool TopLevel) {
  if (TopLevel || !Menu) {
    TMenuItem::AdvancedDrawItem(ACanvas, ARect, State, TopLevel);
    return;
  }
  bool selected = State.Contains(odSelected) && Enabled();
  ACanvas.Brush().Style = bsSolid;
  ACanvas.Brush().Color = Menu->MenuBkColor;
  ACanvas.FillRect(ARect);
  if (selected) {
    ACanvas.Brush().Color = 0x00C2EEFF;
    ACanvas.Pen().Color = clBlack;
    ACanvas.RoundRect(Rect(ARect.Left + 1, ARect.Top, ARect.Right - 1, ARect.Bottom), 3, 3);
  } else {
    PaintMenuGradient(ACanvas, Rect(ARect.Left, ARect.Top, ARect.Left + Menu->ImageColumn, ARect.Bottom),
                      Menu->MenuGutterColor, Menu->MenuBkColor, Menu->ImageColumn);
  }
  int textOffset = Menu->ImageColumn + 5;
  int mid = static_cast<int>(std::nearbyint(ARect.Height() / 2.0));
  if (IsLine()) {
    ACanvas.Pen().Color = 0x00808080;
    ACanvas.Polyline({{ARect.Left + textOffset, ARect.Top + mid}, {ARect.Right, ARect.Top + mid}});
    return;
  }
  TRect r = ARect;
  r.Left += textOffset;
  ACanvas.Brush().Style = bsClear;
  ACanvas.Font().SetColor(clBlack);
  DoDrawText(ACanvas, Caption(), r, selected, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
  if (Count() > 0) {
    int l = ARect.Right - 7, t = ARect.Top + mid;
    ACanvas.Brush().Style = bsSolid;
    ACanvas.Brush().Color = clBlack;
    ACanvas.Pen().Color = clBlack;
    ACanvas.Polygon({{l, t - 4}, {l + 3, t - 1}, {l, t + 2}});
  }
}

void TKwMenu::Clear() {
  FBar->Items()->Clear();
  FFirstItem = nullptr;
}

void TKwMenu::SetStringDef(const std::string& Def) {
  Clear();
  FStringDef = Def;
  FMainMenu = nullptr;
  AddEntries(FBar->Items(), ParseMenuDef(Def), true, this);
  FindFirstItem();
}

void TKwMenu::SetMainMenu(TMainMenu* Menu) {
  Clear();
  FMainMenu = Menu;
  if (!Menu) return;
  Menu->FreeNotification(this);
  CopyItems(FBar->Items(), Menu->Items(), true, this);
  FindFirstItem();
}

void TKwMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FMainMenu) FMainMenu = nullptr;
}

void TKwMenu::FindFirstItem() {
  for (int i = 0; i < FBar->Items()->Count() && !FFirstItem; ++i)
    if (FBar->Items()->Items(i)->Enabled()) FFirstItem = static_cast<TKwMenuItem*>(FBar->Items()->Items(i));
}
