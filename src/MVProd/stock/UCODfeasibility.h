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
// Called each time a pass finds its article's lock (or one of its articles'
// locks) held by another session, before it asks again.
extern std::function<void()> FeasibilityLockWaitHook;
