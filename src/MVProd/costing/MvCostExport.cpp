// The costing exchange file's writers.
#include "MVProd/costing/MvCostExport.h"

#include <functional>
#include <memory>

#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvUtils.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtTables.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/SysUtils.h"

// Text cut at every Sep; no item for an empty text.
std::vector<std::string> SplitAt(const std::string& Text, char Sep) {
  std::vector<std::string> out;
  if (Text.empty()) return out;
  size_t start = 0;
  while (true) {
    const size_t at = Text.find(Sep, start);
    out.push_back(Text.substr(start, at == std::string::npos ? at : at - start));
    if (at == std::string::npos) return out;
    start = at + 1;
  }
}

const std::vector<std::string> kExchangeKinds = {"ENT", "POP", "RUB", "RSG", "RTT", "FTH", "PST",
                                                 "RSD", "MDC", "MDR", "MDO", "MDV", "MTP", "MDA"};

namespace {

constexpr char kEscape = '\x1A';
constexpr char kLineBreak = '\xFF';

// One kind's query: the identifier first, then the placeholder for the
// model kinds (Dest), then its fields; the memo columns follow them on the
// line, then the Tail columns of the query.
struct TKindSql {
  const char* Kind;
  TSqlFragment Select;  // "%s" the placeholder (model kinds), "%s" the identifiers
  bool Dest;
  const char* Memos;  // "|"-separated
  int Tail;           // last columns of the query written after the memos
};

const TKindSql kKinds[] = {
    {"ENT",
     "SELECT ENT_ID, ENT_DESI1, ENU_RANG, ENU_DESI1 FROM TBLenumtype LEFT JOIN TBLenumeres ON ENU_ENT_ID=ENT_ID "
     "WHERE ENT_ID IN (%s) ORDER BY ENT_DESI1, ENU_RANG",
     false, "", 0},
    {"POP", "SELECT POP_ID, POP_CODE, POP_DESI1 FROM TBLpoleprod WHERE POP_ID IN (%s)", false, "", 0},
    {"RUB",
     "SELECT RUB_ID, RUB_CODE, RUB_DESI1, RUB_TYPE, RUB_CAPTION, RUB_VALIDREG, RUB_VALIDMSG, ENT_DESI1, "
     "RUB_LISTESQL, RUB_LARGEUR FROM TBLrubriques LEFT JOIN TBLenumtype ON ENT_ID=RUB_ENT_ID WHERE RUB_ID IN (%s)",
     false, "RUB_MEMO", 0},
    {"RSG",
     "SELECT RSG_ID, RSG_CODE, RSG_DESI1, RSG_ISMDC, RSG_ISPST, POP_CODE, RRB_RANG, RUB_CODE FROM TBLrenseig "
     "LEFT JOIN TBLpoleprod ON POP_ID=RSG_POP_ID LEFT JOIN TBLrenseigrub ON RRB_RSG_ID=RSG_ID LEFT JOIN "
     "TBLrubriques ON RUB_ID=RRB_RUB_ID WHERE RSG_ID IN (%s) ORDER BY RSG_CODE, RRB_RANG",
     false, "", 0},
    {"RTT",
     "SELECT RTT_ID, RTT_DESI1, RTT_RESNOM, R1.RUB_CODE, R2.RUB_CODE, E1.ENU_DESI1, E2.ENU_DESI1, RTL_VALEUR "
     "FROM TBLrubtabtet JOIN TBLrubtablig ON RTL_RTT_ID=RTT_ID LEFT JOIN TBLrubriques R1 ON "
     "R1.RUB_ID=RTT_RUB_ID1 LEFT JOIN TBLrubriques R2 ON R2.RUB_ID=RTT_RUB_ID2 LEFT JOIN TBLenumeres E1 ON "
     "E1.ENU_ID=RTL_ENU_ID1 LEFT JOIN TBLenumeres E2 ON E2.ENU_ID=RTL_ENU_ID2 WHERE RTT_ID IN (%s) ORDER BY "
     "RTT_DESI1, RTL_ENU_ID1, RTL_ENU_ID2",
     false, "", 0},
    {"FTH",
     "SELECT FTH_ID, FTH_CODE, FTH_DESI, THO_DATDEB, THO_TXREGL, THO_TXPROD FROM TBLfamtaux LEFT JOIN TBLtauxhor "
     "ON THO_FTH_ID=FTH_ID WHERE FTH_ID IN (%s)",
     false, "", 0},
    {"PST",
     "SELECT PST_ID, PST_CODE, PST_DESI, PST_TYPRES, PST_NOMBRE, PST_PSTREGR, FIC_CODE, POP_CODE, FTH_CODE, "
     "HGR_CODE FROM TBLposte LEFT JOIN TBLfamcompta ON FIC_ID=PST_FIC_ID LEFT JOIN TBLpoleprod ON "
     "POP_ID=PST_POP_ID LEFT JOIN TBLfamtaux ON FTH_ID=PST_FTH_ID LEFT JOIN TBLhorgroup ON HGR_ID=PST_HGR_ID "
     "WHERE PST_ID IN (%s)",
     false, "", 0},
    {"RSD",
     "SELECT RSD_ID, RSD_ORDRE, RSD_CDT_ID, RSG_CODE, RUB_CODE, RSD_VALEUR, RSD_NUMRSG, RSD_TOTRSG, PST_CODE, "
     "MDV_DESI1 FROM TBLrenseigdat LEFT JOIN TBLrenseig ON RSG_ID=RSD_RSG_ID LEFT JOIN TBLrubriques ON "
     "RUB_ID=RSD_RUB_ID LEFT JOIN TBLposte ON PST_ID=RSD_PST_ID LEFT JOIN TBLmdcvar ON MDV_ID=RSD_MDV_ID WHERE "
     "RSD_ID IN (%s)",
     false, "", 0},
    {"MDC",
     "SELECT MDC_ID, %s, MDC_DESI1, MDC_ETAT, MDC_ART_ID, ART_CODE FROM TBLmodchif LEFT JOIN TBLarticle ON "
     "ART_ID=MDC_ART_ID WHERE MDC_ID IN (%s)",
     true, "MDC_FRMART|MDC_FRMARTLIB", 1},
    {"MDR",
     "SELECT MDR_ID, %s, MDR_RANG, MDR_ISMULT, RSG_CODE FROM TBLmodrens LEFT JOIN TBLrenseig ON RSG_ID=MDR_RSG_ID "
     "WHERE MDR_ID IN (%s) ORDER BY MDR_MDC_ID, MDR_RANG",
     true, "", 0},
    {"MDO",
     "SELECT MDO_ID, %s, MDO_OPER, MDO_RANG, MDO_DESI1, MDO_TYPLIG, MDO_TYPOP, PST_CODE, RSG_CODE, ART_CODE FROM "
     "TBLmdcoper LEFT JOIN TBLposte ON PST_ID=MDO_PST_ID LEFT JOIN TBLrenseig ON RSG_ID=MDO_RSG_ID LEFT JOIN "
     "TBLarticle ON ART_ID=MDO_ART_IDST WHERE MDO_ID IN (%s) ORDER BY MDO_MDC_ID, MDO_OPER, MDO_PST_ID",
     true, "", 0},
    {"MDV",
     "SELECT MDV_ID, %s, MDV_DESI1, MDV_RANG, RSG_CODE, MDV_TCAL, POP_CODE, MDV_VISIBLE, MDV_TABMV, MDV_CHPMV, "
     "MDV_LARGEUR FROM TBLmdcvar LEFT JOIN TBLrenseig ON RSG_ID=MDV_RSG_ID LEFT JOIN TBLpoleprod ON "
     "POP_ID=MDV_POP_ID WHERE MDV_ID IN (%s)",
     true, "MDV_FRMVAR", 0},
    {"MTP",
     "SELECT MTP_ID, %s, MDO_OPER, MDO_RANG, MTP_RANG, MTP_DESI1, MTP_TYPOP, PST_CODE FROM TBLmdcoptps LEFT JOIN "
     "TBLmdcoper ON MDO_ID=MTP_MDO_ID LEFT JOIN TBLposte ON PST_ID=MTP_PST_ID WHERE MTP_ID IN (%s)",
     true, "MTP_FRMTPS", 0},
    {"MDA",
     "SELECT MDA_ID, %s, ART_CODE, MDA_TYPLIG, RSG_CODE, MDA_NOTLIV, MDA_FACTURABLE, MDA_IMPRIM, MDC_CODE, "
     "MDA_METVAL, MDA_CHPMV FROM TBLmdcart LEFT JOIN TBLarticle ON ART_ID=MDA_ART_ID LEFT JOIN TBLrenseig ON "
     "RSG_ID=MDA_RSG_ID LEFT JOIN TBLmodchif ON MDC_ID=MDA_MDC_IDCHF WHERE MDA_ID IN (%s)",
     true, "MDA_FRMQTE|MDA_FRMCART", 0},
};

// The identifiers of a comma list as an SQL list; empty when none is a
// whole number.
TSqlText IdsSql(const std::string& Ids) {
  std::vector<TSqlText> items;
  for (const std::string& item : SplitAt(Ids, ',')) {
    int64_t id = 0;
    if (TryStrToInt64(Trim(item), id)) items.push_back(SqlNumber(id));
  }
  return items.empty() ? TSqlText() : SqlJoin(items, ",");
}

// "Name=Value" items separated by "~", names upper-cased, values trimmed.
std::vector<std::pair<std::string, std::string>> ParamItems(const std::string& Params) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const std::string& item : SplitAt(Params, '~')) {
    const size_t eq = item.find('=');
    if (eq == std::string::npos) continue;
    out.emplace_back(UpperCase(Trim(item.substr(0, eq))), Trim(item.substr(eq + 1)));
  }
  return out;
}
std::string Param(const std::vector<std::pair<std::string, std::string>>& Items, const std::string& Name) {
  for (const auto& [n, v] : Items)
    if (n == UpperCase(Name)) return v;
  return {};
}

