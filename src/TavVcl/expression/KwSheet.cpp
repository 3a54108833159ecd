#include "TavVcl/expression/KwSheet.h"

#include <algorithm>

#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwText.h"
#include "platform/gui/Streaming.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr const char* kDefaultFormat = "# ##0.00";
constexpr const char* kSommeError = "SOMME : référence de cellule attendue";

enum : int32_t { efCell = 1, efRangeRef = 2, efSomme = 3, efRangeName = 4, efName = 5 };

using NodePtr = std::unique_ptr<TNode>;

PNode Immediate(int value) {
  PNode n = TKwCustomXPress::NewNode();
  n->Kind = opImmediat;
  n->Type = n->Value.Type = FIntegerType;
  n->Value.VInteger = value;
  return n;
}

PNode Immediate(const std::string& text) {
  PNode n = TKwCustomXPress::NewNode();
  n->Kind = opImmediat;
  n->Type = n->Value.Type = FStringType;
  n->Value.VString = text;
  return n;
}

PNode ExtFunc(TKwType type, int32_t id, PNode left, PNode right = nullptr) {
  PNode n = TKwCustomXPress::NewNode();
  n->Kind = opExtFunc;
  n->Type = type;
  n->Value.VInteger = id;
  n->Left = left;
  n->Right = right;
  return n;
}

bool IsExt(PNode n, int32_t id) { return n && n->Kind == opExtFunc && n->Value.VInteger == id; }

std::string NoBlanks(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

// The number test of a stored value.
bool IsNumber(const std::string& s) { return IsNumeric(NoBlanks(s)); }

}  // namespace

// ---- expression object -------------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwGridXPress, TKwXPress, m) {}

TKwGridXPress::TKwGridXPress(TComponent* AOwner, TKwSheet* ASheet) : TKwXPress(AOwner), Sheet(ASheet) {}

PNode TKwGridXPress::GetExternalSym() {
  const std::string name = SToken();
  const std::string upper = UpperCase(name);
  if (upper == "SOMME") {
    NextToken();
    CheckSToken("(");
    NextToken();
    struct RangeGuard {
      bool& Flag;
      explicit RangeGuard(bool& f) : Flag(f) { Flag = true; }
      ~RangeGuard() { Flag = false; }
    };
    NodePtr first, second;
    {
      RangeGuard guard(RangeMode);
      first.reset(SimpleExpr());
      CheckSToken(",");
      NextToken();
      second.reset(SimpleExpr());
      CheckSToken(")");
    }
    if (!IsExt(first.get(), efRangeRef) || !(IsExt(second.get(), efRangeRef) || IsExt(second.get(), efRangeName)))
      Error(kSommeError);
    if (Refs) {
      TSheetRef r;
      r.Col = first->Left->Value.VInteger;
      r.Row = first->Right->Value.VInteger;
      if (second->Value.VInteger == efRangeRef) {
        r.Kind = TSheetRef::rkRange;
        r.Col2 = second->Left->Value.VInteger;
        r.Row2 = second->Right->Value.VInteger;
      } else {
        r.Kind = TSheetRef::rkRangeToName;
        r.Name = second->Left->Value.VString;
      }
      Refs->push_back(r);
    }
    return ExtFunc(FExtendedType, efSomme, first.release(), second.release());
  }
  if (Sheet && Sheet->Names.IndexOfName(name) >= 0) {
    if (!RangeMode && Refs) Refs->push_back({TSheetRef::rkName, 0, 0, 0, 0, name});
    return ExtFunc(FVariantType, RangeMode ? efRangeName : efName, Immediate(name));
  }
  int col, row;
  if (TKwSheet::ParseCellRef(upper, col, row)) {
    if (!RangeMode && Refs) Refs->push_back({TSheetRef::rkCell, col, row, 0, 0, {}});
    return RangeMode ? ExtFunc(FIntegerType, efRangeRef, Immediate(col), Immediate(row))
                     : ExtFunc(FVariantType, efCell, Immediate(col), Immediate(row));
  }
  return nullptr;
}

