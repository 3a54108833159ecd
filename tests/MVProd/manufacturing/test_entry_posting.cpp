// A progress entry's post and deletion through a plain entry table with the
// entry rules bound: what reaches the operation (new, changed, scrap only,
// duplicated, deleted), every refusal, the automatic launch and receipt,
// and a refused or failed post leaving nothing behind.
#include <gtest/gtest.h>

#include <memory>

#include "MVProd/manufacturing/MvEntryPosting.h"
#include "MVProd/shell/MvContext.h"
#include "ManufacturingTest.h"
#include "TavVcl/session/KwQuery.h"
#include "platform/rtl/DateUtils.h"

namespace {

using namespace mvtest;

struct TEntryValues {
  int64_t Operation = 0, Of = 0, Launch = 0;
  double Quantity = 0, Scrap = 0, Hours = 0;
  int64_t Operator = 5;
  int64_t TimeType = -1;  // -1: ATE_FAB
  int64_t Post = -1;      // -1: the fixture's post
  std::string Start{}, End{}, Text{};
};

class EntryPosting : public ManufacturingTest {
 protected:
  void SetUp() override {
    ManufacturingTest::SetUp();
    FPost = Row("INSERT INTO TBLposte (PST_CODE, PST_FTH_ID) VALUES ('P1', 7)", {});
    Sql("INSERT INTO TBLtauxhor (THO_FTH_ID, THO_DATDEB, THO_TXREGL, THO_TXPROD) VALUES (7, '20200101', 30, 40)",
        {});
    FTable = std::make_unique<TKwCustomQuery>(nullptr);
    FRules = std::make_unique<TProgressEntryRules>(*FTable);
    FRules->Notice = [this](const std::string& Text) { Notices.push_back(Text); };
  }
  void TearDown() override {
    Leave();
    FRules.reset();
    FTable.reset();
    ManufacturingTest::TearDown();
  }
  void Leave() {
    if (FTable && FTable->State != dsBrowse && FTable->State != dsInactive) FTable->Cancel();
  }
  void Open(int64_t Id) {
    Leave();
    FTable->OpenQuery(SqlFormat("SELECT * FROM TBLsaisieof WHERE OFA_ID=%d", {Id}, SessionEngine));
  }
  int64_t Op(int64_t Of, int64_t Oper, int64_t Rank, double Planned, double AtPost = 0) {
    return Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_OPER, OFL_RANG, OFL_QTCOM, OFL_QTPOSTE, OFL_COEF, "
               "OFL_PST_ID) VALUES (%d, %d, %d, %g, %g, 1, %d)",
               {Of, Oper, Rank, Planned, AtPost, FPost});
  }
  std::string OpRow(int64_t Op) {
    return Lines(Format("SELECT OFL_QTREC, OFL_QTREB, OFL_TPPASS, OFL_QTPOSTE, OFL_QTCOM FROM TBLligof WHERE "
                        "OFL_ID=%d",
                        {Op}))
        .at(0);
  }
  void Fill(const TEntryValues& V) {
    FTable->Field("OFA_OFL_ID")->SetAsInt64(V.Operation);
    FTable->Field("OFA_CDL_IDOF")->SetAsInt64(V.Of);
    FTable->Field("OFA_CDL_IDLCT")->SetAsInt64(V.Launch);
    FTable->Field("OFA_QTCOM")->SetAsDouble(V.Quantity);
    FTable->Field("OFA_QTREB")->SetAsDouble(V.Scrap);
    FTable->Field("OFA_TPPASS")->SetAsDouble(V.Hours);
    FTable->Field("OFA_COL_ID")->SetAsInt64(V.Operator);
    FTable->Field("OFA_SCM_ID")->SetAsInt64(V.TimeType < 0 ? Scm("ATE_FAB") : V.TimeType);
    FTable->Field("OFA_PST_ID")->SetAsInt64(V.Post < 0 ? FPost : V.Post);
    FTable->Field("OFA_DATCRE")->SetAsDate(EncodeDate(2026, 12, 14));
    FTable->Field("OFA_DATHDEB")->SetAsString(V.Start);
    FTable->Field("OFA_DATHFIN")->SetAsString(V.End);
    FTable->Field("OFA_TPEDIT")->SetAsString(V.Text);
  }
  // A new entry posted: the refusal, empty when it went through.
  std::string New(const TEntryValues& V) {
    Open(0);
    FTable->Insert();
    Fill(V);
    return Refusal([&] { FTable->Post(); });
  }
  int64_t NewId(const TEntryValues& V) {
    EXPECT_EQ(New(V), "");
    return static_cast<int64_t>(FTable->LastPostID);
  }
  std::string Change(int64_t Id, double Quantity, double Scrap) {
    Open(Id);
    FTable->Edit();
    FTable->Field("OFA_QTCOM")->SetAsDouble(Quantity);
    FTable->Field("OFA_QTREB")->SetAsDouble(Scrap);
    return Refusal([&] { FTable->Post(); });
  }
  int64_t FPost = 0;
  std::vector<std::string> Notices;
  std::unique_ptr<TKwCustomQuery> FTable;
  std::unique_ptr<TProgressEntryRules> FRules;
};

