#include "TavVcl/analysis/KwPlan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwMenus.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/controls/KwScrollBox.h"
#include "TavVcl/foundation/KwDates.h"
#include "platform/gui/Hints.h"
#include "platform/rtl/Classes.h"

TAV_DEFINE_COMPONENT(TKwPlan, TKwPanel, m) {}

namespace {

const TDateTime kFarDate = EncodeDate(9999, 12, 31);

TBitmap* KindPicture(int Kind) {
  switch (Kind) {
    case 1: return KwThemePicture("BarPlan1");
    case 2: return KwThemePicture("BarPlan2");
    case 3: return KwThemePicture("BarPlan3");
    default: return KwThemePicture("BarPlan4");
  }
}

// Whole minutes between T and the view's start, either way.
int MinutesFrom(TDateTime ViewStart, TDateTime T) {
  return int(std::llround(std::fabs(T - ViewStart) * 86400000.0) / 60000);
}

bool SameDay(TDateTime A, TDateTime B) { return std::floor(A + 1e-9) == std::floor(B + 1e-9); }

}  // namespace

std::string PlanTimeKey(TDateTime Start, TDateTime Finish) {
  return DateTimeToText("YYYYMMDDHHNN", Start) + DateTimeToText("YYYYMMDDHHNN", kFarDate - Finish);
}

TKwPlan::TKwPlan(TComponent* AOwner)
    : TKwPanel(AOwner), FFirstDate(kFarDate), FCaptions(std::make_unique<TStringList>()) {
  KwCtrlsInitialize();
  SetBevelBorder(bbNone);
  FScrollBox = new TKwScrollBox(this);
  FScrollBox->SetParent(this);
  FScrollBox->SetAlign(alClient);
  FScrollBox->SetBorderWidth(0);
  FScrollBox->SetAutoRange(false);
  FScrollBox->OnHorzScroll = [this](TObject* S, TKwScrollCode C, int& P) { HorzScroll(S, C, P); };
  FScrollBox->OnVertScroll = [this](TObject* S, TKwScrollCode C, int& P) { VertScroll(S, C, P); };
  TKwScrollPage* page = FScrollBox->Page();
  page->OnPaint = [this](TObject* S) { ClientPaint(S); };
  page->OnResize = [this](TObject* S) { ClientResize(S); };
  page->OnMouseMove = [this](TObject* S, TShiftState Sh, int X, int Y) { ClientMouseMove(S, Sh, X, Y); };
  page->OnMouseDown = [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) {
    ClientMouseDown(S, B, Sh, X, Y);
  };
}

TKwPlan::~TKwPlan() = default;

void TKwPlan::AddItem(const std::string& Caption, int Row, TDateTime Start, TDateTime Finish, int Kind, int Lane,
                      int Tag) {
  auto bar = std::make_unique<TKwBarItem>();
  bar->Caption = Caption;
  bar->Start = Start;
  bar->Finish = Finish;
  bar->Row = Row;
  bar->RequestedLane = Lane;
  bar->Tag = Tag;
  bar->Picture = KindPicture(Kind);
  FBars.push_back(std::move(bar));
  const TDateTime weekStart = StartOfTheWeek(Start);
  const TDateTime weekEnd = StartOfTheWeek(Finish) + 7 - 1.0 / 86400000.0;
  if (Row + 1 > FRowCount) FRowCount = Row + 1;
  if (weekStart < FFirstDate || weekEnd > FLastDate) {
    if (weekStart < FFirstDate) FFirstDate = weekStart;
    if (weekEnd > FLastDate) FLastDate = weekEnd;
    SetHorzRange();
  }
  if (FUpdateCount == 0) SortItems();
}

void TKwPlan::EndUpdate() {
  if (FUpdateCount <= 0) return;
  if (--FUpdateCount == 0) {
    SortItems();
    FScrollBox->Page()->Invalidate();
  }
}

void TKwPlan::Clear() {
  BeginUpdate();
  FFirstDate = kFarDate;
  FLastDate = 0;
  FBars.clear();
  FCaptions->Clear();
  // The vertical range must not keep covering rows that are gone.
  FRowCount = 0;
  EndUpdate();
}