// ---- sheet -------------------------------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwSheet, TComponent, m) {}

TKwSheet::TKwSheet(TComponent* AOwner) : TComponent(AOwner), FXPress(new TKwGridXPress(this, this)) {
  SetDefaultRowHeight(17);
  SetDefaultColWidth(80);
  SetColCount(21);
  SetRowCount(101);
  SetColWidths(0, 30);
  FXPress->SetExtFunc([this](TObject*, TKwVm& vm, int32_t id) { ExternalFunc(vm, id); });
}

TKwSheet::~TKwSheet() { ClearData(); }

void TKwSheet::SetColCount(int Value) {
  FColCount = std::max(Value, 1);
  FColWidths.resize(static_cast<size_t>(FColCount), FDefaultColWidth);
}

void TKwSheet::SetRowCount(int Value) {
  FRowCount = std::max(Value, 1);
  FRowHeights.resize(static_cast<size_t>(FRowCount), FDefaultRowHeight);
}

void TKwSheet::SetDefaultColWidth(int Value) {
  FDefaultColWidth = Value;
  std::fill(FColWidths.begin(), FColWidths.end(), Value);
}

void TKwSheet::SetDefaultRowHeight(int Value) {
  FDefaultRowHeight = Value;
  std::fill(FRowHeights.begin(), FRowHeights.end(), Value);
}

const TCellInfo* TKwSheet::FindInfo(int ACol, int ARow) const {
  auto it = FCells.find({ARow, ACol});
  return it == FCells.end() ? nullptr : it->second.get();
}

TCellInfo& TKwSheet::GetInfo(int ACol, int ARow) {
  if (ACol < 0 || ARow < 0 || ACol >= FColCount || ARow >= FRowCount)
    throw Exception(Format("Cellule hors de la feuille : %d, %d", {ACol, ARow}));
  auto& slot = FCells[{ARow, ACol}];
  if (!slot) {
    slot = std::make_unique<TCellInfo>();
    slot->Locked = DefaultLocked;
  }
  return *slot;
}

char TKwSheet::GetAlignment(int ACol, int ARow) const {
  const TCellInfo* i = FindInfo(ACol, ARow);
  return !i || i->Alignment == ' ' ? 'L' : i->Alignment;
}

void TKwSheet::SetAlignment(int ACol, int ARow, char Value) {
  TCellInfo& i = GetInfo(ACol, ARow);
  if (i.AutoCheck) return;
  i.Alignment = Value == 'C' || Value == 'L' || Value == 'R' ? Value : ' ';
}

bool TKwSheet::GetAutoCheck(int ACol, int ARow) const {
  const TCellInfo* i = FindInfo(ACol, ARow);
  return i && i->AutoCheck;
}

void TKwSheet::SetAutoCheck(int ACol, int ARow, bool Value) {
  TCellInfo& i = GetInfo(ACol, ARow);
  i.AutoCheck = Value;
  i.Alignment = 'C';
  if (!i.Value.empty()) SetValue(ACol, ARow, std::string(1, CheckChar));
  InternalRecalc();
}

TColor TKwSheet::GetBkColor(int ACol, int ARow) const {
  const TCellInfo* i = FindInfo(ACol, ARow);
  return i ? i->BkColor : clNone;
}

void TKwSheet::SetBkColor(int ACol, int ARow, TColor Value) { GetInfo(ACol, ARow).BkColor = Value == Color ? clNone : Value; }

bool TKwSheet::GetDivError(int ACol, int ARow) const {
  const TCellInfo* i = FindInfo(ACol, ARow);
  return !i || i->DivError;
}

void TKwSheet::SetDivError(int ACol, int ARow, bool Value) { GetInfo(ACol, ARow).DivError = Value; }

TColor TKwSheet::GetFontColor(int ACol, int ARow) const {
  const TCellInfo* i = FindInfo(ACol, ARow);
  return i ? i->FontColor : clNone;
}

void TKwSheet::SetFontColor(int ACol, int ARow, TColor Value) { GetInfo(ACol, ARow).FontColor = Value; }

