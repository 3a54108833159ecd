// The availability and feasibility of an article: its available stock in
// the counted states and the user's sites, and the projection of that
// stock through its open order lines in due-date order (supplies before
// requirements on one date), with each requirement's feasibility state and
// the supply pegged to it. The pegging is a pure pass over the lines read;
// the caller writes its results under the article's feasibility lock, and
// the summary of the net-requirements calculation when asked.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "TavVcl/foundation/KwSqlText.h"

// ---- the pure pass

// The part a movement code plays in the pass.
enum class TFeasibilityRole {
  Requirement,    // VTE_CDE, SOF_RES, VTE_BES: counted in the feasible stock and pegged
  ProposedNeed,   // CBN_BES: pegged only
  OpeningStock,   // CBN_STK: neither
  Supply,         // any other code that changes stock
};
struct TFeasibilityLine {
  int64_t Id = 0;
  double Qty = 0;  // signed: what remains, positive entering stock
  TFeasibilityRole Role = TFeasibilityRole::Supply;
  std::string Code;  // CDL_CODE
};
// What the pass writes on a line.
struct TFeasibilityResult {
  double Simulated = 0;  // CDL_QTSIM: the projected stock after the line
  double Feasible = 0;   // CDL_QTFAIS: the stock left after the requirements
  int64_t State = 0;     // CDL_BSFAIS: 1 covered, 2 partial, 4 missing; 0 off requirements
  int64_t GroupId = 0;   // CDL_CDL_IDGRP: the covering supply's line
  std::string Cover;     // CDL_CODERESS: its code, "STK" for stock, empty for none
};
// Stock Stock projected through Lines (in their order); one result per line.
std::vector<TFeasibilityResult> PegFeasibility(double Stock, const std::vector<TFeasibilityLine>& Lines);

// ---- on the database

// The available quantity of the article: the stock lines in the states of
// PAR_I["CalcStock"] on the sites of PAR_I["GP_MASKMS"], imported first
// from the partner with DoImport when the link is on.
double CalcStock(int64_t ArtId, bool DoImport);
// The pass for the article under its feasibility lock, writing every line
// taken (CDL_QTSIM, CDL_QTFAIS, CDL_BSFAIS, CDL_GFLAG, CDL_CDL_IDGRP,
// CDL_CODERESS), lines due after Horizon (0: none) left out, and with
// ExcludeOfOrigins the open OF made for a line of the same article and
// that line. With WriteSummary and some proposal quantity, its TBLcbnrecap
// row. The stock it started from.
double CalcFeasibility(int64_t ArtId, bool DoImport, bool WriteSummary, double Horizon, bool ExcludeOfOrigins);
// The pass of CalcFeasibility without partner imports, date limit or
// exclusion, for each of Articles in their order, with the summary when
// WriteSummary: every article's lock taken first, all in one request (none
// taken while another session holds one: the pass waits), their stock, lines and
// summary quantities read in one statement each, and the writes sent a few
// hundred statements a request. The results are those of one pass per
// article as long as no pass changes the lines another article's pass reads.
// The stock each article's pass started from.
std::map<int64_t, double> CalcFeasibilities(const std::vector<int64_t>& Articles, bool WriteSummary);
// The name of the server lock a pass for the article holds.
std::string FeasibilityLockName(int64_t ArtId);

// ---- the parts of a pass, for a caller that holds lines of its own

// The movement codes a pass gives a role or sums, read once.
struct TFeasibilityCodes {
  TFeasibilityCodes();
  int64_t Sale, OfNeed, SaleNeed, ProposedNeed, OpeningStock;
  std::vector<std::pair<std::string, int64_t>> Summed;  // code, identifier
};
// One article's pass: its start stock, its lines in the pass's order (by
// need date, supplies before requirements on one date, then by line), their
// sums by movement code for the summary, and the results of each.
struct TFeasibilityPass {
  int64_t Article = 0;
  double Stock = 0;
  std::vector<TFeasibilityLine> Lines;
  std::map<std::string, double> Sums;
  std::vector<TFeasibilityResult> Results;
  // A line of movement code Scm: its role by that code, counted in the sums.
  void Add(TFeasibilityLine Line, int64_t Scm, const TFeasibilityCodes& Codes);
  void Run() { Results = PegFeasibility(Stock, Lines); }
  double Projected() const;
  bool HasSummary() const;
};
// The lines a pass takes, as the statement of CalcFeasibilities takes them
// (FeasibilityCondition), on a line's values; the parameters read once.
class TFeasibilityFilter {
 public:
  TFeasibilityFilter();
  bool Takes(int64_t Scm, double Ordered, double Delivered, int64_t State, int64_t OfState, int64_t SiteMask) const;
  // The codes whose lines it may take.
  std::vector<int64_t> Codes() const;

 private:
  std::vector<int64_t> FEvolving, FAlways;
  int64_t FSettled, FOfSettled, FSites;
};
TSqlText FeasibilityCondition();
// The flag a pass sets on the lines it takes (and clears on the article's
// others of the session's sites).
int64_t FeasibilityLineFlag();
// The start stock of each of Articles (CalcStock's, no import), in one
// statement; an article without stock is missing.
std::map<int64_t, double> FeasibilityStocks(const std::vector<int64_t>& Articles);
// The TBLcbnrecap rows of the passes that have one, in their order, 250 an
// insert (their minimum and economic quantities read in one statement).
std::vector<TSqlText> FeasibilitySummaries(const std::vector<const TFeasibilityPass*>& Passes);
// The feasibility locks of Articles for the scope: taken in one request
// (none while another session holds one: it waits, with a growing pause)
// and given back together.
class TFeasibilityLockSet {
 public:
  explicit TFeasibilityLockSet(const std::vector<int64_t>& Articles);
  ~TFeasibilityLockSet();
  TFeasibilityLockSet(const TFeasibilityLockSet&) = delete;
  TFeasibilityLockSet& operator=(const TFeasibilityLockSet&) = delete;

 private:
  std::vector<std::string> FNames;
  bool FHeld = false;
};
// Called each time a pass finds its article's lock (or one of its articles'
// locks) held by another session, before it asks again.
extern std::function<void()> FeasibilityLockWaitHook;
