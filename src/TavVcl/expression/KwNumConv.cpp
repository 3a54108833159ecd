#include "TavVcl/expression/KwNumConv.h"

#include <cmath>
#include <memory>

#include "TavVcl/expression/NCLng_Al.h"
#include "TavVcl/expression/NCLng_En.h"
#include "TavVcl/expression/NCLng_Es.h"
#include "TavVcl/expression/NCLng_Fr.h"
#include "TavVcl/expression/NCLng_It.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

bool IsLetterCode(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

bool IsAsciiLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }

// The case a keyword's spelling asks for, from its first three characters.
void CaseFromSpelling(std::string_view word, TNumCharCase& charCase) {
  const auto at = [&](size_t i) { return i < word.size() ? word[i] : '\0'; };
  if (IsAsciiLower(at(0)))
    charCase = ccLower;
  else if (IsAsciiUpper(at(1)))
    charCase = ccUpper;
  else if (IsAsciiLower(at(2)))
    charCase = ccProperFirst;
  else if (IsAsciiUpper(at(2)))
    charCase = ccProperAll;
}

// Length of the keyword at s (full, or its first three letters), else 0.
size_t MatchKeyword(std::string_view s, std::string_view keyword) {
  if (StartsText(keyword, s)) return keyword.size();
  if (StartsText(keyword.substr(0, 3), s)) return 3;
  return 0;
}

std::string ZeroPad(int value, int digits) {
  std::string s = std::to_string(value);
  while (static_cast<int>(s.size()) < digits) s.insert(s.begin(), '0');
  return s;
}

struct DefaultInstance {
  std::unique_ptr<TNumConvert> Conv;
};

DefaultInstance& Default() {
  static DefaultInstance d;
  if (!d.Conv) d.Conv = std::make_unique<TNumConvert>();
  return d;
}

// Copies the quoted text starting at F[i] (two quotes give one) and moves
// i past its closing quote.
void CopyQuoted(std::string_view F, size_t& i, std::string& out) {
  const char q = F[i++];
  while (i < F.size()) {
    if (F[i] == q) {
      if (i + 1 < F.size() && F[i + 1] == q) {
        out += q;
        i += 2;
        continue;
      }
      i++;
      return;
    }
    out += F[i++];
  }
}

}  // namespace

TAV_DEFINE_COMPONENT(TNumConvert, TComponent, m) {}

TNumConvert::TNumConvert(TComponent* AOwner) : TComponent(AOwner) {
  SetMoney(mFrf);
  NCLng_Fr::Initialize(*this);
  NCLng_En::Initialize(*this);
  NCLng_Es::Initialize(*this);
  NCLng_It::Initialize(*this);
  NCLng_Al::Initialize(*this);
}

TNumConvert::~TNumConvert() = default;

void TNumConvert::AddLanguageSupport(TLanguage ALanguage, TNumConvProc ACurrency, TNumConvProc ACardinal,
                                     TNumConvProc AOrdinal, TNumConvProc AAdverb, TNumConvProc AQuantieme,
                                     TNumConvProc ARomain) {
  for (int i = 0; i < Supports.Count(); i++)
    if (Supports.GetEntry(i).Language == ALanguage) throw Exception("Support du langage déjà existant");
  Supports.Add({ALanguage, ACurrency, ACardinal, AOrdinal, AAdverb, AQuantieme, ARomain});
}

const TSupportEntry* TNumConvert::FindLanguageSupport() const {
  for (int i = 0; i < Supports.Count(); i++)
    if (Supports.GetEntry(i).Language == Language) return &Supports.GetEntry(i);
  return nullptr;
}

void TNumConvert::SetMoney(TMoneyUnit Unit) {
  struct Names {
    const char *Name, *Names, *Cent, *Cents;
    int Decimals;
  };
  static const Names kNames[] = {
      {"franc", "francs", "centime", "centimes", 2}, {"euro", "euros", "centime", "centimes", 2},
      {"lire", "lira", "", "", 0},                   {"peseta", "pesetas", "", "", 0},
      {"mark", "mark", "pfennig", "pfennige", 2},    {"pound", "pounds", "penny", "pence", 2},
      {"dollar", "dollars", "cent", "cents", 2},     {"crone", "croner", "Øre", "Øre", 2},
      {"", "", "", "", 2},
  };
  Money = Unit;
  const Names& n = kNames[Unit];
  MoneyName = n.Name;
  MoneyNames = n.Names;
  CentName = n.Cent;
  CentNames = n.Cents;
  Decimals = n.Decimals;
}

