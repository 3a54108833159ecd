// The grid: the column definition text, the scroll bars and the window of
// visible rows, moving the current row by keys, wheel, mouse tracking and
// the auto-scroll timer, header sizing and menus, and the in-place editors'
// key routing. Painting is in KwGridPaint.cpp.
#include "TavVcl/session/KwGrid.h"

#include <algorithm>

#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/controls/KwScrollBar.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwFieldInfo.h"
#include "TavVcl/session/KwGridParam.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtTables.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

std::function<void(TKwGrid* Grid, char Action)> GridColDefProc;

TAV_DEFINE_COMPONENT(TKwGrid, TKwPanel, m) {
  m.template Event<TKwBrowsePaintEvent>("OnBrowsePaint", &TKwGrid::OnBrowsePaint, "TKwBrowsePaintEvent");
  m.template Event<TKwBrowseGetDataEvent>("OnGetData", &TKwGrid::OnGetData, "TKwBrowseGetDataEvent");
}

TKwGrid::TKwGrid(TComponent* AOwner) : TKwPanel(AOwner) {
  SetBevelBorder(bbNone);
  SetEraseBkgnd(false);
  SetColor(clWhite);
  SetTabStop(true);
  SetCaption("");
  // Clicks are the browse's; the grid handles the buttons itself.
  FControlStyle.Exclude(csClickEvents);
  FHorzBar = new TKwScrollBarPanel(this);
  FHorzBar->SetKind(sbHorizontal);
  FHorzBar->SetAlign(alBottom);
  FHorzBar->SetOnScroll([this](TObject*, TKwScrollCode, int& Pos) { HorzScroll(Pos); });
  FHorzBar->SetParent(this);
  FVertBar = new TKwScrollBarPanel(this);
  FVertBar->SetKind(sbVertical);
  FVertBar->SetAlign(alRight);
  FVertBar->SetOnScroll([this](TObject*, TKwScrollCode, int& Pos) { VertScroll(Pos); });
  FVertBar->SetParent(this);
  FTimer = new TTimer(this);
  FTimer->SetEnabled(false);
  FTimer->OnTimer = [this](TObject*) { DoTimer(); };
  RowHeight = DefaultCanvas()->TextHeight("W") + 4;
  SetParentFont(false);
  SetFont(DefaultCanvas()->Font());
}

TKwGrid::~TKwGrid() {
  if (FTimer) FTimer->SetEnabled(false);
}

void TKwGrid::Loaded() {
  TKwPanel::Loaded();
  SetFont(DefaultCanvas()->Font());
}

void TKwGrid::CreateWnd() {
  TKwPanel::CreateWnd();
  UpdateScrollBars();
}

// ---- the column definition ---------------------------------------------------

void TKwGrid::SetColDef(const std::string& Value) {
  std::string_view rest = Value;
  int count = 3;
  if (!rest.empty() && rest.front() == '#') {
    const size_t tilde = rest.find('~');
    count = StrToInt(rest.substr(1, tilde == std::string_view::npos ? std::string_view::npos : tilde - 1));
    rest = tilde == std::string_view::npos ? std::string_view() : rest.substr(tilde + 1);
    // The items cannot be divided into columns.
    if (count < 1) throw EKwColDef(Td("Définition de colonnes incorrecte : ") + Value);
  }
  const std::unique_ptr<TLoadLig> items = LoadLig(rest, "~", 0, true);
  // Each item without the blanks and control characters around it.
  const auto text = [&](int i) { return Trim(items->Strings(i)); };
  const int n = items->Count();
  const int cols = n >= count + 1 ? (n - 1) / count : 0;
  const std::string context = Owner() ? Owner()->Name() : std::string();
  TColDefArray parsed(cols);
  int fixed = 0;
  if (cols > 0 && !TryStrToInt(text(0), fixed)) fixed = 0;
  for (int i = 0; i < cols; ++i) {
    const int b = 1 + i * count;
    auto item = [&](int k) { return k < count ? text(b + k) : std::string(); };
    TColDef& c = parsed[i];
    c.Caption = Td(item(0), context);
    if (!TryStrToInt(item(1), c.Width)) c.Width = 100;
    c.FieldName = item(2);
    c.Sized = FUserColDef;
    if (count == 7) {
      c.Editable = !item(3).empty();
      c.DisplayFormat = item(4);
    }
  }
  Cols = std::move(parsed);
  // A shown date column holds its whole text.
  for (int i = 0; i < ColCount(); ++i)
    if (Cols[i].Width > 0) Cols[i].Width = std::max(Cols[i].Width, MinDateColWidth(i));
  FixedCols = fixed;
  FColDef = Value;
  SearchCol = -1;
  for (int i = 0; i < ColCount() && SearchCol < 0; ++i)
    if (Cols[i].Width > 0) SearchCol = i;
  if (Cols.empty()) {
    FRowCount = 0;
    FCurrentRow = -1;
    CurrentCol = -1;
  } else {
    FRowCount = 1;
  }
  if (!Loading) {
    MoveCurrent(1);
    UpdateScrollBars();
    SetVertPosition(0);
    Invalidate();
  }
}

