// Shop-floor bookings on the project's schema: the control of pending
// bookings (states, passed times, error texts) and the sharing of a
// sequence's time, the produced quantity from cadence counts, and the
// selection of a sequence.
#include <gtest/gtest.h>

#include "ManufacturingTest.h"
#include "MVProd/manufacturing/MvBookings.h"
#include "TavVcl/foundation/KwParams.h"

namespace {

class Bookings : public mvtest::BusinessTest {
 protected:
  void SetUp() override {
    BusinessTest::SetUp();
    if (HasFatalFailure()) return;
    Post = Row("INSERT INTO TBLposte (PST_CODE) VALUES ('CN01')", {});
  }
  struct TBooking {
    const char* State = "F";
    double Passed = 0, Produced = 0;
    int64_t Sequence = 0, Operation = 0, Type = 0;
    const char* Start = "";
    const char* End = "";
  };
  int64_t Booking(const TBooking& B) {
    return Row("INSERT INTO TBLresat (ZAT_ETAT, ZAT_TPPASS, ZAT_QPRO, ZAT_SEQU, ZAT_OFL_ID, ZAT_PST_ID, ZAT_SCM_ID, "
               "ZAT_DATHDEB, ZAT_DATHFIN, ZAT_SITMS) VALUES (%s, %s, %s, %d, %d, %d, %d, %s, %s, 1)",
               {B.State, B.Passed, B.Produced, B.Sequence, B.Operation, Post, B.Type ? B.Type : Scm("ATE_FAB"),
                B.Start, B.End});
  }
  // State, passed and adjusted times (written short), error text.
  tavtest::Rows Of(int64_t Id) {
    tavtest::Rows rows = Sel(Format("SELECT ZAT_ETAT, ZAT_TPPASS, ZAT_TPAJUS, ZAT_MERR FROM TBLresat WHERE ZAT_ID=%d", {Id}));
    for (auto& row : rows)
      for (auto& cell : row) cell = mvtest::ManufacturingTest_Short(cell);
    return rows;
  }
  int64_t Post = 0;
};

TEST_F(Bookings, TheControlSetsStatesTimesAndErrors) {
  const int64_t noEnd = Booking({.Start = "04/03/2026 08:00:00"});
  const int64_t timed = Booking({.Passed = 1.5, .Start = "xx", .End = ""});
  const int64_t dated = Booking({.State = "A", .Start = "04/03/2026 08:00:00", .End = "04/03/2026 09:30:00"});
  const int64_t terminated = Booking({.State = "T", .Passed = 2});
  const int64_t running = Booking({.State = "D", .Start = "04/03/2026 08:00:00"});
  // Booked by a terminal for 17 seconds: hours to their last decimal.
  const int64_t brief = Booking({.Passed = 17.0 / 3600, .Start = "04/03/2026 08:00:00", .End = "04/03/2026 08:00:17"});
  const int64_t briefDated = Booking({.Start = "04/03/2026 08:00:00", .End = "04/03/2026 08:00:17"});
  // A co-product declaration of an unknown OF, then of an unknown article.
  const int64_t coUnknownOf = Row("INSERT INTO TBLresat (ZAT_ETAT, ZAT_SCM_ID, ZAT_CDL_IDOF) VALUES ('F', %d, 999)",
                                  {Scm("SOF_TET")});
  const int64_t of = Row("INSERT INTO TBLligcomde (CDL_CODE) VALUES ('OF1')", {});
  const int64_t coUnknownArt = Row("INSERT INTO TBLresat (ZAT_ETAT, ZAT_SCM_ID, ZAT_CDL_IDOF, ZAT_ART_ID) VALUES ('F', "
                                   "%d, %d, 999)",
                                   {Scm("SOF_TET"), of});
  std::vector<std::string> stages;
  UpdateBookingStates([&](const std::string& S) { stages.push_back(S); });
  EXPECT_EQ(stages, (std::vector<std::string>{"Maj statut des lignes", "Répartition des séquences"}));
  const struct {
    int64_t Id;
    tavtest::Rows Expected;
  } cases[] = {
      {noEnd, {{"A", "0", "0", "Heure de fin < heure de début"}}},
      {timed, {{"F", "1.5", "1.5", ""}}},  // its passed time kept, the dates not read
      {dated, {{"F", "1.5", "1.5", ""}}},
      {terminated, {{"T", "2", "2", ""}}},
      {running, {{"D", "0", "0", ""}}},
      {brief, {{"F", "0.00472222", "0.00472222", ""}}},
      {briefDated, {{"F", "0.00472222", "0.00472222", ""}}},
      {coUnknownOf, {{"A", "0", "0", "OF inconnu"}}},
      {coUnknownArt, {{"A", "0", "0", "Article inconnu"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Of(c.Id), c.Expected) << c.Id;
}

TEST_F(Bookings, ASequencesTimeIsSharedByItsProducedQuantitiesOrEqually) {
  // 10, 30 and 60 over 2 hours each: 0.2, 0.6 and 1.2.
  const int64_t a = Booking({.Passed = 2, .Produced = 10, .Sequence = 5}),
                b = Booking({.Passed = 2, .Produced = 30, .Sequence = 5}),
                c = Booking({.Passed = 2, .Produced = 60, .Sequence = 5});
  // One at 0: equal thirds and the message.
  const int64_t d = Booking({.Passed = 2, .Produced = 10, .Sequence = 6}),
                e = Booking({.Passed = 2, .Produced = 0, .Sequence = 6}),
                f = Booking({.Passed = 2, .Produced = 30, .Sequence = 6});
  // A terminated row takes the quantity of the finished one on its operation and post.
  const int64_t op = Row("INSERT INTO TBLligof (OFL_CODE, OFL_OPER) VALUES ('OF1', 10)", {});
  const int64_t g = Booking({.Passed = 2, .Produced = 20, .Sequence = 7, .Operation = op}),
                h = Booking({.State = "T", .Passed = 2, .Produced = 99, .Sequence = 7, .Operation = op}),
                k = Booking({.Passed = 2, .Produced = 20, .Sequence = 7});
  UpdateBookingStates();
  EXPECT_EQ(Of(a), (tavtest::Rows{{"F", "2", "0.2", ""}}));
  EXPECT_EQ(Of(b), (tavtest::Rows{{"F", "2", "0.6", ""}}));
  EXPECT_EQ(Of(c), (tavtest::Rows{{"F", "2", "1.2", ""}}));
  const std::string equal = "1 ligne(s) sans ZAT_QPRO : Prorata sur 3 lignes";
  for (int64_t id : {d, e, f}) EXPECT_EQ(Of(id), (tavtest::Rows{{"F", "2", "0.666667", equal}})) << id;
  // Total 139 over the sequence: g 20/139 × 2, k likewise, h 2 × 20 / 139
  // (times stored whole, not cut to the hundredth).
  EXPECT_EQ(Of(g), (tavtest::Rows{{"F", "2", "0.28777", ""}}));
  EXPECT_EQ(Of(h), (tavtest::Rows{{"T", "2", "0.28777", ""}}));
  EXPECT_EQ(Of(k), (tavtest::Rows{{"F", "2", "0.28777", ""}}));
}

TEST_F(Bookings, TheWeightColumnIsAKnownOneOrTheProducedQuantity) {
  const struct {
    const char* Setting;
    const char* Column;
  } cases[] = {{"ZAT_QREB", "ZAT_QREB"}, {" ofl_qtcom ", "OFL_QTCOM"}, {"", "ZAT_QPRO"},
               {"ZAT_QPRO); DELETE FROM TBLresat; --", "ZAT_QPRO"}, {"CDL_PRIX", "ZAT_QPRO"}};
  for (const auto& c : cases) EXPECT_EQ(SequenceWeightColumn(c.Setting), c.Column) << c.Setting;
}

TEST_F(Bookings, CountedPiecesBecomeTheProducedQuantityAndASequenceIsSelectedWhole) {
  Sql("UPDATE TBLposte SET PST_CPTAUTO='X' WHERE PST_ID=%d", {Post});
  const int64_t op = Row("INSERT INTO TBLligof (OFL_CODE, OFL_OPER) VALUES ('OF1', 10)", {});
  const int64_t b = Booking({.Passed = 1, .Produced = 7, .Sequence = 3, .Operation = op, .Start = "04/03/2026 08:00:00",
                             .End = "04/03/2026 10:00:00"});
  for (const char* at : {"04/03/2026 08:00:00", "04/03/2026 09:00:00", "04/03/2026 10:00:00", "04/03/2026 10:00:01"})
    Row("INSERT INTO TBLcadence (CAD_PST_ID, CAD_OFL_ID, CAD_HORODAT, CAD_COMPTAGE, CAD_NBEMP) VALUES (%d, %d, %s, 5, "
        "2)",
        {Post, op, std::string(at)});
  UpdateBookedQtyFromCadence();
  EXPECT_EQ(Sel(Format("SELECT ZAT_QPRO+0 FROM TBLresat WHERE ZAT_ID=%d", {b})), (tavtest::Rows{{"30"}}));
  const int64_t other = Booking({.Sequence = 3});
  const int64_t outside = Booking({.Sequence = 4});
  PAR_I.PutItem("GP_MASKMS", 1);
  SelectSequenceBookings(3, true, 4);
  EXPECT_EQ(Sel("SELECT ZAT_SELUSR+0 FROM TBLresat WHERE ZAT_SEQU IN (3,4) ORDER BY ZAT_ID"),
            (tavtest::Rows{{"4"}, {"4"}, {"0"}}));
  SelectSequenceBookings(3, false, 4);
  EXPECT_EQ(Sel(Format("SELECT COALESCE(ZAT_SELUSR,0)+0 FROM TBLresat WHERE ZAT_ID IN (%d,%d) ORDER BY ZAT_ID",
                       {other, outside})),
            (tavtest::Rows{{"0"}, {"0"}}));
}

}  // namespace
