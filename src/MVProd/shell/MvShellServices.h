// The shell's service table: the routines of the business areas above it
// that the shell calls (the migration steps, the post-login set-up, the
// user context, the key handler, the labels screen and the companies
// screen's utilities), each filled by its owner when the client library
// loads. A caller that may run before the owner exists tests the member
// and does what its unit says for an empty one.
#pragma once

#include <cstdint>
#include <string>

#include "MVProd/shell/MvServices.h"

class TKwCustomQuery;
class TSqlText;

struct TMvShellServices final : TMvServiceTable {
  TMvShellServices() : TMvServiceTable(TMvArea::Shell) {}

  // ---- orders
  // The delivery state CDT_ETATCDE of the order headers (ids joined by ",")
  // recomputed from their lines of the movement code.
  TMvService<void(const std::string& HeaderIds, const std::string& MovementCode)> UpdateOrderHeaderState{
      this, "UpdateOrderHeaderState", TMvArea::Orders};

  // ---- stock
  // The parcel range ETT_COLIS1 and ETT_COLIS2 of the batch's current record
  // from its formula, and with Lines its label lines (TBLligetq) written.
  TMvService<void(TKwCustomQuery& Batch, bool Lines)> CreateLabelLines{this, "CreateLabelLines",
                                                                       TMvArea::Stock};
  // The labels of batch EttId printed with its format's report; ETT_COUNT
  // raised when the report printed.
  TMvService<void(int64_t EttId)> PrintLabels{this, "PrintLabels", TMvArea::Stock};

  // ---- manufacturing
  // The delivered and rejected quantities and the state of the OF line
  // recomputed from its launch lines.
  TMvService<void(int64_t OfLineId)> RecalcOFQuantities{this, "RecalcOFQuantities", TMvArea::Manufacturing};
  // The lots consumed by the OF receipt of a movement line linked to the
  // kit lot it produced.
  TMvService<void(int64_t MvlId)> LinkKitLots{this, "LinkKitLots", TMvArea::Manufacturing};
  // The missing lot of every lot-traced OF header line that is not a
  // co-product, among the lines the condition keeps (empty: all).
  TMvService<void(const TSqlText& Condition)> CreateMissingOFLots{this, "CreateMissingOFLots",
                                                                  TMvArea::Manufacturing};

  // ---- planning
  // The customer variant of the net-requirements calculation, tracing the
  // article of the text parameter ART_TRACE_CBN.
  TMvService<void()> RunCbnCustomerVariant{this, "RunCbnCustomerVariant", TMvArea::Planning};

  // ---- exchange (each does nothing while the link with the
  // commercial-management product is off)
  // The partner function (such as "MV_Import") run with Params; its answer
  // ("RET=...").
  TMvService<std::string(const std::string& Function, const std::string& Params)> MvCall{this, "MvCall",
                                                                                         TMvArea::Exchange};
  // The logged-in collaborator created or updated from the partner's users.
  TMvService<void()> MvLoginUser{this, "MvLoginUser", TMvArea::Exchange};
  // The partner's depots imported; the default depot LOC_ID_DEF (0 while
  // the link is off).
  TMvService<int64_t()> MvImportDepots{this, "MvImportDepots", TMvArea::Exchange};
  // Families, units, third parties and articles imported (Purge "P" purges
  // the movements first; Selection the partner's article selection, "T" or
  // "D").
  TMvService<void(const std::string& Purge, const std::string& Selection)> MvImportArticles{
      this, "MvImportArticles", TMvArea::Exchange};
  TMvService<void(const std::string& Purge)> MvImportUnits{this, "MvImportUnits", TMvArea::Exchange};
  TMvService<void(const std::string& Purge, const std::string& Mode)> MvImportThirdParties{
      this, "MvImportThirdParties", TMvArea::Exchange};
  // The partner's payment codes imported (Purge "P" empties them first).
  TMvService<void(const std::string& Purge)> MvImportCRG{this, "MvImportCRG", TMvArea::Exchange};
  // The full import and its stock check; with Open the result file
  // "VerifRes.csv" is opened.
  TMvService<void(bool Open)> MvImportAllAndVerify{this, "MvImportAllAndVerify", TMvArea::Exchange};
  // The partner's article marked used (Action "CREAT") or, when nothing
  // uses it any more, unused ("DELETE").
  TMvService<void(int64_t ArtId, const std::string& Action)> MvSetArticleUsed{this, "MvSetArticleUsed",
                                                                               TMvArea::Exchange};
  // The partner's orphan articles and orphan affairs purged.
  TMvService<void()> MvPurgeArticles{this, "MvPurgeArticles", TMvArea::Exchange};
  TMvService<void()> MvPurgeAffairs{this, "MvPurgeAffairs", TMvArea::Exchange};
  // Every movement of the database deleted after its own confirmation.
  TMvService<void()> PurgeAllMovements{this, "PurgeAllMovements", TMvArea::Exchange};
  // Every trigger of the database enabled or disabled.
  TMvService<void(bool Enable)> SetTriggersEnabled{this, "SetTriggersEnabled", TMvArea::Exchange};
  // The report file of the partner's import automaton chosen, and each
  // document's errors shown and kept beside the exchange files.
  TMvService<void()> ReadPartnerImportLog{this, "ReadPartnerImportLog", TMvArea::Exchange};

