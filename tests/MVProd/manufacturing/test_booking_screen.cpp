// The shop-floor booking screen offscreen: the poles' tree filtering the
// list, a new booking's defaults and post, the user's selection spread
// over a sequence, the refusals of a solo transfer and of an empty
// selection.
#include <gtest/gtest.h>

#include "ManufacturingTest.h"
#include "MVProd/manufacturing/MvBookings.h"
#include "MVProd/manufacturing/UFRMresat.h"
#include "MVProd/shell/MvContext.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Exceptions.h"

using namespace mvtest;

namespace {

class BookingScreen : public ManufacturingTest {
 protected:
  void SetUp() override {
    ManufacturingTest::SetUp();
    if (HasFatalFailure()) return;
    const int64_t p1 = Row("INSERT INTO TBLpoleprod (POP_CODE) VALUES ('USINAGE')", {});
    Row("INSERT INTO TBLpoleprod (POP_CODE) VALUES ('VIDE')", {});
    Post = Row("INSERT INTO TBLposte (PST_CODE, PST_POP_ID) VALUES ('CN01', %d)", {p1});
    Other = Row("INSERT INTO TBLposte (PST_CODE) VALUES ('SCIE')", {});
    Operator = Row("INSERT INTO TBLcollaborat (COL_CODE, COL_NOM) VALUES ('1001', 'MARTIN')", {});
    UserSelectionBit = 4;
  }
  void TearDown() override {
    UserSelectionBit = 0;
    ManufacturingTest::TearDown();
  }
  int64_t Booking(int64_t PostId, int64_t Type, int64_t Sequence = 0) {
    return Row("INSERT INTO TBLresat (ZAT_ETAT, ZAT_PST_ID, ZAT_SCM_ID, ZAT_COL_ID, ZAT_SEQU, ZAT_TPPASS, ZAT_SITMS, "
               "ZAT_SELUSR) VALUES ('F', %d, %d, %d, %d, 1, 1, 0)",
               {PostId, Type, Operator, Sequence});
  }
  int64_t Post = 0, Other = 0, Operator = 0;
};

TEST_F(BookingScreen, ThePoleTreeFiltersTheListAndASequenceIsSelectedWhole) {
  const int64_t onPost = Booking(Post, Scm("ATE_FAB"), 7), sameSequence = Booking(Other, Scm("ATE_FAB"), 7);
  const int64_t presence = Booking(Other, Scm("ATE_PRE"));
  PAR_I.PutItem("GP_MASKMS", 1);
  auto* f = dynamic_cast<TFRMresat*>(OpenForm("FRMresat", "Modal=True;Visible=False"));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Pointages d'atelier");
  const struct {
    int Node;
    int Rows;
  } nodes[] = {{0, 3}, {1, 1}, {2, 0}, {3, 1}, {0, 3}};  // root, USINAGE, VIDE (no post), presence
  for (const auto& n : nodes) {
    f->SelectPoleNode(n.Node);
    EXPECT_EQ(f->TBLresat->GetReccount(), n.Rows) << n.Node;
  }
  EXPECT_EQ(BookingPoleFilter(0, true), Format("ZAT_SCM_ID=%d", {Scm("ATE_PRE")}));
  // A presence booking has no post and no quantities to enter.
  f->SelectPoleNode(3);
  ASSERT_EQ(f->TBLresat->GetReccount(), 1);
  f->ShowDetail();
  EXPECT_FALSE(f->EditOf("ZAT_PST_ID")->Enabled());
  EXPECT_FALSE(f->EditOf("ZAT_QPRO")->Enabled());
  f->SelectPoleNode(1);
  EXPECT_TRUE(f->EditOf("ZAT_PST_ID")->Enabled());
  f->SelectPoleNode(0);
  f->Show();
  RenderToPng(f, Shot("shop-floor-bookings.png"));
  // Nothing selected: the transfer is refused.
  Boxes.clear();
  EXPECT_THROW(f->BTNtrfClick(nullptr), EAbort);
  EXPECT_EQ(Boxes, std::vector<std::string>{"Pas de pointage sélectionné"});
  // A double click on a booking of a sequence selects its whole sequence.
  f->TBLresat->Go(1);
  ASSERT_EQ(f->TBLresat->Field("ZAT_ID")->GetAsString(), std::to_string(onPost));
  f->DBR1DblClick(f->DBR1);
  EXPECT_EQ(Sel("SELECT ZAT_ID, ZAT_SELUSR+0 FROM TBLresat ORDER BY ZAT_ID"),
            (tavtest::Rows{{std::to_string(onPost), "4"}, {std::to_string(sameSequence), "4"},
                           {std::to_string(presence), "0"}}));
  // A booking of a sequence cannot be transferred alone.
  f->TBLresat->Go(1);
  Boxes.clear();
  EXPECT_THROW(f->MenuItemClick(1), EAbort);
  // The "|" is the box's line break.
  EXPECT_EQ(Boxes, std::vector<std::string>{
                       "Ce pointage fait partie d'une séquence \n le transfert solo de ce pointage est interdit"});
  delete f;
}

TEST_F(BookingScreen, ANewBookingStartsNowAndIsFinishedByItsEnd) {
  auto* f = dynamic_cast<TFRMresat*>(OpenForm("FRMresat", "Modal=True;Visible=False"));
  ASSERT_TRUE(f);
  TKwTable& t = *f->TBLresat;
  t.Insert();
  EXPECT_EQ(t.Field("ZAT_ETAT")->GetAsString(), "D");
  EXPECT_EQ(t.Field("ZAT_SCM_ID")->GetAsString(), std::to_string(Scm("ATE_FAB")));
  EXPECT_EQ(t.Field("ZAT_DATHDEB")->GetAsString().size(), 19u);
  // A start that is no date and time is refused and put back.
  TKwDbEdit* start = f->EditOf("ZAT_DATHDEB");
  ASSERT_TRUE(start);
  const std::string before = t.Field("ZAT_DATHDEB")->GetAsString();
  start->OnEnter(start);
  start->SetText("31/02/2026 8h");
  Boxes.clear();
  EXPECT_FALSE(f->DateLeft(start));
  EXPECT_EQ(Boxes, std::vector<std::string>{"Saisie incorrecte JJ/MM/AAAA HH:MM:SS"});
  EXPECT_EQ(t.Field("ZAT_DATHDEB")->GetAsString(), before);
  start->SetText("04/03/2026 08:00:00");
  EXPECT_TRUE(f->DateLeft(start));
  // A changed quantity gives the total weight.
  t.Field("ZAT_POIDSUNI")->SetAsDouble(2.5);
  f->EditOf("ZAT_QPRO")->OnEnter(nullptr);
  t.Field("ZAT_QPRO")->SetAsDouble(4);
  f->QuantityLeft();
  EXPECT_EQ(t.Field("ZAT_POIDSTOT")->GetAsDouble(), 10);
  // Without operator: refused.
  Boxes.clear();
  EXPECT_THROW(t.Post(), EAbort);
  EXPECT_EQ(Boxes.back(), "Opérateur Obligatoire");
  t.Field("ZAT_COL_ID")->SetAsInt64(Operator);
  t.Field("ZAT_DATHDEB")->SetAsString("04/03/2026 08:00:00");
  t.Field("ZAT_DATHFIN")->SetAsString("04/03/2026 09:30:00");
  try {
    t.Post();
  } catch (const EAbort&) {
    t.Post();  // a first post may reserve the row's key
  }
  EXPECT_EQ(Sel("SELECT ZAT_ETAT, ZAT_TPPASS+0 FROM TBLresat"), (tavtest::Rows{{"F", "1.5"}}));
  delete f;
}

TEST_F(BookingScreen, SelectAllMarksTheListedBookingsAndTheirSequences) {
  const int64_t onPost = Booking(Post, Scm("ATE_FAB"), 5), sequenced = Booking(Other, Scm("ATE_FAB"), 5);
  const int64_t alone = Booking(Other, Scm("ATE_FAB"));
  PAR_I.PutItem("GP_MASKMS", 1);
  auto* f = dynamic_cast<TFRMresat*>(OpenForm("FRMresat", "Modal=True;Visible=False"));
  ASSERT_TRUE(f);
  auto marks = [&] { return Sel("SELECT ZAT_ID, ZAT_SELUSR+0 FROM TBLresat ORDER BY ZAT_ID"); };
  const std::string a = std::to_string(onPost), b = std::to_string(sequenced), c = std::to_string(alone);
  f->SelectPoleNode(1);  // USINAGE: the booking on CN01 only, its sequence with it
  f->MarkAll(true);
  EXPECT_EQ(marks(), (tavtest::Rows{{a, "4"}, {b, "4"}, {c, "0"}}));
  f->SelectPoleNode(0);
  f->Show();
  RenderToPng(f, Shot("shop-floor-bookings-selected.png"));
  f->MarkAll(false);
  EXPECT_EQ(marks(), (tavtest::Rows{{a, "0"}, {b, "0"}, {c, "0"}}));
  delete f;
}

TEST_F(BookingScreen, ChoosingAnOFTakesItsOperationPostAndAffair) {
  const int64_t affair = Article("AFF1");
  const int64_t of = Of(Article("PF"), {.Ordered = 10, .State = mvtest::states::L});
  Sql("UPDATE TBLligcomde SET CDL_ART_IDAFF=%d WHERE CDL_ID=%d", {affair, of});
  const int64_t op20 = Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_OPER, OFL_PST_ID) VALUES (%d, 20, %d)", {of, Other});
  const int64_t op10 = Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_OPER, OFL_PST_ID) VALUES (%d, 10, %d)", {of, Post});
  auto* f = dynamic_cast<TFRMresat*>(OpenForm("FRMresat", "Modal=True;Visible=False"));
  ASSERT_TRUE(f);
  TKwTable& t = *f->TBLresat;
  t.Insert();
  t.Field("ZAT_CDL_IDOF")->SetAsInt64(of);
  f->OFChosen(of);
  EXPECT_EQ(t.Field("ZAT_OFL_ID")->GetAsString(), std::to_string(op10));
  EXPECT_EQ(t.Field("ZAT_PST_ID")->GetAsString(), std::to_string(Post));
  EXPECT_EQ(t.Field("ZAT_ART_IDAFF")->GetAsString(), std::to_string(affair));
  // An operation of that OF already chosen stays.
  t.Field("ZAT_OFL_ID")->SetAsInt64(op20);
  f->OFChosen(of);
  EXPECT_EQ(t.Field("ZAT_OFL_ID")->GetAsString(), std::to_string(op20));
  EXPECT_EQ(t.Field("ZAT_PST_ID")->GetAsString(), std::to_string(Other));
  t.Cancel();
  delete f;
}

