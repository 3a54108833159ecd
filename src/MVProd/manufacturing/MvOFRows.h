// The small row helpers the manufacturing units share: statements in the
// session's dialect, the cells of a light result read as numbers, and the
// columns of an open table read and written by name.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace mfg {

inline TSqlText Sql(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) {
  return SqlFormat(Fmt, Args, SessionEngine);
}

// A light result read by row and column name; empty cells read 0.
class TRows {
 public:
  explicit TRows(const TSqlText& Statement) : FQ(QueryExec(Statement)) {}
  int Count() const { return FQ->RowCount; }
  std::string Text(int Row, const char* Column) const { return FQ->Column(Column, Row)->AsString(); }
  int64_t Int(int Row, const char* Column) const { return StrToInt64Def(Trim(Text(Row, Column)), 0); }
  double Num(int Row, const char* Column) const { return FQ->Column(Column, Row)->AsFloat(); }

 private:
  std::unique_ptr<TKwQuery> FQ;
};

inline int64_t IntOf(TKwCustomQuery& Q, const std::string& Name) {
  return StrToInt64Def(Trim(Q.Field(Name)->GetAsString()), 0);
}
inline double NumOf(TKwCustomQuery& Q, const std::string& Name) {
  return Q.Field(Name)->GetAsDouble();
}
inline std::string TextOf(TKwCustomQuery& Q, const std::string& Name) {
  return Q.Field(Name)->GetAsString();
}
inline void PutInt(TKwCustomQuery& Q, const std::string& Name, int64_t V) {
  Q.Field(Name)->SetAsInt64(V);
}
inline void PutNum(TKwCustomQuery& Q, const std::string& Name, double V) {
  Q.Field(Name)->SetAsDouble(V);
}
inline void PutText(TKwCustomQuery& Q, const std::string& Name, const std::string& V) {
  Q.Field(Name)->SetAsString(V);
}

}  // namespace mfg

#include <optional>

namespace mfg {

// One level of the session's transaction for a scope when the process has
// a session: committed by Commit, rolled back when the scope ends before.
class TOFTransaction {
 public:
  TOFTransaction() {
    if (FDesignSession) FLevel.emplace(*FDesignSession);
  }
  void Commit() {
    if (FLevel) FLevel->Commit();
  }

 private:
  std::optional<TKwTransaction> FLevel;
};

}  // namespace mfg
