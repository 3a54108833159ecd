// What the costing sheet shows of the current costing, by the company's
// costing mode (CHF_TYPPCE), the costing's state (a code of ENUetatcde)
// and whether it is a sub-costing of another costing's component: which
// commands and panels are visible and enabled, the caption and editing of
// the destination/validity field, and what a locked costing disables. One
// pure function that the sheet applies on every move, so that nothing
// hidden for one costing stays hidden on the next.
#pragma once

#include <string>

struct TSheetControl {
  bool Visible = true, Enabled = true;
  bool operator==(const TSheetControl&) const = default;
};

struct TSheetRules {
  TSheetControl Propose;       // BTNprop
  TSheetControl Decline;       // BTNdeclin
  TSheetControl SellingPanel;  // PANvte: comment, conditions, addresses
  TSheetControl Transform;     // BTNtrf
  TSheetControl Nomenclature;  // BTNdt
  TSheetControl Validity;      // DEDcdt_txtvalid
  std::string ValidityCaption;
  bool ValidityReadOnly = false;
  TSheetControl PartnerPiece;  // DEDcdl_codeori and DEDcdl_datneg
  bool OriginVisible = false;  // DEDcdt_codeorg
  // Locked: the accepted price, customer, addresses, quantity, cost-price
  // panel, group and coefficient disabled, the lines and operations read
  // only.
  bool Locked = false;
};

// "Proposé", "Transformé", "A transformer", "Refusé" or "Soldée".
bool CostingLocked(const std::string& State);
TSheetRules CostingSheetRules(const std::string& CostingMode, const std::string& State, bool SubCosting);

// The drop-down items of the proposal and transformation buttons by the
// costing mode; empty: a plain button.
std::string CostingProposalMenu(const std::string& CostingMode);
std::string CostingTransformMenu(const std::string& CostingMode);
// A cost price's calculation date, stored as "YYYYMMDDHHNNSS", as
// "DD/MM/YYYY HH:NN"; empty when it is not one.
std::string CostDateText(const std::string& Stored);
