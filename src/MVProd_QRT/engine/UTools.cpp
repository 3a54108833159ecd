#include "UTools.h"

#include <charconv>
#include <cmath>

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

double TexteEnReel(const std::string& Text) {
  std::string T;
  for (char C : Text) {
    if (C == ',') C = '.';
    if (C == '+' || C == '-' || C == '.' || C == 'E' || (C >= '0' && C <= '9')) T += C;
  }
  double V = 0;
  return ParseNumber(T, V) ? V : 0;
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

}  // namespace qrt