void TKwGrid::SetUserColDef(const std::string& Value) {
  FUserColDef = true;
  struct Reset {
    bool& Flag;
    ~Reset() { Flag = false; }
  } reset{FUserColDef};
  SetColDef(Value);
}

void TKwGrid::UpdateColDef() {
  std::string s = "#7~" + std::to_string(FixedCols);
  for (const TColDef& c : Cols)
    s += "~" + c.Caption + "~" + std::to_string(c.Width) + "~" + c.FieldName + "~" + (c.Editable ? "X" : "") + "~" +
         c.DisplayFormat + "~~";
  FColDef = s;
}

void TKwGrid::LoadColDef() {
  if (!GridColDefProc) return;
  GridColDefProc(this, 'L');
  UpdateScrollBars();
  Invalidate();
}

void TKwGrid::EditConfig() {
  if (!GridColDefProc) return;
  ResolveColumnFields();
  if (EditGridParam(Cols, ColCount(), FixedCols)) {
    UpdateScrollBars();
    Invalidate();
    UpdateColDef();
    GridColDefProc(this, 'S');
  }
}

void TKwGrid::Refresh() {
  UpdateScrollBars();
  Invalidate();
  UpdateColDef();
}

void TKwGrid::SetColVisible(int I, bool Value) {
  const int w = Value ? GetDefaultColWidth(I) : 2;
  Cols.at(I).Width = w;
  UpdateScrollBars();
  Repaint();
}

namespace {

// The dictionary's description of a column; false when its table or the
// column is unknown.
bool ColumnInfo(const TColDef& Col, TKwRtFieldInfo& Info) {
  const size_t bar = Col.FieldName.find('_');
  TKwRtTblItem* item =
      bar == std::string::npos || !KwTblManager ? nullptr : KwTblManager->TableByPrefix(Col.FieldName.substr(0, bar + 1));
  if (!item) return false;
  KwRtGetFieldInfo(item, Col.FieldName, Info);
  return Info.FieldType != ftUnknown;
}

}  // namespace

int TKwGrid::MinDateColWidth(int I) {
  const TColDef& col = Cols.at(I);
  TKwRtFieldInfo info;
  if (!ColumnInfo(col, info) || info.FieldType != ftDate) return 0;
  const std::string format =
      col.DisplayFormat.empty() ? DateFormatSettings().ShortDateFormat : ResolvePicture(col.DisplayFormat);
  std::string text = FormatDateTime(format, EncodeDate(2026, 12, 28));
  for (char& ch : text)
    if (ch >= '1' && ch <= '9') ch = '0';
  return DefaultCanvas()->TextWidth(text) + 8;
}

int TKwGrid::GetDefaultColWidth(int I) {
  const TColDef& col = Cols.at(I);
  TKwRtFieldInfo info;
  if (!ColumnInfo(col, info)) return 100;
  TCanvas& c = *DefaultCanvas();
  auto zeros = [&c](int n) { return c.TextWidth(std::string(n, '0')); };
  int sample = 0;
  switch (info.FieldType) {
    case ftInteger: case ftAutoInc: sample = zeros(9); break;
    case ftDouble: sample = zeros(12); break;
    case ftChar: sample = c.TextWidth(std::string(std::max(info.DataSize, 0), 'W')); break;
    case ftBoolean: sample = c.TextWidth("X"); break;
    case ftDateTime: sample = zeros(20); break;
    case ftEnum: sample = 75; break;
    case ftDate: sample = zeros(10); break;
    case ftTime: sample = zeros(8); break;
    case ftRange: sample = zeros(4); break;
    default: break;
  }
  return std::max(sample, c.TextWidth(col.Caption)) + 4;
}

