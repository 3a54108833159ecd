// The editors' info texts.
#include "TavStudio/editors/UEditorCodecs.h"

#include <algorithm>

#include "TavVcl/foundation/KwNumbers.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {
// Text split at Sep, each item trimmed; nothing for an empty text.
std::vector<std::string> SplitTrimmed(const std::string& Text, const std::string& Sep) {
  std::vector<std::string> items;
  if (Text.empty()) return items;
  size_t start = 0;
  while (true) {
    const size_t at = Text.find(Sep, start);
    items.push_back(Trim(Text.substr(start, at == std::string::npos ? std::string::npos : at - start)));
    if (at == std::string::npos) break;
    start = at + Sep.size();
  }
  return items;
}

std::string Join(const std::vector<std::string>& Items, const std::string& Sep) {
  std::string out;
  for (size_t i = 0; i < Items.size(); ++i) out += (i ? Sep : std::string()) + Items[i];
  return out;
}

void SplitPair(const std::string& Item, std::string& Name, std::string& Value) {
  const size_t eq = Item.find('=');
  Name = eq == std::string::npos ? Item : Item.substr(0, eq);
  Value = eq == std::string::npos ? std::string() : Item.substr(eq + 1);
}

bool IsDecimal(const std::string& S) {
  return !S.empty() && std::all_of(S.begin(), S.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string TwoDigits(int N) { return Format("%.02d", {N}); }
}  // namespace

// ---- info 12 ------------------------------------------------------------------------

TPrintSettings DecodePrintSettings(const std::string& Info) {
  TPrintSettings s;
  const std::vector<std::string> f = SplitTrimmed(Info, "~");
  if (f.size() < 6) return s;
  s.Top = f[0];
  s.Bottom = f[1];
  s.Left = f[2];
  s.Right = f[3];
  s.Portrait = f[4];
  s.Landscape = f[5];
  if (f.size() >= 8) {
    s.FontName = f[6];
    s.FontSize = f[7];
  }
  return s;
}

std::string EncodePrintSettings(const TPrintSettings& S) {
  return Join({S.Top, S.Bottom, S.Left, S.Right, S.Portrait, S.Landscape, S.FontName, S.FontSize}, "~");
}

// ---- info 15 ------------------------------------------------------------------------

TVarPairs DecodeVariables(const std::string& Info) {
  TVarPairs vars;
  for (const std::string& item : SplitTrimmed(Info, "\x05")) {
    if (item.empty()) continue;
    std::string name, value;
    SplitPair(item, name, value);
    vars.emplace_back(name, value);
  }
  return vars;
}

std::string EncodeVariables(const TVarPairs& Vars) {
  std::vector<std::string> items;
  for (const auto& [name, value] : Vars) items.push_back(name + "=" + value);
  return Join(items, "\x05");
}

std::string WrapVariableName(const std::string& Name) {
  if (Name.size() >= 2 && Name.front() == '$' && Name.back() == '$') return Name;
  return "$" + Name + "$";
}

std::string SetVariable(const std::string& Info, const std::string& Name, const std::string& Value) {
  TVarPairs vars = DecodeVariables(Info);
  auto it = std::find_if(vars.begin(), vars.end(), [&](const auto& p) { return SameText(p.first, Name); });
  if (Value.empty()) {
    if (it != vars.end()) vars.erase(it);
  } else if (it != vars.end()) {
    it->second = Value;
  } else {
    vars.emplace_back(Name, Value);
  }
  return EncodeVariables(vars);
}

// ---- info 16 ------------------------------------------------------------------------

TUserFields DecodeUserFields(const std::string& Info) {
  TUserFields f;
  std::vector<std::string> items = SplitTrimmed(Info.empty() ? std::string("?ID=0") : Info, "~");
  for (size_t i = 0; i < items.size(); ++i) {
    std::string name, value;
    SplitPair(items[i], name, value);
    if (i == 0 && name == "?ID") {
      f.NextId = StrToIntDef(value, 0);
      continue;
    }
    if (name.empty()) continue;
    f.Fields.push_back({name, StrToInt(value)});
    f.NextId = std::max(f.NextId, f.Fields.back().Id);
  }
  return f;
}

std::string EncodeUserFields(const TUserFields& F) {
  std::string out = "?ID=" + IntToStr(F.NextId);
  for (const TUserField& field : F.Fields) out += "~" + field.Name + "=" + IntToStr(field.Id);
  return out;
}

bool ValidUserFieldName(const std::string& Name) {
  if (Name.empty() || (Name[0] >= '0' && Name[0] <= '9')) return false;
  return std::all_of(Name.begin(), Name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

bool AddUserField(TUserFields& F, const std::string& Name) {
  for (const TUserField& field : F.Fields)
    if (SameText(field.Name, Name)) return false;
  F.Fields.push_back({Name, ++F.NextId});
  return true;
}

// ---- info 7 -------------------------------------------------------------------------

std::vector<std::string> UserFieldValues(const std::string& Info, const TUserFields& Fields) {
  std::vector<std::string> values(Fields.Fields.size());
  std::vector<bool> byId(Fields.Fields.size(), false);
  for (const std::string& item : SplitTrimmed(Info, "\x06")) {
    std::string key, value;
    SplitPair(item, key, value);
    if (key.empty()) continue;
    for (size_t i = 0; i < Fields.Fields.size(); ++i) {
      const TUserField& field = Fields.Fields[i];
      if (IsDecimal(key) ? StrToIntDef(key, -1) == field.Id : SameText(key, field.Name)) {
        // An entry by name wins over an old one by identifier.
        if (!IsDecimal(key) || !byId[i]) values[i] = value;
        if (!IsDecimal(key)) byId[i] = true;
      }
    }
  }
  return values;
}

std::string EncodeUserFieldValues(const TUserFields& Fields, const std::vector<std::string>& Values) {
  std::vector<std::string> items;
  for (size_t i = 0; i < Fields.Fields.size(); ++i)
    items.push_back(Fields.Fields[i].Name + "=" + (i < Values.size() ? Values[i] : std::string()));
  return Join(items, "\x06");
}

// ---- enumerations -------------------------------------------------------------------

std::vector<TEnumRow> DecodeEnumeration(const std::string& Info) {
  std::vector<std::string> lines;
  if (Info.find('\x01') != std::string::npos) {
    lines = SplitTrimmed(Info, "\x01");
  } else {
    std::string text = Info;
    size_t start = 0;
    while (!text.empty()) {
      const size_t at = text.find("\r\n", start);
      lines.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
      if (at == std::string::npos) break;
      start = at + 2;
    }
  }
  std::vector<TEnumRow> rows(EnumRows);
  for (int r = 0; r < EnumRows; ++r) {
    std::vector<std::string> f;
    if (r < static_cast<int>(lines.size())) {
      const std::string& line = lines[r];
      size_t start = 0;
      while (true) {
        const size_t at = line.find('\x02', start);
        f.push_back(line.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
      }
    }
    f.resize(std::max<size_t>(f.size(), 3));
    int n = 0;
    rows[r].Number = TwoDigits(TryStrToInt(Trim(f[0]), n) ? n : r + 1);
    rows[r].Value1 = f[1];
    rows[r].Value2 = f[2];
  }
  return rows;
}

std::string EncodeEnumeration(const std::vector<TEnumRow>& Rows) {
  std::vector<std::string> lines;
  for (int r = 0; r < EnumRows; ++r) {
    TEnumRow row = r < static_cast<int>(Rows.size()) ? Rows[r] : TEnumRow{TwoDigits(r + 1), "", ""};
    lines.push_back(row.Number + '\x02' + row.Value1 + '\x02' + row.Value2);
  }
  return Join(lines, "\r\n");
}

std::string EnumSortKey(const TEnumRow& Row, int Column) {
  if (Column == 0) return Row.Number;
  const std::string& value = Column == 1 ? Row.Value1 : Row.Value2;
  return value.empty() ? std::string("\xFF") + Row.Number : value;
}

void SortEnumeration(std::vector<TEnumRow>& Rows, int Column) {
  std::stable_sort(Rows.begin(), Rows.end(), [Column](const TEnumRow& a, const TEnumRow& b) {
    return CompareText(EnumSortKey(a, Column), EnumSortKey(b, Column)) < 0;
  });
}

int TTypeAhead::Key(char32_t Key, uint64_t NowMs, const std::vector<std::string>& Cells) {
  if (NowMs > FDeadline) FText.clear();
  FDeadline = NowMs + 1000;
  if (Key == 8) {
    if (!FText.empty()) FText = Utf8Copy(FText, 1, Utf8Length(FText) - 1);
  } else if (Key >= 32) {
    FText += AnsiUpperCase(Utf8Encode(Key));
  } else {
    return -1;
  }
  if (FText.empty()) return -1;
  for (size_t i = 0; i < Cells.size(); ++i) {
    const std::string cell = AnsiUpperCase(Cells[i]);
    if (cell.compare(0, FText.size(), FText) == 0) return static_cast<int>(i);
  }
  return -1;
}

void PrintEnumeration(const std::string& Name, const std::string& Info, const std::string& Now,
                      std::vector<std::string>& Lines) {
  Lines.push_back(std::string(90, '-'));
  Lines.push_back(Name + " - " + Now);
  Lines.push_back("#  " + PadRight("Code", 15) + " " + PadRight("Libellé", 50) + " " + PadRight("Power2", 20));
  Lines.push_back("-- " + std::string(15, '-') + " " + std::string(50, '-') + " " + std::string(20, '-'));
  const std::vector<TEnumRow> rows = DecodeEnumeration(Info);
  for (int i = 0; i < EnumRows; ++i) {
    if (Trim(rows[i].Value1).empty()) continue;
    int n = 0;
    if (!TryStrToInt(rows[i].Number, n)) n = i + 1;
    Lines.push_back(Format("%.02d %s %s %d", {n, PadRight(rows[i].Value1, 15), PadRight(rows[i].Value2, 50),
                                               static_cast<int64_t>(Power2(i))}));
  }
  Lines.push_back(std::string());
}

// ---- database -----------------------------------------------------------------------

std::string DbaTestDatabaseName(bool NewObject, const std::string& Engine, const std::string& FullName) {
  if (NewObject) return std::string();
  if (Engine == "MySql") return FullName;
  if (FullName.size() >= 3 && SameText(FullName.substr(0, 3), "DBA")) return FullName.substr(3);
  return FullName;
}
