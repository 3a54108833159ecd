// Screen capture, printing and window utilities of the runtime: controls
// and forms copied from the screen (grey unless told), a bitmap printed at
// its on-screen size, keyboard state and typing into our own windows, the
// folder and computer pickers, string-grid row and width helpers and window
// translucency. Ctrl, Shift and Alt states are CtrlDown, ShiftDown and
// AltDown of platform/gui/Desktop.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TavVcl/foundation/KwEnhBmp.h"
#include "platform/gui/Desktop.h"

class TForm;
class TStringGrid;
class TWinControl;

// The control's client area as the screen shows it (what covers it
// included), on the control's colour where the screen has nothing; grey
// unless KeepColors.
std::unique_ptr<TKwEnhBitmap> GetControlImage(TWinControl* Control, bool KeepColors = false);
// The whole window, frame included, kept to its window region; grey.
std::unique_ptr<TKwEnhBitmap> GetFormImage(TForm* Form);
// The form's client area; grey.
std::unique_ptr<TKwEnhBitmap> GetClientFormImage(TForm* Form);
// Prints the grey image of the form's client area at its on-screen size.
void PrintForm(TForm* Form);
// Prints Bitmap on one page of the process's printer (Printer()) at its
// size on a screen of ScreenPixelsPerInch, centred: in portrait, or in
// landscape when the portrait page is narrower than the printed width.
void PrintBitmap(TBitmap& Bitmap, int ScreenPixelsPerInch);
// The same with one page per bitmap in one document, in landscape when the
// widest of them needs it.
void PrintBitmaps(const std::vector<TBitmap*>& Pages, int ScreenPixelsPerInch);

// True while the key is down.
bool IsKeyDown(int VirtualKey);
// Types Text into the focused control of our own windows, key by key with
// the modifier the character needs; stops at the first character that has
// no key.
void SendKeys(const std::string& Text);
// The virtual key and the modifier (ssShift or none) that type Character;
// false when no key types it.
bool CharToVirtualKey(char32_t Character, uint16_t& Key, bool& Shift);

// The folder chosen in the folder dialog (opened on Initial, else on
// Root); empty when cancelled.
std::string SelectFolder(const std::string& Caption, const std::string& Root, const std::string& Initial);
// The computer chosen among KnownComputers, in a dialog that says the
// network is not browsed; empty when cancelled.
std::string SelectComputer(const std::string& Caption);
// The computers this machine knows by name: its own name first, then the
// names of the hosts file (local-loopback names left out).
std::vector<std::string> KnownComputers(const std::string& HostsFile = "/etc/hosts");

// Selects Row (kept within the rows) and scrolls it to about the middle.
void SetGridRow(int Row, TStringGrid* Grid);
// Stretches the non-fixed columns to fill the grid's width.
void GridAutoResize(TStringGrid* Grid);
// Widens every column to fit its widest cell text; columns never shrink.
void GridAutoAdjustColWidths(TStringGrid* Grid);

// Makes the form whose window is Handle translucent (Alpha 0 .. 255) or
// opaque again (256 or more); other windows are left as they are.
void SetTransparentForm(uintptr_t Handle, int Alpha);
