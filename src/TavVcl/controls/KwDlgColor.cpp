#include "TavVcl/controls/KwDlgColor.h"

#include "TavVcl/foundation/KwForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "platform/gui/DialogHooks.h"

uint32_t ColorToRGB(uint32_t Color) {
  if ((Color & 0xFF000000u) != 0x80000000u) return Color;
  // Window-system colours by index: scroll bar, background, active and
  // inactive caption, menu, window, frame, menu and window text, caption
  // text, borders, application work space, highlight and its text, button
  // face, shadow, grey text, button text, inactive caption text, button
  // highlight, 3-D dark and light, tooltip text and background, hot
  // light, gradient captions, menu highlight and bar.
  static const uint32_t table[] = {
      0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000, 0x000000,
      0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xFF9933, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000,
      0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000, 0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933,
      0xF0F0F0};
  const uint32_t index = Color & 0xFFu;
  return index < sizeof table / sizeof table[0] ? table[index] : 0;
}

bool DlgSelectColor(uint32_t& Color) {
  Color = ColorToRGB(Color);
  const auto& select = DialogHooks().SelectColor;
  if (MsgUIDisabled() || !select) return false;
  uint32_t chosen = Color;
  if (!select(chosen)) return false;
  Color = chosen;
  return true;
}

namespace {
// The foundation's SelectColor shows this dialog.
struct TColorHookRegistrar {
  TColorHookRegistrar() { SelectColorHook = DlgSelectColor; }
} ColorHookRegistrar;
}  // namespace
