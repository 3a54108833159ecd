// Printing an OF or one of its launches with the report of its article's
// manufacturing rule (a reprint asks first; a real print stamps the line
// with the collaborator, the date and the time), the per-user print table,
// the two-line text of the reprint question, the committed and real cost
// prices of an OF, and the copy of an OF's configurable fields to others.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The report runner (report name, parameters) → its answer (";IMP;" once
// printed); OpenReport unless replaced.
std::function<std::string(const std::string& Report, const std::string& Params)>& OFReportRunner();

// The costing routines above manufacturing, installed by their registrar:
// the cost price of cost-price record PrtId.
struct TOFCostHooks {
  std::function<void(int64_t PrtId)> CalcOFCostPrice;
};
TOFCostHooks& OFCostHooks();

void PrintOF(int64_t LineId);
// The current user's rows of TBLzimpof for OF OfId: the OF and its
// requirement and tooling lines ("10-OF", "20-RES"), its operations
// ("30-TPS").
void FillOFPrintTable(int64_t OfId);
// First, CR LF and Second moved right by spaces to be centred under First
// in Width's pixels (a new bitmap's default font unless given).
std::string CenterSecondLine(const std::string& First, const std::string& Second,
                             const std::function<int(const std::string&)>& Width = {});
// The committed (ENG, for the ordered quantity) and real (REL, for the
// received quantity) cost-price records of OF OfId, made once, computed,
// and the cost-price screen.
void CalcOFCostPrices(int64_t OfId);
// Fields (names by ",", empty: every field marked for copy) of OF Source's
// configurable record copied to those of Targets (ids by ","); copying
// every field links the targets and the source to the source as origin.
void CopyOFCustomFields(int64_t Source, const std::string& Targets, const std::string& Fields);
