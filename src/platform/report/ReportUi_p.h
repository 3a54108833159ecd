// Private to the report engine's windows (the preview, the print and
// export dialogs): the message box they show through the layer's dialog
// table (without one, the text goes to the log and nothing waits).
#pragma once

#include <string>

#include "platform/gui/DialogHooks.h"

void frxShowMessage(const std::string& Text, TMsgDlgType Type = mtInformation);
