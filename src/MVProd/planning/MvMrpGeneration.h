// The generation of firm documents from the proposals a user selected:
// purchase orders and sub-contracting orders (one header per company and
// supplier) and manufacturing orders (one header per proposal), each
// proposal line rewritten in place as its document's line and, for
// sub-contracting and OFs, the needs pegged to it turned into its component
// lines scaled to the quantity the planner set. One generation at a time in
// the installation (a server lock); each document is one transaction, and
// the partner product hears of it once it is stored.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The name of the server lock every generation holds.
extern const char* const kCbnGenerationLockName;

// The kinds the filter has on.
struct TCbnGenerationKinds {
  bool Purchase = false, Subcontracting = false, Manufacturing = false;
};

// Under the generation lock ("Génération en cours par <holder>" when
// another session holds it): refuses, before anything is written, a
// selected purchase or sub-contracting proposal of a kind that is on
// without an existing supplier ("Fournisseur non renseigné"); then
// generates "ACH", "STA", "OF" in that order for the kinds that are on.
// GP_SOCID is the same afterwards, also after a failure. What was made,
// one line per kind separated by "|" ("Commandes d'achat (1) :
// ACH0000001|OF (2) : OF0000001, OF0000002"); empty when nothing was.
std::string ValidateCbnSelection(const TCbnGenerationKinds& Kinds, int64_t Bit);

// One kind: "ACH", "STA", anything else for OF, over the proposals of that
// kind that Bit selects, by company then supplier (a proposal without a
// company takes the session's). The codes of the documents made.
std::vector<std::string> GenerateCbnDocuments(const std::string& Kind, int64_t Bit);

// Sends a generated purchase order to the partner product while TAVVESK is
// on; the exchange area fills it.
inline std::function<void(int64_t CdtId)>& CbnPurchaseOrderExport() {
  static std::function<void(int64_t)> hook;
  return hook;
}
