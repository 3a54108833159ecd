// The rules of the sub-contracting shipments (order headers of kind "CSE",
// one line per external OF operation sent to the sub-contractor): the
// receipt of the treated goods through a preparation list (completed in
// the draft entry when the list builder asks for it) and its effect on the
// OF operations, the closing of a shipment or of a line, the search of
// shipments by OF operation code, the closed-shipment filter and the
// refusals of a header's deletion and of an invoiced receipt's reopening.
// The stock and manufacturing routines go through OrderServices().
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ost {
// ENUtypcde: sub-contracting shipments.
inline constexpr int64_t KindCSE = 128;
}  // namespace ost

// Opens the draft entry on preparation list ListId and returns when the
// user has closed it.
using TDraftEntryOpener = std::function<void(int64_t ListId)>;

class TKwCustomQuery;

// The current (edited) shipment line takes OF operation OflId: the
// operation itself, its affair and heading articles, its sub-contracting
// article as the treatment, its OF and routing line, its transfer unit (or
// the treatment's sale unit) and what remains of it to ship: its quantity
// less what lines of that operation already ship (0 or less when fully
// shipped). False for an unknown operation.
bool TakeShipmentOperation(TKwCustomQuery& Line, int64_t OflId);
// The rules of the line's treatment (after an operation was taken): its
// restriction shown, its designation, the price unit from the order unit,
// the supplier's statistics, its family, no tracking, its packaging, its
// taxes and a copy of its multi-dimension record; without a treatment the
// default unit and no record; then the price quantity, "FER", today's
// dates, billable and the header's currency. With ChooseNomenclature (the
// treatment picked in its own lookup) the treatment's nomenclature is
// chosen for the line after its restriction was shown.
void TakeShipmentArticle(TKwCustomQuery& Line, TKwCustomQuery& Header, bool ChooseNomenclature = false);
// The refusal of the current shipment line's post, in the screen's order:
// quantity, discount, delivered above ordered, net price, VAT (unless the
// partner link is on), an OF not launched; empty when it may be posted.
std::string ShipmentLineRefusal(TKwCustomQuery& Line);
// The supplier's article row for the line's supplier, article and
// nomenclature, made once (rank 1, the line's price and units).
void EnsureSupplierArticle(TKwCustomQuery& Line, int64_t SupplierId, int64_t CurrencyId);

// The edited shipment header takes supplier SupplierId's defaults: its
// currency, payment terms, buyer and mode, itself as the invoiced party
// when none, its main address for both addresses and that address's
// carrier and forwarder. The supplier's restriction for STE_CDE is shown
// (its answer does not stop the choice).
void TakeShipmentSupplier(TKwCustomQuery& Header, int64_t SupplierId);

// The receipt of shipment CdtId, CdlId its current line: "Pas de ligne en
// cours" (an abort) when every line is closed; otherwise a receipt list
// (its OF the current line's operation's) is built, completed in Draft
// when the builder asks for it or validated at once, and removed again.
// Only a validated list is recorded: each of its lines' received and
// rejected quantities on its OF operation, and the operation's receipt
// movements. The movement the draft entry made (BROUILLARD_MVTID), 0 when
// none.
int64_t ReceiveShipment(int64_t CdtId, int64_t CdlId, const TDraftEntryOpener& Draft);
// Closes every line of shipment CdtId after its question ("Cet envoi est
// déjà soldé" for a closed one); the header's state follows. False when
// the user said no.
bool CloseShipment(int64_t CdtId);
// Closes line CdlId after its question ("Cette ligne est déjà soldée").
bool CloseShipmentLine(int64_t CdlId);
// The header filter of the OF search: empty for an empty text, else
// "CDT_ID IN(...)" over the shipments with a line whose OF operation code
// contains Text (taken literally), "CDT_ID IN(0)" when none.
std::string ShipmentOFFilter(const std::string& Text);
// The header filter of the closed shipments: empty when they are shown.
std::string ClosedShipmentFilter(bool ShowClosed);
// Why shipment CdtId cannot be deleted (a closed or delivered line, or one
// with movements); empty when it can.
std::string ShipmentDeleteRefusal(int64_t CdtId);
// Why a receipt line of movement MvtId cannot be reopened: "Opération
// refusée: BL facturé" for an invoiced movement; empty otherwise.
std::string ReceiptReopenRefusal(int64_t MvtId);
// The "Doc" cell of the receipt movements: "RETOUR" for a return.
std::string ReceiptKindText(int64_t ScmId);
