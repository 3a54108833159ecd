// The application's message loop as hooks see it: every keyboard and mouse
// input the layer delivers is first offered, as a message, to the thread's
// get-message hooks and then to Application->OnMessage. A handler that sets
// Handled eats the input; changes it makes to the message are not applied.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/gui/Controls.h"

// Input message numbers.
enum : uint32_t {
  WM_ACTIVATEAPP = 0x001C,
  WM_KEYFIRST = 0x0100,
  WM_KEYDOWN = 0x0100,
  WM_KEYUP = 0x0101,
  WM_CHAR = 0x0102,
  WM_SYSKEYDOWN = 0x0104,
  WM_SYSKEYUP = 0x0105,
  WM_SYSCHAR = 0x0106,
  WM_KEYLAST = 0x0108,
  WM_MOUSEMOVE = 0x0200,
  WM_LBUTTONDOWN = 0x0201,
  WM_LBUTTONUP = 0x0202,
  WM_LBUTTONDBLCLK = 0x0203,
  WM_RBUTTONDOWN = 0x0204,
  WM_RBUTTONUP = 0x0205,
  WM_RBUTTONDBLCLK = 0x0206,
  WM_MBUTTONDOWN = 0x0207,
  WM_MBUTTONUP = 0x0208,
  WM_MBUTTONDBLCLK = 0x0209,
  WM_MOUSEWHEEL = 0x020A
};
// Mouse message wParam bits.
enum : uint32_t { MK_LBUTTON = 0x01, MK_RBUTTON = 0x02, MK_SHIFT = 0x04, MK_CONTROL = 0x08, MK_MBUTTON = 0x10 };
// Key data (lParam of key messages): bit 29 Alt held, bit 30 the key was
// already down (auto-repeat), bit 31 released.
enum : uint32_t { KF_ALTDOWN_BIT = 1u << 29, KF_REPEAT_BIT = 1u << 30, KF_UP_BIT = 1u << 31 };

struct TMsg {
  uintptr_t hwnd = 0;  // Handle() of the control the input is for
  uint32_t message = 0;
  intptr_t wParam = 0;  // key: virtual key; char: the character; mouse: MK_ bits (wheel: delta in the high word)
  intptr_t lParam = 0;  // key: key data; mouse: client x in the low word, y in the high word
  uint32_t time = 0;    // milliseconds since the process started
  TPoint pt;            // cursor position on the screen
};

inline bool IsKeyMessage(uint32_t message) { return message >= WM_KEYFIRST && message <= WM_KEYLAST; }
inline int LoWordS(intptr_t v) { return static_cast<int16_t>(v & 0xFFFF); }
inline int HiWordS(intptr_t v) { return static_cast<int16_t>((v >> 16) & 0xFFFF); }
inline intptr_t MakeLParam(int lo, int hi) {
  return static_cast<intptr_t>((static_cast<uint32_t>(hi & 0xFFFF) << 16) | static_cast<uint32_t>(lo & 0xFFFF));
}

// The shift state of a key message: Alt from the key data, Shift and Ctrl
// from the keyboard state.
TShiftState KeyDataToShiftState(intptr_t KeyData);

// The control behind a message's hwnd (nullptr when it is gone).
TWinControl* FindControl(uintptr_t hwnd);

// A hook seeing every message the loop retrieves (and WM_ACTIVATEAPP when
// the application gains or loses the activation), before OnMessage. It
// eats the message by setting its number to WM_NULL.
using TGetMessageHook = std::function<void(TMsg& Msg)>;
// Installs a hook (newest first); answers its id.
int SetGetMessageHook(TGetMessageHook Hook);
// Removes it; false when the id is unknown. A hook may remove itself (or
// another) while it runs.
bool UnhookGetMessageHook(int Id);

// Layer use: offers an input message to the hooks and OnMessage; true when
// it was eaten.
bool PreDispatchMessage(TMsg& Msg);
// Layer use: the application gained (true) or lost the activation.
void NotifyApplicationActivation(bool Active);
