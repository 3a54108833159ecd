// The maintenance routines of the system screens: emptying and renumbering
// a table named by its three-letter column prefix, the reset of the tables
// for a new installation, and the imports of the accounting families and
// of the purchased and manufactured articles from tab-separated text files
// read on the workstation. The destructive ones are the administrators'.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "TavVcl/foundation/KwSqlText.h"

class TKwRtTblItem;

// The prefixes of the tables the reset keeps.
extern const char ResetKeepList[];

// Aborts with a message unless the session's user is an administrator
// (profile 1).
void RequireAdministrator();

// Empties the table of column prefix Prefix + "_" and restarts its
// numbering at 1. Aborts "Préfixe de table %s non trouvée" for an unknown
// prefix.
void ClearTableByPrefix(const std::string& Prefix);
// Renumbers the keys (Prefix + "_ID") of the table of Prefix 1, 2, 3 ...
// in their order, moving each key only down onto a free one, restarts the
// numbering after the last, and then, when SetText is not empty, runs
// "UPDATE table SET SetText" on every row, "%p" replaced by the prefix and
// "%u" by the fixed stamp. "SCM" is left alone.
void RenumberTableByPrefix(const std::string& Prefix, const std::string& SetText);
// The reset of the tables for a new installation (no question asked): every
// prefix of ResetKeepList checked first, the kept tables renumbered and
// re-stamped, every other table of the registry emptied, the
// administrators' group written, the counters cleared and the blob files
// packed. MySQL only: on SQL Server it stops before any statement.
void ResetForNewInstallation();

// The import files' folder: the string parameter MV_EDIDIR, else
// "mervalto/edi" in the user's home folder.
std::string ImportFolder();
// Replaces the accounting families TBLfamcompta by the lines of FileName
// (code, then five account columns; the first is FIC_CPTS, the code is
// also the designation). The whole file is read before anything changes,
// and the replacement runs as one transaction. The number of families.
int ImportFamilies(const std::string& FileName);
// Replaces the purchased and manufactured articles by the lines of
// FileName (code, family code, designation, unit code): designation cut
// in 40 + the rest, family and unit found by code, the other settings
// copied from the model article "ACH"; one transaction after the whole
// file is read. The number of articles.
int ImportArticles(const std::string& FileName);


// The helpers of the imports of text files read on the workstation.
//
// The lines of FileName, fields split at Separator and each cut to its
// width in Widths (characters): missing fields empty, blank lines skipped,
// backslash escapes undone as LOAD DATA does; when Quote is not 0, a field
// that begins with it is read up to the Quote before a separator or the
// line's end. Aborts "Fichier d'importation %s introuvable" when the file
// is not there.
std::vector<std::vector<std::string>> ReadImportFile(const std::string& FileName, const std::vector<int>& Widths,
                                                     char Separator = '\t', char Quote = 0);
// Runs the statements as one batch, which the server runs as one
// transaction: when one fails, none is kept.
void RunBatch(const std::vector<TSqlText>& Statements);
// The INSERT statements of Rows (values already SQL) into Table's Names,
// a few hundred rows each.
std::vector<TSqlText> ImportInsertRows(const std::string& Table, const std::vector<TSqlText>& Names,
                                       const std::vector<std::vector<TSqlText>>& Rows);
// True when the runtime table has the column (full name).
bool ImportHasColumn(TKwRtTblItem* Table, const std::string& Column);
// The column names as identifiers.
std::vector<TSqlText> ImportColumns(std::initializer_list<const char*> Names);
// A text or number of a file as SQL; an empty one is its column's default
// (the empty text, 0), as the stored columns hold no NULL.
TSqlText ImportText(const std::string& Value);
TSqlText ImportNumber(const std::string& Value);
// The rows of Sql (a code, an identifier) as code (upper case, trailing
// blanks off) to the identifier of its first row, and the look-up of a
// code in it (empty when unknown).
std::map<std::string, std::string> ImportCodeMap(const TSqlText& Sql);
std::string ImportLookup(const std::map<std::string, std::string>& Map, const std::string& Code);
