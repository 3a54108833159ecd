// The lines an MRP run writes into the shared order lines: the proposal of
// a net requirement (a manufacturing, purchase or subcontracting proposal
// sized by the article's lot, dated by the need less the safety days) and,
// for an article that is made, one component need per managed component,
// all carrying the component pegging number the proposal holds. Values
// enter the statements as literals of the session's engine, so texts are
// stored as typed (a line break in a designation becomes a blank).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "TavVcl/foundation/KwSqlText.h"
#include "MVProd/planning/MvMrpNetting.h"
#include "MVProd/planning/MvMrpProposals.h"
#include "MVProd/planning/MvMrpState.h"
#include "MVProd/stock/UCODgp.h"

// What the article's proposals need beyond its netting state.
struct TCbnProposalContext {
  int64_t ProposalCode = 0;  // the SCM_ID of CBN_OF, CBN_ACH or CBN_STA
  int64_t Routing = 0;       // CDL_GAT_ID
  int64_t ArticleType = 0;   // ART_TYPE, a FAB article's needs carry no supplier
  TCbnExplosionHooks Explosion;
  bool MasterScheduleOnly = false;  // supplied on the master schedule: its CBN_PDP lines alone are netted
};

// Numbers of the counters drawn in ranges: a refill draws the count asked
// or, when more, a block that doubles at each refill up to 256, so that a
// long run costs a counter statement every few hundred numbers and a short
// one leaves few unused numbers behind it.
class TCbnNumberPool {
 public:
  // The first of Count consecutive numbers of counter Type.
  int64_t Take(const std::string& Type, int64_t Count = 1);
  int Draws = 0;  // counter statements sent

 private:
  struct TRange {
    int64_t Next = 0, End = 0;  // [Next, End)
    int64_t Block = 1;
  };
  std::map<std::string, TRange> FRanges;
};

// What a run keeps between its articles: its counter ranges and the direct
// components of each nomenclature exploded once for a quantity of 1 (the
// explosion leaves out fixed quantities, so its totals scale with the
// quantity).
struct TCbnRunCache {
  TCbnNumberPool Numbers;
  TCbnExplosionHooks Explosion;
  // The company parameter CBN_QTECOFAB, read at the first made article.
  std::string EconomicQtyRule;
  bool EconomicQtyRuleRead = false;
  // The statements of the article's preparation and netting (its STOCK
  // line, its proposals and their needs) kept to go as one request at the
  // end of its netting, or when many are kept.
  TSqlText Pending;
  int PendingCount = 0;
  // The rows of the proposals and needs gathered for one INSERT, which
  // goes into Pending before the next statement kept.
  std::vector<TSqlText> LineRows;
  bool HoldProposals = false;  // set while an article is netted
  // The pegging numbers of covered lines (line, number) not yet written:
  // one statement for all of them when the pending statements go.
  std::vector<std::pair<int64_t, int64_t>> Pegs;
  // The articles whose simulated dates were reset with their level's.
  std::set<int64_t> DatesReset;
  // What the lead times are computed from, read once per article and
  // supplier record (the rows do not change during the run).
  struct TDelays {
    std::map<int64_t, TArticleDelayRule> Rules;
    std::map<int64_t, int> SupplierLinks;
  };
  std::shared_ptr<TDelays> Delays = std::make_shared<TDelays>();
  // The netted articles whose feasibility pass waits to run with others of
  // their level, in netting order.
  std::vector<int64_t> FeasibilityPending;
  // The nomenclature and routing of the level's articles, read with the level.
  std::map<int64_t, std::pair<int64_t, int64_t>> Lookups;
  std::set<int64_t> FeasibilityPendingSet;
};
std::shared_ptr<TCbnRunCache> NewCbnRunCache();

// GetArticleDelay of Article for Record and Quantity, asked once per run.
int CbnArticleDelay(const TCbnRunState& Run, int64_t Article, int64_t Record, double Quantity);

// Sends Statement, or keeps it in Run's cache to go with the next batch.
void CbnSendOrKeep(const TCbnRunState& Run, const TSqlText& Statement);
// Keeps rows of proposals and needs (rows of every column either writes)
// to go as one INSERT with the rows kept before them.
void CbnKeepLines(const TCbnRunState& Run, const std::vector<TSqlText>& Rows);
// Sends what Run's cache keeps.
void CbnFlush(const TCbnRunState& Run);

// The feasibility pass of the netted Article with its summary: kept to run
// with the other articles of its level (a few hundred at a time) when Run
// has a cache, at once otherwise.
void CbnDeferFeasibility(const TCbnRunState& Run, int64_t Article);
// Runs the feasibility passes kept. A proposal whose needs go to an
// article kept runs them first, so that each pass sees the lines it saw
// when run right after its article's netting.
void CbnFeasibilityFlush(const TCbnRunState& Run);

// The simulated dates of the open lines of Articles reset to their need
// dates, then those of the OFs made for an order line set to the line's, as
// NetCbnArticle does first for its article; with a run cache, in one
// request for all, and their nettings then skip it.
void CbnResetSimulatedDates(const TCbnRunState& Run, const std::vector<int64_t>& Articles);

// The next number of counter Type for Run (through its cache when it has one).
int64_t CbnNumber(const TCbnRunState& Run, const std::string& Type, int64_t Count = 1);

// Writes the proposal of Request for Article (lot sizing, lead time by
// GetArticleDelay, component needs unless covered or bought) and returns
// its quantity; the proposal's code is "PRO" and 7 digits. The proposal and
// its needs go to the server as one batch: while NetCbnArticle nets with a
// run cache, with the article's other statements at the end of its netting.
double AddCbnProposal(const TCbnArticleState& Article, const TCbnRunState& Run, const TCbnProposalContext& Context,
                      const TCbnProposalRequest& Request);

// Appends Line to the run's trace file (none when its path is empty).
void CbnTrace(const TCbnRunState& Run, const std::string& Line);
// One line of the trace file File (none for an empty name), ended by CR
// LF like the program's other logs: mode "N" starts the file anew, any
// other appends.
void CbnTraceLine(const std::string& File, const std::string& Mode, const std::string& Line);

// A quantity as the traces write it ("%g").
std::string CbnNumberText(double Value);

// A designation as stored: carriage returns become blanks, line feeds go.
std::string CbnLineText(std::string_view Text);

// The netting's sink on the database: pegging numbers from the counter
// "CBN", the covered lines marked with theirs, proposals by AddCbnProposal
// and trace lines appended to the run's trace file.
class TCbnDatabaseSink : public ICbnNettingSink {
 public:
  TCbnDatabaseSink(const TCbnArticleState& Article, const TCbnRunState& Run, const TCbnProposalContext& Context)
      : FArticle(Article), FRun(Run), FContext(Context) {}
  int64_t NextPeggingNumber() override;
  void MarkPegged(int64_t Number, const std::vector<int64_t>& Ids) override;
  double AddProposal(const TCbnProposalRequest& Request) override;
  int ArticleDelay(int64_t SupplierRecord, double Quantity) override;
  void Trace(const std::string& Line) override;

 private:
  const TCbnArticleState& FArticle;
  const TCbnRunState& FRun;
  const TCbnProposalContext& FContext;
};

// Nets Article on the database: its open lines' simulated dates reset,
// the OFs made for an order line moved to that line's need date, the
// lines read in netting order (the period condition of the run applying
// to sales-order lines) and NetCbnLines run over them with the database
// sink.
void NetCbnArticle(TCbnArticleState& Article, const TCbnRunState& Run, const TCbnProposalContext& Context);