TEST_F(EntryPosting, WhatReachesTheOperationFromNewChangedDuplicatedAndDeletedEntries) {
  const int64_t of = Of(Article("PF"), {.Ordered = 100, .State = states::L});
  const int64_t launch = OfChild(of, "SOF_LCT", 100);
  const int64_t op10 = Op(of, 10, 1, 100, 100), op20 = Op(of, 20, 2, 100);
  // A new entry of 10 with 2 scrapped: 8 good and 2 scrap, numbered and priced.
  const int64_t id = NewId({.Operation = op10, .Of = of, .Launch = launch, .Quantity = 10, .Scrap = 2, .Hours = 1.5});
  EXPECT_EQ(OpRow(op10), "8|2|1.5|92|100");
  EXPECT_EQ(OpRow(op20), "0|0|0|0|98");
  EXPECT_EQ(Short(Cell("SELECT OFA_TAUX FROM TBLsaisieof WHERE OFA_ID=%d", {id})), "40");
  EXPECT_EQ(Cell("SELECT OFA_CODE FROM TBLsaisieof WHERE OFA_ID=%d", {id}).size(), 7u);
  EXPECT_EQ(FRules->Last.Operator, 5);
  EXPECT_EQ(FRules->Last.TimeType, Scm("ATE_FAB"));
  // 10 → 12 sends 2; the scrap 2 → 3 sends −1 and 1.
  EXPECT_EQ(Change(id, 12, 2), "");
  EXPECT_EQ(OpRow(op10), "10|2|1.5|90|100");
  EXPECT_EQ(Change(id, 12, 3), "");
  EXPECT_EQ(OpRow(op10), "9|3|1.5|91|100");
  EXPECT_EQ(OpRow(op20), "0|0|0|0|97");
  // A duplicate counts in full.
  Open(id);
  ASSERT_TRUE(FTable->Duplicate());
  EXPECT_EQ(Refusal([&] { FTable->Post(); }), "");
  const int64_t copy = static_cast<int64_t>(FTable->LastPostID);
  EXPECT_NE(copy, id);
  EXPECT_EQ(OpRow(op10), "18|6|3|82|100");
  // Deleting the copy (12 with 3 scrapped) takes 9 and 3 back, gives 9 back
  // at the post and 3 to the later operation, and its quality rows go.
  Sql("INSERT INTO TBLqualite (QUA_OFA_ID, QUA_QTCOM) VALUES (%d, 3)", {copy});
  Open(copy);
  EXPECT_EQ(Refusal([&] { FTable->Delete(); }), "");
  EXPECT_EQ(OpRow(op10), "9|3|1.5|91|100");
  EXPECT_EQ(OpRow(op20), "0|0|0|0|97");
  EXPECT_EQ(Count("TBLqualite", "QUA_OFA_ID=" + std::to_string(copy)), 0);
  EXPECT_EQ(Count("TBLsaisieof", "1=1"), 1);
}

TEST_F(EntryPosting, EveryRefusalAbortsThePostWithItsMessage) {
  const int64_t of = Of(Article("PF"), {.Ordered = 10, .State = states::L});
  const int64_t launch = OfChild(of, "SOF_LCT", 10);
  const int64_t op = Op(of, 10, 1, 10, 10);
  const int64_t needsQty = Row("INSERT INTO TBLsyscodmov (SCM_CODE, SCM_QTEOBLIG) VALUES ('ATE_Q', 'X')", {});
  const int64_t closed = Of(Article("PF2"), {.State = states::S});
  const int64_t draft = Of(Article("PF3"), {.State = states::D});
  const TEntryValues ok{.Operation = op, .Of = of, .Launch = launch, .Quantity = 4};
  struct TCase {
    TEntryValues V;
    std::string Refusal;
  } cases[] = {
      {{.Operation = op, .Of = of, .Launch = launch}, "Saisir une quantité ou un temps"},
      {{.Operation = op, .Of = of, .Quantity = 1, .Operator = 0}, "Opérateur Obligatoire"},
      {{.Operation = op, .Of = of, .Quantity = 1, .Post = 0}, "Le poste est obligatoire"},
      {{.Operation = op, .Of = of, .Scrap = -1, .Hours = 1}, "la Quantité Rebutée doit être >0"},
      {{.Operation = op, .Of = of, .Quantity = 1, .Scrap = 2}, "la Quantité Rebutée doit être <= Quantité Produite"},
      {{.Quantity = 1, .TimeType = 0}, "Type de temps obligatoire"},
      {{.Hours = 1, .TimeType = needsQty}, "Quantité obligatoire pour ce type de temps"},
      {{.Of = closed, .Quantity = 1}, "OF soldé"},
      {{.Operation = op, .Of = of, .Launch = launch, .Quantity = 11}, "Qté saisie supérieure au lancement (10)"},
      {{.Quantity = 1, .Start = "14/12/2026 10:00:00", .End = "14/12/2026 09:00:00"},
       "Veuillez saisir une date de fin supérieure à la date de début"},
      {{.Quantity = 1, .Start = "14/12/2026 10:00:00", .Text = "9:75"}, "Temps saisi incorrect"},
  };
  for (const TCase& c : cases) EXPECT_EQ(New(c.V), c.Refusal) << c.Refusal;
  Param("OFA_NOLCT", "N");
  EXPECT_EQ(New({.Of = draft, .Quantity = 1}), "OF non lancé");
  EXPECT_EQ(Count("TBLsaisieof", "1=1"), 0);
  EXPECT_EQ(OpRow(op), "0|0|0|10|10");
  // What goes through: scrap equal to the quantity, a time alone, the time
  // from the start and end.
  EXPECT_EQ(New({.Operation = op, .Of = of, .Launch = launch, .Quantity = 1, .Scrap = 1}), "");
  EXPECT_EQ(New({.Hours = 2}), "");
  const int64_t ranged = NewId({.Quantity = 1, .Start = "14/12/2026 08:00:00", .End = "14/12/2026 12:30:00"});
  EXPECT_EQ(Short(Cell("SELECT OFA_TPPASS FROM TBLsaisieof WHERE OFA_ID=%d", {ranged})), "4.5");
  EXPECT_EQ(New(ok), "");
}

