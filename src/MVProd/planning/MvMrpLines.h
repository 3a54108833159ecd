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
  // What the lead times are computed from, read once per article and
  // supplier record (the rows do not change during the run).
  struct TDelays {
    std::map<int64_t, TArticleDelayRule> Rules;
    std::map<int64_t, int> SupplierLinks;
  };
  std::shared_ptr<TDelays> Delays = std::make_shared<TDelays>();
  // The nomenclature and routing of the level's articles, read with the level.
  std::map<int64_t, std::pair<int64_t, int64_t>> Lookups;
};
std::shared_ptr<TCbnRunCache> NewCbnRunCache();

// GetArticleDelay of Article for Record and Quantity, asked once per run.
int CbnArticleDelay(const TCbnRunState& Run, int64_t Article, int64_t Record, double Quantity);

// The next number of counter Type for Run (through its cache when it has one).
int64_t CbnNumber(const TCbnRunState& Run, const std::string& Type, int64_t Count = 1);

// A proposal as the run plans it: the quantity sized by the lot, its lead
// time, its need day (the request's less the offset), the lead time its
// start is dated by (the lead time, else the article's own) and its
// component needs (none when covered or bought).
struct TCbnProposalPlan {
  double Quantity = 0;
  int Lead = 0, Day = 0, StartDelay = 0;
  std::vector<TCbnComponentNeed> Needs;
};
TCbnProposalPlan PlanCbnProposal(const TCbnArticleState& Article, const TCbnRunState& Run,
                                 const TCbnProposalContext& Context, const TCbnProposalRequest& Request);

// What the lines of a run take from the session (company, site, sites) and
// the movement codes and states they are written with, read once.
struct TCbnLineSession {
  TCbnLineSession();
  int64_t Company, Site, Mask;
  int64_t NeedCode, StockCode;  // CBN_BES, CBN_STK
  int64_t OnStock, MadeType, Firm, Settled;
};

// A component need of a proposal as its line is written, but for its
// pegging number, code and multi-dimension copy: what a run holds of it
// until the need's article is netted.
struct TCbnNeedLine {
  int64_t Article = 0, Tracab = 0, Conso = 0, Destock = 0, SubNomenclature = 0;
  int64_t Mdim = 0;  // the nomenclature line's multi-dimension record, copied for the line
  int64_t Rounding = 0, Unit = 0, Supplier = 0, Brand = 0, RoutingLine = 0, NomenclatureLine = 0;
  int64_t State = 0, AffairArticle = 0;
  bool Neutralised = false;
  double Quantity = 0, Settled = 0;
  int Day = 0;
  std::string Designation, OriginCode;
};
TCbnNeedLine CbnNeedLine(const TCbnArticleState& Article, const TCbnProposalContext& Context,
                         const TCbnProposalPlan& Plan, const TCbnComponentNeed& Need,
                         const TCbnProposalRequest& Request, const TCbnLineSession& Session);

// The columns a component need, a proposal and a STOCK line are written
// with, and their values in that order: a need whose pegging number is
// Pegging, code number Code and multi-dimension copy Mdim; the proposal of
// Request with its pegging numbers (Request's and Components, that of its
// needs, 0 without), code number Code and copy Mdim; the article's STOCK
// line with its copy Mdim.
const std::vector<std::string>& CbnNeedColumns();
const std::vector<std::string>& CbnProposalColumns();
const std::vector<std::string>& CbnStockColumns();
std::vector<TSqlArg> CbnNeedValues(const TCbnNeedLine& Need, const TCbnRunState& Run, int64_t Pegging, int64_t Code,
                                   int64_t Mdim, const TCbnLineSession& Session);
std::vector<TSqlArg> CbnProposalValues(const TCbnArticleState& Article, const TCbnRunState& Run,
                                       const TCbnProposalContext& Context, const TCbnProposalPlan& Plan,
                                       const TCbnProposalRequest& Request, int64_t Components, int64_t Code,
                                       int64_t Mdim, const TCbnLineSession& Session);
std::vector<TSqlArg> CbnStockValues(const TCbnArticleState& Article, const TCbnRunState& Run, int64_t Mdim,
                                    const TCbnLineSession& Session);
// One INSERT of Rows (values of Columns) into TBLligcomde.
TSqlText CbnInsertLines(const std::vector<std::string>& Columns, const std::vector<std::vector<TSqlArg>>& Rows);

// Writes the proposal of Request for Article (lot sizing, lead time by
// GetArticleDelay, component needs unless covered or bought) and returns
// its quantity; the proposal's code is "PRO" and 7 digits. The proposal and
// its needs go to the server as one batch.
double AddCbnProposal(const TCbnArticleState& Article, const TCbnRunState& Run, const TCbnProposalContext& Context,
                      const TCbnProposalRequest& Request);

// Appends Line to the run's trace file (none when its path is empty).
void CbnTrace(const TCbnRunState& Run, const std::string& Line);
// One line of the trace file File (none for an empty name), ended by CR
// LF like the program's other logs: mode "N" starts the file anew, any
// other appends.
void CbnTraceLine(const std::string& File, const std::string& Mode, const std::string& Line);

// The codes the netting views (the parameter SCM_VUECBN, "(1,2,3)"), as
// numbers, in their order.
std::vector<int64_t> CbnViewedCodeIds();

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
// sink, each proposal written as it is made.
void NetCbnArticle(TCbnArticleState& Article, const TCbnRunState& Run, const TCbnProposalContext& Context);