  // ---- the batch treatments of the deferred tasks and of the automatic run
  // The posts' cadence files imported; Message stays empty on success.
  TMvService<void(std::string& Message)> ImportCadenceFiles{this, "ImportCadenceFiles", TMvArea::Manufacturing};
  // A time-capture file imported into TBLresat from line FirstLine, with
  // the release cycle, the mode (0), the log file and, with Archive, the
  // file archived.
  TMvService<void(const std::string& File, const std::string& Separator, int32_t FirstLine, int32_t ReleaseCycle,
                  int32_t Mode, const std::string& LogFile, bool Archive)>
      ImportTimeCapture{this, "ImportTimeCapture", TMvArea::Manufacturing};
  // The net-requirements calculation with its screen's saved parameters,
  // its trace begun anew in TraceFile.
  TMvService<void(int32_t Flag, const std::string& TraceFile)> RunCbnCalc{this, "RunCbnCalc", TMvArea::Planning};
  // The cost prices of the active articles whose codes lie between First
  // and Last (both included), with valuation method Method.
  TMvService<void(const std::string& First, const std::string& Last, int32_t Method, bool NewCostPrice,
                  bool FixedQuantity, bool UpdateCostPrice, bool UpdateWeight)>
      CalcCostPriceBatch{this, "CalcCostPriceBatch", TMvArea::Costing};

  // ---- the OF decomposition's calls upwards
  // The amounts of the current record of Line (prefix "CDL") from its
  // quantity, price, discounts and currency.
  TMvService<void(const std::string& Prefix, TKwCustomQuery& Line)> CalcLineAmounts{this, "CalcLineAmounts",
                                                                                   TMvArea::Orders};
  // The article's price by valuation method Method (0: the company's), in
  // unit UnitId when set; PriceUnit receives the price's unit.
  TMvService<double(const std::string& Context, int64_t ArtId, int64_t NotId, int64_t CurrencyId, int64_t UnitId,
                    int64_t StkId, int64_t Method, int64_t& PriceUnit, double Quantity, const std::string& Extra)>
      GP_CherchePrix{this, "GP_CherchePrix", TMvArea::Stock};
  // The article's lead time in days for Quantity (supplier link TiaId, 0
  // for none).
  TMvService<int(int64_t ArtId, int64_t TiaId, double Quantity)> GetArticleDelay{this, "GetArticleDelay",
                                                                                 TMvArea::Stock};
  // With WorkingOnly, the Count-th working day after (before, for a
  // negative count) Date; without, Count comes back as the signed number of
  // working days crossed by Count calendar days from Date.
  TMvService<double(int& Count, bool WorkingOnly, double Date)> AddWorkingDays{this, "AddWorkingDays",
                                                                               TMvArea::Stock};
  // The operations and time lines of OF CdlID from its routing.
  TMvService<void(const std::string& Mode, int64_t CdlID, bool Replace)> CreateOFOperations{
      this, "CreateOFOperations", TMvArea::Manufacturing};
  // OF CdlID sent to the partner (export mode, action "C", "M", "A"…); only
  // called while the link is on.
  TMvService<void(int64_t CdlID, const std::string& ExportMode, const std::string& Action)> MvExportOF{
      this, "MvExportOF", TMvArea::Exchange};
};

// The one table, made when the library loads.
TMvShellServices& ShellServices();
