#include "TavVcl/expression/NCLng_Es.h"

#include <string>

#include "TavVcl/expression/KwNumConv.h"
#include "platform/rtl/Exceptions.h"

namespace NCLng_Es {
namespace {

std::string Word(int n) {
  switch (n) {
    case 1: return "uno";
    case 2: return "dos";
    case 3: return "tres";
    case 4: return "cuatro";
    case 5: return "cinco";
    case 6: return "seis";
    case 7: return "siete";
    case 8: return "ocho";
    case 9: return "nueve";
    case 10: return "diez";
    case 11: return "once";
    case 12: return "doce";
    case 13: return "trece";
    case 14: return "catorce";
    case 15: return "quince";
    case 20: return "veinte";
    case 30: return "treinta";
    case 40: return "cuarenta";
    case 50: return "cincuenta";
    case 60: return "sesenta";
    case 70: return "setenta";
    case 80: return "ochenta";
    case 90: return "noventa";
    case 100: return "cien";
    case 500: return "quinientos";
    case 700: return "setecientos";
    case 900: return "novecientos";
    default: return "";
  }
}

// A hundreds digit x; below says whether a lower digit of its group is set.
std::string Hundreds(int x, bool below) {
  switch (x) {
    case 0: return "";
    case 1: return below ? "ciento " : "cien";
    case 5: case 7: case 9: return Word(x * 100) + " ";
    default: return Word(x) + "cientos ";
  }
}

// Tens digit y with units z; one is the word written for a units 1.
std::string Tens(int y, int z, const std::string& one) {
  const auto unit = [&](int v) { return v == 1 ? one : Word(v); };
  switch (y) {
    case 0: return unit(z);
    case 1: return z > 5 ? "dieci" + Word(z) : Word(10 + z);
    case 2: return z == 0 ? "veinte" : "veinti" + unit(z);
    default: return z == 0 ? Word(10 * y) : Word(10 * y) + " y " + unit(z);
  }
}

std::string Words(int64_t n) {
  if (n < 0) throw Exception("NumWords - Debe Ser un Número Positivo!!");
  if (n > 999999999) throw Exception("NumWords - Lo siento, Esto es solo un entero ...");
  const int m = static_cast<int>(n / 1000000);
  const int rest = static_cast<int>(n % 1000000);
  const int ht = rest / 100000, tt = rest / 10000 % 10, t = rest / 1000 % 10;
  const int h = rest / 100 % 10, d = rest / 10 % 10, u = rest % 10;
  std::string s;
  if (m == 1)
    s += "un millon ";
  else if (m > 1)
    s += Words(m) + " millones ";
  s += Hundreds(ht, tt != 0 || t != 0);
  if (!(tt == 0 && t == 1)) s += Tens(tt, t, "un");
  if (ht != 0 || tt != 0 || t != 0) s += " mil ";
  s += Hundreds(h, d != 0 || u != 0);
  s += Tens(d, u, "uno");
  return s.empty() ? "Cero" : s;
}

void Currency(TNumConvert& c) {
  c.IntText = Words(c.IntPart) + " " + (c.IntPart <= 1 ? c.MoneyName : c.MoneyNames);
  if (c.DecPart != 0) c.IntText += " y " + Words(c.DecPart) + " " + (c.DecPart == 1 ? c.CentName : c.CentNames);
}

void IntWords(TNumConvert& c) { c.IntText = Words(c.IntPart); }

}  // namespace

void Initialize(TNumConvert& Conv) { Conv.AddLanguageSupport(lEs, Currency, nullptr, nullptr, nullptr, nullptr, IntWords); }
}  // namespace NCLng_Es
