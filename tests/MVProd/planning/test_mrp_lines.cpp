// The proposal and component need lines written on the project's schema.
#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <string>
#include <vector>

#include "../business/BusinessTest.h"
#include "MVProd/planning/MvMrpLines.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/stock/UCODgp.h"
#include "TavVcl/session/KwRtItems.h"
#include "platform/rtl/DateUtils.h"

TKwRtEnuItem* ENUetatligcd();
TKwRtEnuItem* ENUmetdestk();

namespace {

TDataFields Component(int32_t Art, double PerUnit, int32_t SubNomenclature, const char* Kind, const char* Method) {
  TDataFields d;
  d.ArtId = Art;
  d.QtUnit = PerUnit;
  d.NotIdIndi = SubNomenclature;
  d.Kind = Kind;
  d.MetDestk = ENUmetdestk()->GetIntVal(Method);
  return d;
}

class MrpLines : public mvtest::BusinessTest {
 protected:
  // An explosion in memory: nomenclature 1 holds A managed (2 per unit),
  // B not managed (1 per unit, 3 days) made of C (4 per unit of B), and S
  // supplied by the subcontractor.
  void SetUp() override {
    BusinessTest::SetUp();
    if (HasFatalFailure()) return;
    a = Article("A"), b = Article("B"), c = Article("C"), s = Article("S");
    nomenclatures = {{1, {Component(a, 2, 0, "G", "S"), Component(b, 1, 20, "N", "S"),
                          Component(s, 1, 0, "G", "F")}},
                     {20, {Component(c, 4, 0, "G", "S")}}};
    context.ProposalCode = Scm("CBN_OF");
    context.Explosion.DirectComponents = [this](int32_t Nomenclature, double Quantity) {
      std::vector<TDataFields> out;
      for (TDataFields d : nomenclatures[Nomenclature]) {
        d.QtTotal = d.QtUnit * Quantity;
        out.push_back(d);
      }
      return out;
    };
    context.Explosion.ArticleDelay = [this](int32_t Article, double) { return Article == b ? 3 : 0; };
    run.Header = 7;
    run.Today = static_cast<int>(EncodeDate(2026, 3, 10));
  }

  TCbnArticleState Made(const std::string& Code, const std::string& Label) {
    TCbnArticleState art;
    art.Article = Article(Code, {.Label = Label});
    art.Designation = Label;
    art.Nomenclature = 1;
    return art;
  }
  std::vector<std::string> Line(int64_t Art) {
    return Cells("SELECT CDL_CODE, CDL_QTCOM, CDL_QTOLD, CDL_CBNIDP, CDL_CBNIDF, CDL_PRADEC, CDL_DESI, CDL_CODEORI "
                 "FROM TBLligcomde WHERE CDL_ART_ID=%d",
                 {Art});
  }
  bool DatedOn(int64_t Art, int Day) {
    return Cells("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_ART_ID=%d AND CDL_DATNEG=%s AND CDL_DATSIM=%s",
                 {Art, CbnDayText(Day), CbnDayText(Day)})
               .at(0) == "1";
  }
  int Needs() {
    return std::stoi(Cells("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_SCM_ID=%d", {Scm("CBN_BES")}).at(0));
  }

  int64_t a = 0, b = 0, c = 0, s = 0;
  std::map<int32_t, std::vector<TDataFields>> nomenclatures;
  TCbnProposalContext context;
  TCbnRunState run;
};

}  // namespace

