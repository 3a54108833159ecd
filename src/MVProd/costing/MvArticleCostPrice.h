// The cost price of an article: its nomenclature exploded for the economic
// quantity of a cost-price header ("DEV"), each node valued from its bought
// components at the header's valuation method, its subcontracted purchase
// and its routing (its subcontracting, labour and machine parts), the
// results written as one TBLligpr line per cost family with the family's
// overhead and margin rates, and the header's totals (value, times, weight,
// largest quantity for the maximum hours, selling price).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Values header PrtId of article ArtId with the nomenclature, economic
// quantity, fixed-quantity flag and valuation method stored in it; the
// value of the economic quantity. Print lines for the detailed report when
// WithPrintLines. A header whose PRT_QTECO is 0 is refused before anything
// is written. Inside the scheduler's task bracket, in one transaction.
double CalcArticleCostPrice(int64_t PrtId, int64_t ArtId, bool WithPrintLines);
// The calculated and accepted selling prices of header PrtId: the sum of
// its lines with their overheads and margins.
void CalcCostPriceSalePrice(int64_t PrtId);

// The cost prices of the active bought or manufactured articles of the
// current site whose codes lie between CodeFrom and CodeTo: per article its
// latest article cost price (a new one when NewCostPrice or none, with
// MetVal and FixedQty), calculated, then sent to the partner
// (UpdatePartner) and its weight written on the partner's article
// (UpdateWeight, while the link is on). Each article commits on its own: a
// failing one is logged "ERREUR SUR CALCUL : ABANDON" and leaves nothing.
// The log lines go to Progress when given, else to the trace window and,
// at the end, into CostPriceLogFile().
void CalcCostPriceBatch(const std::function<void(const std::string& Line)>& Progress,
                        const std::string& CodeFrom, const std::string& CodeTo, int64_t MetVal,
                        bool NewCostPrice, bool FixedQty, bool UpdatePartner, bool UpdateWeight);
// "CalcPrv.txt" in the user's private temporary folder.
std::string CostPriceLogFile();
