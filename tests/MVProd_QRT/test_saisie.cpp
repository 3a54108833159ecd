// The kit's reader of keyed numbers, durations and days: a whole text read
// within its bounds, or refused; nothing guessed from a part of it.
#include <gtest/gtest.h>

#include <optional>

#include "MVProd_QRT/kit/IWSaisie.h"

using namespace qrt;

TEST(WebSaisie, ANumberIsTheWholeTextWithinItsBounds) {
  const TIWBornes Quantite{.Min = 0, .Max = 9999999999.99, .VideVautZero = true};
  const TIWBornes Positif{.Min = 0, .Max = 100, .AuDessusDuMin = true};
  const TIWBornes Signe{.Min = -10, .Max = 10};
  const TIWBornes Tole{.Min = 0, .Max = 99999, .Entier = true};
  struct {
    const char* Text;
    const TIWBornes& Bornes;
    std::optional<double> Expected;
  } Cases[] = {
      {"5", Quantite, 5},          {" 12,5 ", Quantite, 12.5},   {"1.5", Quantite, 1.5},
      {",5", Quantite, 0.5},       {"5.", Quantite, 5},          {"+4", Quantite, 4},
      {"", Quantite, 0},           {"  ", Quantite, 0},          {"9999999999.99", Quantite, 9999999999.99},
      {"-0", Quantite, 0},         {"-3,75", Signe, -3.75},      {"10", Signe, 10},
      {"120", Tole, 120},          {"100", Positif, 100},
      // Refused: what is not a number as a whole, and what is beyond the bounds.
      {"-5", Quantite, {}},        {"5abc", Quantite, {}},       {"1e3", Quantite, {}},
      {"1E5", Quantite, {}},       {"1e308", Quantite, {}},      {"NaN", Quantite, {}},
      {"inf", Quantite, {}},       {"0x10", Quantite, {}},       {"1 250", Quantite, {}},
      {"1.5.5", Quantite, {}},     {"1,5,5", Quantite, {}},      {"10^12", Quantite, {}},
      {".", Quantite, {}},         {"--1", Quantite, {}},        {"1-", Quantite, {}},
      {"1000000000000", Quantite, {}},                           {"99999999999999999999", Quantite, {}},
      {"1111111111111111111111111111111111111111", Quantite, {}},              {"", Positif, {}},
      {"0", Positif, {}},          {"100.01", Positif, {}},      {"-10.5", Signe, {}},
      {"1.5", Tole, {}},           {"12a", Tole, {}},            {"100000", Tole, {}},
      {"", Tole, {}},
  };
  for (const auto& C : Cases) EXPECT_EQ(IWLitNombre(C.Text, C.Bornes), C.Expected) << "\"" << C.Text << "\"";
}

TEST(WebSaisie, ADurationIsHoursAndMinutesOrHours) {
  struct {
    const char* Text;
    std::optional<double> Hours;
  } Cases[] = {
      {"1H30", 1.5}, {"1h30", 1.5}, {"2H", 2},   {"H45", 0.75},  {" 2 h 15 ", 2.25}, {"1H5", 1 + 5.0 / 60},
      {"1.25", 1.25}, {"1,25", 1.25}, {"24", 24}, {"23H59", 23 + 59.0 / 60}, {"24H", 24},
      // Refused: minutes that are not whole minutes below 60, a signed or
      // decimal part, nothing, more than a day, what is not a number.
      {"1H3000", {}}, {"2H-30", {}}, {"1H60", {}}, {"1H030", {}}, {"1.5H", {}}, {"-1H", {}}, {"1H3x", {}},
      {"1H 3 0", {}}, {"0H0", {}},   {"H", {}},    {"", {}},      {"0", {}},    {"-1", {}},  {"24H01", {}},
      {"45", {}},     {"99999999", {}}, {"1e308", {}}, {"5abc", {}}, {"NaN", {}}, {"0x10", {}}, {"1H2H", {}}};
  for (const auto& C : Cases) EXPECT_EQ(IWLitDuree(C.Text, 24), C.Hours) << "\"" << C.Text << "\"";
}

TEST(WebSaisie, ADayIsOneTheCalendarHasWithinItsBounds) {
  const TIWJour Min{1900, 1, 1}, Max{2026, 12, 31};
  struct {
    const char* Text;
    std::optional<TIWJour> Day;
  } Cases[] = {{"16/12/2026", TIWJour{2026, 12, 16}}, {" 1/2/2024 ", TIWJour{2024, 2, 1}},
               {"29/02/2024", TIWJour{2024, 2, 29}}, {"31/12/2026", Max},
               {"29/02/2025", {}}, {"31/04/2026", {}}, {"00/01/2026", {}}, {"01/13/2026", {}},
               {"01/01/2027", {}}, {"31/12/1899", {}}, {"2026-12-16", {}}, {"16/12", {}},
               {"16/12/26", {}},   {"16/12/2026 10:00", {}}, {"+1/12/2026", {}}, {"demain", {}}, {"", {}}};
  for (const auto& C : Cases) EXPECT_EQ(IWLitJour(C.Text, Min, Max), C.Day) << "\"" << C.Text << "\"";
  EXPECT_EQ(IWJourEnTexte({2024, 2, 1}), "01/02/2024");
}
