// The editing cycle every dictionary editor of the studio follows
// (TFDicoEditor, a TFStd window): the object chosen first for "Modifier",
// loaded into a work copy owned by the window, changes that mark the window
// modified only once loaded, the save (write, then added to the dictionary
// for a new object or copied into the dictionary's object, then read back),
// the cancel questions, close and "Autre ...". Descendants fill and read
// their controls; the buttons BtSave, BtCancel, BtClose and BtChange are
// found by name in their description.
#pragma once

#include <memory>
#include <string>

#include "TavStudio/main/UStd.h"
#include "TavVcl/server/KwDicoObjects.h"

class TButton;
class TKwClientDico;

// The dictionary the editors work on (the studio's, told at each reopen).
extern TKwClientDico* EditorDico;

class TFDicoEditor : public TFStd {
  TAV_PERSISTENT(TFDicoEditor)
public:
  explicit TFDicoEditor(TComponent* AOwner = nullptr);
  ~TFDicoEditor() override;

  bool Loading = false;
  std::unique_ptr<TKwDicoObject> WorkCopy;
  TKwDicoObject* EditedObj = nullptr;  // the dictionary's own; nullptr for a new object
  TKwDicoCategory Category = dcAction;
  TKwClientDico* Dico = nullptr;

  // The cycle.
  void LoadObject(TKwDicoObject* Obj);
  void ResetButtons();
  // A change of an edit control: marks the window modified once loaded.
  void EdNameChange(TObject* Sender);
  void BtSaveClick(TObject* Sender);
  void BtCancelClick(TObject* Sender);
  void BtCloseClick(TObject* Sender);
  void BtChangeClick(TObject* Sender);
  // Marks the window modified (unless loading or already): true when it is.
  bool MarkModified();
  // The focus on EdName when it can take it.
  virtual void FocusFirst();

  TButton* BtSave() const { return FBtSave; }
  TButton* BtCancel() const { return FBtCancel; }
  TButton* BtClose() const { return FBtClose; }
  TButton* BtChange() const { return FBtChange; }

protected:
  // Finds the buttons of the description and wires them; called by the
  // descendant's constructor once its description is read.
  void CycleCreated(TKwDicoCategory ACategory);
  // A new object's defaults (its name is set already).
  virtual void SetDefaults() {}
  // Controls from WorkCopy (Loading is set) and back.
  virtual void FillControls() {}
  virtual void SaveControls() {}
  // The cancel button's question for a new or an existing object.
  virtual std::string CancelQuestion(bool New) const { return std::string(); }
  // Before the first change marks the window modified: false drops it.
  virtual bool BeforeModify() { return true; }
  // After the work copy was written: true when the cycle goes on (the
  // application editor may end the window instead).
  virtual bool AfterWrite() { return true; }
  // The cancel once confirmed (or without question): a new object's window
  // closes, an existing object is read again.
  void DropChanges();
  // Opens the same editor on another object ("Autre ...").
  virtual void OpenAnother() {}

private:
  TButton* FBtSave = nullptr;
  TButton* FBtCancel = nullptr;
  TButton* FBtClose = nullptr;
  TButton* FBtChange = nullptr;
};

// The editor T opened as the main window's "Nouveau" (New) or "Modifier"
// command: for "Modifier" the object chooser asks first, and cancelling it
// opens nothing. Answers the window shown, nullptr when none.
template <class T>
T* OpenDicoEditor(bool New, TKwDicoCategory Category);
TKwDicoObject* ChooseEditedObject(TKwDicoCategory Category, bool& Chosen);

// A new editor of class T shown on Obj (nullptr: a new object).
template <class T>
T* ShowDicoEditor(TKwDicoObject* Obj) {
  T* window = new T(nullptr);
  try {
    window->LoadObject(Obj);
  } catch (...) {
    delete window;
    throw;
  }
  window->Show();
  window->FocusFirst();
  return window;
}

template <class T>
T* OpenDicoEditor(bool New, TKwDicoCategory Category) {
  TKwDicoObject* obj = nullptr;
  if (!New) {
    bool chosen = false;
    obj = ChooseEditedObject(Category, chosen);
    if (!chosen) return nullptr;
  }
  return ShowDicoEditor<T>(obj);
}