TFontStyles TKwSheet::GetFontStyles(int ACol, int ARow) const {
  const TCellInfo* i = FindInfo(ACol, ARow);
  return i ? i->FontStyles : 0;
}

void TKwSheet::SetFontStyles(int ACol, int ARow, TFontStyles Value) { GetInfo(ACol, ARow).FontStyles = Value; }

std::string TKwSheet::GetFormat(int ACol, int ARow) const {
  const TCellInfo* i = FindInfo(ACol, ARow);
  return i ? i->Format : std::string();
}

void TKwSheet::SetFormat(int ACol, int ARow, const std::string& Value) { GetInfo(ACol, ARow).Format = Value; }

std::string TKwSheet::GetFormula(int ACol, int ARow) const {
  const TCellInfo* i = FindInfo(ACol, ARow);
  if (!i) return {};
  return i->Formula.empty() ? i->Value : "=" + i->Formula;
}

bool TKwSheet::GetHidden(int ACol, int ARow) const {
  const TCellInfo* i = FindInfo(ACol, ARow);
  return i && i->Hidden;
}

void TKwSheet::SetHidden(int ACol, int ARow, bool Value) { GetInfo(ACol, ARow).Hidden = Value; }

bool TKwSheet::GetEditing(int ACol, int ARow) const {
  const TCellInfo* i = FindInfo(ACol, ARow);
  return i && i->Editing;
}

void TKwSheet::SetEditing(int ACol, int ARow, bool Value) { GetInfo(ACol, ARow).Editing = Value; }

bool TKwSheet::GetLocked(int ACol, int ARow) const {
  const TCellInfo* i = FindInfo(ACol, ARow);
  return i ? i->Locked : DefaultLocked;
}

void TKwSheet::SetLocked(int ACol, int ARow, bool Value) { GetInfo(ACol, ARow).Locked = Value; }

std::string TKwSheet::GetNames(int ACol, int ARow) const {
  const TCellInfo* i = FindInfo(ACol, ARow);
  return i ? i->Names : std::string();
}

void TKwSheet::SetNames(int ACol, int ARow, const std::string& Name) {
  TCellInfo& i = GetInfo(ACol, ARow);
  const int old = Names.IndexOfName(Name);
  if (old >= 0) Names.Delete(old);
  i.Names = Name;
  Names.Add(Name + "=" + ColumnLetters(ACol) + std::to_string(ARow));
  InternalRecalc();
}

std::string TKwSheet::GetValue(int ACol, int ARow) const {
  const TCellInfo* i = FindInfo(ACol, ARow);
  return i ? i->Value : std::string();
}

void TKwSheet::SetValue(int ACol, int ARow, const std::string& Text) {
  TCellInfo& i = GetInfo(ACol, ARow);
  std::string text = Text;
  if (i.AutoCheck && !text.empty()) text = std::string(1, CheckChar);
  if (!text.empty() && text[0] == '=') {
    SetFormula(i, text.substr(1));
  } else {
    i.Value = text;
    i.Formula.clear();
    i.Code.clear();
    i.Refs.clear();
  }
  InternalRecalc();
}

void TKwSheet::SetFormula(TCellInfo& Info, const std::string& Text) {
  Info.Value.clear();
  Info.Formula = Text;
  // A formula that does not compile leaves no code of the previous one.
  Info.Code.clear();
  Info.Refs.clear();
  std::vector<TSheetRef> refs;
  FXPress->Refs = &refs;
  try {
    FXPress->SetExpression(Text);
    FXPress->Compile();
  } catch (...) {
    FXPress->Refs = nullptr;
    throw;
  }
  FXPress->Refs = nullptr;
  const int size = FXPress->GetCode(nullptr);
  Info.Code.resize(static_cast<size_t>(size));
  FXPress->GetCode(Info.Code.data());
  Info.Refs = std::move(refs);
}

std::string TKwSheet::GetCurrentCell() const { return ColumnLetters(Col) + std::to_string(Row); }

