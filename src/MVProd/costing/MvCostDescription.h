// The model description file of the tabbed costing models: one keyed
// record a line ("KIND|KEY=value|..."), the model, its tabs with their
// information items and rubrics, its variables, operations with their
// time lines and components, everything named by code and the formulas
// in readable form. The writer replaces the file in one write; the reader
// checks the whole file first, then creates a new model in one
// transaction, translates its formulas back into references and
// renumbers its ranks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TStrings;

// The model's reference names (as the formulas show them) with the four
// cost-price values of a costing.
void DescriptionNames(TStrings& Names, int64_t ModelId);

// The records of model ModelId, in file order (cp1252 text); none for 0.
std::vector<std::string> ModelDescriptionRecords(int64_t ModelId);
// Writes them to File, replacing it; a file that cannot be written gives
// "Impossible de créer le fichier d'export" and shows the text under
// "Export". Nothing for ModelId 0.
void ExportModelDescription(int64_t ModelId, const std::string& File);

// The keys a record of Kind may carry; empty for a kind the reader passes
// over.
const std::vector<std::string>& DescriptionKeys(const std::string& Kind);
// The check pass over the lines of a file: each error as "Ligne %d : %s".
std::vector<std::string> CheckModelDescription(const std::vector<std::string>& Lines);
// Imports File as a new model and returns it; 0 when the file was refused
// (the errors shown under "Erreur") or its creation failed (nothing kept).
int64_t ImportModelDescription(const std::string& File);
// The formulas of model ModelId turned from readable names into references.
void TranslateDescriptionFormulas(int64_t ModelId);
