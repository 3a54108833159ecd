// The client's referential integrity: the database has no foreign keys, a
// link is a column named after the linked table's prefix ("CDL_ART_ID"
// links a line to TBLarticle). Before a record is deleted CheckRecordUsed
// looks for every column of the dictionary's tables that links to it;
// ReplaceIdReferences moves those links to another record; PurgeOrphans and
// DeleteOrphanRows remove or mark the rows whose parent is gone;
// CopyCalendar copies a calendar's years and days into another group. The
// links come from the client dictionary's table definitions (ReloadDico).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "TavVcl/foundation/KwList.h"
#include "TavVcl/foundation/KwSqlText.h"

class TKwCustomQuery;
class TKwDictionary;

// A link of a record: table LinkTable (prefix LinkPrefix) holds, in column
// Column (full name), the id of a record of another table.
struct TRecordLink {
  std::string LinkTable, LinkPrefix, Column;
};
// The links to the records of the table of column prefix Prefix ("ART_"):
// the stored columns of the other tables whose name without their prefix
// begins with Prefix + "ID", tables of prefix "PAR_" and those named in
// Exclude (separated by ",", ";" or blanks, case ignored) left out. Raises
// ERecordCheck when the table of Prefix is not in Dico or a definition
// cannot be read: nothing can then be said of the record's use.
std::vector<TRecordLink> RecordLinks(TKwDictionary& Dico, std::string_view Prefix, std::string_view Exclude);
// The table of Dico whose column prefix is Prefix; empty when none.
std::string TableOfPrefix(TKwDictionary& Dico, std::string_view Prefix);
// The queries that find a use of record Id: one per group of at most 51
// links, each a SELECT of the record with its links as LEFT JOINs, one row.
std::vector<TSqlText> RecordUseQueries(std::string_view TableName, std::string_view Prefix, int64_t Id,
                                       const std::vector<TRecordLink>& Links, TKwDbEngine Engine);

// Raised when the links of a table cannot be known.
TAV_DECLARE_EXCEPTION(ERecordCheck, ETavrixException)

// Shows a diagnostic text under its caption (with "DEBUG" on): the memo
// dialog (ShowMemoText); tests record it.
extern std::function<void(const std::string& Caption, const std::string& Text)> ShowCheckTextHook;

// True when no other table links to Table's current record, which may then
// be deleted. The dictionary is loaded once (ReloadDico); a table whose
// prefix holds "RTC_ZZZ_" is never checked. A table the dictionary does
// not know, or a definition that cannot be read, answers false (the
// deletion is refused). With "DEBUG" on, a found use is shown with its
// query.
bool CheckRecordUsed(TKwCustomQuery& Table, std::string_view Exclude);
// The same for record Id of the table of column prefix Prefix in Dico.
bool CheckRecordUsed(TKwDictionary& Dico, std::string_view Prefix, int64_t Id, std::string_view Exclude);
// Moves every link to Table's current record to NewId in one batch; the
// statements sent (empty when none). Raises ERecordCheck, sending nothing,
// when the links cannot all be known.
std::string ReplaceIdReferences(TKwCustomQuery& Table, int64_t NewId);
// The statements that move the links from OldId to NewId, joined by the
// batch separator (character 1).
std::string ReplaceIdStatements(const std::vector<TRecordLink>& Links, int64_t OldId, int64_t NewId);

// The purges of Kinds (three-letter codes separated by ";", any case; all
// of them when empty) in the order of PurgeKinds, as one batch in Engine's
// form; empty when no kind is asked.
std::string PurgeOrphansBatch(std::string_view Kinds, TKwDbEngine Engine);
// The purge kinds in their order: CDT, CDL, GAL, GAS, GAO, GPT, NOT, NOL,
// MDM, MDT, FCT, ADR.
const std::vector<std::string>& PurgeKinds();
// Runs PurgeOrphansBatch on the session in one message.
void PurgeOrphans(std::string_view Kinds);
// Deletes the rows of the registered table of ChildPrefix whose parent row
// of the table of ParentPrefix is missing (JoinCondition relates them;
// Extra, when given, narrows the rows). Nothing when either table is not
// registered.
void DeleteOrphanRows(std::string_view ChildPrefix, std::string_view ParentPrefix,
                      const TSqlText& JoinCondition, const TSqlText& Extra);
// Copies the years (TBLhoran) and their days (TBLhorjour) of calendar group
// Source into group Target, when Target exists; Target's own years stay.
void CopyCalendar(int64_t Source, int64_t Target);
