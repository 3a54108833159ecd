// The run time's start-up routines and the globals of its forms: the
// inside panels, the translation of a form's captions, the application's
// start, the shared edit menus, the scale of a form being opened and the
// time spent in traced sections.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/gui/Forms.h"

class TMenuItem;

// Milliseconds spent in traced sections.
extern uint32_t RtChrono;

// The inside panel shown at the front in inside mode; nullptr when none.
extern TWinControl* O_LASTPARENT;
// The host of the inside panels in inside mode; nullptr when none.
extern TWinControl* O_PARENT;
// The form of O_LASTPARENT (the form that owns its inside panel); nullptr
// when none.
TForm* LastParentForm();
// In inside mode, whether the main form is the screen's active form: the
// forms are then shown inside it, the front one in O_LASTPARENT.
bool MainFormActiveInside();
// Translates the Caption of Control and of the controls inside it with
// Td(caption, Context); a position indicator is skipped, and the children
// of a tab sheet captioned "DEBUG" (any case) stay as they are.
void TranslateTree(TControl* Control, const std::string& Context);
// Translates the column captions of a browse (set by the session's start;
// called for every child, it does nothing for other controls).
extern std::function<void(TControl* Browse, const std::string& Context)> TranslateColumnsHook;
// Reads "VclVer", rebuilds the shared pop-up menus, applies the level's
// images and sets InsideMode; with InitApplicationHook set (the session's
// interface styles), that hook does it all and lays the main form out.
void InternalInitApplication(TForm* Form);
extern std::function<void(TForm* Form)> InitApplicationHook;
// Makes EmptyPopup, EditPopup (its items, in order: Annuler, -, Couper,
// Copier, Coller, Supprimer, -, Sélectionner tout, made by NewItem owned by
// the menu) and TempPopupItems anew.
void BuildEditPopups(const std::function<TMenuItem*(TComponent* Owner, const std::string& Caption)>& NewItem);
// Gives a form being opened the default font and scale, then lines up its
// captions; leaves RealignControlsLocked at 1.
void KwInternalOpenForm(TForm* Form);
