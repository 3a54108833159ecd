#include "MVProd/shell/MvListFilters.h"

#include <cctype>
#include <cstdio>

#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvUserSettings.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/SysUtils.h"

namespace {

bool IsNameChar(char C) { return std::isalnum(static_cast<unsigned char>(C)) || C == '_'; }

std::string Upper(std::string_view Text) {
  std::string s(Text);
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The expression that Select (upper case) gives the alias Name, or Name.
std::string AliasExpression(const std::string& Name, const std::string& Select) {
  const size_t as = Select.find(" AS " + Upper(Name));
  if (as == std::string::npos) return Name;
  size_t end = as;
  while (end > 1 && Select[end - 1] == ' ') --end;
  size_t begin = end;
  while (begin > 1 && (IsNameChar(Select[begin - 1]) || Select[begin - 1] == '.')) --begin;
  return Select.substr(begin, end - begin);
}

std::string Hex8(int64_t Value) {
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(Value & 0xFFFFFFFF));
  return buf;
}

bool ReadHex(std::string_view Text, int64_t& Value) {
  Value = 0;
  if (Text.size() != 8) return false;
  for (char c : Text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    Value = Value * 16 + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(c) - 'A' + 10);
  }
  return true;
}

}  // namespace

std::string ResolveFilterAliases(std::string_view Condition, std::string_view SelectText) {
  const std::string select = Upper(SelectText);
  std::string out;
  size_t i = 0;
  while (i + 8 < Condition.size()) {  // a position below the length minus 7, from 1
    if (Condition[i + 3] == '_' && Condition[i + 7] == '_') {
      size_t end = i;
      while (end < Condition.size() && IsNameChar(Condition[end])) ++end;
      if (end > i) {
        out += AliasExpression(std::string(Condition.substr(i, end - i)), select);
        i = end;
        continue;
      }
    }
    out += Condition[i++];
  }
  out += Condition.substr(i);
  return out;
}

std::string StdFilterKey(int64_t FtsId) { return "S" + Hex8(FtsId); }

std::string UserFilterKey(int64_t FtsId, int64_t FtuId) { return "U" + Hex8(FtsId) + Hex8(FtuId); }

bool DecodeFilterKey(std::string_view Key, int64_t& FtsId, int64_t& FtuId) {
  FtsId = FtuId = 0;
  if (Key.size() == 9 && Key[0] == 'S') return ReadHex(Key.substr(1, 8), FtsId);
  if (Key.size() == 17 && Key[0] == 'U') return ReadHex(Key.substr(1, 8), FtsId) && ReadHex(Key.substr(9, 8), FtuId);
  return false;
}

std::vector<TFilterChoice> FilterChoices(const std::string& FormName, const std::string& User) {
  TKwCustomQuery q(nullptr);
  q.OpenQuery(SqlFormat("SELECT FTS_ID, FTS_DESI, FTU_ID, FTU_DEFAULT FROM TBLfiltrestd LEFT JOIN TBLfiltreusr ON "
                        "FTU_FTS_ID=FTS_ID AND FTU_USER=%s AND FTU_VALID='X' WHERE FTS_FORMNAME=%s AND (FTS_USER=%s "
                        "OR FTS_USER='' OR FTS_USER IS NULL) ORDER BY FTS_DESI, FTS_ID",
                        {User, FormName, User}, SessionEngine));
  std::vector<TFilterChoice> choices;
  for (int r = 1; r <= q.GetReccount(); ++r) {
    q.Go(r);
    const int64_t fts = q.Field("FTS_ID")->GetAsInteger();
    const int64_t ftu = q.Field("FTU_ID")->GetAsInteger();
    choices.push_back({q.Field("FTS_DESI")->GetAsString(), ftu ? UserFilterKey(fts, ftu) : StdFilterKey(fts),
                       q.Field("FTU_DEFAULT")->GetAsString() == "X"});
  }
  return choices;
}

std::string FilterKeyDefinition(std::string_view Key) {
  int64_t fts = 0, ftu = 0;
  if (!DecodeFilterKey(Key, fts, ftu)) return {};
  // The definitions are blobs: read through a query.
  TKwCustomQuery q(nullptr);
  if (ftu)
    q.OpenQuery(SqlFormat("SELECT FTU_ID, FTU_DEF FROM TBLfiltreusr WHERE FTU_ID=%d", {ftu}, SessionEngine));
  else
    q.OpenQuery(SqlFormat("SELECT FTS_ID, FTS_DEF FROM TBLfiltrestd WHERE FTS_ID=%d", {fts}, SessionEngine));
  if (q.IsEmpty()) return {};
  return q.Field(ftu ? "FTU_DEF" : "FTS_DEF")->GetAsString();
}

void ApplyListFilter(TKwTable& Table, const std::string& FormName, const std::string& Condition,
                     const std::string& Definition, int64_t FtsId) {
  PAR_S.PutItem("WhereFilterManager", ResolveFilterAliases(Condition, Table.SqlText));
  UserFilter(nullptr, &Table, FormName, "SETVAR");
  Table.SetWhereFilterManager(Trim(PAR_S["WhereFilterManager"]));
  // The list's own designed statement, the condition added by the table.
  Table.QueryExec(TSqlText::Trusted(Table.SqlText));

  const std::string user = PAR_S["USER_ID"];
  QueryExec("UPDATE TBLfiltreusr SET FTU_DEFAULT='' WHERE FTU_USER=%s AND FTU_FORMNAME=%s", {user, FormName});
  if (Trim(Condition).empty()) return;
  TKwCustomQuery q(nullptr);
  q.OpenQuery(SqlFormat("SELECT FTU_ID, FTU_USER, FTU_FORMNAME, FTU_FTS_ID, FTU_DEF, FTU_VALID, FTU_DEFAULT FROM "
                        "TBLfiltreusr WHERE FTU_USER=%s AND FTU_FTS_ID=%d",
                        {user, FtsId}, SessionEngine));
  if (q.IsEmpty()) {
    q.Insert();
    q.Field("FTU_USER")->SetAsString(user);
    q.Field("FTU_FORMNAME")->SetAsString(FormName);
    q.Field("FTU_FTS_ID")->SetAsInteger(FtsId);
  } else {
    q.Edit();
  }
  q.Field("FTU_DEFAULT")->SetAsString("X");
  q.Field("FTU_VALID")->SetAsString("X");
  q.Field("FTU_DEF")->SetAsString(Definition);
  q.Post();
}

void InvalidateUserFilters(int64_t FtsId) {
  QueryExec("UPDATE TBLfiltreusr SET FTU_VALID='' WHERE FTU_FTS_ID=%d", {FtsId});
}

std::string NormalizeObjectName(std::string_view Name) {
  const std::string name(Name);
  return UpperCase(Utf8Copy(name, 1, 3)) + LowerCase(Utf8Copy(name, 4, Utf8Length(name)));
}

std::string FilterFieldsForm(std::string_view FormName) {
  for (const char* alias : {"FRMartall", "FRMartach", "CODvalidcbn"})
    if (SameText(FormName, alias)) return "FRMarticle";
  return std::string(FormName);
}
