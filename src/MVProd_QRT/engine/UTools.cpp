#include "UTools.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace qrt {

namespace {

// A number text of the whole of Text with "." as separator and an optional
// exponent; false when some of it is not part of the number.
bool ParseNumber(std::string Text, double& Value) {
  if (!Text.empty() && Text[0] == '+') Text.erase(0, 1);
  if (Text.empty()) return false;
  auto [P, Ec] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  return Ec == std::errc() && P == Text.data() + Text.size() && std::isfinite(Value);
}

}  // namespace

double Arrondi(double Value, int Decimals, const std::string& Mode) {
  if (Value == 0) return 0;
  double Sign = Value < 0 ? -1 : 1;
  double Scale = std::pow(10.0, Decimals);
  double V = std::fabs(Value) * Scale;
  if (!std::isfinite(V) || !std::isfinite(Scale) || Scale == 0) return 0;
  ParseNumber(ReelEnTexte(V), V);
  double Whole = std::floor(V), Fraction = V - Whole;
  bool Up = Mode == "S" ? Fraction > 0 : Mode == "I" ? false : Fraction + 1e-10 >= 0.5;
  double R = Sign * (Whole + (Up ? 1 : 0)) / Scale;
  return std::isfinite(R) ? R : 0;
}

std::string Replique(char C, int Count) {
  return Count <= 0 ? std::string() : std::string(Count, C);
}

std::string EntierZeros(long long Value, int Width) {
  std::string T = std::to_string(Value);
  if (static_cast<int>(T.size()) < Width) T.insert(0, Width - T.size(), '0');
  return T;
}

std::string Remplace(const std::string& Text, const std::string& Pattern, const std::string& Replacement) {
  if (Pattern.empty()) return Text;
  std::string R;
  size_t From = 0;
  for (size_t P; (P = Text.find(Pattern, From)) != std::string::npos; From = P + Pattern.size())
    R.append(Text, From, P - From).append(Replacement);
  return R.append(Text, From, std::string::npos);
}

namespace {

bool Chiffre(char C) { return C >= '0' && C <= '9'; }

}  // namespace

double TexteEnReel(const std::string& Text) {
  std::string T;
  for (size_t I = 0; I < Text.size(); ++I) {
    char C = Text[I];
    if (C == ',') C = '.';
    if (C == 'e' && I > 0 && (Chiffre(Text[I - 1]) || Text[I - 1] == '.') && I + 1 < Text.size() &&
        (Chiffre(Text[I + 1]) || ((Text[I + 1] == '-' || Text[I + 1] == '+') && I + 2 < Text.size() &&
                                   Chiffre(Text[I + 2]))))
      C = 'E';
    if (C == '+' || C == '-' || C == '.' || C == 'E' || Chiffre(C)) T += C;
  }
  double V = 0;
  return ParseNumber(T, V) ? V : 0;
}

namespace {

std::string SansBlancs(const std::string& Text) {
  size_t B = Text.find_first_not_of(" \t\r\n");
  if (B == std::string::npos) return "";
  return Text.substr(B, Text.find_last_not_of(" \t\r\n") - B + 1);
}

}  // namespace

long long TexteEnEntier(const std::string& Text) {
  std::string T = SansBlancs(Text);
  if (!T.empty() && T[0] == '+') T.erase(0, 1);
  long long V = 0;
  auto [P, Ec] = std::from_chars(T.data(), T.data() + T.size(), V);
  return !T.empty() && Ec == std::errc() && P == T.data() + T.size() ? V : 0;
}

std::string ReelEnTexte(double Value) {
  if (!std::isfinite(Value)) return std::isnan(Value) ? "NAN" : Value < 0 ? "-INF" : "INF";
  char Buffer[64];
  auto [End, Ec] = std::to_chars(Buffer, Buffer + sizeof Buffer, Value, std::chars_format::general, 15);
  std::string T(Buffer, End);
  // "1.5e+20" and "1e-05" are written "1.5E20" and "1E-5".
  size_t E = T.find('e');
  if (E == std::string::npos) return T;
  std::string Mantissa = T.substr(0, E), Exponent = T.substr(E + 1);
  bool Negative = !Exponent.empty() && Exponent[0] == '-';
  if (!Exponent.empty() && (Exponent[0] == '-' || Exponent[0] == '+')) Exponent.erase(0, 1);
  Exponent.erase(0, std::min(Exponent.find_first_not_of('0'), Exponent.size() - 1));
  return Mantissa + "E" + (Negative ? "-" : "") + Exponent;
}

