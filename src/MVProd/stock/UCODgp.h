// The general stock rules that orders, transfers, draft movements, packing
// and manufacturing orders call: stock and available quantities of an
// article or a stock line (TBLstock less the picks of TBLstotemp), the
// site-mask condition of stock-like rows, the restrictions of a movement
// code on a record, the multi-dimension value of a row, the current
// nomenclature of an article, the company-address picker; the valuation,
// weight, tax, lead-time, due-date and working-day routines; the parcel
// numbering and the printing of label batches. Plain functions over the
// data session and the process-wide parameters (CalcStock, GP_MASKTAV,
// GP_MASKSOC, MaskDestock, GP_SOCMETVAL, TVA_RTV_ID ...). The routines read
// the commercial-management product's tables (ARTICLES, PRODUITS ...) only
// while the partner link is on (MvLinkActive); off, their share is 0.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "TavVcl/foundation/KwSqlText.h"
#include "platform/rtl/DateUtils.h"

class TKwCustomQuery;
class TKwField;
class TStringList;

// ---- quantities and site masks

// Stock of the article (rows whose STK_ETAT shares a bit with CalcStock,
// parcel level 0, nomenclature NotId, site SiteId when non-zero) less the
// pending picks (STT_FLAG 0); with a list, that list's own earlier picks
// (flag 2 by STT_QTOLD, flag 1 by what they lost) added back with GiveBack,
// else taken off again.
double SumAvailableQty(int64_t ArtId, int64_t NotId, int64_t SiteId, int64_t ListId, bool GiveBack);
// The same for the stock row Stock is on (0 without a row), its picks
// counted by STT_STK_ID.
double StockLineAvailableQty(TKwCustomQuery& Stock, int64_t ListId, bool GiveBack);
// Stock of the article over the user's sites (StockArticleFilter), of
// nomenclature NotId when non-zero, with a list's own picks given back or
// taken off; SiteId is not used.
double SumStockQty(int64_t ArtId, int64_t NotId, int64_t SiteId, int64_t ListId, bool GiveBack);
// The condition on Prefix ("STK", "STT") rows of the article that the
// user's site mask GP_MASKTAV sees; when that mask reaches beyond the
// company's GP_MASKSOC, the rows of the articles sharing its ART_LIS too.
TSqlText StockArticleFilter(std::string_view Prefix, int64_t ArtId);
// The same for the site mask Mask in place of GP_MASKTAV (a screen's own
// site filter).
TSqlText StockArticleFilter(std::string_view Prefix, int64_t ArtId, int64_t Mask);

// Temporary-stock quantity of the article: stock in the destockable states
// (MaskDestock) less the pending picks; with a list, Mode "S" gives the
// list its held (flag 2) and changed (flag 1) picks back, any other mode
// takes them off.
double GetStoTempQty(char Mode, int64_t ArtId, int64_t SiteId, int64_t ListId, int64_t NotId);
// STK_QTRES and STK_QTTEMP of every stock row of the article the user sees,
// from its reservations in TBLstotemp.
void UpdateStockReserved(int64_t ArtId);

// ---- restrictions and records

// True when movement ScmId may go on for record RecordId of the table of
// Prefix ("ART", "TIE"): the record's restriction set (Prefix_RTJ_ID)
// holds no row for the code, or one that does not cancel. Its text is
// shown ("Avertissement" or "ABANDON"), or with RESTRICTION_SILENTMODE set
// kept in RESTRICTION_MSG (the silent mode holds for one call).
bool CheckRestriction(int64_t ScmId, int64_t RecordId, const std::string& Prefix);
// The multi-dimension id and article of Row's current record by its
// prefix, the article's default value when the row has none; true when
// the id is non-zero.
bool GetRowMdim(TKwCustomQuery& Row, int64_t& MdmId, int64_t& ArtId);
// The row's multi-dimension value as one "name=value" line per item;
// nullptr when it has none or its record is missing or duplicated.
std::unique_ptr<TStringList> GetMdimText(TKwCustomQuery& Row);
// The live nomenclature of the article with the highest index that has
// started; 0 when none.
int64_t GetCurrentNomenclature(int64_t ArtId);
// The company-address picker FRMseladrsoc on the addresses of the current
// company for kind "AdrSoc" (and "AdrSit", the own-site buttons); the
// chosen address into Field.
void SelectCompanyAddress(TKwField* Field, const std::string& Kind);

