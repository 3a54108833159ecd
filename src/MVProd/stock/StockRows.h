// The typed reading and writing of a data set's current row by column name
// that the stock units share (ids read from their text, since key fields
// refuse the 64-bit accessor), and the system movement codes and
// enumeration values they compare with. Private to the stock area.
#pragma once

#include <cstdint>
#include <string>

#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtItems.h"
#include "platform/rtl/SysUtils.h"

namespace stockrows {

inline int64_t IntOf(TKwCustomQuery& Q, const std::string& Name) {
  return StrToInt64Def(Q.Field(Name)->GetAsString(), 0);
}
inline double FloatOf(TKwCustomQuery& Q, const std::string& Name) {
  return Q.Field(Name)->GetAsDouble();
}
inline std::string TextOf(TKwCustomQuery& Q, const std::string& Name) {
  return Q.Field(Name)->GetAsString();
}
// A Boolean text column: blank, "0", "F" and "N" are false.
inline bool FlagOf(TKwCustomQuery& Q, const std::string& Name) {
  const std::string v = Trim(Q.Field(Name)->GetAsString());
  return !v.empty() && v != "0" && v != "F" && v != "N";
}
inline void PutInt(TKwCustomQuery& Q, const std::string& Name, int64_t Value) {
  Q.Field(Name)->SetAsInt64(Value);
}
inline void PutFloat(TKwCustomQuery& Q, const std::string& Name, double Value) {
  Q.Field(Name)->SetAsDouble(Value);
}
inline void PutText(TKwCustomQuery& Q, const std::string& Name, const std::string& Value) {
  Q.Field(Name)->SetAsString(Value);
}
// Copies column From of Source into column To of Target, as text.
inline void CopyCol(TKwCustomQuery& Target, const std::string& To, TKwCustomQuery& Source, const std::string& From) {
  Target.Field(To)->SetAsString(Source.Field(From)->GetAsString());
}
// The identifier of a system movement code ("SOF_REC"), loaded at login.
inline int64_t ScmCode(const char* MovementCode) {
  return PAR_I[MovementCode];
}
inline int64_t EnuVal(TKwRtEnuItem* Item, const char* Value) {
  return Item->GetIntVal(Value);
}

}  // namespace stockrows
