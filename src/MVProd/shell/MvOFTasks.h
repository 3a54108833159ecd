// The deferred tasks through which another program changes or cancels an
// OF ("OFM", "OFA"): each follows the task-row protocol of the dispatcher
// (the row suspended at once, its "|" items read, refusals written with
// the error marker), finds the OF by the identification rule (CDL_ID,
// CDL_CODE, PLVID) and keeps its dependent lines in step through
// DecomposeOF. The other OF codes (OFC, OFLANCE, OPOFC, TPSOFC) need the
// manufacturing routines and register from their area.
#pragma once

#include <cstdint>

// "OFM": the OF's quantity (CDL_QTCOM, when not 0) and need date
// (CDL_DATNEG, when a date) changed and its lines rescaled and shifted;
// refused with "OF inconnu" or, for a settled OF, "OF soldé, modif
// interdite". Result "CDL_ID=%d|CDL_CODE=%s", the code as the item gave it.
void TaskModifyOF(int32_t TaskId);
// "OFA": an OF still in state D deleted with its dependent lines; refused
// with "OF inconnu" or "OF commencé, annulation interdite". Result
// "CDL_CODE=%s" with the OF's code.
void TaskCancelOF(int32_t TaskId);