void TKwSheet::ClearData() {
  for (auto it = FCells.begin(); it != FCells.end();) {
    if (it->first.first > 0 && it->first.second > 0)
      it = FCells.erase(it);
    else
      ++it;
  }
}

void TKwSheet::BeginUpdate() { FUpdateCount++; }

void TKwSheet::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0) InternalRecalc();
}

void TKwSheet::Recalc() {
  const int saved = FUpdateCount;
  FUpdateCount = 0;
  try {
    InternalRecalc();
  } catch (...) {
    FUpdateCount = saved;
    throw;
  }
  FUpdateCount = saved;
}

int TKwSheet::SelectionCount() const {
  return (Selection.Right - Selection.Left + 1) * (Selection.Bottom - Selection.Top + 1);
}

std::string TKwSheet::GetEditText(int ACol, int ARow) const { return GetValue(ACol, ARow); }

void TKwSheet::SetEditText(int ACol, int ARow, const std::string& Text) {
  std::string text = RTrim(Text);
  if (OnTextChanging) OnTextChanging(this, text);
  SetValue(ACol, ARow, IsNumber(text) ? "=" + text : text);
  if (FUpdateCount != 0) Recalc();
}

// ---- references ---------------------------------------------------------------------

std::string TKwSheet::ColumnLetters(int ACol) {
  const int n = std::clamp(ACol, 1, 255);
  if (n <= 26) return std::string(1, static_cast<char>('A' + n - 1));
  return {static_cast<char>('A' + (n - 1) / 26 - 1), static_cast<char>('A' + (n - 1) % 26)};
}

bool TKwSheet::ParseCellRef(std::string_view Text, int& ACol, int& ARow) {
  if (Text.size() < 2 || Text.size() > 5) return false;
  const auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
  if (!upper(Text[0])) return false;
  size_t i = 1;
  int col = Text[0] - 'A' + 1;
  if (upper(Text[1])) {
    col = col * 26 + (Text[1] - 'A' + 1);
    i = 2;
  }
  const std::string_view rest = Text.substr(i);
  if (rest.empty() || rest[0] < '0' || rest[0] > '9') return false;
  int row = 0;
  for (char c : rest) {
    if (c < '0' || c > '9') return false;
    row = row * 10 + (c - '0');
  }
  if (row < 1 || row > 9999) return false;
  ACol = col;
  ARow = row;
  return true;
}

bool TKwSheet::NamedCell(const std::string& Name, int& ACol, int& ARow) const {
  const int i = Names.IndexOfName(Name);
  return i >= 0 && ParseCellRef(Names.ValueFromIndex(i), ACol, ARow);
}

Variant TKwSheet::CellValue(int ACol, int ARow) const {
  const TCellInfo* i = FindInfo(ACol, ARow);
  if (!i) return Variant(std::string());
  if (IsNumber(i->Value)) return Variant(StrToFloatEx(i->Value));
  return Variant(i->Value);
}

void TKwSheet::ExternalFunc(TKwVm& Vm, int32_t Identifier) {
  switch (Identifier) {
    case efCell: {
      const int row = Vm.Pop().AsInteger();
      const int col = Vm.Pop().AsInteger();
      Vm.Push(CellValue(col, row));
      return;
    }
    case efRangeRef: return;
    case efSomme: {
      const int row2 = Vm.Pop().AsInteger(), col2 = Vm.Pop().AsInteger();
      const int row1 = Vm.Pop().AsInteger(), col1 = Vm.Pop().AsInteger();
      long double sum = 0;
      for (auto it = FCells.lower_bound({row1, col1}); it != FCells.end() && it->first.first <= row2; ++it) {
        const int c = it->first.second;
        if (c < col1 || c > col2 || !IsNumber(it->second->Value)) continue;
        try {
          sum += StrToFloatEx(it->second->Value);
        } catch (const Exception&) {
          // a value that does not convert is left out of the sum
        }
      }
      Vm.Push(Variant(static_cast<double>(sum)));
      return;
    }
    case efRangeName:
    case efName: {
      const std::string name = VarToStr(Vm.Pop());
      int col = 0, row = 0;
      NamedCell(name, col, row);
      if (Identifier == efName) {
        Vm.Push(CellValue(col, row));
      } else {
        Vm.Push(Variant(col));
        Vm.Push(Variant(row));
      }
      return;
    }
    default: throw EKwXPressError(Format("fonction externe inconnue : %d", {Identifier}));
  }
}

