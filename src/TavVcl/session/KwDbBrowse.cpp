// The browse: its binding to a table, the rows kept in step with the
// table's records, the cells read from the row buffer, header sorting, the
// search-or-filter dialog, in-place editing, the closing of a selection
// dialog and the position indicator. Printing is in KwDbBrowsePrint.cpp.
#include "TavVcl/session/KwDbBrowse.h"

#include <algorithm>
#include <utility>

#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwSearchEdit.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlSplit.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwDataLink.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwDbCtrls_p.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwKeyProcessor.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "TavVcl/session/KwTypedFields.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {


// The opener's answers for a browse: what it is, its table, the form of a
// double click and the flag that makes a double click close a modal form.
class TBrowseParts : public TKwChainedOpenerParts {
public:
  bool IsBrowse(TComponent* C) override { return dynamic_cast<TKwDbBrowse*>(C) || FNext->IsBrowse(C); }
  TKwTable* BrowseTable(TComponent* C) override {
    if (auto* b = dynamic_cast<TKwDbBrowse*>(C)) return b->DataSource();
    return FNext->BrowseTable(C);
  }
  void SetBrowseToForm(TComponent* Browse, const std::string& FormName) override {
    if (auto* b = dynamic_cast<TKwDbBrowse*>(Browse))
      b->BrowseToForm = FormName;
    else
      FNext->SetBrowseToForm(Browse, FormName);
  }
  void SetDblClickCloses(TKwTable* Table, bool Value) override {
    if (Table) Table->DblClickCloses = Value;
    FNext->SetDblClickCloses(Table, Value);
  }
};

TBrowseParts BrowseParts;

// The link of an in-place editor.
TKwDataLink* EditorLink(TKwCustomEdit* Editor) {
  if (auto* e = dynamic_cast<TKwDbEdit*>(Editor)) return e->DataLink();
  if (auto* e = dynamic_cast<TKwDbEnum*>(Editor)) return e->DataLink();
  return nullptr;
}

}  // namespace

TAV_DEFINE_COMPONENT(TKwDbBrowse, TKwGrid, m) {
  m.Component("DataSource", TKwTable::StaticClass(), &TKwDbBrowse::DataSource, &TKwDbBrowse::SetDataSource);
  m.Boolean("Editable", &TKwDbBrowse::Editable, &TKwDbBrowse::SetEditable).Default(0);
}

TKwDbBrowse::TKwDbBrowse(TComponent* AOwner) : TKwGrid(AOwner), FDataLink(std::make_unique<TKwDataLink>()) {
  TKwDataLink* l = FDataLink.get();
  l->Control = this;
  l->OnActiveChange = [this](void*) { ActiveChange(); };
  // The columns' fields go with the table's: a paint that runs while the
  // table tells its other links (a navigator's update flushing the
  // window's pending paint) finds them again by name.
  l->OnFieldsRebound = [this] {
    for (TColDef& c : Cols) c.Field = nullptr;
  };
  l->OnCountChange = [this](void*) { CountChange(); };
  l->OnDataChange = [this](void*) { DataChange(); };
  l->OnEditingChange = [this](void*) { EditingChange(); };
  l->OnRecordChange = [this](void*) { RecordChange(); };
  ActiveChange();
  EditingChange();
  SetHeight(96);
}

TKwDbBrowse::~TKwDbBrowse() {
  if (FDataLink) FDataLink->SetDataSource(nullptr);
  FDataLink.reset();
}

TKwTable* TKwDbBrowse::DataSource() const { return FDataLink ? FDataLink->DataSource : nullptr; }

void TKwDbBrowse::SetDataSource(TKwTable* Table) {
  FDataLink->SetDataSource(Table);
  if (!Table) {
    ActiveChange();
    EditingChange();
  }
}

void TKwDbBrowse::Notification(TComponent* AComponent, TOperation Operation) {
  if (kwdbctrls::TableRemoved(this, FDataLink.get(), AComponent, Operation)) SetDataSource(nullptr);
  if (Operation == opRemove && AComponent == FEditor) {
    FEditor = nullptr;
    FEditorShown = false;
  }
  TKwGrid::Notification(AComponent, Operation);
}

void TKwDbBrowse::Loaded() {
  {
    TKwFlagOn loading(Loading);
    TKwGrid::Loaded();
  }
  if (DataSource()) CountChange();
}

