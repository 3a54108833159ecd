#include "TavVcl/controls/KwCalendar.h"

#include <algorithm>

#include "TavVcl/controls/KwEdit.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/DateUtils.h"

namespace {

constexpr TColor kSelectedXp = 0x00CDC4B5;
constexpr TColor kSelected = 0x00808000;

TLabel* NewLabel(TWinControl* Parent, int L, int T, int W, int H) {
  auto* l = new TLabel(Parent);
  l->SetAutoSize(false);
  l->SetParent(Parent);
  l->SetBounds(L, T, W, H);
  return l;
}

void SetBold(TFont& Font) {
  Font.SetStyle(static_cast<TFontStyles>(Font.Style() | (1u << fsBold)));
}
}  // namespace

TAV_DEFINE_COMPONENT(TKwCalendar, TKwCustomControl, m) {}

TKwCalendar::TKwCalendar(TComponent* AOwner) : TKwCustomControl(AOwner) {
  FOwnerEdit = dynamic_cast<TKwCustomEdit*>(AOwner);
  // A date edit's pop-up shows only when dropped down.
  if (FOwnerEdit) SetVisible(false);
  SetEraseBackground(true);
  SetBorderWidth(0);
  SetColor(clWhite);
  Font().SetName(DefaultFontName);
  Font().SetSize(DefaultFontSize);
  FCurrentDate = Date();
  FMonthStart = StartOfTheMonth(FCurrentDate);

  FHeader = new TPanel(this);
  FHeader->SetBevelOuter(bvNone);
  FHeader->SetParentColor(false);
  FHeader->SetColor(clActiveCaption);
  FHeader->SetParentFont(false);
  FHeader->SetFont(Font());
  FHeader->SetCaption("");
  FHeader->SetParent(this);
  FHeader->SetHeight(30);
  FHeader->SetAlign(alTop);

  FTitleLabel = NewLabel(FHeader, 35, 8, 128, 13);
  FTitleLabel->SetAlignment(taCenter);
  FTitleLabel->SetTransparent(true);
  FTitleLabel->SetParentFont(false);
  FTitleLabel->SetFont(Font());
  SetBold(FTitleLabel->Font());
  FTitleLabel->Font().SetColor(clWhite);

  auto* sep = new TShape(this);
  sep->SetParent(this);
  sep->SetBounds(5, 45, 190, 1);

  auto button = [&](const char* caption, int x) {
    auto* b = new TSpeedButton(this);
    b->SetParent(FHeader);
    b->SetCaption(caption);
    b->SetBounds(x, 9, 14, 13);
    // The captions fit the 14 x 13 buttons in a small face.
    b->SetParentFont(false);
    b->Font().SetName(DefaultFontName);
    b->Font().SetSize(6);
    b->OnMouseDown = [this](TObject* s, TMouseButton, TShiftState, int, int) {
      FPressedButton = static_cast<TSpeedButton*>(s);
      BtnProcess();
      FRepeatCount = 0;
      FTimer->SetInterval(500);
    };
    b->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) {
      FPressedButton = nullptr;
      FTimer->SetInterval(1000);
    };
    return b;
  };
  FNextMonthButton = button("M+", 166);
  FNextYearButton = button("A+", 180);
  FPrevMonthButton = button("M-", 19);
  FPrevYearButton = button("A-", 5);

  FTodayLabel = NewLabel(this, 32, 138, 161, 13);
  FTodayLabel->SetParentFont(false);
  FTodayLabel->SetFont(Font());
  SetBold(FTodayLabel->Font());
  FTodayLabel->SetTransparent(true);
  FTodayLabel->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { MoveToNow(); };

  const int top = FHeader->Height();
  const auto& days = DateFormatSettings().ShortDayNames;
  for (int i = 0; i <= 7; ++i) {
    TLabel* l = NewLabel(this, i * 24 + 4, top + 2, 24, 13);
    l->SetAlignment(taCenter);
    l->SetTransparent(true);
    l->SetParentFont(false);
    l->SetFont(Font());
    l->Font().SetColor(i == 0 ? clBlue : clTeal);
    l->SetCaption(i == 0 ? std::string("S") : days[static_cast<size_t>(i % 7)].substr(0, 3));
  }
  for (int r = 0; r < 6; ++r) {
    for (int c = 0; c < 7; ++c) {
      TLabel* l = NewLabel(this, c * 24 + 28, top + 17 + r * 15, 24, 15);
      l->SetAlignment(taCenter);
      l->SetCursor(crHandPoint);
      l->SetTag(kwDayOfMonth);
      l->SetParentFont(false);
      l->SetFont(Font());
      l->SetParentColor(false);
      l->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState, int, int) { DayMouseDown(s, b); };
      l->OnMouseMove = [this](TObject*, TShiftState, int, int) { DayMouseMove(); };
      l->OnMouseUp = [this](TObject*, TMouseButton b, TShiftState, int, int) { DayMouseUp(b); };
      FDayLabels[static_cast<size_t>(r * 7 + c)] = l;
    }
    TLabel* w = NewLabel(this, 4, top + 17 + r * 15, 24, 15);
    w->SetAlignment(taCenter);
    w->SetTransparent(true);
    w->SetParentFont(false);
    w->SetFont(Font());
    w->Font().SetColor(clBlue);
    FWeekLabels[static_cast<size_t>(r)] = w;
  }

  FTimer = new TTimer(this);
  FTimer->SetInterval(1000);
  FTimer->OnTimer = [this](TObject*) { DoTimer(); };
  FTimer->SetEnabled(true);
  DoTimer();
  SetBounds(Left(), Top(), Width(), Height());
  MonthChanged();
}