TEST_F(BookingScreen, NonQualityGivesTheScrapUnderTheRecordLock) {
  const int64_t b = Booking(Post, Scm("ATE_FAB"));
  const int64_t q1 = Row("INSERT INTO TBLqualite (QUA_ZAT_ID, QUA_QTCOM) VALUES (%d, 2)", {b});
  const int64_t q2 = Row("INSERT INTO TBLqualite (QUA_ZAT_ID, QUA_QTCOM) VALUES (%d, 3)", {b});
  EXPECT_EQ(ScrapFromNonQuality(b), 5);
  EXPECT_EQ(Sel("SELECT ZAT_QREB+0, ZAT_NQ FROM TBLresat"), (tavtest::Rows{{"5", "X"}}));
  Sql("DELETE FROM TBLqualite WHERE QUA_ID IN (%d, %d)", {q1, q2});
  EXPECT_EQ(ScrapFromNonQuality(b), 0);
  EXPECT_EQ(Sel("SELECT ZAT_QREB+0, COALESCE(ZAT_NQ,'') FROM TBLresat"), (tavtest::Rows{{"0", ""}}));
  // Through "NQ": the non-quality screen (not linked here) closes at once
  // and the booking takes its scrap under the record lock.
  Row("INSERT INTO TBLqualite (QUA_ZAT_ID, QUA_QTCOM) VALUES (%d, 4)", {b});
  auto* f = dynamic_cast<TFRMresat*>(OpenForm("FRMresat", "Modal=True;Visible=False"));
  ASSERT_TRUE(f);
  f->TBLresat->Go(1);
  f->BTNrebutClick(nullptr);
  Boxes.clear();  // "Écran non disponible dans cette installation : FRMqual_saisie"
  EXPECT_EQ(Sel("SELECT ZAT_QREB+0, ZAT_NQ FROM TBLresat"), (tavtest::Rows{{"4", "X"}}));
  EXPECT_FALSE(f->TBLresat->RecordLocked);  // released
  delete f;
}