// ---- rows and scrolling ------------------------------------------------------

void TKwGrid::SetRowCount(int Value) {
  FRowCount = Value;
  if (Value == 0) {
    CurrentCol = -1;
    FCurrentRow = -1;
  }
  UpdateScrollBars();
}

int TKwGrid::TopRow() const { return VertPosition() + 1; }
int TKwGrid::HorzPosition() const { return FHorzBar->Visible() ? FHorzBar->Position() : 0; }
void TKwGrid::SetHorzPosition(int Value) { FHorzBar->SetPosition(Value); }
int TKwGrid::VertPosition() const { return FVertBar->Visible() ? FVertBar->Position() : 0; }
void TKwGrid::SetVertPosition(int Value) { FVertBar->SetPosition(Value); }

void TKwGrid::UpdateScrollBars() {
  if (!HandleAllocated() || Loading) return;
  int fixedW = 0, scrollW = 0;
  for (int i = 0; i < ColCount(); ++i)
    if (i < FixedCols)
      fixedW += Cols[i].Width;
    else
      scrollW += GetColWidthForDisplay(i);
  const int dataH = (FRowCount - 1) * RowHeight;
  int availW = ClientWidth() - fixedW;
  int availH = ClientHeight() - RowHeight;
  const int barH = FHorzBar->Height(), barW = FVertBar->Width();
  const bool h1 = scrollW > availW, v1 = dataH > availH;
  const bool horz = h1 || (v1 && scrollW > availW - barW);
  const bool vert = v1 || (h1 && dataH > availH - barH);
  if (horz) availH -= barH;
  if (vert) availW -= barW;
  const int rh = std::max(RowHeight, 1);
  FVisibleRowCount = std::max(availH, 0) / rh;
  FPartialRowCount = (std::max(availH, 0) + rh - 1) / rh;
  if (horz) {
    if (FHorzBar->EmptyPan()) FHorzBar->EmptyPan()->SetVisible(vert);
    FHorzBar->SetScrollInfo(0, scrollW - 1, availW, 1);
  } else {
    FHorzBar->SetVisible(false);
  }
  if (vert)
    FVertBar->SetScrollInfo(0, (dataH - 1) / rh, availH / rh, 1);
  else
    FVertBar->SetVisible(false);
  FVertBarWidth = FVertBar->Visible() ? FVertBar->Width() : 0;
}

void TKwGrid::MoveCurrent(int Row) {
  ILoggerPtr log = Logger();
  const bool verbose = log->VerboseEnabled();
  if (verbose) log->VerboseFmt("VCL", ">>> TKwGrid.MoveCurrent(value: %0:d)", {Row});
  if (CanMove()) {
    Row = std::min(std::max(Row, 1), FRowCount - 1);
    if (Row != FCurrentRow) {
      TKwFlagOn moving(FMoving);
      if (Row < TopRow())
        SetVertPosition(Row - 1);
      else if (Row > BottomRow())
        SetVertPosition(std::max(0, Row - FVisibleRowCount));
      FCurrentRow = Row;
      CurrentRowChanged();
    }
  }
  if (verbose) log->Verbose("VCL", "<<< TKwGrid.MoveCurrent()");
}

void TKwGrid::CurrentRowChanged() {
  if (!Loading) Repaint();
}

void TKwGrid::VertScroll(int) {
  if (FMoving) return;
  const int top = TopRow();
  if (top == FLastTopRow) return;
  Scrolled = true;
  FLastTopRow = top;
  const int last = std::min(FRowCount - 1, BottomRow());
  if (FCurrentRow >= top && FCurrentRow <= last)
    CurrentRowChanged();
  else if (FCurrentRow < top)
    MoveCurrent(std::max(1, top));
  else
    MoveCurrent(std::max(top, last));
}