// ---- columns ---------------------------------------------------------------------

TKwField* TKwDbBrowse::InternalFindField(const std::string& Name) {
  TKwTable* t = DataSource();
  const size_t dot = Name.find('.');
  if (dot != std::string::npos && dot >= 1) {
    auto* other = Owner() ? dynamic_cast<TKwTable*>(Owner()->FindComponent(Name.substr(0, dot))) : nullptr;
    return other ? other->FieldByName(Name.substr(dot + 1)) : nullptr;
  }
  return t ? t->FieldByName(dot == std::string::npos ? Name : Name.substr(dot + 1)) : nullptr;
}

void TKwDbBrowse::ResolveColumnFields() {
  for (TColDef& c : Cols)
    if (!c.Field) c.Field = InternalFindField(c.FieldName);
}

void TKwDbBrowse::SetColDef(const std::string& Value) {
  TKwGrid::SetColDef(Value);
  for (TColDef& c : Cols) {
    c.Field = InternalFindField(c.FieldName);
    if (c.Field) c.Field->ColumnFormat = c.DisplayFormat.empty() ? std::string() : ResolvePicture(c.DisplayFormat);
  }
  if (!Loading && DataSource()) {
    // Columns set after the table opened (a screen's own definition).
    if (FDataLink->Active()) WidenColumns();
    CountChange();
  }
}

std::vector<std::string> TKwDbBrowse::ColumnFieldNames() const {
  std::vector<std::string> r;
  for (const TColDef& c : Cols) r.push_back(c.FieldName);
  return r;
}

int TKwDbBrowse::ColIndex(const std::string& FieldName) {
  ResolveColumnFields();
  for (int i = 0; i < ColCount(); ++i)
    if (Cols[i].Field && SameText(Cols[i].Field->FieldName, FieldName)) return i;
  return -1;
}

std::string TKwDbBrowse::CellText(int ACol, int ARow, bool Aligned) {
  TKwTable* t = DataSource();
  if (ACol < 0 || ACol >= ColCount() || !t) return std::string();
  int slot = ARow - t->FirstRow + 1;
  if (FPrintTable)
    slot = FPrintTable->ArrayPos();
  else if (t->FirstRow < 0 || slot < 0 || slot > t->Capacity || ARow < 1 || ARow > t->RecCount)
    return std::string();
  TColDef& c = Cols[ACol];
  if (!c.Field) c.Field = InternalFindField(c.FieldName);
  if (!c.Field) {
    const size_t dot = c.FieldName.find('.');
    return dot == std::string::npos ? c.FieldName : c.FieldName.substr(dot + 1);
  }
  TKwField* f = c.Field;
  if (FPrintTable && f->OwnerQuery == t) {
    f = FPrintTable->FieldByName(f->FieldName);
    if (!f) return std::string();
    f->ColumnFormat = c.Field->ColumnFormat;
  }
  if (!c.DisplayFormat.empty() && f->ColumnFormat.empty()) f->ColumnFormat = ResolvePicture(c.DisplayFormat);
  if (Aligned) {
    if (f->FieldType == ftDouble && f->ColumnFormat.empty()) f->ColumnFormat = PAR_S["BROWSE_DEFAULT_DOUBLE_FORMAT"];
    switch (f->FieldType) {
      case ftInteger:
      case ftDouble:
      case ftAutoInc:
      case ftDate: CellAlign = 1; break;
      case ftBoolean: CellAlign = 2; break;
      default: CellAlign = 0;
    }
    return Trim(f->GetShownText(slot));
  }
  return f->GetListIndex(slot);
}

std::string TKwDbBrowse::ColValue(int ACol, int ARow) { return CellText(ACol, ARow, false); }

std::string TKwDbBrowse::ShownText(int ACol, int ARow) {
  std::string text = CellText(ACol, ARow, true);
  if (OnGetData) OnGetData(this, ACol, ARow, text);
  return text;
}

TRect TKwDbBrowse::GetCellRect(int ACol, int ARow) const {
  TRect r = Cols.at(ACol).CellRect;
  const int top = (ARow - TopRow() + 1) * RowHeight;
  r.Bottom = top + r.Height();
  r.Top = top;
  return r;
}

