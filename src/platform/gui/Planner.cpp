// The planner: geometry of the time axis, HTML captions, bars and their
// mouse handling.
#include "platform/gui/Planner.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/gui/Menus.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int kLineHeight = 14;  // one line of a caption
constexpr int kEdge = 5;         // the grip of a bar's right edge

const TEnumInfo PlannerModeInfo{"TPlannerMode", {"plTimeLine", "plDayPeriod"}};

std::string Lower(std::string S) {
  for (char& c : S) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return S;
}

// The attributes of a tag's text after its name: name=value pairs, values
// quoted or bare.
std::map<std::string, std::string> TagAttributes(const std::string& Tag) {
  std::map<std::string, std::string> out;
  size_t i = 0;
  while (i < Tag.size() && !std::isspace(static_cast<unsigned char>(Tag[i]))) ++i;
  while (i < Tag.size()) {
    while (i < Tag.size() && std::isspace(static_cast<unsigned char>(Tag[i]))) ++i;
    size_t n = i;
    while (n < Tag.size() && Tag[n] != '=' && !std::isspace(static_cast<unsigned char>(Tag[n]))) ++n;
    const std::string name = Lower(Tag.substr(i, n - i));
    i = n;
    while (i < Tag.size() && std::isspace(static_cast<unsigned char>(Tag[i]))) ++i;
    std::string value;
    if (i < Tag.size() && Tag[i] == '=') {
      ++i;
      while (i < Tag.size() && std::isspace(static_cast<unsigned char>(Tag[i]))) ++i;
      if (i < Tag.size() && (Tag[i] == '"' || Tag[i] == '\'')) {
        const char q = Tag[i++];
        const size_t e = std::min(Tag.find(q, i), Tag.size());
        value = Tag.substr(i, e - i);
        i = e + 1;
      } else {
        const size_t s = i;
        while (i < Tag.size() && !std::isspace(static_cast<unsigned char>(Tag[i]))) ++i;
        value = Tag.substr(s, i - s);
      }
    }
    if (!name.empty()) out[name] = value;
  }
  return out;
}

}  // namespace

