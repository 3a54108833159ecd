#include "platform/gui/DialogHooks.h"

#include <utility>

namespace {

TDialogHooks& Table() {
  static TDialogHooks table;
  return table;
}

}  // namespace

const TDialogHooks& DialogHooks() { return Table(); }

TDialogHooks SetDialogHooks(TDialogHooks Hooks) { return std::exchange(Table(), std::move(Hooks)); }
