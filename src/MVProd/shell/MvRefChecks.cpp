// Links between tables found from the dictionary: the use check before a
// deletion, the move of links when records are merged, the purges of rows
// whose parent is gone, and the copy of a calendar.
#include "MVProd/shell/MvRefChecks.h"

#include <memory>

#include "MVProd/shell/MvActions.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtTables.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/SysUtils.h"

std::function<void(const std::string& Caption, const std::string& Text)> ShowCheckTextHook =
    [](const std::string& Caption, const std::string& Text) {
      MsgOk(Caption.empty() ? Text : Caption + "\n" + Text);
    };

namespace {

constexpr int kLinksPerQuery = 51;
constexpr char kBatchSeparator = '\x01';

bool Excluded(const std::string& Name, std::string_view Exclude) {
  std::string item;
  for (size_t i = 0; i <= Exclude.size(); ++i) {
    const char c = i < Exclude.size() ? Exclude[i] : ',';
    if (c == ',' || c == ';' || c == ' ' || c == '\t') {
      if (!item.empty() && SameText(item, Name)) return true;
      item.clear();
    } else {
      item += c;
    }
  }
  return false;
}

TKwTblObject* TableObject(TKwDictionary& Dico, std::string_view Prefix) {
  for (int i = 0; i < Dico.GetCount(); ++i)
    if (auto* t = dynamic_cast<TKwTblObject*>(Dico.Get(i)); t && SameText(t->GetString(2), Prefix)) return t;
  return nullptr;
}

// The column prefix and id column of Table ("ART_", "ART_ID").
std::string PrefixOf(TKwCustomQuery& Table) {
  if (!Table.Prefix.empty()) return Table.Prefix;
  return Table.TableItem ? Table.TableItem->Prefix : std::string();
}

TKwClientDico& Dictionary() {
  ReloadDico("");
  TKwClientDico* dico = LoadedDico();
  if (!dico) throw ERecordCheck("Dictionnaire client indisponible");
  return *dico;
}

}  // namespace

std::string TableOfPrefix(TKwDictionary& Dico, std::string_view Prefix) {
  TKwTblObject* t = TableObject(Dico, Prefix);
  return t ? t->Name() : std::string();
}

std::vector<TRecordLink> RecordLinks(TKwDictionary& Dico, std::string_view Prefix, std::string_view Exclude) {
  if (!TableObject(Dico, Prefix))
    throw ERecordCheck(Format("Table de préfixe %s absente du dictionnaire", {std::string(Prefix)}));
  const std::string idColumn = std::string(Prefix) + "ID";
  std::vector<TRecordLink> links;
  for (int i = 0; i < Dico.GetCount(); ++i) {
    auto* t = dynamic_cast<TKwTblObject*>(Dico.Get(i));
    if (!t) continue;
    const std::string prefix = t->GetString(2);
    if (SameText(prefix, Prefix) || SameText(prefix, "PAR_") || Excluded(t->Name(), Exclude)) continue;
    if (!t->Loaded()) {
      const int result = Dico.ReadObject(*t);
      if (result != 0 || !t->Loaded())
        throw ERecordCheck(Format("Définition de la table %s illisible (E%d)", {t->Name(), result}));
    }
    for (int c = 0; c < t->GetColCount(); ++c) {
      const TKwDbColumn* column = t->GetColumns(c);
      if (column->Calculated || column->LeftJoin || !StartsText(idColumn, column->Name)) continue;
      links.push_back({t->Name(), prefix, prefix + column->Name});
    }
  }
  return links;
}

std::vector<TSqlText> RecordUseQueries(std::string_view TableName, std::string_view Prefix, int64_t Id,
                                       const std::vector<TRecordLink>& Links, TKwDbEngine Engine) {
  const TSqlText idColumn = SqlIdent(std::string(Prefix) + "ID"), table = SqlIdent(TableName);
  std::vector<TSqlText> queries;
  for (size_t first = 0; first < Links.size(); first += kLinksPerQuery) {
    TSqlText columns, joins;
    for (size_t n = 0; first + n < Links.size() && n < kLinksPerQuery; ++n) {
      const TRecordLink& link = Links[first + n];
      const TSqlText alias = SqlIdent("L" + std::to_string(n));
      columns += SqlFormat(", %s.%s", {alias, SqlIdent(link.LinkPrefix + "ID")}, Engine);
      joins += SqlFormat(" LEFT JOIN %s AS %s ON %s.%s=%s",
                         {SqlIdent(link.LinkTable), alias, alias, SqlIdent(link.Column), idColumn}, Engine);
    }
    queries.push_back(SqlDialect(Engine).SelectFirst(
        SqlNumber(1), idColumn + columns, SqlFormat(" FROM %s%s WHERE %s=%d", {table, joins, idColumn, Id}, Engine)));
  }
  return queries;
}

