// The netting loop over lines in memory, the lot sizing and the article
// policy helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "MVProd/planning/MvMrpNetting.h"

namespace {

constexpr int kToday = 46000;

// Records what the netting writes; sizes proposals by the article's lot.
class TRecordingSink : public ICbnNettingSink {
 public:
  explicit TRecordingSink(const TCbnArticleState& Article, int Delay) : article_(Article), delay_(Delay) {}
  int64_t NextPeggingNumber() override { return ++counter_; }
  void MarkPegged(int64_t Number, const std::vector<int64_t>& Ids) override { marks[Number] = Ids; }
  double AddProposal(const TCbnProposalRequest& Request) override {
    TCbnProposalRequest sized = Request;
    sized.Quantity = SizeCbnLot(Request.Quantity, article_.LotSize, article_.Multiple);
    proposals.push_back(sized);
    return sized.Quantity;
  }
  int ArticleDelay(int64_t, double) override { return delay_; }
  void Trace(const std::string& Line) override { traces.push_back(Line); }

  std::vector<TCbnProposalRequest> proposals;
  std::map<int64_t, std::vector<int64_t>> marks;
  std::vector<std::string> traces;

 private:
  const TCbnArticleState& article_;
  int delay_;
  int64_t counter_ = 100;
};

TCbnLine Need(int64_t Id, int Day, double Qty) {
  TCbnLine line;
  line.Id = Id;
  line.Code = "L" + std::to_string(Id);
  line.NeedDay = kToday + Day;
  line.Ordered = Qty;
  line.Sens = -1;
  return line;
}
TCbnLine Receipt(int64_t Id, int Day, double Qty) {
  TCbnLine line = Need(Id, Day, Qty);
  line.Sens = 1;
  return line;
}
TCbnLine Sale(int64_t Id, int Day, double Qty) {
  TCbnLine line = Need(Id, Day, Qty);
  line.SalesOrder = true;
  return line;
}

struct TExpectedProposal {
  double Quantity;
  int Day;  // need day, relative to today
  bool Covered;
  std::string Origin;
  std::vector<int64_t> Pegged;  // lines marked with its number; empty for none
};

struct TNettingCase {
  const char* Name;
  double Stock, Minimum, Lot;
  int Period, Delay;
  bool Detailed, SeparateLate, Pegged;
  std::vector<TCbnLine> Lines;
  std::vector<TExpectedProposal> Expected;
  double FinalStock;
  const char* Traced;  // the start of a trace line expected, or nullptr
};

}  // namespace

