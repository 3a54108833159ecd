#include "MVProd/shell/MvParams.h"

#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/SysUtils.h"

namespace {

int32_t ParamId(std::string_view Code, int64_t Company) {
  return QueryInt("SELECT PSO_ID FROM TBLparsoc WHERE PSO_CODE=%s AND PSO_SOC_LINK=%d", {Code, Company});
}

// The row of Code for the current company, else company 1's.
int32_t CurrentParamId(std::string_view Code) {
  const int64_t company = PAR_I["GP_SOCID"];
  int32_t id = ParamId(Code, company);
  if (id == 0 && company != 1) id = ParamId(Code, 1);
  return id;
}

int DbVersion() { return QueryInt("SELECT TAV_TBLVER FROM TBLtavrix ORDER BY TAV_ID LIMIT 1", {}); }

}  // namespace

std::string GetParamSoc(std::string_view Code, std::string_view Default) {
  std::string value;
  if (DbVersion() < PARCLI_VERSION) {
    value = QueryValue(
        "SELECT CASE WHEN PSO_VALACT<>'' THEN PSO_VALACT ELSE PSO_VALDEF END FROM TBLparsoc WHERE PSO_CODE=%s AND "
        "PSO_SOC_ID=1",
        {Code});
  } else {
    value = QueryValue(
        "SELECT CASE WHEN PCL_VALACT<>'' AND PCL_VALACT IS NOT NULL THEN PCL_VALACT ELSE PSO_VALDEF END FROM TBLparsoc "
        "LEFT JOIN TBLparcli ON PCL_PSO_ID=PSO_ID WHERE PSO_ID=%d",
        {CurrentParamId(Code)});
  }
  return value.empty() ? std::string(Default) : value;
}

void SetParamSoc(std::string_view Code, std::string_view Value) {
  const int32_t id = CurrentParamId(Code);
  if (id == 0) return;
  // GetParamSoc prefers the client value: a default written under an
  // existing client value would never be read.
  if (DbVersion() >= PARCLI_VERSION && QueryInt("SELECT COUNT(*) FROM TBLparcli WHERE PCL_PSO_ID=%d", {id}) > 0) {
    QueryExec("UPDATE TBLparcli SET PCL_VALACT=%s WHERE PCL_PSO_ID=%d", {Value, id});
    return;
  }
  QueryExec("UPDATE TBLparsoc SET PSO_VALDEF=%s WHERE PSO_ID=%d", {Value, id});
}

int32_t GetParI(std::string_view Name) { return static_cast<int32_t>(PAR_I[Name]); }

std::string RecordStampText(TDateTime Moment) {
  const std::string stamp = PAR_S["USER_STAMP"];
  std::string code = stamp.empty() ? Utf8Copy(PAR_S["USER_ID"], 4, 1 << 30) : Utf8Copy(stamp, 1, 5);
  if (Utf8Length(code) != 5) code = "?????";
  const std::string half = code + FormatDateTime("yymmddhhnnss", Moment);
  return half + half;
}

TSqlText NewRecordStamp() { return SqlLiteral(RecordStampText(Now()), SessionEngine); }

void AddTrace(std::string_view Origin, int64_t OriginId, std::string_view Field, std::string_view OldValue,
              std::string_view NewValue) {
  QueryExec(
      "INSERT INTO TBLtrace ( TRC_FICORI ,TRC_IDORI ,TRC_CHAMP ,TRC_VALORI ,TRC_VALMOD) VALUES (%s,%d,%s,%s,%s)",
      {Origin, OriginId, Field, OldValue, NewValue});
}

int64_t SetBit64(int N, int64_t Mask) { return Mask | Power2(N); }
int64_t ToggleBit64(int N, int64_t Mask) { return Mask ^ Power2(N); }
bool HasBit64(int N, int64_t Mask) { return (Mask & Power2(N)) != 0; }