// The placeholder: one quoted text, written as a literal.
TSqlText DestSql(const std::string& Dest) {
  if (Dest.size() >= 2 && (Dest.front() == '"' || Dest.front() == '\'') && Dest.back() == Dest.front()) {
    const std::string inner = Dest.substr(1, Dest.size() - 2);
    if (inner.find(Dest.front()) == std::string::npos) return SqlLiteral(inner, SessionEngine);
  }
  MsgAbort("Export : code modèle de destination refusé " + Dest);
}

std::string MemoColumnText(const std::string& Table, const std::string& IdColumn, const std::string& Column, int64_t Id) {
  TKwCustomQuery q(nullptr);
  q.OpenQuery(SqlFormat("SELECT %s, %s FROM %s WHERE %s=%d",
                        {SqlIdent(IdColumn), SqlIdent(Column), SqlIdent(Table), SqlIdent(IdColumn), Id},
                        SessionEngine));
  if (q.GetReccount() == 0) return {};
  q.Go(1);
  return q.Field(Column.c_str())->GetAsString();
}

void WriteExchangeLines(const TKindSql& Kind, const TSqlText& Sql, const std::string& File) {
  auto q = QueryExec(Sql);
  const std::vector<std::string> memos = SplitAt(Kind.Memos, '|');
  const int last = q->ColCount - Kind.Tail;
  for (int r = 0; r < q->RowCount; ++r) {
    std::string line = Kind.Kind;
    for (int c = 1; c < last; ++c) line += "~" + EscapeExchangeField(Utf8ToWin1252(q->GetValues(c, r)));
    const int64_t id = StrToInt64Def(Trim(q->GetValues(0, r)), 0);
    for (const std::string& memo : memos)
      if (!memo.empty()) line += "~" + EscapeExchangeField(Utf8ToWin1252(MemoIdsToCodes(memo, id)));
    for (int c = last; c < q->ColCount; ++c) line += "~" + EscapeExchangeField(Utf8ToWin1252(q->GetValues(c, r)));
    WriteTextLine(File, "W", line);
  }
}