TKwCalendar::~TKwCalendar() {
  if (FTimer) FTimer->SetEnabled(false);
}

TColor TKwCalendar::SelectedColor() const { return KwThemeIsXp() ? kSelectedXp : kSelected; }

void TKwCalendar::SetBounds(int ALeft, int ATop, int, int) {
  bool xp = KwThemeIsXp();
  TKwCustomControl::SetBounds(ALeft, ATop, xp ? 202 : 204, xp ? 155 : 157);
}

void TKwCalendar::CreateParams(TCreateParams& Params) const {
  TKwCustomControl::CreateParams(Params);
  if (FDropDownMode) {
    Params.Style |= WS_POPUP;
    // Never activated, above the edit's form.
    Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST;
    Params.WindowClass.style |= CS_SAVEBITS;
  }
}

void TKwCalendar::CreateWnd() {
  TColor header = clActiveCaption;
  if (VclVer >= 4)
    header = 0x00C6C6C6;
  else if (VclVer == 3)
    header = 0x00F5BE9E;
  else if (KwThemeIsXp())
    header = 0x00DF967A;
  FHeader->SetColor(header);
  TKwCustomControl::CreateWnd();
  MonthChanged();
}

void TKwCalendar::TMThemeChanged() {
  TKwCustomControl::TMThemeChanged();
  SetBounds(Left(), Top(), Width(), Height());
}

int TKwCalendar::WMMouseActivate(int) { return MA_NOACTIVATE; }

void TKwCalendar::SetCurrentDate(TDateTime Value) {
  FCurrentDate = Value;
  FMonthStart = StartOfTheMonth(Value);
  MonthChanged();
}

void TKwCalendar::MoveToNow() { SetCurrentDate(Date()); }

