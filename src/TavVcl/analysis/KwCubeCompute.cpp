// The pivot computation: distinct values of a column (a dense code per
// source row, in the column's order), the multi-key sort of the source rows
// (one stable counting pass per key on those codes), the single merge pass
// that builds the row and column header nodes and gives each cell its run
// of sorted rows, the series cube with its memory check, the totals (each
// computed once, guarded by a done matrix), averages and percents, and the
// visible node lists with banding and border shapes.
#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <string_view>
#include <unordered_map>

#include "TavVcl/analysis/KwCube.h"

namespace {

// Bits of a number for hashing; 0 and -0 are one value.
uint64_t NumberKey(double v) {
  if (v == 0) v = 0;
  uint64_t k;
  std::memcpy(&k, &v, sizeof k);
  return k;
}

// Provisional value ids in order of first appearance (open addressing on
// 64-bit keys).
class TNumberIds {
public:
  explicit TNumberIds(size_t Expected) {
    size_t n = 16;
    while (n < Expected * 2 && n < (size_t(1) << 24)) n <<= 1;
    FSlots.assign(n, {0, UINT32_MAX});
  }
  // The id of Key, a new one (= Count before the call) when first seen.
  uint32_t Id(uint64_t Key) {
    if (FCount * 2 >= FSlots.size()) Grow();
    size_t mask = FSlots.size() - 1;
    for (size_t i = Hash(Key) & mask;; i = (i + 1) & mask) {
      auto& s = FSlots[i];
      if (s.second == UINT32_MAX) {
        s = {Key, FCount};
        return FCount++;
      }
      if (s.first == Key) return s.second;
    }
  }
  uint32_t Count() const { return FCount; }

private:
  static size_t Hash(uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    return size_t(k);
  }
  void Grow() {
    std::vector<std::pair<uint64_t, uint32_t>> old;
    old.swap(FSlots);
    FSlots.assign(old.size() * 2, {0, UINT32_MAX});
    size_t mask = FSlots.size() - 1;
    for (auto& s : old)
      if (s.second != UINT32_MAX) {
        size_t i = Hash(s.first) & mask;
        while (FSlots[i].second != UINT32_MAX) i = (i + 1) & mask;
        FSlots[i] = s;
      }
  }
  std::vector<std::pair<uint64_t, uint32_t>> FSlots;
  uint32_t FCount = 0;
};

// Orders two source rows of a column by value (texts ordinally).
bool ValueLess(const TColumn* C, int32_t A, int32_t B) {
  switch (C->DataType()) {
    case dtString: return C->Strings[size_t(A)] < C->Strings[size_t(B)];
    case dtBoolean: return C->Booleans[size_t(A)] < C->Booleans[size_t(B)];
    case dtInteger: return C->Integers[size_t(A)] < C->Integers[size_t(B)];
    case dtDouble:
    case dtDateTime: return C->Doubles[size_t(A)] < C->Doubles[size_t(B)];
    case dtBitmap: return false;
  }
  return false;
}

bool IsNumeric(TDataType T) { return T == dtInteger || T == dtDouble; }

double NumberAt(const TColumn* C, int32_t Row) {
  return C->DataType() == dtInteger ? double(C->Integers[size_t(Row)]) : C->Doubles[size_t(Row)];
}

}  // namespace

// ---- distinct values and sorting -------------------------------------------

