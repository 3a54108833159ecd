// Loading the pivot: emptying it, one column per kept field of a table of
// the session and one source row per record, the once-per-load value pass
// (OnChangeValue, or the "U"/"L" formats of text columns), and the derived
// date columns that group a date dimension by week, month, quarter,
// half-year or year.
#include <memory>
#include <optional>

#include "TavVcl/analysis/KwCube.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/SysUtils.h"

namespace {

// A date, date-time or time of the engine's own types is a date column as
// a date-time is (KwDateColumn); the dictionary's dates and times are texts.
TDataType FieldDataType(const TKwField& F) {
  if (KwDateColumn(F)) return dtDateTime;
  switch (F.FieldType) {
    case ftInteger:
    case ftAutoInc: return dtInteger;
    case ftDouble: return dtDouble;
    case ftBoolean: return dtBoolean;
    default: return dtString;
  }
}

// Frees a table the cube was given, out of the session's query list first
// so that the list never frees it again.
struct TTableRelease {
  void operator()(TKwTable* T) const {
    if (FDesignSession && FDesignSession->QueryList) FDesignSession->QueryList->Remove(T);
    delete T;
  }
};

}  // namespace

void TKwCube::Clear() {
  SetRowCount(0);
  TColumnList columns;
  columns.swap(AllColumns);
  for (TColumn* c : columns) delete c;
  for (TColumnList* l : {&HorzOpenColumns, &VertOpenColumns, &ShownDataColumns, &HorzColumns, &VertColumns,
                         &DataColumns, &SavedDataColumns})
    l->clear();
  // The nodes refer to rows that are gone.
  RowNodes.clear();
  ColNodes.clear();
  RowNodeCount = ColNodeCount = 0;
  Series.Clear();
  RowScroll.clear();
  ColScroll.clear();
  LastRowNode = LastColNode = -1;
  ValuesChanged = false;
}

void TKwCube::SetCube(const TSqlText& SQL, const std::string& FieldList) {
  Clear();
  CreateGridColsFromSQL(SQL, FieldList);
}

void TKwCube::SetCube(TKwTable*& Table, const std::string& FieldList) {
  Clear();
  CreateGridColsFromQRY(Table, FieldList);
}

void TKwCube::CreateGridColsFromSQL(const TSqlText& SQL, const std::string& FieldList) {
  TKwTable* table = Query(SQL, false);
  OwnsQuery = true;
  CreateGridColsFromQRY(table, FieldList);
}

void TKwCube::CreateGridColsFromQRY(TKwTable*& Table, const std::string& FieldList) {
  std::unique_ptr<TKwTable, TTableRelease> owned(Table);
  Table = nullptr;
  if (!owned) return;
  const std::string list = FieldList.empty() ? std::string() : ";" + UpperCase(FieldList) + ";";
  owned->GoTop();
  // Values go to columns by field position, so that fields sharing a name
  // each fill their own column.
  struct TRoute {
    int Field;
    TColumn* Column;
    TKwFieldType Type;
  };
  std::vector<TRoute> routes;
  for (int i = 0; i < owned->FieldCount; ++i) {
    TKwField* f = owned->GetFields(i);
    if (!f) continue;
    if (!list.empty() && list.find(";" + UpperCase(f->FieldName) + ";") == std::string::npos) continue;
    int col = NewColumn(f->FieldName, f->FieldName, FieldDataType(*f));
    routes.push_back({i, AllColumns[size_t(col)], f->FieldType});
  }
  SetRowCount(100);
  int row = 0;
  if (!routes.empty()) {
    while (!owned->Eof) {
      for (const TRoute& r : routes) {
        TKwField* f = owned->GetFields(r.Field);
        TColumn* c = r.Column;
        switch (c->DataType()) {
          case dtInteger: c->Integers[size_t(row)] = f->GetAsInteger(); break;
          case dtDouble: c->Doubles[size_t(row)] = f->GetAsDouble(); break;
          case dtBoolean: c->Booleans[size_t(row)] = f->GetAsString() == "X" ? 1 : 0; break;
          case dtDateTime: c->Doubles[size_t(row)] = f->GetAsDateTime(); break;
          default: c->Strings[size_t(row)] = f->GetAsString(); break;
        }
      }
      owned->Skip(1);
      ++row;
      if (row == FRowCount - 1) SetRowCount(FRowCount + 100);
    }
  }
  SetRowCount(routes.empty() ? 0 : row);
  if (OnInvalidate) OnInvalidate();
}

// ---- the value pass -------------------------------------------------------------

namespace {

Variant ValueOf(const TColumn* C, int32_t Row) {
  const size_t r = size_t(Row);
  switch (C->DataType()) {
    case dtString: return Variant(C->Strings[r]);
    case dtBoolean: return Variant(C->Booleans[r] != 0);
    case dtInteger: return Variant(C->Integers[r]);
    case dtDouble: return Variant(C->Doubles[r]);
    case dtDateTime: return VarFromDateTime(C->Doubles[r]);
    case dtBitmap: break;
  }
  return Variant();
}

// The value a handler gave, in the column's type (date-times as numbers).
struct TNewValue {
  std::string Text;
  double Number = 0;
};

TNewValue Converted(const TColumn* C, const Variant& V) {
  TNewValue n;
  switch (C->DataType()) {
    case dtString: n.Text = V.AsString(); break;
    case dtBoolean: n.Number = V.AsBoolean() ? 1 : 0; break;
    case dtInteger: n.Number = V.AsInteger(); break;
    case dtDouble:
    case dtDateTime: n.Number = V.AsDouble(); break;
    case dtBitmap: break;
  }
  return n;
}

void WriteBack(TColumn* C, int RowCount, const std::vector<std::optional<TNewValue>>& New) {
  for (int r = 0; r < RowCount; ++r) {
    const auto& n = New[C->Codes[size_t(r)]];
    if (!n) continue;
    switch (C->DataType()) {
      case dtString: C->Strings[size_t(r)] = n->Text; break;
      case dtBoolean: C->Booleans[size_t(r)] = n->Number != 0; break;
      case dtInteger: C->Integers[size_t(r)] = int32_t(n->Number); break;
      case dtDouble:
      case dtDateTime: C->Doubles[size_t(r)] = n->Number; break;
      case dtBitmap: break;
    }
  }
}

}  // namespace