TColor PlannerHtmlColor(const std::string& Text, TColor Default) {
  static const std::map<std::string, TColor> kNames = {
      {"clblack", clBlack}, {"clwhite", clWhite},     {"clred", clRed},         {"clgray", clGray},
      {"clnavy", clNavy},   {"clblue", 0xFF0000},     {"clgreen", 0x008000},    {"cllime", 0x00FF00},
      {"clyellow", 0x00FFFF}, {"clmaroon", 0x000080}, {"clpurple", 0x800080},   {"clteal", 0x808000},
      {"clolive", 0x008080}, {"clsilver", 0xC0C0C0},  {"claqua", 0xFFFF00},     {"clfuchsia", 0xFF00FF}};
  const std::string t = Lower(Trim(Text));
  if (auto it = kNames.find(t); it != kNames.end()) return it->second;
  if (t.size() == 7 && t[0] == '#' && std::all_of(t.begin() + 1, t.end(), [](char c) { return std::isxdigit(c); })) {
    const long v = std::stol(t.substr(1), nullptr, 16);
    return static_cast<TColor>(((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16));
  }
  return Default;
}

std::vector<std::vector<THtmlRun>> PlannerHtmlLines(const std::string& Html) {
  std::vector<std::vector<THtmlRun>> lines(1);
  THtmlRun style;
  std::vector<THtmlRun> fonts;  // the styles before each open FONT
  std::string text;
  auto flush = [&] {
    if (text.empty()) return;
    THtmlRun run = style;
    run.Text = std::move(text);
    text.clear();
    lines.back().push_back(std::move(run));
  };
  for (size_t i = 0; i < Html.size(); ++i) {
    const char c = Html[i];
    if (c == '<') {
      const size_t e = Html.find('>', i);
      if (e == std::string::npos) {
        text += Html.substr(i);
        break;
      }
      const std::string tag = Html.substr(i + 1, e - i - 1);
      const std::string name = Lower(tag.substr(0, tag.find_first_of(" \t")));
      i = e;
      if (name == "b" || name == "/b" || name == "i" || name == "/i" || name == "font" || name == "/font") {
        flush();
        if (name == "b") style.Bold = true;
        else if (name == "/b") style.Bold = false;
        else if (name == "i") style.Italic = true;
        else if (name == "/i") style.Italic = false;
        else if (name == "font") {
          fonts.push_back(style);
          for (const auto& [key, value] : TagAttributes(tag)) {
            if (key == "color") style.Color = PlannerHtmlColor(value, style.Color);
            else if (key == "bgcolor") style.Background = PlannerHtmlColor(value, style.Background);
            else if (key == "face") style.Face = value;
            else if (key == "size" && !value.empty() &&
                     std::all_of(value.begin(), value.end(), [](char d) { return std::isdigit(d); }))
              style.Size = std::stoi(value);
          }
        } else if (!fonts.empty()) {
          const bool bold = style.Bold, italic = style.Italic;
          style = fonts.back();
          style.Bold = bold;
          style.Italic = italic;
          fonts.pop_back();
        }
      } else if (name == "br" || name == "br/") {
        flush();
        lines.emplace_back();
      }
      continue;
    }
    if (c == '\r' || c == '\n') {
      flush();
      lines.emplace_back();
      if (c == '\r' && i + 1 < Html.size() && Html[i + 1] == '\n') ++i;
      continue;
    }
    if (c == '&') {
      static const std::pair<const char*, const char*> kEntities[] = {
          {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&nbsp;", " "}, {"&quot;", "\""}};
      bool done = false;
      for (const auto& [entity, value] : kEntities)
        if (Html.compare(i, std::strlen(entity), entity) == 0) {
          text += value;
          i += std::strlen(entity) - 1;
          done = true;
          break;
        }
      if (done) continue;
    }
    text += c;
  }
  flush();
  return lines;
}

TAV_DEFINE_COMPONENT(TPlanner, TCustomControl, m) {
  m.Enum("Mode", PlannerModeInfo, &TPlanner::Mode, &TPlanner::SetMode).Default(plTimeLine);
  m.Integer("DisplayUnit", &TPlanner::DisplayUnit, &TPlanner::SetDisplayUnit).Default(60);
  m.Integer("DisplayScale", &TPlanner::DisplayScale, &TPlanner::SetDisplayScale).Default(20);
  m.Integer("DisplayEnd", &TPlanner::DisplayEnd, &TPlanner::SetDisplayEnd).Default(24 * 31);
  m.Integer("PositionWidth", &TPlanner::PositionWidth, &TPlanner::SetPositionWidth).Default(40);
  m.Integer("SidebarWidth", &TPlanner::SidebarWidth, &TPlanner::SetSidebarWidth).Default(220);
  m.Integer("HeaderHeight", &TPlanner::HeaderHeight, &TPlanner::SetHeaderHeight).Default(80);
  m.String("Title", &TPlanner::Title, &TPlanner::SetTitle);
  m.Event("OnItemMove", &TPlanner::OnItemMove, "TPlannerItemEvent");
  m.Event("OnItemSize", &TPlanner::OnItemSize, "TPlannerItemEvent");
  m.Event("OnItemDblClick", &TPlanner::OnItemDblClick, "TPlannerItemEvent");
  m.Event("OnItemPopupPrepare", &TPlanner::OnItemPopupPrepare, "TPlannerPopupEvent");
  m.Event("OnHeaderDblClick", &TPlanner::OnHeaderDblClick);
}

TPlanner::TPlanner(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(Left(), Top(), 400, 200);
  SetColor(clWindow);
}

TPlanner::~TPlanner() = default;

void TPlanner::Changed() {
  if (FUpdating == 0) Invalidate();
}

void TPlanner::EndUpdate() {
  if (FUpdating > 0 && --FUpdating == 0) Invalidate();
}

void TPlanner::SetMode(TPlannerMode value) { FMode = value, Changed(); }
void TPlanner::SetDisplayUnit(int value) { FDisplayUnit = std::max(1, value), Changed(); }
void TPlanner::SetDisplayScale(int value) { FDisplayScale = std::max(1, value), Changed(); }
void TPlanner::SetDisplayStart(int value) { FDisplayStart = std::max(0, value), Changed(); }
void TPlanner::SetDisplayEnd(int value) { FDisplayEnd = std::max(0, value), Changed(); }
void TPlanner::SetHiddenStartCells(int value) { FHiddenStart = std::max(0, value), Changed(); }
void TPlanner::SetHiddenEndCells(int value) { FHiddenEnd = std::max(0, value), Changed(); }
void TPlanner::SetTimeLineStart(TDateTime value) { FTimeLineStart = std::floor(value), Changed(); }
void TPlanner::SetPositionWidth(int value) { FPositionWidth = std::max(1, value), Changed(); }
void TPlanner::SetPositionAutoSize(bool value) {
  FAutoSize = value;
  FFitted.clear();
  Changed();
}
void TPlanner::SetTitle(const std::string& value) { FTitle = value, Changed(); }
void TPlanner::SetSidebarWidth(int value) { FSidebarWidth = std::max(0, value), Changed(); }
void TPlanner::SetSidebarFontName(const std::string& value) { FSidebarFontName = value, Changed(); }
void TPlanner::SetSidebarFontSize(int value) { FSidebarFontSize = std::max(1, value), Changed(); }
void TPlanner::SetSidebarRotateOnTop(bool value) { FRotateOnTop = value, Changed(); }
void TPlanner::SetSidebarDateFormat(const std::string& value) { FDateFormat = value, Changed(); }
void TPlanner::SetSidebarShowDayName(bool value) { FShowDayName = value, Changed(); }
void TPlanner::SetSidebarGradientEnd(TColor value) { FGradientEnd = value, Changed(); }
void TPlanner::SetHeaderHeight(int value) { FHeaderHeight = std::max(0, value), Changed(); }
void TPlanner::SetHeaderBold(bool value) { FHeaderBold = value, Changed(); }
void TPlanner::SetDisplayText(bool value) { FDisplayText = value, Changed(); }
void TPlanner::SetLayerMask(int value) { FLayerMask = value, Changed(); }

void TPlanner::SetItemPopup(TPopupMenu* value) {
  if (FItemPopup) FItemPopup->RemoveFreeNotification(this);
  FItemPopup = value;
  if (FItemPopup) FItemPopup->FreeNotification(this);
}

void TPlanner::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FItemPopup) FItemPopup = nullptr;
}

