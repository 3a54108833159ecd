// The inspector's drop-down lists: geometry and preselection, the pop-up
// list with its focus holder and mouse tracking, the value lists and the
// sample painters.
#include "TavReport2/inspector/KwInspectorLists.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "TavReport2/inspector/KwInspectorNames.h"
#include "TavReport2/inspector/KwInspectorObjects.h"
#include "TavReport2/inspector/KwInspectorProps.h"
#include "platform/gui/DragLoop.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/TypInfo.h"
#include "platform/report/ReportModel.h"
#include "platform/rtl/SysUtils.h"

int FontHeight = 13;
int RowHeight = 17;
const TPenStyle FramePenStyles[8] = {psSolid, psDash, psDot, psDashDot, psDashDotDot, psSolid, psSolid, psSolid};

TRect KwDropDownRect(int AnchorRight, int AnchorSpan, int Top, int Count, int ItemHeight, int TextWidth,
                     int ScrollBarWidth, int ScreenHeight) {
  int w = TextWidth + 8;
  if (Count > 8) {
    Count = 8;
    w += ScrollBarWidth;
  }
  if (Count < 1) Count = 1;
  int h = ItemHeight * Count + 2;
  w = std::max(w, AnchorSpan);
  int x = std::max(AnchorRight - w, 0);
  int y = Top;
  if (ScreenHeight < y + h) y = ScreenHeight - h;
  return Bounds(x, y, w, h);
}

void DelayMs(int Ms) {
  std::this_thread::sleep_until(std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(Ms, 0)));
}

void ClipToRect(TCanvas& Canvas, const TRect& Rect) { Canvas.IntersectClipRect(Rect); }

int KwPreselect(const std::vector<std::string>& Items, std::string_view EditorText) {
  if (Items.empty()) return -1;
  std::string s = UpperCase(Trim(EditorText));
  for (size_t i = 0; i < Items.size(); ++i)
    if (SameText(Items[i], s)) return static_cast<int>(i);
  if (!s.empty())
    for (size_t i = 0; i < Items.size(); ++i)
      if (UpperCase(Items[i]).rfind(s, 0) == 0) return static_cast<int>(i);
  return 0;
}

// ---- the focus holder ----------------------------------------------------------------

TKwKeyHandler::TKwKeyHandler(TComponent* AOwner) : TCustomListBox(AOwner) {
  SetVisible(false);
  SetTabStop(false);
  SetBounds(-100, 0, 10, 15);
}

int TKwKeyHandler::WMGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTCHARS; }

void TKwKeyHandler::KeyDown(Word& Key, TShiftState Shift) {
  if (!FList) return;
  if (Key == VK_ESCAPE || Key == VK_TAB) {
    FList->CloseUp(false);
  } else if (Key == VK_RETURN) {
    FList->CloseUp(true);
  } else {
    FList->KeyDown(Key, Shift);
  }
  Key = 0;
}

void TKwKeyHandler::KeyUp(Word& Key, TShiftState Shift) {
  if (FList) FList->KeyUp(Key, Shift);
}

void TKwKeyHandler::KeyPress(char32_t& Key) {
  if (FList && Key >= U' ') FList->KeyPress(Key);
  Key = 0;
}

bool TKwKeyHandler::CMDialogKey(Word, TShiftState) { return false; }

void TKwKeyHandler::WMKillFocus(TWinControl* Next) {
  if (FList && FList->FDroppedDown) FList->CloseUp(false);
  TCustomListBox::WMKillFocus(Next);
}

void TKwKeyHandler::CMCancelMode(TControl* Sender) {
  if (FList && FList->FDroppedDown && Sender != FList && Sender != FButton) FList->CloseUp(false);
  TCustomListBox::CMCancelMode(Sender);
}

bool TKwKeyHandler::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  return FList ? FList->DoMouseWheel(Shift, WheelDelta, MousePos) : false;
}

// ---- the pop-up list ------------------------------------------------------------------------

