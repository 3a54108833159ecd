// The weekly planning control: construction of the planning and its side
// panel, the appointments and their order, the view, scale and date
// changes, the grid's geometry and lane layout, its painting and the
// selection of slots with the mouse.
#include "TavVcl/analysis/KwPlanning.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "TavVcl/analysis/KwBarre.h"
#include "TavVcl/analysis/KwPlan.h"
#include "TavVcl/controls/KwCalendar.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwMenus.h"
#include "TavVcl/controls/KwScrollBox.h"
#include "TavVcl/foundation/KwDates.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/rtl/Exceptions.h"

TAV_DEFINE_COMPONENT(TKwPlanItem, TKwPanel, m) {}
TAV_DEFINE_COMPONENT(TKwWeekPlan, TKwPanel, m) {}
TAV_DEFINE_COMPONENT(TKwPlanning, TKwCustomPanel, m) {}

namespace {

constexpr double kMinute = 1.0 / 1440.0;
constexpr double kEps = 1e-7;

int MinuteOfDay(TDateTime T) {
  int h, n, s, ms;
  DecodeTime(T, h, n, s, ms);
  return h * 60 + n;
}

TDateTime Day(TDateTime T) { return DateOf(T + kEps); }

void Line(TCanvas& C, TColor Color, int X1, int Y1, int X2, int Y2) {
  C.Pen().Color = Color;
  C.MoveTo(X1, Y1);
  C.LineTo(X2, Y2);
}

}  // namespace

// ---- the day layout -----------------------------------------------------------

TKwPlanSpan PlanSlots(int StartMinute, int EndMinute, int SlotMinutes) {
  TKwPlanSpan s;
  s.FirstSlot = StartMinute / SlotMinutes;
  s.EndSlot = EndMinute / SlotMinutes + (EndMinute % SlotMinutes > 0 ? 1 : 0);
  if (s.EndSlot == s.FirstSlot) s.EndSlot = s.FirstSlot + 1;
  return s;
}

TKwDayLayout LayoutPlanDay(const std::vector<TKwPlanSpan>& Spans, int SlotsPerDay) {
  TKwDayLayout out;
  out.Places.resize(Spans.size());
  auto first = [&](const TKwPlanSpan& s) { return std::clamp(s.FirstSlot, 0, SlotsPerDay); };
  auto end = [&](const TKwPlanSpan& s) { return std::clamp(s.EndSlot, 0, SlotsPerDay); };
  std::vector<int> count(size_t(SlotsPerDay), 0);
  for (const TKwPlanSpan& s : Spans)
    for (int t = first(s); t < end(s); ++t) ++count[size_t(t)];
  const int lanes = count.empty() ? 0 : *std::max_element(count.begin(), count.end());
  out.Lanes = lanes;
  if (lanes == 0) return out;
  // Lanes 0 .. lanes - 1 hold the number (1-based) of the span there; the
  // last row counts the spans not yet placed at each slot.
  std::vector<std::vector<int>> cells(size_t(lanes) + 1, std::vector<int>(size_t(SlotsPerDay), 0));
  std::vector<int>& pending = cells[size_t(lanes)];
  for (size_t k = 0; k < Spans.size(); ++k) {
    const int a = first(Spans[k]), b = end(Spans[k]);
    if (a >= b) continue;  // an empty span (finish before start) is not shown
    int j = 0;
    while (j < lanes && cells[size_t(j)][size_t(a)] != 0) ++j;
    if (j == lanes) throw EInvalidOperation("Erreur dans tableau A2");
    for (int t = a; t < b; ++t) {
      cells[size_t(j)][size_t(t)] = int(k) + 1;
      ++pending[size_t(t)];
    }
  }
  for (int s = 0; s < SlotsPerDay; ++s) {
    if (pending[size_t(s)] <= 0) continue;
    for (int j = 0; j < lanes; ++j) {
      const int k = cells[size_t(j)][size_t(s)];
      if (k <= 0) continue;
      const int b = end(Spans[size_t(k - 1)]);
      int span = lanes;
      for (int t = s; t < b && span > 1; ++t) {
        int free = 1;
        while (j + free < lanes && cells[size_t(j + free)][size_t(t)] == 0) ++free;
        span = std::min(span, free);
      }
      for (int l = j; l < j + span; ++l)
        for (int t = s; t < b; ++t) cells[size_t(l)][size_t(t)] = -1;
      for (int t = s; t < b; ++t) --pending[size_t(t)];
      out.Places[size_t(k - 1)] = TKwPlanPlace{j, span};
    }
  }
  return out;
}