void TPlanner::SetPositionCount(int value) {
  FPositions.resize(std::max(0, value));
  FFitted.clear();
  Changed();
}

std::string TPlanner::PositionName(int Index) const {
  return Index >= 0 && Index < PositionCount() ? FPositions[Index] : std::string();
}

void TPlanner::SetPositionName(int Index, const std::string& Html) {
  if (Index < 0) return;
  if (Index >= PositionCount()) FPositions.resize(Index + 1);
  FPositions[Index] = Html;
  FFitted.clear();
  Changed();
}

int TPlanner::PositionHeight(int Index) const {
  if (FAutoSize || Index < static_cast<int>(FFitted.size())) {
    if (!FAutoSize) return FFitted[Index];
    const int lines = static_cast<int>(PlannerHtmlLines(PositionName(Index)).size());
    return std::max(FPositionWidth, lines * kLineHeight + 6);
  }
  return FPositionWidth;
}

void TPlanner::FitPositions() {
  FAutoSize = true;
  std::vector<int> fitted;
  for (int i = 0; i < PositionCount(); ++i) fitted.push_back(PositionHeight(i));
  FAutoSize = false;
  FFitted = std::move(fitted);
  Changed();
}

TPlannerItem& TPlanner::AddItem() {
  FItems.push_back(std::make_unique<TPlannerItem>());
  Changed();
  return *FItems.back();
}

void TPlanner::ClearItems() {
  FItems.clear();
  FDragItem = FLastDown = nullptr;
  FDrag = drNone;
  Changed();
}

TPlannerItem* TPlanner::ItemById(int Id) const {
  for (const auto& item : FItems)
    if (item->Id == Id) return item.get();
  return nullptr;
}

