// The rules of the parcel-label formats (TBLfmtetq) and batches
// (TBLtetetq): the field numbers of ETF_FIELDS, the batch's checks before
// a post, and the stock routines the batch screen calls.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class TKwCustomQuery;

// True when No is an item of the ";"-separated Fields.
bool LabelFieldListed(std::string_view Fields, int No);
// The numbers of the checked boxes (Checked[0] is box 1) in increasing
// order joined by ";"; empty when none is checked.
std::string LabelFieldsText(const bool (&Checked)[9]);
// Aborts the post of a batch, in this order: "Formule de numérotation
// incorecte" for a blank formula, "Nombre de colis incorect" below one
// parcel, "Premier n° de colis incorect" for a negative first number.
void CheckLabelBatch(std::string_view Formula, int64_t Parcels, int64_t FirstNo);

// The stock routines of the labels, set by the stock layer when it loads:
// the parcel range ETT_COLIS1 and ETT_COLIS2 of the batch's current record
// computed, and with Lines its label lines (TBLligetq) written; the labels
// of batch EttId printed. Nothing happens while unset.
extern std::function<void(TKwCustomQuery& Batch, bool Lines)> CreateLabelLinesHook;
extern std::function<void(int64_t EttId)> PrintLabelsHook;
