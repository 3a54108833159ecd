// The code editor (TFCod): one studio editor window for every open code
// object, one tab each. On the left the tab's sections and procedures
// (owner-drawn, sorted, with a type-ahead), on the right the selected
// item's head, body and before and after scripts in C++ source editors.
// Edits stay in the tab's items (UCodModel) until "Enregistrer" writes the
// code and script objects of every changed tab; "Annuler" refills the
// current tab. The editor holds the edit lock of each code object it opens.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "TavStudio/editors/UCodFind.h"
#include "TavStudio/editors/UCodModel.h"
#include "TavStudio/main/UStd.h"
#include "platform/gui/Menus.h"

class TListBox;
class TPageControl;
class TPanel;
class TButton;
class TLabel;
class TSpeedButton;
class TSynEdit;
class TSynCustomHighlighter;
class TPopupMenu;
class TMenuItem;
class TKwClientDico;

// One tab: its page model and its procedure list.
struct TCodTab {
  std::unique_ptr<TCodePage> Page;
  TListBox* List = nullptr;
  std::vector<std::string> CompletionItems, CompletionInserts;
  bool Locked = false;
};

class TFCod : public TFStd {
  TAV_PERSISTENT(TFCod)
public:
  explicit TFCod(TComponent* AOwner = nullptr);
  ~TFCod() override;

  TPanel* PanTop;
  TButton* BtnSave;    // "Enregistrer"
  TButton* BtnCancel;  // "Annuler"
  TButton* BtnClose;   // "Fermer"
  TPageControl* Tabs;
  TPanel* PanLeft;
  TPanel* PanRight;
  TSynEdit* EdHead;
  TSynEdit* EdBody;
  TPanel* PanScript;
  TSpeedButton* BtnBefore;  // "Script Before"
  TSpeedButton* BtnAfter;   // "Script After"
  TSynEdit* EdBefore;
  TSynEdit* EdAfter;
  TLabel* LabStatus;        // "L%d  C%d"
  TPopupMenu* PmList;
  TMenuItem* MnNewPrivate;
  TMenuItem* MnNewPublic;
  TMenuItem* MnToPublic;
  TMenuItem* MnToPrivate;

  std::vector<std::unique_ptr<TCodTab>> Pages;
  int Current = -1;
  TKwClientDico* Dico = nullptr;

  TCodTab* CurrentTab() { return Current >= 0 ? Pages[Current].get() : nullptr; }
  TCodTab* TabOf(const TKwCodObject* Code);
  // Opens (or activates) the tab of Obj: a code object or a form.
  void LoadCodePage(TKwDicoObject* Obj);
  void AddPage(std::unique_ptr<TCodePage> Page);
  void ActivateTab(int Index);
  // The editors' texts into the current item.
  void CommitCodeItem();
  // The current item into the editors.
  void ShowCodeItem();
  void UpdateSaveButtons(bool Mark);
  // "Enregistrer": every changed tab.
  void Save();
  // "Annuler": the current tab refilled once confirmed.
  void CancelChanges();
  void GoToCodeItem(const TMenuInfo& Info);
  void NewProcedure(bool Public);
  void ToggleScope(bool Public);
  // The list's type-ahead; true when the key was consumed.
  bool ItemTypeAhead(char32_t Key);
  // The next key starts a new prefix.
  void ResetTypeAhead() { FTyped.clear(); FTypedAt = 0; }
  // Finds Text from the caret (Whole procedures: then the items after the
  // current one); false, with the error box, when not found.
  bool Locate(const std::string& Text, bool AllProcedures, bool WholeWord, bool MatchCase);
  // Replaces every occurrence in the current item (or every item); the
  // count, with the error box when 0.
  int Replace(const std::string& Text, const std::string& By, TCodFindScope Scope, bool WholeWord, bool MatchCase);
  // Shift+Space in the body: the template of the word before the caret
  // ("begin", "forb", "procedure"); false when it names none.
  bool ExpandTemplate();
  // Ctrl+Space or "." in the body: the completion list of the tab.
  void ShowCompletion();
  void InsertGuid();
  bool HasChanges() const;

  std::string LastSearch;
  bool LastSearchAll = false;
  TCodFindRequest LastFind;  // the last find or replace asked

  // The tab's list from its page's lines.
  void FillList(TCodTab& Tab);

  void BtnSaveClick(TObject* Sender);
  void BtnCancelClick(TObject* Sender);
  void BtnCloseClick(TObject* Sender);
  void MnNewPrivateClick(TObject* Sender);
  void MnNewPublicClick(TObject* Sender);
  void MnToPublicClick(TObject* Sender);
  void MnToPrivateClick(TObject* Sender);
  void ScriptButtonClick(TObject* Sender);
  void PmListPopup(TObject* Sender);

private:
  void SetupEditors();
  void EditorChanged(TObject* Sender);
  void EditorKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void ListClick(TObject* Sender);
  void ListKeyPress(TObject* Sender, char32_t& Key);
  void ListDrawItem(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State);
  void ShowCaret(TObject* Sender);
  bool FLoading = false;
  bool FCompleting = false;
  bool FHeadChanged = false, FBodyChanged = false, FBeforeChanged = false, FAfterChanged = false;
  std::string FTyped;
  uint64_t FTypedAt = 0;
  TSynCustomHighlighter* FCpp = nullptr;
};

// The colours of the code editors' C++ text (comments teal, keywords navy,
// numbers blue, strings fuchsia), owned by Owner.
TSynCustomHighlighter* NewCodeHighlighter(TComponent* Owner);
// The completion items as the list shows them (their look codes left out).
std::vector<std::string> CompletionShownTexts(const std::vector<std::string>& Items);

// ---- what the other units call -------------------------------------------------------

// The code editor window, nullptr while none is open.
TFCod* CodeEditor();
// Opens the code editor on Obj (a code object or a form); with nullptr,
// the user chooses a code object first.
void OpenCodeEditor(TKwDicoObject* Obj);
// Opens a new code unit of its own, added to the dictionary at its first save.
void OpenNewCodeUnit(std::unique_ptr<TKwCodObject> Code);
void GoToCodeItem(const TMenuInfo& Info);
// Saves the code editor as "Enregistrer" does when Window is it; true then.
bool SaveCodeEditor(TFStd* Window);
// The tab captioned OldName (case ignored) takes NewName.
void RenameCodeTab(const std::string& OldName, const std::string& NewName);
// The open tab of Code: its first handler named OldName takes NewName;
// true when one did.
bool RenameHandlerInOpenTab(TKwCodObject* Code, const std::string& OldName, const std::string& NewName);
// The save buttons after a change made outside the editor.
void CodeEditorChanged();
