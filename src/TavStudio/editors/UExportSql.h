// The export of the project's data as SQL scripts ("Exporter les données"):
// every table of the dictionary read through the data session and written
// as INSERT statements for SQL Server or MySQL into files of an "ExportSQL"
// folder, in pieces of whole tables of about 10,000 lines. Every value is
// written as a literal its target engine reads back as it was (quotes,
// backslashes, line breaks, blobs and dates included).
#pragma once

#include <string>
#include <vector>

#include "TavVcl/foundation/KwSqlTools.h"

class TKwClientDico;
class TKwTblObject;

// A character value for the script: trailing blanks removed, then escaped
// for a double-quoted literal of Engine (SQL Server: the double quote
// doubled; MySQL: the apostrophe, backslash, double quote, NUL, CR, LF and
// Ctrl-Z escaped with a backslash).
std::string QuoteSqlText(const std::string& Text, TKwDbEngine Engine);
// The output folder of a studio in AppDir: the parent of a "_SYSTEM"
// folder when AppDir lies in one, else AppDir; then "ExportSQL".
std::string ExportSqlFolder(const std::string& AppDir);
// The statements of Table's rows appended to Script (nothing for an empty
// table). A refused statement raises.
void AppendTableSql(TKwTblObject& Table, TKwDbEngine Engine, bool Purge, std::vector<std::string>& Script);
// Every table of Dico into files of Folder; the files written, in order.
// Progress gets (index, count, status text) when given.
std::vector<std::string> ExportDataToFolder(TKwClientDico& Dico, const std::string& Folder, TKwDbEngine Engine,
                                            bool Purge);
// The menu command: the three questions, the export, the last file opened.
void ExportDataAsSql();