bool TPlanner::ItemVisible(const TPlannerItem& Item) const {
  return (Item.Layer & FLayerMask) != 0 && Item.Position >= 0 && Item.Position < PositionCount();
}

int TPlanner::CellsPerDay() const { return FMode == plDayPeriod ? 1 : std::max(1, 1440 / FDisplayUnit); }

int TPlanner::VisibleCellsPerDay() const {
  return FMode == plDayPeriod ? 1 : std::max(1, CellsPerDay() - FHiddenStart - FHiddenEnd);
}

double TPlanner::CellOfTime(TDateTime T) const {
  const double d = T - FTimeLineStart;
  if (FMode == plDayPeriod) return d;
  const double day = std::floor(d);
  const double cell = (d - day) * 1440.0 / FDisplayUnit - FHiddenStart;
  return day * VisibleCellsPerDay() + std::clamp(cell, 0.0, static_cast<double>(VisibleCellsPerDay()));
}

TDateTime TPlanner::TimeOfCell(int Cell) const {
  if (FMode == plDayPeriod) return FTimeLineStart + Cell;
  const int per = VisibleCellsPerDay();
  const int day = Cell >= 0 ? Cell / per : -((-Cell + per - 1) / per);
  const int c = Cell - day * per;
  return FTimeLineStart + day + (c + FHiddenStart) * static_cast<double>(FDisplayUnit) / 1440.0;
}

int TPlanner::XOfTime(TDateTime T) const {
  return FSidebarWidth + static_cast<int>(std::lround((CellOfTime(T) - FDisplayStart) * FDisplayScale));
}

TDateTime TPlanner::TimeOfX(int X) const {
  const int cell = static_cast<int>(std::floor(static_cast<double>(X - FSidebarWidth) / FDisplayScale)) + FDisplayStart;
  return TimeOfCell(cell);
}

int TPlanner::AxisHeight() const { return (FTitle.empty() ? 0 : 20) + 36; }

int TPlanner::PositionTop(int Index) const {
  int y = FRotateOnTop ? AxisHeight() : 0;
  for (int i = 0; i < Index && i < PositionCount(); ++i) y += PositionHeight(i);
  return y;
}

int TPlanner::PositionAt(int Y) const {
  int y = PositionTop(0);
  for (int i = 0; i < PositionCount(); ++i) {
    const int h = PositionHeight(i);
    if (Y >= y && Y < y + h) return i;
    y += h;
  }
  return -1;
}

TRect TPlanner::ItemRect(const TPlannerItem& Item) const {
  const int top = PositionTop(Item.Position);
  int left = XOfTime(Item.Start), right = XOfTime(Item.End);
  if (right - left < 3) right = left + 3;
  return TRect{left, top + 2, right, top + PositionHeight(Item.Position) - 2};
}

TPlannerItem* TPlanner::ItemAt(int X, int Y) const {
  if (X < FSidebarWidth) return nullptr;
  for (auto it = FItems.rbegin(); it != FItems.rend(); ++it) {
    if (!ItemVisible(**it)) continue;
    const TRect r = ItemRect(**it);
    if (X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom) return it->get();
  }
  return nullptr;
}

bool TPlanner::MoveItem(TPlannerItem& Item, TDateTime NewStart) {
  if (Item.FixedPos || Item.ReadOnly) return false;
  const double length = Item.End - Item.Start;
  Item.Start = NewStart;
  Item.End = NewStart + length;
  Changed();
  if (OnItemMove) OnItemMove(this, &Item);
  return true;
}

bool TPlanner::SizeItem(TPlannerItem& Item, TDateTime NewStart, TDateTime NewEnd) {
  if (Item.FixedSize || Item.ReadOnly || NewEnd <= NewStart) return false;
  Item.Start = NewStart;
  Item.End = NewEnd;
  Changed();
  if (OnItemSize) OnItemSize(this, &Item);
  return true;
}

