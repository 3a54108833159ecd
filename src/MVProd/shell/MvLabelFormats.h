// The rules of the parcel-label formats (TBLfmtetq) and batches
// (TBLtetetq): the field numbers of ETF_FIELDS and the batch's checks
// before a post. The parcel numbering and the printing are the stock
// area's (CreateLabelLines and PrintLabels of ShellServices()).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// True when No is an item of the ";"-separated Fields.
bool LabelFieldListed(std::string_view Fields, int No);
// The numbers of the checked boxes (Checked[0] is box 1) in increasing
// order joined by ";"; empty when none is checked.
std::string LabelFieldsText(const bool (&Checked)[9]);
// Aborts the post of a batch, in this order: "Formule de numérotation
// incorecte" for a blank formula, "Nombre de colis incorect" below one
// parcel, "Premier n° de colis incorect" for a negative first number.
void CheckLabelBatch(std::string_view Formula, int64_t Parcels, int64_t FirstNo);