TKwCustomList::TKwCustomList(TComponent* AOwner)
    : TCustomListBox(AOwner), FButton(new TSpeedButton(this)), FKeyHandler(new TKwKeyHandler(this)),
      FStrings(std::make_unique<TStringList>()) {
  SetVisible(false);
  SetTabStop(false);
  SetHeight(118);
  SetStyle(lbOwnerDrawFixed);
  FButton->SetVisible(false);
  FButton->SetBounds(0, 0, 15, 15);
  FButton->OnClick = [this](TObject* Sender) { ButtonClick(Sender); };
  FKeyHandler->FList = this;
  FKeyHandler->FButton = FButton;
}

TKwCustomList::~TKwCustomList() = default;

// A top-level pop-up once detached from its parent: above the other
// windows, never activated, so that the key handler keeps the focus.
void TKwCustomList::CreateParams(TCreateParams& Params) const {
  TCustomListBox::CreateParams(Params);
  Params.Style |= WS_BORDER;
  Params.ExStyle = WS_EX_TOOLWINDOW;
  Params.WindowClass.style |= CS_SAVEBITS;
  if (!Parent()) {
    Params.Style = (Params.Style & ~WS_CHILD) | WS_POPUP;
    Params.ExStyle |= WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  }
}

void TKwCustomList::ButtonClick(TObject*) {
  if (FDroppedDown) {
    FDroppedDown = false;
    CloseUp(false);
  } else {
    LoadItems();
    DropDown();
  }
}

void TKwCustomList::ItemDraw(TWinControl*, int, const TRect&, TOwnerDrawState) {}

void TKwCustomList::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  // The background the items are drawn over: the highlight for the
  // selected one.
  bool selected = State.Contains(odSelected);
  TCanvas& c = Canvas();
  c.Font().Assign(&Font());
  c.Font().SetColor(selected ? clHighlightText : Font().Color());
  c.Brush().Color = selected ? clHighlight : Color();
  c.Brush().Style = bsSolid;
  c.SetBkColor(c.Brush().Color);
  c.FillRect(Rect);
  ItemDraw(this, Index, Rect, State);
}

void TKwCustomList::CloseUp(bool) {
  Hide();
  FDroppedDown = false;
  FKeyHandler->SetVisible(false);
}

void TKwCustomList::DropDown() {
  OnDrawItem = [this](TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State) {
    ItemDraw(Control, Index, Rect, State);
  };
}

void TKwCustomList::LoadItems() { Items().Assign(*FStrings); }

int TKwCustomList::MaxWidth() {
  int w = 0;
  for (int i = 0; i < Count(); ++i) w = std::max(w, Canvas().TextWidth(Items().Get(i)));
  return w;
}

void TKwCustomList::EnumStrings(const std::string& S) { FStrings->Add(S); }

void TKwCustomList::Open(const TRect& Rect, int Index) {
  // Detached once: from then on the list is a window of its own.
  if (Parent()) {
    SetParent(nullptr);
    if (HandleAllocated()) RecreateWnd();
  }
  SetBounds(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
  SetItemIndex(Index);
  Show();
  FDroppedDown = true;
  FKeyHandler->SetVisible(true);
  if (FKeyHandler->CanFocus()) FKeyHandler->SetFocus();
}

bool TKwCustomList::DoMouseWheel(TShiftState, int WheelDelta, TPoint) {
  int count = Count();
  if (count == 0) return true;
  int i = ItemIndex() - WheelDelta / 120;
  i = i < 0 ? 0 : std::min(i, count - 1);
  SetItemIndex(i);
  return true;
}

void TKwCustomList::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && FDroppedDown) {
    Track();
    return;
  }
  TCustomListBox::MouseDown(Button, Shift, X, Y);
}

