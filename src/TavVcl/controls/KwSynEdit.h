// The source editor of the script language, preset with the control set's
// colours, fonts, gutter and editing options.
#pragma once

#include "platform/gui/SynEdit.h"

class TKwSynEdit : public TSynEdit {
  TAV_PERSISTENT(TKwSynEdit)
public:
  explicit TKwSynEdit(TComponent* AOwner);
};
