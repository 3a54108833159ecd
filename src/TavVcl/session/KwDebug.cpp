// The debug inspector window: the snapshot of a query's records and of
// its details' records, the grid of one query or one record, the SQL
// panes and the CSV export.
#include "TavVcl/session/KwDebug.h"

#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/foundation/KwWindows.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwTable.h"
#include "TavVcl/session/KwTypedFields.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/SynEdit.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"

namespace {

// The classes the form's description names, registered as the library loads.
const bool kClassesRegistered = [] {
  RegisterClasses({&TPanel::StaticClass(), &TButton::StaticClass(), &TSpeedButton::StaticClass(),
                   &TTreeView::StaticClass(), &TSplitter::StaticClass(), &TStringGrid::StaticClass(),
                   &TPageControl::StaticClass(), &TTabSheet::StaticClass(), &TSynEdit::StaticClass(),
                   &TSynSQLSyn::StaticClass()});
  return true;
}();

constexpr TColor kFixedColor = RGB(160, 160, 164);
constexpr TColor kSelectedColor = RGB(46, 170, 166);
constexpr TColor kShadedColor = RGB(218, 218, 218);

TCol ColOf(TKwField* F) {
  TCol c;
  c.Name = F->FieldName;
  c.Value = F->GetAsString();
  c.OldValue = F->Modified ? VarToStr(F->OldValue) : std::string();
  c.ModifiedMark = BOOLVAL[F->Modified];
  c.TypeName = F->FieldType >= 0 && F->FieldType < KwFieldTypeCount ? FieldTypeStr[F->FieldType] : "ftUnknown";
  return c;
}

}  // namespace

TAV_DEFINE_COMPONENT(TFKwDebug, TForm, m) {
  m.Field("PnCli", &TFKwDebug::PnCli);
  m.Field("PnBtn", &TFKwDebug::PnBtn);
  m.Field("BtClose", &TFKwDebug::BtClose);
  m.Field("BtSaveToFile", &TFKwDebug::BtSaveToFile);
  m.Field("Tv", &TFKwDebug::Tv);
  m.Field("spl1", &TFKwDebug::spl1);
  m.Field("GridData", &TFKwDebug::GridData);
  m.Field("BtViewSql", &TFKwDebug::BtViewSql);
  m.Field("PcOptions", &TFKwDebug::PcOptions);
  m.Field("TsSql", &TFKwDebug::TsSql);
  m.Field("SeSql", &TFKwDebug::SeSql);
  m.Field("SynSQLProto", &TFKwDebug::SynSQLProto);
  m.Field("TsDetailFilter", &TFKwDebug::TsDetailFilter);
  m.Field("SeDetailFilter", &TFKwDebug::SeDetailFilter);
  m.Field("BtDetailFilter", &TFKwDebug::BtDetailFilter);
  m.Field("spl2", &TFKwDebug::spl2);
  m.Method("FormCreate", &TFKwDebug::FormCreate);
  m.Method("FormShow", &TFKwDebug::FormShow);
  m.Method("FormResize", &TFKwDebug::FormResize);
  m.Method("FormDestroy", &TFKwDebug::FormDestroy);
  m.Method("FormKeyDown", &TFKwDebug::FormKeyDown);
  m.Method("TvChange", &TFKwDebug::TvChange);
  m.Method("BtCloseClick", &TFKwDebug::BtCloseClick);
  m.Method("BtOptClick", &TFKwDebug::BtOptClick);
  m.Method("BtSaveToFileClick", &TFKwDebug::BtSaveToFileClick);
  m.Method("GridDataSelectCell", &TFKwDebug::GridDataSelectCell);
  m.Method("GridDataMouseUp", &TFKwDebug::GridDataMouseUp);
  m.Method("GridDataDblClick", &TFKwDebug::GridDataDblClick);
  m.Method("GridDataDrawCell", &TFKwDebug::GridDataDrawCell);
}