std::string InsensitiveEq(const std::string& A) { return UpperCase(Trim(A)); }

}  // namespace

std::string EscapeExchangeField(const std::string& Value) {
  std::string out;
  for (size_t i = 0; i < Value.size(); ++i) {
    const char c = Value[i];
    switch (c) {
      case '~': out += {kEscape, 't'}; break;
      case '|': out += {kEscape, 'p'}; break;
      case '"': out += {kEscape, 'q'}; break;
      case kEscape: out += {kEscape, 'e'}; break;
      case kLineBreak: out += {kEscape, 'y'}; break;
      case '\r':
        out += kLineBreak;
        if (i + 1 < Value.size() && Value[i + 1] == '\n') ++i;
        break;
      case '\n': out += kLineBreak; break;
      default: out += c;
    }
  }
  return out;
}

std::string UnescapeExchangeField(const std::string& Field) {
  std::string out;
  for (size_t i = 0; i < Field.size(); ++i) {
    const char c = Field[i];
    if (c == kLineBreak) {
      out += "\r\n";
    } else if (c == kEscape && i + 1 < Field.size()) {
      switch (Field[++i]) {
        case 't': out += '~'; break;
        case 'p': out += '|'; break;
        case 'q': out += '"'; break;
        case 'e': out += kEscape; break;
        case 'y': out += kLineBreak; break;
        default: out += {c, Field[i]};
      }
    } else {
      out += c;
    }
  }
  return out;
}

