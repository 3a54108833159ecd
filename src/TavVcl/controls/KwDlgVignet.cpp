#include "TavVcl/controls/KwDlgVignet.h"

#include "TavVcl/foundation/KwForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "platform/gui/DialogHooks.h"

bool DlgSelectFromMatrice(const TGraphic* Graphic, int& Column, int& Row) {
  const auto& select = DialogHooks().SelectFromMatrice;
  if (MsgUIDisabled() || !select) return false;
  int column = Column, row = Row;
  if (!select(Graphic, column, row)) return false;
  Column = column;
  Row = row;
  return true;
}

namespace {
// The foundation's SelectFromMatrice shows this dialog.
struct TVignetHookRegistrar {
  TVignetHookRegistrar() { SelectFromMatriceHook = DlgSelectFromMatrice; }
} VignetHookRegistrar;
}  // namespace
