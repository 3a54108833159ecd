// The tools of every list window: the quick search that looks for words in
// all the searchable columns at once (entries "RECH0", "RECH1" ... of the
// table's filter list, ANDed with its own condition), the FROM part and
// condition of the current selection, the marking of the selected rows (a
// flag or the user's selection bit), and the export of the shown columns of
// the whole selection to a CSV file opened with the spreadsheet program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TavVcl/foundation/KwSqlText.h"

class TKwCustomQuery;
class TKwCustomEdit;
class TKwGrid;
enum TKwFieldType : uint8_t;

// The search expression of a list: the select-list expressions of Columns
// (field name and type, in grid order) found in SqlText's column list (the
// first, the key, never searched), each as text with NULL as empty, all
// concatenated in Engine's form; enumeration columns are not searched.
// Empty when no column is found.
std::string BuildSearchExpr(const std::string& SqlText,
                            const std::vector<std::pair<std::string, TKwFieldType>>& Columns,
                            TKwDbEngine Engine);
// The same for Grid's columns on Table.
std::string BuildGridSearchExpr(const TKwGrid& Grid, TKwCustomQuery& Table);
// The quick search of Text on Table: the "RECH" entries replaced, one per
// word of Text split at "+" (trimmed; "+" means AND), each "Expression
// LIKE" the word as a pattern taken literally (quotes and wildcards match
// only themselves); then Table is read again. An empty text removes the
// search.
void BuildSearchFilter(TKwCustomQuery& Table, const std::string& Expression, std::string_view Text);
// BuildSearchFilter on the text of Edit with its parentheses dropped.
void ApplyGridSearch(TKwCustomEdit& Edit, TKwCustomQuery& Table, const std::string& Expression);
// Index of the first element equal to Text; -1 when none.
int IndexOfStr(std::string_view Text, const std::vector<std::string>& Items);

// The FROM part and the condition of Table's current selection: the
// condition of its SELECT, its where clause, the filter window's condition
// and every non-blank entry of its filter list, joined with AND ("1=1"
// before the entries when there is nothing else).
std::pair<std::string, std::string> GetListFromWhere(TKwCustomQuery& Table);
// The statement that marks the selected rows of Table in Column: "SX" sets
// it to "X", "DX" empties it, "S" sets the user's selection bit (Bit), any
// other mode clears it. Column must be a field of Table or a plain name
// of its table's prefix (EConvertError otherwise).
TSqlText MarkListSelectionSql(TKwCustomQuery& Table, const std::string& Column, std::string_view Mode,
                              int64_t Bit, TKwDbEngine Engine);
// Runs it with the logged-in user's selection bit (USER_SELECTION_BIT).
void MarkListSelection(TKwCustomQuery& Table, const std::string& Column, std::string_view Mode);

// One field of a ";"-separated line: as it is, or between double quotes
// with its quotes doubled when it holds ";", a quote or a line break.
std::string CsvField(std::string_view Text);
// The user's data folder of the client ($XDG_DATA_HOME/tavrix, else
// ~/.local/share/tavrix), created when missing.
std::string UserDataFolder();
// Writes the CSV of Grid's shown columns (field width above 2) over the
// whole selection of Table into File: the title line (Title, ";;", the
// time), an empty line, the captions, one line per row and an empty line.
// Cells: dates "dd/mm/yyyy", decimals with ",", the table's own
// enumerations by caption, any other value as the text formula ="..." so
// that the spreadsheet keeps it as written.
void WriteListCsv(const std::string& File, const std::string& Title, const TKwGrid& Grid,
                  TKwCustomQuery& Table);
// WriteListCsv into "List.csv" of UserDataFolder with the title of Grid's
// window, then opens it with the desktop's program. A previous export that
// cannot be replaced aborts with "Vérifiez que l'export précédent n'est pas
// ouvert".
void ExportListCsv(TKwGrid& Grid, TKwCustomQuery& Table);
