// The time typed on a progress entry (OFA_TPEDIT): a duration ("1:30",
// "1.30", "0130") or a start and an end ("8:00 12:30", "22:00 02:00" over
// midnight), read into hours with the text the field shows afterwards, and
// what the entry's post counts and refuses from the row's own values.
// "h" reads as ":" ("8h30"); any other letter, minutes of 60 or more and an
// end hour of 25 or more are refused with "Temps saisi incorrect". An end
// typed as 00:00 after a start is midnight.
#pragma once

#include <cstdint>
#include <string>

struct TEntryTime {
  bool Valid = false;
  double Hours = 0;   // OFA_TPPASS
  std::string Shown;  // "hh:nn", or "hh:nn hh:nn" for a start and an end
  std::string Error;  // the refusal, empty when Valid
};

TEntryTime ReadEntryTimeText(const std::string& Text);

// ---- what a progress entry's post counts and refuses by itself

// The values of the entry row that its post reads: the current ones and
// those the row had when it was read or created (0 for a new row).
struct TEntryPostValues {
  bool Duplicated = false;  // a duplicated row counts in full, like a new one
  double Quantity = 0, OldQuantity = 0;  // OFA_QTCOM
  double Scrap = 0, OldScrap = 0;        // OFA_QTREB
  double Hours = 0, OldHours = 0;        // OFA_TPPASS
  int64_t Operator = 0;                  // OFA_COL_ID
  int64_t Post = 0;                      // OFA_PST_ID
  bool ProductionTime = false;           // the kind of time is ATE_FAB
};
// What the post adds to the operation.
struct TEntryDeltas {
  double Good = 0;   // (quantity − old) − (scrap − old)
  double Scrap = 0;  // scrap − old
  double Hours = 0;  // time − old
};
TEntryDeltas EntryPostDeltas(const TEntryPostValues& V);
// The first refusal of the row's own checks ("Saisir une quantité ou un
// temps", "Opérateur Obligatoire", "Le poste est obligatoire", "la Quantité
// Rebutée doit être >0", "la Quantité Rebutée doit être <= Quantité
// Produite"), empty when none; the kind of time's, the OF's and the
// launch's checks come after them.
std::string EntryPostRefusal(const TEntryPostValues& V);
