// The rules of the routing editor, its where-used tree and the operators'
// booking assignment, kept apart from their screens so that each can be
// run on the database alone: numbering of new operations and routing
// indexes, the checks on an operation's number and link, the cancelling of
// links to later operations, the questions asked before a routing or an
// operation is deleted, the revaluation of a routing, the nodes of the
// where-used tree and the form each opens, and the replacement of an
// operator's assigned operations from the selection bits of the picker.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The number of a new operation of Routing: the next multiple of ten above
// the highest number of its operations not deleted; 10 in an empty routing.
int32_t NextOperationNumber(int32_t Routing);
// The rank of a new time line of Operation: one above its highest rank,
// deleted lines included (their rank is never reused); 1 for the first.
int32_t NextTimeLineRank(int32_t Operation);
// The index of a new routing of Article: 0 for its first routing, else the
// highest index + 1. Deleted headers count: their index is never reused.
int32_t NextRoutingIndex(int32_t Article);
// Why operation Operation of Routing may not be posted with Number and
// Link (GAL_GAL_ID, 0 for none; Link is checked only when LinkChanged);
// empty when it may.
std::string OperationPostError(int32_t Routing, int32_t Operation, int32_t Number, int32_t Link,
                               bool LinkChanged);
// Walks the operations of Routing in number order and sets to 0 every link
// that does not name an operation met earlier in the walk; the numbers of
// the operations changed, in that order.
std::vector<int32_t> CancelForwardLinks(int32_t Routing);
// The message shown for the numbers CancelForwardLinks returned.
std::string ForwardLinksMessage(const std::vector<int32_t>& Numbers);

// Whether an order line or a live nomenclature refers to Routing.
bool RoutingInUse(int32_t Routing);
// Whether an operation of a manufacturing order not settled was made from
// routing operation Operation.
bool OperationInUse(int32_t Operation);
// Asks before routing Routing is deleted when it is in use; false when the
// delete must be abandoned. Ask returns true for "Oui".
bool ConfirmRoutingDelete(int32_t Routing, const std::function<bool(const std::string&)>& Ask);
// Asks before operation Operation is deleted, VariantMode being the
// editor's ("M", "F" or empty); false when the delete must be abandoned.
bool ConfirmOperationDelete(int32_t Operation, const std::string& VariantMode,
                            const std::function<bool(const std::string&)>& Ask);

// Values routing Routing of article Article again through the valuation
// hook, with its economic quantity and latest cost-price record; nothing
// when no valuation is installed. Returns the economic quantity.
double RevalueRouting(int32_t Routing, int32_t Article);

// A node of the where-used tree: Id 0 and an empty Kind for a heading;
// Kind "NOT" (nomenclature), "RFA" (manufacturing rule) or "GAM" (routing).
struct TDataCasEmploi {
  int32_t Id = 0;
  std::string Kind;
  std::string Text;
};
// The nodes, headings included, of where routing Id (Mode "GAT") or
// operation model Id (Mode "GAM") is used, in the tree's order; empty
// when it is used nowhere.
std::vector<TDataCasEmploi> RoutingWhereUsed(const std::string& Mode, int32_t Id);
// The form name and parameter text a double click on Node opens; empty
// names for a heading. Raises "Veuillez sélectionner un élément valide"
// for an unknown kind.
std::pair<std::string, std::string> WhereUsedTarget(const TDataCasEmploi& Node);

// The operations assigned to operator Operator that belong to OFs not
// settled, as a list of identifiers separated by commas.
std::string OperatorPreselection(int32_t Operator);
// Replaces the assignment of operator Operator by the operations whose
// OFL_SELUSR holds Bit, and clears that bit everywhere. With none selected,
// Ask decides (true for "Oui": the assignment is emptied; false: left as
// it is). One transaction: a failure leaves the former assignment. True
// when the assignment was replaced.
bool AssignOperatorOperations(int32_t Operator, int64_t Bit, const std::function<bool(const std::string&)>& Ask);
