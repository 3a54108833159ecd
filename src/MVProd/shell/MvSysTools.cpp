// The maintenance routines of the system screens: tables emptied or
// renumbered by prefix, the reset for a new installation, and the imports
// of families and articles. The import files are read whole on the
// workstation before anything changes; their rows reach SQL as literals,
// and the replacement (delete, then insert) is one batch, which the server
// runs as one transaction.
#include "MVProd/shell/MvSysTools.h"

#include <map>
#include <vector>

#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/session/KwFieldInfo.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtTables.h"
#include "TavVcl/session/KwSession.h"
#include "platform/os/Files.h"
#include "platform/os/SysInfo.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

const char ResetKeepList[] = "ACO;ACY;FCL;IMP;INC;MON;NDC;PAY;RDO;SCM;TAX;TPA;LNG";

// The generated enumeration of the article kinds (UMain_ENU).
TKwRtEnuItem* ENUtyparticle();

namespace {

// The user stamp that the reset writes into the kept tables.
const char kResetStamp[] = "00000060101000000";
// Rows of one INSERT of an import (SQL Server takes at most 1,000).
constexpr size_t kRowsPerInsert = 500;

TKwRtTblItem* TableOf(const std::string& Prefix, std::string_view Message) {
  TKwRtTblItem* t = KwTblManager ? KwTblManager->TableByPrefix(Prefix + "_") : nullptr;
  if (!t) MsgAbort(Message, {Prefix});
  return t;
}

// The engine's statement that makes Next the table's next identity.
TSqlText IdentityRestart(const TSqlText& Table, int64_t Next) {
  return SqlDialect(SessionEngine).RestartIdentity(Table, Next);
}

// A field of a text file written for LOAD DATA: backslash escapes undone.
std::string Unescape(std::string_view Field) {
  std::string out;
  for (size_t i = 0; i < Field.size(); ++i) {
    if (Field[i] != '\\' || i + 1 == Field.size()) {
      out += Field[i];
      continue;
    }
    switch (char c = Field[++i]) {
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case '0': out += '\0'; break;
      case 'N': break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

std::vector<std::vector<std::string>> ReadImportFile(const std::string& FileName, const std::vector<int>& Widths,
                                                     char Separator, char Quote) {
  if (!FileExists(FileName)) MsgAbort("Fichier d'importation %s introuvable", {FileName});
  TStringList lines;
  lines.LoadFromFile(FileName);
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < lines.Count(); ++i) {
    const std::string& line = lines[i];
    if (Trim(line).empty()) continue;
    std::vector<std::string> row;
    size_t start = 0;
    for (size_t f = 0; f < Widths.size(); ++f) {
      std::string field;
      if (start <= line.size()) {
        size_t end = start;
        if (Quote && start < line.size() && line[start] == Quote) {
          // An enclosed field ends at the quote before a separator or the
          // line's end; a doubled or escaped quote inside stands for one.
          std::string raw;
          for (end = start + 1; end < line.size(); ++end) {
            if (line[end] == '\\' && end + 1 < line.size()) {
              raw += line.substr(end, 2);
              ++end;
            } else if (line[end] == Quote && end + 1 < line.size() && line[end + 1] == Quote) {
              raw += Quote;
              ++end;
            } else if (line[end] == Quote && (end + 1 == line.size() || line[end + 1] == Separator)) {
              ++end;
              break;
            } else {
              raw += line[end];
            }
          }
          field = Unescape(raw);
        } else {
          end = line.find(Separator, start);
          if (end == std::string::npos) end = line.size();
          field = Unescape(std::string_view(line).substr(start, end - start));
        }
        start = end + 1;
      }
      row.push_back(StrLeft(field, Widths[f]));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

void RunBatch(const std::vector<TSqlText>& Statements) {
  if (!Statements.empty()) QueryExec(SqlJoin(Statements, "\x01"));
}

std::vector<TSqlText> ImportInsertRows(const std::string& Table, const std::vector<TSqlText>& Names,
                                       const std::vector<std::vector<TSqlText>>& Rows) {
  std::vector<TSqlText> statements;
  for (size_t first = 0; first < Rows.size(); first += kRowsPerInsert) {
    std::vector<TSqlText> tuples;
    for (size_t i = first; i < Rows.size() && i < first + kRowsPerInsert; ++i)
      tuples.push_back("(" + SqlJoin(Rows[i], ", ") + ")");
    statements.push_back("INSERT INTO " + SqlIdent(Table) + " (" + SqlJoin(Names, ", ") + ") VALUES " +
                         SqlJoin(tuples, ", "));
  }
  return statements;
}

bool ImportHasColumn(TKwRtTblItem* Table, const std::string& Column) {
  TKwRtFieldInfo info;
  KwRtGetFieldInfo(Table, Column, info);
  return info.LeftJoinStr != "?";
}

std::vector<TSqlText> ImportColumns(std::initializer_list<const char*> Names) {
  std::vector<TSqlText> out;
  for (const char* n : Names) out.push_back(SqlIdent(n));
  return out;
}

TSqlText ImportText(const std::string& Value) { return SqlLiteral(Value, SessionEngine); }

TSqlText ImportNumber(const std::string& Value) { return Value.empty() ? SqlNumber(0) : SqlNumberText(Value); }

std::map<std::string, std::string> ImportCodeMap(const TSqlText& Sql) {
  std::map<std::string, std::string> map;
  auto q = QueryExec(Sql);
  for (int r = 0; r < q->RowCount; ++r) map.emplace(UpperCase(TrimRight(q->GetValues(0, r))), q->GetValues(1, r));
  return map;
}

std::string ImportLookup(const std::map<std::string, std::string>& Map, const std::string& Code) {
  auto it = Map.find(UpperCase(TrimRight(Code)));
  return it == Map.end() ? std::string() : it->second;
}

void RequireAdministrator() {
  if (!PAR_B["USER_ADMIN"]) MsgAbort("Fonction réservée aux administrateurs");
}

void ClearTableByPrefix(const std::string& Prefix) {
  const TSqlText table = SqlIdent(TableOf(Prefix, "Préfixe de table %s non trouvée")->TableName);
  RunBatch({"DELETE FROM " + table});
  RunBatch({IdentityRestart(table, 1)});
}

void RenumberTableByPrefix(const std::string& Prefix, const std::string& SetText) {
  if (SameText(Prefix, "SCM")) return;
  const TSqlText table = SqlIdent(TableOf(Prefix, "Préfixe de table %s non trouvée")->TableName);
  const TSqlText key = SqlIdent(Prefix + "_ID");
  auto keys = QueryExec("SELECT " + key + " FROM " + table + " ORDER BY " + key);
  // Keys are unique and ascending: those moving down are moved first to
  // last, those moving up (below 1) last to first, so none lands on a key
  // still in use.
  std::vector<TSqlText> down, up;
  for (int r = 0; r < keys->RowCount; ++r) {
    const int64_t old = StrToInt64(keys->GetValues(0, r)), next = r + 1;
    if (old == next) continue;
    TSqlText move = "UPDATE " + table + " SET " + key + "=" + SqlNumber(next) + " WHERE " + key + "=" + SqlNumber(old);
    (old > next ? down : up).push_back(std::move(move));
  }
  down.insert(down.end(), up.rbegin(), up.rend());
  RunBatch(down);
  RunBatch({IdentityRestart(table, keys->RowCount + 1)});
  if (SetText.empty()) return;
  std::string set = StrTran(SetText, "%p", Prefix);
  set = StrTran(set, "%u", SqlLiteral(kResetStamp, SessionEngine).Str());
  RunBatch({"UPDATE " + table + " SET " + TSqlText::Trusted(set)});
}

void ResetForNewInstallation() {
  RequireAdministrator();
  // The keys kept are renumbered.
  if (!SqlDialect(SessionEngine).UpdatesIdentity()) MsgAbort("La RAZ des tables n'est possible que sur une base MySQL");
  const std::string keep = std::string(";") + ResetKeepList + ";";
  auto items = LoadLig(ResetKeepList, ";");
  for (int i = 0; i < items->Count(); ++i)
    if (const std::string item = Trim((*items)[i]); !item.empty() && !KwTblManager->TableByPrefix(item + "_"))
      MsgAbort("Préfixe de table %s non trouvé", {item});
  const std::string s = "%p_USERSTAMP=%u, %p_SOC_ID=1, %p_SIT_ID=1, %p_SITMS=1";
  const std::pair<const char*, std::string> kept[] = {
      {"ACO", s}, {"ACY", s + ", %p_CLR_ID=0"}, {"FCL", s}, {"IMP", ""}, {"INC", s}, {"MON", ""},
      {"NDC", s}, {"PAY", ""}, {"RDO", s}, {"TAX", s + ", %p_ART_ID=0"}, {"TPA", s}};
  for (const auto& [prefix, set] : kept) RenumberTableByPrefix(prefix, set);
  for (int i = 0; i < KwTblManager->Count(); ++i) {
    const std::string prefix = UpperCase(StrLeft(KwTblManager->Item(i)->Prefix, 3));
    if (keep.find(";" + prefix + ";") == std::string::npos) ClearTableByPrefix(prefix);
  }
  TKwRtTblItem* groups = TableOf("DRG", "Préfixe de table %s non trouvée");
  std::vector<TSqlText> names = ImportColumns({"DRG_ID", "DRG_SIT_ID", "DRG_SOC_ID"});
  std::vector<TSqlText> values(3, SqlNumber(1));
  if (ImportHasColumn(groups, "DRG_SITMS")) names.push_back(SqlIdent("DRG_SITMS")), values.push_back(SqlNumber(1));
  names.push_back(SqlIdent("DRG_CODE"));
  values.push_back(SqlLiteral("Administrateur", SessionEngine));
  RunBatch({SqlDialect(SessionEngine).Insert(SqlIdent(groups->TableName), names, values)});
  RunBatch({"DELETE FROM TBLjeton WHERE JET_SOCID <> 1", "UPDATE TBLjeton SET JET_JETON=0"});
  PackBlobs();
}

std::string ImportFolder() {
  const std::string dir = PAR_S["MV_EDIDIR"];
  return dir.empty() ? GetHomeDir() + "/mervalto/edi" : dir;
}

int ImportFamilies(const std::string& FileName) {
  RequireAdministrator();
  const auto lines = ReadImportFile(FileName, {15, 20, 20, 20, 20, 20});
  TKwRtTblItem* families = TableOf("FIC", "Préfixe de table %s non trouvée");
  std::vector<TSqlText> names = ImportColumns({"FIC_CODE", "FIC_DESI", "FIC_CPTS", "FIC_SOC_ID", "FIC_SIT_ID"});
  const bool sitMs = ImportHasColumn(families, "FIC_SITMS");
  if (sitMs) names.push_back(SqlIdent("FIC_SITMS"));
  std::vector<std::vector<TSqlText>> rows;
  for (const auto& l : lines) {
    std::vector<TSqlText> row{ImportText(l[0]), ImportText(l[0]), ImportText(l[1]), SqlNumber(1), SqlNumber(1)};
    if (sitMs) row.push_back(SqlNumber(1));
    rows.push_back(std::move(row));
  }
  std::vector<TSqlText> batch{"DELETE FROM " + SqlIdent(families->TableName)};
  for (TSqlText& s : ImportInsertRows(families->TableName, names, rows)) batch.push_back(std::move(s));
  RunBatch(batch);
  return static_cast<int>(rows.size());
}

int ImportArticles(const std::string& FileName) {
  RequireAdministrator();
  const auto lines = ReadImportFile(FileName, {25, 15, 80, 10});
  const int64_t kinds = ENUtyparticle()->GetIntVal("ACH") | ENUtyparticle()->GetIntVal("FAB");
  const auto families = ImportCodeMap("SELECT FIC_CODE, FIC_ID FROM TBLfamcompta ORDER BY FIC_ID");
  const auto units = ImportCodeMap("SELECT UNI_CODE, UNI_ID FROM TBLunite ORDER BY UNI_ID");
  // The model article, unless the import's delete removes it.
  auto model = QueryExec("SELECT ART_CODEACTI, ART_FAMPR, ART_METVAL, ART_RGE_ID, ART_STOCK FROM TBLarticle "
                         "WHERE ART_CODE='ACH' AND (ART_TYPE & " + SqlNumber(kinds) + ")=0 ORDER BY ART_ID");
  auto modelValue = [&](int Col) { return model->RowCount ? model->GetValues(Col, 0) : std::string(); };
  const std::vector<TSqlText> names =
      ImportColumns({"ART_CODE", "ART_DESI1", "ART_DESI2", "ART_FIC_ID", "ART_UNI_IDV", "ART_UNI_IDM", "ART_CODEACTI",
              "ART_FAMPR", "ART_METVAL", "ART_RGE_ID", "ART_STOCK", "ART_SOC_ID", "ART_SIT_ID", "ART_SITMS",
              "ART_TYPE"});
  std::vector<std::vector<TSqlText>> rows;
  for (const auto& l : lines) {
    const TSqlText unit = ImportNumber(ImportLookup(units, l[3]));
    rows.push_back({ImportText(l[0]), SqlLiteral(StrLeft(l[2], 40), SessionEngine),
                    SqlLiteral(SubStr(l[2], 41, 40), SessionEngine), ImportNumber(ImportLookup(families, l[1])), unit, unit,
                    ImportNumber(modelValue(0)), ImportNumber(modelValue(1)), ImportNumber(modelValue(2)),
                    ImportNumber(modelValue(3)), ImportText(modelValue(4)), SqlNumber(1), SqlNumber(1), SqlNumber(1),
                    SqlNumber(1)});
  }
  std::vector<TSqlText> batch{"DELETE FROM TBLarticle WHERE (ART_TYPE & " + SqlNumber(kinds) + ") <> 0"};
  for (TSqlText& s : ImportInsertRows("TBLarticle", names, rows)) batch.push_back(std::move(s));
  RunBatch(batch);
  return static_cast<int>(rows.size());
}
