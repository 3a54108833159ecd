#include "TavVcl/analysis/KwBarre.h"

#include "TavVcl/controls/KwCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Classes.h"

TAV_DEFINE_COMPONENT(TKwBarre, TKwCustomPanel, m) {}

namespace {

TBitmap* Picture(const char* Level3, const char* Level4) {
  if (!KwThemeManager || !KwThemeManager->Form) return nullptr;
  return KwThemeManager->Form->Picture(VclVer < 4 ? Level3 : Level4);
}

}  // namespace

TKwBarre::TKwBarre(TComponent* AOwner) : TKwCustomPanel(AOwner), FItems(std::make_unique<TStringList>()) {
  KwCtrlsInitialize();
  SetBevelBorder(bbNone);
  if (KwThemeManager && KwThemeManager->Form) {
    const TColor c = KwThemeManager->Form->PanelColor(VclVer < 4 ? "BkColor" : "BkColor4");
    if (c != clNone) SetColor(c);
  }
  FItems->OnChange = [this](TObject*) { ItemsChange(); };
  SetBounds(Left(), Top(), Width(), BarHeight);
}

TKwBarre::~TKwBarre() { FItems->OnChange = nullptr; }

void TKwBarre::Add(const std::string& S) { FItems->Add(S); }
int TKwBarre::ItemCount() const { return FItems->Count(); }
std::string TKwBarre::Item(int Index) const { return FItems->Get(Index); }
void TKwBarre::SetItem(int Index, const std::string& Value) { FItems->Put(Index, Value); }

void TKwBarre::EndUpdate() {
  if (FUpdateCount <= 0) return;
  --FUpdateCount;
  if (FLayoutDirty && HandleAllocated()) {
    RecalcBarre();
    Invalidate();
  }
}

void TKwBarre::SetSelected(int Index) {
  FSelected = Index;
  Invalidate();
}

void TKwBarre::ItemsChange() {
  RecalcBarre();
  Invalidate();
}

void TKwBarre::CreateWnd() {
  TKwCustomPanel::CreateWnd();
  RecalcBarre();
}

void TKwBarre::RecalcBarre() {
  if (FUpdateCount > 0 || !HandleAllocated()) {
    FLayoutDirty = true;
    return;
  }
  const int n = FItems->Count();
  FPositions.assign(size_t(n) + 1, 0);
  TBitmap* left = Picture("BarreLeft", "BarreLeft");
  int x = left ? left->Width() : 0;
  TCanvas* measure = DefaultCanvas();
  measure->SetFont(Font());
  for (int i = 0; i < n; ++i) {
    const std::string text = FItems->Get(i);
    const int width = text == "-" ? 8 : measure->TextWidth(text) + 12;
    FPositions[size_t(i)] = x;
    x += width;
  }
  FPositions[size_t(n)] = x;  // with no items, the right end piece follows the left one
  FLayoutDirty = false;
}

void TKwBarre::SetBounds(int ALeft, int ATop, int AWidth, int) {
  TKwCustomPanel::SetBounds(ALeft, ATop, AWidth, BarHeight);
}

int TKwBarre::GetHitObject(TPoint P) {
  if (FLayoutDirty) {
    RecalcBarre();
    if (FLayoutDirty) return -1;
  }
  if (P.Y < 0 || P.Y >= Height()) return -1;
  for (int i = 0; i + 1 < int(FPositions.size()); ++i)
    if (P.X >= FPositions[size_t(i)] && P.X < FPositions[size_t(i) + 1]) return i;
  return -1;
}

void TKwBarre::Paint() {
  if (FUpdateCount > 0) return;
  if (FLayoutDirty) RecalcBarre();
  const int w = ClientWidth(), h = ClientHeight();
  if (w <= 0 || h <= 0) return;
  TBitmap bmp;
  bmp.SetSize(w, h);
  TCanvas& c = bmp.Canvas();
  c.Brush().Color = Color();
  c.FillRect(TRect{0, 0, w, h});
  c.SetFont(Font());
  if (TBitmap* left = Picture("BarreLeft", "BarreLeft")) c.Draw(0, 0, *left);
  TBitmap* normal = Picture("BarreOut", "BarreOut4");
  TBitmap* over = Picture("BarreOver", "BarreOver4");
  TBitmap* in = Picture("BarreIn", "BarreIn4");
  TBitmap* inActive = Picture("BarreIn2", "BarreIn24");
  for (int i = 0; i + 1 < int(FPositions.size()) && i < FItems->Count(); ++i) {
    const TRect r{FPositions[size_t(i)], 0, FPositions[size_t(i) + 1], h};
    TBitmap* pic;
    if (i == FSelected)
      pic = i == FDownIndex || i == FHotIndex ? inActive : in;
    else if (i == FHotIndex)
      pic = i == FDownIndex ? inActive : over;
    else if (i == FDownIndex)
      pic = over;
    else
      pic = normal;
    if (pic) FillBackground(c, r, *pic);
    if (pic && (i == FSelected || i == FHotIndex || i == FDownIndex)) {
      c.Pen().Color = pic->Canvas().Pixel(0, 1);
      c.MoveTo(r.Left, 1);
      c.LineTo(r.Left, h - 2);
      c.MoveTo(r.Right - 1, 1);
      c.LineTo(r.Right - 1, h - 2);
    }
    c.Brush().Style = bsClear;
    c.TextOut(r.Left + 5, 5, FItems->Get(i));
    c.Brush().Style = bsSolid;
  }
  if (TBitmap* right = Picture("BarreRight", "BarreRight"); right && !FPositions.empty())
    c.Draw(FPositions.back(), 0, *right);
  Canvas().Draw(0, 0, bmp);
}

void TKwBarre::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TKwCustomPanel::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) {
    if (FDownIndex != -1) {
      FDownIndex = -1;
      Invalidate();
    }
    return;
  }
  FDownIndex = GetHitObject(TPoint{X, Y});
  if (FDownIndex != -1) {
    FHotIndex = FDownIndex;
    Invalidate();
  }
}

void TKwBarre::MouseMove(TShiftState Shift, int X, int Y) {
  TKwCustomPanel::MouseMove(Shift, X, Y);
  if (!Application->Active()) return;
  TForm* form = GetParentForm(this);
  if (!form || form != Screen->ActiveForm()) return;
  const int h = GetHitObject(TPoint{X, Y});
  if (FDownIndex != -1) {
    FHotIndex = h == FDownIndex ? h : -1;
    Invalidate();
  } else if (h != FHotIndex) {
    FHotIndex = h;
    Invalidate();
  }
}

void TKwBarre::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TKwCustomPanel::MouseUp(Button, Shift, X, Y);
  if (Button == mbLeft && FDownIndex != -1 && FDownIndex == FHotIndex && OnItemClick) OnItemClick(this);
  FDownIndex = -1;
  Invalidate();
}

void TKwBarre::CMMouseLeave() {
  if (FHotIndex != -1) {
    FHotIndex = -1;
    Invalidate();
  }
  TKwCustomPanel::CMMouseLeave();
}
