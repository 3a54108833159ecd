// The time typed on a progress entry: durations, a start and an end, over
// midnight, the shown text and the refusals.
#include <gtest/gtest.h>

#include "MVProd/manufacturing/MvEntryTime.h"

namespace {

TEST(EntryTime, TheTypedTimeAsHoursAndAsShown) {
  struct TCase {
    const char* Typed;
    double Hours;
    const char* Shown;
  } cases[] = {
      {"1:30", 1.5, "01:30"},
      {"1.30", 1.5, "01:30"},
      // The dot parts hours from minutes as the colon does: not decimal hours.
      {"1.5", 65 / 60.0, "01:05"},
      {"01:30", 1.5, "01:30"},
      {" 0130 ", 1.5, "01:30"},
      {"8h30", 8.5, "08:30"},
      {"2", 2, "02:00"},
      {"", 0, "00:00"},
      {"8:00 12:30", 4.5, "08:00 12:30"},
      {"8:00  12:30", 4.5, "08:00 12:30"},
      {"22:00 02:00", 4, "22:00 02:00"},
      {"22:00 00:00", 2, "22:00 00:00"},
      {"8:00 24:00", 16, "08:00 24:00"},
      {"99:00", 99, "99:00"},
  };
  for (const TCase& c : cases) {
    const TEntryTime t = ReadEntryTimeText(c.Typed);
    EXPECT_TRUE(t.Valid) << c.Typed;
    EXPECT_DOUBLE_EQ(t.Hours, c.Hours) << c.Typed;
    EXPECT_EQ(t.Shown, c.Shown) << c.Typed;
  }
}

TEST(EntryTime, ImpossibleTimesAndLettersAreRefused) {
  for (const char* typed : {"9:75", "8:00 25:00", "8:00 12:60", "8x30", "1:30 fin"}) {
    const TEntryTime t = ReadEntryTimeText(typed);
    EXPECT_FALSE(t.Valid) << typed;
    EXPECT_EQ(t.Error, "Temps saisi incorrect") << typed;
  }
}

}  // namespace

namespace {

TEST(EntryPost, WhatAPostCountsFromTheOldValues) {
  struct TCase {
    const char* Name;
    TEntryPostValues V;
    double Good, Scrap, Hours;
  } cases[] = {
      {"a new entry counts in full", {.Quantity = 10, .Scrap = 2, .Hours = 1.5}, 8, 2, 1.5},
      {"10 to 12, scrap unchanged", {.Quantity = 12, .OldQuantity = 10, .Hours = 2, .OldHours = 2}, 2, 0, 0},
      {"only the scrap, 0 to 1", {.Quantity = 10, .OldQuantity = 10, .Scrap = 1}, -1, 1, 0},
      {"a duplicate counts in full",
       {.Duplicated = true, .Quantity = 10, .OldQuantity = 10, .Scrap = 2, .OldScrap = 2, .Hours = 3, .OldHours = 3},
       8,
       2,
       3},
      {"time only, less than before", {.Hours = 1, .OldHours = 1.5}, 0, 0, -0.5},
  };
  for (const TCase& c : cases) {
    const TEntryDeltas d = EntryPostDeltas(c.V);
    EXPECT_DOUBLE_EQ(d.Good, c.Good) << c.Name;
    EXPECT_DOUBLE_EQ(d.Scrap, c.Scrap) << c.Name;
    EXPECT_DOUBLE_EQ(d.Hours, c.Hours) << c.Name;
  }
}

TEST(EntryPost, TheRowsOwnRefusalsInTheirOrder) {
  struct TCase {
    TEntryPostValues V;
    const char* Refusal;
  } cases[] = {
      {{.Operator = 1}, "Saisir une quantité ou un temps"},
      {{.Quantity = 5}, "Opérateur Obligatoire"},
      {{.Quantity = 5, .Operator = 1, .ProductionTime = true}, "Le poste est obligatoire"},
      {{.Quantity = 5, .Scrap = -1, .Operator = 1}, "la Quantité Rebutée doit être >0"},
      {{.Quantity = 2, .Scrap = 3, .Operator = 1}, "la Quantité Rebutée doit être <= Quantité Produite"},
      {{.Quantity = 3, .Scrap = 3, .Operator = 1, .Post = 4, .ProductionTime = true}, ""},
      {{.Hours = 1, .Operator = 1}, ""},  // a time alone, no scrap
  };
  for (const TCase& c : cases) EXPECT_EQ(EntryPostRefusal(c.V), c.Refusal) << c.Refusal;
}

}  // namespace