// ---- recalculation ----------------------------------------------------------------------

void TKwSheet::EvaluateCell(TCellInfo& Info) {
  try {
    FXPress->SetCode(Info.Code.data(), static_cast<int>(Info.Code.size()));
    FXPress->Vm().DivZeroText = Info.DivError;
    FXPress->Execute();
    std::string value = VarToStr(FXPress->Value());
    if (value == "#ERRDIV#") {
      value = "ERROR";
    } else if (IsNumber(value)) {
      value = NoBlanks(FormatFloatEx(Info.Format.empty() ? kDefaultFormat : Info.Format, StrToFloatEx(value)));
    }
    Info.Value = value;
  } catch (const std::exception&) {
    Info.Value = "ERROR";
  }
}

// Formula cells run after the formula cells they read (rows first, then
// columns, among cells that do not depend on each other); the cells of a
// cycle show "ERROR".
void TKwSheet::InternalRecalc() {
  if (FUpdateCount >= 1) return;
  struct Item {
    int Col, Row;
    TCellInfo* Info;
  };
  std::vector<Item> items;
  std::map<std::pair<int, int>, int> index;
  for (auto& [key, info] : FCells) {
    const auto [row, col] = key;
    if (row < 1 || col < 1 || row >= FRowCount || col >= FColCount || info->Code.empty()) continue;
    index[key] = static_cast<int>(items.size());
    items.push_back({col, row, info.get()});
  }
  const int n = static_cast<int>(items.size());
  std::vector<std::vector<int>> deps(static_cast<size_t>(n));
  const auto addBlock = [&](std::vector<int>& out, int c1, int r1, int c2, int r2) {
    for (auto it = index.lower_bound({r1, c1}); it != index.end() && it->first.first <= r2; ++it)
      if (it->first.second >= c1 && it->first.second <= c2) out.push_back(it->second);
  };
  for (int k = 0; k < n; k++) {
    for (const TSheetRef& r : items[static_cast<size_t>(k)].Info->Refs) {
      int c = r.Col, row = r.Row, c2 = r.Col2, r2 = r.Row2;
      switch (r.Kind) {
        case TSheetRef::rkCell: addBlock(deps[static_cast<size_t>(k)], c, row, c, row); break;
        case TSheetRef::rkName:
          if (NamedCell(r.Name, c, row)) addBlock(deps[static_cast<size_t>(k)], c, row, c, row);
          break;
        case TSheetRef::rkRangeToName:
          c2 = r2 = 0;
          NamedCell(r.Name, c2, r2);
          [[fallthrough]];
        case TSheetRef::rkRange: addBlock(deps[static_cast<size_t>(k)], c, row, c2, r2); break;
      }
    }
  }
  // Depth-first, iteratively: a long chain of references does not deepen
  // the call stack.
  std::vector<int> state(static_cast<size_t>(n), 0);  // 0 new, 1 on the path, 2 done
  std::vector<bool> cyclic(static_cast<size_t>(n), false);
  std::vector<int> order;
  std::vector<std::pair<int, size_t>> path;
  for (int s = 0; s < n; s++) {
    if (state[static_cast<size_t>(s)] != 0) continue;
    state[static_cast<size_t>(s)] = 1;
    path.push_back({s, 0});
    while (!path.empty()) {
      auto& [k, next] = path.back();
      const auto& d = deps[static_cast<size_t>(k)];
      if (next < d.size()) {
        const int m = d[next++];
        if (state[static_cast<size_t>(m)] == 0) {
          state[static_cast<size_t>(m)] = 1;
          path.push_back({m, 0});
        } else if (state[static_cast<size_t>(m)] == 1) {
          for (size_t p = path.size(); p-- > 0;) {
            cyclic[static_cast<size_t>(path[p].first)] = true;
            if (path[p].first == m) break;
          }
        }
        continue;
      }
      state[static_cast<size_t>(k)] = 2;
      order.push_back(k);
      path.pop_back();
    }
  }
  for (int k : order) {
    TCellInfo& info = *items[static_cast<size_t>(k)].Info;
    if (cyclic[static_cast<size_t>(k)])
      info.Value = "ERROR";
    else
      EvaluateCell(info);
  }
}

