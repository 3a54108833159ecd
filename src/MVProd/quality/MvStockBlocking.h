// Moving all or part of a stock line into another stock state (blocking
// for quality, releasing), as the screen "Blocage / déblocage qualité"
// posts it: the lines split from one another share a token (STK_JETON, a
// TBLstkjet row); a part joins the line of its token already in the new
// state, or a copy of the line; a whole line moves itself and absorbs the
// lines of its token already in that state, their reservations kept.
#pragma once

#include <cstdint>

class TKwCustomQuery;

// Completes the post of stock line Line (being edited: STK_QTCOM the
// quantity to move, STK_ETAT the new state) from its quantity and state
// before the edit, writing the other lines of its token. Aborts with
// "Quantité incorrecte" (nothing or more than the line's unreserved
// quantity) or "Etat de stock non modifié". Runs inside the caller's
// transaction.
void PrepareStockMove(TKwCustomQuery& Line, double OldQuantity, int64_t OldState);
