// The rules of the print definitions (TBLimpress, the customer's
// TBLimpcli) and of the documents joined to them (TBLimpdoc, typed by
// TBLdoctype): ranks and orders taken after the highest, their checks,
// the administrators-only edit rule, the report kind the designer opens,
// the parameter columns a report may use, and the print menu released after
// a change.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class TKwDictionary;

// The standard (false) or the customer's (true) definitions.
struct TPrintDefTable {
  const char* Table;   // TBLimpress, TBLimpcli
  const char* Prefix;  // IMP, IMC
  const char* DocKey;  // DOJ_IMP_ID, DOJ_IMC_ID
};
const TPrintDefTable& PrintDefTable(bool Customer);

// The highest rank of the definitions plus one (1 for none).
int64_t NextPrintRank(bool Customer);
// Aborts the post ("Veuillez renseigner un rang strictement supérieur à 0")
// for a rank of 0 or less.
void CheckPrintRank(int64_t Rank);
// The stored definitions are SQL of the reports (their WHERE lines) that
// run in every user's session: only an administrator (USER_ADMIN) edits
// them; anyone else's post is aborted.
bool MayEditPrintDefs();
void CheckPrintDefEditor();
// The highest order of the documents of definition DefId plus one.
int64_t NextDocOrder(bool Customer, int64_t DefId);
// Aborts the post ("Ce numéro d'ordre est déjà utilisé") when another
// document (not DocId) of definition DefId has Order.
void CheckDocOrder(bool Customer, int64_t DefId, int64_t DocId, int64_t Order);

// A report of the new format, the only kind the designer opens: its name
// begins with "RPF", case ignored.
bool IsNewFormatReport(std::string_view ReportName);

// The parameter columns of the print menu's parameter table, from its
// select text: every column after the key, cut to the part from its first
// "PAR_" (a joined column under its alias), each followed by "|".
std::string UsableParamList(std::string_view SelectText);
// The label of the TBLparam column of Dico whose name, prefixed with
// "PAR_", is Name; empty when none.
std::string ParamColumnLabel(TKwDictionary& Dico, std::string_view Name);

// Releases an open print menu, which the next opening builds again from
// the changed definitions.
void ReleaseOpenPrintMenu();
