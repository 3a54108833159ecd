// The rules of the data-translation screen, callable without it: the
// translations of one field of one record (TBLtransdat), a new row stamped
// with them, and at most one translation per field, record and language,
// checked when a row is created.
#pragma once

#include <cstdint>
#include <string>

#include "TavVcl/foundation/KwSqlText.h"

class TKwCustomQuery;

// The condition on the translations of FieldName of record RecordId;
// FieldName must be a column name (letters, digits, "_"), else
// EConvertError.
TSqlText TranslationFilter(const std::string& FieldName, int64_t RecordId);
// After an insert: TRD_FIELD and TRD_RECID take the field and the record.
void TranslationAfterInsert(TKwCustomQuery& Translations, const std::string& FieldName, int64_t RecordId);
// Before a post of a new row: a translation of the same field and record
// in the chosen language refuses it ("Traduction déjà existante"); the row
// stays in insert mode. A changed row is not checked.
void TranslationBeforePost(TKwCustomQuery& Translations, const std::string& FieldName, int64_t RecordId);
