// The maintenance routines of the system screens: emptying and renumbering
// a table named by its three-letter column prefix, the reset of the tables
// for a new installation, and the imports of the accounting families and
// of the purchased and manufactured articles from tab-separated text files
// read on the workstation. The destructive ones are the administrators'.
#pragma once

#include <string>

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

