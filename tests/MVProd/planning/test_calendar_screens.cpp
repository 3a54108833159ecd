// The calendar screens on the project's schema: typed times, the ranges
// normalised on save and the week codes as tables; years created through
// the prompt, refused week codes, duplicated years and groups bringing
// their day timetables, and the day-timetable screen driven through its
// edits.
#include <gtest/gtest.h>

#include <deque>
#include <set>

#include "MVProd/articles/UCODart.h"
#include "MVProd/planning/UFRMhoran.h"
#include "MVProd/planning/UFRMhorgroup.h"
#include "MVProd/planning/UFRMhorjour.h"
#include "PlanningTest.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Exceptions.h"

namespace {

TEST(CalendarRules, TypedTimesAsTheyAreRead) {
  struct Case {
    const char* Typed;
    bool Valid;
    const char* Shown;
  } cases[] = {
      {"8", true, "08h 00"},     {"8h30", true, "08h 30"},   {"8 h 30", true, "08h 30"}, {"08:30", true, "08h 30"},
      {"0830", true, "08h 30"},  {"8H30", true, "08h 30"},   {"24", true, "24h 00"},     {"12:345", true, "12h 34"},
      {"08h 30", true, "08h 30"}, {"  ", true, ""},          {"830", false, ""},         {"25", false, ""},
      {"24:30", false, ""},      {"h30", false, ""},         {"ab", false, ""},          {"12:60", false, ""},
  };
  for (const Case& c : cases) {
    int h = 0, m = 0;
    EXPECT_EQ(TFRMhorjour::ParseTime(c.Typed, h, m), c.Valid) << c.Typed;
    if (c.Valid) EXPECT_EQ(TFRMhorjour::ShownTime(h, m), c.Shown) << c.Typed;
  }
}

TEST(CalendarRules, RangesAreSortedSwappedClippedAndMerged) {
  using R = TFRMhorjour::TRanges;
  struct Case {
    const char* Name;
    R Typed;
    R Stored;
  } cases[] = {
      {"sorted", {{{"14:00", "18:00"}, {"08:00", "12:00"}}}, {{{"0800", "1200"}, {"1400", "1800"}}}},
      {"swapped", {{{"17:00", "13:00"}}}, {{{"1300", "1700"}}}},
      {"clipped", {{{"08:00", "10:00"}, {"09:30", "12:00"}}}, {{{"0800", "1000"}, {"1000", "1200"}}}},
      {"clipped to four digits", {{{"8", "9h30"}, {"9", "12"}}}, {{{"0800", "0930"}, {"0930", "1200"}}}},
      {"a lone start or end dropped", {{{"08:00", ""}, {"", "12:00"}, {"13", "17"}}}, {{{"1300", "1700"}}}},
      {"inside the one before: merged", {{{"08:00", "12:00"}, {"09:00", "10:00"}, {"13", "17"}}},
       {{{"0800", "1200"}, {"1300", "1700"}}}},
      {"the sixth range kept", {{{}, {}, {}, {}, {}, {"20", "24"}}}, {{{"2000", "2400"}}}},
  };
  for (const Case& c : cases) {
    R stored;
    int bad = -1;
    ASSERT_TRUE(TFRMhorjour::NormaliseRanges(c.Typed, stored, bad)) << c.Name;
    EXPECT_EQ(stored, c.Stored) << c.Name;
  }
  R stored;
  int bad = -1;
  EXPECT_FALSE(TFRMhorjour::NormaliseRanges({{{"08:00", "12:00"}, {"13:00", "830"}}}, stored, bad));
  EXPECT_EQ(bad, 3);  // the end edit of range 2
}

TEST(CalendarRules, WeekCodes) {
  const std::set<char> none, jn{'J', 'N'};
  EXPECT_TRUE(TFRMhorgroup::CheckWeekCode("", none));
  EXPECT_TRUE(TFRMhorgroup::CheckWeekCode("-------", none));
  EXPECT_TRUE(TFRMhorgroup::CheckWeekCode("JJJJN--", jn));
  EXPECT_FALSE(TFRMhorgroup::CheckWeekCode("JJJJX--", jn));
  EXPECT_FALSE(TFRMhorgroup::CheckWeekCode("JJJJ--", jn));
  EXPECT_FALSE(TFRMhorgroup::CheckWeekCode("JJJJJ---", jn));
  EXPECT_FALSE(TFRMhorgroup::CheckWeekCode("J------", none));
}

class CalendarScreens : public mvtest::PlanningTest {
 protected:
  void SetUp() override {
    PlanningTest::SetUp();
    if (HasFatalFailure()) return;
    ArticleFormOpener = [this](const std::string& Name, const std::string& Params) -> TForm* {
      Opened.push_back(Name + "|" + Params);
      return nullptr;
    };
    TDialogHooks hooks = DialogHooks();
    hooks.InputQuery = [this](const std::string& Caption, const std::string& Prompt, std::string& Value, bool) {
      Prompts.push_back(Caption + "|" + Prompt + "|" + Value);
      if (YearAnswers.empty()) return false;
      Value = YearAnswers.front();
      YearAnswers.pop_front();
      return Value != "<cancel>";
    };
    SetDialogHooks(hooks);
  }
  void TearDown() override {
    ArticleFormOpener = nullptr;
    PlanningTest::TearDown();
  }
  std::string Years(int Group) {
    std::string out;
    for (const auto& r : Sel("SELECT HAN_ANNEE FROM TBLhoran WHERE HAN_HGR_ID=" + std::to_string(Group) +
                             " ORDER BY HAN_ANNEE"))
      out += r[0] + " ";
    return out;
  }
  // The day timetables of Group's year Year as "code:ranges" items.
  std::string Days(int Group, int Year) {
    std::string out;
    for (const auto& r : Sel("SELECT HJO_CODE, HJO_THD1, HJO_THF1, HJO_THD2, HJO_THF2 FROM TBLhorjour JOIN TBLhoran ON "
                             "HAN_ID=HJO_HAN_ID WHERE HAN_HGR_ID=" + std::to_string(Group) +
                             " AND HAN_ANNEE=" + std::to_string(Year) + " ORDER BY HJO_CODE"))
      out += r[0] + ":" + r[1] + "-" + r[2] + "," + r[3] + "-" + r[4] + " ";
    return out;
  }
  // Posted as the navigator does: the unique key is checked first, with a
  // silent abort, then the record written.
  static void NavPost(TKwTable& T) {
    try {
      T.Post();
    } catch (const EAbort&) {
    }
    if (T.State != dsBrowse) T.Post();
  }
  static bool Seek(TKwTable& T, const char* Column, const std::string& Value) {
    for (int r = 1; r <= T.GetReccount(); ++r)
      if (T.Go(r), T.Field(Column)->GetAsString() == Value) return true;
    return false;
  }
  std::vector<std::string> Opened, Prompts;
  std::deque<std::string> YearAnswers;
};

TEST_F(CalendarScreens, YearsAreCreatedCheckedAndDuplicatedThroughTheScreen) {
  Exec("UPDATE TBLhorgroup SET HGR_DESI='Horaire standard' WHERE HGR_ID=1");
  Exec("UPDATE TBLhorjour SET HJO_DESI='Journée normale'");
  auto* cal = dynamic_cast<TFRMhorgroup*>(OpenForm("FRMhorgroup", ""));
  ASSERT_NE(cal, nullptr);
  cal->Show();
  ASSERT_TRUE(Seek(*cal->TBLhorgroup, "HGR_CODE", "STD"));
  ASSERT_TRUE(Seek(*cal->TBLhoran, "HAN_ANNEE", "2026"));
  cal->PGC1->SetTabIndex(1);

  // Six or eight characters, or a letter the year has no timetable for, are refused at their week.
  for (const char* week : {"JJJJJJ", "JJJJJ---", "JJJJX--"}) {
    Warnings.clear();
    cal->TBLhoran->Edit();
    cal->TBLhoran->Field("HAN_SEM5")->SetAsString(week);
    EXPECT_ANY_THROW(cal->TBLhoran->Post()) << week;
    ASSERT_FALSE(Warnings.empty()) << week;
    EXPECT_EQ(Warnings.back(), "Erreur dans le planning de la semaine n°5") << week;
    EXPECT_TRUE(cal->WeekEdit(5)->Focused()) << week;
    cal->TBLhoran->Cancel();
  }
  EXPECT_EQ(Sel("SELECT HAN_SEM5 FROM TBLhoran WHERE HAN_HGR_ID=1 AND HAN_ANNEE=2026")[0][0], "JJJJJ--");
  cal->TBLhoran->Edit();
  cal->TBLhoran->Field("HAN_SEM5")->SetAsString("JJJ----");
  cal->TBLhoran->Post();
  EXPECT_EQ(Sel("SELECT HAN_SEM5 FROM TBLhoran WHERE HAN_HGR_ID=1 AND HAN_ANNEE=2026")[0][0], "JJJ----");

  // A year of a group without calendar: cancelled, 1979, then 2030 with "-------" and no timetable.
  ASSERT_TRUE(Seek(*cal->TBLhorgroup, "HGR_CODE", "VIDE"));
  YearAnswers = {"<cancel>"};
  cal->TBLhoran->Insert();
  YearAnswers = {"1979"};
  Warnings.clear();
  cal->TBLhoran->Insert();
  EXPECT_EQ(Warnings, std::vector<std::string>{"Année incorrecte"});
  EXPECT_EQ(Years(2), "");
  EXPECT_EQ(cal->TBLhoran->GetReccount(), 0);
  ASSERT_FALSE(Prompts.empty());
  int y = 0, m = 0, d = 0;
  DecodeDate(Now(), y, m, d);
  EXPECT_EQ(Prompts[0], "Planning|Année :|" + std::to_string(y));
  YearAnswers = {"2030"};
  cal->TBLhoran->Insert();
  EXPECT_EQ(Years(2), "2030 ");
  EXPECT_EQ(Sel("SELECT HAN_SEM1 FROM TBLhoran WHERE HAN_HGR_ID=2")[0][0], "-------");

  // A duplicated year brings its day timetables.
  ASSERT_TRUE(Seek(*cal->TBLhorgroup, "HGR_CODE", "STD"));
  ASSERT_TRUE(Seek(*cal->TBLhoran, "HAN_ANNEE", "2027"));
  ASSERT_TRUE(cal->TBLhoran->Duplicate());
  cal->TBLhoran->Field("HAN_ANNEE")->SetAsInteger(2028);
  NavPost(*cal->TBLhoran);
  EXPECT_EQ(Years(1), "2026 2027 2028 ");
  EXPECT_EQ(Days(1, 2028), "J:0800-1200,1300-1700 ");
  EXPECT_EQ(Days(1, 2027), "J:0800-1200,1300-1700 ");
  EXPECT_EQ(cal->TBLhorjour->GetReccount(), 1);

  // A duplicated group brings its years and their day timetables.
  ASSERT_TRUE(cal->TBLhorgroup->Duplicate());
  cal->TBLhorgroup->Field("HGR_CODE")->SetAsString("STD2");
  NavPost(*cal->TBLhorgroup);
  const int group = std::stoi(Sel("SELECT HGR_ID FROM TBLhorgroup WHERE HGR_CODE='STD2'")[0][0]);
  EXPECT_EQ(Years(group), "2026 2027 2028 ");
  EXPECT_EQ(Days(group, 2026), "J:0800-1200,1300-1700 ");

  // The double-click opens the year's day timetables on the current one.
  ASSERT_TRUE(Seek(*cal->TBLhorgroup, "HGR_CODE", "STD"));
  ASSERT_TRUE(Seek(*cal->TBLhoran, "HAN_ANNEE", "2026"));
  const std::string han = Sel("SELECT HAN_ID FROM TBLhoran WHERE HAN_HGR_ID=1 AND HAN_ANNEE=2026")[0][0];
  const std::string hjo = Sel("SELECT HJO_ID FROM TBLhorjour WHERE HJO_HAN_ID=" + han)[0][0];
  cal->DBR3DblClick(nullptr);
  ASSERT_EQ(Opened.size(), 1u);
  EXPECT_EQ(Opened[0], "FRMhorjour|Modal=True;Seek=HJO_ID=" + hjo + ";Filter=HJO_HAN_ID=" + han + ";HanID=" + han);
  EXPECT_EQ(cal->TBLhorjour->Field("HJO_CODE")->GetAsString(), "J");
  RenderToPng(cal, Shot("calendar-years-and-week-codes.png"));
  delete cal;
}

TEST_F(CalendarScreens, TheDayTimetablesAreTypedShownAndStoredThroughTheirEdits) {
  const std::string han = Sel("SELECT HAN_ID FROM TBLhoran WHERE HAN_HGR_ID=1 AND HAN_ANNEE=2026")[0][0];
  auto* day = dynamic_cast<TFRMhorjour*>(OpenForm("FRMhorjour", "Filter=HJO_HAN_ID=" + han + ";HanID=" + han));
  ASSERT_NE(day, nullptr);
  day->Show();
  EXPECT_EQ(day->HanID, std::stoll(han));
  ASSERT_EQ(day->TBLhorjour->GetReccount(), 1);
  EXPECT_EQ(day->DBE1->GetText(), "08h 00");
  EXPECT_EQ(day->DBE4->GetText(), "17h 00");
  EXPECT_EQ(day->DBE5->GetText(), "");

  // Leaving an edit rewrites a valid time and refuses an invalid one.
  day->DBE1->SetText("8h30");
  day->DBE1->SetModified(true);
  day->DBEExit(day->DBE1);
  EXPECT_EQ(day->DBE1->GetText(), "08h 30");
  Warnings.clear();
  day->DBE2->SetText("830");
  day->DBE2->SetModified(true);
  EXPECT_ANY_THROW(day->DBEExit(day->DBE2));
  EXPECT_EQ(Warnings, std::vector<std::string>{"Valeur incorrecte"});
  EXPECT_EQ(day->DBE2->GetText(), "830");

  // Ranges typed out of order are stored sorted, swapped and clipped.
  const char* typed[12] = {"14:00", "18:00", "12", "8", "11h", "13", "", "", "", "", "9", ""};
  TKwEdit* edits[12] = {day->DBE1, day->DBE2, day->DBE3, day->DBE4,  day->DBE5,  day->DBE6,
                        day->DBE7, day->DBE8, day->DBE9, day->DBE10, day->DBE11, day->DBE12};
  for (int i = 0; i < 12; ++i) edits[i]->SetText(typed[i]);
  if (!InEditModes(day->TBLhorjour->State)) day->TBLhorjour->Edit();
  day->TBLhorjour->Post();
  EXPECT_EQ(Sel("SELECT HJO_THD1, HJO_THF1, HJO_THD2, HJO_THF2, HJO_THD3, HJO_THF3, HJO_THD4, HJO_THF4, HJO_THD6 "
                "FROM TBLhorjour WHERE HJO_HAN_ID=" + han)[0],
            (std::vector<std::string>{"0800", "1200", "1200", "1300", "1400", "1800", "", "", ""}));
  EXPECT_EQ(day->DBE3->GetText(), "12h 00");

  // A new day timetable belongs to the year the screen was opened for.
  day->TBLhorjour->Insert();
  day->TBLhorjour->Field("HJO_CODE")->SetAsString("N");
  day->TBLhorjour->Field("HJO_DESI")->SetAsString("Nuit");
  day->DBE1->SetText("22");
  day->DBE2->SetText("24");
  NavPost(*day->TBLhorjour);
  EXPECT_EQ(Sel("SELECT HJO_THD1, HJO_THF1 FROM TBLhorjour WHERE HJO_CODE='N' AND HJO_HAN_ID=" + han)[0],
            (std::vector<std::string>{"2200", "2400"}));
  day->PGC1->SetTabIndex(1);
  RenderToPng(day, Shot("calendar-day-timetable-ranges.png"));
  delete day;

  auto* year = dynamic_cast<TFRMhoran*>(OpenForm("FRMhoran", ""));
  ASSERT_NE(year, nullptr);
  EXPECT_EQ(year->TBLhoran->GetReccount(), 2);
  delete year;
}

}  // namespace
