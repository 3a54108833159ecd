// The data-translation rules: the filter of one field of one record, the
// stamp of a new row and the duplicate check on insert.
#include "MVProd/shell/MvTranslations.h"

#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

void CheckFieldName(const std::string& FieldName) {
  bool ok = !FieldName.empty();
  for (char c : FieldName) ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
  if (!ok) throw EConvertError("Nom de champ invalide : " + FieldName);
}

}  // namespace

TSqlText TranslationFilter(const std::string& FieldName, int64_t RecordId) {
  CheckFieldName(FieldName);
  return SqlFormat("TRD_RECID=%d AND TRD_FIELD=%s", {RecordId, FieldName}, SessionEngine);
}

void TranslationAfterInsert(TKwCustomQuery& Translations, const std::string& FieldName, int64_t RecordId) {
  Translations.Field("TRD_FIELD")->SetAsString(FieldName);
  Translations.Field("TRD_RECID")->SetAsInt64(RecordId);
}

void TranslationBeforePost(TKwCustomQuery& Translations, const std::string& FieldName, int64_t RecordId) {
  if (Translations.State != dsInsert && Translations.State != dsDuplic) return;
  const int64_t language = StrToInt64Def(Trim(Translations.Field("TRD_TRL_ID")->GetAsString()), 0);
  if (QueryInt64("SELECT TRD_ID FROM TBLtransdat WHERE TRD_FIELD=%s AND TRD_RECID=%d AND TRD_TRL_ID=%d",
                 {FieldName, RecordId, language}) != 0)
    MsgAbort("Traduction déjà existante");
}
