// The saved filters of the list screens: standard filters of a form
// (TBLfiltrestd, shared or private to a user), each user's own version and
// default (TBLfiltreusr), and the fields offered per form (TBLfiltrefld).
// The filter chooser's list and keys, the application of a designer's
// condition to a list's table (aliases of joined columns resolved, the
// user's default kept), the reset of users' versions after a standard
// filter changes, and the normalised names of forms.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TKwTable;

// Condition with each name of the alias shape (three characters, "_",
// three characters, "_", the rest) that SelectText gives as "expr AS
// NAME" replaced by expr in upper case: LJ1.ART_CODE for CDL_ART_CODE.
// An alias of a computed expression (ending in ")") gives an empty text;
// an unknown name, or one at the last seven positions, stays as it is.
std::string ResolveFilterAliases(std::string_view Condition, std::string_view SelectText);

// "S" and the standard filter's id, "U", its id and the user's row id,
// each in 8 upper-case hexadecimal digits.
std::string StdFilterKey(int64_t FtsId);
std::string UserFilterKey(int64_t FtsId, int64_t FtuId);
// The ids of a key; false for a text of neither form.
bool DecodeFilterKey(std::string_view Key, int64_t& FtsId, int64_t& FtuId);

// One filter offered to User for FormName: shared ones and his own,
// each with his current version when he has one.
struct TFilterChoice {
  std::string Label, Key;
  bool Default = false;
};
std::vector<TFilterChoice> FilterChoices(const std::string& FormName, const std::string& User);
// The definition a key stands for: the user's FTU_DEF for a "U" key, the
// standard FTS_DEF for an "S" key; empty when none.
std::string FilterKeyDefinition(std::string_view Key);

// Applies Condition (the designer's SQL) to Table and re-reads it: the
// aliases resolved against its select text, "$DATE12" expanded. The
// user's default for FormName is cleared; a non-empty condition becomes
// his current version (Definition) of standard filter FtsId and his
// default. Table keeps the applied condition.
void ApplyListFilter(TKwTable& Table, const std::string& FormName, const std::string& Condition,
                     const std::string& Definition, int64_t FtsId);

// Every user's version of standard filter FtsId marked not current, so
// that each falls back to the standard definition.
void InvalidateUserFilters(int64_t FtsId);

// A dictionary object's name as tables keep it: its first three characters
// in upper case and the rest in lower case (frmarticle: FRMarticle).
std::string NormalizeObjectName(std::string_view Name);
// The form whose main table lists FormName's filter fields: FRMartall,
// FRMartach and CODvalidcbn (case ignored) stand for FRMarticle.
std::string FilterFieldsForm(std::string_view FormName);
