// The costing sheet's rules.
#include "MVProd/costing/MvCostSheetRules.h"

#include <algorithm>
#include <initializer_list>

namespace {

bool In(const std::string& State, std::initializer_list<const char*> States) {
  for (const char* s : States)
    if (State == s) return true;
  return false;
}

}  // namespace

bool CostingLocked(const std::string& State) {
  return In(State, {"Proposé", "Transformé", "A transformer", "Refusé", "Soldée"});
}

TSheetRules CostingSheetRules(const std::string& CostingMode, const std::string& State, bool SubCosting) {
  TSheetRules r;
  const bool all = CostingMode == "ALL";
  const bool noOffer = !CostingMode.empty() && (CostingMode[0] == 'F' || CostingMode[0] == 'N');
  const bool accepted = In(State, {"A transformer", "Transformé"});
  // Mode rules.
  if (noOffer) {
    r.Propose.Visible = r.Decline.Visible = r.SellingPanel.Visible = false;
    r.Transform.Enabled = State != "Transformé";
    r.Nomenclature.Enabled = State == "Transformé";
    r.ValidityCaption = "Dest : ";
    r.ValidityReadOnly = true;
    r.PartnerPiece.Visible = false;
  } else {
    r.Propose.Enabled = State == "Calculé";
    r.SellingPanel.Visible = !all || State != "Transformé";
    r.Transform.Enabled = all ? !In(State, {"Proposé", "Transformé", "Refusé", "Soldée"}) : State == "A transformer";
    r.Nomenclature.Visible = all;
    r.Nomenclature.Enabled = State == "Transformé";
    r.ValidityCaption = all ? "Dest : " : "Validité :";
    r.ValidityReadOnly = all;
    r.Validity.Visible = !accepted;
    r.PartnerPiece.Visible = accepted;
  }
  // Origin rules.
  if (SubCosting) {
    r.SellingPanel.Visible = r.Propose.Visible = r.Transform.Visible = r.Decline.Visible = false;
    r.Validity.Visible = r.PartnerPiece.Visible = false;
  }
  r.OriginVisible = false;
  // State rules.
  r.Locked = CostingLocked(State);
  if (r.Locked && r.Decline.Visible) r.Decline.Enabled = false;
  return r;
}

std::string CostingProposalMenu(const std::string& CostingMode) {
  if (CostingMode == "ALL") return "1=Commande;2=Devis;3=Offre";
  if (CostingMode == "CD") return "1=Commande;2=Devis";
  return "";
}

std::string CostingTransformMenu(const std::string& CostingMode) {
  return CostingMode == "ALL" ? "1=Nomenclature + Gamme;2=OF" : "";
}

std::string CostDateText(const std::string& Stored) {
  if (Stored.size() != 14 || !std::all_of(Stored.begin(), Stored.end(), [](char C) { return C >= '0' && C <= '9'; }))
    return "";
  return Stored.substr(6, 2) + "/" + Stored.substr(4, 2) + "/" + Stored.substr(0, 4) + " " + Stored.substr(8, 2) + ":" +
         Stored.substr(10, 2);
}
