#include "TavVcl/expression/NCLng_En.h"

#include <string>

#include "TavVcl/expression/KwNumConv.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace NCLng_En {
namespace {

const char* const kUnits[10] = {"", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
const char* const kTeens[10] = {"",        "eleven",  "twelve",    "thirteen", "fourteen",
                                "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
const char* const kTens[10] = {"", "ten", "twenty", "thirty", "fourty", "fifty", "sixty", "seventy", "eighty", "ninety"};

std::string Group(int n) {
  const int h = n / 100, r = n % 100;
  std::string s;
  if (r >= 11 && r <= 19) {
    s = kTeens[r - 10];
  } else {
    if (r % 10 != 0) s = kUnits[r % 10];
    if (r / 10 != 0) s = std::string(kTens[r / 10]) + " " + s;
    s = Trim(s);
  }
  if (!s.empty() && h >= 1) s = "and " + s;
  if (h >= 1) s = std::string(kUnits[h]) + " hundred " + s;
  return Trim(s);
}

std::string Words(int64_t n) {
  if (n < 0) return "Minus " + Words(-n);
  if (n > 999999999) throw Exception("Can't express more than 999,999,999 in words");
  static const char* const kScale[3] = {"", " thousand", " million"};
  std::string s;
  for (int g = 0; n > 0; g++, n /= 1000) {
    const int part = static_cast<int>(n % 1000);
    if (part == 0) continue;
    if (g > 0 && !s.empty()) s = ", " + s;
    s = Group(part) + kScale[g] + s;
  }
  return s;
}

void Currency(TNumConvert& c) {
  std::string s = c.IntPart != 0 ? Words(c.IntPart) : "no";
  s += " " + (c.IntPart == 1 ? c.MoneyName : c.MoneyNames);
  if (c.DecPart != 0)
    s += " and " + Group(static_cast<int>(c.DecPart % 1000)) + " " + (c.DecPart == 1 ? c.CentName : c.CentNames);
  else
    s += " only";
  c.IntText = s;
}

void IntWords(TNumConvert& c) { c.IntText = c.IntPart == 0 ? "no" : Words(c.IntPart); }

}  // namespace

void Initialize(TNumConvert& Conv) { Conv.AddLanguageSupport(lUs, Currency, nullptr, nullptr, nullptr, nullptr, IntWords); }
}  // namespace NCLng_En
