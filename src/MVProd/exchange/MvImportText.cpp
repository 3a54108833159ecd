// Reading and splitting the import files.
#include "MVProd/exchange/MvImportText.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <system_error>

#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

bool Blank(char C) {
  const auto u = static_cast<unsigned char>(C);
  return u >= 9 && u <= 32;
}

std::string Trimmed(std::string_view S) {
  size_t b = 0, e = S.size();
  while (b < e && Blank(S[b])) ++b;
  while (e > b && Blank(S[e - 1])) --e;
  return std::string(S.substr(b, e - b));
}

}  // namespace

std::vector<std::string> SplitImportLines(std::string_view Text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] != '\r' && Text[i] != '\n') continue;
    lines.emplace_back(Text.substr(start, i - start));
    if (Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < Text.size()) lines.emplace_back(Text.substr(start));
  return lines;
}

std::vector<std::string> SplitImportFields(std::string_view Line, char Separator) {
  std::vector<std::string> fields;
  bool blank = true;
  for (char c : Line) blank = blank && Blank(c);
  if (blank) return fields;
  size_t start = 0;
  for (;;) {
    const size_t at = Line.find(Separator, start);
    fields.push_back(Trimmed(Line.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start)));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return fields;
}

bool LoadImportFile(const std::string& Path, std::vector<std::string>& Lines) {
  std::ifstream in(Path, std::ios::binary);
  if (Path.empty() || !in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  if (!IsValidUtf8(s)) s = Win1252ToUtf8(s);
  Lines = SplitImportLines(s);
  return true;
}

double ImportDecimal(const std::string& Field) {
  double value = 0;
  const char* b = Field.data();
  const char* e = b + Field.size();
  if (b != e && *b == '+') ++b;
  const auto [end, ec] = std::from_chars(b, e, value);
  return ec == std::errc() && end == e && b != e ? value : 0;
}

int64_t ImportWhole(const std::string& Field) {
  int64_t value = 0;
  const char* b = Field.data();
  const char* e = b + Field.size();
  if (b != e && *b == '+') ++b;
  const auto [end, ec] = std::from_chars(b, e, value);
  return ec == std::errc() && end == e && b != e ? value : 0;
}

void TImportRun::Write(const std::string& Line, bool Error) {
  if (Error) Correct = false;
  if (Log) Log(Line);
}

int ImportCycle(int64_t Value) { return Value <= 0 ? 5000 : static_cast<int>(Value); }

int64_t ImportInsertRow(const char* Table, const char* Key, const std::function<void(TKwCustomQuery&)>& Set) {
  TKwCustomQuery q(nullptr);
  q.OpenQuery(SqlFormat("SELECT * FROM %s WHERE %s=0", {SqlIdent(Table), SqlIdent(Key)}, SessionEngine));
  q.Insert();
  Set(q);
  q.Post();
  // A refused record leaves the query inserting: the import stops there.
  if (InEditModes(q.State)) throw Exception(std::string("Enregistrement impossible dans ") + Table);
  const auto id = static_cast<int64_t>(q.Field(Key)->GetAsID());
  return id != 0 ? id : static_cast<int64_t>(q.LastPostID);
}
