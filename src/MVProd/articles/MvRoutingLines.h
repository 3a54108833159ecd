// The routines on routing operations that screens and the data exchange
// call without a screen: copying the operations of one routing into
// another (a duplicated routing, an inserted routing, a variant routing
// kept in step with its parent), inserting one operation or model,
// carrying a changed operation model over to the operations made from it,
// totalling a routing's time along its links, and building a cumulated
// routing from a nomenclature's exploded time lines. Each routine writes in
// one transaction of the session: a failure leaves nothing of it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class TKwCustomQuery;

// The routing valuation, installed by the costing area's registrar.
struct TRoutingValuation {
  // Valuation of a routing or an operation, given the parameter text
  // "Mode=VGAM;GatID=…" or "Mode=VGAL;GalID=…". Not installed: routings are
  // written without being valued.
  std::function<void(const std::string& Params)> ValoRoutingLine;
  // The economic quantity of routing GatId for article ArtId; not
  // installed: Default.
  std::function<double(int32_t GatId, int32_t ArtId, double Default)> GetEconomicQty;
};
TRoutingValuation& RoutingValuation();

// The code ("HC", "HM", "MIN", "SEC") of a time unit stored as its value
// of ENUuniliggam; empty for 0 or an unknown value.
std::string TimeUnitCode(int64_t Value);

// Copies the operations of routing Source (not deleted, in number order)
// with their time lines and tools into routing Target, then renumbers the
// target's ranks 1, 2 ... Modes: "GAT" keeps every copied column, numbers
// included; "InsertGam" numbers the copies on from the target's highest
// number by 10; "DEC" copies only the operations declined "TOT", over the
// copy an earlier run made of each (found by GAL_GAL_IDORI), whose time
// lines and tools are replaced.
void CopyRoutingLines(int32_t Source, int32_t Target, const std::string& Mode);
// Copies the operation Source stands on (a model or any operation) with its
// time lines and tools into routing Target, numbered after the target's
// highest by 10, with coefficient Coef and GAL_GAL_IDMOD naming the source.
// The new operation's GAL_NUMOP; the caller renumbers the ranks.
int32_t CopyRoutingLine(int32_t Target, TKwCustomQuery& Source, double Coef);
// Carries model operation Model (type, label, work centre, sub-contract
// article, price, time lines and tools) over to operation Target, or with
// Target 0 to every operation made from it whose GAL_REPORT is ticked; each
// routing touched is valued again.
void PropagateModelOperation(int32_t Model, int32_t Target);
// The first operation of the chain of links from Operation (GAL_GAL_ID);
// 0 when Operation has no link. The walk stops on an operation already met.
int32_t FindLinkRoot(int32_t Operation);
// Hours of routing Routing: operations linked start-to-start or
// finish-to-finish to the same first operation count only their longest
// time, the others their whole time.
double RoutingTotalTime(int32_t Routing);
// A new routing of article Article made of the cumulated time lines that
// the nomenclature print prepared for user UserCode: one operation per
// work centre in code order numbered 10, 20 ..., each with the time lines
// of every component scaled to its quantity. Asks before adding a routing
// beside the article's current one; ends with "Gamme créée".
void CreateCumulativeRouting(int32_t Nomenclature, int32_t Article, const std::string& UserCode);
