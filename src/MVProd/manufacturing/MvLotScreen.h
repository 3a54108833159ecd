// What the lot and serial-number screen and the launch dialog compute
// apart from their controls: the list's condition from the opening
// parameters (with the token of the caller's entry in progress, drawn from
// a server counter), the number of a new lot and its uniqueness for its
// article, the genealogy trees over TBLnomlot (a lot found again on its own
// path shown once and not followed), the captions of the four FEFO texts,
// and the lot picker's opening text of the launch dialog.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "MVProd/shell/MvCounters.h"

// The opening parameters of the lot screen.
struct TLotScreenParams {
  std::string LotDocu, LotJetName, LotType = "LOT", Filter;
  int64_t ArtId = 0, CdlId = 0;
};
// The placeholder number of a lot being entered.
inline constexpr const char* kLotNumberInProgress = "« En cours »";

// The list's condition: the caller's Filter, the definitive lots and those
// of the entry's token, and the article's lots (any article's when 0).
std::string LotListFilter(const TLotScreenParams& Params);
// The screen's caption for its lot type.
std::string LotScreenCaption(const std::string& LotType);
// The number a new lot gets before it is posted: Number as typed, or the
// formula's for the article and line when it is still the placeholder.
std::string LotNumberToPost(const std::string& Number, const TLotScreenParams& Params);
// True when another lot (not LotId) of article ArtId has Number.
bool LotNumberTaken(int64_t ArtId, const std::string& Number, int64_t LotId);

// One node of a genealogy tree.
struct TLotTreeNode {
  int64_t LotId = 0;
  std::string Text;
  std::vector<TLotTreeNode> Children;
};
// The tree of lot LotId: the lots consumed to make it (Downwards, page
// "Nomenclature") or the lots made from it ("Cas d'emploi").
TLotTreeNode BuildLotTree(int64_t LotId, bool Downwards);

// The captions of the four FEFO texts: the partner's preferences when it
// has them, else "Divers FEFO", "Divers FEFO 1" to "Divers FEFO 3".
std::array<std::string, 4> LotFefoCaptions();

// The lot screen's opening text for the launch dialog's "...": the
// article's lots of type LOT, positioned on the number LotText begins.
std::string LaunchLotPickerParams(int64_t ArtId, int64_t CdlId, const std::string& LotText);
// True when article ArtId is traced by lot (the launch dialog's lot field).
bool ArticleTracedByLot(int64_t ArtId);
