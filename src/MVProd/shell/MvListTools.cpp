// The quick search, the selection's condition and marks, and the CSV
// export of a list window.
#include "MVProd/shell/MvListTools.h"

#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvDocuments.h"
#include "MVProd/shell/MvUtils.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlSplit.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwGrid.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "TavVcl/session/KwTypedFields.h"
#include "platform/gui/Forms.h"
#include "platform/os/Files.h"
#include "platform/os/SysInfo.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The select list of Sql cut at top-level commas.
std::vector<std::string> SelectItems(const std::string& Sql, TKwDbEngine Engine) {
  const TSqlSelectSplit split = SqlSplitSelect(Sql, Engine);
  const std::string list = split.Text(Sql, scSelect);
  std::vector<std::string> items;
  std::string item;
  int depth = 0;
  char quote = 0;
  for (char c : list) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"' || c == '`') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
    } else if (c == ',' && depth == 0) {
      items.push_back(Trim(item));
      item.clear();
      continue;
    }
    item += c;
  }
  if (!Trim(item).empty()) items.push_back(Trim(item));
  return items;
}

constexpr std::string_view kSearchEntry = "RECH";

}  // namespace

std::string BuildSearchExpr(const std::string& SqlText,
                            const std::vector<std::pair<std::string, TKwFieldType>>& Columns,
                            TKwDbEngine Engine) {
  // name=expression of every item after the key.
  std::vector<std::pair<std::string, std::string>> items;
  const std::vector<std::string> list = SelectItems(SqlText, Engine);
  for (size_t i = 1; i < list.size(); ++i) {
    const std::string& item = list[i];
    const int as = Pos(" AS ", UpperCase(item));
    if (as > 0)
      items.emplace_back(Trim(item.substr(as + 3)), Trim(item.substr(0, as - 1)));
    else if (const size_t dot = item.find('.'); dot != std::string::npos)
      items.emplace_back(item.substr(dot + 1), item);
    else
      items.emplace_back(item, item);
  }
  const TKwSqlDialect& dialect = SqlDialect(Engine);
  std::vector<TSqlText> parts;
  for (const auto& [name, type] : Columns) {
    const std::string* found = nullptr;
    for (const auto& [itemName, itemExpr] : items)
      if (SameText(itemName, name)) {
        found = &itemExpr;
        break;
      }
    if (!found || type == ftEnum) continue;
    // The list's own expressions, from its SQL.
    const TSqlText expr = TSqlText::Trusted(*found);
    if (type == ftDate)
      parts.push_back(dialect.IfNull(expr, "''"));
    else if (type == ftDouble || type == ftInteger)
      parts.push_back(dialect.IfNull(dialect.CastText(expr, 0), "''"));
    else
      parts.push_back(dialect.IfNull(dialect.CastText(expr, 255), "''"));
  }
  if (parts.empty()) return std::string();
  return (parts.size() == 1 ? parts[0] : dialect.Concat(parts)).Str();
}

std::string BuildGridSearchExpr(const TKwGrid& Grid, TKwCustomQuery& Table) {
  std::vector<std::pair<std::string, TKwFieldType>> columns;
  for (int i = 0; i < Grid.ColCount(); ++i) {
    const std::string name = Grid.ColFieldName(i);
    const TKwField* field = Table.FieldByName(name);
    columns.emplace_back(name, field ? field->FieldType : ftChar);
  }
  return BuildSearchExpr(Table.SqlText, columns, Table.Engine);
}

void BuildSearchFilter(TKwCustomQuery& Table, const std::string& Expression, std::string_view Text) {
  for (int i = Table.FilterParamList.Count() - 1; i >= 0; --i)
    if (StartsText(kSearchEntry, Table.FilterParamList.Names(i))) Table.FilterParamList.Delete(i);
  if (!Expression.empty()) {
    const auto words = SplitItems(Text, "+");
    const TKwSqlDialect& dialect = SqlDialect(Table.Engine);
    int n = 0;
    for (int i = 0; i < words->Count(); ++i) {
      if (words->Strings(i).empty()) continue;
      Table.FilterParams.PutItem(std::string(kSearchEntry) + std::to_string(n++),
                                 Expression + " LIKE " + dialect.LikeContains(words->Strings(i)).Str());
    }
  }
  if (auto* table = dynamic_cast<TKwTable*>(&Table))
    table->Refresh();
  else
    Table.ReRead();
}

void ApplyGridSearch(TKwCustomEdit& Edit, TKwCustomQuery& Table, const std::string& Expression) {
  std::string text;
  for (char c : Edit.GetText())
    if (c != '(' && c != ')') text += c;
  BuildSearchFilter(Table, Expression, text);
}

int IndexOfStr(std::string_view Text, const std::vector<std::string>& Items) {
  for (size_t i = 0; i < Items.size(); ++i)
    if (Items[i] == Text) return static_cast<int>(i);
  return -1;
}

std::pair<std::string, std::string> GetListFromWhere(TKwCustomQuery& Table) {
  const TSqlSelectSplit split = SqlSplitSelect(Table.SqlText, Table.Engine);
  const std::string from = split.Text(Table.SqlText, scFrom);
  std::string where = split.Text(Table.SqlText, scWhere);
  auto add = [&where](const std::string& Condition, bool Bracket) {
    if (Trim(Condition).empty()) return;
    const std::string c = Bracket ? "(" + Condition + ")" : Condition;
    where = where.empty() ? Condition : where + " AND " + c;
  };
  add(Table.WhereClause(), false);
  add(Table.FilterManagerWhere, true);
  if (where.empty()) where = "1=1";
  for (int i = 0; i < Table.FilterParamList.Count(); ++i) {
    const std::string value = Table.FilterParamList.ValueFromIndex(i);
    if (!Trim(value).empty()) where += " AND (" + value + ")";
  }
  return {from, where};
}