TRect PlanItemRect(int Column, int ColumnWidth, int Lanes, const TKwPlanPlace& Place, const TKwPlanSpan& Span,
                   int SlotHeight, int ScrollPos) {
  const int laneWidth = (ColumnWidth - 6) / Lanes;
  TRect r;
  r.Left = Column * ColumnWidth + TKwWeekPlan::HourGutter + Place.Lane * laneWidth + 6;
  r.Top = Span.FirstSlot * SlotHeight - ScrollPos - 1;
  r.Right = r.Left + Place.Span * laneWidth - 2;
  r.Bottom = Span.EndSlot * SlotHeight - ScrollPos - 1;
  return r;
}

// ---- an appointment -------------------------------------------------------------

TKwPlanItem::TKwPlanItem(TComponent* AOwner) : TKwPanel(AOwner) {
  SetBevelBorder(bbSingle);
  SetColor(clWhite);
  SetEraseBkgnd(false);
  SetCursor(crHandPoint);
  FGutter = new TKwPanel(this);
  FGutter->SetParent(this);
  FGutter->SetAlign(alLeft);
  FGutter->SetWidth(6);
  FGutter->SetColor(clWhite);
  FGutter->SetBevelBorder(bbSingle);
  FGutter->SetEraseBkgnd(false);
  FGutter->SetCursor(crHandPoint);
  FGutter->OnPaint = [this](TObject* S) { GutterPaint(S); };
  OnPaint = [this](TObject*) {
    Canvas().Brush().Color = clWhite;
    Canvas().FillRect(ClientRect());
    RectangleEx(Canvas(), ClientRect(), clBtnShadow);
  };
}

void TKwPlanItem::RecalcItem() {
  if (!WeekPlan) return;
  const TKwPlanSpan s = PlanSlots(StartMinute, EndMinute, WeekPlan->SlotMinutes());
  FirstSlot = s.FirstSlot;
  EndSlot = s.EndSlot;
  SlotStartMinute = FirstSlot * WeekPlan->SlotMinutes();
  FGutter->Invalidate();
}

void TKwPlanItem::GutterPaint(TObject*) {
  TCanvas& c = FGutter->Canvas();
  const TRect r = FGutter->ClientRect();
  c.Pen().Color = clBlack;
  c.Brush().Color = clWhite;
  c.Rectangle(r);
  if (!WeekPlan) return;
  const double k = double(WeekPlan->SlotHeight()) / WeekPlan->SlotMinutes();
  const TRect span{0, int(std::trunc(k * (StartMinute - SlotStartMinute))), r.Width(),
                   int(std::trunc(k * (EndMinute - SlotStartMinute))) + 1};
  c.Brush().Color = ItemColor;
  c.FillRect(span);
  c.Brush().Style = bsClear;
  c.Rectangle(span);
  c.Brush().Style = bsSolid;
}

// ---- the planning control ---------------------------------------------------------

