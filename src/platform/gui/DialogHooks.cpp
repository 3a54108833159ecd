#include "platform/gui/DialogHooks.h"

#include <utility>

#include "platform/os/DebugOutput.h"

namespace {

TDialogHooks& HookTable() {
  static TDialogHooks table;
  return table;
}

}  // namespace

const TDialogHooks& DialogHooks() { return HookTable(); }

TDialogHooks SetDialogHooks(TDialogHooks Hooks) { return std::exchange(HookTable(), std::move(Hooks)); }

int RequestMessageBox(const TMessageBoxRequest& Request, int Fallback) {
  if (const auto& show = HookTable().MessageBox) return show(Request);
  std::string line = "Message box not shown (no display)";
  if (!Request.Caption.empty()) line += " [" + Request.Caption + "]";
  OutputDebugString(line + ": " + Request.Text);
  return Fallback;
}
