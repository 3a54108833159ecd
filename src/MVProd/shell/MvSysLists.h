// The rules of the small system lists: the classes of the user
// enumerations (costing "Z", quality control "Y") and the filter of a list
// on its class, the users' own selection bits in the configurable fields'
// masks, the report flag of the manufacturing-order fields, the colour of
// a colour row chosen in the colour dialog, and the record-use check
// before a reference row is deleted.
#pragma once

#include <cstdint>
#include <string>

class TKwCustomQuery;

// The class of the enumeration-types screen: its key Classe, "Z" when empty.
std::string EnumScreenClass(const std::string& Key);
// "Chiffrage" for "Z", "Controle" for "Y", any other class as it stands.
std::string EnumClassName(const std::string& Class);
// The form opener's condition on the types of Class (a quoted literal).
std::string EnumClassFilter(const std::string& Class);

// True when Cell, read as a whole number (0 when it is none), has Bit set.
bool CellHasSelectionBit(const std::string& Cell, int64_t Bit);
// Flips Bit in the current row's CPP_SELUSR (every other bit kept) and
// posts the row.
void ToggleFieldSelection(TKwCustomQuery& Fields, int64_t Bit);
// The "Report" box of a configurable field is shown for the OF object only.
bool ReportFlagShown(int64_t OpTable);

// Opens the colour dialog on the row's CLR_VALUE and writes the chosen
// colour back (the row edited, not posted); false, nothing changed, when
// no colour was chosen.
bool ChooseRowColour(TKwCustomQuery& Colours);

// The check that a reference row is not used before its deletion: aborts
// "Suppression refusée: élément utilisé" when another table links to it
// (or when its links cannot be known).
void CheckRecordNotUsed(TKwCustomQuery& Table);