TEST_F(EntryPosting, AnEntryOnTheFirstOperationLaunchesTheWholeRemainderUnderT) {
  TListRecorder recorder;
  Param("OFA_LCTOF", "T");
  const int64_t of = Of(Article("PF"), {.Ordered = 10, .State = states::D});
  const int64_t op10 = Op(of, 10, 1, 10), op20 = Op(of, 20, 2, 10);
  const auto launched = [&] {
    return Short(Cell("SELECT SUM(CDL_QTCOM) FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d AND CDL_SCM_ID=%d",
                      {of, Scm("SOF_LCT")}));
  };
  // Scrap alone launches nothing; an entry on the second operation neither.
  EXPECT_EQ(New({.Operation = op10, .Of = of, .Quantity = 2, .Scrap = 2}), "");
  EXPECT_EQ(launched(), "");
  EXPECT_EQ(New({.Operation = op20, .Of = of, .Quantity = 1}), "");
  EXPECT_EQ(launched(), "");
  // Three good on the first operation launch all ten; the entry takes the launch.
  const int64_t id = NewId({.Operation = op10, .Of = of, .Quantity = 3});
  EXPECT_EQ(launched(), "10");
  EXPECT_EQ(IntCell("SELECT OFA_CDL_IDLCT FROM TBLsaisieof WHERE OFA_ID=%d", {id}),
            IntCell("SELECT MIN(CDL_ID) FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d AND CDL_SCM_ID=%d",
                    {of, Scm("SOF_LCT")}));
  // Under Q an entry beyond the remainder is refused with the launch's text.
  Param("OFA_LCTOF", "Q");
  EXPECT_EQ(New({.Operation = op10, .Of = of, .Quantity = 1}), "La quantité est supérieure au reste à lancer (0)");
}

TEST_F(EntryPosting, ASingleOperationOFIsLaunchedAndReceivedByOnePostOrLeftUntouched) {
  TListRecorder recorder;
  Param("OFA_LCTOF", "Q");
  Param("OFA_RCPOF", "Q");
  const int64_t of = Of(Article("PF"), {.Ordered = 10, .State = states::D});
  const int64_t op = Op(of, 10, 1, 10);
  EXPECT_EQ(New({.Operation = op, .Of = of, .Quantity = 4}), "");
  EXPECT_EQ(recorder.Lists.back(), "SOF_REC 4/0");
  EXPECT_EQ(Count("TBLligcomde", "CDL_CDL_IDPAR=" + std::to_string(of) +
                                     " AND CDL_SCM_ID=" + std::to_string(Scm("SOF_LCT"))),
            1);
  // A receipt that fails takes the entry, its launch and the operation's
  // progress back with it.
  const std::string before = OpRow(op);
  const size_t lists = recorder.Lists.size();
  recorder.Fail = true;
  EXPECT_NE(New({.Operation = op, .Of = of, .Quantity = 3}), "");
  EXPECT_EQ(recorder.Lists.size(), lists);
  EXPECT_EQ(OpRow(op), before);
  EXPECT_EQ(Count("TBLsaisieof", "1=1"), 1);
  EXPECT_EQ(Count("TBLligcomde", "CDL_CDL_IDPAR=" + std::to_string(of) +
                                     " AND CDL_SCM_ID=" + std::to_string(Scm("SOF_LCT"))),
            1);
  // A serial-tracked OF is not received: the note is shown, the entry kept.
  recorder.Fail = false;
  Sql("UPDATE TBLligcomde SET CDL_TRACAB=8 WHERE CDL_ID=%d", {of});
  EXPECT_EQ(New({.Operation = op, .Of = of, .Quantity = 1}), "");
  EXPECT_EQ(Notices, (std::vector<std::string>{"Pas de réception automatique sur les articles gérés par N° de série"}));
}

}  // namespace
