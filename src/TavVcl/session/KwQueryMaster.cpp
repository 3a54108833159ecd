// Master-detail links, the WHERE and ORDER BY clauses merged into every
// SELECT of a query, its filter parameters and its site mask.
#include <cctype>

#include "TavVcl/controls/KwTracer.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlSplit.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwQueryRecords.h"
#include "TavVcl/server/KwQueryParser.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwIdleQuery.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

bool IsIdentChar(char C) { return std::isalnum(static_cast<unsigned char>(C)) || C == '_'; }

// Text with every "%" doubled: it goes into a text whose placeholders are filled later.
std::string EscapePercent(const std::string& Text) {
  std::string r;
  for (char c : Text) {
    r += c;
    if (c == '%') r += '%';
  }
  return r;
}

}  // namespace

// ---- clauses ----------------------------------------------------------------------------

bool SplitSelect(const std::string& Sql, std::string& Select, std::string& From, std::string& LeftJoin,
                 std::string& Where, std::string& GroupBy, std::string& OrderBy, std::string& Limit,
                 TKwDbEngine Engine) {
  Select.clear();
  From.clear();
  LeftJoin.clear();
  Where.clear();
  GroupBy.clear();
  OrderBy.clear();
  Limit.clear();
  const TSqlSelectSplit split = SqlSplitSelect(Sql, Engine);
  if (!split.IsSelect) return false;
  Select = split.Text(Sql, scSelect);
  const TSqlClauseSpan& from = split[scFrom];
  From = split.Text(Sql, scFrom);
  for (const TSqlJoin& j : split.Joins)
    if (j.Kind == "LEFT") {
      From = TSqlSelectSplit::Text(Sql, from.Start, j.Pos);
      LeftJoin = TSqlSelectSplit::Text(Sql, j.After, from.End);
      break;
    }
  Where = split.Text(Sql, scWhere);
  if (!Where.empty()) Where = "(" + Where + ")";
  // The group with its HAVING as they stand in Sql.
  const TSqlClauseSpan &group = split[scGroupBy], &having = split[scHaving];
  if (group.Present())
    GroupBy = TSqlSelectSplit::Text(Sql, group.Start, having.Present() && having.Keyword > group.Start ? having.End : group.End);
  else if (having.Present())
    GroupBy = "HAVING " + split.Text(Sql, scHaving);
  OrderBy = split.Text(Sql, scOrderBy);
  Limit = split.Text(Sql, scLimit);
  return true;
}

bool IsOneSelect(const std::string& Sql, TKwDbEngine Engine) {
  const TSqlSelectSplit split = SqlSplitSelect(Sql, Engine);
  if (!split.IsSelect) return false;
  // Only blanks and the closing ";" may follow the first statement.
  return split.StatementEnd >= Sql.size() ||
         Sql.find_first_not_of(" \t\r\n;", split.StatementEnd) == std::string::npos;
}

std::string TKwCustomQuery::AddWhereOrderClause(const std::string& SQL, bool) {
  std::string select, from, join, where, group, order, limit;
  if (Trim(SQL).empty()) return SQL;
  // The query's own clauses and filters must never be dropped: a text they
  // cannot be merged into is refused.
  if (!IsOneSelect(SQL, Engine) || !SplitSelect(SQL, select, from, join, where, group, order, limit, Engine))
    throw EKwNotOneSelect(Td("La requête n'est pas une seule instruction SELECT") + " : " + SQL);
  auto add = [&where](const std::string& Cond) {
    if (Cond.empty()) return;
    where += (where.empty() ? "(" : " AND (") + Cond + ")";
  };
  add(FWhereClause);
  add(FilterManagerWhere);
  add(FilterExpr);
  for (int i = 0; i < FilterParamList.Count(); ++i) {
    const std::string& e = FilterParamList.Strings(i);
    size_t eq = e.find('=');
    if (eq != std::string::npos) add(Trim(e.substr(eq + 1)));
  }
  if (!FOrderClause.empty()) order += (order.empty() ? "" : ",") + FOrderClause;
  std::string r = "SELECT " + select + " FROM " + from;
  if (!join.empty()) r += " LEFT JOIN " + join;
  if (!where.empty()) r += " WHERE " + where;
  if (!group.empty()) r += " GROUP BY " + group;
  if (!order.empty()) r += " ORDER BY " + order;
  if (!limit.empty()) r += " LIMIT " + limit;
  return r;
}