// The selection follows the pointer while the left button is held; above
// or below the list it moves on by one item a turn, every 200 ms at the
// edge, 10 ms sooner per pixel further away. The release accepts, the
// other button cancels (once it is released too).
void TKwCustomList::Track() {
  using clock = std::chrono::steady_clock;
  const int count = Count();
  const TRect r = ClientRect();
  const int itemHeight = std::max(ItemHeight(), 1);
  bool rightDown = false;
  TDragLoop loop(this, FDragInput);
  clock::time_point next = clock::now();
  for (;;) {
    TDragInputState s = loop.Read();
    if (s.Right || s.RightPressed) {
      rightDown = true;
      break;
    }
    if (!s.Left) break;
    TPoint p = ScreenToClient(s.Pos);
    int wait = 1;
    if (p.Y >= r.Top && p.Y <= r.Bottom) {
      int i = p.X < r.Left || p.X >= r.Right ? -1 : ItemAtPos(p, true);
      if (i < 0 && p.X >= r.Left && p.X < r.Right) i = count;
      if (ItemIndex() != (i >= count ? -1 : i)) SetItemIndex(i >= count ? -1 : i);
    } else if (clock::now() >= next) {
      int delay;
      if (p.Y < r.Top) {
        int t = TopIndex(), sel = ItemIndex();
        if (!(t <= 0 && sel == 0)) {
          if (t > 0) --t;
          SetItemIndex(t);
          SetTopIndex(std::min(TopIndex(), t));
        }
        delay = p.Y * 10 + 200;
      } else {
        if (ItemIndex() < count - 1) {
          int t = std::min(TopIndex() + r.Height() / itemHeight, count - 1);
          SetItemIndex(t);
        }
        delay = (r.Bottom - p.Y) * 10 + 200;
      }
      delay = std::max(delay, 0);
      next = clock::now() + std::chrono::milliseconds(delay);
      wait = std::max(delay, 1);
    }
    loop.Wait(wait);
  }
  while (loop.Read().Right) loop.Wait(50);
  CloseUp(!rightDown);
}

// ---- the value list ----------------------------------------------------------------------------

TKwPropList::TKwPropList(TComponent* AOwner, TKwDrawerLink* Drawer) : TKwCustomList(AOwner), FDrawer(Drawer) {}

namespace {

std::string DataSetItemName(const TfrxDataSetItem* Item) {
  return Item->DataSet() ? Item->DataSet()->Alias() : Item->DataSetName;
}

bool Holds(const std::vector<TComponent*>& List, const TComponent* C) {
  return std::find(List.begin(), List.end(), C) != List.end();
}

}  // namespace

void TKwPropList::LoadItems() {
  FKind = 0;
  SetItemHeight(FontHeight + 2);
  FStrings->Clear();
  TKwProperty* row = FDrawer ? FDrawer->CurProperty() : nullptr;
  TKwInspectorContext* insp = FDrawer ? FDrawer->Inspector() : nullptr;
  const std::string id = row ? row->FValueList : std::string();
  auto names = [&](TKwNameTable table) {
    for (std::string_view n : table) FStrings->Add(std::string(n));
  };
  if (id == "@BOO") {
    FStrings->Add("True");
    FStrings->Add("False");
  } else if (id == "@COL") {
    FKind = 1;
    for (const TIdentMapEntry& e : ColorIdents()) EnumStrings(e.Name);
  } else if (id == "@CUR") {
    FKind = 2;
    for (const TIdentMapEntry& e : CursorIdents()) EnumStrings(e.Name);
    SetItemHeight(std::max(ItemHeight(), 34));
  } else if (id == "@EVT") {
    std::vector<std::string> procs;
    if (insp) ListEventProcedures(insp->ScriptLines(), procs);
    for (const std::string& p : procs) FStrings->Add(p);
  } else if (id == "@PSZ") {
    for (const std::string& p : KwPaperNames()) FStrings->Add(p);
  } else if (id == "@FLD") {
    TPersistent* holder = row->FindObject(insp->FSelection.at(0));
    if (auto* ds = dynamic_cast<TfrxDataSet*>(GetObjectProp(holder, "DataSet"))) {
      TStringList fields;
      ds->GetFieldList(fields);
      for (int i = 0; i < fields.Count(); ++i) FStrings->Add(fields.Get(i));
    }
  } else if ((id == "@DTS" || id == "@MDT") && insp && insp->FReport) {
    TfrxReportDataSets* sets = insp->FReport->DataSets();
    for (int i = 0; i < sets->Count(); ++i) {
      TfrxDataSetItem* item = sets->Items(i);
      if (id == "@MDT" && item->DataSet() && Holds(insp->FSelection, item->DataSet())) continue;
      FStrings->Add(DataSetItemName(item));
    }
  } else if (id == "@FFT" && insp) {
    for (TComponent* c : insp->FControls)
      if (dynamic_cast<TfrxCustomMemoView*>(c) && !Holds(insp->FSelection, c)) FStrings->Add(c->Name());
  } else if (id == "@FAL") {
    names(BandAlignNames);
  } else if (id == "@FKF") {
    names(FormatKindNames);
  } else if (id == "@FHA") {
    names(HAlignNames);
  } else if (id == "@FVA") {
    names(VAlignNames);
  } else if (id == "@FSM") {
    names(ShiftModeNames);
  } else if (id == "@FTM") {
    names(StretchModeNames);
  } else if (id == "@FBT") {
    names(BarTypeNames);
  } else if (id == "@FB2") {
    names(BarType2DNames);
  } else if (id == "@FSK") {
    names(ShapeKindNames);
  } else if (id == "@POR") {
    names(OrientationNames);
  } else if (id == "@FBS") {
    FKind = 3;
    names(BrushStyleNames);
  } else if (id == "@FSF") {
    FKind = 4;
    names(FrameStyleNames);
  }
  if (row && row->HasFlag('S')) FStrings->Sort();
  TKwCustomList::LoadItems();
}

