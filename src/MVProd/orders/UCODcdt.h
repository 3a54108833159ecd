// The business rules of order documents, applied by the order screens and
// by batch code to the records they hold or by SQL on the server: the
// quantity of a line in its price unit and its money amounts, the defaults
// of a new line and of a header taken from its third party, the copy of an
// address, the link of a line with its origin line, the characteristic
// dimensions of a document header, the deletion of a header, the delivery
// state of headers computed from their lines, and the closing of a line
// and its cancellation. None of them posts a record the caller holds,
// except where said. What they need of the areas above orders goes through
// OrderServices() (MvOrderServices.h).
#pragma once

#include <cstdint>
#include <string_view>

class TKwCustomQuery;

// Values of the enumerations the rules set and compare.
namespace ord {
// ENUetatligcd (CDL_ETAT).
inline constexpr int64_t LineDEV = 1, LineFER = 2, LineSOL = 8, LinePAR = 2048;
// ENUetatcde (CDT_ETATCDE).
inline constexpr int64_t HeaderNonLivree = 1, HeaderEnCours = 2, HeaderSoldee = 4;
// ENUtypcde (CDT_TYPCDE).
inline constexpr int64_t KindCV = 2, KindCHF = 8192;
// ENUtyparticle (CDL_TYPEART): services.
inline constexpr int64_t ArticlePRE = 64;
}  // namespace ord

// The quantity of the current record in its price unit: Kind "MVL" sets
// MVL_QTPRIX and MVL_QTFAC of a movement line, "LIL" changes nothing, any
// other kind sets CDL_QTPRIX of an order line (RoundQtyUnit from the order
// unit to the price unit).
void CalcLineQtPrix(std::string_view Kind, TKwCustomQuery& Line);
// The net price and amounts of the record being edited (Prefix "CDL" or
// "MVL"; nothing otherwise, nor outside an edit state): the discount
// clamped to 0..100, the order line's total times CDL_COEFCH (1 when 0 or
// less), a movement line's MVL_HTDEV and MVL_HTEUR in the base currency.
// An unknown currency of a movement line aborts the caller's operation.
void CalcLineAmounts(std::string_view Prefix, TKwCustomQuery& Line);

// The current line of Line filled from its kind TypeCde, the header, its
// article (restriction, nomenclature, units, packaging ...) and its third
// party (statistics codes and taxes, except for a costing).
void InitOrderLine(TKwCustomQuery& Header, TKwCustomQuery& Line, int64_t TypeCde);
// The line's label, units, family, tracking, packaging, type and
// multi-dimension record from its article CDL_ART_ID.
void SetLineArticleDefaults(TKwCustomQuery& Line);
// The header's tax, currency, collaborator, operating mode, addresses and
// carriers from its ordering third party; the invoiced third party becomes
// the ordering one when it is not set. Restrictions only inform.
void InitOrderHeaderFromThirdParty(TKwCustomQuery& Header);
// A posted copy of address AdrId with ADR_MID 0; its ADR_ID, 0 when the
// address does not exist.
int64_t DuplicateAddress(int64_t AdrId);
// CDL_MIDORI, CDL_CDL_MID and CDL_TIE_ID of Line's current record from
// its origin line: the line of the document CDL_CODEORI with the same
// article, else any line of that document. Nothing without a table, at
// its end, or with an empty origin code.
void LinkOriginLine(TKwCustomQuery* Line);
// Opens the characteristic-dimension record of the header (column
// <Prefix>_CDM_ID; a blank record is made, stored and the header posted
// when it has none) in FRMcaractdim; for an order header ("CDT") the
// footer calculation "CALCUL PIED" is then queued 20 seconds ahead for the
// current user.
void EditOrderCaractDim(std::string_view Prefix, TKwCustomQuery& Header);
// Handler of the deferred task "CALCUL PIED"; it has no effect.
void CalcOrderFooterTask(int64_t CdtId, int64_t SitId, int64_t TypeCde);
// The before-delete rule of an order header: refused ("Suppression
// interdite") when a line was delivered or returned, or is partly
// delivered (PAR) or closed (SOL); otherwise, once the user
// confirms, its lines and characteristic record are deleted in one
// exchange, the header being deleted by the caller. No: a silent abort.
void DeleteOrderHeader(TKwCustomQuery& Header, TKwCustomQuery& Lines);
// CDT_ETATCDE of the headers listed (identifiers separated by ","; empty
// items and 0 skipped) from their lines other than services, for the
// movement codes STE_CDE (its lines only), STA_TSTK and STA_TTIE; nothing
// for another code. "Soldée" when every counted line is closed, "En cours"
// when something was delivered, "Non livrée" otherwise and without a
// counted line. A text that is no identifier raises before any write.
void UpdateOrderHeaderState(std::string_view HeaderIds, int64_t ScmId);
// Closes an open line (FER or PAR: SOL, the rest to deliver as CDL_QTSOL)
// or cancels its closing (PAR when something was delivered, else FER;
// CDL_QTSOL 0), after the user's confirmation unless Silent; then the
// header's delivery state, except for the codes SOF_CSTK and ACS_RES.
void ToggleOrderLineSolde(int64_t LineId, bool Silent);
