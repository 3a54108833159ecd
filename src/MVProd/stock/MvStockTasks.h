// The deferred task "CONSO STA" that books, after a delivery, the
// consumption of the components that were reserved as temporary stock:
// for each delivered line its components' temporary-stock rows give their
// share of the delivered quantity, the stock rows are taken down, one
// consumption movement is written with a line per component and its
// stock-detail rows, and the delivered lot is linked to the consumed lots.
// Used-up temporary-stock rows and emptied stock rows are deleted at the
// end. Registered with the task dispatcher from this unit.
#pragma once

#include <string>

// The handler, given the task's whole parameter text: its ";" items
// LilQtLiv (delivered quantities), CdlIDStr (delivered lines) and LilLotID
// (delivered lots), each a "|" list aligned by position, read from a local
// list (never stored as process-wide parameters). A position whose
// quantity is empty, 0 or negative is skipped. A component takes at most
// its share (component quantity / line quantity x delivered quantity) in
// all, each temporary-stock row giving from what remains of it. The
// movement code is the parameter STA_CSTK. A quantity that is no number,
// or a failing statement, raises; rows already written stay written.
void TaskConsumeStock(const std::string& Params);