// ---- stored form ---------------------------------------------------------------------------

void TKwSheet::WriteToStream(TStream& Stream) {
  std::string out;
  TWriter w(out);
  w.WriteInteger(100);
  w.WriteListBegin();
  w.WriteStr("DCW");
  w.WriteInteger(FDefaultColWidth);
  w.WriteStr("DRH");
  w.WriteInteger(FDefaultRowHeight);
  w.WriteStr("GCC");
  w.WriteInteger(FColCount);
  w.WriteStr("GRC");
  w.WriteInteger(FRowCount);
  w.WriteStr("CWS");
  w.WriteListBegin();
  for (int c = 1; c < FColCount; c++)
    if (ColWidths(c) != FDefaultColWidth) {
      w.WriteInteger(c);
      w.WriteInteger(ColWidths(c));
    }
  w.WriteListEnd();
  w.WriteStr("RHS");
  w.WriteListBegin();
  for (int r = 1; r < FRowCount; r++)
    if (RowHeights(r) != FDefaultRowHeight) {
      w.WriteInteger(r);
      w.WriteInteger(RowHeights(r));
    }
  w.WriteListEnd();
  w.WriteStr("DLK");
  w.WriteBoolean(DefaultLocked);
  w.WriteListEnd();
  w.WriteListBegin();
  for (auto& [key, info] : FCells) {
    const auto [row, col] = key;
    if (row < 1 || col < 1 || row >= FRowCount || col >= FColCount) continue;
    const TCellInfo& i = *info;
    w.WriteInteger(col);
    w.WriteInteger(row);
    w.WriteListBegin();
    if (i.Alignment != ' ') {
      w.WriteStr("ALG");
      w.WriteChar(std::string(1, i.Alignment));
    }
    if (i.AutoCheck) w.WriteStr("ACK");
    if (i.BkColor != clNone && i.BkColor != Color) {
      w.WriteStr("BKC");
      w.WriteInteger(i.BkColor);
    }
    if (i.FontStyles != 0) {
      w.WriteStr("FTS");
      const auto style = [&](TFontStyle s, char letter) { return (i.FontStyles & (1 << s)) ? letter : ' '; };
      w.WriteString(std::string{style(fsBold, 'B'), style(fsItalic, 'I'), style(fsUnderline, 'U'),
                                style(fsStrikeOut, 'S')});
    }
    if (!i.Formula.empty()) {
      w.WriteStr("FML");
      w.WriteString(i.Formula);
    } else if (!i.Value.empty()) {
      w.WriteStr("VAL");
      w.WriteString(i.Value);
    }
    if (!i.Names.empty()) {
      w.WriteStr("NME");
      w.WriteString(i.Names);
    }
    if (i.Locked) w.WriteStr("LOK");
    if (i.FontColor != clNone && i.FontColor != 0) {
      w.WriteStr("FTC");
      w.WriteInteger(i.FontColor);
    }
    if (i.Hidden) w.WriteStr("HID");
    if (i.Editing) w.WriteStr("EDI");
    if (!i.Format.empty()) {
      w.WriteStr("FMT");
      w.WriteString(i.Format);
    }
    w.WriteListEnd();
  }
  w.WriteListEnd();
  Stream.WriteBuffer(out.data(), static_cast<int64_t>(out.size()));
}

