#include "TavVcl/expression/NCLng_It.h"

#include <string>

#include "TavVcl/expression/KwNumConv.h"

namespace NCLng_It {
namespace {

const char* const kSmall[21] = {"Zero",    "Uno",      "Due",         "Tre",      "Quattro",    "Cinque", "Sei",
                                "Sette",   "Otto",     "Nove",        "Dieci",    "Undici",     "Dodici", "Tredici",
                                "Quattordici", "Quindici", "Sedici", "Diciassette", "Diciotto", "Diciannove", "Venti"};
const char* const kTens[10] = {"", "", "Venti", "Trenta", "Quaranta", "Cinquanta", "Sessanta", "Settanta", "Ottanta",
                               "Novanta"};

bool StartsWithVowel(const std::string& s) {
  if (s.empty()) return false;
  switch (s[0]) {
    case 'A': case 'E': case 'I': case 'O': case 'U': case 'a': case 'e': case 'i': case 'o': case 'u': return true;
    default: return false;
  }
}

// head followed by tail, the last vowel of head dropped before a vowel.
std::string Join(std::string head, const std::string& tail) {
  if (!head.empty() && StartsWithVowel(tail)) head.pop_back();
  return head + tail;
}

std::string Two(int n) {
  if (n == 0) return "";
  if (n <= 20) return kSmall[n];
  return Join(kTens[n / 10], n % 10 == 0 ? "" : kSmall[n % 10]);
}

std::string Three(int n) {
  const int h = n / 100;
  std::string head = h == 0 ? "" : h == 1 ? "Cento" : std::string(kSmall[h]) + "cento";
  return Join(head, Two(n % 100));
}

std::string Thousands(int64_t n) {
  const int t = static_cast<int>(n / 1000);
  const std::string head = t == 0 ? "" : t == 1 ? "Mille" : Three(t) + "mila";
  return head + Three(static_cast<int>(n % 1000));
}

std::string Millions(int64_t n) {
  const int64_t m = n / 1000000;
  const std::string head = m == 0 ? "" : m == 1 ? "Unmilione" : Three(static_cast<int>(m % 1000)) + "milioni";
  return head + Thousands(n % 1000000);
}

std::string Milliards(int64_t n) {
  const int64_t g = n / 1000000000;
  const std::string head = g == 0 ? "" : g == 1 ? "Unmiliardo" : Millions(g) + "miliardi";
  return head + Millions(n % 1000000000);
}

std::string Words(int64_t n) {
  if (n < 0) return "Meno " + Words(-n);
  if (n < 20) return kSmall[n];
  return Milliards(n);
}

void Currency(TNumConvert& c) {
  c.IntText = Words(c.IntPart) + " " + (c.IntPart <= 1 ? c.MoneyName : c.MoneyNames);
  if (c.DecPart != 0) c.IntText += " i " + Words(c.DecPart) + " " + (c.DecPart == 1 ? c.CentName : c.CentNames);
}

void IntWords(TNumConvert& c) { c.IntText = Words(c.IntPart); }

}  // namespace

void Initialize(TNumConvert& Conv) { Conv.AddLanguageSupport(lIt, Currency, nullptr, nullptr, nullptr, nullptr, IntWords); }
}  // namespace NCLng_It
