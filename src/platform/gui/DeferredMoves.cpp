#include "platform/gui/DeferredMoves.h"

#include <QWidget>

#include <algorithm>

#include "platform/gui/ControlsQt.h"

TDeferredMoves::TDeferredMoves() = default;
TDeferredMoves::~TDeferredMoves() = default;

void TDeferredMoves::Move(TControl* Control, const TRect& Bounds, bool Show) {
  if (!Control) return;
  for (TMove& m : FMoves)
    if (m.Control->Target() == Control) {
      m.Bounds = Bounds;
      m.Show = Show;
      return;
    }
  FMoves.push_back(TMove{std::make_unique<TComponentWatch>(Control), Bounds, Show});
}

void TDeferredMoves::Apply() {
  std::vector<TMove> moves;
  moves.swap(FMoves);
  // The windows that show the moves paint once, when all are done.
  std::vector<QWidget*> held;
  for (const TMove& m : moves) {
    auto* c = static_cast<TControl*>(m.Control->Target());
    if (!c) continue;
    TWinControl* w = c->IsWindowed() ? static_cast<TWinControl*>(c) : c->Parent();
    if (w && !w->IsWindowed()) w = nullptr;
    while (w && w->Parent()) w = w->Parent();
    if (w && w->HandleAllocated()) {
      QWidget* window = WidgetOf(w)->window();
      if (std::find(held.begin(), held.end(), window) == held.end() && window->updatesEnabled()) {
        window->setUpdatesEnabled(false);
        held.push_back(window);
      }
    }
  }
  struct TRelease {
    std::vector<QWidget*>& Held;
    ~TRelease() {
      for (QWidget* w : Held) {
        w->setUpdatesEnabled(true);
        w->update();
      }
    }
  } release{held};
  for (const TMove& m : moves) {
    auto* c = static_cast<TControl*>(m.Control->Target());
    if (!c) continue;
    c->SetBoundsRect(m.Bounds);
    if (m.Control->Target()) c->SetVisible(m.Show);
  }
}
