// The check of the project's physical schema against the dictionary's
// table objects ("Analyse" > "Tables"): a text file that lists, as comment
// lines, the tables and columns found on one side only, the columns of the
// wrong type, the indexes that disagree and the joins that need an index,
// then proposes the statements of the database's engine that align the
// database (missing tables created, columns added, dropped or retyped,
// indexes rebuilt, and with Ctrl held every column NOT NULL with its
// default). It changes nothing itself, and says where the file is and how
// it is applied.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "TavVcl/foundation/KwSqlTools.h"

class TKwClientDico;

// Where the physical schema comes from: the answer text of CS_ENUMTABLES,
// CS_ENUMFIELDS or CS_ENUMINDEXES (Table empty for the first); false when
// the request failed.
using TSchemaSource = std::function<bool(int32_t Code, const std::string& Table, std::string& Answer)>;
// The server's answers over Dico's connection.
TSchemaSource ServerSchemaSource(TKwClientDico& Dico);

// The report and script lines (a statement may hold line breaks); Drops
// receives the number of columns proposed for dropping; false when the
// table list could not be had (nothing then).
bool CheckSchema(TKwClientDico& Dico, const TSchemaSource& Source, TKwDbEngine Engine, bool NullSection,
                 std::vector<std::string>& Lines, int& Drops);
// The menu command on the session's engine: the file written and opened,
// then the notice of SchemaScriptNotice shown.
void CheckDatabaseSchema();
// What the command tells once File is written: where it is, that nothing
// was run, and how an administrator applies it.
std::string SchemaScriptNotice(const std::string& File);
