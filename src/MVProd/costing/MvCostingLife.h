// The life of a costing: the initial values of a new costing header, its
// variants (codes "<base>-<n>"), the sub-costings that components with a
// model of their own get, the copy of a costing's data, the states that
// follow from the sub-costings and from the choice among variants, the sum
// lines of the costing sheet, and the deletion of what hangs on a costing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TKwCustomQuery;

// The costing's code up to its first "-" (the whole code without one).
std::string CostingBaseCode(const std::string& Code);

// Kind CHF, the next "CHF" counter code, state "A chiffrer", no origin,
// coefficient 1, on the header record being inserted; not posted.
void InitCostingHeader(TKwCustomQuery& Header);
// CDL_ART_ID and CDL_DESI of the line in edit from model MdcId's article;
// not posted.
void SetLineArticleFromModel(TKwCustomQuery& Line, int64_t MdcId);
// A costing for model MdcId copied from ParentCdtId's header, with its
// head line for Qty; its id, 0 when MdcId is 0.
int64_t CreateSubCosting(int64_t ParentCdtId, int64_t MdcId, double Qty);
// A new variant of costing CdtId (the next "-<n>" of its base code) with
// its head line, values and hand-entered components, in one transaction;
// its id.
int64_t CreateCostingVariant(int64_t CdtId);
// SrcCdtId's values and lines copied onto DstCdtId in one transaction, the
// copied lines pointing at the copy's own head and sum lines.
void CopyCostingData(int64_t SrcCdtId, int64_t DstCdtId);
// "Calculé" when every sub-costing of the costing's components is
// calculated (or it has none), else "Partiel" (ENUetatcde values).
int64_t GetSubCostingsState(int64_t CdtId);
// The costings of group ChgId the user chooses among those in States
// (ENUetatcde values; empty: the calculated ones), as a list of ids joined
// by ","; aborts when the choice is empty or two of them share a base code.
void SelectGroupCostings(int64_t ChgId, std::string& CdtIds, const std::vector<int64_t>& States = {});
// The chooser of SelectGroupCostings: the chosen ids joined by "," (the
// tests replace it).
using TCostingIdsChooser = std::function<std::string(const std::string& Message, const std::string& BrowseFields,
                                                     const std::string& IdField, const std::string& Filter)>;
TCostingIdsChooser& CostingIdsChooser();
// The other variants of each costing of CdtIds (ids joined by ",") and
// their base costing set to "Soldée".
void CloseOtherVariants(const std::string& CdtIds);
// The result lines under head line ParentLineId between the sum line
// above rank Rang and the next sum line below it attached to the latter.
void AttachLinesToSum(int64_t ParentLineId, int Rang);
// CDL_TOTLIG of a sum line from the result lines attached to it.
void UpdateSumLineTotal(int64_t SumLineId);
// What hangs on a costing (Kind "CDT", LineId its head line) or on one of
// its lines (Kind "CDL"): operations, cost prices, lines and entered
// values, the values entered for posts kept; in one transaction.
void DeleteCostingData(const std::string& Kind, int64_t LineId, int64_t CdtId);
