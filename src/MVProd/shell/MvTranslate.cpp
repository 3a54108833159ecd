#include "MVProd/shell/MvTranslate.h"

#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

std::string LanguageColumn;
std::unique_ptr<TStringList> FilteredTranslations;
std::unique_ptr<TStringList> PlainTranslations;

namespace {

bool ValidColumnName(const std::string& Name) {
  if (Name.empty()) return false;
  for (char c : Name)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

}  // namespace

void LoadTranslations() {
  if (FilteredTranslations) return;
  if (!ValidColumnName(LanguageColumn)) throw ETavrixException("Langue inconnue : " + LanguageColumn);
  TKwQuery columns;
  columns.QueryExec("SELECT * FROM TBLlangues WHERE 1=0");
  int index = -1;
  if (!columns.TryGetColumnIndex(LanguageColumn, index))
    throw ETavrixException("Langue inconnue : " + LanguageColumn);
  TKwQuery q;
  q.QueryExec(SqlFormat("SELECT LNG_ID, LNG_FILTER, LNG_CODE, %s FROM TBLlangues ORDER BY LNG_FILTER, LNG_CODE",
                        {SqlIdent(LanguageColumn)}, SessionEngine));
  auto filtered = std::make_unique<TStringList>();
  auto plain = std::make_unique<TStringList>();
  for (int row = 0; row < q.RowCount; ++row) {
    const std::string filter = q.GetValues(1, row), code = q.GetValues(2, row);
    std::string text = q.GetValues(3, row);
    if (text.empty()) text = code;
    if (!filter.empty())
      filtered->Add("@" + filter + ":" + code + "=" + text);
    else
      plain->Add(code + "=" + text);
  }
  filtered->SetSorted(true);
  plain->SetSorted(true);
  FilteredTranslations = std::move(filtered);
  PlainTranslations = std::move(plain);
}

void TdAppend(const std::string& Key, std::string& Result) {
  Result.clear();
  if (Trim(Key).empty()) {
    Result = Key;
    return;
  }
  std::string filter, text = Key;
  if (Key[0] == '@') {
    const size_t colon = Key.find(':');
    const size_t p = colon == std::string::npos ? 0 : colon;  // 0-based position of the ":" (none: the first)
    filter = Key.substr(0, p);
    text = Key.substr(p + 1);
  }
  const bool withColon = !text.empty() && text.back() == ':';
  if (withColon) {
    text.pop_back();
    while (!text.empty() && text.back() == ' ') text.pop_back();
  }
  const std::string colon = withColon ? " :" : "";
  if (!PlainTranslations || Trim(text).empty()) {
    Result = text + colon;
    return;
  }
  if (!filter.empty()) Result = FilteredTranslations->Values("@" + filter + ":" + text);
  if (Result.empty()) Result = PlainTranslations->Values(text);
  if (Result.empty()) {
    Result = text;
    if (PAR_B["TD_APPEND"]) {
      if (filter.compare(0, 4, "@FRM") == 0) filter.clear();
      PlainTranslations->Add(text + "=" + text);
      if (!filter.empty()) FilteredTranslations->Add("@" + filter + ":" + text + "=" + text);
      // The warning comes first: the column holds 120 characters, and the
      // engine may refuse a longer text.
      if (PAR_B["DEBUG"] && Length(text) > 120)
        MsgError("ATTENTION nouveau message dans TBLlangues > 120 caractères:|%s", {text});
      QueryExec("INSERT INTO TBLlangues (LNG_FILTER,LNG_CODE) VALUES (%s,%s)",
                {EscapeSqlText(filter), EscapeSqlText(text)});
    }
  }
  Result += colon;
}

TSqlText EscapeSqlText(std::string_view Text) { return SqlLiteral(ReplaceStr(Text, "|", "^"), SessionEngine); }

void OpenDataTranslation() {
  TForm* form = Screen ? Screen->ActiveForm() : nullptr;
  auto* edit = Screen ? dynamic_cast<TKwDbEdit*>(Screen->ActiveControl()) : nullptr;
  if (!form || !edit) return;
  TKwField* field = edit->Field();
  TKwTable* table = edit->DataSource();
  if (!field || !table || (field->FieldType != ftChar && field->FieldType != ftBlob)) return;
  if (InEditModes(table->State) || table->GetID() == 0) return;
  OpenForm("FRMtransdat", "Modal=True;FieldName=%s;RecordID=%d",
           {field->FieldName, static_cast<int64_t>(table->GetID())});
}

void ReportExtFunction(const std::string& FunctionName, const TStrings& Params, const TReportFieldRef* Field,
                       std::string& Result) {
  Result.clear();
  if (FunctionName == "TRANSLATE") {
    if (!Field) return;
    int64_t recordId = 0;
    TKwQuery q;
    if (TryStrToInt64(Trim(Params.Values("RecordID")), recordId))
      q.QueryExec(SqlFormat("SELECT %s FROM TBLtransdat WHERE TRD_FIELD=%s AND TRD_RECID=%d AND TRD_TRL_ID=%d",
                            {Field->Blob ? TSqlText("TRD_MEMO") : TSqlText("TRD_DESI"), Params.Values("FieldName"),
                             recordId, PAR_I["PrintLanguageID"]},
                            SessionEngine));
    Result = q.RowCount == 0 ? Field->Text : q.GetValues(0, 0);
  } else if (FunctionName == "MDIM") {
    int64_t id = 0;
    if (!TryStrToInt64(Trim(Params.Values("TT")), id)) id = 0;
    TKwQuery q;
    q.QueryExec(SqlFormat("SELECT MDM_VAL1, MDM_VAL2 FROM TBLmdimmod WHERE MDM_ID=%d", {id}, SessionEngine));
    if (q.RowCount != 1) return;
    TStringList variables;
    variables.SetText(ReplaceStr(q.GetValues(0, 0) + q.GetValues(1, 0), ";", "\r\n"));
    Result = variables.Values(Params.Values("VarName"));
  }
}