void TPlanner::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  FLastDown = ItemAt(X, Y);
  FLastDownHeader = !FLastDown && (FRotateOnTop ? Y < AxisHeight() : PositionAt(Y) < 0);
  if (Button == mbRight && FLastDown && FItemPopup) {
    if (OnItemPopupPrepare) OnItemPopupPrepare(this, FItemPopup, FLastDown);
    const TPoint p = ClientToScreen(TPoint{X, Y});
    FItemPopup->SetPopupComponent(this);
    FItemPopup->Popup(p.X, p.Y);
    return;
  }
  if (Button != mbLeft || !FLastDown || FLastDown->ReadOnly) return;
  const TRect r = ItemRect(*FLastDown);
  if (X >= r.Right - kEdge && !FLastDown->FixedSize) FDrag = drSize;
  else if (!FLastDown->FixedPos) FDrag = drMove;
  else return;
  FDragItem = FLastDown;
  FDragX = FDownX = X;
  FDragDX = X - r.Left;
}

void TPlanner::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (FDrag == drNone) return;
  FDragX = X;
  Invalidate();
}

void TPlanner::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  const TDrag drag = std::exchange(FDrag, drNone);
  TPlannerItem* item = std::exchange(FDragItem, nullptr);
  if (drag == drNone || !item) return;
  if (X == FDownX) {  // a click, not a drag
    Invalidate();
    return;
  }
  const int half = FDisplayScale / 2;
  if (drag == drMove)
    MoveItem(*item, TimeOfX(X - FDragDX + half));
  else
    SizeItem(*item, item->Start, TimeOfX(X + half));
}

void TPlanner::DblClick() {
  TCustomControl::DblClick();
  FDrag = drNone;
  FDragItem = nullptr;
  if (FLastDown) {
    if (OnItemDblClick) OnItemDblClick(this, FLastDown);
  } else if (FLastDownHeader && OnHeaderDblClick) {
    OnHeaderDblClick(this);
  }
}

void TPlanner::PaintHtml(TCanvas& C, const std::string& Html, TRect R, int BaseSize, const std::string& Face) {
  int y = R.Top;
  for (const auto& line : PlannerHtmlLines(Html)) {
    if (y >= R.Bottom) break;
    int x = R.Left;
    for (const THtmlRun& run : line) {
      C.Font().SetName(run.Face.empty() ? Face : run.Face);
      C.Font().SetSize(run.Size > 0 && run.Size < 30 ? run.Size : BaseSize);
      C.Font().SetStyle(static_cast<TFontStyles>((run.Bold ? 1 << fsBold : 0) | (run.Italic ? 1 << fsItalic : 0)));
      C.Font().SetColor(run.Color == clWindowText ? clBlack : run.Color);
      const int w = C.TextWidth(run.Text);
      if (run.Background != clNone) {
        C.SetBrushColor(run.Background);
        C.FillRect(TRect{x, y, std::min(x + w, R.Right), std::min(y + kLineHeight, R.Bottom)});
      }
      C.Brush().Style = bsClear;
      C.TextRect(TRect{x, y, R.Right, std::min(y + kLineHeight, R.Bottom)}, x, y, run.Text);
      C.Brush().Style = bsSolid;
      x += w;
    }
    y += kLineHeight;
  }
  C.Font().SetStyle(0);
}