TKwPlanning::TKwPlanning(TComponent* AOwner) : TKwCustomPanel(AOwner) {
  KwCtrlsInitialize();
  VclVer = 3;
  VclVerChanged();
  FCurrentDate = Now();
  SetBorderWidth(0);
  FCellPopupMenu = new TKwPopupMenu(this);
  FItemPopupMenu = new TKwPopupMenu(this);

  FViewBar = new TKwBarre(this);
  FViewBar->SetParent(this);
  FViewBar->SetAlign(alTop);
  FViewBar->BeginUpdate();
  FViewBar->Add("Jour");
  FViewBar->Add("Semaine de travail");
  FViewBar->Add("Semaine");
  FViewBar->EndUpdate();
  FViewBar->SetSelected(2);
  FViewBar->OnItemClick = [this](TObject* S) { BarreClick(S); };

  FSidePanel = new TKwPanel(this);
  FSidePanel->SetParent(this);
  FSidePanel->SetBevelBorder(bbNone);
  FSidePanel->SetWidth(206);
  FSidePanel->SetAlign(alLeft);
  FSidePanel->SetColor(clWhite);

  auto* scaleLabel = new TKwLabel(this);
  scaleLabel->SetParent(FSidePanel);
  scaleLabel->SetCaption("Echelle :\u00a0");
  scaleLabel->SetBounds(8, 11, 70, 15);
  FScaleCombo = new TKwComboBox(this);
  FScaleCombo->SetParent(FSidePanel);
  FScaleCombo->SetBounds(80, 8, 90, FScaleCombo->Height());
  FScaleCombo->SetAnchors(TAnchors{akLeft, akTop, akRight});
  for (int minutes : {5, 10, 15, 30, 60})
    FScaleCombo->Items()->AddObject(std::to_string(minutes) + " minutes",
                                    reinterpret_cast<TObject*>(static_cast<intptr_t>(minutes)));
  FScaleCombo->SetItemIndex(3);
  FScaleCombo->OnChange = [this](TObject* S) { ScaleChange(S); };

  auto* title = new TKwPanel(this);
  title->SetParent(FSidePanel);
  TBitmap* sep = KwThemePicture("SideBarSep");
  title->SetBkgnd(sep);
  title->SetBevelBorder(bbNone);
  title->SetBounds(0, 45, FSidePanel->Width(), sep ? sep->Height() : 24);
  title->SetAnchors(TAnchors{akLeft, akTop, akRight});
  title->SetAlignment(taLeftJustify);
  title->SetCaption("  Sélection");

  FCalendar = new TKwCalendar(this);
  FCalendar->SetParent(FSidePanel);
  FCalendar->SetLeft(2);
  FCalendar->SetTop(70);
  FCalendar->SetAnchors(TAnchors{akLeft, akTop});
  FCalendar->SetCurrentDate(Day(FCurrentDate));
  FCalendar->OnDateChange = [this](TObject* S) { DayChanged(S); };

  FWeekPlan = new TKwWeekPlan(this);
  FWeekPlan->SetParent(this);
  FWeekPlan->SetAlign(alClient);

  FSelStart = Now();
  FSelEnd = FSelStart + (FWeekPlan->SlotMinutes() - 1) * kMinute;
}

TKwPlanning::~TKwPlanning() {
  // The appointments go first, so that no layout during the teardown meets
  // one already freed.
  FreeParts();
  std::vector<TKwPlanItem*> items;
  items.swap(FItems);
  for (TKwPlanItem* item : items) delete item;
}

void TKwPlanning::AddItem(const std::string& Caption, TDateTime Start, TDateTime Finish, TColor Color, int Tag) {
  auto* item = new TKwPlanItem(this);
  item->SetVisible(false);  // shown once laid out
  item->SetPopupMenu(FItemPopupMenu);
  FItems.push_back(item);
  item->Caption = Caption;
  item->Start = Start;
  item->Finish = Finish;
  item->SetHint(Caption);
  item->SetShowHint(true);
  item->ItemColor = Color;
  item->SetTag(Tag);
  item->OnDblClick = [this](TObject* S) { ItemDblClick(S); };
  item->StartMinute = MinuteOfDay(Start);
  item->EndMinute = MinuteOfDay(Finish);
  if (FUpdateCount == 0) {
    SortItems();
    FWeekPlan->Recalc();
  }
}

void TKwPlanning::EndUpdate() {
  if (FUpdateCount <= 0) return;
  if (--FUpdateCount == 0) {
    SortItems();
    FWeekPlan->Recalc();
  }
}

void TKwPlanning::FreeParts() {
  for (TKwPlanItem* p : FParts) delete p;
  FParts.clear();
}

void TKwPlanning::Clear() {
  BeginUpdate();
  FreeParts();
  for (TKwPlanItem* item : FItems) delete item;
  FItems.clear();
  EndUpdate();
}