void TKwGrid::HorzScroll(int) {
  Invalidate();
  HorzScrollChanged();
}

int TKwGrid::FixedWidth() const {
  int w = 0;
  for (int i = 0; i < std::min(FixedCols, ColCount()); ++i) w += Cols[i].Width;
  return w;
}

int TKwGrid::ColLeft(int I) const {
  int x = 0;
  for (int i = 0; i < std::min(I, FixedCols); ++i) x += GetColWidthForDisplay(i);
  if (I < FixedCols) return x;
  x = FixedWidth() - HorzPosition();
  for (int i = std::max(FixedCols, 0); i < I; ++i) x += GetColWidthForDisplay(i);
  return x;
}

int TKwGrid::HeaderColAt(int X) const {
  for (int i = 0; i < ColCount(); ++i) {
    const int l = ColLeft(i), w = GetColWidthForDisplay(i);
    if (w > 0 && l < X && X < l + w) return i;
  }
  return -1;
}

int TKwGrid::FindColIndex(int X, int Y) const {
  if (Y < RowHeight || Y >= ClientHeight()) return -1;
  return HeaderColAt(X);
}

bool TKwGrid::InHeader(int Y) const { return Y >= 0 && Y < RowHeight; }

int TKwGrid::SizingCandidate(int X) const {
  for (int i = 0; i < ColCount(); ++i) {
    const int w = GetColWidthForDisplay(i);
    if (w <= 0) continue;
    const int right = ColLeft(i) + w;
    if (right <= X && X - right <= std::min(6, w)) return i;
  }
  return -1;
}

// ---- keys and wheel ----------------------------------------------------------

int TKwGrid::WMGetDlgCode() { return DLGC_WANTARROWS; }

void TKwGrid::KeyDown(Word& Key, TShiftState) {
  switch (Key) {
    case VK_PRIOR: MoveCurrent(FCurrentRow > TopRow() ? TopRow() : FCurrentRow - FVisibleRowCount); break;
    case VK_NEXT: MoveCurrent(FCurrentRow < BottomRow() ? BottomRow() : FCurrentRow + FVisibleRowCount); break;
    case VK_END: MoveCurrent(FRowCount - 1); break;
    case VK_HOME: MoveCurrent(1); break;
    case VK_UP: MoveCurrent(FCurrentRow - 1); break;
    case VK_DOWN: MoveCurrent(FCurrentRow + 1); break;
    default: break;
  }
}

bool TKwGrid::DoMouseWheel(TShiftState, int WheelDelta, TPoint) {
  MoveCurrent(FCurrentRow - WheelDelta / 120);
  return true;
}

// ---- the mouse ---------------------------------------------------------------

void TKwGrid::StopTimer() { FTimer->SetEnabled(false); }

void TKwGrid::CancelMouseMode() {
  FTracking = false;
  FSizing = false;
  StopTimer();
  if (GetCaptureControl() == this) ReleaseCapture();
}

void TKwGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && !Focused() && !ComponentState().Contains(csDesigning)) {
    if (!CanFocus()) return;
    SetFocus();
  }
  if (FTracking || FSizing) return;
  if (FSizingCol >= 0 && GridColDefProc) {
    const int left = ColLeft(FSizingCol);
    TColDef& c = Cols[FSizingCol];
    if (left + c.Width > ClientWidth()) c.Width = std::max(3, X - left);
    FSizing = true;
    c.Sized = true;
    FSizeStartWidth = c.Width;
    FSizeStartX = X;
    SetMouseCapture(true);
  } else if (InHeader(Y)) {
    if (Button == mbRight) PopupColHeaderCall(HeaderColAt(X));
  } else if (Y >= RowHeight && Y < ClientHeight()) {
    if (!CanMove()) return;
    if (Button == mbRight) {
      const int row = std::min(FRowCount - 1, TopRow() + Y / std::max(RowHeight, 1) - 1);
      if (row != FCurrentRow) MoveCurrent(std::max(std::min(row, BottomRow()), TopRow()));
      PopupCall();
    } else {
      FTracking = true;
      SetMouseCapture(true);
      MouseMove(Shift, X, Y);
    }
  }
  DblClickFlag = FTracking && Shift.Contains(ssDouble);
}

