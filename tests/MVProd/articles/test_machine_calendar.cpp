// A work centre's machine calendar generated from its timetable group's
// week codes: rows per resource and working date, weeks each with its own
// code, the purge of past dates, a second run replacing the first, and
// each refusal writing nothing.
#include <gtest/gtest.h>

#include "MVProd/articles/MvWorkCentres.h"
#include "RoutingFixture.h"
#include "TavVcl/session/KwQuery.h"
#include "platform/rtl/DateUtils.h"

namespace {

// Monday 4 March 2030 is the Monday of ISO week 10.
const TDateTime kMonday = EncodeDate(2030, 3, 4);
const TDateTime kToday = EncodeDate(2030, 3, 1);

class MachineCalendar : public mvtest::RoutingTest {
 protected:
  void SetUp() override {
    mvtest::RoutingTest::SetUp();
    Exec("INSERT INTO TBLhorgroup (HGR_ID, HGR_CODE) VALUES (1, 'STD')");
    Exec(
        "INSERT INTO TBLhoran (HAN_ID, HAN_HGR_ID, HAN_ANNEE, HAN_SEM10, HAN_SEM11, HAN_SEM12) VALUES "
        "(5, 1, 2030, 'JJJJJ--', 'N-N-N--', '')");
    Exec(
        "INSERT INTO TBLhorjour (HJO_ID, HJO_HAN_ID, HJO_CODE) VALUES (1, 5, 'J'), (2, 5, 'N'), (3, 6, 'J')");
    Pst(1, "PRESSE");
    Exec("UPDATE TBLposte SET PST_NOMBRE=2, PST_HGR_ID=1 WHERE PST_ID=1");
  }
  // "date machine timetable" of the centre's rows.
  std::vector<std::string> Rows(int Centre = 1) {
    std::vector<std::string> out;
    for (const auto& r :
         Sel("SELECT DATE_FORMAT(CMJ_DATE, '%Y%m%d'), CMJ_NUMPST, CMJ_HJO_ID FROM TBLcalamachj WHERE "
             "CMJ_PST_ID=" +
             std::to_string(Centre) + " ORDER BY CMJ_DATE, CMJ_NUMPST"))
      out.push_back(r[0] + " " + r[1] + " " + r[2]);
    return out;
  }
};

TEST_F(MachineCalendar, TwoResourcesOverAWeekGiveTenRowsAndASecondRunReplacesThem) {
  std::vector<std::pair<int, int>> progress;
  EXPECT_EQ(GenerateMachineCalendar(1, kMonday, kMonday + 6, false, 0, kToday,
                                    [&](int Done, int Total) {
                                      progress.push_back({Done, Total});
                                    }),
            10);
  const std::vector<std::string> week = {"20300304 1 1", "20300304 2 1", "20300305 1 1", "20300305 2 1",
                                         "20300306 1 1", "20300306 2 1", "20300307 1 1", "20300307 2 1",
                                         "20300308 1 1", "20300308 2 1"};
  EXPECT_EQ(Rows(), week);
  EXPECT_EQ(progress.size(), 7u);
  EXPECT_EQ(progress.back(), std::make_pair(7, 7));
  // Again over the same dates: ten rows, not twenty.
  GenerateMachineCalendar(1, kMonday, kMonday + 6, false, 0, kToday);
  EXPECT_EQ(Rows(), week);
  // The dialog's day timetable replaces the days' own.
  GenerateMachineCalendar(1, kMonday, kMonday, false, 2, kToday);
  EXPECT_EQ(Rows()[0], "20300304 1 2");
  EXPECT_EQ(Rows().size(), 10u);
}

TEST_F(MachineCalendar, EachWeekFollowsItsOwnCodeAndAnEmptyWeekTheOneBefore) {
  Exec("UPDATE TBLposte SET PST_NOMBRE=1 WHERE PST_ID=1");
  GenerateMachineCalendar(1, kMonday + 4, kMonday + 16, false, 0, kToday);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"20300308 1 1",  // week 10: Friday
                                              "20300311 1 2", "20300313 1 2", "20300315 1 2",  // week 11
                                              "20300318 1 2", "20300320 1 2"}));  // week 12 as 11
}

TEST_F(MachineCalendar, ThePurgeRemovesOnlyThisCentresPastDates) {
  Pst(2, "TOUR");
  Exec(
      "INSERT INTO TBLcalamachj (CMJ_ID, CMJ_PST_ID, CMJ_DATE, CMJ_NUMPST, CMJ_HJO_ID) VALUES "
      "(1, 1, '20300227', 1, 1), (2, 1, '20300301', 1, 1), (3, 1, '20300302', 1, 1), (4, 2, '20300227', 1, "
      "1)");
  GenerateMachineCalendar(1, kMonday, kMonday, true, 0, kToday);
  EXPECT_EQ(Rows(),
            (std::vector<std::string>{"20300301 1 1", "20300302 1 1", "20300304 1 1", "20300304 2 1"}));
  EXPECT_EQ(Rows(2), (std::vector<std::string>{"20300227 1 1"}));
}

TEST_F(MachineCalendar, EachRefusalGivesItsMessageAndWritesNothing) {
  Exec(
      "INSERT INTO TBLcalamachj (CMJ_ID, CMJ_PST_ID, CMJ_DATE, CMJ_NUMPST, CMJ_HJO_ID) VALUES "
      "(1, 1, '20300227', 1, 1)");
  struct {
    const char* Message;
    const char* Change;
    std::function<void()> Run;
  } cases[] = {
      {"Vous devez renseigner un nombre de ressources pour ce poste", "UPDATE TBLposte SET PST_NOMBRE=0",
       [] { CheckCalendarGeneration(1); }},
      {"Vous devez renseigner un horaire pour ce poste", "UPDATE TBLposte SET PST_HGR_ID=0",
       [] { CheckCalendarGeneration(1); }},
      {"La date de début est dans le passé", "", [] { CheckCalendarDates(kToday - 1, kMonday, kToday); }},
      {"La date de fin doit être >= à la date de début", "",
       [] { CheckCalendarDates(kMonday, kMonday - 1 + 0.5, kToday); }},
      // The year 2031 has no row: the first days written are undone.
      {"Pas d'horaires pour l'année 2031", "",
       [] {
         GenerateMachineCalendar(1, EncodeDate(2030, 12, 30), EncodeDate(2031, 1, 14), true, 0, kToday);
       }},
      {"Pas d'horaire semaine définie",
       "UPDATE TBLhoran SET HAN_SEM1='', HAN_SEM10='', HAN_SEM11='', HAN_SEM12=''",
       [] { GenerateMachineCalendar(1, kMonday, kMonday + 6, true, 0, kToday); }},
  };
  Exec("UPDATE TBLhoran SET HAN_SEM1='JJJJJJJ'");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    Boxes.clear();
    if (*c.Change) Exec(c.Change);
    EXPECT_ANY_THROW(c.Run());
    EXPECT_EQ(Boxes, std::vector<std::string>{c.Message});
    EXPECT_EQ(Rows(), std::vector<std::string>{"20300227 1 1"});
    Exec("UPDATE TBLposte SET PST_NOMBRE=2, PST_HGR_ID=1");
  }
  // Accepted: today itself, one day.
  EXPECT_NO_THROW(CheckCalendarDates(kToday + 0.75, kToday, kToday));
  EXPECT_NO_THROW(CheckCalendarGeneration(1));
}

}  // namespace