void TKwCalendar::MonthChanged() {
  FTitleLabel->SetCaption(FormatDateTime("mmmm yyyy", FMonthStart));
  int y = 0, month = 0, d = 0;
  DecodeDate(FMonthStart, y, month, d);
  TDateTime day = StartOfTheWeek(StartOfTheMonth(FMonthStart));
  const auto today = static_cast<long long>(Date());
  const auto current = static_cast<long long>(FCurrentDate);
  for (int k = 0; k < 42; ++k) {
    TLabel* l = FDayLabels[static_cast<size_t>(k)];
    int dy = 0, dm = 0, dd = 0;
    DecodeDate(day, dy, dm, dd);
    l->SetCaption(std::to_string(dd));
    auto whole = static_cast<long long>(day);
    int kind = whole == today ? kwDayToday : dm == month ? kwDayOfMonth : kwDayOtherMonth;
    if (whole == current) {
      FSelectedLabel = l;
      l->SetColor(SelectedColor());
      l->Font().SetColor(clWhite);
    } else if (kind == kwDayToday) {
      l->SetColor(FHeader->Color());
      l->Font().SetColor(clWhite);
    } else {
      l->SetColor(Color());
      l->Font().SetColor(kind == kwDayOfMonth ? clBlack : clBtnFace);
    }
    l->SetTag(kind);
    if (k % 7 == 0) FWeekLabels[static_cast<size_t>(k / 7)]->SetCaption(std::to_string(WeekOfTheYear(day)));
    day = IncDay(day, 1);
  }
  if (!FDropDownMode && OnDateChange) OnDateChange(this);
}

void TKwCalendar::DaySelected(TLabel* L) {
  if (L == FSelectedLabel) return;
  if (TLabel* old = FSelectedLabel) {
    if (old->Tag() == kwDayToday) {
      old->SetColor(FHeader->Color());
      old->Font().SetColor(clWhite);
    } else {
      old->SetColor(Color());
      old->Font().SetColor(old->Tag() == kwDayOfMonth ? clBlack : clBtnFace);
    }
  }
  if (L) {
    L->SetColor(SelectedColor());
    L->Font().SetColor(clWhite);
  }
  FSelectedLabel = L;
}

void TKwCalendar::DayMouseDown(TObject* Sender, TMouseButton Button) {
  if (Button != mbLeft || FTracking) return;
  FSavedLabel = FSelectedLabel;
  FTracking = true;
  DaySelected(static_cast<TLabel*>(Sender));
}

void TKwCalendar::DayMouseMove() {
  if (!FTracking) return;
  TControl* c = ControlAtPos(ScreenToClient(GetCursorPos()), false);
  if (auto* l = dynamic_cast<TLabel*>(c); l && l->Tag() >= kwDayOfMonth) DaySelected(l);
}

void TKwCalendar::DayMouseUp(TMouseButton Button) {
  if (!FTracking) return;
  FTracking = false;
  if (Button == mbLeft)
    CommitSelection();
  else
    DaySelected(FSavedLabel);
}

void TKwCalendar::CommitSelection() {
  TDateTime day = StartOfTheWeek(StartOfTheMonth(FCurrentDate));
  for (int k = 0; k < 42; ++k, day = IncDay(day, 1)) {
    if (FDayLabels[static_cast<size_t>(k)] != FSelectedLabel) continue;
    FCurrentDate = day;
    FMonthStart = StartOfTheMonth(day);
    MonthChanged();
    if (FDropDownMode && OnDateChange) OnDateChange(this);
    return;
  }
}

void TKwCalendar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TKwCustomControl::MouseDown(Button, Shift, X, Y);
  if (Y >= FTodayLabel->Top() && Y < FTodayLabel->Top() + FTodayLabel->Height() + 1 && X >= 0 && X <= Width())
    MoveToNow();
}

void TKwCalendar::BtnProcess() {
  if (FPressedButton == FNextMonthButton)
    FCurrentDate = IncMonth(FCurrentDate, 1);
  else if (FPressedButton == FPrevMonthButton)
    FCurrentDate = IncMonth(FCurrentDate, -1);
  else if (FPressedButton == FNextYearButton)
    FCurrentDate = IncYear(FCurrentDate, 1);
  else if (FPressedButton == FPrevYearButton)
    FCurrentDate = IncYear(FCurrentDate, -1);
  FMonthStart = StartOfTheMonth(FCurrentDate);
  MonthChanged();
}