void TKwCube::UniDataCol(TColumn* C) {
  const int n = FRowCount;
  C->Values.clear();
  C->Codes.assign(size_t(n), 0);
  C->ValueCount = 0;
  if (n == 0) return;
  if (C->DataType() == dtBitmap) {
    C->Values.push_back(0);
    C->ValueCount = 1;
    return;
  }
  // Provisional ids in order of appearance, the first row of each.
  std::vector<uint32_t>& ids = C->Codes;
  std::vector<int32_t> first;
  if (C->DataType() == dtString) {
    std::unordered_map<std::string_view, uint32_t> map;
    for (int r = 0; r < n; ++r) {
      auto [it, added] = map.try_emplace(C->Strings[size_t(r)], uint32_t(first.size()));
      if (added) first.push_back(r);
      ids[size_t(r)] = it->second;
    }
  } else {
    TNumberIds map(64);
    for (int r = 0; r < n; ++r) {
      uint64_t key;
      switch (C->DataType()) {
        case dtBoolean: key = C->Booleans[size_t(r)] ? 1 : 0; break;
        case dtInteger: key = uint64_t(int64_t(C->Integers[size_t(r)])); break;
        default: key = NumberKey(C->Doubles[size_t(r)]); break;
      }
      uint32_t id = map.Id(key);
      if (id == first.size()) first.push_back(r);
      ids[size_t(r)] = id;
    }
  }
  const uint32_t d = uint32_t(first.size());
  std::vector<uint32_t> byValue(d);
  for (uint32_t i = 0; i < d; ++i) byValue[i] = i;
  std::sort(byValue.begin(), byValue.end(),
            [&](uint32_t a, uint32_t b) { return ValueLess(C, first[a], first[b]); });
  if (C->SortOrder == soDescending) std::reverse(byValue.begin(), byValue.end());
  std::vector<uint32_t> rank(d);
  C->Values.resize(d);
  for (uint32_t k = 0; k < d; ++k) {
    rank[byValue[k]] = k;
    C->Values[k] = first[byValue[k]];
  }
  for (uint32_t& id : ids) id = rank[id];
  C->ValueCount = int(d);
}

namespace {

// The sort keys: open levels of both axes not filtered to all values, then
// those that are.
std::vector<const TColumn*> SortKeys(const TColumnList& Vert, const TColumnList& Horz) {
  std::vector<const TColumn*> keys;
  for (bool all : {false, true})
    for (const TColumnList* l : {&Vert, &Horz})
      for (const TColumn* c : *l)
        if ((c->FilterIndex == kFilterAll) == all) keys.push_back(c);
  return keys;
}

// Stable counting sort of Order by each key's codes, least significant key first.
void SortByCodes(std::vector<int32_t>& Order, int Count, const std::vector<const TColumn*>& Keys) {
  std::vector<int32_t> tmp(static_cast<size_t>(Count));
  std::vector<uint32_t> counts;
  for (auto k = Keys.rbegin(); k != Keys.rend(); ++k) {
    const TColumn* c = *k;
    if (c->ValueCount <= 1) continue;
    const uint32_t* codes = c->Codes.data();
    counts.assign(size_t(c->ValueCount) + 1, 0);
    for (int i = 0; i < Count; ++i) ++counts[codes[Order[size_t(i)]] + 1];
    for (size_t v = 1; v < counts.size(); ++v) counts[v] += counts[v - 1];
    for (int i = 0; i < Count; ++i) {
      int32_t r = Order[size_t(i)];
      tmp[counts[codes[r]]++] = r;
    }
    std::copy(tmp.begin(), tmp.end(), Order.begin());
  }
}

}  // namespace

void TKwCube::SortData() {
  std::vector<const TColumn*> keys = SortKeys(VertOpenColumns, HorzOpenColumns);
  for (const TColumn* c : keys) UniDataCol(const_cast<TColumn*>(c));
  SortByCodes(FRowOrder, FRowCount, keys);
  FOrderIsIdentity = false;
}

// ---- ComputeData -------------------------------------------------------------

void TKwCube::ComputeCellHeight() {
  bool filtered = false;
  for (const TColumnList* l : {&VertOpenColumns, &HorzOpenColumns})
    for (const TColumn* c : *l) filtered |= c->FilterIndex >= kFilterAll;
  TitleHeight = filtered ? 2 * CellHeight : CellHeight;
}

void TKwCube::ComputeData(bool DoSort) {
  ComputeCellHeight();
  GroupData(DoSort);
  if (OnComputed) OnComputed();
}

