// Lot and serial numbers built from the numbering formulas of TBLformlot
// that an article's management rule names: literal text, date parts of the
// clock (Now, which tests fix), columns of the article, the order or OF
// line, the OF's extension row and the lot record, a counter that restarts
// when its reset element changes, the lots of the components already
// consumed, and the markers a later call fills in ("X_RCT" for the OF's
// reception number, "ENC_FILS" for components not consumed yet).
//
// The formula's counter is drawn in one transaction of the data session:
// the increment first (which locks the formula's row until the commit),
// then its read, and for a number the reset test and the new reset value
// in the same transaction, so that two clients never receive the same
// counter value.
#pragma once

#include <cstdint>
#include <string>

class TKwCustomQuery;
class TKwSession;

// ENUlottype.
inline constexpr int64_t LOT_TYPE_LOT = 1;
inline constexpr int64_t LOT_TYPE_NSER = 2;

// The lot number (LotType LOT_TYPE_LOT) or serial number (LOT_TYPE_NSER)
// of article ArtID for line CdlID (a launch, reception or receipt line; 0
// for none), from the formula of the article's rule. Lot is the open lot
// record that "LOT_" elements read (nullptr for none); ChildLots, when not
// empty, stands for the component lots or serial numbers. Empty when the
// article is not tracked by that kind of number. Without a formula, or
// when an element's record or column cannot be read, the plain counter
// code "LOT" / "NSR" followed by the counter's next number. A line whose
// stored lot number holds "X_RCT" gets that number rebuilt with the OF's
// reception count plus 1 (its pending component lots filled in); the
// formula's counter and reset value are then left alone. Failed statements
// raise.
std::string MakeLotNumber(int32_t ArtID, int32_t CdlID, TKwCustomQuery* Lot, int64_t LotType,
                          const std::string& ChildLots);

// The counter value of formula FmlID: 1 when Reset, else its FML_INCR;
// FML_INCR then holds the value plus 1. Drawn atomically on Session (the
// process's session for the first form). 0 when the formula does not
// exist.
int64_t NextFormulaCounter(int32_t FmlID, bool Reset);
int64_t NextFormulaCounter(TKwSession& Session, int32_t FmlID, bool Reset);

// The counter value for a number whose reset element reads ResetValue:
// restarted at 1 when the formula's FML_DERNIER differs from it, and
// FML_DERNIER set to it, in the same transaction as the draw.
int64_t NextFormulaCounterFor(TKwSession& Session, int32_t FmlID, const std::string& ResetValue);
