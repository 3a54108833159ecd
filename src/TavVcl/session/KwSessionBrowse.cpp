// The browse side of the data session: the filter expression that joins a
// browse's columns into one text for the navigator's multi-column search,
// and the handler of the controls' visibility notification that lets a
// detail table on a page or a panel follow its master once it is seen.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/session/KwFieldInfo.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtTables.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Controls.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/SysUtils.h"

namespace {

size_t FindAs(const std::string& Text, size_t From = 0) { return UpperCase(Text).find(" AS ", From); }

// The end of the parenthesis opened at Open (the text's end when unclosed).
size_t MatchingParen(const std::string& Text, size_t Open) {
  int depth = 0;
  for (size_t i = Open; i < Text.size(); ++i) {
    if (Text[i] == '(') ++depth;
    if (Text[i] == ')' && --depth == 0) return i;
  }
  return Text.size();
}

// Column name -> expression of a select list; calculated columns are
// taken out first (under their alias, or a name no grid column has).
std::map<std::string, std::string> SelectExpressions(std::string List) {
  std::map<std::string, std::string> calculated, result;
  int unnamed = 0;
  for (size_t open; (open = List.find('(')) != std::string::npos;) {
    const size_t comma = List.rfind(',', open);
    const size_t start = comma == std::string::npos ? 0 : comma + 1;
    const size_t close = MatchingParen(List, open);
    size_t end = List.find(',', close);
    if (end == std::string::npos) end = List.size();
    const std::string column = List.substr(start, end - start);
    const size_t as = FindAs(column, close - start);
    std::string alias;
    if (as != std::string::npos && column.find('(', as) == std::string::npos) {
      alias = Trim(column.substr(as + 4));
      calculated[UpperCase(alias)] = Trim(column.substr(0, as));
    } else {
      alias = "ZCALCZ" + std::to_string(++unnamed);
    }
    List.replace(start, end - start, (start ? " " : "") + alias);
  }
  auto columns = LoadLig(List, ",");
  for (int i = 0; i < columns->Count(); ++i) {
    const std::string column = Trim(columns->Get(i));
    if (column.empty()) continue;
    std::string name, expr;
    if (size_t as = FindAs(column); as != std::string::npos) {
      name = Trim(column.substr(as + 4));
      expr = Trim(column.substr(0, as));
    } else if (size_t dot = column.find('.'); dot != std::string::npos) {
      name = column.substr(dot + 1);
      expr = column;
    } else if (auto c = calculated.find(UpperCase(column)); c != calculated.end()) {
      name = column;
      expr = c->second;
    } else {
      name = expr = column;
    }
    result.emplace(UpperCase(name), expr);
  }
  return result;
}

// The tables with a master that controls under Control show (each once).
void CollectDetails(TWinControl* Control, std::vector<TKwTable*>& Tables) {
  if (!Control) return;
  for (int i = 0; i < Control->ControlCount(); ++i) {
    TControl* child = Control->Controls(i);
    if (IsPublishedProp(child, "DataSource")) {
      auto* table = dynamic_cast<TKwTable*>(GetObjectProp(child, "DataSource"));
      if (table && table->MasterSource && std::find(Tables.begin(), Tables.end(), table) == Tables.end())
        Tables.push_back(table);
    }
    if (auto* w = dynamic_cast<TWinControl*>(child)) CollectDetails(w, Tables);
  }
}

}  // namespace

TSqlText ExprFilterColumns(const std::string& SqlText, const std::vector<std::string>& FieldNames,
                           TKwDbEngine Engine) {
  std::string select, from, leftJoin, where, groupBy, orderBy, limit;
  if (!SplitSelect(SqlText, select, from, leftJoin, where, groupBy, orderBy, limit, Engine)) return TSqlText();
  const std::map<std::string, std::string> expressions = SelectExpressions(select);
  const TKwSqlDialect& dialect = SqlDialect(Engine);
  std::vector<TSqlText> items;
  for (const std::string& name : FieldNames) {
    if (name.empty() || name.find("_ID") != std::string::npos || name.find('_') == std::string::npos) continue;
    // A column shown from a linked table: "CDL_ART_CODE" is ART_'s CODE.
    const bool linked = name.size() > 8 && name[7] == '_';
    const std::string prefix = linked ? name.substr(4, 4) : name.substr(0, 4);
    TKwRtTblItem* item = KwTblManager ? KwTblManager->TableByPrefix(prefix) : nullptr;
    if (!item) continue;
    TKwRtFieldInfo info;
    KwRtGetFieldInfo(item, prefix + name.substr(linked ? 8 : 4), info);
    const auto expr = expressions.find(UpperCase(name));
    if (expr == expressions.end() || info.FieldType == ftBlob) continue;
    items.push_back(dialect.Literal("|"));
    items.push_back(dialect.TextOrEmpty(TSqlText::Trusted(expr->second)));
  }
  return items.empty() ? TSqlText() : dialect.Concat(items);
}

void DbVisibleChanged(TControl* Control, TControl* FirstPage, TControl* SecondPage) {
  std::vector<TKwTable*> tables;
  if (dynamic_cast<TKwPageControl*>(Control)) {
    CollectDetails(dynamic_cast<TWinControl*>(FirstPage), tables);
    CollectDetails(dynamic_cast<TWinControl*>(SecondPage), tables);
  } else if (auto* panel = dynamic_cast<TKwPanel*>(Control)) {
    CollectDetails(panel, tables);
  }
  for (TKwTable* t : tables) {
    if (InEditModes(t->State)) continue;
    const bool was = t->AutoDetailUpdate;
    t->CheckAutoDetailUpdate();
    if (!was && t->AutoDetailUpdate) t->MasterChanged(false, true);
  }
}