namespace {

// Bytes of a series cube with its done matrix (saturated).
uint64_t SeriesNeed(uint64_t Cols, uint64_t Rows, uint64_t Slots) {
  long double need = (long double)Cols * Rows * (Slots * 8 + 1);
  return need >= 1.8e19L ? UINT64_MAX : uint64_t(need);
}

std::string MemoryText(uint64_t Cols, uint64_t Rows, uint64_t Needed, uint64_t Available) {
  return "Pas assez de mémoire pour :\r   " + std::to_string(Cols) + " colonne(s) par " + std::to_string(Rows) +
         " lignes(s)\r    Mémoire requise : " + std::to_string(Needed / 1024) + " ko\r    Mémoire disponible : " +
         std::to_string(Available / 1024) + " ko";
}

// Node count of an axis (saturated): the groups of each level times the
// nodes below, plus its total. A level filtered to one value has one group,
// none when that value is not there (no rows, or a filter left from another
// grouping), so that the count is what the grouping writes.
uint64_t AxisNodeCount(const TColumnList& Open) {
  constexpr uint64_t kLimit = uint64_t(1) << 52;
  uint64_t n = 1;
  for (auto c = Open.rbegin(); c != Open.rend(); ++c) {
    const int filter = (*c)->FilterIndex, count = (*c)->ValueCount;
    const uint64_t values = filter == kFilterAll  ? (count > 0 ? 1 : 0)
                            : filter > kFilterAll ? (filter - kFilterFirst < count ? 1 : 0)
                                                  : uint64_t(count);
    n = values != 0 && n > kLimit / values ? kLimit : std::min(kLimit, values * n + 1);
  }
  return n;
}

}  // namespace

void TKwCube::GroupData(bool DoSort) {
  GroupingMismatch = false;
  OutOfMemory = false;
  MemoryMessage.clear();
  // The nodes hold 8 levels an axis, the columns 7 data slots.
  for (TColumnList* open : {&VertOpenColumns, &HorzOpenColumns})
    if (open->size() > size_t(kMaxLevels)) open->resize(size_t(kMaxLevels));
  if (ShownDataColumns.size() > size_t(kMaxDataSlots)) ShownDataColumns.resize(size_t(kMaxDataSlots));
  CellWidth = HorzOpenColumns.empty() ? DefaultColWidth : HorzOpenColumns.back()->Width;
  for (auto c = VertOpenColumns.rbegin(); c != VertOpenColumns.rend(); ++c) UniDataCol(*c);
  for (auto c = HorzOpenColumns.rbegin(); c != HorzOpenColumns.rend(); ++c) UniDataCol(*c);
  if (DoSort) {
    SortByCodes(FRowOrder, FRowCount, SortKeys(VertOpenColumns, HorzOpenColumns));
    FOrderIsIdentity = false;
  }
  uint64_t rows = AxisNodeCount(VertOpenColumns), cols = AxisNodeCount(HorzOpenColumns);
  RowNodes.clear();
  ColNodes.clear();
  FRuns.clear();
  FDone.clear();
  Series.Clear();
  bool fits = rows <= uint64_t(INT_MAX) && cols <= uint64_t(INT_MAX);
  RowNodeCount = fits ? int(rows) : 0;
  ColNodeCount = fits ? int(cols) : 0;
  if (fits) AllocSeriesMem();
  // Without the series the headers are still built when they fit alone.
  if (fits && OutOfMemory) {
    uint64_t avail = FreeMemoryProbe ? FreeMemoryProbe() : 0;
    fits = (rows + cols) * sizeof(THeaderNode) <= avail;
  }
  if (fits) {
    try {
      RowNodes.assign(size_t(RowNodeCount), THeaderNode());
      ColNodes.assign(size_t(ColNodeCount), THeaderNode());
      if (!OutOfMemory) FRuns.assign(size_t(ColNodeCount) * size_t(RowNodeCount), {0, 0});
    } catch (const std::bad_alloc&) {
      fits = false;
    }
  }
  if (!fits) {
    // Not even the header nodes: nothing is built.
    if (!OutOfMemory) {
      uint64_t avail = FreeMemoryProbe ? FreeMemoryProbe() : 0;
      OutOfMemory = true;
      MemoryMessage = MemoryText(cols, rows, SeriesNeed(cols, rows, ShownDataColumns.size() + 1), avail);
    }
    RowNodes.clear();
    ColNodes.clear();
    Series.Clear();
    RowNodeCount = ColNodeCount = 0;
    BuildScrollArrays();
    return;
  }
  FLevelCols.assign(VertOpenColumns.begin(), VertOpenColumns.end());
  FLevelCols.insert(FLevelCols.end(), HorzOpenColumns.begin(), HorzOpenColumns.end());
  FKeys.assign(FLevelCols.size(), 0);
  FPos = FRowCounter = FColCounter = 0;
  if (!VertOpenColumns.empty()) {
    GroupRows(0, 0);
  } else {
    GroupCols(0, 0);
    WriteNode(ColNodes, FColCounter, ntTotal, -1, nullptr, !HorzColumns.empty() && HorzColumns[0]->SubTotalsVisible);
    if (FColCounter != ColNodeCount) GroupingMismatch = true;
  }
  WriteNode(RowNodes, FRowCounter, ntTotal, -1, nullptr, VertColumns.empty() || VertColumns[0]->SubTotalsVisible);
  if (FPos < FRowCount || FRowCounter != RowNodeCount) GroupingMismatch = true;
  CalcSeries();
  FRuns.clear();
  FRuns.shrink_to_fit();
  BuildScrollArrays();
}