namespace {

// Days from 30 December 1899 to a civil date (proleptic Gregorian).
long long DaysFromCivil(int Y, int M, int D) {
  Y -= M <= 2;
  long long Era = (Y >= 0 ? Y : Y - 399) / 400;
  long long Yoe = Y - Era * 400;
  long long Doy = (153 * (M + (M > 2 ? -3 : 9)) + 2) / 5 + D - 1;
  long long Doe = Yoe * 365 + Yoe / 4 - Yoe / 100 + Doy;
  return Era * 146097 + Doe - 719468 + 25569;  // 25569: 1 January 1970
}

void CivilFromDays(long long Z, int& Y, int& M, int& D) {
  Z += 719468 - 25569;
  long long Era = (Z >= 0 ? Z : Z - 146096) / 146097;
  long long Doe = Z - Era * 146097;
  long long Yoe = (Doe - Doe / 1460 + Doe / 36524 - Doe / 146096) / 365;
  long long Doy = Doe - (365 * Yoe + Yoe / 4 - Yoe / 100);
  long long Mp = (5 * Doy + 2) / 153;
  D = static_cast<int>(Doy - (153 * Mp + 2) / 5 + 1);
  M = static_cast<int>(Mp < 10 ? Mp + 3 : Mp - 9);
  Y = static_cast<int>(Yoe + Era * 400 + (M <= 2));
}

}  // namespace

namespace {
std::atomic<THorloge> Horloge{nullptr};
}  // namespace

void FixerHorloge(THorloge H) { Horloge.store(H); }

double Maintenant() {
  if (THorloge H = Horloge.load()) return H();
  std::time_t T = std::time(nullptr);
  std::tm L{};
  localtime_r(&T, &L);
  return static_cast<double>(DaysFromCivil(L.tm_year + 1900, L.tm_mon + 1, L.tm_mday)) +
         (L.tm_hour * 3600 + L.tm_min * 60 + L.tm_sec) / 86400.0;
}

std::string DateHeureEnTexte(double Value) {
  // Whole seconds, rounded, so that a value read back from its text gives
  // the same text.
  long long Seconds = std::llround(Value * 86400.0);
  long long Days = Seconds >= 0 ? Seconds / 86400 : -((-Seconds + 86399) / 86400);
  long long S = Seconds - Days * 86400;
  int Y, M, D;
  CivilFromDays(Days, Y, M, D);
  char Buffer[64];
  std::snprintf(Buffer, sizeof Buffer, "%02d/%02d/%04d %02lld:%02lld:%02lld", D, M, Y, S / 3600, S / 60 % 60,
                S % 60);
  return Buffer;
}

std::string Aujourdhui() { return DateHeureEnTexte(Maintenant()).substr(0, 10); }

double TexteEnDateHeure(const std::string& Text) {
  int D = 0, M = 0, Y = 0, H = 0, N = 0, S = 0, Used = 0;
  int Read = std::sscanf(Text.c_str(), "%2d/%2d/%4d %n", &D, &M, &Y, &Used);
  if (Read != 3) return 0;
  if (Used < static_cast<int>(Text.size())) {
    int Rest = 0;
    if (std::sscanf(Text.c_str() + Used, "%2d:%2d:%2d%n", &H, &N, &S, &Rest) != 3 ||
        Used + Rest != static_cast<int>(Text.size()))
      return 0;
  }
  if (M < 1 || M > 12 || D < 1 || D > 31 || H > 23 || N > 59 || S > 59 || H < 0 || N < 0 || S < 0) return 0;
  return static_cast<double>(DaysFromCivil(Y, M, D)) + (H * 3600 + N * 60 + S) / 86400.0;
}

}  // namespace qrt
