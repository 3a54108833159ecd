// Small pivots for the tests: columns declared with their types and rows
// given as texts, written through the typed accessors.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TavVcl/analysis/KwCube.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

namespace cubetest {

struct TColumnDef {
  std::string Name;
  TDataType Type;
};

// A cube with the columns and rows; a date is written "yyyy-mm-dd", a
// Boolean "1" or "0".
inline std::unique_ptr<TKwCube> MakeCube(const std::vector<TColumnDef>& Columns,
                                         const std::vector<std::vector<std::string>>& Rows) {
  auto cube = std::make_unique<TKwCube>(nullptr);
  cube->FreeMemoryProbe = [] { return uint64_t(1) << 34; };
  for (const TColumnDef& c : Columns) cube->NewColumn(c.Name, "", c.Type);
  cube->SetRowCount(int(Rows.size()));
  for (size_t r = 0; r < Rows.size(); ++r)
    for (size_t c = 0; c < Columns.size(); ++c) {
      const std::string& v = Rows[r][c];
      const int col = int(c), row = int(r);
      switch (Columns[c].Type) {
        case dtString: cube->SetAsString(col, row, v); break;
        case dtBoolean: cube->SetAsBoolean(col, row, v == "1"); break;
        case dtInteger: cube->SetAsInteger(col, row, std::stoi(v)); break;
        case dtDouble: cube->SetAsDouble(col, row, std::stod(v)); break;
        case dtDateTime:
          cube->SetAsDateTime(col, row, EncodeDate(std::stoi(v.substr(0, 4)), std::stoi(v.substr(5, 2)),
                                                   std::stoi(v.substr(8, 2))));
          break;
        case dtBitmap: break;
      }
    }
  return cube;
}

inline TColumn* Col(TKwCube& Cube, const std::string& Name) { return Cube.Column(Cube.ColIndex(Name)); }

// Puts the named columns on the axes (all levels open) and the data slots
// with their operations, then computes.
inline void Layout(TKwCube& Cube, const std::vector<std::string>& Vert, const std::vector<std::string>& Horz,
                   const std::vector<std::pair<std::string, TCalcOp>>& Data) {
  Cube.VertColumns.clear();
  Cube.HorzColumns.clear();
  Cube.ShownDataColumns.clear();
  Cube.DataColumns.clear();
  for (const std::string& n : Vert) Cube.VertColumns.push_back(Col(Cube, n));
  for (const std::string& n : Horz) Cube.HorzColumns.push_back(Col(Cube, n));
  Cube.VertOpenColumns = Cube.VertColumns;
  Cube.HorzOpenColumns = Cube.HorzColumns;
  for (const auto& [n, op] : Data) {
    TColumn* c = Col(Cube, n);
    c->CalcOps[Cube.ShownDataColumns.size()] = op;
    Cube.ShownDataColumns.push_back(c);
    Cube.DataColumns.push_back(c);
  }
  Cube.ComputeData(true);
}

// The headings of the shown row nodes, "a/x" for levels, "T:a" for a
// subtotal, "TOTAL" for the grand total.
inline std::string NodeName(const TKwCube& Cube, const THeaderNode& N, const TColumnList& Levels) {
  if (N.Level < 0) return "TOTAL";
  std::string s = N.NodeType == ntTotal ? "T:" : "";
  for (int l = 0; l <= N.Level; ++l) {
    if (l) s += "/";
    s += Cube.GetCellText(Levels[size_t(l)], N.KeyRows[size_t(l)]);
  }
  return s;
}

inline std::vector<std::string> ShownRows(const TKwCube& Cube) {
  std::vector<std::string> v;
  for (int i : Cube.RowScroll) v.push_back(NodeName(Cube, Cube.RowNodes[size_t(i)], Cube.VertOpenColumns));
  return v;
}

inline std::vector<std::string> ShownCols(const TKwCube& Cube) {
  std::vector<std::string> v;
  for (int i : Cube.ColScroll) v.push_back(NodeName(Cube, Cube.ColNodes[size_t(i)], Cube.HorzOpenColumns));
  return v;
}

// Row node index of the shown row heading Name; -1 when none.
inline int RowOf(const TKwCube& Cube, const std::string& Name) {
  for (int i = 0; i < Cube.RowNodeCount; ++i)
    if (NodeName(Cube, Cube.RowNodes[size_t(i)], Cube.VertOpenColumns) == Name) return i;
  return -1;
}
inline int ColOf(const TKwCube& Cube, const std::string& Name) {
  for (int i = 0; i < Cube.ColNodeCount; ++i)
    if (NodeName(Cube, Cube.ColNodes[size_t(i)], Cube.HorzOpenColumns) == Name) return i;
  return -1;
}

// A definition-text entry of 11 fields: kind, name, then the fields from
// the caption on.
inline std::string E(const std::string& Kind, const std::string& Name, std::vector<std::string> Rest = {}) {
  Rest.resize(9);
  std::string s = Kind + "|" + Name;
  for (const std::string& f : Rest) s += "|" + f;
  return s;
}
inline std::string Text(const std::string& Header, const std::vector<std::string>& Entries) {
  std::string s = Header;
  for (const std::string& e : Entries) s += "|" + e;
  return s;
}

}  // namespace cubetest
