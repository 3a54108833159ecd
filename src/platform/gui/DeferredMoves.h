// A batch of control moves applied at once (the deferred window positions
// of the platform): the moves are recorded, then applied together with the
// windows' painting held back, so that nothing shows a half-moved state;
// each window involved paints once afterwards.
#pragma once

#include <memory>
#include <vector>

#include "platform/gui/Controls.h"

class TDeferredMoves {
public:
  TDeferredMoves();
  ~TDeferredMoves();
  TDeferredMoves(const TDeferredMoves&) = delete;
  TDeferredMoves& operator=(const TDeferredMoves&) = delete;
  // Records the bounds Control takes (and whether it shows); a later move
  // of the same control replaces it. A control freed before Apply is left
  // out.
  void Move(TControl* Control, const TRect& Bounds, bool Show = true);
  int Count() const { return static_cast<int>(FMoves.size()); }
  // Applies the moves in the order recorded and empties the batch. A batch
  // dropped without Apply moves nothing.
  void Apply();

private:
  struct TMove {
    std::unique_ptr<TComponentWatch> Control;
    TRect Bounds;
    bool Show;
  };
  std::vector<TMove> FMoves;
};
