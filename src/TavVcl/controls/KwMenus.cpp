#include "TavVcl/controls/KwMenus.h"

#include "platform/gui/TypInfo.h"

TAV_DEFINE_COMPONENT(TKwMenuItemEx, TMenuItem, m) {}
TAV_DEFINE_COMPONENT(TKwPopupMenu, TPopupMenu, m) {}