TEST_F(MrpLines, AMadeProposalWritesItsNeedsUnderOnePeggingNumber) {
  // The designation keeps both quotes; its line break becomes a blank.
  TCbnArticleState art = Made("P1", "Vis 'M4' \"inox\"\r\nlongue");
  TCbnProposalRequest request{.Quantity = 10, .NeedDay = run.Today + 20, .Offset = 2, .OriginCode = "VC'1",
                              .PeggingNumber = 555};
  EXPECT_DOUBLE_EQ(AddCbnProposal(art, run, context, request), 10);
  const std::vector<std::string> proposal = Line(art.Article);
  ASSERT_EQ(proposal.size(), 8u);
  EXPECT_EQ(proposal[0].substr(0, 3), "PRO");
  EXPECT_EQ(proposal[0].size(), 10u);
  EXPECT_DOUBLE_EQ(std::stod(proposal[1]), 10);
  EXPECT_DOUBLE_EQ(std::stod(proposal[2]), 10);
  EXPECT_EQ(proposal[3], "555");
  const std::string pegging = proposal[4];
  EXPECT_NE(pegging, "0");
  EXPECT_EQ(proposal[5], "");
  EXPECT_EQ(proposal[6], "Vis 'M4' \"inox\" longue");
  EXPECT_EQ(proposal[7], "VC'1");
  const int start = run.Today + 18;
  const int lead = GetArticleDelay(art.Article, 0, 10);
  EXPECT_TRUE(DatedOn(art.Article, start));

  // A 20 and C 40 (three days earlier) on stock, S settled; all pegged to the proposal.
  struct TWant {
    int64_t Art;
    double Quantity;
    int Day;
    const char* State;
    double Settled;
  };
  for (const TWant& w : std::vector<TWant>{{a, 20, start - lead, "FER", 0},
                                           {c, 40, start - lead - 3, "FER", 0},
                                           {s, 10, start - lead, "SOL", 10}}) {
    SCOPED_TRACE(w.Art);
    const std::vector<std::string> need =
        Cells("SELECT CDL_CODE, CDL_QTCOM, CDL_CBNIDP, CDL_ETAT, CDL_QTSOL, CDL_CODEORI, CDL_CDT_ID FROM TBLligcomde "
              "WHERE CDL_ART_ID=%d AND CDL_SCM_ID=%d",
              {w.Art, Scm("CBN_BES")});
    ASSERT_EQ(need.size(), 7u);
    EXPECT_EQ(need[0].substr(0, 3), "BES");
    EXPECT_DOUBLE_EQ(std::stod(need[1]), w.Quantity);
    EXPECT_EQ(need[2], pegging);
    EXPECT_EQ(need[3], std::to_string(ENUetatligcd()->GetIntVal(w.State)));
    EXPECT_DOUBLE_EQ(std::stod(need[4]), w.Settled);
    EXPECT_EQ(need[5], "VC'1");
    EXPECT_EQ(need[6], "7");
    EXPECT_TRUE(DatedOn(w.Art, w.Day));
  }
  EXPECT_EQ(Needs(), 3);
}

TEST_F(MrpLines, CoveredAndPurchaseProposalsWriteNoNeedAndSizeByTheLot) {
  struct TCase {
    const char* Code;
    bool Covered, Made;
    double Lot;
    bool Multiple;
    double Quantity, Written;
    const char* Pradec;
  };
  for (const TCase& k : std::vector<TCase>{{"COV", true, true, 0, false, 12, 12, "X"},
                                          {"ACH", false, false, 50, false, 12, 50, ""},
                                          {"MUL", false, false, 50, true, 120, 150, ""}}) {
    SCOPED_TRACE(k.Code);
    TCbnArticleState art = Made(k.Code, k.Code);
    art.Made = k.Made;
    art.LotSize = k.Lot;
    art.Multiple = k.Multiple;
    TCbnProposalRequest request{.Quantity = k.Quantity, .NeedDay = run.Today, .Covered = k.Covered};
    EXPECT_DOUBLE_EQ(AddCbnProposal(art, run, context, request), k.Written);
    const std::vector<std::string> proposal = Line(art.Article);
    ASSERT_EQ(proposal.size(), 8u);
    EXPECT_DOUBLE_EQ(std::stod(proposal[1]), k.Written);
    EXPECT_EQ(proposal[4], "0");
    EXPECT_EQ(proposal[5], k.Pradec);
  }
  EXPECT_EQ(Needs(), 0);
}

namespace {

// P made of A (2 per unit, its own managed nomenclature) and B (1 per
// unit, not managed, bought with 3 days) made of C (4 per unit of B).
class MrpDatabaseLines : public MrpLines {
 protected:
  void SetUp() override {
    MrpLines::SetUp();
    if (HasFatalFailure()) return;
    const int64_t unit = Row("INSERT INTO TBLunite (UNI_CODE, UNI_DESI, UNI_ARRO) VALUES ('U', 'U', 0)", {});
    const int64_t rule = Rule("R3");
    Sql("UPDATE TBLreggest SET RGE_DELAPP=3 WHERE RGE_ID=%d", {rule});
    const int64_t sub = Article("BSUB", {.Rule = rule});
    art = Made("P", "P");
    const auto header = [&](int64_t Art, const char* Managed) {
      return Row("INSERT INTO TBLtetnomenc (NOT_ART_ID, NOT_QTLOT, NOT_GERE) VALUES (%d, 1, %s)", {Art, Managed});
    };
    const int64_t top = header(art.Article, ""), ofA = header(a, "X"), ofB = header(sub, "");
    const auto line = [&](int64_t Not, int Index, int64_t Art, double Qty, int64_t Indi) {
      Row("INSERT INTO TBLlignomenc (NOL_NOT_ID, NOL_INDEX, NOL_ART_ID, NOL_QTCOM, NOL_QTLOT, NOL_UNI_ID, "
          "NOL_PCCHUTE, NOL_NOT_IDINDI, NOL_QTFIXE, NOL_TYPE, NOL_METDESTK, NOL_ART_IDCHUT, NOL_DESI) VALUES (%d, %d, "
          "%d, %g, 0, %d, 0, %d, 0, 1, 1, 0, '')",
          {Not, Index, Art, Qty, unit, Indi});
    };
    line(top, 1, a, 2, ofA);
    line(top, 2, sub, 1, ofB);
    line(ofB, 1, c, 4, 0);
    art.Nomenclature = top;
    context.Explosion = DatabaseExplosionHooks();
  }
  // The need lines of Component: quantity, pegging number and code of
  // each, by code.
  std::vector<std::string> NeedsOf(int64_t Component) {
    std::vector<std::string> cells;
    for (const auto& row : Sel("SELECT CDL_QTCOM, CDL_CBNIDP, CDL_CODE FROM TBLligcomde WHERE CDL_ART_ID=" +
                               std::to_string(Component) + " AND CDL_SCM_ID=" + std::to_string(Scm("CBN_BES")) +
                               " ORDER BY CDL_CODE"))
      cells.insert(cells.end(), row.begin(), row.end());
    return cells;
  }
  TCbnArticleState art;
};

}  // namespace