void TNumConvert::ConvertInit(double Value) {
  Negative = Value < 0;
  Value = std::fabs(Value);
  const std::string text = FormatFloat(Decimals == 0 ? std::string("0") : "0." + std::string(static_cast<size_t>(Decimals), '0'), Value);
  const size_t dot = text.find('.');
  // Read as 32-bit integers: a larger integer part fails the conversion.
  IntPart = StrToInt(text.substr(0, dot));
  DecPart = dot == std::string::npos ? 0 : StrToInt(text.substr(dot + 1));
  IntPlural = IntPart > 1;
  DecPlural = DecPart > 1;
  IntText.clear();
  DecText.clear();
}

std::string TNumConvert::Convert(TMode Mode, double Value) {
  static const char* const kModes[] = {"CURRENCY", "CARDINAL", "ORDINAL", "ADVERB", "QUANTIEME", "ROMAIN"};
  const TSupportEntry* e = FindLanguageSupport();
  TNumConvProc proc = nullptr;
  if (e) {
    const TNumConvProc procs[] = {e->Currency, e->Cardinal, e->Ordinal, e->Adverb, e->Quantieme, e->Romain};
    proc = procs[Mode];
  }
  if (!proc) throw Exception(std::string(kModes[Mode]) + " non implémenté pour ce pays");
  if (Mode == cmCurrency) {
    SetMoney(Money);
    ConvertInit(Value);
  } else {
    Decimals = 0;
    ConvertInit(Value);
    DecPart = 0;
  }
  proc(*this);
  // A day of the month is digits with its abbreviation ("1er", "1ère",
  // "2ème"), which keeps its lower case whatever the keyword's spelling.
  if (Mode == cmQuantieme) return IntText;
  return SetUpperLower(IntText);
}

std::string TNumConvert::GetCurrency(double Value) { return Convert(cmCurrency, Value); }
std::string TNumConvert::GetCardinal(double Value) { return Convert(cmCardinal, Value); }
std::string TNumConvert::GetOrdinal(double Value) { return Convert(cmOrdinal, Value); }
std::string TNumConvert::GetAdverb(double Value) { return Convert(cmAdverb, Value); }
std::string TNumConvert::GetQuantieme(double Value) { return Convert(cmQuantieme, Value); }
std::string TNumConvert::GetRomain(double Value) { return Convert(cmRomain, Value); }

std::string TNumConvert::SetUpperLower(const std::string& S) const {
  if (S.empty()) return S;
  switch (CharCase) {
    case ccUpper: return AnsiUpperCase(S);
    case ccLower: return AnsiLowerCase(S);
    default: break;
  }
  std::u32string cps = Utf8ToU32(AnsiLowerCase(S));
  bool previousLetter = false;
  bool done = false;
  for (char32_t& c : cps) {
    const bool letter = IsLetterCode(c);
    if (letter && !previousLetter && !done) {
      c = Utf8ToU32(AnsiUpperCase(Utf8Encode(c)))[0];
      if (CharCase == ccProperFirst) done = true;
    }
    previousLetter = letter;
  }
  return U32ToUtf8(cps);
}

// ---- number formats ------------------------------------------------------------