TFKwDebug::TFKwDebug(TComponent* AOwner) : TForm(AOwner), FDlgSaveToFile(std::make_unique<TSaveDialog>(nullptr)) {
  (void)kClassesRegistered;
  FDlgSaveToFile->Filter = "CSV|*.csv|TXT|*.txt";
  FDlgSaveToFile->Title = "Exporter le résultat";
  spl1->SetAlign(alLeft);
  TsSql->SetPageControl(PcOptions);
  TsDetailFilter->SetPageControl(PcOptions);
  for (TSynEdit* e : {SeSql, SeDetailFilter}) {
    e->SetReadOnly(true);
    e->SetBorderSingle(false);
    e->SetTabWidth(2);
    e->SetHighlighter(SynSQLProto);
    TSynGutter g = e->Gutter();
    g.ShowLineNumbers = false;
    e->SetGutter(g);
  }
  SeSql->SetWordWrap(true);
  SeDetailFilter->SetWordWrap(false);
}

TFKwDebug::~TFKwDebug() { FormDestroy(this); }

void TFKwDebug::Call(TKwCustomQuery* AQuery) {
  if (!AQuery) return;
  if (auto* t = dynamic_cast<TKwTable*>(AQuery); t && t->NoParent) {
    MsgError("TKwTable associé à une Form non géré.");
    return;
  }
  auto* main = Application ? dynamic_cast<TForm*>(Application->MainForm()) : nullptr;
  std::unique_ptr<TFKwDebug> f(new TFKwDebug(main));
  f->SetQry(AQuery);
  f->ShowModal();
}

void TFKwDebug::FormCreate(TObject*) { SortColumn = -1; }

void TFKwDebug::FormShow(TObject*) {
  if (Tv->CanFocus()) Tv->SetFocus();
  if (TTreeNode* first = Tv->Items()->GetFirstNode()) first->Expand(false);
}

void TFKwDebug::FormResize(TObject*) { GridAutoResize(GridData); }

void TFKwDebug::FormDestroy(TObject*) {
  while (!FResults.empty()) FResults.pop_back();
}

void TFKwDebug::FormKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  BtClose->Click();
}

void TFKwDebug::BtCloseClick(TObject*) { SetModalResult(BtClose->ModalResult()); }

void TFKwDebug::SetQry(TKwCustomQuery* AQuery) {
  Query = AQuery;
  GridClear();
  Tv->Items()->Clear();
  if (!AQuery) return;
  SetCaption(Format("%0:s debug", {std::string("TKwTable")}));
  TvFill(AQuery);
  if (TTreeNode* top = Tv->Items()->GetFirstNode()) GridFill(static_cast<TObject*>(top->Data()));
}

void TFKwDebug::TvFill(TKwCustomQuery* AQuery) {
  const int current = AQuery->CurrentRow;
  struct Back {
    TKwCustomQuery* Q;
    int Row;
    ~Back() {
      if (Row > 0) Q->Go(Row);
    }
  } back{AQuery, current};
  AQuery->GoTop();
  if (AQuery->FieldCount == 0 && AQuery->Fields.Count() == 0) {
    SetCaption(Caption() + " no fields !");
    return;
  }
  if (AQuery->Eof) {
    SetCaption(Caption() + " no records !");
    return;
  }
  FResults.push_back(std::make_unique<TQueryResult>(AQuery));
  TQueryResult* result = FResults.back().get();
  TTreeNode* node = Tv->Items()->AddObject(nullptr, "", result);
  int count = 0;
  FillQuery(node, AQuery, result, count);
  if (auto* t = dynamic_cast<TKwTable*>(AQuery))
    node->SetText(Format("%0:s (%1:d%2:s)", {AQuery->TableName, count, std::string(t->ReadOnly ? " (r)" : "")}));
  else
    node->SetText(Format("%0:s (%1:d)", {AQuery->TableName, count}));
}

