// The reader of what an operator keys into a number, a duration or a date
// field of a page: the whole text must be one, within the field's bounds,
// or it is refused; nothing is guessed from a part of the text ("5abc" is
// not 5, "1e3" not 1000, "1H3000" not 51 hours). Every page reads its
// numeric, duration and date entries here, whatever the server's locale.
#pragma once

#include <compare>
#include <optional>
#include <string>

namespace qrt {

// What a value refused is told with by default: "VALEUR INCORRECTE".
extern const char* const IWValeurIncorrecte;

// The bounds of a keyed number.
struct TIWBornes {
  double Min = 0;
  double Max = 0;
  bool AuDessusDuMin = false;  // above Min, not equal to it
  bool Entier = false;         // digits only, no decimal separator
  bool VideVautZero = false;   // an empty field reads as 0 (when 0 is within the bounds)
};

// The number of Text: blanks around it, an optional sign, digits with at
// most one decimal separator ("." or ",": "1,5" is 1.5; ",5" and "5." are
// read too), nothing else: no exponent, no blank inside, no other
// character ("5abc", "1e3", "0x10", "NaN", "inf", "1 250", "1.5.5" are no
// numbers); then within Bornes. Nothing when it is not.
std::optional<double> IWLitNombre(const std::string& Text, const TIWBornes& Bornes);

// A duration in hours: whole hours, "H" or "h", and whole minutes below 60
// ("1H30", "1h5" is 1 h 05, "H45" three quarters of an hour, "2H" two
// hours; blanks around each part allowed), or the hours as a number
// ("1.25", "1,5"); above 0 and at most MaxHeures. Nothing otherwise
// ("1H3000", "2H-30", "1H60", "0H0").
std::optional<double> IWLitDuree(const std::string& Text, double MaxHeures);

// A day of the calendar.
struct TIWJour {
  int Annee = 0, Mois = 0, Jour = 0;
  auto operator<=>(const TIWJour&) const = default;
};

// A day keyed "dd/mm/yyyy" (a day or month of one digit allowed, blanks
// around), that the calendar has (not 31/02), from Min to Max.
std::optional<TIWJour> IWLitJour(const std::string& Text, TIWJour Min, TIWJour Max);
// "dd/mm/yyyy".
std::string IWJourEnTexte(const TIWJour& Jour);

}  // namespace qrt