// ---- grouping ------------------------------------------------------------------

bool TKwCube::Matches(int L) const {
  if (FPos >= FRowCount) return false;
  const int32_t row = FRowOrder[size_t(FPos)];
  for (int l = L; l >= 0; --l) {
    const TColumn* c = FLevelCols[size_t(l)];
    if (c->FilterIndex != kFilterAll && c->Codes[size_t(row)] != FKeys[size_t(l)]) return false;
  }
  return true;
}

// Codes follow the column's order, so "not past the key" is a code at most the key's.
bool TKwCube::Belongs(int L) const {
  return Matches(L - 1) && FLevelCols[size_t(L)]->Codes[size_t(FRowOrder[size_t(FPos)])] <= FKeys[size_t(L)];
}

void TKwCube::Skip(int L) {
  while (FPos < FRowCount && Belongs(L)) ++FPos;
}

void TKwCube::WriteNode(std::vector<THeaderNode>& Nodes, int& Counter, TNodeType Type, int Level,
                        const int32_t* Keys, bool ShowTotal) {
  if (Counter >= 0 && Counter < int(Nodes.size())) {
    THeaderNode& n = Nodes[size_t(Counter)];
    n.NodeType = Type;
    n.Level = Level;
    for (int l = 0; Keys && l <= Level; ++l) n.KeyRows[size_t(l)] = Keys[l];
    n.ShowTotal = ShowTotal;
  } else {
    GroupingMismatch = true;
  }
  ++Counter;
}

void TKwCube::GroupRows(int Level, int KeyLevel) {
  const int levels = int(VertOpenColumns.size());
  if (Level == levels) {
    FColCounter = 0;
    if (Matches(KeyLevel - 1)) {
      GroupCols(0, KeyLevel);
      WriteNode(ColNodes, FColCounter, ntTotal, -1, nullptr, HorzColumns.empty() || HorzColumns[0]->SubTotalsVisible);
      if (FColCounter != ColNodeCount) GroupingMismatch = true;
    }
    WriteNode(RowNodes, FRowCounter, ntData, Level - 1, FRowReps.data(), false);
    return;
  }
  GroupValues(true, Level, KeyLevel);
}

void TKwCube::GroupCols(int Level, int KeyLevel) {
  const int levels = int(HorzOpenColumns.size());
  if (Level == levels) {
    if (Matches(KeyLevel - 1)) {
      int first = FPos;
      while (FPos < FRowCount && Matches(KeyLevel - 1)) ++FPos;
      if (!FRuns.empty() && FColCounter < ColNodeCount && FRowCounter < RowNodeCount)
        FRuns[size_t(FColCounter) * size_t(RowNodeCount) + size_t(FRowCounter)] = {first + 1, FPos + 1};
    }
    if (Level > 0) WriteNode(ColNodes, FColCounter, ntData, Level - 1, FColReps.data(), false);
    return;
  }
  GroupValues(false, Level, KeyLevel);
}

