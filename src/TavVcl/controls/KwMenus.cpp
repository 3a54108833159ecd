#include "TavVcl/controls/KwMenus.h"

#include "TavVcl/controls/KwCtrls.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/TypInfo.h"

TAV_DEFINE_COMPONENT(TKwMenuItemEx, TMenuItem, m) {}
TAV_DEFINE_COMPONENT(TKwPopupMenu, TPopupMenu, m) {}

namespace {

int GutterWidth() { return GutterBitmap ? GutterBitmap->Width() : 0; }

// Fills r with an opaque empty text output in Color.
void FillOpaque(TCanvas& C, const TRect& r, TColor Color) {
  TColor old = C.SetBkColor(Color);
  C.ExtTextOutOpaque(r.Left, r.Top, r, "");
  C.SetBkColor(old);
}

}  // namespace

TKwPopupMenu::TKwPopupMenu(TComponent* AOwner) : TPopupMenu(AOwner) {
  if (VclVer >= 3) SetOwnerDraw(true);
}

void TKwMenuItemEx::MeasureItem(TCanvas& ACanvas, int& Width, int& Height) {
  TMenuItem::MeasureItem(ACanvas, Width, Height);
  Width += GutterWidth() + 8;
  Height = Caption() == "-" ? 10 : 22;
}

void TKwMenuItemEx::AdvancedDrawItem(TCanvas& ACanvas, TRect ARect, TOwnerDrawState State, bool TopLevel) {
  if (VclVer < 3) {
    TMenuItem::AdvancedDrawItem(ACanvas, ARect, State, TopLevel);
    return;
  }
  // Both facts hold on every system this runs on.
  const bool nt5 = true, win98 = true;
  bool selected = State.Contains(odSelected);
  TRect r = ARect;
  if (Enabled() && selected) {
    r.Left = 1;
    TColor sel = VclVer >= 4 && KwThemeManager ? KwThemeManager->Form->PanelColor("BkColorMnuSel4") : 0x00C2EEFF;
    FillOpaque(ACanvas, r, sel);
    TPen saved = ACanvas.Pen();
    ACanvas.Pen().Color = VclVer >= 4 ? 0x000000FF : 0x00800000;
    ACanvas.Pen().Style = psSolid;
    ACanvas.Polyline({{r.Left, r.Top}, {r.Right - 1, r.Top}, {r.Right - 1, r.Bottom - 1}, {r.Left, r.Bottom - 1},
                      {r.Left, r.Top}});
    ACanvas.Pen() = saved;
    r.Left = GutterWidth();
    ACanvas.Font().SetColor(clBlack);
  } else {
    if (GutterBitmap)
      ACanvas.BitBlt(ARect.Left, ARect.Top, GutterWidth(), ARect.Height(), GutterBitmap->Canvas(), 0, 0);
    r = {ARect.Left + GutterWidth(), ARect.Top, ARect.Right, ARect.Bottom};
    FillOpaque(ACanvas, r, 0x00F0F0F0);
  }
  if (Checked()) {
    if (MenuChecked1) ACanvas.Draw(ARect.Left + 2, ARect.Top + 1, *MenuChecked1);
  } else if (TMenu* menu = GetParentMenu()) {
    auto* images = dynamic_cast<TCustomImageList*>(menu->Images());
    if (images && ImageIndex() >= 0 && ImageIndex() < images->Count())
      images->Draw(ACanvas, ARect.Left + 5, ARect.Top + 3, ImageIndex(), Enabled());
  }
  r.Left += 8;
  uint32_t flags = DT_LEFT;
  if (auto* popup = dynamic_cast<TPopupMenu*>(GetParentMenu()))
    flags = popup->Alignment() == paRight ? DT_RIGHT : popup->Alignment() == paCenter ? DT_CENTER : DT_LEFT;
  flags |= DT_EXPANDTABS | DT_SINGLELINE;
  if (nt5 && State.Contains(odNoAccel)) flags |= DT_HIDEPREFIX;
  if (State.Contains(odDefault)) ACanvas.Font().SetStyle(ACanvas.Font().Style() | (1 << fsBold));
  TRect f = r;
  DoDrawText(ACanvas, Caption(), r, selected, flags | DT_CALCRECT | DT_NOCLIP);
  int dy = (f.Height() - r.Height()) / 2;
  r = {f.Left, r.Top + dy, f.Right, r.Bottom + dy};
  if (TopLevel && selected && win98) r.Left += 1, r.Right += 1;
  DoDrawText(ACanvas, Caption(), r, selected, flags);
  if (ShortCut() && !TopLevel) {
    std::string sc = ShortCutToText(ShortCut());
    // Right-aligned at the entry's right edge, on the caption's line.
    TRect s{r.Left, r.Top, ARect.Right - 8, r.Bottom};
    DoDrawText(ACanvas, sc, s, selected, DT_RIGHT);
  }
}
