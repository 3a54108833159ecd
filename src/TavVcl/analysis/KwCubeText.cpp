// The pivot's texts: a column's value in one source row (headings,
// filters, the definition text), one computed data cell with or without
// the data column's display format, and a column's filter. Week, quarter
// and half-year groupings show as "S 33/2005", "Tri 3/2005", "Sem 2/2005".
#include "TavVcl/analysis/KwCube.h"

#include "platform/rtl/Format.h"

namespace {

const char* const kPercentFormat = "#0.00;-#0.00";

// The general number text: at most 13 significant digits.
std::string NumberText(double V) { return FloatToStrF(V, ffGeneral, 13, 4); }

std::string PeriodText(const char* Prefix, TDateTime V) {
  int y, m, d;
  DecodeDate(V, y, m, d);
  return Prefix + std::to_string(m) + FormatDateTime("/yyyy", V);
}

}  // namespace

std::string TKwCube::GetCellText(const TColumn* C, int Row) const {
  if (!C || Row < 0 || Row >= FRowCount) return {};
  const std::string& f = C->DisplayFormat;
  const TDataType t = C->DataType();
  const size_t r = size_t(Row);
  auto number = [&]() -> double { return t == dtInteger ? double(C->Integers[r]) : C->Doubles[r]; };
  if (t == dtDouble || t == dtDateTime || t == dtInteger) {
    if (f == "@0") {
      long long n = (long long)number();
      return "S " + std::to_string(n % 100) + "/" + std::to_string(n / 100);
    }
    if (f == "@3") return PeriodText("Tri ", number());
    if (f == "@6") return PeriodText("Sem ", number());
  }
  switch (t) {
    case dtString: return C->Strings[r];
    case dtBoolean: return BooleanText(C->Booleans[r] != 0, f);
    case dtInteger: return f.empty() ? std::to_string(C->Integers[r]) : FormatFloat(f, C->Integers[r]);
    case dtDouble: return f.empty() ? NumberText(C->Doubles[r]) : FormatFloat(f, C->Doubles[r]);
    case dtDateTime: return f.empty() ? DateTimeToStr(C->Doubles[r]) : FormatDateTime(f, C->Doubles[r]);
    case dtBitmap: break;
  }
  return {};
}

std::string TKwCube::GetFilterText(const TColumn* C, int Row) const {
  if (C && C->FilterIndex == kFilterAll) return "(Tout)";
  return GetCellText(C, Row);
}

std::string TKwCube::GetValue(int ColNode, int RowNode, int Slot) const {
  if (Slot < 0 || Slot >= int(ShownDataColumns.size())) return {};
  const TColumn* d = ShownDataColumns[size_t(Slot)];
  return SlotText(d, ColNode, RowNode, Slot, d->DisplayFormat.empty() ? nullptr : &d->DisplayFormat);
}

std::string TKwCube::GetFmtValue(int ColNode, int RowNode, int Slot) const {
  if (Slot < 0 || Slot >= int(ShownDataColumns.size())) return {};
  const TColumn* d = ShownDataColumns[size_t(Slot)];
  return SlotText(d, ColNode, RowNode, Slot, &d->DisplayFormat);
}

// The text of a slot; Format is the data column's format, or null without one.
std::string TKwCube::SlotText(const TColumn* D, int ColNode, int RowNode, int Slot, const std::string* Format) const {
  if (OutOfMemory || Series.Empty() || ColNode < 0 || ColNode >= Series.Cols() || RowNode < 0 ||
      RowNode >= Series.Rows())
    return {};
  const double v = Series.At(ColNode, RowNode, Slot);
  const TCalcOp op = D->CalcOps[size_t(Slot)];
  switch (D->DataType()) {
    case dtString:
      if (op == opMin || op == opMax) return v > 0 && v <= FRowCount ? D->Strings[size_t(v) - 1] : std::string();
      if (op == opCount) return std::to_string((long long)v);
      return {};
    case dtBoolean:
      if (Format) return BooleanText(v != 0, *Format);
      return std::to_string((long long)v);
    case dtInteger:
    case dtDouble:
      if (v == 0) return {};
      if (op == opPercent) return FormatFloat(kPercentFormat, v) + "%";
      return Format ? FormatFloat(*Format, v) : NumberText(v);
    case dtDateTime:
      if (v == 0) return {};
      if (op == opMin || op == opMax) return Format ? FormatDateTime(*Format, v) : DateTimeToStr(v);
      if (op == opCount) return NumberText(v);
      return {};
    case dtBitmap: break;
  }
  return {};
}