// One value after the other of an axis level (filtered ones skipped), each
// followed by its total when the level is not the axis's last.
void TKwCube::GroupValues(bool Rows, int Level, int KeyLevel) {
  const TColumnList& open = Rows ? VertOpenColumns : HorzOpenColumns;
  std::array<int32_t, kMaxLevels>& reps = Rows ? FRowReps : FColReps;
  const TColumn* c = open[size_t(Level)];
  for (int k = 0; k < c->ValueCount; ++k) {
    FKeys[size_t(KeyLevel)] = uint32_t(k);
    if ((c->FilterIndex == kFilterAll && k > 0) || (c->FilterIndex > kFilterAll && c->FilterIndex != kFilterFirst + k)) {
      Skip(KeyLevel);
      continue;
    }
    reps[size_t(Level)] = c->Values[size_t(k)];
    if (Rows)
      GroupRows(Level + 1, KeyLevel + 1);
    else
      GroupCols(Level + 1, KeyLevel + 1);
    if (Level != int(open.size()) - 1)
      WriteNode(Rows ? RowNodes : ColNodes, Rows ? FRowCounter : FColCounter, ntTotal, Level, reps.data(),
                open[size_t(Level + 1)]->SubTotalsVisible);
  }
}

// ---- the series --------------------------------------------------------------------

void TKwCube::AllocSeriesMem() {
  Series.Clear();
  OutOfMemory = false;
  MemoryMessage.clear();
  const uint64_t slots = ShownDataColumns.size() + 1;
  const uint64_t needed = SeriesNeed(uint64_t(ColNodeCount), uint64_t(RowNodeCount), slots);
  const uint64_t available = FreeMemoryProbe ? FreeMemoryProbe() : SystemFreeMemory();
  if (needed <= available) {
    try {
      Series.Allocate(ColNodeCount, RowNodeCount, int(slots));
      return;
    } catch (const std::bad_alloc&) {
      Series.Clear();
    }
  }
  OutOfMemory = true;
  MemoryMessage = MemoryText(uint64_t(ColNodeCount), uint64_t(RowNodeCount), needed, available);
}

void TKwCube::MarkData(int Col, int Row) {
  RowNodes[size_t(Row)].HasData = true;
  ColNodes[size_t(Col)].HasData = true;
}

void TKwCube::CalcSeries() {
  if (OutOfMemory || Series.Empty()) return;
  FDone.assign(size_t(ColNodeCount) * size_t(RowNodeCount), 0);
  for (int c = 0; c < ColNodeCount; ++c)
    for (int r = 0; r < RowNodeCount; ++r) {
      auto& run = FRuns[size_t(c) * size_t(RowNodeCount) + size_t(r)];
      if (run[0] > 0) {
        AddRows(c, r, run[0] - 1, run[1] - 1);
        run = {0, 0};
      }
    }
  ComputeTotal(ColNodeCount - 1, RowNodeCount - 1);
  const int S = int(ShownDataColumns.size());
  bool divide = false;
  for (int v = 0; v < S; ++v) {
    const TColumn* d = ShownDataColumns[size_t(v)];
    divide |= IsNumeric(d->DataType()) && (d->CalcOps[size_t(v)] == opAverage || d->CalcOps[size_t(v)] == opPercent);
  }
  if (divide) {
    for (int c = 0; c < ColNodeCount; ++c) {
      if (!ColNodes[size_t(c)].HasData) continue;
      for (int r = 0; r < RowNodeCount; ++r) {
        if (!RowNodes[size_t(r)].HasData) continue;
        for (int v = 0; v < S; ++v) {
          const TColumn* d = ShownDataColumns[size_t(v)];
          if (!IsNumeric(d->DataType())) continue;
          double& x = Series.At(c, r, v);
          if (d->CalcOps[size_t(v)] == opAverage) {
            double count = Series.At(c, r, S);
            x = count == 0 ? 0 : x / count;
          } else if (d->CalcOps[size_t(v)] == opPercent) {
            double g = Series.At(ColNodeCount - 1, RowNodeCount - 1, v);
            x = g == 0 ? 0 : x * 100 / g;
          }
        }
      }
    }
  }
  std::vector<uint8_t>().swap(FDone);
}

