// The events that each kind of object of a designed form offers, with the
// C++ head format of the handler each event gets ("%s" standing for the
// object's name); the menu items that lead to them (each with its
// TMenuInfo in its Tag, owned by the parent item); and the renaming of a
// control's handlers in the form's code object, its script object and an
// open code editor tab.
#pragma once

#include <functional>
#include <string>
#include <vector>

class TComponent;
class TKwDicoObject;
class TMenuItem;
class TMenuInfo;
class TObject;

struct TEventDef {
  const char* Event;
  const char* Format;
};

// The tables: the form's six events, a table's fourteen.
const std::vector<TEventDef>& FormEvents();
const std::vector<TEventDef>& TableEvents();
// The events of Control's class, the first class of the table's order that
// Control is deciding; nullptr for a control of none of them. Separator
// tells whether a separator follows the items (not for a radio button).
const std::vector<TEventDef>* ControlEvents(const TComponent* Control, bool* Separator = nullptr);

using TEventItemClick = std::function<void(TObject* Sender)>;

// The event items at the top of Parent, in table order, then a separator.
void AddFormEventItems(const std::string& FormName, TMenuItem* Parent, TEventItemClick Click);
void AddTableEventItems(const std::string& TableName, TMenuItem* Parent, TEventItemClick Click);
// Nothing for a control of no listed class.
void AddControlEventItems(const TComponent* Control, TMenuItem* Parent, TEventItemClick Click);
// The TMenuInfo of an event item, nullptr for another item.
TMenuInfo* EventItemInfo(const TMenuItem* Item);

// Renames the handlers of the control OldName of Form (a form object) to
// NewName in its code object, its script object and an open code tab;
// writes each object in which a name changed. Nothing for another kind.
// True when a name changed.
bool RenameEventHandler(TKwDicoObject* Form, const std::string& OldName, const std::string& NewName);
