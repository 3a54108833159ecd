#include "platform/gui/DialogHooks.h"

#include <utility>

#include "platform/os/DebugOutput.h"

namespace {

TDialogHooks& Table() {
  static TDialogHooks table;
  return table;
}

}  // namespace

const TDialogHooks& DialogHooks() { return Table(); }

TDialogHooks SetDialogHooks(TDialogHooks Hooks) { return std::exchange(Table(), std::move(Hooks)); }

int RequestMessageBox(const TMessageBoxRequest& Request, int Fallback) {
  if (const auto& show = Table().MessageBox) return show(Request);
  std::string line = "Message box not shown (no display)";
  if (!Request.Caption.empty()) line += " [" + Request.Caption + "]";
  OutputDebugString(line + ": " + Request.Text);
  return Fallback;
}