// Adds the sorted rows First..End-1 to cell (Col, Row).
void TKwCube::AddRows(int Col, int Row, int First, int End) {
  const int S = int(ShownDataColumns.size());
  Series.At(Col, Row, S) += End - First;
  const int32_t* order = FRowOrder.data();
  for (int v = 0; v < S; ++v) {
    const TColumn* d = ShownDataColumns[size_t(v)];
    const TCalcOp op = d->CalcOps[size_t(v)];
    double& slot = Series.At(Col, Row, v);
    bool nonZero = false;
    switch (d->DataType()) {
      case dtString:
        if (op == opCount) {
          for (int i = First; i < End; ++i) slot += d->Strings[size_t(order[i])].empty() ? 0 : 1;
          nonZero = slot != 0;
        } else if (op == opMin || op == opMax) {
          for (int i = First; i < End; ++i) {
            int32_t r = order[i];
            if (slot == 0) {
              slot = r + 1;
              continue;
            }
            const std::string& kept = d->Strings[size_t(slot) - 1];
            if (op == opMin ? d->Strings[size_t(r)] < kept : kept < d->Strings[size_t(r)]) slot = r + 1;
          }
          nonZero = slot != 0 && !d->Strings[size_t(slot) - 1].empty();
        }
        break;
      case dtBoolean:
        if (op == opCount) slot += End - First;
        else if (op == opTrue || op == opFalse)
          for (int i = First; i < End; ++i) slot += (d->Booleans[size_t(order[i])] != 0) == (op == opTrue) ? 1 : 0;
        nonZero = slot != 0;
        break;
      case dtInteger:
      case dtDouble:
      case dtDateTime: {
        const bool numeric = d->DataType() != dtDateTime;
        if (op == opCount) {
          for (int i = First; i < End; ++i) slot += NumberAt(d, order[i]) != 0 ? 1 : 0;
          nonZero = slot != 0;
        } else if (numeric && (op == opSum || op == opAverage || op == opPercent)) {
          double sum = slot;
          if (d->DataType() == dtInteger) {
            const int32_t* x = d->Integers.data();
            for (int i = First; i < End; ++i) {
              sum += x[order[i]];
              nonZero |= sum != 0;
            }
          } else {
            const double* x = d->Doubles.data();
            for (int i = First; i < End; ++i) {
              sum += x[order[i]];
              nonZero |= sum != 0;
            }
          }
          slot = sum;
        } else if (op == opMin || op == opMax) {
          for (int i = First; i < End; ++i) {
            double x = NumberAt(d, order[i]);
            if (i == First || (op == opMin ? x < slot : x > slot)) slot = x;
          }
          nonZero = slot != 0;
        }
        break;
      }
      case dtBitmap: break;
    }
    if (nonZero) MarkData(Col, Row);
  }
}

void TKwCube::ComputeTotal(int Col, int Row) {
  const size_t at = size_t(Col) * size_t(RowNodeCount) + size_t(Row);
  if (FDone[at]) return;
  const TNodeType rt = RowNodes[size_t(Row)].NodeType, ct = ColNodes[size_t(Col)].NodeType;
  if (rt == ntData && ct == ntData) return;
  if (rt == ntTotal) {
    const int L = RowNodes[size_t(Row)].Level;
    for (int i = Row - 1; i >= 0; --i) {
      const int l = RowNodes[size_t(i)].Level;
      if (l == L + 1) {
        ComputeTotal(Col, i);
        FDone[at] = 1;
        Accumulate(Col, i, Col, Row);
      } else if (l == L) {
        break;
      }
    }
  }
  if (ct == ntTotal) {
    bool flag = rt == ntTotal;
    const int L = ColNodes[size_t(Col)].Level;
    for (int j = Col - 1; j >= 0; --j) {
      const int l = ColNodes[size_t(j)].Level;
      if (l == L + 1) {
        ComputeTotal(j, Row);
        if (!(flag && FDone[at])) {
          Accumulate(j, Row, Col, Row);
          FDone[at] = 1;
          flag = false;
        }
      } else if (l == L) {
        break;
      }
    }
  }
}