void TKwGrid::TrackTo(int Y) {
  const int rh = std::max(RowHeight, 1);
  const int row = TopRow() + (Y < 0 ? -((-Y) / rh) : Y / rh) - 1;
  const int top = TopRow(), bottom = BottomRow();
  const bool downEdge = row > bottom && FCurrentRow == bottom;
  const bool upEdge = row < top && FCurrentRow == top;
  if (!downEdge && !upEdge) {
    StopTimer();
    const int r = std::min(FRowCount - 1, row);
    if (FCurrentRow != r) MoveCurrent(std::max(std::min(r, bottom), top));
    return;
  }
  if (FTimer->Enabled()) return;
  const int dir = downEdge ? 1 : -1;
  if (downEdge ? FCurrentRow < FRowCount - 1 : FCurrentRow >= 2) {
    MoveCurrent(FCurrentRow + dir);
    FTimer->SetInterval(15);
    FTimer->SetTag(dir);
    FTimer->SetEnabled(true);
  }
}

void TKwGrid::DoTimer() {
  Scrolled = true;
  const int dir = FTimer->Tag() < 0 ? -1 : 1;
  if (dir > 0 ? FCurrentRow >= FRowCount - 1 : FCurrentRow <= 1) {
    StopTimer();
    return;
  }
  MoveCurrent(FCurrentRow + dir);
}

void TKwGrid::MouseMove(TShiftState, int X, int Y) {
  if ((FTracking || FSizing) && GetKeyState(VK_LBUTTON) >= 0) CancelMouseMode();
  if (FTracking) {
    TrackTo(Y);
    return;
  }
  if (FSizing) {
    Cols[FSizingCol].Width = std::max(3, FSizeStartWidth + X - FSizeStartX);
    Repaint();
    return;
  }
  const bool header = InHeader(Y);
  if (header || FHeaderHot) Invalidate();
  if (header) {
    FSizingCol = GridColDefProc ? SizingCandidate(X) : -1;
    FMouseHeaderCol = FSizingCol >= 0 ? -1 : HeaderColAt(X);
    SetCursor(FSizingCol >= 0 ? crHSplit : crDefault);
  } else {
    FSizingCol = -1;
    FMouseHeaderCol = -1;
    SetCursor(crDefault);
  }
}

void TKwGrid::MouseUp(TMouseButton, TShiftState, int, int) {
  const bool sized = FSizing;
  CancelMouseMode();
  if (sized) {
    UpdateScrollBars();
    UpdateColDef();
    if (GridColDefProc) GridColDefProc(this, 'S');
  }
}

void TKwGrid::CMMouseLeave() {
  if (FHeaderHot) Invalidate();
  TKwPanel::CMMouseLeave();
}

void TKwGrid::Resize() {
  if (HandleAllocated()) {
    UpdateScrollBars();
    VisibleRowCountChanged();
  }
  TKwPanel::Resize();
}

void TKwGrid::WMSetFocus(TWinControl* Previous) {
  FFocused = true;
  Repaint();
  TKwPanel::WMSetFocus(Previous);
}

void TKwGrid::WMKillFocus(TWinControl* Next) {
  FFocused = false;
  Repaint();
  TKwPanel::WMKillFocus(Next);
}

// ---- menus -------------------------------------------------------------------

void TKwGrid::PopupCall() { PopupCallAt(GetCursorPos()); }

void TKwGrid::PopupCallAt(TPoint At) {
  if (!OnMenuItemClick) return;
  if (!Focused()) SafeSetFocus(this);
  CancelMouseMode();
  std::string items = MenuItems;
  if (OnPopup) OnPopup(this, items);
  if (!KwFrmManager) return;
  FPopup.reset(KwFrmManager->GetPopup(this, items, OnMenuItemClick, false));
  if (!FPopup) return;
  FPopup->SetPopupComponent(this);
  FPopup->Popup(At.X, At.Y);
}

void TKwGrid::PopupColHeaderCall(int Col) {
  if (OnColHeaderClick) {
    if (!Focused()) SafeSetFocus(this);
    CancelMouseMode();
    OnColHeaderClick(this, Col);
  }
  if (GridColDefProc && IsBrowse()) {
    GridColDefProc(this, 'H');
    UpdateScrollBars();
    Invalidate();
  }
}