void TKwSheet::ReadFromStream(TStream& Stream) {
  std::string data(static_cast<size_t>(std::max<int64_t>(Stream.Size() - Stream.Position(), 0)), '\0');
  Stream.ReadBuffer(data.data(), static_cast<int64_t>(data.size()));
  TReader r(data);
  // A tag this reader does not know would leave its value unread and the
  // rest of the stream misread: the load stops instead.
  const auto unknown = [](const std::string& tag) {
    throw EReadError(Format("Feuille de calcul : étiquette inconnue '%s'", {tag}));
  };
  r.ReadInteger();  // format version
  r.ReadListBegin();
  while (!r.EndOfList()) {
    const std::string tag = r.ReadStr();
    if (tag == "DCW") {
      SetDefaultColWidth(r.ReadInteger());
    } else if (tag == "DRH") {
      SetDefaultRowHeight(r.ReadInteger());
    } else if (tag == "GCC") {
      SetColCount(r.ReadInteger());
    } else if (tag == "GRC") {
      SetRowCount(r.ReadInteger());
    } else if (tag == "CWS" || tag == "RHS") {
      r.ReadListBegin();
      while (!r.EndOfList()) {
        const int at = r.ReadInteger();
        const int size = r.ReadInteger();
        if (tag == "CWS" && at >= 0 && at < FColCount) SetColWidths(at, size);
        if (tag == "RHS" && at >= 0 && at < FRowCount) SetRowHeights(at, size);
      }
      r.ReadListEnd();
    } else if (tag == "DLK") {
      DefaultLocked = r.ReadBoolean();
    } else {
      unknown(tag);
    }
  }
  r.ReadListEnd();
  SetRowHeights(0, 17);
  SetColWidths(0, 25);
  // Formulas compile once every cell is read: a formula may use a name
  // given further on.
  std::vector<std::pair<TCellInfo*, std::string>> formulas;
  r.ReadListBegin();
  while (!r.EndOfList()) {
    const int col = r.ReadInteger();
    const int row = r.ReadInteger();
    TCellInfo& i = GetInfo(col, row);
    i.Locked = false;
    r.ReadListBegin();
    while (!r.EndOfList()) {
      const std::string tag = r.ReadStr();
      if (tag == "ALG") {
        const std::string a = r.ReadChar();
        i.Alignment = a.empty() ? ' ' : a[0];
      } else if (tag == "ACK") {
        i.AutoCheck = true;
      } else if (tag == "BKC") {
        i.BkColor = r.ReadInteger();
      } else if (tag == "FTS") {
        const std::string s = r.ReadString();
        TFontStyles styles = 0;
        const char letters[] = {'B', 'I', 'U', 'S'};
        for (size_t k = 0; k < 4 && k < s.size(); k++)
          if (s[k] == letters[k]) styles |= static_cast<TFontStyles>(1 << k);
        i.FontStyles = styles;
      } else if (tag == "FML") {
        i.Formula = r.ReadString();
        formulas.push_back({&i, i.Formula});
      } else if (tag == "VAL") {
        i.Value = r.ReadString();
      } else if (tag == "NME") {
        i.Names = r.ReadString();
        const int old = Names.IndexOfName(i.Names);
        if (old >= 0) Names.Delete(old);
        Names.Add(i.Names + "=" + ColumnLetters(col) + std::to_string(row));
      } else if (tag == "LOK") {
        i.Locked = true;
      } else if (tag == "FTC") {
        i.FontColor = r.ReadInteger();
      } else if (tag == "HID") {
        i.Hidden = true;
      } else if (tag == "EDI") {
        i.Editing = true;
      } else if (tag == "FMT") {
        i.Format = r.ReadString();
      } else {
        unknown(tag);
      }
    }
    r.ReadListEnd();
  }
  r.ReadListEnd();
  for (auto& [info, text] : formulas) SetFormula(*info, text);
  InternalRecalc();
}

void TKwSheet::LoadFromFile(const std::string& FileName) {
  TMemoryStream m;
  m.LoadFromFile(FileName);
  ReadFromStream(m);
}

void TKwSheet::SaveToFile(const std::string& FileName) {
  TMemoryStream m;
  WriteToStream(m);
  m.SaveToFile(FileName);
}
