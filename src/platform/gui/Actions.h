// Actions: commands shared by menu items and controls. A linked client
// takes the action's caption, state, hint, image and short cut, and its
// click executes the action.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/gui/Menus.h"

class TActionList;
class TBasicActionLink;

class TBasicAction : public TComponent {
  TAV_PERSISTENT(TBasicAction)
public:
  explicit TBasicAction(TComponent* AOwner);
  // Unlinks the clients.
  ~TBasicAction() override;
  // Runs OnExecute; false when there is none.
  virtual bool Execute();
  // Runs OnUpdate; false when there is none.
  virtual bool Update();

  TNotifyEvent OnExecute;
  TNotifyEvent OnUpdate;

  // Layer use: the links of the clients.
  void RegisterChanges(TBasicActionLink* Link);
  void UnRegisterChanges(TBasicActionLink* Link);

protected:
  friend class TBasicActionLink;
  std::vector<TBasicActionLink*> FClients;
};

// An action of an action list.
class TContainedAction : public TBasicAction {
  TAV_PERSISTENT(TContainedAction)
public:
  explicit TContainedAction(TComponent* AOwner) : TBasicAction(AOwner) {}
  // Leaves the list.
  ~TContainedAction() override;
  TActionList* ActionList() const { return FActionList; }
  void SetActionList(TActionList* value);
  const std::string& Category() const { return FCategory; }
  void SetCategory(const std::string& value) { FCategory = value; }
  int Index() const;
  // The list's OnExecute/OnUpdate first (it may handle it), then the action's.
  bool Execute() override;
  bool Update() override;
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* value) override;

private:
  friend class TActionList;
  TActionList* FActionList = nullptr;
  std::string FCategory;
};

class TCustomAction : public TContainedAction {
  TAV_PERSISTENT(TCustomAction)
public:
  explicit TCustomAction(TComponent* AOwner) : TContainedAction(AOwner) {}
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  bool Checked() const { return FChecked; }
  void SetChecked(bool value);
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut value);
  // A disabled action does not execute.
  bool Execute() override;

private:
  std::string FCaption, FHint;
  bool FEnabled = true, FChecked = false, FVisible = true;
  int FImageIndex = -1;
  TShortCut FShortCut = 0;
};

class TAction : public TCustomAction {
  TAV_PERSISTENT(TAction)
public:
  explicit TAction(TComponent* AOwner) : TCustomAction(AOwner) {}
};

using TActionEvent = std::function<void(TBasicAction* Action, bool& Handled)>;

class TActionList : public TComponent {
  TAV_PERSISTENT(TActionList)
public:
  explicit TActionList(TComponent* AOwner);
  ~TActionList() override;
  int ActionCount() const { return static_cast<int>(FActions.size()); }
  TContainedAction* Actions(int Index) const { return FActions.at(Index); }
  void AddAction(TContainedAction* Action);
  void RemoveAction(TContainedAction* Action);
  // The image list (a TCustomImageList) of the actions' ImageIndex.
  TComponent* Images() const { return FImages; }
  void SetImages(TComponent* value);
  // Runs OnUpdate of every action (as the idle time does).
  void UpdateActions();
  // Executes the enabled action of that short cut; true when one ran.
  bool IsShortCut(Word Key, TShiftState Shift);
  void GetChildren(const TGetChildProc& proc, TComponent* root) override;

  // Asked before each action's own handler; Handled stops it.
  TActionEvent OnExecute;
  TActionEvent OnUpdate;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  std::vector<TContainedAction*> FActions;
  TComponent* FImages = nullptr;
};

// The link between an action and one client; the action calls the setters
// when its properties change.
class TBasicActionLink : public TObject {
public:
  explicit TBasicActionLink(TObject* AClient) { AssignClient(AClient); }
  ~TBasicActionLink() override;
  TBasicAction* Action() const { return FAction; }
  // Links to the action (nullptr: unlinks) and copies its properties.
  void SetAction(TBasicAction* value);
  virtual bool Execute(TComponent* AComponent = nullptr);
  virtual bool Update();
  virtual void SetCaption(const std::string&) {}
  virtual void SetEnabled(bool) {}
  virtual void SetChecked(bool) {}
  virtual void SetHint(const std::string&) {}
  virtual void SetImageIndex(int) {}
  virtual void SetVisible(bool) {}
  virtual void SetShortCut(TShortCut) {}

protected:
  virtual void AssignClient(TObject*) {}
  friend class TBasicAction;
  TBasicAction* FAction = nullptr;
};

class TActionLink : public TBasicActionLink {
public:
  using TBasicActionLink::TBasicActionLink;
};

// Link of a control: Caption, Enabled, Hint, Visible (and Checked for
// controls that have it, through their own link classes).
class TControlActionLink : public TActionLink {
public:
  explicit TControlActionLink(TObject* AClient) : TActionLink(AClient) { AssignClient(AClient); }
  void SetCaption(const std::string& value) override;
  void SetEnabled(bool value) override;
  void SetHint(const std::string& value) override;
  void SetVisible(bool value) override;

protected:
  void AssignClient(TObject* AClient) override;
  TControl* FClient = nullptr;
};

class TMenuActionLink : public TActionLink {
public:
  explicit TMenuActionLink(TObject* AClient) : TActionLink(AClient) { AssignClient(AClient); }
  void SetCaption(const std::string& value) override;
  void SetEnabled(bool value) override;
  void SetChecked(bool value) override;
  void SetHint(const std::string& value) override;
  void SetImageIndex(int value) override;
  void SetVisible(bool value) override;
  void SetShortCut(TShortCut value) override;

protected:
  void AssignClient(TObject* AClient) override;
  TMenuItem* FClient = nullptr;
};

// The action linked to a control; nullptr when none. Linking copies the
// action's properties into the control, and the control's click executes
// the action instead of OnClick.
TBasicAction* GetControlAction(const TControl* Control);
void SetControlAction(TControl* Control, TBasicAction* Action);
// Layer use (TControl::Click): executes the control's action; false when
// it has none.
bool ExecuteControlAction(TControl* Control);