TEST_F(MrpDatabaseLines, TheNomenclatureOnTheDatabaseGivesTheSameNeeds) {
  TCbnProposalRequest request{.Quantity = 10, .NeedDay = run.Today + 20, .PeggingNumber = 1};
  AddCbnProposal(art, run, context, request);
  const std::string pegging = Line(art.Article).at(4);
  EXPECT_NE(pegging, "0");
  const int start = run.Today + 20 - GetArticleDelay(art.Article, 0, 10);
  for (const auto& [component, qty, day] : std::vector<std::tuple<int64_t, double, int>>{{a, 20, start}, {c, 40, start - 3}}) {
    SCOPED_TRACE(component);
    const std::vector<std::string> need = NeedsOf(component);
    ASSERT_EQ(need.size(), 3u);
    EXPECT_DOUBLE_EQ(std::stod(need[0]), qty);
    EXPECT_EQ(need[1], pegging);
    EXPECT_TRUE(DatedOn(component, day));
  }
  EXPECT_EQ(Needs(), 2);
}

TEST_F(MrpDatabaseLines, ARunExplodesANomenclatureOnceAndDrawsItsNumbersInRanges) {
  run.Cache = NewCbnRunCache();
  context.Explosion = run.Cache->Explosion;
  AddCbnProposal(art, run, context, {.Quantity = 10, .NeedDay = run.Today + 20, .PeggingNumber = 1});
  // The nomenclature gone, the run's second proposal still has its needs,
  // for its own quantity.
  Exec("DELETE FROM TBLlignomenc");
  AddCbnProposal(art, run, context, {.Quantity = 5, .NeedDay = run.Today + 30, .PeggingNumber = 2});
  const std::vector<std::string> ofA = NeedsOf(a), ofC = NeedsOf(c);
  ASSERT_EQ(ofA.size(), 6u);
  ASSERT_EQ(ofC.size(), 6u);
  EXPECT_DOUBLE_EQ(std::stod(ofA[0]), 20);
  EXPECT_DOUBLE_EQ(std::stod(ofA[3]), 10);
  EXPECT_DOUBLE_EQ(std::stod(ofC[0]), 40);
  EXPECT_DOUBLE_EQ(std::stod(ofC[3]), 20);
  // Each proposal's needs share its component pegging number; the codes
  // follow each other: A then C for the first proposal, then the second's.
  std::vector<std::string> proposals;
  for (const auto& row : Sel("SELECT CDL_CBNIDF, CDL_CODE FROM TBLligcomde WHERE CDL_ART_ID=" +
                             std::to_string(art.Article) + " ORDER BY CDL_CODE"))
    proposals.insert(proposals.end(), row.begin(), row.end());
  ASSERT_EQ(proposals.size(), 4u);
  EXPECT_EQ(ofA[1], proposals[0]);
  EXPECT_EQ(ofC[1], proposals[0]);
  EXPECT_EQ(ofA[4], proposals[2]);
  EXPECT_NE(proposals[0], proposals[2]);
  EXPECT_EQ(std::vector<std::string>({ofA[2], ofC[2], ofA[5], ofC[5]}),
            std::vector<std::string>({"BES0000001", "BES0000002", "BES0000003", "BES0000004"}));
  EXPECT_EQ(std::vector<std::string>({proposals[1], proposals[3]}),
            std::vector<std::string>({"PRO0000001", "PRO0000002"}));
  // A range left over is not given to anyone else: the counter stands past it.
  EXPECT_GE(NextJeton("BES"), 5);
}
