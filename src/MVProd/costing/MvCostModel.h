// The costing model's routines that stand apart from its screen: the
// duplication of a model (its items, variables, components, operations
// with their time lines and thresholds, and with the tabbed generation its
// tabs, items and rubrics, the copies' links and formulas pointing at the
// copied items), of a tab (items "CODE-n" / "Label (n)" whose rubrics'
// update formulas name the copied rubrics) and of an item's rubrics; the
// deletion of a model and the refusals of a model, tab or item in use;
// the rules of the model's calculations (next operation number, the
// aggregate of a variable's item, the items a variable may take, the
// sub-costing models a model may take, never itself nor one above it).
// Each duplication and deletion runs in one transaction.
#pragma once

#include <cstdint>
#include <string>

// The parts of model OldMdc copied under model NewMdc (the model's own row
// is the caller's); with the tabbed generation its tabs, items and rubrics
// too, the copies' item links and formulas re-pointed at the copied items.
void DuplicateCostingModel(int64_t OldMdc, int64_t NewMdc);
// The information items of tab OldMdg copied under tab NewMdg, each coded
// "%s-%d" and labelled "%s (%d)" with the next "RSG" counter, with their
// rubrics; ranks renumbered.
void DuplicateModelTab(int64_t OldMdg, int64_t NewMdg);
// The rubrics of item OldRsg copied under item NewRsg; the copies' update
// formulas name the new item's rubrics (OldLabel replaced by NewLabel in
// their readable form); ranks renumbered.
void DuplicateItemRubrics(int64_t OldRsg, int64_t NewRsg, const std::string& OldLabel,
                          const std::string& NewLabel);

// True when model MdcId has operations or components (the deletion asks
// first).
bool ModelHasFormulas(int64_t MdcId);
// "Suppression refusée: élément utilisé" for a model a costing uses.
void CheckModelDeletable(int64_t MdcId);
// Everything of model MdcId but its own row: components, variables,
// operations with time lines and thresholds, item links, and its tabs,
// items and rubrics; refused for a used model.
void DeleteModelParts(int64_t MdcId);
// "Suppression annulée|Des chapitres sont utilisés dans une variable" for
// a tab whose items a variable uses; "Suppression annulée|Ce chapitre est
// utilisé dans une variable" for such an item.
void CheckModelTabDeletable(int64_t MdgId);
void CheckModelItemDeletable(int64_t RsgId);

// The number of a new operation of model MdcId: the tens above the highest.
int64_t NextModelOperationNumber(int64_t MdcId);
// MDV_TCAL of a variable on item RsgId of model MdcId: "SOMME" for a
// multiple item, "." otherwise (ENUmdvtcal values).
int64_t VariableAggregate(int64_t MdcId, int64_t RsgId);
// A variable's item refused: "Chapitre non renseigné" (tabbed generation,
// none) or "Renseignement inconnu dans ce modèle" (older generation, an
// item not linked to the model).
void CheckVariableItem(int64_t MdcId, int64_t RsgId);
// The open parameters of a variable's item lookup; "Pas de renseignement
// dans ce modèle de chiffrage" for a tabbed model without items.
std::string VariableItemLookupParams(int64_t MdcId);
// "Utilisation du modèle actif en sous-chiffrage interdite" when SubMdc is
// MdcId or reaches it through its own sub-costing components.
void CheckSubCostingModel(int64_t MdcId, int64_t SubMdc);
// The time lines of model operation OldMdo copied under NewMdo, ranks 1..n.
void DuplicateOperationTimes(int64_t OldMdo, int64_t NewMdo);

// The formula assistant's opening parameters for a formula of kind From
// ("MTP" time line, "MDA" component, "MDV" variable, "RUB" rubric, "MDC"
// model, "APCALC" after-calculation formula) of model MdcId on item RsgId;
// PstId the time line's post, PopId and Rank the variable's pole and rank.
std::string FormulaAssistantParams(const std::string& From, int64_t MdcId, int64_t RsgId, int64_t PstId = 0,
                                   int64_t PopId = 0, int64_t Rank = 0);