void TKwDbBrowse::DrawCell(TCanvas& ACanvas, int ACol, int ARow, const TRect& Rect) {
  if (ARow == 0 || Loading) return TKwGrid::DrawCell(ACanvas, ACol, ARow, Rect);
  if (ARow == CurrentRow() && ACol >= 0 && ACol < ColCount()) Cols[ACol].CellRect = Rect;
  CellPainted = false;
  CellAlign = 0;
  std::string text = ShownText(ACol, ARow);
  const bool current = ARow == CurrentRow();
  if (OnBrowsePaint) {
    PaintRect = ::Rect(Rect.Left - 1, Rect.Top - 1, Rect.Right + 1, Rect.Bottom + 1);
    TArrayString values;
    const uint8_t align = CellAlign;
    for (int i = 0; i < ColCount(); ++i) values.push_back(CellText(i, ARow, false));
    CellAlign = align;
    ACanvas.SetFont(Font());
    OnBrowsePaint(this, ACanvas, ACol, ARow, values);
    ACanvas.Font().SetColor(current ? clWhite : ACanvas.Font().Color());
  }
  if (!CellPainted) {
    int x = Rect.Left + 1;
    if (CellAlign == 1) x = Rect.Right - 3 - ACanvas.TextWidth(text);
    if (CellAlign == 2 && ACol >= 0 && ACol < ColCount())
      x = Rect.Left + (Cols[ACol].Width - ACanvas.TextWidth(text)) / 2;
    ACanvas.TextRect(Rect, x, Rect.Top + 1, text);
    if (OnBrowsePaint) ACanvas.Font().SetColor(current ? clWhite : clBlack);
  }
  ACanvas.Brush().Style = bsClear;
}

// ---- the link -------------------------------------------------------------------

void TKwDbBrowse::ActiveChange() {
  for (TColDef& c : Cols) c.Field = nullptr;
  SetRowCount(1);
  TKwTable* t = DataSource();
  if (!t || t->State == dsInactive)
    UpdateScrollBars();
  else
    WidenColumns();
  UpdateEnabled();
}

// A shown column holds its header's caption, and one of coded values (an
// enumeration, a coded column, a yes/no flag) its widest caption, as a
// date column holds its date; a width the user set stays.
void TKwDbBrowse::WidenColumns() {
  TCanvas& canvas = *DefaultCanvas();
  for (TColDef& c : Cols) {
    if (c.Width <= 2 || c.Sized) continue;
    // The header's text is drawn a pixel in from each side of its cell.
    c.Width = std::max(c.Width, canvas.TextWidth(c.Caption) + 6);
    if (TKwField* f = InternalFindField(c.FieldName))
      for (const std::string& caption : f->Captions()) c.Width = std::max(c.Width, canvas.TextWidth(caption) + 8);
  }
}

void TKwDbBrowse::CountChange() {
  TKwTable* t = DataSource();
  if (Loading || !t) return;
  const int n = t->RecCount + 1;
  if (FInRowChange) {
    // More identifiers arrived while the browse moves the table itself: the
    // move in progress settles the current row.
    if (RowCount() != n) SetRowCount(std::max(n, 1));
    return;
  }
  // A seek announces the identifiers it read before it moves: its mark is
  // for that move, which centres the row.
  const bool seeking = std::exchange(t->Seeking, false);
  if (RowCount() != n) {
    SetRowCount(std::max(n, 1));
    {
      TKwFlagOn guard(FInRowChange);
      UpdateScrollBars();
      MoveCurrent(t->CurrentRow);
    }
    Resize();
    Invalidate();
  } else {
    TKwFlagOn guard(FInRowChange);
    MoveCurrent(t->CurrentRow);
  }
  CurrentRowChanged();
  t->Seeking = seeking;
}

void TKwDbBrowse::DataChange() {
  TKwTable* t = DataSource();
  if (Loading || !FDataLink->Active()) return;
  if (t->KeyProcessor && t->KeyProcessor->KeyEntry) return;
  Invalidate();
}

void TKwDbBrowse::CreateParams(TCreateParams& Params) const {
  TKwGrid::CreateParams(Params);
  Params.WindowClass.style |= CS_DBLCLKS;
}

void TKwDbBrowse::UpdateEnabled() {
  TKwTable* t = DataSource();
  SetEnabled(t && (!InEditModes(t->State) || FEditorShown));
}