bool CheckRecordUsed(TKwDictionary& Dico, std::string_view Prefix, int64_t Id, std::string_view Exclude) {
  if (Pos("RTC_ZZZ_", Prefix) > 0) return true;
  std::vector<TRecordLink> links;
  try {
    links = RecordLinks(Dico, Prefix, Exclude);
  } catch (const ERecordCheck& E) {
    MsgError("Vérification des liens impossible : %s", {E.Message()});
    return false;
  }
  for (const TSqlText& sql :
       RecordUseQueries(TableOfPrefix(Dico, Prefix), Prefix, Id, links, SessionEngine)) {
    auto q = QueryExec(sql);
    if (q->RowCount == 0) continue;
    for (int c = 1; c < q->ColCount; ++c) {
      const std::string value = q->GetValues(c, 0);
      if (value.empty()) continue;
      if (PAR_B["DEBUG"] && ShowCheckTextHook)
        ShowCheckTextHook("Donnée utilisée", Format(" Voir Colonne : %d Valeur: %s %s%sRequête: %s",
                                                    {c, value, "\r\n", "\r\n", sql.Str()}));
      return false;
    }
  }
  return true;
}

bool CheckRecordUsed(TKwCustomQuery& Table, std::string_view Exclude) {
  const std::string prefix = PrefixOf(Table);
  if (Pos("RTC_ZZZ_", prefix) > 0) return true;
  TKwDictionary* dico = nullptr;
  try {
    dico = &Dictionary();
  } catch (const ETavrixException& E) {
    MsgError("Vérification des liens impossible : %s", {E.Message()});
    return false;
  }
  TKwField* idField = Table.FieldByName(prefix + "ID");
  const int64_t id = idField ? StrToInt64Def(Trim(idField->GetAsString()), 0) : 0;
  return CheckRecordUsed(*dico, prefix, id, Exclude);
}

std::string ReplaceIdStatements(const std::vector<TRecordLink>& Links, int64_t OldId, int64_t NewId) {
  std::string batch;
  for (const TRecordLink& link : Links) {
    if (!batch.empty()) batch += kBatchSeparator;
    batch += SqlFormat("UPDATE %0:s SET %1:s=%2:d WHERE %1:s=%3:d",
                       {SqlIdent(link.LinkTable), SqlIdent(link.Column), NewId, OldId}, SessionEngine)
                 .Str();
  }
  return batch;
}

std::string ReplaceIdReferences(TKwCustomQuery& Table, int64_t NewId) {
  const std::string prefix = PrefixOf(Table);
  const std::vector<TRecordLink> links = RecordLinks(Dictionary(), prefix, "");
  TKwField* idField = Table.FieldByName(prefix + "ID");
  const int64_t oldId = idField ? StrToInt64Def(Trim(idField->GetAsString()), 0) : 0;
  const std::string batch = ReplaceIdStatements(links, oldId, NewId);
  if (batch.empty()) return batch;
  if (PAR_B["DEBUG"] && ShowCheckTextHook) ShowCheckTextHook("", batch);
  QueryExec(TSqlText::Trusted(batch));
  return batch;
}

// ---- purges ---------------------------------------------------------------------