void TFKwDebug::FillQuery(TTreeNode* Node, TKwCustomQuery* AQuery, TQueryResult* Result, int& Count) {
  Count = 0;
  std::string key = AQuery->Prefix + "ID";
  if (!AQuery->FieldByName(key)) key = AQuery->Fields.Count() > 0 ? AQuery->Fields.GetIt(0)->FieldName : "";
  while (!AQuery->Eof) {
    Result->Items.push_back(std::make_unique<TRow>(AQuery));
    TRow* row = Result->Items.back().get();
    for (int i = 0; i < AQuery->Fields.Count(); ++i) row->Cols.push_back(ColOf(AQuery->Fields.GetIt(i)));
    TKwField* k = AQuery->FieldByName(key);
    Tv->Items()->AddChildObject(Node, k ? k->GetAsString() : std::string(), row);
    for (int i = 0; i < AQuery->Details.Count(); ++i) {
      TKwCustomQuery* d = AQuery->Details.Get(i);
      FResults.push_back(std::make_unique<TQueryResult>(d));
      TQueryResult* detail = FResults.back().get();
      TTreeNode* dn = Tv->Items()->AddObject(nullptr, "", detail);
      int n = 0;
      FillQuery(dn, d, detail, n);
      dn->SetText(Format("%0:s (%1:d)", {d->TableName, n}));
    }
    ++Count;
    AQuery->Skip(1);
  }
}

void TFKwDebug::GridClear() {
  for (int c = 0; c < GridData->ColCount(); ++c)
    for (int r = 0; r < GridData->RowCount(); ++r) GridData->SetCells(c, r, "");
  GridData->SetRowCount(GridData->FixedRows() + 1);
  GridData->SetColCount(GridData->FixedCols() + 1);
  FShowsRow = false;
}

void TFKwDebug::GridFill(TObject* Object) {
  const int fixedRows = GridData->FixedRows(), fixedCols = GridData->FixedCols();
  if (auto* row = dynamic_cast<TRow*>(Object)) {
    GridClear();
    GridData->SetColCount(fixedCols + 5);
    if (fixedRows > 0) {
      int c = fixedCols;
      for (const char* h : {"Champ", "Type", "Valeur", "Modifié", "Ancienne"}) GridData->SetCells(c++, fixedRows - 1, h);
    }
    GridData->SetRowCount(static_cast<int>(row->Cols.size()) + fixedRows);
    for (size_t i = 0; i < row->Cols.size(); ++i) {
      const TCol& col = row->Cols[i];
      const int r = fixedRows + static_cast<int>(i);
      int c = fixedCols;
      for (const std::string* s : {&col.Name, &col.TypeName, &col.Value, &col.ModifiedMark, &col.OldValue})
        GridData->SetCells(c++, r, *s);
    }
    FShowsRow = true;
  } else if (auto* result = dynamic_cast<TQueryResult*>(Object); result && !result->Items.empty()) {
    GridClear();
    const std::vector<TCol>& first = result->Items.front()->Cols;
    GridData->SetColCount(fixedCols + std::max<int>(static_cast<int>(first.size()), 1));
    if (fixedRows > 0)
      for (size_t c = 0; c < first.size(); ++c) GridData->SetCells(fixedCols + int(c), fixedRows - 1, first[c].Name);
    GridData->SetRowCount(static_cast<int>(result->Items.size()) + fixedRows);
    for (size_t i = 0; i < result->Items.size(); ++i) {
      const std::vector<TCol>& cols = result->Items[i]->Cols;
      for (size_t c = 0; c < cols.size(); ++c) GridData->SetCells(fixedCols + int(c), fixedRows + int(i), cols[c].Value);
    }
  } else {
    GridClear();
    return;
  }
  GridAutoAdjustColWidths(GridData);
  GridAutoResize(GridData);
}

TObject* TFKwDebug::GetCurrentObject() const {
  TTreeNode* n = Tv->Selected();
  return n ? static_cast<TObject*>(n->Data()) : nullptr;
}

void TFKwDebug::TvChange(TObject*, TTreeNode*) {
  TObject* o = GetCurrentObject();
  TKwCustomQuery* q = nullptr;
  if (auto* row = dynamic_cast<TRow*>(o)) q = row->Query;
  else if (auto* result = dynamic_cast<TQueryResult*>(o)) q = result->Query;
  if (q) {
    GridFill(o);
    SeSql->SetTextBuf(q->SqlText);
    SeDetailFilter->SetTextBuf(q->DetailFilterExpr);
    return;
  }
  GridFill(nullptr);
  SeSql->SetTextBuf("");
  SeDetailFilter->SetTextBuf("");
  BtViewSql->SetDown(false);
  BtDetailFilter->SetDown(false);
}