// ---- prices, weights, taxes, delays and dates

// The article's price by valuation method Method (an ENUmetval value; 0:
// the company's GP_SOCMETVAL); a stock line with a positive STK_PRIX wins.
// PriceUnit receives the price's unit, and with UnitId the price is
// brought to that unit. Extra names the partner column of CHPAR.
double GP_CherchePrix(const std::string& Context, int64_t ArtId, int64_t NotId, int64_t CurrencyId,
                      int64_t UnitId, int64_t StkId, int64_t Method, int64_t& PriceUnit, double Quantity,
                      const std::string& Extra);
// The article's weight from the partner's article; 0 when none.
double GP_CherchePoids(const std::string& Context, int64_t ArtId);
// Target's TAX_IDTPF and TAX_IDTVA (prefixes of the records, "CDL_") from
// the article and Source's invoiced third party's VAT regime: an exempt
// regime gets TAX_IDEXO.
void GetArticleTaxes(TKwCustomQuery& Source, TKwCustomQuery& Target, TKwCustomQuery* ThirdParty,
                     TKwCustomQuery* Article);
// Lead time in days of the article for Quantity: the manufacturing rule
// of a made article, else the supplier link's delay or the management
// rule, fixed or proportional.
int GetArticleDelay(int64_t ArtId, int64_t TiaId, double Quantity);
// What GetArticleDelay computes an article's lead time from: the rule that
// applies (the manufacturing rule of a made article, else the management
// rule), read once for callers that ask it for many quantities.
struct TArticleDelayRule {
  bool Found = false;  // the article exists
  bool Made = false;   // a made article: no supplier link's delay
  double Days = 0, PerQuantity = 0;
  bool Proportional = false;
};
TArticleDelayRule ArticleDelayRule(int64_t ArtId);
// The delay of supplier link TiaId (TIA_DELAI), 0 for none.
int SupplierLinkDelay(int64_t TiaId);
// GetArticleDelay from the article's Rule and its supplier link's delay
// (SupplierDelay, 0 for none).
int ArticleDelayFor(const TArticleDelayRule& Rule, int SupplierDelay, double Quantity);
// The due date of payment terms: Fixed when set, else from Base by the
// cut-off day, months (to a day within the month reached) and days.
TDateTime CalcDueDate(int Days, int Months, int CutOffDay, TDateTime Base, TDateTime Fixed);
// With WorkingOnly, the Count-th working day after (before, for a negative
// count) Date, a weekend date moved to Monday for 0. Without, Count comes
// back as the signed number of working days crossed.
TDateTime AddWorkingDays(int& Count, bool WorkingOnly, TDateTime Date);
// CDL_BSFAIS of one order line (its id as text), or with "/T" of every OF
// header and sales line, rolled up from its component lines.
void UpdateOFFeasibility(const std::string& Line);
// Always true: every movement's line prices may be changed.
bool CanEditMoveLinePrices(TKwCustomQuery* Header, TKwCustomQuery* Lines, bool Asking);
// Asks the new net price of the movement line Lines is on and brings its
// amounts to it; a negative price aborts with "Nouveau prix incorrect".
void ChangeMoveLinePrice(TKwCustomQuery* Header, TKwCustomQuery& Lines);

// ---- parcel labels

// ETT_COLIS1 and ETT_COLIS2 of Batch's current record from its pattern
// ETT_COLISF ("#N" first number + i, "#I" i + 1, "#T" the parcel count),
// and with Lines one TBLligetq row per parcel.
void CreateLabelLines(TKwCustomQuery& Batch, bool Lines);
// Prints batch EttId with its format's report (report variable vETT_ID);
// ETT_COUNT raised when the report answers that it printed.
void PrintLabels(int64_t EttId);
