// The planner's review of the MRP's proposals before they become documents:
// the validation list's filter turned into one condition (or refused with
// its message), each user's selection bit set and cleared by one statement
// that leaves the other users' bits alone, the deletion of a proposal with
// the needs pegged to it, and the grouping of an article's selected
// proposals into the one with the smallest id, exactly over the proposals
// the list shows, each article in one transaction.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "TavVcl/foundation/KwSqlText.h"

// The filter row of the validation screen as the user left it.
struct TCbnProposalFilter {
  bool Purchase = false, Subcontracting = false, Manufacturing = false;  // PAR_CBNACH / STA / OF
  std::string ArticleFrom{}, ArticleTo{};  // codes of the two article lookups
  int64_t ArticleFromId = 0, ArticleToId = 0;
  int FirstDay = 0, LastDay = 0;  // earliest-start bounds (day numbers); 0: no bound
  std::string FamilyFrom{}, FamilyTo{};  // accounting family codes
  int64_t FamilyFromId = 0, FamilyToId = 0;
  std::string SubFamilyFrom{}, SubFamilyTo{};  // the partner's sub-family texts
  int64_t Company = 0;  // PAR_SOC_IDSEL; 0 and 1: every company
};

// The ids (joined with ",") of the articles whose partner sub-family lies
// in [First, Last] and that the article and family clauses keep; empty for
// none.
using TCbnSubFamilyArticles = std::function<std::string(const std::string& First, const std::string& Last,
                                                        const TSqlText& ArticleClauses,
                                                        const TSqlText& FamilyClauses)>;
// The database's: the partner's ARTICLES (the screen passes it only while
// the link is on).
std::string CbnSubFamilyArticles(const std::string& First, const std::string& Last, const TSqlText& ArticleClauses,
                                 const TSqlText& FamilyClauses);

// The list's condition (without WHERE) over TBLligcomde with the article as
// LJ1 and its family as LJ3: the run header, the kinds, then the article,
// date and family ranges, the company above 1. A first article or family
// alone becomes the whole range (written back into Filter). Refusals, as
// MsgAbort: "Sélection non valide" (no kind), "Plage d'article incohérente",
// "Plage de date non valide" (an end before the start; an end of 0 is no
// bound), "Plage de famille incohérente". With both sub-family bounds and
// SubFamilies (empty: the bounds are ignored) the article clauses become the partner's articles (none:
// nothing is listed) and the family clauses are dropped.
TSqlText CbnProposalCondition(TCbnProposalFilter& Filter, int64_t Header, const TCbnSubFamilyArticles& SubFamilies);

// The FROM part the condition is written for.
TSqlText CbnProposalFrom();

// CDT_ID of the MRP's proposal header (kind JETON, reference "CBN"); 0
// when no run made one.
int64_t CbnProposalHeader();

// Toggles Bit of the proposal's CDL_SELUSR. Setting it refuses a purchase
// or sub-contracting proposal whose supplier does not exist ("Fournisseur
// non renseigné") and a proposal to shift ("Proposition non validable,
// consultez l'évolution de stock :\n\rRessource existante à décaler").
// True when the bit is now set.
bool ToggleCbnProposal(int64_t CdlId, int64_t Bit);
// Sets (Select) or clears Bit on every proposal Condition keeps; setting
// skips the proposals to shift (CDL_PRADEC "X").
void MarkCbnProposals(const TSqlText& Condition, int64_t Bit, bool Select);

// Deletes a proposal and the needs pegged to it (CDL_CBNIDP = its
// CDL_CBNIDF), in one transaction.
void DeleteCbnProposal(int64_t CdlId);
// The needs pegged to the proposal (nothing when its CDL_CBNIDF is 0).
void DeleteCbnDependentLines(int64_t CdlId);

// Per article, the proposals that Condition keeps and Bit selects summed
// into the one with the smallest id (an OF proposal re-decomposed "M"), the
// others deleted with their pegged needs; each article in one transaction.
// "Pas de lignes sélectionnées" (MsgAbort) when none. The articles merged.
int GroupCbnProposals(const TSqlText& Condition, int64_t Bit);
// Kept takes Quantity; the proposals Others are deleted with their needs.
void MergeCbnArticleProposals(int64_t Kept, const std::vector<int64_t>& Others, double Quantity);
