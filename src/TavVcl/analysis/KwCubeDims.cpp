// The pivot's definition text: one line of "|"-separated fields, a header
// (version, default width, the empty and open switches) followed by
// entries of 11 fields for the row axis ("V"), the column axis ("H") and
// the data ("D"). GetDimensions writes it from the layout; SetDimensions
// rebuilds the layout from it on loaded data and leaves the layout alone
// when the text does not fit the format.
#include <algorithm>
#include <tuple>

#include "TavVcl/analysis/KwCube.h"
#include "TavVcl/foundation/KwText.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int kEntryFields = 11;

const char* PackLetter(TDatePack P) {
  switch (P) {
    case dpNumWeek: return "E";
    case dp1Month: return "M";
    case dp3Month: return "T";
    case dp6Month: return "S";
    case dpNone: return "0";
    case dpYear: break;
  }
  return "";
}

TDatePack PackOf(const std::string& S) {
  if (S == "E") return dpNumWeek;
  if (S == "M") return dp1Month;
  if (S == "T") return dp3Month;
  if (S == "S") return dp6Month;
  if (S == "X" || S == "0") return dpNone;
  return dpYear;
}

const char* AlignLetter(TCubeAlignment A) { return A == caRight ? "D" : A == caCenter ? "C" : "G"; }

const char* No(bool On) { return On ? "" : "N"; }


}  // namespace

std::string TKwCube::GetDimensions() {
  TParamStrings f;
  f.Add("2");
  f.Add(std::to_string(DefaultColWidth));
  f.Add(No(EmptyRowsVisible));
  f.Add(No(EmptyColsVisible));
  f.Add(VertOpenColumns.empty() ? "N" : "");
  f.Add(HorzOpenColumns.empty() ? "N" : "");
  for (const char* kind : {"V", "H"}) {
    for (TColumn* c : *kind == 'V' ? VertColumns : HorzColumns) {
      std::string filter;
      if (c->FilterIndex == kFilterAll) {
        filter = "*";
      } else if (c->FilterIndex > kFilterAll) {
        UniDataCol(c);
        int k = c->FilterIndex - kFilterFirst;
        if (k < c->ValueCount) filter = GetCellText(c, c->Values[size_t(k)]);
      }
      for (const std::string& s :
           {std::string(kind), c->SourceColumn ? c->SourceColumn->Name() : c->Name(), c->Caption,
            std::string(No(c->Drilled)), std::string(), std::string(), std::string(PackLetter(c->DatePack)),
            c->Width != DefaultColWidth ? std::to_string(c->Width) : std::string(),
            std::string(c->SortOrder == soDescending ? "D" : ""), std::string(No(c->SubTotalsVisible)), filter})
        f.Add(s);
    }
  }
  for (TColumn* c : DataColumns)
    for (const std::string& s : {std::string("D"), c->Name(), c->Caption, std::string(No(c->Drilled)),
                                 std::string(AlignLetter(c->Alignment)), c->DisplayFormat, std::string(), std::string(),
                                 std::string(), std::string(), std::string()})
      f.Add(s);
  return f.BuildLine("|");
}

