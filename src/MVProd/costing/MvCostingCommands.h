// The commands of the costing sheet that move a costing through its life:
// calculate it (with an optional XML trace), propose it or its group to the
// customer through the partner's commercial documents, transform it or its
// group, derive a variant, import an article's nomenclature and routing
// into it, and the parameters of the screens its detail buttons open. Each
// command checks first and writes in one transaction of the data session;
// questions go through the message boxes (their No stops the command).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// ---- calculate
// The calculation of costing CdtId: refused in a locked state, confirmed
// for a calculated one (mode "O", else "N"); SaveEntries (may be empty)
// stores the tabbed screen's entries once the state allows the run. With
// WithTrace the trace is written as "TraceChiffrage.xml" in the temporary
// folder and its path returned (empty otherwise). False when the user
// stopped at the confirmation.
bool CalculateCostingCommand(int64_t CdtId, bool WithTrace, const std::function<void()>& SaveEntries,
                             std::string& TraceFile);
// The lines of a calculation trace as a well-formed XML document: the
// declaration, the root with its namespaces, the title, the trace's
// elements (an element whose opening tag carries text keeps it as the
// attribute "texte"; other lines become escaped text; elements left open
// are closed).
std::string CostingTraceXml(const std::string& Title, const std::vector<std::string>& Lines);

// ---- propose
// The document kind of the plain proposal button: "CHF_TYPPCE" itself;
// refused for a costing mode starting with "F" or "N".
std::string PlainProposalKind();
// The document kind of a proposal menu item (1 "C", 2 "D", 3 "O"); empty
// for another item.
std::string ProposalMenuKind(int Item);
// The proposal of costing CdtId (and, when it belongs to a group, of the
// group's chosen costings) as document kind Kind. False when the user
// stopped at the group's confirmation.
bool ProposeCostingCommand(int64_t CdtId, const std::string& Kind);
// Whether every costing of group ChgId may be proposed or transformed; the
// reasons, one a line (each after a carriage return), in Message.
bool CheckGroupReady(int64_t ChgId, std::string& Message);

// ---- transform
// MenuItem 0: the plain button (a nomenclature under costing mode "N", else
// an OF); 1 the nomenclature and routing, 2 an OF. False when the user
// stopped at the confirmation or nothing was transformed.
bool TransformCostingCommand(int64_t CdtId, int MenuItem);
// The costing states a group transformation offers to choose from under
// costing mode CostingMode (ENUetatcde values).
std::vector<int64_t> TransformableStates(const std::string& CostingMode);

// ---- variant, import, detail
// The new variant of costing CdtId; refused for a variant.
int64_t DeriveCostingVariantCommand(int64_t CdtId);
// The import of article ImportArtId's nomenclature and routing into
// costing CdtId for the quantity its head line holds now (Q1); the head
// line's quantity is set back to Q0 and a sum line of Q1 closes the
// imported lines. Refused without article.
void ImportIntoCostingCommand(int64_t CdtId, int64_t ImportArtId, double Q0);
// The open parameters of the cost-price detail of costing CdtId's cost
// price PrtId.
std::string CostPriceDetailParams(int64_t CdtId, int64_t PrtId);
// The nomenclature costing CdtId was transformed into; 0 when none.
int64_t CostingNomenclature(int64_t CdtId);