TEST(MrpNetting, WorkedExamples) {
  const std::vector<TCbnLine> grouped{Need(1, 1, 4), Need(2, 2, 8), Sale(3, 4, 5), Receipt(4, 12, 20)};
  const std::vector<TCbnLine> withReceipt{Need(1, 1, 4), Need(2, 2, 8), Receipt(3, 3, 20)};
  TCbnLine bes = Need(7, 2, 6);
  bes.ComponentNeed = true;
  bes.OriginCode = "VC0042";
  bes.Link = 77;
  TCbnLine pdp = Need(1, 1, 4);
  pdp.MasterSchedule = true;
  const std::vector<TNettingCase> cases{
      {"no line below the minimum", 5, 8, 0, 0, 0, false, false, false, {}, {{3, 0, false, "Stock mini", {}}}, 8,
       nullptr},
      {"no line at the minimum", 8, 8, 0, 0, 0, false, false, false, {}, {}, 8, nullptr},
      {"grouped within the period", 10, 0, 0, 7, 0, false, false, false, grouped, {{7, 2, false, "", {2, 3}}}, 20,
       nullptr},
      {"detailed lines", 10, 0, 0, 7, 0, true, false, false, grouped,
       {{2, 2, false, "", {2}}, {5, 4, false, "", {3}}}, 20, nullptr},
      {"lot size raises the grouped proposal", 10, 0, 10, 7, 0, false, false, false, grouped,
       {{10, 2, false, "", {2, 3}}}, 23, nullptr},
      {"first shortage covered by a receipt within the lead time", 10, 0, 0, 7, 5, false, false, false, withReceipt,
       {}, 18, "  Ressource pour couvrir le stock mini"},
      {"receipt after the lead time stops the grouping as covered", 10, 0, 0, 7, 0, false, false, false,
       withReceipt, {{2, 2, true, "", {2}}}, 20, "  Stock < Mini, recherche si ressource déjà passée : L3 "},
      {"only the first shortage looks for a receipt", 10, 0, 0, 7, 10, true, false, false,
       {Need(1, 1, 4), Need(2, 2, 8), Receipt(3, 3, 20), Need(4, 5, 30), Receipt(5, 6, 40)},
       {{12, 5, false, "", {4}}}, 40, nullptr},
      {"late needs grouped with future ones", 0, 0, 0, 7, 0, false, false, false, {Need(1, -3, 5), Sale(2, 2, 4)},
       {{9, -3, false, "", {1, 2}}}, 0, nullptr},
      {"late needs apart", 0, 0, 0, 7, 0, false, true, false, {Need(1, -3, 5), Sale(2, 2, 4)},
       {{5, -3, false, "", {1}}, {4, 2, false, "", {2}}}, 0, nullptr},
      {"a master-schedule line first nets from 0", 10, 3, 0, 0, 0, false, false, false, {pdp},
       {{4, 1, false, "", {1}}}, 0, nullptr},
      {"a pegged article keeps its need's origin and is not grouped", 0, 0, 0, 7, 0, false, false, true,
       {bes, Sale(8, 3, 2)}, {{6, 2, false, "VC0042", {7}}, {2, 3, false, "L8", {8}}}, 0, nullptr},
  };
  for (const TNettingCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TCbnArticleState article;
    article.Code = "ART";
    article.Traced = true;
    article.Stock = c.Stock;
    article.Minimum = c.Minimum;
    article.LotSize = c.Lot;
    article.GroupingPeriod = c.Period;
    article.Pegged = c.Pegged;
    TCbnRunState run;
    run.Today = kToday;
    run.DetailedLines = c.Detailed;
    run.SeparateLate = c.SeparateLate;
    TRecordingSink sink(article, c.Delay);
    NetCbnLines(article, run, c.Lines, sink);
    ASSERT_EQ(sink.proposals.size(), c.Expected.size());
    for (size_t i = 0; i < c.Expected.size(); ++i) {
      const TCbnProposalRequest& got = sink.proposals[i];
      const TExpectedProposal& want = c.Expected[i];
      EXPECT_DOUBLE_EQ(got.Quantity, want.Quantity) << i;
      EXPECT_EQ(got.NeedDay, kToday + want.Day) << i;
      EXPECT_EQ(got.Covered, want.Covered) << i;
      EXPECT_EQ(got.OriginCode, want.Origin) << i;
      if (want.Pegged.empty()) {
        EXPECT_EQ(got.PeggingNumber, 0) << i;
      } else {
        ASSERT_NE(got.PeggingNumber, 0) << i;
        EXPECT_EQ(sink.marks[got.PeggingNumber], want.Pegged) << i;
      }
    }
    EXPECT_DOUBLE_EQ(article.Stock, c.FinalStock);
    if (c.Traced)
      EXPECT_TRUE(std::any_of(sink.traces.begin(), sink.traces.end(),
                              [&](const std::string& t) { return t.rfind(c.Traced, 0) == 0; }))
          << c.Traced;
  }
}