std::string TNumConvert::Section(std::string_view F, double Value, bool& HasKeyword) {
  std::string out;
  const double truncated = std::trunc(Value);
  size_t i = 0;
  while (i < F.size()) {
    const std::string_view rest = F.substr(i);
    if (F[i] == '"') {
      CopyQuoted(F, i, out);
      continue;
    }
    const auto flag = [&](char letter) {
      if (i < F.size() && (F[i] == letter || F[i] == letter + ('a' - 'A'))) {
        i++;
        return true;
      }
      return false;
    };
    size_t n;
    if ((n = MatchKeyword(rest, "ADVERBE"))) {
      CaseFromSpelling(rest, CharCase);
      i += n;
      out += GetAdverb(truncated);
    } else if ((n = MatchKeyword(rest, "CARDINAL"))) {
      CaseFromSpelling(rest, CharCase);
      i += n;
      Feminine = flag('F');
      out += GetCardinal(truncated);
    } else if ((n = MatchKeyword(rest, "ORDINAL"))) {
      CaseFromSpelling(rest, CharCase);
      i += n;
      for (int k = 0; k < 2; k++) {
        if (flag('F'))
          Feminine = true;
        else if (flag('S'))
          Second = true;
      }
      out += GetOrdinal(truncated);
    } else if ((n = MatchKeyword(rest, "QUANTIEME"))) {
      CaseFromSpelling(rest, CharCase);
      i += n;
      Feminine = flag('F');
      out += GetQuantieme(truncated);
    } else if ((n = MatchKeyword(rest, "ROMAIN"))) {
      i += n;
      out += AnsiUpperCase(GetRomain(truncated));
    } else if ((n = MatchKeyword(rest, "FRANC")) || (n = MatchKeyword(rest, "EURO"))) {
      CaseFromSpelling(rest, CharCase);
      const bool euro = StartsText("EUR", rest);
      i += n;
      Language = lFr;
      SetMoney(euro ? mEur : mFrf);
      out += GetCurrency(Value);
    } else if ((n = MatchKeyword(rest, "MONNAIE"))) {
      CaseFromSpelling(rest, CharCase);
      i += n;
      Language = lFr;
      SetMoney(mFrf);
      if (i < F.size() && F[i] == ':') {
        static const struct {
          const char* Code;
          TLanguage Lang;
        } kLangs[] = {{"FR", lFr}, {"US", lUs}, {"DE", lDe}, {"IT", lIt}, {"ES", lEs}};
        const std::string_view code = F.substr(i + 1, 2);
        for (const auto& l : kLangs)
          if (SameText(code, l.Code)) Language = l.Lang;
        i = std::min(F.size(), i + 3);
        if (i < F.size() && F[i] == ':') {
          static const struct {
            const char* Code;
            TMoneyUnit Unit;
          } kUnits[] = {{"FRF", mFrf}, {"USD", mUsd}, {"DKK", mDkk}, {"DEM", mDem},
                        {"ITL", mItl}, {"ESP", mEsp}, {"GBP", mGbp}, {"EUR", mEur}};
          const std::string_view unit = F.substr(i + 1, 3);
          for (const auto& u : kUnits)
            if (SameText(unit, u.Code)) SetMoney(u.Unit);
          i = std::min(F.size(), i + 4);
        }
      }
      try {
        out += GetCurrency(Value);
      } catch (...) {
        Language = lFr;
        SetMoney(mFrf);
        throw;
      }
      Language = lFr;
      SetMoney(mFrf);
    } else {
      out += F[i++];
      continue;
    }
    HasKeyword = true;
  }
  return out;
}

std::string TNumConvert::FormateNombre(std::string_view Format, double Value) {
  const int sign = Value > 0 ? 1 : Value < 0 ? -1 : 0;
  std::vector<std::string_view> sections;
  size_t start = 0;
  bool quoted = false;
  for (size_t i = 0; i < Format.size() && sections.size() < 2; i++) {
    if (Format[i] == '"') quoted = !quoted;
    if (Format[i] == ';' && !quoted) {
      sections.push_back(Format.substr(start, i - start));
      start = i + 1;
    }
  }
  sections.push_back(Format.substr(start));
  std::string_view section = sections[0];
  if (sign < 0 && sections.size() > 1) section = sections[1];
  if (sign == 0 && sections.size() > 2) section = sections[2];
  bool hasKeyword = false;
  std::string out = Section(section, Value, hasKeyword);
  return hasKeyword ? out : ::FormatFloat(Format, Value);
}

// ---- date patterns ------------------------------------------------------------------

