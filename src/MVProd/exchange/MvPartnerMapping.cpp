// The exchange field mapping of the OF events.
#include "MVProd/exchange/MvPartnerMapping.h"

#include <memory>
#include <vector>

#include "MVProd/exchange/MvPartnerCall.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

// Generated enumerations (UMain_ENU).
TKwRtEnuItem* ENUmvtables();
TKwRtEnuItem* ENUpmvactions();
TKwRtEnuItem* ENUtypchp();

namespace {

// The partner table of an ENUmvtables value; empty for one that is no
// partner table.
TSqlText MappedTable(int64_t Value) {
  if (Value == ENUmvtables()->GetIntVal("ARTICLES")) return PartnerTable("ARTICLES");
  if (Value == ENUmvtables()->GetIntVal("ARTICLES_P")) return PartnerTable("ARTICLES_P");
  if (Value == ENUmvtables()->GetIntVal("PIECEVENTELIGNES_P")) return PartnerTable("PIECEVENTELIGNES_P");
  if (Value == ENUmvtables()->GetIntVal("PIECEVENTES_P")) return PartnerTable("PIECEVENTES_P");
  return {};
}

// The index of Name among Names (case ignored); -1 when none.
int ColumnIndex(const std::vector<std::string>& Names, const std::string& Name) {
  for (size_t i = 0; i < Names.size(); ++i)
    if (SameText(Names[i], Name)) return static_cast<int>(i);
  return -1;
}

}  // namespace

std::string SqlValueText(const std::string& Value) {
  return SameText(Value, "GETDATE()") ? FormatDateTime("dd/mm/yy hh:nn:ss", Now()) : Value;
}

void MvMapOFFields(const std::string& Kind, int64_t Id, const std::string& Action) {
  std::unique_ptr<TKwQuery> source;
  if (Kind == "OF" || Kind == "OFR" || Kind == "OFL")
    source = QueryExec("SELECT * FROM TBLligcomde WHERE CDL_ID=%d", {Id});
  else if (Kind == "OFA")
    source = QueryExec("SELECT * FROM TBLsaisieof LEFT JOIN TBLligcomde ON CDL_ID=OFA_CDL_IDOF WHERE OFA_ID=%d", {Id});
  else
    return;
  if (!source || source->RowCount == 0) return;
  const int origin = ColumnIndex(source->ColumnNames, "CDL_MIDORI");
  const int64_t line = origin < 0 ? 0 : StrToInt64Def(Trim(source->GetValues(origin, 0)), 0);
  if (line == 0) return;
  const std::unique_ptr<TKwQuery> rows =
      QueryExec("SELECT PMV_TABMV, PMV_CHPMV, PMV_CHPOP, PMV_TYPCHP FROM TBLparechmv WHERE PMV_ACTION=%d ORDER BY PMV_ID",
                {ENUpmvactions()->GetIntVal(Kind)});
  const bool clear = Action == "DELETE";
  const int64_t fixed = ENUtypchp()->GetIntVal("F");
  // Every row checked before any is written.
  std::vector<TSqlText> statements;
  for (int r = 0; rows && r < rows->RowCount; ++r) {
    const TSqlText table = MappedTable(StrToInt64Def(Trim(rows->GetValues(0, r)), 0));
    const std::string column = Trim(rows->GetValues(1, r)), production = Trim(rows->GetValues(2, r));
    if (table.Empty()) throw Exception("Table gestion de la ligne de paramétrage " + std::to_string(r + 1) + " non modifiable");
    const std::unique_ptr<TKwQuery> columns = QueryExec("SELECT * FROM %s WHERE 1=0", {table});
    if (!columns || ColumnIndex(columns->ColumnNames, column) < 0)
      throw Exception("Champ gestion \"" + column + "\" inconnu de " + table.Str());
    std::string value;
    if (!clear) {
      if (StrToInt64Def(Trim(rows->GetValues(3, r)), 0) == fixed) {
        value = SqlValueText(rows->GetValues(2, r));
      } else {
        const int at = ColumnIndex(source->ColumnNames, production);
        if (at < 0) throw Exception("Champ " + production + " non trouvé!");
        value = source->GetValues(at, 0);
      }
    }
    statements.push_back(SqlFormat("UPDATE %s SET %s=%s WHERE PLVID=%d", {table, SqlIdent(column), value, line},
                                   SessionEngine));
  }
  for (const TSqlText& statement : statements) QueryExec(statement);
}