void TKwCube::SetDimensions(const std::string& Text) {
  DefaultColWidth = 70;
  std::unique_ptr<TLoadLig> f = LoadLig(Text, "|", 0, true);
  const int count = f->Count();
  if (count == 0) return;
  const int version = StrToIntDef(f->Get(0), 0);
  const int header = version == 1 ? 4 : version == 2 ? 6 : 0;
  if (header == 0) return;
  DefaultColWidth = std::max(20, count > 1 ? StrToIntDef(f->Get(1), 70) : 70);
  if (count < header) return;
  const int entries = (count - header) / kEntryFields;
  if ((count - header) % kEntryFields > 1 || entries < 2) return;

  // Checking pass: nothing of the layout changes yet.
  struct TEntry {
    TColumn* Column;
    int First;  // index of the entry's kind field
    int DataIndex;  // -1 for an axis entry
  };
  std::vector<TEntry> taken;
  TColumnList vert, horz, data;
  std::vector<std::string> axisNames;
  for (int e = 0; e < entries; ++e) {
    const int at = header + e * kEntryFields;
    const std::string kind = f->Get(at);
    if (kind != "V" && kind != "H" && kind != "D") return;
    const int idx = ColIndex(f->Get(at + 1));
    if (idx < 0) continue;
    TColumn* c = AllColumns[size_t(idx)];
    if (kind == "D") {
      if (data.size() >= size_t(kMaxDataSlots)) continue;
      taken.push_back({c, at, int(data.size())});
      data.push_back(c);
    } else {
      const std::string upper = UpperCase(f->Get(at + 1));
      TColumnList& axis = kind == "V" ? vert : horz;
      // An axis holds at most 8 levels; a column stands once among the axes.
      if (axis.size() >= size_t(kMaxLevels) ||
          std::find(axisNames.begin(), axisNames.end(), upper) != axisNames.end())
        continue;
      axisNames.push_back(upper);
      taken.push_back({c, at, -1});
      axis.push_back(c);
    }
  }
  if (data.empty() || (vert.empty() && horz.empty())) return;

  EmptyRowsVisible = f->Get(2) != "N";
  EmptyColsVisible = f->Get(3) != "N";
  const bool rowsOpen = version == 1 || f->Get(4) != "N";
  const bool colsOpen = version == 1 || f->Get(5) != "N";

  for (const TEntry& e : taken) {
    TColumn* c = e.Column;
    auto field = [&](int n) { return f->Get(e.First + n); };
    if (!field(2).empty() && field(2) != "$") c->Caption = field(2);
    c->Drilled = field(3) != "N";
    c->Alignment = field(4) == "C" ? caCenter : field(4) == "D" ? caRight : caLeft;
    c->DisplayFormat = field(5);
    c->DatePack = PackOf(field(6));
    int width = StrToIntDef(field(7), -1);
    c->Width = width < 20 ? std::max(20, DefaultColWidth) : width;
    c->SortOrder = field(8) == "D" ? soDescending : soAscending;
    c->SubTotalsVisible = field(9) != "N";
    c->FilterText = field(10);
    // The text carries no operation: numbers are summed, other data counted.
    if (e.DataIndex >= 0) c->CalcOps[size_t(e.DataIndex)] = DefaultOp(c->DataType());
  }

  DoChangeValue();

  VertColumns = vert;
  HorzColumns = horz;
  DataColumns = data;

  for (TColumnList* axis : {&HorzColumns, &VertColumns})
    for (TColumn*& c : *axis) {
      if (c->DataType() != dtDateTime) continue;
      TColumn* source = c->SourceColumn ? c->SourceColumn : c;
      // A derived column kept from an earlier layout takes what the text
      // says; its filter changes only when the text's filter finds a value.
      for (TColumn* other : AllColumns)
        if (other->SourceColumn == source) {
          const int filter = other->FilterIndex;
          other->AssignLayout(source);
          other->FilterIndex = filter;
        }
      c = BuildDateCol(source, source->DatePack);
    }

  ShownDataColumns.clear();
  for (size_t i = 0; i < DataColumns.size(); ++i) {
    TColumn* c = DataColumns[i];
    if (!c->Drilled) continue;
    c->CalcOps[ShownDataColumns.size()] = c->CalcOps[i];
    ShownDataColumns.push_back(c);
  }
  if (ShownDataColumns.empty()) ShownDataColumns.push_back(DataColumns[0]);

  TColumnList unique;
  for (TColumn* c : DataColumns)
    if (std::find(unique.begin(), unique.end(), c) == unique.end()) unique.push_back(c);
  DataColumns = unique;

  for (auto [axis, open, isOpen] : {std::tuple{&VertColumns, &VertOpenColumns, rowsOpen},
                                    std::tuple{&HorzColumns, &HorzOpenColumns, colsOpen}}) {
    open->clear();
    for (TColumn* c : *axis) c->LastLevel = false;
    if (isOpen)
      for (TColumn* c : *axis) {
        open->push_back(c);
        if (!c->Drilled) break;
      }
    if (!axis->empty()) axis->back()->LastLevel = true;
  }

  for (TColumnList* axis : {&VertColumns, &HorzColumns})
    for (TColumn* c : *axis) {
      if (c->FilterText == "*") {
        c->FilterIndex = kFilterAll;
      } else if (!c->FilterText.empty()) {
        UniDataCol(c);
        for (int k = 0; k < c->ValueCount; ++k)
          if (EqualText(GetCellText(c, c->Values[size_t(k)]), c->FilterText)) {
            c->FilterIndex = kFilterFirst + k;
            break;
          }
      }
    }

  int w = HorzOpenColumns.empty() ? 0 : HorzOpenColumns.back()->Width;
  for (const TColumn* c : DataColumns) w = std::max(w, c->Width);
  w = std::max(w, 20);
  if (HorzOpenColumns.empty())
    DefaultColWidth = w;
  else
    HorzOpenColumns.back()->Width = w;

  ComputeData(true);
}