void TKwDbBrowse::EditingChange() {
  TKwTable* t = DataSource();
  const bool editing = t && InEditModes(t->State);
  UpdateEnabled();
  if (!editing && FEditorShown) {
    if (CanFocus()) SetFocus();
    HideEditor();
  }
  if (!Loading) Invalidate();
}

void TKwDbBrowse::RecordChange() {
  TKwTable* t = DataSource();
  if (Loading || FInRowChange || !t) return;
  const int before = CurrentRow();
  MoveCurrent(t->CurrentRow);
  if (CurrentRow() == before) Invalidate();
}

// ---- grid and table in step -----------------------------------------------------

bool TKwDbBrowse::CanMove() {
  TKwTable* t = DataSource();
  return t && t->GridCanMove();
}

void TKwDbBrowse::CurrentRowChanged() {
  TKwTable* t = DataSource();
  if (Loading || FInRowChange) return;
  TKwFlagOn guard(FInRowChange);
  if (!t || InEditModes(t->State)) return;
  const int noted = t->CurrentRow;
  if (t->Seeking) {
    t->Seeking = false;
    if (!HandleAllocated())
      FPendingCentring = true;
    else
      SetVertPosition(std::max(0, CurrentRow() - VisibleRowCount() / 2));
  }
  if (TopRow() > t->FirstRow + 2 * t->PageSize)
    t->GoNoEvent(TopRow());
  else if (TopRow() < t->FirstRow)
    t->GoNoEvent(std::max(1, TopRow() - t->PageSize));
  t->CurrentRow = noted;
  {
    kwdbctrls::TFlagScope quiet(FDataLink->SuppressRecordChange, true);
    if (CurrentRow() >= 1) t->Go(CurrentRow());
  }
  t->UpdateControls();
  Repaint();
  if (Scrolled) t->AccesWait();
  if (FEditorShown && CurrentRow() != FEditorRow) {
    FEditorRow = CurrentRow();
    MoveEditor();
  }
  Scrolled = false;
}

void TKwDbBrowse::VisibleRowCountChanged() {
  TKwTable* t = DataSource();
  if (Loading || VisibleRowCount() == FLastVisibleRows || !FDataLink->Active()) return;
  FLastVisibleRows = VisibleRowCount();
  t->SetPageSize(VisibleRowCount() + 1);
  if (TopRow() + VisibleRowCount() <= CurrentRow() && VisibleRowCount() > 0)
    SetVertPosition(std::max(0, CurrentRow() - VisibleRowCount()));
  else
    MoveCurrent(t->CurrentRow);
}

void TKwDbBrowse::Resize() {
  TKwGrid::Resize();
  TKwTable* t = DataSource();
  if (FPendingCentring && t && HandleAllocated()) {
    FPendingCentring = false;
    t->Seeking = true;
    CurrentRowChanged();
  }
}

void TKwDbBrowse::HorzScrollChanged() {
  if (!FEditorShown) return;
  Update();
  MoveEditor();
}

// ---- sorting ----------------------------------------------------------------------

std::string TKwDbBrowse::SortOrderText() {
  TKwTable* t = DataSource();
  std::string order;
  for (int i = 0; t && i < SortCols.Count(); ++i) {
    const int col = SortCols.Get(i);
    if (col < 0 || col >= ColCount()) continue;
    if (!Cols[col].Field) Cols[col].Field = InternalFindField(Cols[col].FieldName);
    if (!Cols[col].Field) continue;
    std::string name = Cols[col].Field->FieldName;
    // A name of the select list given to an expression: the expression.
    const std::string upper = UpperCase(t->SqlText), key = " AS " + UpperCase(name);
    for (size_t at = upper.find(key, 6); at != std::string::npos; at = upper.find(key, at + 1)) {
      const size_t after = at + key.size();
      if (after < upper.size() && (isalnum(static_cast<unsigned char>(upper[after])) || upper[after] == '_')) continue;
      size_t start = at;
      while (start > 0 && (isalnum(static_cast<unsigned char>(t->SqlText[start - 1])) || t->SqlText[start - 1] == '.' ||
                           t->SqlText[start - 1] == '_'))
        --start;
      if (start < at) name = t->SqlText.substr(start, at - start);
      break;
    }
    if (name.find('.') == std::string::npos) name = t->TableName + "." + name;
    if (i < SortDirs.Count() && SortDirs.Get(i) == -1) name += " DESC";
    order += (order.empty() ? "" : ", ") + name;
  }
  return order;
}