// ---- the query's buffer ------------------------------------------------------

int GridBufferSlot(const TKwCustomQuery& Query, int Row) {
  if (Query.FirstRow < 0 || Row < 1 || Row > Query.RecCount) return -1;
  const int slot = Row - Query.FirstRow + 1;
  return slot >= 1 && slot <= Query.Capacity ? slot : -1;
}

std::string GridBufferText(const TKwCustomQuery& Query, TKwField* Field, int Row) {
  const int slot = GridBufferSlot(Query, Row);
  return slot < 0 || !Field ? std::string() : Field->GetListIndex(slot);
}

// ---- in-place editors --------------------------------------------------------

namespace {

bool NoShiftKeys(TShiftState S) { return !S.Contains(ssShift) && !S.Contains(ssCtrl) && !S.Contains(ssAlt); }

// Shown after a caret key: at an end of the text, or the whole text selected.
bool CaretAtEnd(TKwCustomEdit* E, bool Start) {
  const int len = Length(E->GetText());
  const int sel = E->SelLength();
  if (sel == len && len > 0) return true;
  return sel == 0 && E->SelStart() == (Start ? 0 : len);
}

}  // namespace

void InplaceEditorKey(TKwCustomEdit* Editor, TKwCustomQuery* Table, Word& Key, TShiftState Shift) {
  auto* grid = dynamic_cast<TKwGrid*>(Editor->Owner());
  auto hand = [&](Word K) {
    if (grid) grid->KeyDown(K, Shift);
    Key = 0;
  };
  const bool ctrl = Shift.Contains(ssCtrl);
  switch (Key) {
    case VK_RETURN:
      if (ctrl)
        hand(VK_RETURN);
      else if (NoShiftKeys(Shift))
        hand(VK_RIGHT);
      else
        Key = 0;
      break;
    case VK_TAB:
      if (NoShiftKeys(Shift))
        hand(VK_RIGHT);
      else if (Shift.Contains(ssShift) && !ctrl && !Shift.Contains(ssAlt))
        hand(VK_LEFT);
      else
        Key = 0;
      break;
    case VK_UP:
    case VK_DOWN:
      if (!Table || !InEditModes(Table->State)) hand(Key);
      break;
    case VK_LEFT:
      if (ctrl || CaretAtEnd(Editor, true)) hand(Key);
      break;
    case VK_RIGHT:
      if (ctrl || CaretAtEnd(Editor, false)) hand(Key);
      break;
    default: break;
  }
  if (Key && grid && grid->OnKeyDown) grid->OnKeyDown(grid, Key, Shift);
}

TAV_DEFINE_COMPONENT(TKwInplaceDbEdit, TKwDbEdit, m) {}
TAV_DEFINE_COMPONENT(TKwInplaceDbLookup, TKwDbLookup, m) {}
TAV_DEFINE_COMPONENT(TKwInplaceDbEnum, TKwDbEnum, m) {}

TKwInplaceDbEdit::TKwInplaceDbEdit(TComponent* AOwner) : TKwDbEdit(AOwner) { SetInplaceEditor(true); }
TKwInplaceDbLookup::TKwInplaceDbLookup(TComponent* AOwner) : TKwDbLookup(AOwner) { SetInplaceEditor(true); }
TKwInplaceDbEnum::TKwInplaceDbEnum(TComponent* AOwner) : TKwDbEnum(AOwner) { SetInplaceEditor(true); }

void TKwInplaceDbEdit::KeyDown(Word& Key, TShiftState Shift) {
  InplaceEditorKey(this, DataSource(), Key, Shift);
  if (Key) TKwDbEdit::KeyDown(Key, Shift);
}

void TKwInplaceDbLookup::KeyDown(Word& Key, TShiftState Shift) {
  InplaceEditorKey(this, DataSource(), Key, Shift);
  if (Key) TKwDbLookup::KeyDown(Key, Shift);
}

void TKwInplaceDbEnum::KeyDown(Word& Key, TShiftState Shift) {
  InplaceEditorKey(this, DataSource(), Key, Shift);
  if (Key) TKwDbEnum::KeyDown(Key, Shift);
}