void TKwPlanning::SortItems() {
  std::vector<std::pair<std::string, TKwPlanItem*>> keyed;
  for (TKwPlanItem* item : FItems)
    keyed.emplace_back(PlanTimeKey(item->Start, item->Finish), item);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
  for (size_t i = 0; i < keyed.size(); ++i) FItems[i] = keyed[i].second;
}

TDateTime TKwPlanning::DateBegin() const { return FWeekPlan->FirstDate(); }
TDateTime TKwPlanning::DateEnd() const { return FWeekPlan->FirstDate() + (FWeekPlan->DaysShown() - 1); }
int TKwPlanning::DateInterval() const { return FWeekPlan->DaysShown(); }

void TKwPlanning::BarreClick(TObject*) {
  const int hot = FViewBar->HotIndex();
  if (hot < 0 || hot >= FViewBar->ItemCount()) return;
  const std::string text = FViewBar->Item(hot);
  if (text.empty() || std::string("Jour, Semaine de travail").find(text) == std::string::npos) return;
  FViewBar->SetSelected(hot);
  FWeekPlan->SetDaysShown(text == "Jour" ? 1 : text == "Semaine de travail" ? 5 : 7);
  FWeekPlan->EventResize(this);
  FWeekPlan->Invalidate();
}

void TKwPlanning::ScaleChange(TObject*) {
  const int index = FScaleCombo->ItemIndex();
  if (!FWeekPlan || index < 0) return;
  FWeekPlan->SetSlotMinutes(int(reinterpret_cast<intptr_t>(FScaleCombo->Items()->Objects(index))));
  FWeekPlan->EventResize(this);
  FWeekPlan->Invalidate();
  FSelEnd = FSelStart + (FWeekPlan->SlotMinutes() - 1) * kMinute;
}

void TKwPlanning::DayChanged(TObject* Sender) {
  if (Sender != FCalendar || !FWeekPlan) return;
  FCurrentDate = FCalendar->CurrentDate();
  FWeekPlan->EventResize(this);
  FWeekPlan->Invalidate();
  if (OnDayChange) OnDayChange(this);
}

void TKwPlanning::ItemDblClick(TObject* Sender) {
  if (auto* part = dynamic_cast<TKwPlanItem*>(Sender); part && part->Source) Sender = part->Source;
  if (OnItemDblClick) OnItemDblClick(Sender);
}

// ---- the grid -----------------------------------------------------------------------

TKwWeekPlan::TKwWeekPlan(TComponent* AOwner) : TKwPanel(AOwner), FPlanning(dynamic_cast<TKwPlanning*>(AOwner)) {
  SetBorderWidth(1);
  SetBevelBorder(bbSingle);
  SetEraseBkgnd(false);
  OnResize = [this](TObject* S) { EventResize(S); };
  FScrollStrip = new TKwScrollBox(this);
  FScrollStrip->SetParent(this);
  FScrollStrip->SetBorderWidth(0);
  FScrollStrip->SetWidth(18);
  FScrollStrip->SetAlign(alRight);
  FScrollStrip->SetColor(clBtnShadow);
  FScrollStrip->OnVertScroll = [this](TObject* S, TKwScrollCode C, int& P) { EventScroll(S, C, P); };
  auto* inner = new TKwPanel(this);
  inner->SetParent(this);
  inner->SetAlign(alClient);
  inner->SetBevelBorder(bbNone);
  inner->SetEraseBkgnd(false);
  FTopPanel = new TKwPanel(this);
  FTopPanel->SetParent(inner);
  FTopPanel->SetAlign(alTop);
  FTopPanel->SetHeight(50);
  FTopPanel->SetBevelBorder(bbNone);
  FTopPanel->SetEraseBkgnd(false);
  FTopPanel->SetDoubleBuffered(true);
  FTopPanel->OnPaint = [this](TObject* S) { PanTopPaint(S); };
  FDataPanel = new TKwPanel(this);
  FDataPanel->SetParent(inner);
  FDataPanel->SetAlign(alClient);
  FDataPanel->SetBevelBorder(bbNone);
  FDataPanel->SetEraseBkgnd(false);
  FDataPanel->SetDoubleBuffered(true);
  FDataPanel->OnPaint = [this](TObject* S) { PanDataPaint(S); };
  FDataPanel->OnMouseDown = [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) {
    DataMouseDown(S, B, Sh, X, Y);
  };
  FDataPanel->OnMouseMove = [this](TObject* S, TShiftState Sh, int X, int Y) { DataMouseMove(S, Sh, X, Y); };
  FDataPanel->OnMouseUp = [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) {
    DataMouseUp(S, B, Sh, X, Y);
  };
  FSpacer = new TKwPanel(this);
  FSpacer->SetParent(FScrollStrip->Page());
  FSpacer->SetBounds(0, 0, 0, 0);
}

