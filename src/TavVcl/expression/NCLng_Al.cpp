#include "TavVcl/expression/NCLng_Al.h"

#include <string>

#include "TavVcl/expression/KwNumConv.h"

namespace NCLng_Al {
namespace {

const char* const kUnits[18] = {"",     "ein",  "zwei", "drei",     "vier",     "fünf",     "sechs",
                                "sieben", "acht", "neun", "zehn",   "elf",      "zwölf",    "dreizehn",
                                "vierzehn", "fünfzehn", "sechzehn", "siebzehn"};
const char* const kTens[10] = {"",        "zehn",    "zwanzig", "dreissig", "vierzig",
                               "fünfzig", "sechzig", "siebzig", "achtzig",  "neunzig"};

std::string Words(int64_t n) {
  if (n == 0) return "";
  if (n <= 17) return kUnits[n];
  if (n <= 19) return std::string(kUnits[n % 10]) + "zehn";
  if (n <= 99) return n % 10 == 0 ? kTens[n / 10] : std::string(kUnits[n % 10]) + "und" + kTens[n / 10];
  if (n <= 999) return Words(n / 100) + "hundert" + Words(n % 100);
  if (n <= 999999) return Words(n / 1000) + "tausend" + Words(n % 1000);
  const int64_t m = n / 1000000;
  return (m == 1 ? std::string("eine") : Words(m)) + "million" + (m > 1 ? "en" : "") + Words(n % 1000000);
}

std::string TopWords(int64_t n) {
  if (n == 0) return "null";
  if (n == 1) return "eins";
  if (n < 0) return "minus " + TopWords(-n);
  return Words(n);
}

void Currency(TNumConvert& c) {
  std::string s;
  if (c.IntPart == 0)
    s = "null " + c.MoneyName;
  else if (c.IntPart == 1)
    s = "eine " + c.MoneyName;
  else
    s = TopWords(c.IntPart) + " " + c.MoneyNames;
  if (c.DecPart > 0) {
    if (c.IntPart != 0)
      s += " " + TopWords(c.DecPart) + " " + (c.DecPart == 1 ? c.CentName : c.CentNames);
    else
      s = c.DecPart == 1 ? "ein " + c.CentName : TopWords(c.DecPart) + " " + c.CentNames;
  }
  if (c.Negative) s = "minus " + s;
  c.IntText = s;
}

void IntWords(TNumConvert& c) { c.IntText = TopWords(c.IntPart); }

}  // namespace

void Initialize(TNumConvert& Conv) { Conv.AddLanguageSupport(lDe, Currency, nullptr, nullptr, nullptr, nullptr, IntWords); }
}  // namespace NCLng_Al
