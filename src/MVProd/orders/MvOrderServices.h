// The orders area's service table: the routines of the areas above orders
// (stock, manufacturing ...) that the order rules call, each filled by its
// owner when the client library loads. The order rules test a member
// before they call it and do what their unit says for an empty one (no
// restriction, no nomenclature, no tax), so that they work before the
// owning area is in the program; later orders units add their entries here.
#pragma once

#include <cstdint>
#include <string>

#include "MVProd/shell/MvServices.h"

class TKwCustomQuery;
class TKwField;

struct TMvOrderServices final : TMvServiceTable {
  TMvOrderServices() : TMvServiceTable(TMvArea::Orders) {}

  // ---- stock
  // The restriction of the record RecordId of the table of Prefix ("ART",
  // "TIE") for the movement code ScmId shown to the user; true when the
  // movement may go on.
  TMvService<bool(int64_t ScmId, int64_t RecordId, const std::string& Prefix)> CheckRestriction{
      this, "CheckRestriction", TMvArea::Stock};
  // The article's nomenclature valid today; 0 when none.
  TMvService<int64_t(int64_t ArtId)> GetCurrentNomenclature{this, "GetCurrentNomenclature", TMvArea::Stock};
  // The taxes of Target's current record (an order line) from its article,
  // through the VAT regime of Source's invoiced third party (an order
  // header); ThirdParty and Article are records already read, or nullptr.
  TMvService<void(TKwCustomQuery& Source, TKwCustomQuery& Target, TKwCustomQuery* ThirdParty,
                  TKwCustomQuery* Article)>
      GetArticleTaxes{this, "GetArticleTaxes", TMvArea::Stock};
  // The due date of payment terms (days, months, cut-off day) from Base;
  // Fixed when it is set.
  TMvService<double(int Days, int Months, int CutOffDay, double Base, double Fixed)> CalcDueDate{
      this, "CalcDueDate", TMvArea::Stock};
  // The feasibility flag CDL_BSFAIS of one line (its id as text), or "/T"
  // of every OF header and sales line, from its component lines.
  TMvService<void(const std::string& Line)> UpdateOFFeasibility{this, "UpdateOFFeasibility", TMvArea::Stock};
  // The company-address picker for Kind ("AdrSoc"); the chosen address into
  // Field.
  TMvService<void(TKwField* Field, const std::string& Kind)> SelectCompanyAddress{
      this, "SelectCompanyAddress", TMvArea::Stock};
  // Builds the lines of preparation list ListId from its documents; true
  // when the list needs the operator's completion.
  TMvService<bool(int64_t ListId)> BuildPrepListLines{this, "BuildPrepListLines", TMvArea::Stock};
  // Validates preparation list ListId into stock movements.
  TMvService<void(int64_t ListId)> ValidatePrepList{this, "ValidatePrepList", TMvArea::Stock};
  // Deletes lines LilIds ("1,2"; empty: every line) of preparation list
  // LitId with their temporary lines (and their multi-dimension values with
  // DeleteTempDimensions), launch lines with DeleteLaunchLines, and the
  // header unless KeepHeader.
  TMvService<void(int64_t LitId, const std::string& LilIds, bool DeleteLaunchLines, bool KeepHeader,
                  bool DeleteTempDimensions)>
      DeletePrepListLines{this, "DeletePrepListLines", TMvArea::Stock};
  // The stock evolution and feasibility of the article's open lines; the
  // available stock it started from.
  TMvService<double(int64_t ArtId, bool DoImport, bool WriteSummary, double Horizon, bool ExcludeOfOrigins)>
      CalcFeasibility{this, "CalcFeasibility", TMvArea::Stock};

  // ---- manufacturing
  // An OF for a sales line of article ArtId (partner line, routing and
  // nomenclature, 0 for the article's, quantity, need date, 0 for today);
  // its id, 0 when the article is not manufactured.
  TMvService<int64_t(int32_t ArtId, int32_t PartnerLineId, int32_t RoutingId, int32_t NomenclatureId,
                     double Quantity, double NeedDate)>
      CreateOFFromSalesLine{this, "CreateOFFromSalesLine", TMvArea::Manufacturing};
  // The silent launch of Quantity of OF OfId asked from Source ("VTE": the
  // sales screen); Result "RET=OK" or "RET=NO~MESS=" and the reason.
  TMvService<void(int64_t OfId, const std::string& Source, std::string& Result, double Quantity)>
      LaunchOFFromEntry{this, "LaunchOFFromEntry", TMvArea::Manufacturing};
  // A progress entry's amounts (negative to take one back) added to operation
  // Operation, its OF and its launch line.
  TMvService<void(int64_t Operation, int64_t LaunchLine, const std::string& Finished, double Hours, double Quantity,
                  double Rejects, double Rate)>
      ApplyEntryToOFOperation{this, "ApplyEntryToOFOperation", TMvArea::Manufacturing};
  // The movements an OF operation implies for MovementCode ("STE_CDE": its
  // components to the sub-contractor; "STE_REC": the receipt), to depot
  // Location, for shipment line Line2 and Quantity.
  TMvService<void(int64_t Operation, int64_t LaunchLine, int64_t MovementCode, int64_t Location, int64_t Line2,
                  double Quantity)>
      PostOperationMovements{this, "PostOperationMovements", TMvArea::Manufacturing};

  // ---- exchange
  // The order screens' refresh from the partner: its affairs (Purge "A"),
  // and its sales or purchase documents (ArtIDs "T": all); each gives the
  // partner's answer text.
  TMvService<std::string(const std::string& Purge)> MvImportAffairs{this, "MvImportAffairs", TMvArea::Exchange};
  TMvService<std::string(const std::string& ArtIDs)> MvImportSales{this, "MvImportSales", TMvArea::Exchange};
  TMvService<std::string(const std::string& ArtIDs)> MvImportPurchases{this, "MvImportPurchases",
                                                                       TMvArea::Exchange};
};

// The one table, made when the library loads.
TMvOrderServices& OrderServices();
