// The planning tests' fixture over the manufacturing fixture: calendar
// group 1 with the day timetable "J" of 08:00-12:00 / 13:00-17:00 on
// Monday to Friday in 2026 and 2027, posts, and moments written short.
#pragma once

#include <string>

#include "../manufacturing/ManufacturingTest.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

namespace mvtest {

// ENUpsttypchg
enum : int64_t { TPS = 1, CYC = 2 };

class PlanningTest : public ManufacturingTest {
 protected:
  void SetUp() override {
    ManufacturingTest::SetUp();
    if (HasFatalFailure()) return;
    Exec("INSERT INTO TBLhorgroup (HGR_ID, HGR_CODE) VALUES (1, 'STD'), (2, 'VIDE')");
    for (int year : {2026, 2027}) Year(year);
  }
  // Year Year of group 1, every week "JJJJJ--", its timetable "J".
  int64_t Year(int Y, int Group = 1) {
    const int64_t han = Row("INSERT INTO TBLhoran (HAN_HGR_ID, HAN_ANNEE) VALUES (%d, %d)", {Group, Y});
    std::string set;
    for (int w = 1; w <= 53; ++w) set += (w > 1 ? ", HAN_SEM" : "HAN_SEM") + std::to_string(w) + "='JJJJJ--'";
    Exec("UPDATE TBLhoran SET " + set + " WHERE HAN_ID=" + std::to_string(han));
    Sql("INSERT INTO TBLhorjour (HJO_HAN_ID, HJO_CODE, HJO_THD1, HJO_THF1, HJO_THD2, HJO_THF2) VALUES (%d, 'J', "
        "'0800', '1200', '1300', '1700')",
        {han});
    return han;
  }
  // A post of calendar group Group: "CYC" (2) with Machines machines,
  // cycles of CycleHours and Capa pieces, or loaded in time (1).
  int64_t PlanPost(const std::string& Code, int64_t LoadType, double Machines, double CycleHours = 0,
                   double Capa = 0, int64_t Group = 1) {
    return Row("INSERT INTO TBLposte (PST_CODE, PST_HGR_ID, PST_NOMBRE, PST_TYPCHG, PST_TPSCYCLEHC, PST_CAPACYCLE, "
               "PST_ACTIF) VALUES (%s, %d, %g, %d, %g, %g, 'X')",
               {Code, Group, Machines, LoadType, CycleHours, Capa});
  }
  static TDateTime At(int Y, int M, int D, int H = 0, int N = 0, int S = 0) {
    return EncodeDateTime(Y, M, D, H, N, S, 0);
  }
  static std::string Moment(TDateTime T) { return FormatDateTime("dd/mm hh:nn", T); }
};

}  // namespace mvtest
