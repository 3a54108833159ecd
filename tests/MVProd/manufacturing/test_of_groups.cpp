// Grouped closing and grouped receipt of OFs: the range checks, the OFs a
// range closes, the launches a user ticked received deepest first with
// the refusals listed, and the ticks of one user cleared alone.
#include <gtest/gtest.h>

#include "ManufacturingTest.h"
#include "MVProd/manufacturing/MvOFGroups.h"
#include "MVProd/manufacturing/UFRMofrec.h"
#include "MVProd/manufacturing/UFRMofsol.h"
#include "MVProd/shell/MvContext.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwTable.h"

using namespace mvtest;

namespace {

class OFGroups : public ManufacturingTest {
 protected:
  int64_t Launch(int64_t Of, double Ordered, double Received = 0) { return OfChild(Of, "SOF_LCT", Ordered, Received); }
  int64_t State(int64_t Of) { return IntCell("SELECT CDL_ETATOF FROM TBLligcomde WHERE CDL_ID=%d", {Of}); }
  std::string Code(int64_t Of) { return Cell("SELECT CDL_CODE FROM TBLligcomde WHERE CDL_ID=%d", {Of}); }
};

TEST_F(OFGroups, ARangeIsCheckedBeforeAnythingIsClosed) {
  const struct {
    TOFClosingRange Range;
    const char* Refusal;
  } cases[] = {
      {{.OfFrom = 1, .OfCodeFrom = "OF1", .States = states::T}, "Plage d'OF non valide"},
      {{.OfFrom = 2, .OfTo = 1, .OfCodeFrom = "OF2", .OfCodeTo = "OF1", .States = states::T}, "Plage d'OF non valide"},
      {{.OfFrom = 1, .OfTo = 2, .OfCodeFrom = "OF1", .OfCodeTo = "OF2", .ArtFrom = 5, .ArtTo = 4, .ArtCodeFrom = "B",
        .ArtCodeTo = "A", .States = states::T},
       "Plage d'article non valide"},
      {{.OfFrom = 1, .OfTo = 2, .OfCodeFrom = "OF1", .OfCodeTo = "OF2", .DateFrom = 46000, .States = states::T},
       "Plage de date non valide"},
      {{.OfFrom = 1, .OfTo = 2, .OfCodeFrom = "OF1", .OfCodeTo = "OF2"}, "La sélection d'état d'OF est obligatoire"},
      {{.OfFrom = 1, .OfTo = 2, .OfCodeFrom = "OF1", .OfCodeTo = "OF2", .ArtFrom = 5, .ArtCodeFrom = "B", .States = states::T},
       ""},
  };
  for (auto c : cases) EXPECT_EQ(CheckOFClosingRange(c.Range), c.Refusal) << c.Refusal;
  TOFClosingRange one{.OfFrom = 1, .OfTo = 2, .OfCodeFrom = "OF1", .OfCodeTo = "OF2", .ArtFrom = 5, .ArtCodeFrom = "B",
                      .States = states::T};
  CheckOFClosingRange(one);
  EXPECT_EQ(one.ArtTo, 5);
  EXPECT_EQ(one.ArtCodeTo, "B");
}

TEST_F(OFGroups, TheRangeClosesItsArticlesOFsInTheChosenStatesAndLeavesOnesWithBookings) {
  const int64_t a = Article("A"), b = Article("B");
  const int64_t a1 = Of(a, {.State = states::T}), b1 = Of(b, {.State = states::T}), a2 = Of(a, {.State = states::T}), a3 = Of(a, {.State = states::L});
  const int64_t booked = Of(a, {.State = states::T});
  Row("INSERT INTO TBLresat (ZAT_CDL_IDOF, ZAT_ETAT) VALUES (%d, 'F')", {booked});
  TOFClosingRange r{.OfFrom = a1, .OfTo = booked, .OfCodeFrom = Code(a1), .OfCodeTo = Code(booked), .ArtFrom = a,
                    .ArtCodeFrom = "A", .States = states::T};
  ASSERT_EQ(CheckOFClosingRange(r), "");
  CloseOFRange(r);
  EXPECT_EQ(State(a1), states::S);
  EXPECT_EQ(State(a2), states::S);
  EXPECT_EQ(State(b1), states::T);       // another article
  EXPECT_EQ(State(a3), states::L);       // not a chosen state
  EXPECT_EQ(State(booked), states::T);   // bookings left to transfer: passed over in silence
}

TEST_F(OFGroups, AnOFCodeHoldingAQuoteIsAValueNotSql) {
  const int64_t art = Article("A");
  const int64_t quoted = Of(art, {.State = states::T}), other = Of(art, {.State = states::T});
  Sql("UPDATE TBLligcomde SET CDL_CODE='OF\"9' WHERE CDL_CDL_IDOF=%d", {quoted});
  const std::string code = "OF\"9";
  TOFClosingRange r{.OfFrom = quoted, .OfTo = quoted, .OfCodeFrom = code, .OfCodeTo = code, .States = states::T};
  EXPECT_EQ(OFsInClosingRange(r), std::vector<int64_t>{quoted});
  const std::string injected = "\" OR 1=1 OR \"";
  TOFClosingRange bad{.OfFrom = quoted, .OfTo = quoted, .OfCodeFrom = injected, .OfCodeTo = injected, .States = states::T};
  CloseOFRange(bad);
  EXPECT_EQ(State(quoted), states::T);
  EXPECT_EQ(State(other), states::T);
}

TEST_F(OFGroups, TickedLaunchesAreReceivedDeepestFirstAndOnlyThisUsersTicksCleared) {
  EXPECT_EQ(ReceiptEligibleOFs(1), "0");
  const int64_t assembly = Article("ENS"), sub = Article("SOUS");
  Sql("UPDATE TBLarticle SET ART_LEVEL=%d WHERE ART_ID=%d", {1, assembly});
  Sql("UPDATE TBLarticle SET ART_LEVEL=%d WHERE ART_ID=%d", {2, sub});
  const int64_t ofA = Of(assembly, {.State = states::L}), ofS = Of(sub, {.State = states::L});
  Sql("UPDATE TBLligcomde SET CDL_SITMS=1 WHERE CDL_ID IN (%d, %d)", {ofA, ofS});
  const int64_t lA = Launch(ofA, 10), lS = Launch(ofS, 10, 4);
  Sql("UPDATE TBLligcomde SET CDL_ART_ID=%d WHERE CDL_ID=%d", {assembly, lA});
  Sql("UPDATE TBLligcomde SET CDL_ART_ID=%d WHERE CDL_ID=%d", {sub, lS});
  EXPECT_EQ(ReceiptEligibleOFs(1), std::to_string(ofA) + "," + std::to_string(ofS));
  ToggleLaunchTick(lA, 4);
  ToggleLaunchTick(lS, 4);
  ToggleLaunchTick(lS, 8);  // another user's tick
  EXPECT_EQ(Lines(Format("SELECT CDL_SELUSR, CDL_QTAREC FROM TBLligcomde WHERE CDL_ID IN (%d, %d) ORDER BY CDL_ID",
                         {lA, lS})),
            (std::vector<std::string>{"4|10", "12|6"}));
  Sql("UPDATE TBLligcomde SET CDL_QTAREC=3 WHERE CDL_ID=%d", {lA});
  TListRecorder recorder;
  EXPECT_EQ(ReceiveSelectedLaunches(4), "");
  // The receipts among the lists (each receipt consumes its components first).
  std::vector<std::string> receipts;
  std::vector<int64_t> lines;
  for (size_t i = 0; i < recorder.Lists.size(); ++i)
    if (recorder.Lists[i].rfind("SOF_REC", 0) == 0) {
      receipts.push_back(recorder.Lists[i]);
      lines.push_back(recorder.Lines[i]);
    }
  EXPECT_EQ(lines, (std::vector<int64_t>{lS, lA}));
  EXPECT_EQ(receipts, (std::vector<std::string>{"SOF_REC 6/0", "SOF_REC 3/0"}));
  ClearLaunchTicks(4);
  EXPECT_EQ(Lines(Format("SELECT CDL_SELUSR FROM TBLligcomde WHERE CDL_ID IN (%d, %d) ORDER BY CDL_ID", {lA, lS})),
            (std::vector<std::string>{"0", "8"}));
  // Untick gives the quantity back to 0.
  ToggleLaunchTick(lS, 8);
  EXPECT_EQ(Lines(Format("SELECT CDL_SELUSR, CDL_QTAREC FROM TBLligcomde WHERE CDL_ID=%d", {lS})),
            std::vector<std::string>{"0|0"});
}

TEST_F(OFGroups, ALaunchNotReceivedListsItsMessage) {
  const int64_t serial = Of(Article("SER"), {.State = states::L, .Tracking = 8});
  const int64_t closed = Of(Article("CLO"), {.State = states::S});
  const int64_t l1 = Launch(serial, 5), l2 = Launch(closed, 5);
  ToggleLaunchTick(l1, 4);
  ToggleLaunchTick(l2, 4);
  TListRecorder recorder;
  const std::string errors = ReceiveSelectedLaunches(4);
  EXPECT_NE(errors.find(Code(serial) + "/5:Pas de réception automatique sur les articles gérés par N° de série"),
            std::string::npos)
      << errors;
  EXPECT_NE(errors.find(Code(closed) + "/5:OF soldé"), std::string::npos) << errors;
  EXPECT_TRUE(recorder.Lists.empty());
}

TEST_F(OFGroups, TheClosingScreenStartsEmptyAndClosesTheTypedRange) {
  const int64_t art = Article("A");
  const int64_t first = Of(art, {.State = states::T}), second = Of(art, {.State = states::T});
  auto open = [] { return dynamic_cast<TFRMofsol*>(OpenForm("FRMofsol", "Modal=True;Visible=False")); };
  auto* f = open();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Solde groupé d'OF");
  TKwTable& p = *f->TBLparam;
  p.Edit();
  p.Field("PAR_CDL_IDOF1")->SetAsInt64(first);
  Boxes.clear();
  EXPECT_ANY_THROW(f->BTNvalsolClick(nullptr));
  EXPECT_EQ(Boxes.back(), "Plage d'OF non valide");
  p.Edit();
  p.Field("PAR_CDL_IDOF2")->SetAsInt64(second);
  Boxes.clear();
  EXPECT_ANY_THROW(f->BTNvalsolClick(nullptr));
  EXPECT_EQ(Boxes.back(), "La sélection d'état d'OF est obligatoire");
  f->StateBox("T")->SetChecked(true);
  EXPECT_EQ(f->Range().States, states::T);
  f->Show();
  RenderToPng(f, Shot("grouped-of-closing.png"));
  AnswerYes();
  f->BTNvalsolClick(nullptr);
  EXPECT_EQ(State(first), states::S);
  EXPECT_EQ(State(second), states::S);
  delete f;
  // The next opening starts from an empty range (one row per user).
  f = open();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Range().OfFrom, 0);
  EXPECT_EQ(f->Range().States, 0);
  EXPECT_EQ(Sel("SELECT COUNT(*) FROM TBLparam WHERE PAR_ECRAN='FRMofsol'"), (tavtest::Rows{{"1"}}));
  delete f;
}

