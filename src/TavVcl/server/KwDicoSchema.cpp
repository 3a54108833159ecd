#include "TavVcl/server/KwDicoSchema.h"

#include <algorithm>

#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "platform/rtl/SysUtils.h"

namespace {

std::vector<std::string> Split(const std::string& Text, char Sep) {
  std::vector<std::string> items;
  size_t b = 0;
  for (;;) {
    size_t e = Text.find(Sep, b);
    items.push_back(Text.substr(b, e == std::string::npos ? std::string::npos : e - b));
    if (e == std::string::npos) return items;
    b = e + 1;
  }
}

// The text without blanks and control characters, as the structure check
// compares index definitions.
std::string Packed(const std::string& Text) {
  std::string r;
  for (unsigned char c : Text)
    if (c > ' ') r += static_cast<char>(c);
  return r;
}

}  // namespace

std::vector<TSqlText> TableSchemaStatements(const TKwTblObject& Table, TKwDbEngine Engine) {
  const TKwSqlDialect& dialect = SqlDialect(Engine);
  const std::string prefix = Table.GetString(2);
  std::vector<TSqlText> columns;
  std::vector<std::string> stored;
  for (int i = 0; i < Table.GetColCount(); ++i) {
    const TKwDbColumn& c = *Table.GetColumns(i);
    if (!c.IsStored()) continue;
    const std::string name = prefix + c.Name;
    TSqlText def = dialect.ColumnDefinition(c.FieldType, c.Size, c.Name == "ID" && c.FieldType == ftAutoInc);
    if (def.Empty())
      throw EKwDicoError(
          Format("%s.%s : type de colonne %d sans stockage", {Table.Name(), name, int(c.FieldType)}));
    columns.push_back(SqlIdent(name) + " " + def);
    stored.push_back(name);
  }
  std::vector<TSqlText> statements{dialect.CreateTable(Table.Name(), columns)};
  const std::vector<std::string> slots = Split(Table.GetString(6), '~'),
                                 flags = Split(Table.GetString(5), '~');
  for (size_t i = 0; i < slots.size(); ++i) {
    const std::string definition = Packed(slots[i]);
    if (definition.empty()) continue;
    std::vector<std::string> names = Split(definition, ',');
    for (const std::string& n : names)
      if (std::find_if(stored.begin(), stored.end(), [&](const std::string& s) { return SameText(s, n); }) ==
          stored.end())
        throw EKwDicoError(Format("%s : l'index %d nomme %s, qui n'est pas une colonne stockée de la table",
                                  {Table.Name(), int(i), n}));
    statements.push_back(dialect.CreateIndex("Index" + IntToStr(int64_t(i)), Table.Name(), names,
                                             i < flags.size() && Trim(flags[i]) == "X"));
  }
  return statements;
}
