// The rules of the third parties screens that do not need a window: the
// caption, list filter and list menu of a screen kind ("Tiers=" CL, CL+,
// CPT, TRA, BQU, FO with "Type=" ALL, TRA, TRI for suppliers), the menu
// made for the current third party, the kind bits a save writes, the kind
// of a new address, the order kinds of the order picker's "Mode" and the
// condition of the sub-contracting follow-up's ranges.
#pragma once

#include <cstdint>
#include <string>

#include "TavVcl/foundation/KwSqlText.h"

namespace tie {
// ENUtietype (TIE_TYPE).
inline constexpr int64_t CLI = 1, FOU = 2, PRO = 4, TRA = 8, TRI = 16, CPT = 32, BQU = 64;
// ENUtypadr (ADR_TYPADR).
inline constexpr int64_t AdrCO = 1, AdrCL = 2, AdrFO = 4, AdrBQU = 16;
}  // namespace tie

// What a screen kind shows: its caption, the TIE_TYPE bits it lists (0:
// unknown kind, the list unfiltered), the list menu's definition (the
// carrier tariff entry 100 before the kind's tail) and the kind bits a save
// of this screen rewrites (the others are kept).
struct TThirdPartyKind {
  std::string Caption;
  int64_t Listed = 0;
  std::string Menu;
  int64_t Managed = 0;
};
TThirdPartyKind ThirdPartyKind(const std::string& Kind, const std::string& Type);
// The list's condition "(TIE_TYPE & n)<>0"; empty for 0.
std::string ThirdPartyFilter(int64_t Listed);
// Menu with "$TRANS$" as "N" for a carrier ("X" otherwise) and "$CLIE$"
// as "N" for a customer ("X" otherwise).
std::string ThirdPartyMenu(const std::string& Menu, int64_t TieType);
// The TIE_TYPE a save writes: Old with the kind's managed bits replaced by
// the kind's own bit and those of the ticked radio buttons it manages.
int64_t ThirdPartyTypeBits(const std::string& Kind, int64_t Old, bool Prospect, bool Carrier, bool Forwarder);
// ADR_TYPADR of a new address: client for CL, CL+ and CPT, bank for BQU,
// supplier for FO and TRA.
int64_t ThirdPartyAddressKind(const std::string& Kind);
// The counter of the codes of a new third party of Kind ("CL", "FO", "BQ").
std::string ThirdPartyCounter(const std::string& Kind);

// The order picker's "Mode": the mask of the kinds of its "~"-separated
// items (ENUtypcde) and the caption (the first recognised item's, or
// "Commandes" for several); unknown items are ignored.
struct TOrderKinds {
  int64_t Mask = 0;
  std::string Caption;
};
TOrderKinds OrderKindsOfMode(const std::string& Mode);

// One range of the follow-up's selection: the codes (the "to" takes the
// "from" when empty) compared to Column.
struct TCodeRange {
  std::string From, To;
};
// The condition of the follow-up of sub-contracting shipments: the lines
// of movement code Movement, within the OF article,
// treatment and supplier ranges, open lines only with OpenOnly (SolState
// the closed state). A reversed range aborts with its message
// ("Plage d'article incohérente" ...), the ranges left as they were; an
// empty "to" is set to its "from".
TSqlText FollowUpCondition(int64_t Movement, TCodeRange& OfArticle, TCodeRange& Treatment,
                           TCodeRange& Supplier, bool OpenOnly, int64_t SolState, TKwDbEngine Engine);
