// The entry points through which the rest of the client reaches the
// commercial-management product (the partner): the imports (MV_Import,
// idle while the partner link MvLinkActive is off), the exports
// (MV_Export, whatever the link), the purges of what the article import
// marked as deleted (MV_Purge), and the local work around the exchange:
// the purge of every movement, the saved MRP links of sales lines, the
// partner's import report, the state of costings turned into partner
// documents, the partner's "used by production" flag of an article, the
// company check of an article and the database triggers. Each builds one
// call text and calls MvCall; the imports give back the return text, empty
// while the link is off.
#pragma once

#include <cstdint>
#include <string>

// ---- imports
// Purge "P" purges every movement first; stops with "Vous devez définir une
// règle de gestion par défaut : ABANDON" without a default rule.
std::string MvImportArticles(const std::string& Purge, const std::string& ArtIDs);
std::string MvImportThirdParties(const std::string& Purge, const std::string& Mode);
std::string MvImportStocks(const std::string& ArtIDs);
std::string MvImportPurchases(const std::string& ArtIDs);
// The MRP links of the sales lines saved first (SaveCbnLinks).
std::string MvImportSales(const std::string& ArtIDs);
// The partner's depots; stores LocIdDef as LOC_ID_DEF and gives it (0 with
// the link off); "Dépot principal non trouvé" on a failure.
int64_t MvImportDepots();
std::string MvImportEnums(const std::string& Purge);
std::string MvImportCRG(const std::string& Purge);
std::string MvImportMTR(const std::string& Purge);
// The delivery address AdrID of third party TieID; the answer is dropped.
void MvImportADL(int64_t TieID, int64_t AdrID);
std::string MvImportUnits(const std::string& Purge);
std::string MvImportAffairs(const std::string& Purge);
// The full import, then the stock verification; a failed step stops with
// its return text. With OpenResult, VerifyResultFile() is opened.
void MvImportAllAndVerify(bool OpenResult);
// Mode "P": every movement purged first (after its question); then the
// articles and the third parties imported.
void MvSyncBase(const std::string& Mode);
// "VerifRes.csv" in the user's data folder, which the verification writes.
std::string VerifyResultFile();

// ---- exports (the return text; a failure is shown as the rules of each say)
std::string MvExportPurchaseOrder(int64_t CdtID);
// Mode "A" or "R", Action "C" or "A".
std::string MvExportOF(int64_t CdlID, const std::string& Mode, const std::string& Action);
std::string MvExportReservation(const std::string& Reference, const std::string& Component,
                                const std::string& CompanyCode, double Quantity, double Date);
std::string MvExportSOF(const std::string& Code, int64_t CdlIdOf);
std::string MvExportProduction(const std::string& Reference, const std::string& Component,
                               const std::string& CompanyCode, double Quantity, double Date);
std::string MvExportMovement(int64_t MvtID, int64_t ScmID);
// The stock that manual movement line MvlID moved, as a stock entry or
// exit document ("Table=MVL", file: its MVL_CODE + ".txt").
std::string MvExportManualMovement(int64_t MvlID);
// CdtIDs: order identifiers joined by ",".
std::string MvExportCostings(const std::string& CdtIDs, const std::string& Mode);
// PrtIDs: cost-price identifiers joined by ",".
std::string MvExportCostPrices(const std::string& PrtIDs);
// A file of the exchange folder: Name kept to file-name characters
// (anything else, and a leading dot, becomes "_"), so that it never leaves
// the folder.
std::string ExchangeFile(const std::string& Name);
// Name kept to file-name characters as ExchangeFile keeps it.
std::string ExchangeFileName(const std::string& Name);
// The exchange folder: the string parameter REPFMV when that folder
// exists, else "echange" in the user's data folder (created when missing).
std::string ExchangeFolder();

// ---- purges of the partner's deleted articles and affairs
void MvPurgeArticles();
void MvPurgeAffairs();

// ---- local operations
// Administrators only; after the three-line question, every row of the
// movement tables deleted in one transaction (all or nothing).
void PurgeAllMovements();
// TBLcbntra rebuilt from the sales lines with an MRP link, for the
// articles ArtIDs (integers joined by ",") or all ("T").
void SaveCbnLinks(const std::string& ArtIDs);
// Walks the report file of the partner's import automaton: each document's
// report holding "Erreur" is shown and saved as "log_" + its name in the
// exchange folder. Any error ends the walk silently.
void MvReadImportLog(const std::string& FileName);
// The report file chosen by the user, then MvReadImportLog.
void ChooseAndReadImportLog();
// The costings proposed or to transform follow the state of the partner
// documents made from them (MV_StatPce); idle with the link off.
void MvUpdateCostingPieceState();
// "CREAT": the partner's ARTISUSEINGP of the article set to 'O'; "DELETE":
// cleared when the article has exactly one use left.
void MvSetArticleUsed(int64_t ArtID, const std::string& Action);
// True when CompanyID is 1 or less, or for an article ("ART") of company 0
// or CompanyID; otherwise "Cet article n'appartient pas à votre
// établissement" and false. Any other kind: false.
bool CheckArticleCompany(const std::string& Kind, int64_t ID, int64_t CompanyID);
// Administrators only: every trigger of every table enabled or disabled
// (SQL Server); MariaDB cannot switch triggers off, which it says.
void SetTriggersEnabled(bool Enable);