std::string TNumConvert::FormateDate(std::string_view F, TDateTime Value) {
  const TDateFormatSettings& fs = DateFormatSettings();
  std::string out;
  bool decoded = false;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
  const auto decode = [&] {
    if (!decoded) DecodeDateTime(Value, year, month, day, hour, minute, second, msec);
    decoded = true;
  };
  const auto unitWords = [&](int value, const char* unit, std::string_view token) {
    Feminine = true;
    std::string s = GetCardinal(value) + " ";
    CaseFromSpelling(token, CharCase);
    s += SetUpperLower(std::string(unit) + (value > 1 ? "s" : ""));
    return s;
  };
  char previous = 0;
  size_t i = 0;
  while (i < F.size()) {
    const char c = F[i];
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (c == '"' || c == '\'') {
      CopyQuoted(F, i, out);
      continue;
    }
    if (u == 'A') {
      const std::string_view rest = F.substr(i);
      if (StartsText("AM/PM", rest)) {
        decode();
        out += hour >= 12 ? std::string(rest.substr(3, 2)) : std::string(rest.substr(0, 2));
        i += 5;
        continue;
      }
      if (StartsText("A/P", rest)) {
        decode();
        out += hour >= 12 ? rest[2] : rest[0];
        i += 3;
        continue;
      }
      if (StartsText("AMPM", rest)) {
        decode();
        out += hour >= 12 ? fs.TimePMString : fs.TimeAMString;
        i += 4;
        continue;
      }
    }
    if (u != 'D' && u != 'J' && u != 'M' && u != 'A' && u != 'Y' && u != 'H' && u != 'N' && u != 'S') {
      if (c == '/')
        out += fs.DateSeparator;
      else if (c == ':')
        out += fs.TimeSeparator;
      else
        out += c;
      i++;
      continue;
    }
    size_t end = i;
    while (end < F.size() && std::toupper(static_cast<unsigned char>(F[end])) == u) end++;
    const std::string_view token = F.substr(i, end - i);
    const int n = static_cast<int>(token.size());
    i = end;
    decode();
    CaseFromSpelling(token, CharCase);
    char kind = u == 'J' ? 'D' : u == 'Y' ? 'A' : u;
    if (kind == 'M' && previous == 'H') kind = 'N';
    switch (kind) {
      case 'D':
        if (n <= 2)
          out += ZeroPad(day, n);
        else if (n == 3)
          out += SetUpperLower(fs.ShortDayNames[static_cast<size_t>(DayOfWeek(Value) - 1)]);
        else if (n == 4)
          out += SetUpperLower(fs.LongDayNames[static_cast<size_t>(DayOfWeek(Value) - 1)]);
        else
          out += day == 1 ? GetOrdinal(day) : GetCardinal(day);
        break;
      case 'M':
        if (n <= 2)
          out += ZeroPad(month, n);
        else
          out += SetUpperLower(n == 3 ? fs.ShortMonthNames[static_cast<size_t>(month - 1)]
                                      : fs.LongMonthNames[static_cast<size_t>(month - 1)]);
        break;
      case 'A':
        if (i < F.size() && F[i] == '#')
          i++;
        else
          YearMil = true;
        if (n <= 2) {
          out += ZeroPad(year % 100, 2);
        } else if (n <= 4) {
          out += ZeroPad(year, 4);
        } else {
          NoPlural = true;
          out += GetCardinal(year);
        }
        break;
      case 'H': {
        // A 12-hour clock when an AM/PM marker follows before the next hour.
        bool twelve = false;
        bool inQuote = false;
        char q = 0;
        for (size_t k = i; k < F.size(); k++) {
          const char ck = F[k];
          if (inQuote) {
            if (ck == q) inQuote = false;
            continue;
          }
          if (ck == '"' || ck == '\'') {
            inQuote = true;
            q = ck;
            continue;
          }
          if (ck == 'h' || ck == 'H') break;
          const std::string_view r = F.substr(k);
          if (StartsText("AM/PM", r) || StartsText("A/P", r) || StartsText("AMPM", r)) {
            twelve = true;
            break;
          }
        }
        int h = hour;
        if (twelve) h = h == 0 ? 12 : h > 12 ? h - 12 : h;
        out += n <= 2 ? ZeroPad(h, n) : unitWords(h, "heure", token);
        break;
      }
      case 'N':
      case 'S': {
        const int v = kind == 'N' ? minute : second;
        if (n <= 2) {
          out += ZeroPad(v, n);
        } else {
          const bool skipZero = i < F.size() && F[i] == '0';
          if (skipZero) i++;
          if (!(skipZero && v == 0)) out += unitWords(v, kind == 'N' ? "minute" : "seconde", token);
        }
        break;
      }
    }
    previous = kind;
  }
  return out;
}

// ---- default instance ------------------------------------------------------------------

TNumConvert* NumConverter() { return Default().Conv.get(); }

std::string FormateNombre(std::string_view Format, double Value) { return NumConverter()->FormateNombre(Format, Value); }

std::string FormateDate(std::string_view Format, TDateTime Value) { return NumConverter()->FormateDate(Format, Value); }