// ---- setters ------------------------------------------------------------------------------

void TKwCustomQuery::SetMasterSource(TKwCustomQuery* Value) {
  if (MasterSource == Value) return;
  if (MasterSource) RemoveDetail(MasterSource);
  LastMasterSql.clear();
  MasterSource = Value;
  if (Value) {
    InsertDetail(Value);
    if (State != dsInactive) BuildMasterSQL();
  }
}

void TKwCustomQuery::SetMasterExpr(const std::string& Value) {
  LastMasterSql.clear();
  MasterExpr = Value;
  if (Active && State != dsInactive) BuildMasterSQL();
}

void TKwCustomQuery::SetDetailFilterExpr(const std::string& Value) {
  LastMasterSql.clear();
  DetailFilterExpr = Value;
  if (Active && State != dsInactive) BuildMasterSQL();
}

void TKwCustomQuery::SetFilterExpr(const std::string& Value) {
  FilterExpr = Value;
  if (Active && State != dsInactive) BuildMasterSQL();
}

void TKwCustomQuery::SetWhereFilterManager(const std::string& Value) { FilterManagerWhere = Value; }

void TKwCustomQuery::SetSitMSMask(uint64_t Mask) {
  if (!SocSitRules) return;
  SitMask = Mask;
  SitMaskTaken = true;
  // The query already open on the server takes it at once (the server
  // reads the handle and the 64-bit mask and answers without fields).
  if (Handle == 0 || !Session || !Session->Client) return;
  TKwClientSocket* c = Session->Client;
  c->PrepareMessage(CS_SETMSMASK);
  WriteSiteMaskRequest(c->Request(), {Handle, Mask});
  c->SendMessage();
}

int64_t SiteMaskOf(const std::string& Prefix) {
  int64_t v = PAR_I["GP_SITMS_" + Prefix.substr(0, 3)];
  return v != 0 ? v : PAR_I["GP_SITMS"];
}

int64_t TKwCustomQuery::GetSitMS() const { return SiteMaskOf(Prefix); }

// ---- master and details ----------------------------------------------------------------------

void TKwCustomQuery::InsertDetail(TKwCustomQuery* Master) {
  if (Master && Master->Details.IndexOf(this) < 0) Master->Details.Add(this);
}

void TKwCustomQuery::RemoveDetail(TKwCustomQuery* Master) {
  if (Master) Master->Details.Remove(this);
}

TKwCustomQuery* TKwCustomQuery::ParentDataSource() {
  TKwCustomQuery* q = this;
  while (q->MasterSource) q = q->MasterSource;
  return q;
}

bool TKwCustomQuery::MasterInserting() const {
  for (const TKwCustomQuery* m = MasterSource; m; m = m->MasterSource)
    if (m->State == dsInsert || m->State == dsDuplic) return true;
  return false;
}

bool TKwCustomQuery::ChildMasterChanged() const {
  if (ComponentState().Contains(csDesigning) || AutoDetailUpdate) return true;
  for (int i = Details.Count() - 1; i >= 0; --i)
    if (Details.Get(i)->ChildMasterChanged()) return true;
  return false;
}

void TKwCustomQuery::ClearMasterSql() { LastMasterSql.clear(); }

void TKwCustomQuery::BuildMasterSQL() {
  BuildMasterQuery();
  if (!MasterSql.empty()) MasterChanged(false, false);
}

