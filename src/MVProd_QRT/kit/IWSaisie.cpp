#include "IWSaisie.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace qrt {

const char* const IWValeurIncorrecte = "VALEUR INCORRECTE";

namespace {

bool Chiffre(char C) { return C >= '0' && C <= '9'; }

std::string SansBlancsAutour(const std::string& Text) {
  size_t B = Text.find_first_not_of(" \t\r\n");
  if (B == std::string::npos) return "";
  return Text.substr(B, Text.find_last_not_of(" \t\r\n") - B + 1);
}

// No number an operator keys needs more characters; a longer text is
// refused before it is looked at.
constexpr size_t kLongueurMax = 32;

// Digits only (at least one): a whole number without sign.
std::optional<long long> Entier(const std::string& T, size_t MaxChiffres) {
  if (T.empty() || T.size() > MaxChiffres) return std::nullopt;
  for (char C : T)
    if (!Chiffre(C)) return std::nullopt;
  long long V = 0;
  std::from_chars(T.data(), T.data() + T.size(), V);
  return V;
}

}  // namespace

std::optional<double> IWLitNombre(const std::string& Text, const TIWBornes& Bornes) {
  std::string T = SansBlancsAutour(Text);
  double V = 0;
  if (T.empty()) {
    if (!Bornes.VideVautZero) return std::nullopt;
  } else {
    if (T.size() > kLongueurMax) return std::nullopt;
    size_t I = T[0] == '+' || T[0] == '-' ? 1 : 0;
    size_t Chiffres = 0, Separateurs = 0;
    for (size_t J = I; J < T.size(); ++J) {
      if (Chiffre(T[J])) {
        ++Chiffres;
      } else if (T[J] == '.' || T[J] == ',') {
        T[J] = '.';
        ++Separateurs;
      } else {
        return std::nullopt;
      }
    }
    if (Chiffres == 0 || Separateurs > 1 || (Bornes.Entier && Separateurs > 0)) return std::nullopt;
    // from_chars takes no "+" and wants a digit before the point.
    std::string N = T[0] == '-' ? "-" : "";
    std::string Corps = T.substr(I);
    if (Corps[0] == '.') Corps.insert(0, "0");
    N += Corps;
    auto [P, Ec] = std::from_chars(N.data(), N.data() + N.size(), V);
    if (Ec != std::errc() || P != N.data() + N.size() || !std::isfinite(V)) return std::nullopt;
    if (V == 0) V = 0;  // no "-0"
  }
  if (V < Bornes.Min || V > Bornes.Max || (Bornes.AuDessusDuMin && V == Bornes.Min)) return std::nullopt;
  return V;
}

std::optional<double> IWLitDuree(const std::string& Text, double MaxHeures) {
  const TIWBornes Heures{0, MaxHeures, true};
  size_t H = Text.find_first_of("Hh");
  if (H == std::string::npos) return IWLitNombre(Text, Heures);
  std::string AvantH = SansBlancsAutour(Text.substr(0, H)), ApresH = SansBlancsAutour(Text.substr(H + 1));
  long long H0 = 0, M0 = 0;
  if (!AvantH.empty()) {
    auto V = Entier(AvantH, 4);
    if (!V) return std::nullopt;
    H0 = *V;
  }
  if (!ApresH.empty()) {
    auto V = Entier(ApresH, 2);
    if (!V || *V >= 60) return std::nullopt;
    M0 = *V;
  }
  double Duree = static_cast<double>(H0) + static_cast<double>(M0) / 60;
  if (!(Duree > 0) || Duree > MaxHeures) return std::nullopt;
  return Duree;
}

std::optional<TIWJour> IWLitJour(const std::string& Text, TIWJour Min, TIWJour Max) {
  std::string T = SansBlancsAutour(Text);
  size_t A = T.find('/'), B = A == std::string::npos ? A : T.find('/', A + 1);
  if (B == std::string::npos) return std::nullopt;
  auto J = Entier(T.substr(0, A), 2), M = Entier(T.substr(A + 1, B - A - 1), 2), An = Entier(T.substr(B + 1), 4);
  if (!J || !M || !An || T.size() - B - 1 != 4) return std::nullopt;
  namespace ch = std::chrono;
  ch::year_month_day Ymd{ch::year(static_cast<int>(*An)), ch::month(static_cast<unsigned>(*M)),
                         ch::day(static_cast<unsigned>(*J))};
  if (!Ymd.ok()) return std::nullopt;
  TIWJour R{static_cast<int>(*An), static_cast<int>(*M), static_cast<int>(*J)};
  if (R < Min || R > Max) return std::nullopt;
  return R;
}

std::string IWJourEnTexte(const TIWJour& J) {
  char B[16];
  std::snprintf(B, sizeof B, "%02d/%02d/%04d", J.Jour % 100, J.Mois % 100, J.Annee % 10000);
  return B;
}

}  // namespace qrt
