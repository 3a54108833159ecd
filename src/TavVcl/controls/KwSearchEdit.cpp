// The search field: the pause timer, the rule that starts it, Enter, and
// the painting of icon, placeholder and text.
#include "TavVcl/controls/KwSearchEdit.h"

#include "TavVcl/controls/KwRtImages.h"
#include "TavVcl/foundation/KwGraphics.h"
#include "platform/gui/Forms.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/SysUtils.h"

TAV_DEFINE_COMPONENT(TKwSearchEdit, TKwCustomEdit, m) {
  m.Integer("Delay", &TKwSearchEdit::Delay, &TKwSearchEdit::SetDelay).Default(500);
  m.Integer("MinChars", &TKwSearchEdit::MinChars, &TKwSearchEdit::SetMinChars).Default(3);
  m.String("Placeholder", &TKwSearchEdit::Placeholder, &TKwSearchEdit::SetPlaceholder);
}

TKwSearchEdit::TKwSearchEdit(TComponent* AOwner) : TKwCustomEdit(AOwner) {
  FTimer = new TTimer(nullptr);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(FDelay);
  FTimer->OnTimer = [this](TObject*) { DoTimer(); };
  Inner()->OnOwnerPaint = [this](TObject* s, TCanvas& c, bool& h) { OwnerPaint(s, c, h); };
  Inner()->OnChange = [this](TObject*) {
    EditChange();
    DoChange();
  };
}

TKwSearchEdit::~TKwSearchEdit() { delete FTimer; }

void TKwSearchEdit::SetDelay(int Value) {
  FDelay = Value;
  if (Value > 0) FTimer->SetInterval(Value);
  FTimer->SetEnabled(false);
}

void TKwSearchEdit::SetPlaceholder(const std::string& Value) {
  FPlaceholder = Value;
  Inner()->Invalidate();
}

bool TKwSearchEdit::CanEnableTimer() const {
  if (ComponentState().Contains(csDesigning) || FDelay <= 0 || !OnSearch) return false;
  const std::string text = Text();
  if (Utf8Length(text) >= FMinChars) return true;
  return text.empty() && !FLastText.empty();
}

void TKwSearchEdit::EditChange() {
  if (CanEnableTimer()) {
    FTimer->SetEnabled(false);
    FTimer->SetEnabled(true);
  }
  FLastText = Text();
}

void TKwSearchEdit::DoTimer() {
  FTimer->SetEnabled(false);
  if (OnSearch) OnSearch(Text());
}

void TKwSearchEdit::KeyDown(Word& Key, TShiftState Shift) {
  TKwCustomEdit::KeyDown(Key, Shift);
  if (Key == VK_RETURN && OnSearch) {
    FTimer->SetEnabled(false);
    OnSearch(Text());
    SelectAll();
  }
}

void TKwSearchEdit::OwnerPaint(TObject*, TCanvas& Canvas, bool& Handled) {
  TKwEditWrapper* inner = Inner();
  // While typing the edit paints itself: its caret and selection stay.
  if (inner->Focused()) return;
  const TRect r = inner->ClientRect();
  Canvas.SetBrushColor(inner->Color());
  Canvas.FillRect(r);
  if (KwBmpManager) {
    const int id = KwBmpManager->GetBitmapID("imgSearch");
    if (id >= 0) {
      std::unique_ptr<TBitmap> icon;
      KwBmpManager->GetImage(id, icon);
      if (icon) {
        for (int y = 0; y < icon->Height(); ++y)
          for (int x = 0; x < icon->Width(); ++x)
            icon->Canvas().SetPixel(x, y, THvCtrlsUtils::ColorLighten(icon->Canvas().Pixel(x, y), 10));
        // Placed from the control's right edge, in the inner edit's co-ordinates.
        const int x = Width() - inner->Left() - icon->Width() - 2;
        Canvas.Draw(x, (r.Height() - icon->Height()) / 2, *icon);
      }
    }
  }
  Canvas.SetFont(inner->Font());
  Canvas.Brush().Style = bsClear;
  const std::string text = inner->Text();
  if (!FPlaceholder.empty() && text.empty()) {
    Canvas.Font().SetColor(clGrayText);
    Canvas.TextOut(2, 0, FPlaceholder);
  }
  Canvas.Font().SetColor(inner->Font().Color());
  Canvas.TextOut(0, 0, text);
  Canvas.Brush().Style = bsSolid;
  Handled = true;
}