void TKwDbBrowse::SortBy(int ACol, bool AddColumn) {
  TKwTable* t = DataSource();
  if (!t || InEditModes(t->State) || ACol < 0 || ACol >= ColCount()) return;
  if (!AddColumn && !(SortCols.Count() == 1 && SortCols.Get(0) == ACol)) {
    SortCols.Clear();
    SortDirs.Clear();
  }
  if (!Cols[ACol].Field) Cols[ACol].Field = InternalFindField(Cols[ACol].FieldName);
  if (!Cols[ACol].Field) return;
  t->ExitAndPost();
  const int at = SortCols.IndexOf(ACol);
  if (at >= 0) {
    SortDirs.Put(at, -SortDirs.Get(at));
  } else {
    SortCols.Add(ACol);
    SortDirs.Add(1);
  }
  t->SetOrderClause(SortOrderText());
  // The statement without its own order, which the new one replaces.
  const std::string sql = SqlRemoveClauses(t->MasterSource ? t->LastMasterSql : t->SqlText, {scOrderBy}, t->Engine);
  const TSqlText condition = SqlIdent(t->TableName + "." + t->Prefix + "ID") + " = " +
                             SqlNumber(static_cast<int64_t>(t->GetID()));
  t->QueryDetail(TSqlText::Trusted(sql), condition, false);
  t->InvalidateGrids();
}

// ---- mouse ------------------------------------------------------------------------

void TKwDbBrowse::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A header cell found hot at the last paint, before the grid's own handling.
  const bool headerClick = Button == mbLeft && HeaderHot() && Y >= 0 && Y < RowHeight && !DblClickFlag;
  const int hotCol = HeaderHotCol();
  TKwGrid::MouseUp(Button, Shift, X, Y);
  TKwTable* t = DataSource();
  if (headerClick && !Shift.Contains(ssDouble) && t && !InEditModes(t->State) && hotCol >= 0) {
    SearchCol = hotCol;
    t->Post();
    Invalidate();
  }
  const bool answered = std::exchange(FDblClickAnswered, false);
  if (IsDesigning(this)) {
    DblClickFlag = false;
    return;
  }
  FMouseDownCol = FindColIndex(X, Y);
  if (!DblClickFlag) {
    if (OnClick) OnClick(this);
  } else if (!BrowseToForm.empty() && t) {
    DblClickFlag = false;
    OpenForm(BrowseToForm, "Modal=True; Seek=%sID=%s", {t->Prefix, std::to_string(t->GetID())});
  } else if (OnDblClick && !answered) {
    OnDblClick(this);
  }
  DblClickFlag = false;
}

void TKwDbBrowse::DblClick() {
  TKwTable* t = DataSource();
  const TPoint m = ScreenToClient(GetCursorPos());
  if (m.Y >= 0 && m.Y < RowHeight) {
    if (HeaderHot() && t && !InEditModes(t->State))
      SortBy(HeaderHotCol(), KeyboardShiftState().Contains(ssCtrl));
    return;
  }
  // A handler of the form answers the double click in place of the closing,
  // once: the release that ends this double click does not call it again.
  if (OnDblClick) {
    FDblClickAnswered = true;
    OnDblClick(this);
    return;
  }
  if (t && !InEditModes(t->State) && CanCloseModalDlg())
    if (TForm* f = DialogToClose()) f->SetModalResult(mrOk);
}

bool TKwDbBrowse::CanCloseModalDlg() {
  TKwTable* t = DataSource();
  if (!t || t->IsEmpty()) return false;
  if (t->DblClickCloses) return true;
  TForm* f = ActiveForm();
  return f && f->Modal();
}

// The focus may still be on the window that opened the dialog.
TForm* TKwDbBrowse::DialogToClose() {
  if (TForm* own = GetParentForm(this); own && own->Modal()) return own;
  return Screen ? Screen->ActiveForm() : nullptr;
}

// ---- keys -------------------------------------------------------------------------