// "NQ" takes the booking's record lock first: while another session holds
// it, the screen says who and neither opens the non-quality screen nor
// writes the scrap; once released, the same click goes through.
TEST_F(BookingScreen, NonQualityIsRefusedWhileAnotherSessionHoldsTheBooking) {
  const int64_t b = Booking(Post, Scm("ATE_FAB"));
  Row("INSERT INTO TBLqualite (QUA_ZAT_ID, QUA_QTCOM) VALUES (%d, 4)", {b});
  TKwSession other(nullptr, AdminClient.get());
  TKwCustomQuery held(nullptr);
  held.Session = &other;
  ASSERT_EQ(held.OpenQuery(SqlFormat("SELECT ZAT_ID, ZAT_ETAT FROM TBLresat WHERE ZAT_ID=%d", {b}, SessionEngine)), 0);
  ASSERT_TRUE(held.RecLock(false));
  auto* f = dynamic_cast<TFRMresat*>(OpenForm("FRMresat", "Modal=True;Visible=False"));
  ASSERT_TRUE(f);
  f->TBLresat->Go(1);
  Boxes.clear();
  EXPECT_THROW(f->BTNrebutClick(nullptr), EAbort);
  EXPECT_EQ(Boxes, std::vector<std::string>({"Fiche en cours de modification par USER JADMIN"}));
  EXPECT_FALSE(f->TBLresat->RecordLocked);
  EXPECT_EQ(Sel("SELECT ZAT_QREB+0, COALESCE(ZAT_NQ,'') FROM TBLresat"), (tavtest::Rows{{"0", ""}}));
  ASSERT_TRUE(held.RecUnlock());
  Boxes.clear();
  f->BTNrebutClick(nullptr);
  EXPECT_EQ(Sel("SELECT ZAT_QREB+0, ZAT_NQ FROM TBLresat"), (tavtest::Rows{{"4", "X"}}));
  delete f;
}

}  // namespace