int TKwPropList::MaxWidth() {
  int w = TKwCustomList::MaxWidth();
  const std::string id = FDrawer && FDrawer->CurProperty() ? FDrawer->CurProperty()->FValueList : std::string();
  if (id == "@COL" || id == "@FBS") w += 17;
  if (id == "@CUR") w += 40;
  if (id == "@FSF") w += 33;
  return w;
}

void TKwPropList::DropDown() {
  TKwCustomList::DropDown();
  TKwProperty* row = FDrawer->CurProperty();
  TWinControl* grid = FDrawer->GridControl();
  TRect r = row ? row->FRect : TRect{};
  r.Left = FDrawer->SepPos();
  TPoint topRight = grid->ClientToScreen({r.Right, r.Top + FontHeight + 1});
  TRect bounds = KwDropDownRect(topRight.X, RectSpan(r), topRight.Y, Count(), ItemHeight(), MaxWidth(),
                                GetSystemMetrics(SM_CXVSCROLL), Screen->Height());
  std::vector<std::string> items;
  for (int i = 0; i < Count(); ++i) items.push_back(Items().Get(i));
  TKwEditor* editor = FDrawer->Editor();
  Open(bounds, KwPreselect(items, editor ? editor->Text() : std::string()));
}

void TKwPropList::CloseUp(bool Accept) {
  TKwCustomList::CloseUp(Accept);
  TKwEditor* editor = FDrawer->Editor();
  if (Accept && ItemIndex() >= 0 && editor) {
    editor->SetText(Items().Get(ItemIndex()));
    editor->SetModified(true);
    FDrawer->SetProperty(true);
  } else {
    FDrawer->EditFocus();
  }
}

void TKwPropList::ItemDraw(TWinControl*, int Index, const TRect& Rect, TOwnerDrawState State) {
  const std::string text = Items().Get(Index);
  const bool selected = State.Contains(odSelected);
  TCanvas& c = Canvas();
  switch (FKind) {
    case 1: DrawColorItem(c, text, text, selected, Rect); break;
    case 2: DrawCursorItem(c, text, text, Rect); break;
    case 3: DrawBrushItem(c, text, text, selected, Rect); break;
    case 4: DrawFrameStyleItem(c, text, text, selected, Rect); break;
    default: {
      TBrushStyle style = c.Brush().Style;
      c.Brush().Style = bsClear;
      c.TextRect(Rect, Rect.Left + 2, Rect.Top + 1, text);
      c.Brush().Style = style;
    }
  }
}

// ---- sample painters ------------------------------------------------------------------------------

