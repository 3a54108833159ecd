// The preparation of one article for the MRP netting: its proposal kind by
// activity, its lot size, lead time and grouping period by its type and
// rules, its supplier by rank or by its latest order, whether its stock is
// counted, and its starting stock recorded as the run's STOCK line; and the
// partner's minimum stock of an article.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "MVProd/planning/MvMrpLines.h"
#include "MVProd/planning/MvMrpState.h"

// One row of the level's article statement: the article and its
// management and manufacturing rules' columns.
struct TCbnArticleRow {
  int64_t Article = 0;
  std::string Code, Designation;
  int64_t SalesUnit = 0, Family = 0, MdimRecord = 0, Location = 0;  // Location: RFA_LOC_ID
  int64_t Type = 0;             // ART_TYPE
  std::string ActivityCode;     // ART_CODEACTI
  double Minimum = 0;           // ART_RGE_QTMIN
  double RuleLot = 0;           // ART_RGE_QTECO
  int RuleDelay = 0, RulePeriod = 0;
  std::string RuleSupplier;     // ART_RGE_TIECDE: a rank, "D" or empty
  int64_t SupplyMethod = 0;     // ART_RGE_APPRO
  double MadeLot = 0;           // ART_RFA_QTECO
  int MadeDelay = 0, MadePeriod = 0;
  int64_t FollowUp = 0;         // ART_RFA_MSUIV
  double Stock = 0;             // ART_QTSTOCK
};

// Sets Article and Context from Row for Run (counting the article in the
// run's counter) and writes the article's STOCK line.
void PrepareCbnArticle(const TCbnArticleRow& Row, TCbnRunState& Run, TCbnArticleState& Article,
                       TCbnProposalContext& Context);
// The same without the STOCK line (CbnStockValues gives its values).
void PrepareCbnArticleState(const TCbnArticleRow& Row, TCbnRunState& Run, TCbnArticleState& Article,
                            TCbnProposalContext& Context);

// The nomenclature and routing of the level's Articles (each with its
// ART_NOT_ID), as GetArticleNomenclature and GetArticleRouting answer
// them, read in a few statements for the whole level into Run's cache;
// PrepareCbnArticle takes them from there. Nothing without a cache or with
// DEBUG on (the routing's look-up then shows its message per article).
// The latest valid nomenclature of each article of Articles (of every
// article when Articles is empty), added to Out where it has none yet.
void CbnLatestNomenclatures(const std::vector<int64_t>& Articles, std::map<int64_t, int64_t>& Out);
void CbnReadLevelLookups(const TCbnRunState& Run, const std::vector<std::pair<int64_t, int64_t>>& Articles);

// The sum of the partner's minimum thresholds of the article over its
// depots of no third party on the session's sites, read while the partner
// link is on; Default when it is off, or the sum is 0 or missing.
double GetPartnerMinStock(int64_t Article, double Default);
