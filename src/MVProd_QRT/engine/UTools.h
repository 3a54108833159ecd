// Number and text routines of the web application: rounding with a
// rounding mode, filled and replaced texts, and the number texts that the
// database rows, tasks and exchange files carry. Number texts use a fixed
// decimal separator whatever the process locale, and nothing here changes a
// process-wide setting; every routine may run on any request thread.
#pragma once

#include <string>

namespace qrt {

// Value rounded to Decimals decimals: mode "S" rounds up any fraction, "I"
// never rounds up, any other mode rounds half up (away from zero). The
// representation noise of the scaled value is removed first (2.675 with 2
// decimals gives 2.68). An arithmetic error gives 0.
double Arrondi(double Value, int Decimals, const std::string& Mode);

// Count copies of C; empty when Count <= 0.
std::string Replique(char C, int Count);

// The decimal text of Value with "0" in front up to Width characters (in
// front of a minus sign too); a longer text is not cut.
std::string EntierZeros(long long Value, int Width);

// Every occurrence of Pattern (case-sensitive, left to right, replaced text
// not scanned again); an empty pattern leaves the text as it is.
std::string Remplace(const std::string& Text, const std::string& Pattern, const std::string& Replacement);

// The number of a text: "," becomes ".", then only "+", "-", ".", digits and
// "E" are kept ("12,5 kg" gives 12.5, "1 250" gives 1250); an "e" between a
// digit and the exponent's digits is the exponent too ("1e308" is not
// 1308); 0 when nothing parses.
double TexteEnReel(const std::string& Text);

// The whole number of the text (blanks around it allowed), 0 when it is
// not one ("12.5" gives 0).
long long TexteEnEntier(const std::string& Text);

// The shortest decimal text of Value with "." (up to 15 significant digits,
// an exponent "E" only for very large or very small values).
std::string ReelEnTexte(double Value);

// Date-times as days since 30 December 1899 with the time as the fraction,
// in the local time of the server. Maintenant reads the system's clock
// unless a test put its own in place (nullptr gives the system's back).
double Maintenant();
using THorloge = double (*)();
void FixerHorloge(THorloge Horloge);
// "dd/mm/yyyy hh:nn:ss", the form of the booking table.
std::string DateHeureEnTexte(double Value);
// Today as "dd/mm/yyyy".
std::string Aujourdhui();
// The value of a text of that form ("dd/mm/yyyy" alone is midnight); 0
// when the text is not a date.
double TexteEnDateHeure(const std::string& Text);

}  // namespace qrt
