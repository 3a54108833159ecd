// Key entry on a table whose descriptor declares key columns: while a
// record is inserted, or while a key column is retyped in edit mode, every
// other control of the form is disabled; an inserted key is reserved by a
// string lock on the server and checked for uniqueness, a key typed in edit
// mode looks up the record that has it.
#pragma once

#include <string>
#include <vector>

#include "TavVcl/foundation/KwSqlText.h"

class TControl;
class TKwDataLink;
class TKwTable;

// A data navigator: key entry leaves the table's navigator enabled, and a
// reserved key puts it in edit mode.
class IKwKeyNavigator {
public:
  virtual ~IKwKeyNavigator() = default;
  virtual TKwTable* NavigatedTable() const = 0;
  virtual void SetEditControlMode() = 0;
};

class TKwKeyProcessor {
public:
  explicit TKwKeyProcessor(TKwTable* ATable) : Table(ATable) {}
  TKwKeyProcessor(const TKwKeyProcessor&) = delete;
  TKwKeyProcessor& operator=(const TKwKeyProcessor&) = delete;

  TKwTable* Table;
  // Controls that key entry disabled and gives back.
  std::vector<TControl*> DisabledControls;
  // The link of the key control the user types in; nullptr when none.
  TKwDataLink* KeyLink = nullptr;
  // The other controls are disabled (set and cleared by DisableCtrls only).
  bool KeyEntry = false;
  // The key reserved on the server; empty when none.
  std::string LockedKey;

  // At every change of the table's editing state: starts or ends key entry.
  void EditingChanging();
  // True: disables every control of the form (in inside mode, of the front
  // inside panel) but the key controls, their containers and the
  // navigator. False: enables again exactly the controls it disabled.
  void DisableCtrls(bool Disable);
  // The controls of the key columns; enabling them also forgets KeyLink.
  void DisableKeys(bool Disable);
  bool LockKey(const std::string& Key, std::string& Holder);
  void UnlockKey();
  // Instead of a post during key entry: an inserted key is reserved
  // (checked for uniqueness when the keys are unique), a key typed in edit
  // mode moves to the record that has it. Always ends with the silent abort.
  [[noreturn]] void PostKeys();

  // 0 reserved (the lock kept), 1 reserved by another user, 2 already in
  // the table, 3 a key column refused by its validation; each refusal reported.
  int CheckUniqueKey();
  // The typed key columns as a condition: a text column by prefix (LIKE),
  // any other by equality; empty when no key column holds a value.
  TSqlText KeyCondition();

private:
  // The first link of the table bound to a key column through a control.
  TKwDataLink* FindKeyLink() const;
  void Disable(TControl* Control);
  void Walk(TControl* Start, TControl* Form, TControl* Key);
};