void TKwDbBrowse::KeyDown(Word& Key, TShiftState Shift) {
  TKwGrid::KeyDown(Key, Shift);
  TKwTable* t = DataSource();
  switch (Key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_UP:
    case VK_DOWN:
      if (t) t->AccesWait();
      break;
    case VK_RETURN:
      if (Shift.Contains(ssCtrl) && !Shift.Contains(ssShift) && !Shift.Contains(ssAlt)) {
        if (FEditorShown)
          HideEditor();
        else
          ShowEditor();
      }
      break;
    case VK_LEFT:
    case VK_RIGHT:
      if (FEditorShown) NextEditorCol(Key == VK_LEFT ? -1 : 1);
      break;
    case VK_APPS:
    case VK_F10:
      // The row menu from the keyboard (the Menu key, Shift+F10), under
      // the current row, as a right click on it opens it.
      if (OnMenuItemClick && !Shift.Contains(ssAlt) && !Shift.Contains(ssCtrl) &&
          (Key == VK_APPS || Shift.Contains(ssShift))) {
        const int below = (CurrentRow() - TopRow() + 2) * RowHeight;
        PopupCallAt(ClientToScreen(TPoint{4, std::min(below, ClientHeight())}));
        Key = 0;
      }
      break;
    case 'F':
      if (Shift.Contains(ssCtrl) && t)
        for (int i = 0; i < t->GetLinkCount(); ++i) {
          auto* nav = dynamic_cast<TKwDbNav*>(t->GetLinks(i)->Control);
          if (!nav) continue;
          if (TKwSearchEdit* e = nav->SearchEdit(); e && e->CanFocus()) e->SetFocus();
          break;
        }
      break;
    default: break;
  }
}

void TKwDbBrowse::KeyPress(char32_t& Key) {
  if (Key == '\r' || Key == 27) {
    if (CanCloseModalDlg())
      if (TForm* f = DialogToClose()) {
        if (Key == 27)
          f->SetModalResult(mrCancel);
        else if (!DataSource()->IsEmpty())
          f->SetModalResult(mrOk);
      }
    if (OnKeyPress) OnKeyPress(this, Key);
    Key = 0;
    return;
  }
  if (Key < 32) {
    TKwGrid::KeyPress(Key);
    return;
  }
  if (ColCount() > 0 && SearchCol >= 0 && SearchCol < ColCount()) {
    std::string initial = Utf8Encode(Key);
    Key = 0;
    SearchOrFilter(initial);
    return;
  }
  TKwGrid::KeyPress(Key);
}

std::string TKwDbBrowse::ColFilterName(int ACol) { return "_GridColFilter_" + std::to_string(ACol); }

void TKwDbBrowse::SearchOrFilter(const std::string& Initial) {
  const int col = SearchCol;
  if (col < 0 || col >= ColCount()) return;
  if (!Cols[col].Field) Cols[col].Field = InternalFindField(Cols[col].FieldName);
  std::string value = Initial, mode;
  const std::string caption = Cols[col].Caption;
  const bool ok = MsgQueryFilter(Td("Rechercher ou filtrer"), caption.empty() ? Td("Valeur :") : caption + " :",
                                 value, mode, !Cols[col].Field, false);
  TKwTable* t = DataSource();
  if (!ok) {
    if (t && !t->FilterParams[ColFilterName(col)].empty()) {
      Cols[col].Searching = false;
      t->FilterParams.PutItem(ColFilterName(col), "");
      t->Refresh();
      Invalidate();
    }
    return;
  }
  if (!Cols[col].Field || !t || !FDataLink->Active()) return;
  try {
    DoSearch(col, value, mode);
  } catch (const EAbort&) {
  } catch (const std::exception&) {
  }
  Invalidate();
}

std::string TKwDbBrowse::SqlNameOf(TKwField* Field) {
  TKwTable* t = DataSource();
  if (!Field->ColumnAlias) return Field->FieldName;
  // The alias of the select list: the text in front of " AS ".
  const std::string& sql = t->SqlText;
  size_t at = sql.find(" " + Field->FieldName + " ");
  if (at == std::string::npos) at = sql.find(" " + Field->FieldName + ",");
  if (at == std::string::npos || at < 4) return std::string();
  const size_t end = at - 3;  // before " AS"
  const size_t start = sql.rfind(' ', end - 1);
  return Trim(sql.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1)));
}