std::string RewriteReferences(const std::string& Text,
                              const std::function<std::string(const std::string& Inner)>& Rewrite) {
  std::string out;
  size_t pos = 0;
  while (true) {
    const size_t open = Text.find('[', pos);
    const size_t close = open == std::string::npos ? open : Text.find(']', open);
    if (close == std::string::npos) return out + Text.substr(pos);
    out += Text.substr(pos, open - pos) + "[" + Rewrite(Text.substr(open + 1, close - open - 1)) + "]";
    pos = close + 1;
  }
}

std::string MemoRefsToCodes(const std::string& Text) {
  return RewriteReferences(Text, [](std::string inner) {
    for (char& c : inner)
      if (c == '|') c = '=';
    std::vector<std::string> parts = SplitAt(inner, '.');
    for (const char* key : {"RSG", "RSG_P", "MDV", "RUB"}) {
      for (size_t i = 0; i < parts.size(); ++i) {
        const size_t eq = parts[i].find('=');
        if (eq == std::string::npos || UpperCase(parts[i].substr(0, eq)) != key) continue;
        const std::string value = parts[i].substr(eq + 1);
        if (value.empty()) continue;
        const int64_t id = StrToInt64Def(Trim(value), 0);
        const std::string k = key;
        std::unique_ptr<TKwQuery> q =
            k == "MDV"   ? QueryExec("SELECT MDV_DESI1 FROM TBLmdcvar WHERE MDV_ID=%d", {id})
            : k == "RUB" ? QueryExec("SELECT RUB_CODE FROM TBLrubriques WHERE RUB_ID=%d", {id})
                         : QueryExec("SELECT RSG_CODE FROM TBLrenseig WHERE RSG_ID=%d", {id});
        if (q->RowCount == 0) {
          parts.erase(parts.begin() + static_cast<long>(i));
          --i;
        } else {
          parts[i] = parts[i].substr(0, eq + 1) + q->GetValues(0, 0);
        }
      }
    }
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? "." : "") + parts[i];
    return out;
  });
}

std::string MemoIdsToCodes(const std::string& Column, int64_t Id) {
  const std::string prefix = Column.substr(0, 3);
  TKwRtTblItem* table = KwTblManager ? KwTblManager->TableByPrefix(prefix + "_") : nullptr;
  if (!table) MsgAbort("EditMemo : Prefix " + prefix + " inconnu");
  return MemoRefsToCodes(MemoColumnText(table->TableName, prefix + "_ID", Column, Id));
}

void ExportCostingObjects(const std::string& Params) {
  const auto items = ParamItems(Params);
  const std::string file = Param(items, "Fic");
  for (const std::string& name : SplitAt(Param(items, "Table"), '|')) {
    const std::string kind = InsensitiveEq(name);
    for (const TKindSql& k : kKinds) {
      if (kind != k.Kind) continue;
      const TSqlText ids = IdsSql(Param(items, std::string("s") + k.Kind + "ID"));
      if (ids.Empty()) break;
      const TSqlText sql = k.Dest ? SqlFormat(k.Select, {DestSql(Param(items, "sMDCDest")), ids}, SessionEngine)
                                  : SqlFormat(k.Select, {ids}, SessionEngine);
      WriteExchangeLines(k, sql, file);
    }
  }
}

