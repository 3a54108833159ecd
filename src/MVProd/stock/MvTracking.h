// The tracking that a posting moves stock by. ART_TRACAB and the copies its
// lines keep (CDL_TRACAB, LIL_TRACAB) hold the bits of ENUmettracab (VRAC 1,
// LOC 2, LOT 4, SERIE 8); 0 means "not stock-managed". A line made before
// its article was given a tracking still holds 0: the posting takes the
// article's. A stock-managed article still at 0 is refused: nothing can
// tell how its stock is kept.
#pragma once

#include <cstdint>
#include <string>

// The tracking of a line of article ArtId that holds LineTracking: that
// value when not 0; else the article's when it is managed in stock; 0 when
// it is not (the line moves no stock). A stock-managed article at 0 aborts
// with UntrackedArticleMessage in a message box (MsgAbort).
int64_t PostingTracking(int64_t ArtId, int64_t LineTracking);
// The same without a box, for the deferred tasks: Refusal receives the
// message (and 0 is returned) for a stock-managed article at 0.
int64_t PostingTracking(int64_t ArtId, int64_t LineTracking, std::string& Refusal);
// "Article <code> géré en stock sans mode de suivi ...".
std::string UntrackedArticleMessage(const std::string& ArticleCode);