void TKwPlan::SortItems() {
  std::vector<std::pair<std::string, std::unique_ptr<TKwBarItem>>> keyed;
  keyed.reserve(FBars.size());
  for (auto& bar : FBars) {
    char row[16];
    std::snprintf(row, sizeof row, "%09d", bar->Row);
    keyed.emplace_back(row + PlanTimeKey(bar->Start, bar->Finish), std::move(bar));
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
  FBars.clear();
  int largest = 0;
  for (auto& [key, bar] : keyed) {
    bar->Lane = bar->RequestedLane;
    largest = std::max(largest, bar->Lane);
    FBars.push_back(std::move(bar));
  }
  FLanesPerRow = largest + 1;
  FTotalLanes = FRowCount * FLanesPerRow;
  SetVertRange();
}

std::string TKwPlan::Caption(int Row) const { return FCaptions->Get(Row); }

void TKwPlan::SetCaption(int Row, const std::string& Value) {
  if (Row < 0) return;
  while (FCaptions->Count() <= Row) FCaptions->Add("");
  FCaptions->Put(Row, Value);
}

void TKwPlan::SetHorzRange() {
  FScrollBox->HorzSetScrollInfo(0, int(std::trunc(FLastDate - FFirstDate)), FDaysShown, 1);
}

void TKwPlan::SetVertRange() {
  const int visible = int(std::trunc(double(FScrollBox->Page()->ClientHeight() - FHeaderHeight) / FLaneHeight));
  FScrollBox->VertSetScrollInfo(0, FTotalLanes - visible, 1, 1);
}

TKwPlanGeometry TKwPlan::Geometry() const {
  TKwPlanGeometry g;
  const int w = FScrollBox->Page()->ClientWidth();
  g.DayWidth = int(std::trunc(double(w - FCaptionWidth) / FDaysShown));
  g.LeftEdge = w - FDaysShown * g.DayWidth;
  g.PixelsPerMinute = g.DayWidth / 1440.0;
  g.DayOffset = FDayOffsetOverride != -1 ? FDayOffsetOverride : FScrollBox->HorzPos();
  g.FirstLane = FLaneOffsetOverride != -1 ? FLaneOffsetOverride : FScrollBox->VertPos();
  g.ViewStart = FFirstDate + g.DayOffset;
  g.ViewEnd = g.ViewStart + FDaysShown;
  g.RowHeight = FLanesPerRow * FLaneHeight;
  g.FirstRow = g.FirstLane / FLanesPerRow;
  g.FirstRowTop = FHeaderHeight - (g.FirstLane % FLanesPerRow) * FLaneHeight;
  return g;
}

void TKwPlan::PaintBars(TCanvas& C, const TKwPlanGeometry& G, int Height) {
  bool below = false;
  for (auto& bar : FBars) {
    bar->BarRect = TRect{};
    if (below) continue;
    // A bar that started before the view but runs into it shows the part
    // inside the view.
    const bool startsInside = bar->Start >= G.ViewStart && bar->Start <= G.ViewEnd;
    const bool runsIn = bar->Start < G.ViewStart && bar->Finish > G.ViewStart;
    if (!startsInside && !runsIn) continue;
    const int y = ((bar->Row * FLanesPerRow + bar->Lane) - G.FirstLane) * FLaneHeight + FHeaderHeight;
    if (y < 0) continue;
    if (y > Height) {
      below = true;
      continue;
    }
    const int left = runsIn ? G.LeftEdge : G.LeftEdge + int(std::trunc(MinutesFrom(G.ViewStart, bar->Start) * G.PixelsPerMinute));
    TRect r{left, y + 1, G.LeftEdge + int(std::trunc(MinutesFrom(G.ViewStart, bar->Finish) * G.PixelsPerMinute)),
            y + FLaneHeight - 1};
    if (r.Right <= r.Left) r.Right = r.Left + 1;
    bar->BarRect = r;
    if (bar->Picture) FillBackground(C, r, *bar->Picture);
  }
}

void TKwPlan::ClientPaint(TObject*) {
  TKwScrollPage* page = FScrollBox->Page();
  const int w = page->ClientWidth(), h = page->ClientHeight();
  if (w <= 0 || h <= 0) return;
  TBitmap bmp;
  bmp.SetSize(w, h);
  TCanvas& c = bmp.Canvas();
  c.Brush().Color = clWhite;
  c.FillRect(TRect{0, 0, w, h});
  if (FBars.empty()) {
    page->Canvas().Draw(0, 0, bmp);
    return;
  }
  const TKwPlanGeometry g = Geometry();
  const TDateTime today = Date();
  // Day grid.
  for (int row = g.FirstRow, top = g.FirstRowTop; top <= h; ++row, top += g.RowHeight)
    for (int d = 0; d < FDaysShown; ++d) {
      const TRect cell{g.LeftEdge + d * g.DayWidth, top, g.LeftEdge + (d + 1) * g.DayWidth, top + g.RowHeight};
      TColor color;
      if (SameDay(g.ViewStart + d, today))
        color = 0x00BCF4FF;
      else
        color = ShadowColor(0x00F0FBFF, (g.DayOffset + d + row) % 2 ? 95 : 98);
      FillRectEx(c, cell, color);
    }
  PaintBars(c, g, h);
  // Day header.
  TBitmap* selDay = KwThemePicture("PlanSelDay");
  for (int d = 0; d < FDaysShown; ++d) {
    const TRect r{g.LeftEdge + d * g.DayWidth, 0, g.LeftEdge + (d + 1) * g.DayWidth, FHeaderHeight};
    if (SameDay(g.ViewStart + d, today) && selDay)
      FillBackground(c, r, *selDay);
    else
      FillRectEx(c, r, clBtnFace);
    c.Brush().Style = bsClear;
    c.TextRect(TRect{r.Left, r.Top, r.Right - 2, r.Bottom}, r.Left + 2, FHeaderHeight - 14,
               DateTimeToText("DD/MM/YY", g.ViewStart + d));
    c.Brush().Style = bsSolid;
    c.Pen().Color = clBtnShadow;
    c.MoveTo(r.Right - 1, 3);
    c.LineTo(r.Right - 1, FHeaderHeight - 3);
    c.Pen().Color = clBtnHighlight;
    c.MoveTo(r.Left, 3);
    c.LineTo(r.Left, FHeaderHeight - 3);
  }
  // Row captions.
  for (int row = g.FirstRow, top = g.FirstRowTop; top <= h; ++row, top += g.RowHeight) {
    const TRect r{0, top, g.LeftEdge, top + g.RowHeight};
    TColor color = ShadowColor(clBtnFace, 98);
    if (row % 2) color = ShadowColor(color, 98);
    FillRectEx(c, r, color);
    if (row < FCaptions->Count()) {
      c.Brush().Style = bsClear;
      c.TextRect(r, 2, top + g.RowHeight / 2 - 6, FCaptions->Get(row));
      c.Brush().Style = bsSolid;
    }
  }
  FillRectEx(c, TRect{0, 0, g.LeftEdge, FHeaderHeight}, clBtnFace);
  page->Canvas().Draw(0, 0, bmp);
}

void TKwPlan::ClientResize(TObject*) {
  FScrollBox->Page()->Invalidate();
  SetVertRange();
}

void TKwPlan::ClientMouseMove(TObject*, TShiftState, int X, int Y) {
  TKwScrollPage* page = FScrollBox->Page();
  for (auto& bar : FBars) {
    const TRect& r = bar->BarRect;
    if (X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom) {
      page->SetHint(bar->Caption);
      ActivateHint(page->ClientToScreen(TPoint{X, Y}), bar->Caption);
      page->SetCursor(crHandPoint);
      return;
    }
  }
  page->SetHint("");
  CancelHint();
  page->SetCursor(crDefault);
}

void TKwPlan::ClientMouseDown(TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button != mbRight || !(Shift == TShiftState{ssRight})) return;
  TKwPopupMenu* menu = KwFrmManager->GetPopup(
      nullptr, "1=Une journée;2=Cinq jours;3=Une semaine|CHK=X;4=Deux semaine;5=Un mois;6=Trois mois",
      [this](TObject* S, int V) { ItemClick(S, V); }, false);
  FPlanPopup.reset(menu);
  if (!menu) return;
  int checked;
  switch (FDaysShown) {
    case 1: checked = 0; break;
    case 5: checked = 1; break;
    case 7: checked = 2; break;
    case 14: checked = 3; break;
    case 30: checked = 4; break;
    default: checked = 5; break;
  }
  for (int i = 0; i < menu->Items()->Count(); ++i) menu->Items()->Items(i)->SetChecked(i == checked);
  const TPoint p = FScrollBox->Page()->ClientToScreen(TPoint{X, Y});
  menu->Popup(p.X, p.Y);
}

void TKwPlan::ItemClick(TObject*, int Value) {
  static const int days[] = {1, 5, 7, 14, 30};
  FDaysShown = Value >= 1 && Value <= 5 ? days[Value - 1] : 90;
  SetHorzRange();
  ClientResize(this);
  FScrollBox->Page()->Repaint();
}

void TKwPlan::HorzScroll(TObject*, TKwScrollCode, int& ScrollPos) {
  FDayOffsetOverride = ScrollPos;
  FScrollBox->Page()->Repaint();
  FDayOffsetOverride = -1;
}

void TKwPlan::VertScroll(TObject*, TKwScrollCode, int& ScrollPos) {
  FLaneOffsetOverride = ScrollPos;
  FScrollBox->Page()->Repaint();
  FLaneOffsetOverride = -1;
}