namespace {

const char* const kPlaceholder = "\"EXPORT\"";

// The kinds of Order with a non-empty list, as ExportCostingObjects' text.
void ExportCollected(const std::vector<std::pair<std::string, std::string>>& Lists, const std::string& File,
                     bool Dest) {
  std::string table, keys;
  for (const auto& [kind, list] : Lists) {
    if (list.empty()) continue;
    table += (table.empty() ? "" : "|") + kind;
    keys += "~s" + kind + "ID=" + list.substr(1);
  }
  if (table.empty()) return;
  ExportCostingObjects("Fic=" + File + "~Table=" + table + keys + (Dest ? std::string("~sMDCDest=") + kPlaceholder : ""));
}

// The distinct identifiers of Sql's columns, per kind of Columns (one
// kind per column, in column order), gathered into Lists.
void Collect(const TSqlText& Sql, const std::vector<std::string>& Columns,
             std::vector<std::pair<std::string, std::string>>& Lists) {
  auto q = QueryExec(Sql);
  for (int r = 0; r < q->RowCount; ++r)
    for (size_t c = 0; c < Columns.size(); ++c)
      for (auto& [kind, list] : Lists)
        if (kind == Columns[c]) AddIdToList(Trim(q->GetValues(static_cast<int>(c), r)), list);
}

}  // namespace

void ExportModels(const std::string& Ids, const std::string& File) {
  const TSqlText ids = IdsSql(Ids);
  if (ids.Empty()) return;
  ExportCollected({{"MDC", "," + Ids}}, File, true);
  std::vector<std::pair<std::string, std::string>> lists = {{"MDR", ""}};
  Collect(SqlFormat("SELECT MDR_ID FROM TBLmodrens WHERE MDR_MDC_ID IN (%s)", {ids}, SessionEngine), {"MDR"}, lists);
  ExportCollected(lists, File, true);
}

void ExportInfoItems(const std::string& Ids, const std::string& File) {
  const TSqlText ids = IdsSql(Ids);
  if (ids.Empty()) return;
  std::vector<std::pair<std::string, std::string>> lists = {{"ENT", ""}, {"POP", ""}, {"RUB", ""}, {"RSG", ""}};
  Collect(SqlFormat("SELECT RSG_ID, RRB_RUB_ID, RUB_ENT_ID, RSG_POP_ID FROM TBLrenseig LEFT JOIN TBLrenseigrub ON "
                    "RRB_RSG_ID=RSG_ID LEFT JOIN TBLrubriques ON RUB_ID=RRB_RUB_ID WHERE RSG_ID IN (%s)",
                    {ids}, SessionEngine),
          {"RSG", "RUB", "ENT", "POP"}, lists);
  ExportCollected(lists, File, false);
}

void ExportModelVariables(const std::string& Ids, const std::string& File) {
  const TSqlText ids = IdsSql(Ids);
  if (ids.Empty()) return;
  std::vector<std::pair<std::string, std::string>> lists = {{"POP", ""}, {"RSG", ""}, {"MDV", ""}};
  Collect(SqlFormat("SELECT MDV_ID, MDV_RSG_ID, MDV_POP_ID FROM TBLmdcvar WHERE MDV_ID IN (%s)", {ids},
                    SessionEngine),
          {"MDV", "RSG", "POP"}, lists);
  ExportCollected(lists, File, true);
}

