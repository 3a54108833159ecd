#include "TavVcl/expression/NCLng_Fr.h"

#include <string>

#include "TavVcl/expression/KwNumConv.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace NCLng_Fr {
namespace {

const char* const kUnits[17] = {"",     "un",  "deux", "trois", "quatre",   "cinq",   "six",   "sept",  "huit",
                                "neuf", "dix", "onze", "douze", "treize", "quatorze", "quinze", "seize"};
const char* const kTens[8] = {"zéro", "dix", "vingt", "trente", "quarante", "cinquante", "soixante", "cent"};
const char* const kScales[5] = {"", "mille", "million~", "milliard~", "billion~"};

// The words of one conversion: "un" or "une", and the plural suffix.
struct Words {
  std::string One;
  std::string Plural;
  std::string Unit(int i) const { return i == 1 ? One : kUnits[i]; }
  std::string Teen(int v) const { return v <= 16 ? Unit(v) : std::string("dix-") + Unit(v - 10); }
};

std::string Triplet(const Words& w, int n, int scale) {
  if (n < 0 || n > 999) throw Exception("Triplet hors limites: 0 <= N <= 999");
  const int h = n / 100, r = n % 100, d = r / 10;
  const int u = d == 0 ? 0 : r % 10;
  std::string s;
  if (scale == 1 && n == 1) {
    // "mille", not "un mille"
  } else {
    if (n >= 200)
      s += " " + w.Unit(h) + " cent" + (r == 0 && scale == 0 ? w.Plural : "");
    else if (n >= 100)
      s += " cent";
    if (r >= 90) {
      s += " quatre-vingt-" + w.Teen(r - 80);
    } else if (r >= 80) {
      s += " quatre-vingt";
      if (r == 80)
        s += scale == 0 ? w.Plural : "";
      else
        s += "-" + w.Unit(r - 80);
    } else if (r >= 70) {
      s += " soixante" + std::string(r - 60 == 11 ? " et " : "-") + w.Teen(r - 60);
    } else if (r >= 20) {
      s += std::string(" ") + kTens[d];
      if (u == 1)
        s += " et " + w.One;
      else if (u > 1)
        s += "-" + w.Unit(u);
    } else if (r > 0) {
      s += " " + w.Teen(r);
    }
  }
  if (n != 0 && scale > 0) {
    std::string name = kScales[scale];
    const size_t tilde = name.find('~');
    if (tilde != std::string::npos) name.replace(tilde, 1, n > 1 ? w.Plural : "");
    s += " " + name;
  }
  s = Trim(s);
  if (!s.empty()) s += " ";
  return s;
}

void Cardinal(TNumConvert& c) {
  const Words w{c.Feminine ? "une" : "un", c.NoPlural ? "" : "s"};
  c.Feminine = false;
  c.NoPlural = false;
  const bool yearMil = c.YearMil;
  c.YearMil = false;
  if (c.IntPart == 0) {
    c.IntText = kTens[0];
  } else {
    std::string text;
    int64_t rest = c.IntPart;
    for (int scale = 0; rest > 0; scale++) {
      if (scale > 4) throw Exception("Partie entière hors limites");
      text = Triplet(w, static_cast<int>(rest % 1000), scale) + text;
      rest /= 1000;
    }
    c.IntText = Trim(text);
  }
  c.DecText.clear();
  if (c.DecPart != 0) {
    if (c.DecPart >= 1000) throw Exception("Partie décimale hors limites");
    c.DecText = Trim(Triplet(w, static_cast<int>(c.DecPart), 0));
  }
  if (yearMil && StartsStr("mille", c.IntText) && !EndsStr("mille", c.IntText)) c.IntText.replace(0, 5, "mil");
}

void Currency(TNumConvert& c) {
  Cardinal(c);
  if (!c.IntText.empty()) c.IntText += " " + (c.IntPlural ? c.MoneyNames : c.MoneyName);
  if (!c.DecText.empty()) c.DecText += " " + (c.DecPlural ? c.CentNames : c.CentName);
  if (!c.IntText.empty() && !c.DecText.empty())
    c.IntText += " et " + c.DecText;
  else
    c.IntText += c.DecText;
  if (c.Negative) c.IntText = "moins " + c.IntText;
}

// The cardinal text with its ending turned into suffix ("ième" ...).
std::string WithEnding(std::string text, const char* suffix) {
  const char last = text.empty() ? '\0' : static_cast<char>(std::tolower(static_cast<unsigned char>(text.back())));
  if (last == 'e') {
    text.pop_back();
  } else if (last == 'f') {
    text.back() = 'v';
  } else if (last == 'q') {
    text += 'u';
  } else if (last == 's' && !EndsText("ois", text)) {
    text.pop_back();
  }
  return text + suffix;
}

void Ordinal(TNumConvert& c) {
  const bool feminine = c.Feminine, second = c.Second;
  c.Feminine = c.Second = false;
  if (c.Negative || c.IntPart == 0) {
    c.IntText.clear();
  } else if (c.IntPart == 1) {
    c.IntText = feminine ? "première" : "premier";
  } else if (c.IntPart == 2) {
    c.IntText = second ? (feminine ? "seconde" : "second") : "deuxième";
  } else {
    c.Feminine = feminine;
    Cardinal(c);
    c.IntText = WithEnding(c.IntText, "ième");
  }
}

void Adverb(TNumConvert& c) {
  if (c.Negative || c.IntPart == 0) {
    c.IntText.clear();
  } else if (c.IntPart == 1) {
    c.IntText = "premièrement";
  } else {
    Cardinal(c);
    c.IntText = WithEnding(c.IntText, "ièmement");
  }
}

void Quantieme(TNumConvert& c) {
  const bool feminine = c.Feminine;
  c.Feminine = false;
  if (c.Negative || c.IntPart == 0)
    c.IntText.clear();
  else if (c.IntPart == 1)
    c.IntText = feminine ? "1ère" : "1er";
  else
    c.IntText = std::to_string(c.IntPart) + "ème";
}

void Romain(TNumConvert& c) {
  static const char* const kLetters[4] = {"MMM", "CDM", "XLC", "IVX"};  // one, five, ten
  c.IntText.clear();
  if (c.Negative || c.IntPart == 0 || c.IntPart >= 4000) return;
  const std::string digits = Format("%.04d", {static_cast<int>(c.IntPart)});
  for (int p = 0; p < 4; p++) {
    const char one = kLetters[p][0], five = kLetters[p][1], ten = kLetters[p][2];
    const int d = digits[static_cast<size_t>(p)] - '0';
    if (d == 9) {
      c.IntText += {one, ten};
    } else if (d == 4) {
      c.IntText += {one, five};
    } else {
      if (d >= 5) c.IntText += five;
      c.IntText.append(static_cast<size_t>(d % 5), one);
    }
  }
}

}  // namespace

void Initialize(TNumConvert& Conv) { Conv.AddLanguageSupport(lFr, Currency, Cardinal, Ordinal, Adverb, Quantieme, Romain); }
}  // namespace NCLng_Fr