void TPlanner::Paint() {
  TCanvas& c = Canvas();
  const TRect client = ClientRect();
  c.Brush().Style = bsSolid;
  c.SetBrushColor(Color());
  c.FillRect(client);
  const int axisTop = FRotateOnTop ? 0 : PositionTop(PositionCount());
  int top = axisTop;
  if (!FTitle.empty()) {
    c.SetBrushColor(clBtnFace);
    c.FillRect(TRect{0, top, client.Right, top + 20});
    PaintHtml(c, FTitle, TRect{FSidebarWidth + 4, top + 3, client.Right, top + 20}, 9, "Arial");
    top += 20;
  }
  // The axis: days, then hours (timeline).
  c.SetBrushColor(clBtnFace);
  c.FillRect(TRect{0, top, client.Right, top + 36});
  c.Font().SetName(FSidebarFontName);
  c.Font().SetSize(FSidebarFontSize);
  c.Font().SetStyle(FHeaderBold ? static_cast<TFontStyles>(1 << fsBold) : 0);
  c.Font().SetColor(clBlack);
  c.Pen().Color = clGray;
  const int per = VisibleCellsPerDay();
  const int cells = std::max(0, std::min(FDisplayEnd - FDisplayStart, (client.Right - FSidebarWidth) / FDisplayScale + 1));
  const int rowsBottom = PositionTop(PositionCount());
  for (int k = 0; k <= cells; ++k) {
    const int cell = FDisplayStart + k;
    const int x = FSidebarWidth + k * FDisplayScale;
    const bool dayStart = cell % per == 0;
    if (dayStart && k < cells) {
      const TDateTime day = TimeOfCell(cell);
      // The longest heading that fits the day: with its name, the date, the day's number.
      const int room = per * FDisplayScale - 4;
      std::string label = FormatDateTime(FDateFormat.empty() ? "dd/mm/yy" : FDateFormat, day);
      if (FShowDayName && c.TextWidth(FormatDateTime("ddd", day) + " " + label) <= room)
        label = FormatDateTime("ddd", day) + " " + label;
      if (c.TextWidth(label) > room) label = FormatDateTime("dd", day);
      c.Brush().Style = bsClear;
      c.TextRect(TRect{x + 2, top + 2, x + per * FDisplayScale, top + 18}, x + 2, top + 2, label);
      c.Brush().Style = bsSolid;
    }
    if (FMode == plTimeLine && k < cells && FDisplayScale * (60.0 / FDisplayUnit) >= 16) {
      const TDateTime t = TimeOfCell(cell);
      const int minutes = static_cast<int>(std::lround((t - std::floor(t)) * 1440));
      if (minutes % 60 == 0) {
        c.Brush().Style = bsClear;
        c.TextOut(x + 1, top + 20, std::to_string(minutes / 60));
        c.Brush().Style = bsSolid;
      }
    }
    c.Pen().Color = dayStart ? clGray : 0xE0E0E0;
    c.MoveTo(x, dayStart ? top : top + 18);
    c.LineTo(x, std::max(rowsBottom, top + 36));
  }
  c.Font().SetStyle(0);
  // Positions.
  for (int i = 0; i < PositionCount(); ++i) {
    const int y = PositionTop(i), h = PositionHeight(i);
    c.SetBrushColor(i % 2 ? 0xF8F8F8 : clWindow);
    c.FillRect(TRect{FSidebarWidth, y, client.Right, y + h});
    c.SetBrushColor(clBtnFace);
    c.FillRect(TRect{0, y, FSidebarWidth, y + h});
    c.Pen().Color = clGray;
    c.MoveTo(0, y + h - 1);
    c.LineTo(client.Right, y + h - 1);
    PaintHtml(c, FPositions[i], TRect{3, y + 3, FSidebarWidth - 2, y + h - 2}, FSidebarFontSize, FSidebarFontName);
  }
  c.Pen().Color = clGray;
  c.MoveTo(FSidebarWidth, top);
  c.LineTo(FSidebarWidth, std::max(rowsBottom, top + 36));
  // Bars.
  for (const auto& item : FItems) {
    if (!ItemVisible(*item)) continue;
    TRect r = ItemRect(*item);
    if (FDrag != drNone && item.get() == FDragItem) {
      if (FDrag == drMove) r = TRect{FDragX - FDragDX, r.Top, FDragX - FDragDX + (r.Right - r.Left), r.Bottom};
      else r.Right = std::max(r.Left + 3, FDragX);
    }
    if (r.Right < FSidebarWidth || r.Left > client.Right) continue;
    r.Left = std::max(r.Left, FSidebarWidth);
    c.SetBrushColor(item->Color);
    c.FillRect(r);
    c.Pen().Color = item->FixedPos ? clGray : clBlack;
    c.Brush().Style = bsClear;
    c.Rectangle(r);
    c.Brush().Style = bsSolid;
    TRect text{r.Left + 3, r.Top + 2, r.Right - 2, r.Bottom - 2};
    std::string html = item->Caption;
    if (FDisplayText)
      for (const std::string& line : item->Text) html += (html.empty() ? "" : "\r") + line;
    PaintHtml(c, html, text, 7, "Arial");
  }
}