void TKwCustomQuery::BuildMasterQuery() {
  MasterSql.clear();
  MasterFormat.clear();
  MasterFields.Clear();
  MasterParams.Clear();
  TKwCustomQuery* m = MasterSource;
  if (MasterExpr.empty() || !m || !m->Active || m->Prefix.size() != 4) return;
  // The condition of the top-level WHERE (a sub-select keeps its own),
  // between the statement's head and the clauses after it.
  const TSqlClauseSpan where = SqlSplitSelect(MasterExpr, Engine)[scWhere];
  if (!where.Present()) return;
  size_t condStart = where.Start, condEnd = where.End;
  while (condStart < condEnd && static_cast<unsigned char>(MasterExpr[condStart]) <= ' ') ++condStart;
  while (condEnd > condStart && static_cast<unsigned char>(MasterExpr[condEnd - 1]) <= ' ') --condEnd;
  if (condStart == condEnd) return;
  std::string cond = MasterExpr.substr(condStart, condEnd - condStart);
  const std::string tail = MasterExpr.substr(condEnd);
  if (!DetailFilterExpr.empty()) cond += " AND (" + DetailFilterExpr + ")";

  // Master references become placeholders; the rest is copied.
  std::string out, placeholder = "%s";
  size_t done = 0;
  for (size_t u = cond.find('_'); u != std::string::npos; u = cond.find('_', done)) {
    bool reference = u >= done + 3 && CompareText(cond.substr(u - 3, 4), m->Prefix) == 0 &&
                     (u == 3 || cond[u - 4] != '.');
    if (reference) {
      size_t end = u + 1;
      while (end < cond.size() && IsIdentChar(cond[end])) ++end;
      const std::string name = cond.substr(u - 3, end - (u - 3));
      TKwField* f = m->FieldByName(name);
      if (!f) {
        ReportSessionError(
            Format(Td("Dans la relation Maître/Détail, le champ %s de la table maître n'existe pas"), {name}));
        MasterFormat.clear();
        return;
      }
      MasterFields.Add(f);
      switch (f->FieldType) {
        case ftInteger:
        case ftDouble:
        case ftAutoInc:
        case ftBlob: placeholder = "%s"; break;
        case ftChar:
        case ftBoolean:
        case ftDateTime:
        case ftEnum:
        case ftDate:
        case ftTime: placeholder = "\"%s\""; break;
        default: break;  // the previous reference's placeholder
      }
      out += EscapePercent(cond.substr(done, u - 3 - done)) + placeholder;
      done = end;
    } else {
      size_t end = u + 1;
      while (end < cond.size() && IsIdentChar(cond[end])) ++end;
      end = std::min(end + 1, cond.size());
      out += EscapePercent(cond.substr(done, end - done));
      done = end;
    }
  }
  out += EscapePercent(cond.substr(done));
  out = ReplaceStr(out, "???_", UpperCase(m->Prefix));
  MasterFormat = out;
  std::string text = FilterExpr.empty() ? out : "(" + out + ") AND (" + EscapePercent(FilterExpr) + ")";

  // The detail column on the other side of each placeholder's "=".
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '%') continue;
    if (text[i + 1] == '%') {
      ++i;
      continue;
    }
    if (text[i + 1] != 's') continue;
    size_t before = i, after = i + 2;
    if (before > 0 && text[before - 1] == '"') --before;
    if (after < text.size() && text[after] == '"') ++after;
    if (before > 0 && text[before - 1] == '=') {
      size_t e = before - 1, s = e;
      while (s > 0 && IsIdentChar(text[s - 1])) --s;
      MasterParams.Add(text.substr(s, e - s));
    } else if (after < text.size() && text[after] == '=') {
      size_t s = after + 1, e = s;
      while (e < text.size() && IsIdentChar(text[e])) ++e;
      MasterParams.Add(text.substr(s, e - s));
    }
    ++i;
  }
  MasterSql = EscapePercent(MasterExpr.substr(0, condStart)) + text + EscapePercent(tail);
}