int TKwWeekPlan::StripPosition() const { return FScrollPos; }

void TKwWeekPlan::EventResize(TObject*) {
  if (!FPlanning) return;
  const TDateTime current = FPlanning->CurrentDate();
  FFirstDate = FDaysShown == 1 ? Day(current) : StartOfTheWeek(Day(current));
  FColumnCount = std::max(FDaysShown, 1);
  FColumnWidth = std::max((FTopPanel->ClientWidth() - HourGutter) / FColumnCount, 1);
  const int h = ClientHeight();
  const int available = std::max(h - 20 - 30, 0);
  FSlotsPerDay = 1440 / FSlotMinutes;
  FSlotHeight = std::max(available / FSlotsPerDay, 19);
  const int top = available - FSlotsPerDay * FSlotHeight > 0 ? h - FSlotsPerDay * FSlotHeight
                                                               : h - (available / FSlotHeight) * FSlotHeight;
  FTopPanel->SetHeight(std::max(top, 0));
  FSpacer->SetTop(FSlotsPerDay * FSlotHeight + top - FScrollStrip->VertPos());
  Recalc();
}

void TKwWeekPlan::EventScroll(TObject*, TKwScrollCode, int& NewPos) {
  FDataPanel->ScrollBy(0, FScrollPos - NewPos);
  FScrollStrip->Page()->ScrollBy(0, FScrollPos - NewPos);
  FScrollPos = NewPos;
  FDataPanel->Invalidate();
}

bool TKwWeekPlan::FindCell(int& Column, int& Slot) const {
  const TPoint p = FDataPanel->ScreenToClient(GetCursorPos());
  if (p.Y < 0 || p.Y > FDataPanel->ClientHeight() || p.X < HourGutter || p.X > FDataPanel->ClientWidth())
    return false;
  Column = std::min((p.X - HourGutter) / FColumnWidth, FColumnCount - 1);
  Slot = (StripPosition() + p.Y) / FSlotHeight;
  return Slot < FSlotsPerDay;
}

void TKwWeekPlan::Invalidate() {
  if (FTopPanel) FTopPanel->Invalidate();
  if (FDataPanel) FDataPanel->Invalidate();
}