namespace {

// The canvas's brush, pen and background colour, put back on leaving.
struct TCanvasState {
  TCanvas& C;
  TBrush Brush;
  TPen Pen;
  TColor Bk;
  explicit TCanvasState(TCanvas& Canvas) : C(Canvas), Brush(Canvas.Brush()), Pen(Canvas.Pen()), Bk(Canvas.BkColor()) {}
  ~TCanvasState() {
    C.Brush() = Brush;
    C.Pen() = Pen;
    C.SetBkColor(Bk);
  }
};

void Caption(TCanvas& C, int X, int Y, const std::string& Text) {
  C.Brush().Style = bsClear;
  C.TextOut(X, Y, Text);
}

}  // namespace

void FillRectColor(TCanvas& Canvas, const TRect& Rect, TColor Color) {
  TCanvasState keep(Canvas);
  Canvas.SetBkColor(Color);
  Canvas.ExtTextOutOpaque(Rect.Left, Rect.Top, Rect, "");
}

void DrawColorItem(TCanvas& Canvas, const std::string& ColorText, const std::string& Text, bool Selected,
                   const TRect& Rect) {
  TColor c = ColorToRGB(StringToColor(ColorText));
  TCanvasState keep(Canvas);
  FillRectColor(Canvas, Rect, Canvas.BkColor());
  TRect sample = Bounds(Rect.Left + 2, Rect.Top + 2, SampleSize, SampleSize);
  Canvas.Brush().Color = c;
  Canvas.Brush().Style = bsSolid;
  Canvas.FillRect(sample);
  // A black sample is framed in white when selected (on the highlight) and
  // shows no frame otherwise; every other colour gets a black frame.
  TColor frame = c == clBlack ? (Selected ? clWhite : c) : clBlack;
  Canvas.Brush().Color = frame;
  Canvas.FrameRect(sample);
  Caption(Canvas, Rect.Left + SampleSize + 8, Rect.Top + 1, Text);
}

void DrawBrushItem(TCanvas& Canvas, const std::string& StyleText, const std::string& Text, bool,
                   const TRect& Rect) {
  uint8_t s = StrToBrushStyle(StyleText);
  TCanvasState keep(Canvas);
  FillRectColor(Canvas, Rect, Canvas.BkColor());
  Canvas.Brush().Color = clBlack;
  Canvas.Brush().Style = static_cast<TBrushStyle>(s);
  Canvas.Pen().Style = psSolid;
  Canvas.Pen().Width = 1;
  Canvas.Pen().Color = clBtnShadow;
  Canvas.Rectangle(Rect.Left + 2, Rect.Top + 2, Rect.Left + 2 + SampleSize, Rect.Top + 2 + SampleSize);
  Caption(Canvas, Rect.Left + SampleSize + 8, Rect.Top + 1, Text);
}

void DrawFrameStyleItem(TCanvas& Canvas, const std::string& StyleText, const std::string& Text, bool,
                        const TRect& Rect) {
  uint8_t s = StrToFrameStyle(StyleText);
  TCanvasState keep(Canvas);
  FillRectColor(Canvas, Rect, Canvas.BkColor());
  Canvas.Brush().Color = clWhite;
  Canvas.Brush().Style = bsSolid;
  Canvas.Pen().Style = psSolid;
  Canvas.Pen().Width = 1;
  Canvas.Pen().Color = clBtnShadow;
  Canvas.Rectangle(Rect.Left + 2, Rect.Top + 2, Rect.Left + 35, Rect.Top + 12);
  Canvas.Pen().Color = clBlack;
  Canvas.Pen().Style = FramePenStyles[s];
  const bool twoLines = s == 5;  // fsDouble
  for (int y : {Rect.Top + (twoLines ? 5 : 6), Rect.Top + 7}) {
    Canvas.MoveTo(Rect.Left + 2, y);
    Canvas.LineTo(Rect.Left + 35, y);
  }
  Caption(Canvas, Rect.Left + 41, Rect.Top + 1, Text);
}

void DrawCursorItem(TCanvas& Canvas, const std::string&, const std::string& Text, const TRect& Rect) {
  TCanvasState keep(Canvas);
  FillRectColor(Canvas, Rect, Canvas.BkColor());
  Caption(Canvas, Rect.Left + 40, Rect.Top + 10, Text);
}