std::string TKwCustomQuery::FillMasterFormat(const std::string& Fmt, bool* Complete) const {
  if (Complete) *Complete = true;
  const TKwDbEngine engine = MasterSource ? MasterSource->Engine : Engine;
  std::string r;
  int next = 0;
  for (size_t i = 0; i < Fmt.size(); ++i) {
    bool quoted = Fmt.compare(i, 4, "\"%s\"") == 0;
    bool bare = !quoted && Fmt.compare(i, 2, "%s") == 0;
    if (!quoted && !bare) {
      r += Fmt[i];
      if (Fmt[i] == '%' && i + 1 < Fmt.size() && Fmt[i + 1] == '%') ++i;
      continue;
    }
    if (next >= MasterFields.Count()) throw EConvertError("Relation Maître/Détail : valeur manquante");
    TKwField* f = MasterFields.GetIt(next++);
    if (f->IsEmpty()) {
      if (Complete) *Complete = false;
      return std::string();
    }
    if (quoted) {
      r += SqlLiteral(f->GetAsString(), engine).Str();
      i += 3;
      continue;
    }
    switch (f->FieldType) {
      case ftAutoInc: r += SqlNumber(static_cast<int64_t>(f->GetAsID())).Str(); break;
      case ftInteger:
      case ftRange: r += SqlNumber(f->GetAsInteger()).Str(); break;
      case ftDouble: r += SqlNumber(f->GetAsDouble()).Str(); break;
      default: {
        const std::string v = f->GetAsString();
        try {
          r += SqlNumberText(v).Str();
        } catch (const EConvertError&) {
          r += SqlLiteral(v, engine).Str();
        }
      }
    }
    ++i;
  }
  return r;
}

void TKwCustomQuery::MasterChanged(bool Force, bool UpFirst) {
  if (!InEditModes(State)) ForceMasterChanged(Force, UpFirst, false);
}

void TKwCustomQuery::ForceMasterChanged(bool Force, bool UpFirst, bool NoPost) {
  struct AtEnd {
    TKwCustomQuery* Q;
    ~AtEnd() { Q->DataEvent(deMasterChanged, nullptr); }
  } atEnd{this};
  if (LinksDisabled >= 1 || ComponentState().Contains(csDestroying)) return;
  if (!MasterSource) {
    for (int i = 0; i < Details.Count(); ++i)
      if (Details.Get(i)->Active) Details.Get(i)->MasterChanged(false, false);
    return;
  }
  if (UpFirst) MasterSource->MasterChanged(false, true);
  if (MasterSql.empty() || MasterFields.Count() == 0) {
    BuildMasterQuery();
    if (MasterSql.empty() || MasterFields.Count() == 0) return;
  }
  if (!ComponentState().Contains(csDesigning) && !AutoDetailUpdate && !Force && !UpFirst) {
    if (!ChildMasterChanged()) return;
    Force = true;
  }
  if (!Force && MasterSource->TableItem && MasterSource->State == dsDuplic) return;
  TTraceBracket trace(Name() + ".Masterchanged");
  if (Force || InEditModes(MasterSource->State)) LastMasterSql.clear();
  std::string sql;
  try {
    bool complete = true;
    sql = FillMasterFormat(MasterSql, &complete);
    if (!complete) {
      // The statement up to its WHERE, which no row meets.
      const TSqlClauseSpan where = SqlSplitSelect(MasterSql, Engine)[scWhere];
      sql = TrimRight(ReplaceStr(MasterSql.substr(0, where.Present() ? where.Keyword : MasterSql.size()), "%%", "%")) +
            " WHERE 1=2";
    }
    // The master statement filled with the master's values as literals.
    if (State == dsInactive) {
      QueryExec(TSqlText::Trusted(sql));
    } else {
      if (!NoPost) Post();
      if (!sql.empty() && sql == LastMasterSql) return;
      QueryDetail(TSqlText::Trusted(sql), TSqlText(), false);
    }
  } catch (const std::exception& e) {
    Logger()->LogException("TKwCustomQuery.ForceMasterChanged", e);
  }
  DoMasterChanged();
  LastMasterSql = sql;
}