TSqlText MarkListSelectionSql(TKwCustomQuery& Table, const std::string& Column, std::string_view Mode,
                              int64_t Bit, TKwDbEngine Engine) {
  const std::string prefix = Table.TableItem ? Table.TableItem->Prefix : Table.Prefix;
  if (!Table.FieldByName(Column) && (prefix.empty() || !StartsText(prefix, Column)))
    throw EConvertError(Format("Colonne %s étrangère à la liste", {Column}));
  const auto [fromText, whereText] = GetListFromWhere(Table);
  // The list's own SQL, with the conditions the session built.
  const TSqlText from = TSqlText::Trusted(fromText), where = TSqlText::Trusted(whereText);
  const TSqlText table = SqlIdent(Table.TableItem ? Table.TableItem->TableName : Table.TableName);
  const TSqlText column = SqlIdent(Column);
  TSqlText value;
  if (Mode == "SX" || Mode == "DX")
    value = SqlFormat("%s", {Mode == "SX" ? "X" : ""}, Engine);
  else if (Mode == "S")
    value = SqlFormat("%0:s.%1:s | %2:d", {table, column, Bit}, Engine);
  else
    value = SqlFormat("%0:s.%1:s & ~ %2:d", {table, column, Bit}, Engine);
  return SqlDialect(Engine).UpdateFrom(table, from, table + "." + column + "=" + value, where);
}

void MarkListSelection(TKwCustomQuery& Table, const std::string& Column, std::string_view Mode) {
  QueryExec(MarkListSelectionSql(Table, Column, Mode, UserSelectionBit, SessionEngine));
}

// ---- export ---------------------------------------------------------------------

std::string CsvField(std::string_view Text) {
  if (Text.find_first_of(";\"\r\n") == std::string_view::npos) return std::string(Text);
  std::string out = "\"";
  for (char c : Text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string UserDataFolder() {
  std::string base = GetEnvironmentVariable("XDG_DATA_HOME");
  if (base.empty()) base = GetHomeDir() + "/.local/share";
  const std::string folder = base + "/tavrix";
  ForceDirectories(folder);
  return folder;
}

namespace {

std::string CellText(TKwField* Field) {
  std::string text;
  try {
    const std::string name = Field->FieldName;
    const bool linked = name.size() > 8 && name[7] == '_';
    if (Field->FieldType == ftDate) {
      const TDateTime d = Field->GetAsDate();
      return d == 0 ? std::string() : FormatDateTime("dd/mm/yyyy", d);
    }
    if (Field->FieldType == ftDouble) return StringReplace(Field->GetAsString(), ".", ",", true);
    if (auto* e = dynamic_cast<TKwEnumField*>(Field); e && !linked) return CsvField(e->Enum(1));
    text = Field->GetAsString();
  } catch (const std::exception&) {
    text.clear();
  }
  // A formula giving the text, so that a code such as 0012 stays as written.
  std::string formula = "=\"";
  for (char c : text) formula += c == '"' ? std::string("\"\"") : std::string(1, c);
  return CsvField(formula + "\"");
}

}  // namespace

void WriteListCsv(const std::string& File, const std::string& Title, const TKwGrid& Grid,
                  TKwCustomQuery& Table) {
  std::vector<int> columns;
  std::string header;
  for (int i = 0; i < Grid.ColCount(); ++i) {
    if (Grid.ColFieldWidth(i) <= 2) continue;
    columns.push_back(i);
    header += (header.empty() ? "" : ";") + CsvField(Grid.Captions(i));
  }
  TKwTable data(nullptr);
  data.SqlText = Table.SqlText;
  data.SetWhereClause(Table.WhereClause());
  data.FilterManagerWhere = Table.FilterManagerWhere;
  data.FilterParamList.Assign(Table.FilterParamList);
  data.SetOrderClause(Table.OrderClause());
  data.OpenQuery(TSqlText::Trusted(data.SqlText));
  data.CheckAllReceived();

  WriteTextLine(File, "N", CsvField(Title) + ";;" + FormatDateTime("dd/mm/yy hh:nn", Now()));
  WriteTextLine(File, "A", "");
  WriteTextLine(File, "A", header);
  const int count = data.RecCount;
  for (int row = 1; row <= count; ++row) {
    data.Go(row);
    std::string line;
    for (size_t c = 0; c < columns.size(); ++c) {
      TKwField* field = data.FieldByName(Grid.ColFieldName(columns[c]));
      if (c) line += ";";
      line += field ? CellText(field) : std::string("\"=\"\"\"\"\"");
    }
    WriteTextLine(File, "A", line);
  }
  WriteTextLine(File, "A", "");
}

void ExportListCsv(TKwGrid& Grid, TKwCustomQuery& Table) {
  const std::string file = UserDataFolder() + "/List.csv";
  if (FileExists(file) && !DeleteFile(file)) MsgAbort("Vérifiez que l'export précédent n'est pas ouvert");
  std::string title;
  if (TForm* form = GetParentForm(&Grid)) {
    title = Trim(form->Caption());
    if (UpperCase(title).size() >= 6 && UpperCase(title).substr(UpperCase(title).size() - 6) == "FILTRE")
      title += " " + form->Hint();
  }
  WriteListCsv(file, title, Grid, Table);
  if (OpenWithDesktopHook) OpenWithDesktopHook(file);
}
