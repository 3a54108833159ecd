// Menu classes of the control set: the pop-up menu and the menu entry that
// carries an object reference for its creator.
#pragma once

#include "platform/gui/Menus.h"

// A menu entry with one object reference that its creator fills (the pop-up
// builder stores the object reported as Sender there).
class TKwMenuItemEx : public TMenuItem {
  TAV_PERSISTENT(TKwMenuItemEx)
public:
  explicit TKwMenuItemEx(TComponent* AOwner) : TMenuItem(AOwner) {}
  TObject* FObject = nullptr;
};

class TKwPopupMenu : public TPopupMenu {
  TAV_PERSISTENT(TKwPopupMenu)
public:
  explicit TKwPopupMenu(TComponent* AOwner) : TPopupMenu(AOwner) {}
  // Keeps a reference to another pop-up menu (nothing else is done with it).
  void SetSource(TPopupMenu* Source) { FSource = Source; }
  TPopupMenu* Source() const { return FSource; }

private:
  TPopupMenu* FSource = nullptr;
};