namespace {

// The statements of one purge kind in Engine's form.
std::vector<TSqlText> PurgeStatements(const std::string& Kind, TKwDbEngine Engine) {
  auto f = [Engine](TSqlFragment Fmt, std::initializer_list<TSqlArg> Args = {}) {
    return SqlFormat(Fmt, Args, Engine);
  };
  // Marks deleted the rows of Child whose parent row is missing or deleted.
  auto markDeleted = [&](TSqlFragment Child, TSqlFragment ChildDeleted, TSqlFragment Parent,
                         TSqlFragment Join, TSqlFragment ParentDeleted, TSqlFragment ParentId) {
    const TSqlText c(Child), cd(ChildDeleted), p(Parent), j(Join), pd(ParentDeleted), pid(ParentId);
    return SqlDialect(Engine).UpdateFrom(c, f("%s LEFT JOIN %s ON %s AND %s=%s", {c, p, j, pd, ""}),
                                         f("%s=%s", {cd, "X"}), f("%s IS NULL", {pid}));
  };
  if (Kind == "CDT")
    return {f(
        "DELETE TBLtetcomde FROM TBLtetcomde LEFT JOIN TBLligcomde AS LJ1 ON LJ1.CDL_CDT_ID=CDT_ID LEFT JOIN "
        "TBLligcomde AS LJ2 ON LJ2.CDL_CDT_IDLIV=CDT_ID LEFT JOIN TBLligcomde AS LJ3 ON "
        "LJ3.CDL_CDT_IDFAC=CDT_ID "
        "WHERE LJ1.CDL_ID IS NULL AND LJ2.CDL_ID IS NULL AND LJ3.CDL_ID IS NULL")};
  if (Kind == "CDL")
    return {f(
        "DELETE TBLligcomde FROM TBLligcomde LEFT JOIN TBLtetcomde AS LJ1 ON LJ1.CDT_ID=CDL_CDT_ID LEFT JOIN "
        "TBLtetcomde AS LJ2 ON LJ2.CDT_ID=CDL_CDT_IDLIV LEFT JOIN TBLtetcomde AS LJ3 ON "
        "LJ3.CDT_ID=CDL_CDT_IDFAC "
        "WHERE LJ1.CDT_ID IS NULL AND LJ2.CDT_ID IS NULL AND LJ3.CDT_ID IS NULL")};
  if (Kind == "GAL")
    return {markDeleted("TBLliggamme", "GAL_DELETED", "TBLtetgamme", "GAT_ID=GAL_GAT_ID", "GAT_DELETED",
                        "GAT_ID")};
  if (Kind == "GAS")
    return {markDeleted("TBLtpsgamme", "GAS_DELETED", "TBLliggamme", "GAL_ID=GAS_GAL_ID", "GAL_DELETED",
                        "GAL_ID")};
  if (Kind == "GAO")
    return {markDeleted("TBLoutgamme", "GAO_DELETED", "TBLliggamme", "GAL_ID=GAO_GAL_ID", "GAL_DELETED",
                        "GAL_ID")};
  if (Kind == "GPT") return {f("DELETE FROM TBLtetgroup WHERE GPT_PREFID=%s", {"OF_TMP"})};
  if (Kind == "NOT")
    return {markDeleted("TBLtetnomenc", "NOT_DELETED", "TBLlignomenc", "NOL_NOT_ID=NOT_ID", "NOL_DELETED",
                        "NOL_ID")};
  if (Kind == "NOL")
    return {markDeleted("TBLlignomenc", "NOL_DELETED", "TBLtetnomenc", "NOT_ID=NOL_NOT_ID", "NOT_DELETED",
                        "NOT_ID")};
  if (Kind == "MDM")
    return {
        f("DELETE TBLmdimmod FROM TBLmdimmod LEFT JOIN TBLmdimdat ON MDT_MDM_ID=MDM_ID WHERE MDT_ID IS NULL"),
        f("DELETE TBLmdimmod FROM TBLmdimmod LEFT JOIN TBLarticle ON ART_MDM_ID=MDM_ID LEFT JOIN TBLligcomde "
          "ON "
          "CDL_MDM_ID=MDM_ID LEFT JOIN TBLlignomenc ON NOL_MDM_ID=MDM_ID LEFT JOIN TBLtiersart ON "
          "TIA_MDM_ID=MDM_ID "
          "LEFT JOIN TBLligmove ON MVL_MDM_ID=MDM_ID LEFT JOIN TBLstock ON STK_MDM_ID=MDM_ID LEFT JOIN "
          "TBLliglistpre ON LIL_MDM_ID=MDM_ID LEFT JOIN TBLstotemp ON STT_MDM_ID=MDM_ID LEFT JOIN TBLstkmove "
          "ON "
          "MVS_MDM_ID=MDM_ID WHERE MDM_MDM_ID<>0 AND ART_ID IS NULL AND CDL_ID IS NULL AND NOL_ID IS NULL "
          "AND "
          "TIA_ID IS NULL AND MVL_ID IS NULL AND STK_ID IS NULL AND LIL_ID IS NULL AND STT_ID IS NULL AND "
          "MVS_ID "
          "IS NULL")};
  if (Kind == "MDT")
    return {f(
        "DELETE TBLmdimdat FROM TBLmdimdat LEFT JOIN TBLmdimmod ON MDM_ID=MDT_MDM_ID WHERE MDM_ID IS NULL")};
  if (Kind == "FCT")
    return {f(
        "DELETE TBLfacture FROM TBLfacture LEFT JOIN TBLtetcomde ON CDT_ID=FCT_CDT_ID WHERE FCT_NUMFAC=0 AND "
        "CDT_ID IS NULL")};
  if (Kind == "ADR")
    return {
        f("DELETE TBLadrjet FROM TBLadrjet LEFT JOIN TBLtiers ON TIE_ADJ_ID=ADJ_ID LEFT JOIN TBLcollaborat "
          "ON "
          "COL_ADJ_ID=ADJ_ID WHERE TIE_ID IS NULL AND COL_ID IS NULL"),
        f("DELETE TBLadresse FROM TBLadresse LEFT JOIN TBLsite ON SIT_ADR_ID=ADR_ID LEFT JOIN TBLadrjet ON "
          "ADJ_ID=ADR_ADJ_ID WHERE ADJ_ID IS NULL AND SIT_ID IS NULL")};
  return {};
}

}  // namespace

