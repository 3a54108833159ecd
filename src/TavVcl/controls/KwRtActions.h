// The action registry of the run time: the application's actions (those
// of the generated units first, in the order of their identifiers, then
// the others in registration order), the action being executed and the
// handler of a dragged menu entry, which holds the actions back while it
// is set.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/gui/Components.h"

class TKwAction;

// The application's actions: those of the generated units first, in the
// order of their identifiers, then the others in registration order.
class TKwActManager : public TComponent {
  TAV_PERSISTENT(TKwActManager)
public:
  explicit TKwActManager(TComponent* AOwner);
  ~TKwActManager() override;
  // After the other actions.
  void RegisterItem(TKwAction* Action);
  // The action of a generated unit: among the generated units' actions, at
  // the place of its identifier (case ignored), whatever order the units
  // load in, so that no unit's text depends on its neighbours.
  void RegisterOrdered(TKwAction* Action);
  // First action whose component name equals Name, case ignored; nullptr.
  TKwAction* ActionByName(const std::string& Name) const;
  // First action whose ID equals ID, case ignored; nullptr.
  TKwAction* ActionByID(const std::string& ID) const;
  int Count() const { return static_cast<int>(FActions.size()); }
  // The action at Index (0-based) in the registry's order.
  TKwAction* Actions(int Index) const { return FActions.at(Index); }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  std::vector<TKwAction*> FActions;
  size_t FOrdered = 0;  // the generated units' actions, at the front
};

// Sets the named action's Enabled; an unknown name does nothing.
void EnableAction(const std::string& Name, bool Enabled);

extern TKwActManager* KwActManager;
// The action being executed; nullptr outside an execution.
extern TKwAction* O_ACTION;
// The application's handler of a dragged menu entry: step 'O' at every move,
// 'E' at the end (Drop: the left button was released). While it is set,
// actions, menu-label clicks and the window list do nothing.
extern std::function<void(char Step, bool Drop)> DragMenuHook;
