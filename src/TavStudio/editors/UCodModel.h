// The content of code and script objects as the code editor edits it: the
// items of one open code object (the four sections, then the event
// handlers, the public and the private procedures, each with its before and
// after scripts), their list lines sorted by a sort letter and the shown
// name, and the rules that fill the items from the objects, store an edited
// head, lead the editor to a handler or a line (TMenuInfo) and write both
// objects back. The window (UCod) shows a page; this unit holds no widget.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "TavVcl/server/KwDicoObjects.h"
#include "platform/gui/Components.h"

class TKwClientDico;

enum TKwCodeNodeType { ntUndef, ntUses, ntVarPub, ntVarPri, ntTypePri, ntEvent, ntProcPub, ntProcPri };

// "ntEvent" ...
std::string CodeNodeTypeName(TKwCodeNodeType Kind);
// An entry's kind text (its number) and back; an unknown text is ntUndef.
std::string CodeNodeTypeText(TKwCodeNodeType Kind);
TKwCodeNodeType CodeNodeTypeOf(const std::string& KindText);
inline bool IsProcedureKind(TKwCodeNodeType K) { return K == ntEvent || K == ntProcPub || K == ntProcPri; }

// An event handler (control, event, head format) or a place in a code
// object (a section or procedure name in EventName, a line in Line).
class TMenuInfo : public TComponent {
public:
  explicit TMenuInfo(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  std::string ControlName;
  std::string EventName;
  std::string HandlerFormat;
  int Line = 0;
};

// The body shown for a procedure without one.
inline constexpr const char* kEmptyBody = "{\r\n\r\n}";
// The head of a new procedure and its name until the head is edited.
inline constexpr const char* kNewProcHead = "void NewProc()";
inline constexpr const char* kNewProcName = "NewProc (Proc)";

// The owner identifiers of the code units of their own.
inline constexpr const char* kUnitOwner = "UNI00000";
// True for an owner identifier of a unit of its own ("UNI...", "LIB...").
bool IsOwnUnitOwner(const std::string& Parent);
// "SCP" + the code object's name from its fourth character.
std::string ScriptNameOf(const std::string& CodeName);
// "COD" + the form's name from its fourth character.
std::string CodeNameOfForm(const std::string& FormName);

// The lines without trailing blanks joined with CR LF; empty when the text
// without blanks is empty or the empty body "{}".
std::string JoinEditorLines(const std::string& Text);
// True when the text holds a non-blank character other than the empty
// body's (body, script: whether it is stored).
bool CodeTextCounts(const std::string& Text);
// The procedure's name in a head: the identifier before the first "(",
// after its class qualification; the head up to "(" trimmed when none.
std::string ProcedureNameOfHead(const std::string& Head);
// Where the procedure's name begins in Head: the identifier before the
// first "(" (0 when there is none).
size_t ProcedureNameStart(const std::string& Head);
// The shown name of an event: its event without a leading "On".
std::string EventSuffix(const std::string& Event);

struct TCodEditorState {
  bool Saved = false;
  int SelStart = 0, SelEnd = 0, CaretLine = 1, CaretCol = 1, TopLine = 1;
};

struct TCodItem {
  int SourcePos = -1;  // index in its procedure list; -1 for a section or a new item
  std::string Body, Before, After;
  std::string Format;  // head, or a handler's format with one "%s"
  TKwCodeNodeType Kind = ntUndef;
  std::string Name, Event;
  TCodEditorState State;
};

struct TCodLine {
  std::string Text;  // sort letter + shown name
  int Item = -1;
};

// One open code object: its items and sorted list lines.
class TCodePage {
public:
  TCodePage() = default;
  TCodePage(const TCodePage&) = delete;
  TCodePage& operator=(const TCodePage&) = delete;

  TKwCodObject* Code = nullptr;   // the edited code object (the dictionary's, or NewCode)
  TKwScpObject* Script = nullptr; // its script object (the dictionary's, or NewScript)
  std::unique_ptr<TKwCodObject> NewCode;    // not in the dictionary until saved
  std::unique_ptr<TKwScpObject> NewScript;  // not in the dictionary until saved
  TKwDicoObject* Owner = nullptr;  // the form the code belongs to, nullptr for a unit
  bool Changed = false;
  std::string CachedUses;  // the uses text the completion lists were built from

  std::vector<TCodItem> Items;
  std::vector<TCodLine> Lines;  // sorted by text
  int Selected = -1;            // the selected line
  int CurrentItem = -1;         // the item shown in the editors

  // Owner's name for a form's code, else the code object's name.
  std::string Caption() const;
  // Builds the items and lines from the objects; the changed mark cleared.
  void Fill(bool KeepPosition);
  // Sort letter + shown name.
  static std::string LineText(const TCodItem& Item);
  static std::string ShownName(const TCodItem& Item);
  // The head shown: the format filled with the name for a handler.
  static std::string ShownHead(const TCodItem& Item);
  // The line of an item, -1 when none.
  int LineOfItem(int Item) const;
  // Appends an item with its line, sorts, and answers the item's index.
  int AddItem(TCodItem Item);
  // Sorts the lines, keeping the selected item selected.
  void SortLines();
  void Select(int Line);
  TCodItem* Current() { return CurrentItem >= 0 ? &Items[CurrentItem] : nullptr; }

  // A head typed for the current procedure: its format, name, no event.
  void StoreHead(const std::string& Head);
  // Selects the item Info names (ControlName + EventName without "On", or a
  // section) and answers its line; with Line 0 and no such item, adds the
  // handler Info describes. -1 when nothing is selected. Added tells that
  // an item was added (the page is then changed).
  int GoTo(const TMenuInfo& Info, bool* Added = nullptr);
  // A new private or public procedure, selected.
  int NewProcedure(bool Public);
  // Type-ahead: the line whose shown name begins with Prefix (case
  // ignored), else with 3 characters or more the first containing it; -1.
  int FindByPrefix(const std::string& Prefix) const;

  // Writes the code object (added to the dictionary at its first write)
  // and its script object (deleted when left without entries). A failure
  // goes to CheckError.
  void Save(TKwDictionary& Dico);
};

// The page of Obj: a code object, or an object owning code (a form) whose
// code object is found or made. Aborts with "Enregistrer d'abord l'objet
// avant d'écrire du code" for an object never saved. Reads the objects.
std::unique_ptr<TCodePage> OpenCodePage(TKwDictionary& Dico, TKwDicoObject* Obj);
// The page of a new code unit, which joins the dictionary at its first save.
std::unique_ptr<TCodePage> OpenCodePage(TKwDictionary& Dico, std::unique_ptr<TKwCodObject> NewUnit);
// The script object of Code: the same owner identifier (and, for a unit of
// its own, whose owner all units share, the name "SCP..."); nullptr.
TKwScpObject* FindScriptOf(TKwDictionary& Dico, const TKwCodObject& Code);
// The input box of the dialog hooks; true when confirmed.
bool AskText(const std::string& Caption, const std::string& Prompt, std::string& Value);
// The dictionary's object of Kind whose owner identifier is Parent.
TKwDicoObject* FindByParent(TKwDictionary& Dico, TKwDicoCategory Kind, const std::string& Parent);
