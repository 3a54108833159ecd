// Lists offering some codes of an enumeration for an enumerated column of a
// screen's table, shown from the current record and writing the chosen
// code's value (the dictionary names no enumeration for these columns, so
// the session's enumerated lists cannot offer them).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TKwComboBox;
class TKwRtEnuItem;
class TKwTable;

class TCodeLists {
public:
  // Box offers Codes of Enu for Column of Table, in that order; the choice
  // goes into the record being edited, and Changed runs after it.
  void Add(TKwComboBox* Box, TKwTable* Table, const char* Column, TKwRtEnuItem* Enu, std::vector<std::string> Codes,
           std::function<void()> Changed = {});
  // A list of a shared record shown by a detail table (a rule of the
  // record): the choice is written at once into StoredTable's row whose Key
  // is the record's, and the detail read again.
  void AddShared(TKwComboBox* Box, TKwTable* Table, const char* Column, TKwRtEnuItem* Enu, std::vector<std::string> Codes,
                 const char* StoredTable, const char* Key);
  // Every list shows its record's code; none for an empty table or a value
  // it does not offer.
  void Show();

private:
  struct TList {
    TKwComboBox* Box;
    TKwTable* Table;
    std::string Column;
    TKwRtEnuItem* Enu;
    std::vector<std::string> Codes;
    std::function<void()> Changed;
    std::string StoredTable, Key;
  };
  void Choose(const TList& L);
  std::vector<TList> FLists;
  bool FShowing = false;
};
