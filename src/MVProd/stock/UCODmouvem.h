// The rules of the validated-movement screens and the order-line picker:
// the refusal of deleting an invoiced delivery, the reopening of a
// movement line in the draft movement entry by the kind of its order
// (purchases and sub-contracting stay closed once invoiced), the delivery
// note's selection, and the order's lines grouped one row per article.
#pragma once

#include <cstdint>
#include <string>

#include "TavVcl/foundation/KwSqlText.h"

// "Suppression refusée : BL facturé" when the header carries an invoice
// number (MVT_NUMFAC neither empty nor 0), else empty.
std::string MovementDeleteRefusal(const std::string& InvoiceNumber);

// How a movement line of kind Kind ("ACH", "VTE", "STE", "STA") reopens:
// a refusal ("Opération refusée: BL facturé"), or the draft entry's
// parameter text, or neither when the kind does not reopen.
struct TMovementReopen {
  std::string Refusal, Params;
};
TMovementReopen MovementReopen(const std::string& Kind, int64_t HeaderScmId, const std::string& InvoiceNumber,
                               int64_t CdtId, int64_t CdlId, int64_t MvlId, bool CanEditPrices);

// The delivery note print's selection of movement MvtCode: lines of the
// delivery code PAR_I["VTE_EXP"], the code as a literal.
TSqlText DeliveryNoteWhere(const std::string& MvtCode, TKwDbEngine Engine);

// One row per article of order CdtId (the first line's id and label), by
// article code; with ScmId VTE_RET only the lines of VTE_CDE and VTE_OF.
// Every selected column is grouped or aggregated.
TSqlText OrderArticleHeadsSql(int64_t CdtId, int64_t ScmId, TKwDbEngine Engine);
// The lines of article ArtId in order CdtId, under the same condition.
TSqlText OrderArticleLinesWhere(int64_t ArtId, int64_t CdtId, int64_t ScmId, TKwDbEngine Engine);