void TKwCustomQuery::QueryDetail(const TSqlText& Sql, const TSqlText& SeekCondition, bool AllRows) {
  std::string full;
  // Closed with the statement, also after an exception.
  TTraceBracket trace;
  struct AtEnd {
    TKwCustomQuery* Q;
    const std::string& Full;
    TTraceBracket& Trace;
    ~AtEnd() { Trace.End(Q->Name() + ".QueryDetail " + Full); }
  } atEnd{this, full, trace};
  uint64_t noted = RefreshingFromMaster && IdColumn >= 0 ? GetID() : 0;
  SqlText = Sql.Str();
  full = Sql.Empty() ? std::string() : AddWhereOrderClause(Sql.Str(), false);
  QueryReleaseRef(this);
  RecCount = 0;
  FirstRow = -1;
  PageIds.Clear();
  int row = 1;
  TKwClientSocket* c = Session ? Session->Client : nullptr;
  bool read = false;
  if (!full.empty() && c) {
    c->PrepareMessage(CS_QUERYDETAIL);
    WriteQueryDetailRequest(c->Request(), {Handle, ListMode ? kListModeRows : Capacity, full});
    read = c->SendMessage() == 0;
  }
  if (read) {
    TQueryDetailAnswer a = ReadQueryDetailAnswer(c->Answer(), RowTypes());
    int n = static_cast<int>(a.Ids.size());
    if (ListMode) {
      PageSize = n / 3 + 1;
      Capacity = 3 * PageSize;
      for (int i = 0; i < Fields.Count(); ++i) Fields.GetIt(i)->ResizeData(Capacity + 1);
    }
    FIds.assign(1, 0);
    StoreIds(1, a.Ids);
    if (!ListMode)
      for (uint64_t id : a.Ids) PageIds.Add(id);
    AllReceived = a.AllSent;
    FirstRow = 1;
    StoreRows(1, std::move(a.Rows));
    AutoCalc(TSqlText::Trusted(full));
    if (AllRows)
      CheckAllReceived();
    else if (!AllReceived)
      QueryAddRef(this);
    if (!SeekCondition.Empty())
      row = InternalSeek(SeekCondition);
    else if (noted != 0)
      row = InternalSeek(SqlIdent(Prefix + "ID") + "=" + SqlNumber(static_cast<int64_t>(noted)));
    if (row == 0) row = 1;
  }
  CheckPos(row);
  CurrentRow = row;
  InvalidateGrids();
  DataEvent(deCountChange, nullptr);
  DoBeforeScroll();
  DataEvent(deRecordChange, nullptr);
  DoAfterScroll();
}

namespace {
// Q told its master changed as though it followed its master by itself.
void MasterChangedShown(TKwCustomQuery* Q, bool Force) {
  struct Restore {
    TKwCustomQuery* Q;
    bool V;
    ~Restore() { Q->AutoDetailUpdate = V; }
  } restore{Q, Q->AutoDetailUpdate};
  Q->AutoDetailUpdate = true;
  Q->MasterChanged(Force, false);
}
}  // namespace

void TKwCustomQuery::UpdateDetail(TKwCustomQuery* Detail) {
  TTraceBracket trace(Name() + ".UpdateDetail");
  auto update = [](TKwCustomQuery* d) {
    if (d->State == dsInactive || !d->AutoDetailUpdate) MasterChangedShown(d, false);
  };
  if (Detail)
    update(Detail);
  else
    for (int i = Details.Count() - 1; i >= 0; --i) update(Details.Get(i));
}

void TKwCustomQuery::UpdateByPrefix(const std::string& APrefix) {
  TComponent* owner = Owner();
  if (!owner) return;
  for (int i = 0; i < owner->ComponentCount(); ++i) {
    auto* q = dynamic_cast<TKwTable*>(owner->Components(i));
    if (q && q != this && q->Prefix == APrefix) MasterChangedShown(q, true);
  }
}

void TKwCustomQuery::SetMasterValues() {
  const int n = std::min(MasterFields.Count(), MasterParams.Count());
  for (int i = 0; i < n; ++i) {
    TKwField* m = MasterFields.GetIt(i);
    TKwField* d = FieldByName(MasterParams.Strings(i));
    if (!m || !d) continue;
    auto kind = [](TKwFieldType T) { return T == ftAutoInc ? ftInteger : T; };
    if (kind(m->FieldType) != kind(d->FieldType)) continue;
    struct Restore {
      TKwCustomQuery* Q;
      bool V;
      ~Restore() { Q->NoValidate = V; }
    } restore{this, NoValidate};
    NoValidate = true;
    if (kind(d->FieldType) == ftInteger) {
      if (d->GetAsInteger() != m->GetAsInteger()) d->SetAsInteger(m->GetAsInteger());
    } else if (d->FieldType == ftChar) {
      if (d->GetAsString() != m->GetAsString()) d->SetAsString(m->GetAsString());
    }
  }
}

void TKwCustomQuery::AfterInternalOpenForm() {
  DoAfterScroll();
  DoAfterOpen();
  DoOnStateChange();
}
