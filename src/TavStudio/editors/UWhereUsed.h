// The where-used search of a column: every place of the dictionary that
// uses it (the data tables, browses and data controls of forms and
// browses, the code of forms and code units, the relation columns of other
// tables, the report definitions), then the uses of every relation column
// that copies it, each name searched once per run. The table editor's
// "Cas d'emploi" shows the result lines in a text file.
#pragma once

#include <string>
#include <vector>

class TKwClientDico;

// The result lines of the search of Name (a column's full name in upper
// case) outside the object Skip (the column's table; empty: none skipped,
// and then forms and browses are not examined).
std::vector<std::string> WhereUsed(TKwClientDico& Dico, const std::string& Skip, const std::string& Name);
// The search written to a new temporary file, which is opened.
void ShowWhereUsed(TKwClientDico& Dico, const std::string& Skip, const std::string& Name);