TEST(MrpNetting, ProposalCarriesTheShortLinesPartiesAndTheRunsSafetyDays) {
  TCbnLine line = Need(5, 10, 4);
  line.ThirdParty = 12;
  line.Link = 34;
  line.AffairArticle = 56;
  for (bool pegged : {false, true}) {
    SCOPED_TRACE(pegged);
    TCbnArticleState article;
    article.Pegged = pegged;
    TCbnRunState run;
    run.Today = kToday;
    run.SafetyDays = 2;
    TRecordingSink sink(article, 0);
    NetCbnLines(article, run, {line}, sink);
    ASSERT_EQ(sink.proposals.size(), 1u);
    const TCbnProposalRequest& got = sink.proposals[0];
    EXPECT_EQ(got.Offset, 2);
    EXPECT_EQ(got.ThirdParty, 12);
    EXPECT_EQ(got.AffairArticle, 56);
    EXPECT_EQ(got.Link, pegged ? 34 : 0);
    EXPECT_EQ(got.OriginCode, pegged ? "L5" : "");
  }
  // Untraced articles write no trace line.
  TCbnArticleState article;
  TCbnRunState run;
  run.Today = kToday;
  TRecordingSink sink(article, 0);
  NetCbnLines(article, run, {Need(1, 1, 3), Receipt(2, 2, 9)}, sink);
  EXPECT_TRUE(sink.traces.empty());
}

TEST(MrpNetting, EvolutionTraceLine) {
  TCbnArticleState article;
  article.Traced = true;
  article.Stock = 10;
  TCbnLine line = Need(1, 0, 8);
  line.Delivered = 3;
  TRecordingSink sink(article, 0);
  EXPECT_DOUBLE_EQ(CbnLineEvolution(line, article, sink), -5);
  ASSERT_EQ(sink.traces.size(), 1u);
  EXPECT_EQ(sink.traces[0], " L1 Qté -5 Date " + CbnDayText(kToday) + " Evo 5");
  EXPECT_EQ(CbnDayText(kToday).size(), 8u);
  EXPECT_EQ(CbnDayText(0), "");
}

TEST(MrpLotSizing, LotAndMultiples) {
  struct TCase {
    double Need, Lot;
    bool Multiple;
    double Expected;
  };
  for (const TCase& c : std::vector<TCase>{{12, 50, false, 50},
                                           {120, 50, true, 150},
                                           {120, 50, false, 120},
                                           {100, 50, true, 100},
                                           {12, 0, true, 12},
                                           {12, 0, false, 12}}) {
    EXPECT_DOUBLE_EQ(SizeCbnLot(c.Need, c.Lot, c.Multiple), c.Expected) << c.Need << "/" << c.Lot << c.Multiple;
  }
}

TEST(MrpArticlePolicy, ActivityAndTracedCodes) {
  struct TActivity {
    const char* Code;
    TCbnProposalKind Kind;
    bool Made;
    std::string Proposal, Order;
  };
  for (const TActivity& c : std::vector<TActivity>{{"S", TCbnProposalKind::Subcontracting, true, "CBN_STA", "ACS_CDE"},
                                                   {"A", TCbnProposalKind::Purchase, false, "CBN_ACH", "ACH_CDE"},
                                                   {"N", TCbnProposalKind::Purchase, false, "CBN_ACH", "ACH_CDE"},
                                                   {"F", TCbnProposalKind::Manufacturing, true, "CBN_OF", "ACH_CDE"},
                                                   {"", TCbnProposalKind::Manufacturing, true, "CBN_OF", "ACH_CDE"}}) {
    const TCbnActivityPolicy policy = CbnActivityPolicy(c.Code);
    EXPECT_EQ(policy.Kind, c.Kind) << c.Code;
    EXPECT_EQ(policy.Made, c.Made) << c.Code;
    EXPECT_EQ(policy.ProposalCode, c.Proposal) << c.Code;
    EXPECT_EQ(policy.OrderCode, c.Order) << c.Code;
  }
  struct TTrace {
    const char* List;
    const char* Code;
    bool Traced;
  };
  for (const TTrace& c : std::vector<TTrace>{{"AB", "AB", true},
                                             {"AB", "AB12", false},
                                             {"X1; AB ;Y", "AB", true},
                                             {"AB12", "AB", false},
                                             {"", "AB", false},
                                             {"AB;", "", false}}) {
    EXPECT_EQ(IsCbnTraced(c.List, c.Code), c.Traced) << c.List << " / " << c.Code;
  }
}