void ExportModelOperations(const std::string& Ids, const std::string& File) {
  const TSqlText ids = IdsSql(Ids);
  if (ids.Empty()) return;
  std::vector<std::pair<std::string, std::string>> lists = {{"POP", ""}, {"FTH", ""}, {"PST", ""},
                                                            {"RSG", ""}, {"MDO", ""}, {"MTP", ""}};
  Collect(SqlFormat("SELECT MDO_ID, MDO_PST_ID, MDO_RSG_ID, P1.PST_FTH_ID, P1.PST_POP_ID, MTP_ID, P2.PST_FTH_ID, "
                    "P2.PST_POP_ID FROM TBLmdcoper LEFT JOIN TBLposte AS P1 ON P1.PST_ID=MDO_PST_ID LEFT JOIN "
                    "TBLmdcoptps ON MTP_MDO_ID=MDO_ID LEFT JOIN TBLposte AS P2 ON P2.PST_ID=MTP_PST_ID WHERE "
                    "MDO_ID IN (%s)",
                    {ids}, SessionEngine),
          {"MDO", "PST", "RSG", "FTH", "POP", "MTP", "FTH", "POP"}, lists);
  ExportCollected(lists, File, true);
}

void ExportModelComponents(const std::string& Ids, const std::string& File) {
  const TSqlText ids = IdsSql(Ids);
  if (ids.Empty()) return;
  std::vector<std::pair<std::string, std::string>> lists = {{"RSG", ""}, {"MDA", ""}};
  Collect(SqlFormat("SELECT MDA_ID, MDA_RSG_ID FROM TBLmdcart WHERE MDA_ID IN (%s)", {ids}, SessionEngine),
          {"MDA", "RSG"}, lists);
  ExportCollected(lists, File, true);
}

void ExportWholeModel(int64_t ModelId, const std::string& File) {
  ExportModels(std::to_string(ModelId), File);
  ExportInfoItems(QueryList("SELECT MDR_RSG_ID FROM TBLmodrens WHERE MDR_MDC_ID=%d", {ModelId}), File);
  ExportModelVariables(QueryList("SELECT MDV_ID FROM TBLmdcvar WHERE MDV_MDC_ID=%d", {ModelId}), File);
  ExportModelOperations(QueryList("SELECT MDO_ID FROM TBLmdcoper WHERE MDO_MDC_ID=%d", {ModelId}), File);
  ExportModelComponents(QueryList("SELECT MDA_ID FROM TBLmdcart WHERE MDA_MDC_ID=%d", {ModelId}), File);
  const std::string tables = QueryList("SELECT RTT_ID FROM TBLrubtabtet", {});
  if (!tables.empty())
    ExportCostingObjects("Fic=" + File + "~Table=RTT~sRTTID=" + tables + "~sMDCDest=" + kPlaceholder);
}

std::string EscapeDescriptionValue(const std::string& Value) {
  std::string out;
  for (const char c : EscapeExchangeField(Value)) {
    if (c == kLineBreak) out += '~';
    else out += c;
  }
  return out;
}

std::string KeyValueItem(const std::string& Key, const std::string& Value) {
  return Key.empty() || Value.empty() ? std::string() : Key + "=" + EscapeDescriptionValue(Value);
}

std::string AddDescriptionRecord(const std::vector<std::string>& Items) {
  std::string line;
  for (const std::string& item : Items) {
    if (item.empty()) continue;
    bool quote = false;
    for (const char c : item)
      if (static_cast<unsigned char>(c) <= ' ' || c == '"' || c == '|') quote = true;
    line += (line.empty() ? "" : "|") + (quote ? "\"" + item + "\"" : item);
  }
  return line;
}

std::vector<std::string> DescriptionItems(const std::string& Line) {
  std::vector<std::string> items;
  for (const std::string& item : SplitAt(Line, '|')) items.push_back(Trim(item));
  return items;
}

namespace {
std::string Unquoted(const std::string& Item) {
  if (Item.size() >= 2 && Item.front() == '"' && Item.back() == '"') return Item.substr(1, Item.size() - 2);
  return Item;
}
}  // namespace

std::string DescriptionKey(const std::string& Item) {
  const std::string item = Unquoted(Item);
  return UpperCase(Trim(item.substr(0, item.find('='))));
}

std::string DescriptionValue(const std::string& Item) {
  const std::string item = Unquoted(Item);
  const size_t eq = item.find('=');
  if (eq == std::string::npos) return {};
  std::string text;
  for (const char c : item.substr(eq + 1)) {
    if (c == '~') text += kLineBreak;
    else text += c;
  }
  return UnescapeExchangeField(text);
}
