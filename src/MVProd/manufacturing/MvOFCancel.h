// Undoing launches and receipts of an OF without deleting a movement: a
// launch is cancelled by a negative counter-line and the reversal of its
// movements; a receipt by the reversal of its movement line and of the
// consumption after production that came with it. A reversal writes new
// movement lines and stock rows of opposite quantities under a new
// movement header and marks the reversed lines cancelled (MVL_TYPLIG
// "A"), so every sum stays right. Each cancellation runs in one
// transaction; a line already cancelled, or one that reverses another,
// is refused.
#pragma once

#include <cstdint>

#include "TavVcl/foundation/KwSqlText.h"

// Cancels launch line Launch: counter-line, the launch closed, the OF's
// lot following its latest open launch, its movements reversed.
void CancelLaunch(int64_t Launch);
// Cancels receipt movement line MovementLine with its consumption after
// production; serial numbers received and lots left at 0 are deleted; the
// OF's state follows.
void CancelReceipt(int64_t MovementLine);
// Reverses every movement line not cancelled that Where keeps, the
// reversing lines pointing to launch line Launch; the order lines moved
// get their quantities back and their state (SOL or FER).
void ReverseMovementLines(const TSqlText& Where, int64_t Launch);
