// The load tests' fixture over the planning fixture: OFs with operations
// of one production time line each (routing lines, links, quantities done,
// time passed), the run's switches back to their defaults, and placed
// operations written short.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "MVProd/planning/MvSequencing.h"
#include "PlanningTest.h"
#include "TavVcl/foundation/KwParams.h"

namespace mvtest {

// ENUtypeopgam
enum : int64_t { OP_REG = 1, OP_PRO = 2 };

struct TOpSpec {
  int Oper = 10;
  double Hours = 2;
  int64_t Link = 0;     // OFL_CONTRAINTE
  int PredOper = 0;     // OFL_OFL_ID: the operation of that number
  double Qty = 10, Received = 0;
  double Passed = 0;    // OFL_TPPASS
  int64_t Post = 0;     // 0: the fixture's post
  int NbPosts = 1;
  std::string HandPlanned{};  // OFL_DEBPL with OFL_MODIFPL "X"
};

class LoadTest : public PlanningTest {
 protected:
  void SetUp() override {
    PlanningTest::SetUp();
    if (HasFatalFailure()) return;
    PAR_S.PutItem("MODE_CALCPLANCHARGE", "");
    PAR_B.PutItem("Y2", false);
    PAR_B.PutItem("DEBUG", false);
    FPost = PlanPost("TOUR", TPS, 1);
    FArt = Article("PIECE", {.Type = 2});
  }
  void TearDown() override {
    PAR_S.PutItem("MODE_CALCPLANCHARGE", "");
    PAR_B.PutItem("Y2", false);
    PAR_B.PutItem("DEBUG", false);
    PlanningTest::TearDown();
  }
  // An OF of its operations; Ids gets each operation's OFL_ID by number.
  int64_t MakeOf(const std::vector<TOpSpec>& Ops, const TOfLine& O = {}) {
    const int64_t of = Of(FArt, O);
    for (const TOpSpec& s : Ops) {
      const int64_t gal = Row("INSERT INTO TBLliggamme (GAL_RANG, GAL_PST_ID) VALUES (%d, %d)", {s.Oper, Post(s)});
      const int64_t ofl = Row(
          "INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_OPER, OFL_PST_ID, OFL_QTCOM, OFL_QTREC, OFL_TPPREV, OFL_TPPASS, "
          "OFL_NBPST, OFL_CONTRAINTE, OFL_OFL_ID, OFL_GAL_ID, OFL_COEF, OFL_MODIFPL, OFL_DEBPL, OFL_CODE) VALUES (%d, "
          "%d, %d, %g, %g, %g, %g, %d, %d, %d, %d, 1, %s, %s, %s)",
          {of, s.Oper, Post(s), s.Qty, s.Received, s.Hours, s.Passed, s.NbPosts, s.Link,
           s.PredOper ? Ids.at(s.PredOper) : 0, gal, s.HandPlanned.empty() ? "" : "X", s.HandPlanned,
           "OF" + std::to_string(of)});
      Sql("INSERT INTO TBLligoftps (OFS_OFL_ID, OFS_PST_ID, OFS_TPPREV, OFS_TYPOP, OFS_RANG) VALUES (%d, %d, %g, %d, "
          "1)",
          {ofl, Post(s), s.Hours * s.NbPosts, OP_PRO});
      Ids[s.Oper] = ofl;
      Gals[s.Oper] = gal;
    }
    return of;
  }
  int64_t Post(const TOpSpec& S) const { return S.Post ? S.Post : FPost; }
  // The working copy's operations as "10 14/12 08:00-10:00".
  static std::vector<std::string> Placed(const TOFSequence& S) {
    std::vector<std::string> out;
    for (const PlanOperation& o : S.Work)
      out.push_back(std::to_string(o.Number) + " " + Moment(o.Start) + "-" + FormatDateTime("hh:nn", o.End));
    return out;
  }
  std::map<int, int64_t> Ids, Gals;
  int64_t FPost = 0, FArt = 0;
};

}  // namespace mvtest