void TKwCalendar::DoTimer() {
  if (!FPressedButton) {
    FTodayLabel->SetCaption("Aujourd'hui : " + FormatDateTime("dd/mm/yyyy", Date()));
    return;
  }
  TControl* under = nullptr;
  if (TWinControl* w = FindVCLWindow(GetCursorPos())) {
    under = w->ControlAtPos(w->ScreenToClient(GetCursorPos()), false);
    if (!under) under = w;
  }
  if (under == FPressedButton)
    BtnProcess();
  else
    FRepeatCount = -1;
  ++FRepeatCount;
  FTimer->SetInterval(FRepeatCount < 12 ? 250 : FRepeatCount < 24 ? 150 : FRepeatCount < 36 ? 100 : 50);
}

void TKwCalendar::Clamp() {
  FCurrentDate = std::clamp(FCurrentDate, EncodeDate(1800, 1, 1), EncodeDate(2999, 12, 31));
  FMonthStart = StartOfTheMonth(FCurrentDate);
  MonthChanged();
}

void TKwCalendar::ProcessKey(Word& Key, TShiftState Shift) {
  Word k = Key;
  Key = 0;
  bool ctrlOnly = Shift == TShiftState{ssCtrl};
  switch (k) {
    case VK_UP: FCurrentDate = IncDay(FCurrentDate, -7); break;
    case VK_DOWN: FCurrentDate = IncDay(FCurrentDate, 7); break;
    case VK_LEFT: FCurrentDate = IncDay(FCurrentDate, -1); break;
    case VK_RIGHT: FCurrentDate = IncDay(FCurrentDate, 1); break;
    case VK_HOME: FCurrentDate = StartOfTheMonth(FCurrentDate); break;
    case VK_END: FCurrentDate = EndOfTheMonth(FCurrentDate); break;
    case VK_PRIOR: FCurrentDate = ctrlOnly ? IncYear(FCurrentDate, -1) : IncMonth(FCurrentDate, -1); break;
    case VK_NEXT: FCurrentDate = ctrlOnly ? IncYear(FCurrentDate, 1) : IncMonth(FCurrentDate, 1); break;
    case VK_RETURN:
      if (!OnDateChange) return;
      OnDateChange(this);
      break;
    case VK_ESCAPE: CloseUp(false); break;
    default: return;
  }
  Clamp();
}

void TKwCalendar::DropDown() {
  if (FDroppedDown || !FOwnerEdit) return;
  TKwRealignLock lock;
  if (TCustomEdit* inner = FOwnerEdit->InnerEdit()) inner->HideCaret();
  // The pop-up is a top-level window: its bounds are screen co-ordinates.
  TWinControl* parent = FOwnerEdit->Parent();
  TPoint p = parent ? parent->ClientToScreen({FOwnerEdit->Left(), FOwnerEdit->Top() + FOwnerEdit->Height()})
                    : TPoint{FOwnerEdit->Left(), FOwnerEdit->Top() + FOwnerEdit->Height()};
  bool xp = KwThemeIsXp();
  if (xp) p.Y -= 1;
  if (p.Y + Height() > Screen->Height()) p.Y = p.Y - FOwnerEdit->Height() - Height() + (xp ? 2 : 0);
  if (p.X + Width() > Screen->Width()) p.X = Screen->Width() - Width();
  SetBounds(p.X, p.Y, Width(), Height());
  SetVisible(true);
  UpdateShowing();
  FDroppedDown = true;
}

void TKwCalendar::CloseUp(bool) {
  if (!FDroppedDown) return;
  TKwRealignLock lock;
  FDroppedDown = false;
  if (TControl* capture = GetCaptureControl())
    if (TWinControl* w = dynamic_cast<TWinControl*>(capture)) w->Perform(WM_CANCELMODE);
  SetVisible(false);
  if (FOwnerEdit)
    if (TCustomEdit* inner = FOwnerEdit->InnerEdit()) inner->ShowCaret();
}
