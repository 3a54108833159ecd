// Translations of the interface and of data. The interface's French texts
// are looked up in TBLlangues (one row per text and context, one column
// "LNG_" + language per language), loaded once into two sorted lists; the
// translation hook TdAppend answers from them and, with TD_APPEND on,
// registers the texts the table does not know. Designations and memos of
// records in other languages live in TBLtransdat: edited through
// FRMtransdat, printed by the report function TRANSLATE.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwRtReports.h"

class TStringList;
class TStrings;

// "LNG_" followed by the language in upper case.
extern std::string LanguageColumn;
// "@@context:text=translation" and "text=translation" entries; nullptr
// before LoadTranslations.
extern std::unique_ptr<TStringList> FilteredTranslations;
extern std::unique_ptr<TStringList> PlainTranslations;

// Fills both lists once from LanguageColumn. A column name that is not
// letters, digits and "_", or that TBLlangues lacks, raises
// ETavrixException.
void LoadTranslations();
// The translation of Key, a text or "@context:text". A text ending with ":"
// is looked up without it and its blanks, and answered with " :". An
// unknown text answers itself and, with TD_APPEND on, is added to the lists
// and to TBLlangues (a form's context "@FRM..." dropped).
void TdAppend(const std::string& Key, std::string& Result);
// Text with "|" written "^", as a text literal of the session's engine.
TSqlText EscapeSqlText(std::string_view Text);
// Opens FRMtransdat on the field of the active form's focused data-aware
// edit when it is a text or blob field of a saved record in browse mode.
void OpenDataTranslation();

// Report functions: "TRANSLATE" gives Field's text in PrintLanguageID
// from TBLtransdat (parameters "FieldName" and "RecordID", a whole number),
// else Field's own text, and nothing without Field; "MDIM" the variable
// "VarName" of multi-dimension record "TT". Anything else: empty.
void ReportExtFunction(const std::string& FunctionName, const TStrings& Params, const TReportFieldRef* Field,
                       std::string& Result);