void TKwWeekPlan::Recalc() {
  if (!FPlanning) return;
  FPlanning->FreeParts();
  const std::vector<TKwPlanItem*>& items = FPlanning->FItems;
  for (TKwPlanItem* item : items) {
    item->WeekPlan = this;
    if (item->Parent() != FDataPanel) item->SetParent(FDataPanel);
    item->SetVisible(false);
  }
  // The appointment's own panel shows its first part in view; each further
  // day it runs into gets a part panel of its own.
  std::vector<bool> ownUsed(items.size(), false);
  for (int c = 0; c < FColumnCount; ++c) {
    const TDateTime d = FFirstDate + c;
    std::vector<TKwPlanItem*> panels;
    std::vector<TKwPlanSpan> spans;
    for (size_t i = 0; i < items.size(); ++i) {
      TKwPlanItem* item = items[i];
      int startMinute, endMinute;
      if (item->Finish <= item->Start + kEps) {
        // No forward span: its start's day only, from its own minutes.
        if (Day(item->Start) != d) continue;
        startMinute = MinuteOfDay(item->Start);
        endMinute = MinuteOfDay(item->Finish);
      } else {
        if (item->Start >= d + 1 - kEps || item->Finish <= d + kEps) continue;
        startMinute = item->Start > d + kEps ? MinuteOfDay(item->Start) : 0;
        endMinute = item->Finish < d + 1 - kEps ? MinuteOfDay(item->Finish) : 1440;
      }
      TKwPlanItem* panel = item;
      if (ownUsed[i]) {
        panel = new TKwPlanItem(FPlanning);
        panel->Source = item;
        panel->Caption = item->Caption;
        panel->ItemColor = item->ItemColor;
        panel->Start = item->Start;
        panel->Finish = item->Finish;
        panel->SetHint(item->Hint());
        panel->SetShowHint(true);
        panel->SetTag(item->Tag());
        panel->SetPopupMenu(item->PopupMenu());
        panel->OnDblClick = item->OnDblClick;
        panel->WeekPlan = this;
        panel->SetVisible(false);
        panel->SetParent(FDataPanel);
        FPlanning->FParts.push_back(panel);
      }
      ownUsed[i] = true;
      panel->StartMinute = startMinute;
      panel->EndMinute = endMinute;
      panel->RecalcItem();
      panels.push_back(panel);
      spans.push_back(TKwPlanSpan{panel->FirstSlot, panel->EndSlot});
    }
    const TKwDayLayout layout = LayoutPlanDay(spans, FSlotsPerDay);
    for (size_t k = 0; k < panels.size(); ++k) {
      const TKwPlanPlace& place = layout.Places[k];
      if (place.Lane < 0) continue;
      const TRect r = PlanItemRect(c, FColumnWidth, layout.Lanes, place, spans[k], FSlotHeight, FScrollPos);
      panels[k]->SetBounds(r.Left, r.Top, r.Width(), r.Height());
      panels[k]->SetVisible(true);
    }
  }
}

void TKwWeekPlan::PanTopPaint(TObject*) {
  TCanvas& c = FTopPanel->Canvas();
  const int w = FTopPanel->ClientWidth(), h = FTopPanel->ClientHeight();
  FillRectEx(c, TRect{0, 0, HourGutter, h}, clBtnFace);
  Line(c, clBtnShadow, 5, h - 1, 48, h - 1);
  FillRectEx(c, TRect{HourGutter, 0, w, 20}, clBtnFace);
  Line(c, clBtnShadow, 50, 19, 50, 0);
  c.LineTo(w, 0);
  Line(c, clBtnHighlight, 51, 19, 51, 1);
  c.LineTo(w, 1);
  c.Brush().Style = bsClear;
  for (int d = 0; d < FColumnCount; ++d) {
    TRect r{HourGutter + d * FColumnWidth, 0, HourGutter + (d + 1) * FColumnWidth, 20};
    c.DrawText(DateTimeToText("ddd d mmm yyyy", FFirstDate + d), r,
               DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_EXPANDTABS | DT_NOCLIP | DT_END_ELLIPSIS);
    if (d + 1 < FColumnCount) {
      Line(c, clBtnShadow, r.Right, 3, r.Right, 19);
      Line(c, clBtnHighlight, r.Right + 1, 3, r.Right + 1, 19);
    }
  }
  c.Brush().Style = bsSolid;
  FillRectEx(c, TRect{HourGutter, 20, w, h}, clBtnShadow);
  for (int n = 1; n <= 6; ++n) Line(c, clBlack, HourGutter + n * FColumnWidth, 21, HourGutter + n * FColumnWidth, h - 1);
}

