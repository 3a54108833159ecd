// The manufacturing area's own service table, and its entries in the
// service tables of the areas below it, filled when the client library
// loads.
#include "MVProd/articles/MvWorkCentres.h"
#include "MVProd/manufacturing/MvCadence.h"
#include "MVProd/manufacturing/MvManufacturingServices.h"
#include "MVProd/manufacturing/MvOFCreate.h"
#include "MVProd/manufacturing/MvOFEntries.h"
#include "MVProd/manufacturing/MvOFLaunch.h"
#include "MVProd/manufacturing/MvOFLots.h"
#include "MVProd/manufacturing/MvOFModel.h"
#include "MVProd/manufacturing/MvOFMovements.h"
#include "MVProd/manufacturing/MvOFOperations.h"
#include "MVProd/manufacturing/MvTimeCapture.h"
#include "MVProd/orders/MvOrderServices.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/stock/MvStockServices.h"

TMvManufacturingServices& ManufacturingServices() {
  static TMvManufacturingServices services;
  return services;
}

namespace {

struct TManufacturingServicesRegistrar {
  TManufacturingServicesRegistrar() {
    ShellServices().CreateOFOperations.Fill(
        [](const std::string& Mode, int64_t CdlID, bool) { CreateOFOperations(Mode, CdlID, 0); });
    ShellServices().RecalcOFQuantities.Fill(RecalcOFQuantities);
    ShellServices().LinkKitLots.Fill(LinkKitLots);
    // The migration step that brings the lot number onto the OFs.
    ShellServices().CreateMissingOFLots.Fill(UpdateOFLotsFromLaunches);
    // The task IMPOCAD and the work-centre screen's cadence buttons.
    ShellServices().ImportCadenceFiles.Fill([](std::string& Message) { Message = ImportCadenceFiles(); });
    WorkCentreHooks().ImportCadenceFiles = [] { return ImportCadenceFiles(); };
    WorkCentreHooks().UpdateCycleTimes = [](const std::string& Condition, int32_t Target) {
      UpdateCycleTimes(Condition, Target);
    };
    WorkCentreHooks().AssignCadenceToOperation = [](int32_t PstId, int32_t OflId, TDateTime From, TDateTime To) {
      AssignCadenceToOperation(PstId, OflId, From, To);
    };
    // The automatic run's step ZAT_IMPORT: its log file, no memo.
    ShellServices().ImportTimeCapture.Fill([](const std::string& File, const std::string& Separator, int32_t FirstLine,
                                              int32_t ReleaseCycle, int32_t, const std::string& LogFile, bool Archive) {
      ImportTimeCapture(File, Separator, FirstLine, ReleaseCycle, {nullptr, LogFile}, Archive);
    });
    StockServices().CalcComponentConsumption.Fill(CalcComponentConsumption);
    StockServices().UpdateOFState.Fill(UpdateOFState);
    StockServices().LinkKitLots.Fill(LinkKitLots);
    // The OF consumption of an OF receipt made in the draft movement entry.
    StockServices().PostOFLineMovement.Fill(PostOFLineMovement);
    OrderServices().CreateOFFromSalesLine.Fill(CreateOFFromSalesLine);
    OrderServices().LaunchOFFromEntry.Fill(LaunchOFFromEntry);
    OrderServices().ApplyEntryToOFOperation.Fill(ApplyEntryToOFOperation);
    OrderServices().PostOperationMovements.Fill(PostOperationMovements);
    // The work-centre screen's "operators to the open operations".
    WorkCentreHooks().AssignPostOperators = [](const std::string& Condition) {
      AssignPostOperators(TSqlText::Trusted(Condition));
    };
  }
} ManufacturingServicesRegistrar;

}  // namespace
