// The import dispatcher of the partner interface (MV_Import) and its
// imports: families and sub-families, units, depots, articles, purchase
// orders, stock, third parties and their addresses, sales orders,
// enumerated lists, payment codes, transport modes, a third party's
// delivery address, affairs, companies and sites, and the sub-families of
// one family for the user's list. Each
// copies the partner's rows into the production tables with statements
// that join both databases (PartnerTable); a production row keeps the
// identifier of its source row. The dispatcher is installed when the
// program starts.
#pragma once

#include <string>

// The partner function "MV_Import": "RET=OK", then for each code of Table
// (codes joined by "|", matched without regard to case against FIC, DEP,
// UNI, ART, ACH, STK, TIE, VTE, ENU, CRG, MTR, ADL, AFF, SOC, ASF) its
// import, in the order written, each in a transaction of its own: a
// failing statement raises with that import undone and the earlier ones
// kept. An unknown code is skipped. "Purge" = "P" (with case) empties the
// target first.
void MvImport(const std::string& Params, std::string& Result);

// The imports, each on the current session. Purge as in MvImport.
void PartnerImportFamilies(const std::string& Purge);
void PartnerImportUnits(const std::string& Purge);
// Row by row; "|LocIdDef=<LOC_ID>" appended to Result for each main depot
// (the production location of the partner's depot).
void PartnerImportDepots(std::string& Result);
void PartnerImportThirdParties(const std::string& Purge);
// Types and values are inserted only; a value is known by its type and
// label.
void PartnerImportEnumerations();
// Row by row: each payment mode's memo holds a line "<rate × 100>% par
// <label>" per instalment (rate 0 when missing), joined by CR LF.
void PartnerImportPaymentCodes(const std::string& Purge);
void PartnerImportTransportModes(const std::string& Purge);
// The main delivery address of the third party TieId copied into the
// address AdrId; nothing without one. Both must be whole numbers.
void PartnerImportDeliveryAddress(const std::string& TieId, const std::string& AdrId);
void PartnerImportAffairs(const std::string& Purge);
void PartnerImportCompanies();
// The stock of the articles ArtIDs (production identifiers joined by ",",
// or "T" for all) replaced by the partner's: its lots and serial numbers
// brought into TBLlot, the stock rows of the listed articles that have a
// partner identifier (with "T", of the session's sites, and those without
// a site mask) deleted, then one stock row per article, depot, lot and
// serial of V_STOCK_ARTICLES_LOTSERIE, sent in batches (the first row,
// then 100 rows a batch); a depot listed in the company parameter
// STK_DEPBLQ (quoted codes joined by ",") blocks its rows, else the
// serial's state, then the lot's, applies. Then the articles' minimum
// quantities from the main depot, and with the Boolean parameter
// STK_DIVERS the free text of the partner's stock document line into each
// lot or serial stock row. Affairs are left out. The states production gave
// its rows (a control, a block, a release) stay on the partner's quantity
// of the same article, location, lot and serial, as far as it goes, while
// the partner's own state is available.
void PartnerImportStock(const std::string& ArtIDs);
// The articles of the partner ("T", "D" for those changed since the last
// article import, or production identifiers joined by ","), in the fixed
// sequence of statements: units, new articles, extension rows, values,
// inactive articles, minimum quantities and sub-families of the
// selection, the mapped extension columns (TBLparechmv rows IMP_ART /
// ARTICLES_P / JOIN, every column checked first: an unknown one refuses
// the import before anything is written), supplier articles, price
// breaks, units of services and of routing lines. RgeIdDef is the
// management rule of articles that have none.
void PartnerImportArticles(const std::string& ArtIDs, const std::string& RgeIdDef, const std::string& Purge);
// The open purchase orders of the articles ArtIDs ("T" for all): the
// imported lines (movement 26) of the user's sites deleted (with "T", the
// purchase orders' headers too), a header (kind 4, reference "IMPMV") for
// each new document number, then a line for each article line still to
// receive (PLAQTE above PLAQTETRANSFO) of an open order; received
// quantity PLAQTETRANSFO × PLACOEFFUA.
void PartnerImportPurchaseOrders(const std::string& ArtIDs);
// The open sales orders of the user's company (MV_ETAB_USR) for the
// articles ArtIDs ("T" for all), of the series LstSouch (quoted codes
// joined by ","; an empty list is refused): the imported lines (movement
// 27) of the user's sites deleted (with "T", the company's sales-order
// headers too), a header (kind 2) for each new number from its article
// and text lines, then the lines (types L and T, and C with the company
// parameter CBN_SYNNOM "O") by descending article level, with their saved
// MRP link (TBLcbntra); then the lines' OF links, their nomenclature and
// routing flags, and each order's OF coverage CDT_ASSOF unless
// DISABLE_MAJASSOF.
void PartnerImportSalesOrders(const std::string& ArtIDs, const std::string& LstSouch);
// The sub-families of type "S" of the partner family AfmId replace the
// rows of TBLtmptab of the user USER_COLID.
void PartnerImportSubFamilies(const std::string& AfmId);