void TKwWeekPlan::PanDataPaint(TObject*) {
  TCanvas& c = FDataPanel->Canvas();
  const int w = FDataPanel->ClientWidth(), h = FDataPanel->ClientHeight();
  if (TBitmap* gutter = KwThemePicture("MenuGutter"))
    FillBackground(c, TRect{0, 0, HourGutter, h}, *gutter);
  else
    FillRectEx(c, TRect{0, 0, HourGutter, h}, clBtnFace);
  c.Brush().Style = bsClear;
  const int y0 = -StripPosition();
  const TDateTime selStart = FPlanning ? FPlanning->SelStart() : 0, selEnd = FPlanning ? FPlanning->SelEnd() : -1;
  const int workStart = FPlanning ? FPlanning->WorkStart() : 0, workEnd = FPlanning ? FPlanning->WorkEnd() : 0;
  int minute = 0;
  for (int i = 0; i < FSlotsPerDay; ++i, minute += FSlotMinutes) {
    const TDateTime t = FFirstDate + i * FSlotMinutes * kMinute;
    const bool hourEnd = (minute + FSlotMinutes) % 60 == 0;
    const int top = y0 + i * FSlotHeight, bottom = top + FSlotHeight;
    if (bottom < 0 - 60 / FSlotMinutes * FSlotHeight || top > h) continue;
    if (hourEnd) {
      Line(c, clBtnShadow, 5, bottom - 1, 48, bottom - 1);
      const int labelTop = top - ((60 / FSlotMinutes) - 1) * FSlotHeight - 1;
      char text[8];
      std::snprintf(text, sizeof text, "%02d", minute / 60);
      c.Font().SetColor(clBlack);
      if (FSlotMinutes > 30) {
        c.Font().SetSize(8);
        c.TextOut(14, labelTop + 3, std::string(text) + ":00");
      } else {
        c.Font().SetSize(18);
        c.TextOut(4, labelTop, text);
        c.Font().SetSize(8);
        c.TextOut(32, labelTop + 2, "00");
      }
    }
    if (top > h || bottom < 0) continue;
    const TColor lineColor = hourEnd ? 0x0098D0EA : 0x00B1E4F3;
    for (int col = 0; col < FColumnCount; ++col) {
      const int left = HourGutter + col * FColumnWidth;
      const int right = col + 1 == FColumnCount ? w : left + FColumnWidth;
      if (FSlotMinutes < 30) Line(c, clBtnShadow, 31, bottom - 1, 46, bottom - 1);
      Line(c, col == 0 ? clBtnShadow : clBlack, left, top, left, bottom);
      Line(c, clBlack, left + 6, top, left + 6, bottom);
      FillRectEx(c, TRect{left + 1, top, left + 6, bottom}, clWhite);
      const TDateTime cell = t + col;
      TColor fill;
      if (cell >= selStart - kEps && cell <= selEnd + kEps)
        fill = 0x00FF0000;
      else if (minute >= workStart && minute <= workEnd)
        fill = 0x00D5FFFF;
      else
        fill = 0x00BCF4FF;
      FillRectEx(c, TRect{left + 7, top, right, bottom}, fill);
      Line(c, lineColor, left + 7, bottom - 1, right, bottom - 1);
    }
  }
  c.Brush().Style = bsSolid;
}

void TKwWeekPlan::DataMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  if (Button == mbLeft) {
    FDragging = true;
    int column, slot;
    if (FPlanning && FindCell(column, slot)) {
      const TDateTime start = FFirstDate + column + slot * FSlotMinutes * kMinute;
      FPlanning->SetSelection(start, start + (FSlotMinutes - 1) * kMinute);
      FSelectAnchor = start;
      FDataPanel->Invalidate();
    }
  } else if (Button == mbRight && FPlanning) {
    TKwPopupMenu* menu = FPlanning->CellPopupMenu();
    if (menu->Items()->Count() > 0) {
      const TPoint p = FDataPanel->ClientToScreen(TPoint{X, Y});
      menu->Popup(p.X, p.Y);
    }
  }
}

void TKwWeekPlan::DataMouseMove(TObject*, TShiftState, int, int) {
  int column, slot;
  if (!FDragging || !FPlanning || !FindCell(column, slot)) return;
  const TDateTime t = FFirstDate + column + slot * FSlotMinutes * kMinute;
  TDateTime start = FPlanning->SelStart(), end = FPlanning->SelEnd();
  const TDateTime newStart = t <= FSelectAnchor + kEps ? t : start;
  const TDateTime last = t + (FSlotMinutes - 1) * kMinute;
  const TDateTime newEnd = last >= FSelectAnchor - kEps ? last : end;
  if (std::fabs(newStart - start) > kEps || std::fabs(newEnd - end) > kEps) {
    FPlanning->SetSelection(newStart, newEnd);
    FDataPanel->Invalidate();
  }
}

void TKwWeekPlan::DataMouseUp(TObject*, TMouseButton, TShiftState, int, int) { FDragging = false; }