void TFKwDebug::PageControlRefresh() {
  const bool any = TsSql->Visible() || TsDetailFilter->Visible();
  PcOptions->SetVisible(any);
  spl2->SetVisible(any);
  spl2->SetTop(PcOptions->Top() + PcOptions->Height() + 1);
}

void TFKwDebug::BtOptClick(TObject* Sender) {
  auto* b = dynamic_cast<TSpeedButton*>(Sender);
  if (!b) return;
  TTabSheet* page = b->Tag() == 1 ? TsSql : b->Tag() == 2 ? TsDetailFilter : nullptr;
  if (!page) return;
  if (b->Down()) {
    for (TTabSheet* p : {TsSql, TsDetailFilter}) p->SetVisible(p == page);
    PcOptions->SetActivePage(page);
  } else {
    page->SetVisible(false);
  }
  PageControlRefresh();
}

void TFKwDebug::SaveToFile(const std::string& FileName) {
  if (!Query) return;
  std::unique_ptr<TStringList> lines = Query->ExportToCSV();
  lines->SaveToFile(FileName);
}

void TFKwDebug::BtSaveToFileClick(TObject*) {
  if (FDlgSaveToFile->Execute()) SaveToFile(FDlgSaveToFile->FileName);
}

void TFKwDebug::GridDataSelectCell(TObject*, int ACol, int, bool&) {
  TGridOptions o = GridData->Options();
  if (ACol == 0 || ACol == 2 || ACol == 4)
    o.Include(goEditing);
  else
    o.Exclude(goEditing);
  GridData->SetOptions(o);
}

void TFKwDebug::GridDataMouseUp(TObject*, TMouseButton, TShiftState, int X, int Y) {
  int col = -1, row = -1;
  GridData->MouseToCell(X, Y, col, row);
  if (row >= 0 && row < GridData->FixedRows() && (col == 0 || col == 1)) {
    SortColumn = col;
    GridSort();
  }
}

void TFKwDebug::GridDataDblClick(TObject*) {
  SortColumn = -1;
  GridSort();
}

bool TFKwDebug::RowShaded(int Row) const {
  if (Row < 0) return false;
  if (GridData->RowHeights(Row) < 1) return RowShaded(Row - 1);
  if (Row <= GridData->FixedRows()) return false;
  return !RowShaded(Row - 1);
}

void TFKwDebug::GridDataDrawCell(TObject*, int ACol, int ARow, TRect Rect, TGridDrawState State) {
  TCanvas& c = GridData->Canvas();
  c.FillRect(Rect);
  const std::string fontName = c.Font().Name();
  const TColor brush = c.Brush().Color, fontColor = c.Font().Color();
  struct Restore {
    TCanvas& C;
    std::string Name;
    TColor Brush, Font;
    ~Restore() {
      C.Font().SetName(Name);
      C.Brush().Color = Brush;
      C.Font().SetColor(Font);
    }
  } restore{c, fontName, brush, fontColor};
  std::string text = GridData->Cells(ACol, ARow);
  if (State.Contains(gdFixed)) {
    c.Brush().Color = kFixedColor;
  } else if (State.Contains(gdSelected)) {
    c.Brush().Color = kSelectedColor;
    c.Font().SetColor(clHighlightText);
  } else if (RowShaded(ARow)) {
    c.Brush().Color = kShadedColor;
  } else {
    c.Brush().Color = GridData->Color();
  }
  c.FillRect(Rect);
  const int dy = (Rect.Height() - Canvas().TextHeight("p|Wù")) / 2;
  if (FShowsRow && ACol == 3 && ARow >= GridData->FixedRows()) {
    // The mark: a check of the symbol font (code 0xFC).
    text = text == "X" ? std::string("\xFC") : std::string();
    c.Font().SetName("Wingdings");
    c.TextOut(Rect.Left + std::max(2, (Rect.Width() - Canvas().TextWidth(text)) / 2), Rect.Top + dy, text);
    return;
  }
  c.TextOut(Rect.Left + 2, Rect.Top + dy, text);
}
