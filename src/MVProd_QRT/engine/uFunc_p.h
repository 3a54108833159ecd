// Helpers shared by the sources of uFunc: values as the record's integers,
// operation numbers, statements joined from fixed texts, the plate-mill
// mode.
#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QrtBase.h"

namespace qrt {

inline int Int(const TKwDbField& V) {
  return static_cast<int>(V.AsInteger());
}

// Kind is one of Kinds (a record's TypeTransac among those of a rule).
inline bool EstDans(const std::string& Kind, std::initializer_list<std::string_view> Kinds) {
  for (std::string_view K : Kinds)
    if (Kind == K) return true;
  return false;
}

// An operation number: digits only (blanks around them allowed); false for
// an empty or other text.
bool NumeroOperation(const std::string& Text, long long& Number);

// A programme number as CLZ_NUM02 (a number column) holds it: digits only,
// blanks around them allowed; none for another text, which no OF carries.
std::optional<long long> NumeroProgramme(const std::string& Text);

// A connection of its own, outside the thread's transaction scope.
std::unique_ptr<TBaseProduction> NewConnection();

// Head followed by Tail, both fixed texts.
TSqlText Joint(TSqlFragment Head, TSqlFragment Tail);

// [OPTIONS] QVR40: the plate-mill mode.
bool ModeQvr();

}  // namespace qrt

namespace qrt {

// The identifier the connection's last INSERT gave to an auto-numbered
// column.
long long DernierIdentifiant(TBaseProduction& Db);

// Fields joined by ";", the form of the exchange text files.
std::string Champs(const std::vector<std::string>& Values);

// The current day "yyyymmdd" and time "hh:nn:ss".
std::string JourCourant();
std::string HeureCourante();
// The current time "yyyymmddhhmmss".
std::string HorodatageCourant();

// Raises std::invalid_argument naming Champ when Code holds a separator of
// the task or import-queue texts ("|", "=", ";" or a line break).
void CodeEchangeValide(const std::string& Champ, const std::string& Code);

}  // namespace qrt
