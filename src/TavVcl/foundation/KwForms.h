// Screen, form and dialog helpers of the runtime: the screen's cursor, help
// files, panels shown in a dialog, form and component lookup, the colour and
// picture-matrix dialogs and new component names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/Forms.h"

class TComponent;
class TGraphic;

// Sets the screen's cursor and shows it at once (the pointer is put back
// where it is).
void ChangeCursor(TCursor Cursor);
// The program that opens help files (the desktop's viewer), as an argument
// vector; the file is added as its last argument.
extern std::vector<std::string> HelpViewer;
// Opens a help file with HelpViewer, no shell between. A relative name is
// looked up in the current folder, then in the program's folder. The viewer
// opens the file at its start: Context is kept for callers. Raises
// EFOpenError when the file does not exist; nothing for an empty name.
void HH(const std::string& HelpFile, int Context);
// A plain centred form without owner holding Panel (moved to its top-left
// corner, filling the client area, shown). The form's tag keeps the panel,
// the panel's tag its former parent; the caller shows the form modally.
TForm* CreateDlg(const std::string& Caption, TWinControl* Panel, TFormBorderStyle BorderStyle,
                 TBorderIcons BorderIcons);
// Hides the panel, gives it back to its former parent and frees the form.
void FreeDlg(TForm* Form);
// The first open form of that name (case ignored), in the screen's order.
TForm* FindForm(const std::string& FormName);
// The component of that name on that form; nullptr when either is missing.
TComponent* FindFormComponent(const std::string& FormName, const std::string& ComponentName);

// The colour and picture-matrix dialogs of the control set (KwDlgColor,
// KwDlgVignet), which sets these hooks when the library loads; false,
// nothing changed, while a hook is missing.
extern bool (*SelectColorHook)(uint32_t& Color);
extern bool (*SelectFromMatriceHook)(const TGraphic* Graphic, int& Column, int& Row);
bool SelectColor(uint32_t& Color);
bool SelectFromMatrice(const TGraphic* Graphic, int& Column, int& Row);
// Names Component Prefix1, Prefix2 ...: the first name Owner does not hold
// and the component accepts.
void GetNewName(TComponent* Component, TComponent* Owner, const std::string& Prefix);