void TKwCube::DoChangeValue() {
  if (ValuesChanged) return;
  ValuesChanged = true;
  if (!OnChangeValue) {
    for (auto it = AllColumns.rbegin(); it != AllColumns.rend(); ++it) {
      TColumn* c = *it;
      if (c->DataType() != dtString) continue;
      if (c->DisplayFormat == "U")
        for (std::string& s : c->Strings) s = AnsiUpperCase(s);
      else if (c->DisplayFormat == "L")
        for (std::string& s : c->Strings) s = AnsiLowerCase(s);
    }
    return;
  }
  for (auto it = AllColumns.rbegin(); it != AllColumns.rend(); ++it) {
    TColumn* c = *it;
    if (c->DataType() == dtBitmap) continue;
    UniDataCol(c);
    std::vector<std::optional<TNewValue>> changed(size_t(c->ValueCount));
    bool any = false;
    try {
      const std::string name = c->SourceColumn ? c->SourceColumn->Name() : c->Name();
      for (int k = 0; k < c->ValueCount; ++k) {
        Variant v = ValueOf(c, c->Values[size_t(k)]);
        bool handled = false;
        OnChangeValue(this, name, c->DisplayFormat, v, handled);
        if (handled) {
          changed[size_t(k)] = Converted(c, v);
          any = true;
        }
      }
    } catch (...) {
      // A failing handler ends the pass; what it already changed stays.
      if (any) WriteBack(c, FRowCount, changed);
      return;
    }
    if (any) WriteBack(c, FRowCount, changed);
  }
}

// ---- derived date columns ---------------------------------------------------------

namespace {

// The "@" codes are the grouping's own texts, not a format a user chose.
bool IsPackFormat(const std::string& F) { return F == "@0" || F == "@3" || F == "@6"; }

// The ISO 8601 week of the date with its calendar year Year: 2024-12-30
// (week 1 of 2025) gives 202401, 2021-01-02 (week 53 of 2020) 202153.
int WeekCode(TDateTime Value, int Year) { return Year * 100 + WeekOfTheYear(Value); }

}  // namespace

TColumn* TKwCube::BuildDateCol(TColumn* C, TDatePack Pack) {
  if (!C) return nullptr;
  if (C->SourceColumn) C = C->SourceColumn;
  TColumn* d = nullptr;
  for (auto it = AllColumns.rbegin(); it != AllColumns.rend() && !d; ++it)
    if ((*it)->SourceColumn == C) d = *it;
  if (!d) {
    d = AllColumns[size_t(NewColumn(C->Name() + "_9999", C->Caption, dtDateTime))];
    d->SourceColumn = C;
    d->AssignLayout(C);
  }
  C->DatePack = d->DatePack = Pack;
  const std::vector<double>& src = C->Doubles;
  std::vector<double>& dst = d->Doubles;
  dst.resize(src.size());
  for (size_t r = 0; r < src.size(); ++r) {
    const double v = src[r];
    if (Pack == dpNone) {
      dst[r] = v;
      continue;
    }
    if (v < MinDateTimeDays || v >= MaxDateTimeDays + 1.0) {
      dst[r] = 0;
      continue;
    }
    int y, m, day;
    DecodeDate(v, y, m, day);
    switch (Pack) {
      case dpNumWeek: dst[r] = WeekCode(v, y); break;
      case dp1Month: dst[r] = EncodeDate(y, m, 1); break;
      case dp3Month: dst[r] = EncodeDate(y, (m - 1) / 3 + 1, 1); break;
      case dp6Month: dst[r] = EncodeDate(y, (m - 1) / 6 + 1, 1); break;
      default: dst[r] = EncodeDate(y, 1, 1); break;
    }
  }
  // A week, quarter or half-year text, or the format the last grouping
  // wrote, does not describe another grouping; a chosen format stays.
  const bool keep = !d->DisplayFormat.empty() && !IsPackFormat(d->DisplayFormat) &&
                    d->DisplayFormat != d->GroupingFormat;
  switch (Pack) {
    case dpNone: if (!keep) d->DisplayFormat = "dd/mm/yyyy"; break;
    case dpNumWeek: d->DisplayFormat = "@0"; break;
    case dp1Month: if (!keep) d->DisplayFormat = "mm/yyyy"; break;
    case dp3Month: d->DisplayFormat = "@3"; break;
    case dp6Month: d->DisplayFormat = "@6"; break;
    case dpYear: if (!keep) d->DisplayFormat = "yyyy"; break;
  }
  if (!keep) d->GroupingFormat = d->DisplayFormat;
  return d;
}