const std::vector<std::string>& PurgeKinds() {
  static const std::vector<std::string> kinds = {"CDT", "CDL", "GAL", "GAS", "GAO", "GPT",
                                                 "NOT", "NOL", "MDM", "MDT", "FCT", "ADR"};
  return kinds;
}

std::string PurgeOrphansBatch(std::string_view Kinds, TKwDbEngine Engine) {
  const std::string list = Kinds.empty() ? std::string() : ";" + UpperCase(std::string(Kinds)) + ";";
  std::string batch;
  for (const std::string& kind : PurgeKinds()) {
    if (!list.empty() && Pos(";" + kind + ";", list) == 0) continue;
    for (const TSqlText& s : PurgeStatements(kind, Engine)) batch += kBatchSeparator + s.Str();
  }
  return batch.empty() ? batch : batch.substr(1);
}

void PurgeOrphans(std::string_view Kinds) {
  const std::string batch = PurgeOrphansBatch(Kinds, SessionEngine);
  if (!batch.empty()) QueryExec(TSqlText::Trusted(batch));
}

void DeleteOrphanRows(std::string_view ChildPrefix, std::string_view ParentPrefix,
                      const TSqlText& JoinCondition, const TSqlText& Extra) {
  if (!KwTblManager) return;
  TKwRtTblItem* child = KwTblManager->TableByPrefix(std::string(ChildPrefix) + "_");
  TKwRtTblItem* parent = KwTblManager->TableByPrefix(std::string(ParentPrefix) + "_");
  if (!child || !parent) return;
  const TSqlText extra = Extra.Empty() ? TSqlText() : SqlFormat("(%s) AND", {Extra}, SessionEngine);
  // The joined DELETE form both engines read.
  QueryExec("DELETE %0:s FROM %0:s LEFT JOIN %1:s ON %2:s WHERE %3:s %4:s IS NULL",
            {SqlIdent(child->TableName), SqlIdent(parent->TableName), JoinCondition, extra,
             SqlIdent(std::string(ParentPrefix) + "_ID")});
}

void CopyCalendar(int64_t Source, int64_t Target) {
  if (QueryValue("SELECT HGR_ID FROM TBLhorgroup WHERE HGR_ID=%d", {Target}).empty()) return;
  TKwCustomQuery years(nullptr);
  if (years.OpenQuery(SqlFormat("SELECT * FROM TBLhoran WHERE HAN_HGR_ID=%d", {Source}, SessionEngine)) != 0)
    return;
  years.CheckAllReceived();
  const int count = years.RecCount;
  for (int row = 1; row <= count; ++row) {
    years.Go(row);
    const int64_t sourceYear = StrToInt64Def(years.Field("HAN_ID")->GetAsString(), 0);
    TKwCustomQuery year(nullptr);
    if (year.OpenQuery("SELECT * FROM TBLhoran WHERE HAN_ID=0") != 0) return;
    years.CopyRecord(&year, true, false, false);
    year.Field("HAN_HGR_ID")->SetAsString(std::to_string(Target));
    year.Post();
    const int64_t newYear = static_cast<int64_t>(year.LastPostID);
    TKwCustomQuery days(nullptr);
    if (days.OpenQuery(
            SqlFormat("SELECT * FROM TBLhorjour WHERE HJO_HAN_ID=%d", {sourceYear}, SessionEngine)) != 0)
      continue;
    days.CheckAllReceived();
    const int dayCount = days.RecCount;
    for (int d = 1; d <= dayCount; ++d) {
      days.Go(d);
      TKwCustomQuery day(nullptr);
      if (day.OpenQuery("SELECT * FROM TBLhorjour WHERE HJO_ID=0") != 0) return;
      days.CopyRecord(&day, true, false, false);
      day.Field("HJO_HAN_ID")->SetAsString(std::to_string(newYear));
      day.Post();
    }
  }
}