void TKwDbBrowse::DoSearch(int ACol, const std::string& Value, const std::string& Mode) {
  TKwTable* t = DataSource();
  TKwField* f = Cols[ACol].Field;
  const TKwSqlDialect& dialect = SqlDialect(t->Engine);
  TSqlText condition;
  switch (f->FieldType) {
    case ftChar: condition = " LIKE " + (Mode == "SEEK" ? dialect.LikePrefix(Value) : dialect.LikeContains(Value)); break;
    case ftEnum: {
      auto* e = dynamic_cast<TKwEnumField*>(f);
      // The shown caption, else the code.
      int64_t value = e ? e->EnumSeek(Value, 2) : 0;
      if (e && value == 0) value = e->EnumSeek(Value, 1);
      condition = " = " + SqlNumber(value);
      break;
    }
    case ftInteger:
    case ftDouble:
    case ftAutoInc:
    case ftRange: {
      double d = 0;
      if (!TryStrToFloat(Trim(Value), d)) {
        MsgError(Td("ERREUR : Valeur incorrecte pour cette colonne."));
        return;
      }
      condition = " = " + SQLTextValue(Trim(Value), f->FieldType, t->Engine);
      break;
    }
    default: condition = " = " + SQLTextValue(Value, f->FieldType, t->Engine);
  }
  std::string name = SqlNameOf(f);
  if (name.empty()) return;
  if (name.find('.') == std::string::npos) name = t->TableName + "." + name;
  // A select-list expression is the table's own SQL; a field name is checked.
  const TSqlText expression = (f->ColumnAlias ? TSqlText::Trusted(name) : SqlIdent(name)) + condition;
  if (Mode == "SEEK") {
    TSqlText full = expression;
    const int at = SortCols.IndexOf(ACol);
    for (int i = at - 1; i >= 0; --i) {
      const int sc = SortCols.Get(i);
      TKwField* sf = sc >= 0 && sc < ColCount() ? Cols[sc].Field : nullptr;
      if (!sf) continue;
      const TSqlText v = sf->FieldType == ftEnum ? SqlNumber(sf->GetAsInt64())
                                                 : SQLTextValue(sf->GetAsString(), sf->FieldType, t->Engine);
      full = SqlIdent(t->TableName + "." + sf->FieldName) + " = " + v + " AND " + full;
    }
    t->Seek(full);
  } else {
    Cols[ACol].Searching = true;
    t->FilterParams.PutItem(ColFilterName(ACol), expression.Str());
    t->Refresh();
  }
}

// ---- in-place editing --------------------------------------------------------------

TKwDbBrowse::TEditorKind TKwDbBrowse::EditorClass(int ACol) {
  if (ACol < 0 || ACol >= ColCount()) return ekNone;
  if (!Cols[ACol].Field) Cols[ACol].Field = InternalFindField(Cols[ACol].FieldName);
  TKwField* f = Cols[ACol].Field;
  if (!f) return ekNone;
  const TKwFieldType type = f->FieldType;
  if (f->FieldName.size() > 8 && f->FieldName[7] == '_')
    return type == ftInteger || type == ftChar || type == ftAutoInc ? ekLookup : ekNone;
  switch (type) {
    case ftInteger:
    case ftDouble:
    case ftChar:
    case ftAutoInc:
    case ftDate:
    case ftTime:
    case ftRange: return ekEdit;
    case ftEnum: return ekEnum;
    default: return ekNone;
  }
}