TEST_F(OFGroups, TheReceiptScreenTicksAllKeepingTypedQuantitiesAndClearsOnClose) {
  PAR_I.PutItem("GP_MASKMS", 1);
  UserSelectionBit = 4;
  const int64_t a = Of(Article("A"), {.State = states::L}), b = Of(Article("B"), {.State = states::R});
  Sql("UPDATE TBLligcomde SET CDL_SITMS=1 WHERE CDL_ID IN (%d, %d)", {a, b});
  const int64_t la = Launch(a, 10, 2), lb = Launch(b, 8);
  Sql("UPDATE TBLligcomde SET CDL_QTAREC=3, CDL_SELUSR=8 WHERE CDL_ID=%d", {la});  // typed, and another user's tick
  auto* f = dynamic_cast<TFRMofrec*>(OpenForm("FRMofrec", "Modal=True;Visible=False"));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Réception OF groupé");
  EXPECT_EQ(f->TBLligcomde->GetReccount(), 2);
  f->BTNselmltClick(nullptr);
  EXPECT_EQ(Lines(Format("SELECT CDL_SELUSR, CDL_QTAREC FROM TBLligcomde WHERE CDL_ID IN (%d, %d) ORDER BY CDL_ID",
                         {la, lb})),
            (std::vector<std::string>{"12|3", "4|8"}));
  f->Show();
  RenderToPng(f, Shot("grouped-of-receipt.png"));
  f->BTNdeselmltClick(nullptr);
  EXPECT_EQ(Lines(Format("SELECT CDL_SELUSR, CDL_QTAREC FROM TBLligcomde WHERE CDL_ID IN (%d, %d) ORDER BY CDL_ID",
                         {la, lb})),
            (std::vector<std::string>{"8|0", "0|0"}));
  f->TBLligcomde->Go(1);
  f->DBR1DblClick(nullptr);
  f->ClearTicks();  // closing without validating
  EXPECT_EQ(Lines(Format("SELECT CDL_SELUSR FROM TBLligcomde WHERE CDL_ID IN (%d, %d) ORDER BY CDL_ID", {la, lb})),
            (std::vector<std::string>{"8", "0"}));
  delete f;
  UserSelectionBit = 0;
}

}  // namespace
