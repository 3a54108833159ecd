// The radio group, painted by itself.
#include "platform/gui/RadioGroup.h"

#include <algorithm>

#include "platform/gui/Graphics.h"

namespace {
constexpr int kTitle = 18, kItemHeight = 20, kMargin = 8;
}

TAV_DEFINE_COMPONENT(TRadioGroup, TCustomControl, m) {
  m.String("Caption", &TControl::Caption, &TControl::SetCaption);
  m.StringList("Items", &TRadioGroup::ItemsPtr);
  m.Integer("ItemIndex", &TRadioGroup::ItemIndex, &TRadioGroup::SetItemIndex).Default(-1);
  m.Integer("Columns", &TRadioGroup::Columns, &TRadioGroup::SetColumns).Default(1);
}

TRadioGroup::TRadioGroup(TComponent* AOwner) : TCustomControl(AOwner), FItems(std::make_unique<TStringList>()) {
  SetBounds(Left(), Top(), 185, 105);
  SetTabStop(true);
  FItems->OnChange = [this](TObject*) {
    if (FItemIndex >= FItems->Count()) FItemIndex = -1;
    Invalidate();
  };
}

TRadioGroup::~TRadioGroup() = default;

void TRadioGroup::SetItemIndex(int value) {
  if (value < 0 || value >= FItems->Count()) value = -1;
  if (value == FItemIndex) return;
  FItemIndex = value;
  Invalidate();
  if (!ComponentState().Contains(csLoading)) TCustomControl::Click();
}

void TRadioGroup::SetColumns(int value) {
  FColumns = std::max(1, value);
  Invalidate();
}

TRect TRadioGroup::ItemRect(int Index) const {
  const int rows = (FItems->Count() + FColumns - 1) / FColumns;
  const int col = rows ? Index / rows : 0, row = rows ? Index % rows : 0;
  const int colWidth = (Width() - 2 * kMargin) / FColumns;
  const int left = kMargin + col * colWidth, top = kTitle + row * kItemHeight;
  return TRect{left, top, left + colWidth, top + kItemHeight};
}

int TRadioGroup::ItemAt(int X, int Y) const {
  for (int i = 0; i < FItems->Count(); ++i) {
    const TRect r = ItemRect(i);
    if (X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom) return i;
  }
  return -1;
}

void TRadioGroup::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled()) return;
  if (CanFocus()) SetFocus();
  const int i = ItemAt(X, Y);
  if (i >= 0) SetItemIndex(i);
}

void TRadioGroup::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (FItems->Count() == 0) return;
  if (Key == VK_DOWN || Key == VK_RIGHT) {
    SetItemIndex(std::min(FItemIndex + 1, FItems->Count() - 1));
    Key = 0;
  } else if (Key == VK_UP || Key == VK_LEFT) {
    SetItemIndex(std::max(FItemIndex - 1, 0));
    Key = 0;
  }
}

void TRadioGroup::Paint() {
  TCanvas& c = Canvas();
  c.Brush().Style = bsSolid;
  c.SetBrushColor(Color());
  c.FillRect(ClientRect());
  c.Font().Assign(&Font());
  c.Pen().Color = clGray;
  c.Brush().Style = bsClear;
  c.Rectangle(TRect{0, kTitle / 2, Width(), Height()});
  c.Brush().Style = bsSolid;
  if (!Caption().empty()) {
    c.SetBrushColor(Color());
    c.TextOut(kMargin, 1, " " + Caption() + " ");
  }
  for (int i = 0; i < FItems->Count(); ++i) {
    const TRect r = ItemRect(i);
    const int cy = (r.Top + r.Bottom) / 2;
    c.Pen().Color = clBlack;
    c.SetBrushColor(clWindow);
    c.Ellipse(TRect{r.Left, cy - 6, r.Left + 12, cy + 6});
    if (i == FItemIndex) {
      c.SetBrushColor(clBlack);
      c.Ellipse(TRect{r.Left + 3, cy - 3, r.Left + 9, cy + 3});
    }
    c.Brush().Style = bsClear;
    c.Font().SetColor(Enabled() ? clWindowText : clGrayText);
    c.TextOut(r.Left + 18, cy - c.TextHeight("Ag") / 2, FItems->Get(i));
    c.Brush().Style = bsSolid;
  }
}