void TKwDbBrowse::ShowEditor() {
  TKwTable* t = DataSource();
  if (!FEditable || !t || !t->CanEdit()) return;
  HideEditor();
  int col = std::max(CurrentCol, 0);
  while (col < ColCount() && !(Cols[col].Editable && GetColWidthForDisplay(col) > 0)) ++col;
  if (col >= ColCount()) return;
  const TEditorKind kind = EditorClass(col);
  if (kind == ekNone) return;
  FEditorCol = col;
  FEditorRow = CurrentRow();
  if (FEditor && FEditorKind != kind) {
    delete FEditor;
    FEditor = nullptr;
  }
  if (!FEditor) {
    FEditor = kind == ekLookup ? static_cast<TKwCustomEdit*>(new TKwInplaceDbLookup(this))
              : kind == ekEnum ? static_cast<TKwCustomEdit*>(new TKwInplaceDbEnum(this))
                               : static_cast<TKwCustomEdit*>(new TKwInplaceDbEdit(this));
    FEditorKind = kind;
    FEditor->SetParent(this);
  }
  TKwField* f = Cols[col].Field;
  if (auto* e = dynamic_cast<TKwDbEdit*>(FEditor)) {
    e->SetDataSource(t);
    e->SetDataField(f->FieldName);
    if (f->KeyPart) {
      TEditState s = e->EditState();
      s.Include(emLock);
      e->SetEditState(s);
    }
  } else if (auto* e = dynamic_cast<TKwDbEnum*>(FEditor)) {
    e->SetDataSource(t);
    e->SetDataField(f->FieldName);
  }
  MoveEditor();
  FEditorShown = true;
  FEditor->SetVisible(true);
  if (FEditor->CanFocus()) FEditor->SetFocus();
}

void TKwDbBrowse::UpdateText() {
  if (FEditor && FEditorCol >= 0)
    if (TKwDataLink* l = EditorLink(FEditor)) l->UpdateRecord();
}

void TKwDbBrowse::MoveEditor() {
  if (!FEditor || FEditorCol < 0) return;
  UpdateText();
  const TRect r = GetCellRect(FEditorCol, FEditorRow);
  FEditor->SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

void TKwDbBrowse::HideEditor() {
  if (!FEditor) return;
  UpdateText();
  FEditorCol = FEditorRow = -1;
  const bool hadFocus = FEditor->Focused();
  if (hadFocus && CanFocus()) SetFocus();
  FEditor->SetVisible(false);
  FEditorShown = false;
}

void TKwDbBrowse::NextEditorCol(int Step) {
  for (int c = FEditorCol + Step; c >= 0 && c < ColCount(); c += Step)
    if (GetColWidthForDisplay(c) > 0) {
      CurrentCol = c;
      ShowEditor();
      return;
    }
}

void TKwDbBrowse::WMSetFocus(TWinControl* Previous) {
  TKwGrid::WMSetFocus(Previous);
  if (FEditorShown && FEditor && Previous != FEditor && FEditor->CanFocus()) FEditor->SetFocus();
}

TSqlText ExprFilterBrowse(TKwDbBrowse* Browse) {
  TKwTable* t = Browse ? Browse->DataSource() : nullptr;
  return t ? ExprFilterColumns(t->SqlText, Browse->ColumnFieldNames(), t->Engine) : TSqlText();
}

// ---- the position indicator ---------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwDbPosition, TKwCustomPanel, m) {
  m.Component("DataSource", TKwTable::StaticClass(), &TKwDbPosition::DataSource, &TKwDbPosition::SetDataSource);
}

TKwDbPosition::TKwDbPosition(TComponent* AOwner)
    : TKwCustomPanel(AOwner), FDataLink(std::make_unique<TKwDataLink>()) {
  TKwDataLink* l = FDataLink.get();
  l->Control = this;
  l->OnActiveChange = [this](void*) { ShowPosition(); };
  l->OnCountChange = [this](void*) { ShowPosition(); };
  l->OnRecordChange = [this](void*) { ShowPosition(); };
  SetBevelOuter(bvLowered);
  SetBounds(Left(), Top(), 113, 17);
  ShowPosition();
}

TKwDbPosition::~TKwDbPosition() {
  if (FDataLink) FDataLink->SetDataSource(nullptr);
  FDataLink.reset();
}

TKwTable* TKwDbPosition::DataSource() const { return FDataLink ? FDataLink->DataSource : nullptr; }

void TKwDbPosition::SetDataSource(TKwTable* Table) {
  FDataLink->SetDataSource(Table);
  ShowPosition();
}

void TKwDbPosition::ShowPosition() {
  TKwTable* t = DataSource();
  const bool active = FDataLink && FDataLink->Active();
  SetCaption(::Format(Format, {active ? t->CurrentRow : 0, active ? t->RecCount : 0}));
}

void TKwDbPosition::Notification(TComponent* AComponent, TOperation Operation) {
  if (kwdbctrls::TableRemoved(this, FDataLink.get(), AComponent, Operation)) SetDataSource(nullptr);
  TKwCustomPanel::Notification(AComponent, Operation);
}