void TKwCube::Accumulate(int SrcCol, int SrcRow, int Col, int Row) {
  if (!RowNodes[size_t(SrcRow)].HasData || !ColNodes[size_t(SrcCol)].HasData) return;
  const int S = int(ShownDataColumns.size());
  const double before = Series.At(Col, Row, S);
  const double srcCount = Series.At(SrcCol, SrcRow, S);
  Series.At(Col, Row, S) += srcCount;
  for (int v = 0; v < S; ++v) {
    const TColumn* d = ShownDataColumns[size_t(v)];
    const TCalcOp op = d->CalcOps[size_t(v)];
    const double src = Series.At(SrcCol, SrcRow, v);
    double& dst = Series.At(Col, Row, v);
    switch (d->DataType()) {
      case dtString:
        if (op == opCount) {
          dst += src;
        } else if ((op == opMin || op == opMax) && src != 0) {
          if (dst == 0) {
            dst = src;
          } else {
            const std::string& a = d->Strings[size_t(src) - 1];
            const std::string& b = d->Strings[size_t(dst) - 1];
            if (op == opMin ? a < b : b < a) dst = src;
          }
        }
        break;
      case dtBoolean:
        if (op == opCount || op == opTrue || op == opFalse) dst += src;
        break;
      case dtInteger:
      case dtDouble:
      case dtDateTime:
        if (op == opMin || op == opMax) {
          if (srcCount > 0 && (before == 0 || (op == opMin ? src < dst : src > dst))) dst = src;
        } else if (op == opCount || (d->DataType() != dtDateTime && (op == opSum || op == opAverage || op == opPercent))) {
          dst += src;
        }
        break;
      case dtBitmap: break;
    }
    bool nonZero = dst != 0;
    if (nonZero && d->DataType() == dtString && (op == opMin || op == opMax))
      nonZero = !d->Strings[size_t(dst) - 1].empty();
    if (nonZero) MarkData(Col, Row);
  }
}

// ---- visible lists -------------------------------------------------------------------

void TKwCube::FrameAxis(std::vector<THeaderNode>& Nodes, const std::vector<int32_t>& Scroll, int Levels, bool Rows) {
  const int count = int(Scroll.size());
  for (int p = 0; p < count; ++p) {
    THeaderNode& n = Nodes[size_t(Scroll[size_t(p)])];
    if (n.Level == -1) {
      n.FrameParts[0] = fpBound;
      continue;
    }
    for (int L = 0; L <= n.Level && L < kMaxLevels; ++L) {
      if (L == Levels - 1) {
        n.FrameParts[size_t(L)] = fpBound;
        continue;
      }
      auto same = [&](int q) {
        if (q < 0 || q >= count) return false;
        const THeaderNode& m = Nodes[size_t(Scroll[size_t(q)])];
        if (m.Level < L || (m.NodeType == ntTotal && m.Level == L)) return false;
        for (int k = 0; k <= L; ++k)
          if (m.KeyRows[size_t(k)] != n.KeyRows[size_t(k)]) return false;
        return true;
      };
      const bool prev = same(p - 1), next = same(p + 1);
      TFramePart part = fpBound;
      if (prev && next) part = Rows ? fpLeftRight : fpTopBottom;
      else if (next) part = Rows ? fpTop : fpLeft;
      else if (prev) part = Rows ? fpBottom : fpRight;
      n.FrameParts[size_t(L)] = part;
    }
  }
}

void TKwCube::BuildScrollArrays() {
  RowScroll.clear();
  ColScroll.clear();
  bool band = false;
  for (int i = 0; i < RowNodeCount; ++i) {
    THeaderNode& n = RowNodes[size_t(i)];
    if ((!EmptyRowsVisible && !n.HasData) || (n.NodeType == ntTotal && !n.ShowTotal)) continue;
    RowScroll.push_back(i);
    n.Banded = band;
    if (n.NodeType == ntData) band = !band;
  }
  for (int i = 0; i < ColNodeCount; ++i) {
    const THeaderNode& n = ColNodes[size_t(i)];
    if ((!EmptyColsVisible && !n.HasData) || (n.NodeType == ntTotal && !n.ShowTotal)) continue;
    ColScroll.push_back(i);
  }
  LastRowNode = int(RowScroll.size()) - 1;
  LastColNode = int(ColScroll.size()) - 1;
  FrameAxis(RowNodes, RowScroll, int(VertOpenColumns.size()), true);
  FrameAxis(ColNodes, ColScroll, int(HorzOpenColumns.size()), false);
  if (CurCol > LastColNode) CurCol = LastColNode;
  const int slots = int(ShownDataColumns.size());
  if (CurRow > (LastRowNode + 1) * slots - 1) CurRow = (LastRowNode + 1) * slots - 1;
}
