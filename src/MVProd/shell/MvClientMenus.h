// The client's menus after login: the ribbon (TuMvMenu of the ribbon
// package) on the main window, filtered by the menu rights of the user's
// profile, whose buttons run their actions; for the deferred-task user, who
// has no ribbon, the classic menu bar of the administration menu. Both
// carry the window menu of the main window ("Fenêtres": the open screens,
// and "Cascade"). The menu switch (ACTmnugene, ACTmnuadmin) turns the
// ribbon between its production and administration modes, or rebuilds the
// classic bar; a switch that builds nothing keeps the menu in place.
#pragma once

#include <string>

class TForm;
class TMenuItem;
class TPopupMenu;
class TuMvMenu;

// The ribbon of the main window; nullptr before the post-login set-up
// made it, for the task user and once it is closed.
extern TuMvMenu* RibbonMenu;

// The post-login step "Menus": the ribbon (MNU_DRG, MNU_ENT and MNU_LST
// set on the way), or for the task user the classic administration bar.
// Nothing without a main window.
void BuildClientMenus(TForm* MainWindow);
// The menu switch of the menu registry (KwChangeMenuProc): the
// administration menu's text puts the ribbon in administration mode, any
// other text in production mode; without a ribbon the classic bar is
// built again from the text when the window has one.
void ChangeClientMenu(const std::string& MenuText);
// Closes the ribbon (the main window's close step).
void CloseClientMenus();

// The window menu's pop-up of the ribbon's "Fenêtres" button (nullptr
// before BuildClientMenus), and the item of the main window that lists the
// open screens.
TPopupMenu* WindowListMenu();
TMenuItem* WindowMenuItem();
