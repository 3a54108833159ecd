// Helpers shared by the sources of uFunc: values as the record's integers,
// operation numbers, statements joined from fixed texts, the plate-mill
// mode.
#pragma once

#include <memory>
#include <string>

#include "QrtDatabase.h"

namespace qrt {

inline int Int(const TQrtValue& V) {
  return static_cast<int>(V.AsInteger());
}

// An operation number: digits only (blanks around them allowed); false for
// an empty or other text.
bool NumeroOperation(const std::string& Text, long long& Number);

// A connection of its own, outside the thread's transaction scope.
std::unique_ptr<TQrtConnection> NewConnection();

// Head followed by Tail, both fixed texts.
TQrtSqlText Joint(TQrtSql Head, TQrtSql Tail);

// [OPTIONS] QVR40: the plate-mill mode.
bool ModeQvr();

}  // namespace qrt
