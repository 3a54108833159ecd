// The flat functions of the run time that business code calls: command
// line, session, the form opener and the session's form manager, forms and
// tables, parameter texts, run-time variables,
// stopwatch, queries, the application's companion library, the view of the
// server's connections, a clock of another time zone, and the run time's
// start and end.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "platform/gui/Components.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Types.h"
#include "platform/rtl/Variants.h"

class TControl;
class TCustomTreeView;
class TForm;
class TKwBaseForm;
class TKwClientSocket;
class TKwRtFieldInfo;
class TKwQuery;
class TKwTable;
class TKwXPress;
class TLabel;
class TStringList;
class TTimer;

// The named options of the command line ("/NAME:value"), one name=value line each.
extern TStringList* CommandLine;
// Table shortcuts of the forms.
extern TStringList* ShortCutList;
// Values the report plug-in leaves after a report ran ("PrintPrinter=...").
extern TStringList* FastReportParamsOut;
// The form the form opener is building; tables that Query creates meanwhile
// are attached to it and freed with it.
extern TForm* OpeningForm;
// The selection form and the chosen record while a lookup's AfterF4 handler runs.
extern TForm* F4Form;
extern TKwTable* F4Table;
// Set by the generated application's start: the data controls follow the
// dictionary (a lookup's button) instead of the column names of the design.
extern bool RUNTIME_MODE;
// The expression object of EvalExpr: made by the run time's start (or the
// first EvalExpr), freed at its end.
extern TKwXPress* XPress;
// The dictionary identifier the generated program sets at its start.
extern std::string DicoGUID;
// Called first by the run time's end: the main-form hook's unit sets it to
// free its hook.
extern std::function<void()> RtFinalizationHook;

// Refills CommandLine from the program's arguments (without the program).
void ParseCommandLine(const std::vector<std::string>& Arguments);

// 0 when a session exists or the login succeeded, else the login's result.
// Both texts given: the transparent login, else the interactive one.
int OpenSession(const std::string& Project, const std::string& User, const std::string& Password);
void CloseSession();
bool ConnectedCompressMode();
std::string ConnectedHost();

// The table's row of the logged-in user (its column PFX_USERNAME): false
// when it exists (the table then stands on it) or the table has no such
// column; true when the row was inserted, or while that insert posts.
bool GotoUserName(TKwTable* Table);

// (FindForm, the screen's form of a name, is the foundation's: KwTools.h.)
// The form the user works in: in inside mode, while the main form is the
// active one, the form of the front inside panel (nullptr when none); else
// the screen's active form.
TForm* ActiveForm();
// Translates the control's captions (a form's in the context of its name).
void TranslateControl(TControl* Control);

// The form's component Name; with an empty Name the outermost master of
// the last table of the form. nullptr when none.
TComponent* FindTable(TComponent* Form, const std::string& Name);
// The first table of the form in edit modes, climbing to its masters as
// long as they are in edit modes too. nullptr when none.
TKwTable* FindEditTable(TComponent* Form);
// The form's table as FindTable with an empty name finds it; a nil Form
// means ActiveForm. nullptr when none.
TKwTable* MainTable(TComponent* Form);

// ---- the form opener (KwRtProcsForms.cpp) ---------------------------------------

// Every form opens modally.
extern bool MODAL_FORMS;
// The opener opens no table.
extern bool SKIP_OPEN;
// The application's rights check, called last with the form and its object name.
extern std::function<void(TForm* Form, const std::string& ObjectName)> DroitsFiche;
// The application's filter question for a form's table: mode "AUTO" (does
// the user's default filter apply as the form opens) or "TEST" (has the user
// filters for the form). Sender is always nullptr.
extern std::function<bool(TObject* Sender, TKwTable* Table, const std::string& FormName, const std::string& Mode)>
    FilterHook;
// Loads ('L') or saves ('S') a form's size and position.
extern std::function<void(TForm* Form, char Mode)> FormResizedProc;
// The lookup control while its after-selection handler runs.
extern TComponent* F4DbLookup;
// The announcements of the interface styles ("OPENFORM", "OPENDLG",
// "ACTIVEFORM", "ACTIVEDLG", "CLOSEFORM"); nothing while unset.
extern std::function<void(TForm* Form, const std::string& Mode)> SetInterfaceHook;

// What the opener asks of the data-aware parts that come with the
// navigator, browse, grid, page control and lookup units; each installs its
// own answers by deriving from this and setting OpenerParts. The defaults
// know none of them.
class TKwOpenerParts {
public:
  virtual ~TKwOpenerParts() = default;
  // The table of a navigator (TKwDbNav); nullptr when C is none.
  virtual TKwTable* NavigatorTable(TComponent* C) { return nullptr; }
  // A browse (TKwDbBrowse) and its table.
  virtual bool IsBrowse(TComponent* C) { return false; }
  virtual TKwTable* BrowseTable(TComponent* C) { return nullptr; }
  virtual void SetBrowseToForm(TComponent* Browse, const std::string& FormName) {}
  // The flag that makes a double click in the table's browse close a modal form with OK.
  virtual void SetDblClickCloses(TKwTable* Table, bool Value) {}
  // Prepares one component of a form being opened (page control, navigator,
  // grid, panel); false when C is none of them.
  virtual bool PrepareControl(TKwBaseForm* Form, TComponent* C) { return false; }
  // Places the form's navigator in the top bar (styles 3 and above but 5).
  virtual void ArrangeNavigator(TKwBaseForm* Form) {}
  // Runs the lookup control's after-selection handler; false when it has none.
  virtual bool RunAfterF4(TComponent* LookupControl) { return false; }
  // Inside mode: activates the inside panel of that name; false when none
  // (the interface styles' own answer, KwMainMenu.cpp).
  virtual bool ActivateInsidePanel(const std::string& Name);
};
// Never nullptr; the opener's defaults until a unit installs its own.
extern TKwOpenerParts* OpenerParts;
// Parts installed over those before (OpenerParts at construction): every
// question the derived unit does not answer goes on to them.
class TKwChainedOpenerParts : public TKwOpenerParts {
public:
  TKwChainedOpenerParts();
  TKwTable* NavigatorTable(TComponent* C) override;
  bool IsBrowse(TComponent* C) override;
  TKwTable* BrowseTable(TComponent* C) override;
  void SetBrowseToForm(TComponent* Browse, const std::string& FormName) override;
  void SetDblClickCloses(TKwTable* Table, bool Value) override;
  bool PrepareControl(TKwBaseForm* Form, TComponent* C) override;
  void ArrangeNavigator(TKwBaseForm* Form) override;
  bool RunAfterF4(TComponent* LookupControl) override;
  bool ActivateInsidePanel(const std::string& Name) override;

protected:
  TKwOpenerParts* FNext;
};

// The items of a parameter text split at Delimiter, blanks and control
// characters trimmed around each and at the end.
std::unique_ptr<TStringList> SplitParams(const std::string& Params, char Delimiter);
// The macros of one parameter item: ENUM(n) becomes 2^(n-1); ASSTRING(name)
// the value of that field of Info's lookup source (only with Info). In the
// SQL items (Filter, Seek, F4Filter) the value is escaped as the contents
// of a text literal of the session's engine.
std::string ExpandParamMacros(const std::string& Item, const TKwRtFieldInfo* Info);
// The part of a component name before a modal opening's "_x_" suffix.
std::string FormBaseName(const std::string& Name);

// Opens the form (FRM...) or browse (BRO...) of that object name with the
// parameter text; the form, an instance already open, or nullptr.
TForm* OpenForm(const std::string& Name, const std::string& Params, char Delimiter = ';');
TForm* OpenForm(const std::string& Name, std::string_view Fmt, std::initializer_list<TVarRec> Args);
// Creates and prepares the form; nullptr when it could not be (the error is
// logged and shown). Params receives the form's parameters after OnDataInit.
TForm* KwInternalOpenForm(const std::string& ObjectName, const std::string& SigName, TKwRtFieldInfo* Info,
                          TStringList* Params, bool Modal, bool IsPopup);
// A new form of the registered class, its descriptions read base first
// (legacy properties skipped, unknown handlers bound to nothing); OnCreate
// held back for the opener. nullptr for an unregistered name; EResNotFound
// "Ressource non trouvée" when the class has no description.
TKwBaseForm* CreateForm(const std::string& ClassName, TComponent* Owner);
// Lets the user pick the linked record on the form (or browse) of that
// name; true when a row was confirmed and its value taken.
bool OpenFormDetail(const std::string& Name, TKwRtFieldInfo* Info, TStringList* Params);
bool OpenBrowseDetail(const std::string& Name, TKwRtFieldInfo* Info, TStringList* Params);
// The open form of that name (the class name when given) brought to the
// front; nullptr when none, and always in inside mode.
TForm* FrontForm(const std::string& Name, const std::string& ClassName = std::string());
TKwTable* FindTableByPrefix(TComponent* Form, const std::string& Prefix);
// The first navigator of the form on that table; nullptr.
TComponent* FindDbNav(TComponent* Form, TKwTable* Table);
// The active form's modal result: OK or Cancel.
void CloseModal(bool Ok);
// False when a navigated table of the form is being edited (its controls'
// values are first taken into the record).
bool CanLeaveForm(TComponent* Form);
// Asks, for each navigated table of the form being edited, "Enregistrer les
// modifications ?": "Oui" posts it, "Non" cancels it; "Annuler", or a post
// that fails (its error shown), keeps the form: false. True when nothing is
// left under edit.
bool ConfirmLeaveForm(TComponent* Form);

// The session's form manager: a form whose navigated table is being edited
// asks before it closes (ConfirmLeaveForm), and a moved or resized base
// form saves its bounds.
class TKwRtFrmManager : public TKwFrmManager {
  TAV_PERSISTENT(TKwRtFrmManager)
public:
  explicit TKwRtFrmManager(TComponent* AOwner);
  void FormCloseFree(TObject* Sender, TCloseAction& Action) override;
  void FormCloseHide(TObject* Sender, TCloseAction& Action) override;
  void FormCloseQuery(TObject* Sender, bool& CanClose) override;
  // The main form's close query in inside mode: refused, with the panel of
  // the first form being edited brought to the front.
  void MainCloseQuery(TObject* Sender, bool& CanClose);
  std::string InsidePanelTitle(TControl* Panel) const override;
  void ActivateInsidePanel(TWinControl* Panel) override;
};

// "Name=Value;" (numbers in decimal, a point before the decimals; an
// object as its address in signed decimal, at the pointer's full width so
// that it reads back).
std::string MakeParam(const std::string& Name, const std::string& Value);
std::string MakeParam(const std::string& Name, int64_t Value);
std::string MakeParam(const std::string& Name, int Value);
std::string MakeParam(const std::string& Name, double Value);
std::string MakeParam(const std::string& Name, const TObject* Value);

// Run-time variables, names compared without case; an empty value removes the name.
void SetVar(const std::string& Name, const std::string& Value);
std::string GetVarString(const std::string& Name);
// 0 when missing or not a decimal integer.
int32_t GetVarInteger(const std::string& Name);
// The application information's value; "$NAME$" reads NAME.
std::string GetProjectVar(const std::string& Name);
// Compiles and runs Expression with XPress and returns its value; the
// engine's compile and run errors reach the caller.
Variant EvalExpr(const std::string& Expression);
bool Empty(const Variant& Value);
// A when it is not empty, else B.
std::string NotEmpty(const std::string& A, const std::string& B);
void StartChrono();
// Milliseconds since StartChrono (right across a wrap of the tick counter).
uint32_t ChronoElapsed();
// Shows ChronoElapsed followed by " ms".
void ShowChrono();

// A new open table on SQL. Attached to the session's query list when it
// has one, else to the opening form (freed with it), else the caller's.
// QUERY_FORCE_PAGINE turns list mode off. The forms with Fmt build the
// statement with SqlFormat for SessionEngine.
TKwTable* Query(const TSqlText& SQL, bool ListMode);
TKwTable* Query(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args);
TKwTable* Query(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args, bool ListMode);
TKwTable* QueryAll(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args);
// A new light result set on which SQL has run.
std::unique_ptr<TKwQuery> QueryExec(const TSqlText& SQL);
std::unique_ptr<TKwQuery> QueryExec(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args);

// Calls Func of the companion library with Params. Local: the library
// "<program>_lib.so" in the program's folder, loaded once, and a function
// its table of callable functions names (KwSrvExtend.h: they take and
// return a zero-ended text, extern "C" const char* Func(const char*)); a
// missing library or function raises. Remote: message 240 to the
// server; empty when the exchange fails or there is no session.
std::string LibCall(const std::string& Func, const std::string& Params, bool Local);
// The library file a local LibCall loads.
std::string CompanionLibraryPath();

// The server's connections in Tree (one top node per connection identifier,
// kept in Strings as "identifier=caption" lines with the node as object);
// Summary "Connexions : n", or "Error" when an argument is missing or the
// server does not answer.
void ConnectionsViewLoad(TKwClientSocket* Socket, TStringList* Strings, TCustomTreeView* Tree,
                         std::string& Summary);
// Asks the server to close the connection of the selected node once the
// user confirms; never the socket's own. True when the request was sent.
bool ConnectionsViewKillConnexion(TKwClientSocket* Socket, TStringList* Strings, TCustomTreeView* Tree);
// Frees the string lock of the selected lock node on the server; true when asked.
bool ConnectionsViewUnlockString(TCustomTreeView* Tree);

// Shows the time of another zone in a label (or a control's text), refreshed
// every Interval seconds.
class TKwGmtHour : public TComponent {
  TAV_PERSISTENT(TKwGmtHour)
public:
  explicit TKwGmtHour(TComponent* AOwner);
  ~TKwGmtHour() override;

  int32_t Bias = 0;        // minutes from local time to universal time
  TLabel* DisplayLabel = nullptr;
  TControl* DisplayControl = nullptr;
  int32_t GmtOffset = 0;   // minutes of the shown zone from universal time
  int32_t Interval = 0;    // seconds
  std::string DateFormat;
  TTimer* Timer = nullptr;  // owned

  // Each stores its value and refreshes at once.
  void SetGmtOffset(int32_t Minutes);
  void SetInterval(int32_t Seconds);
  void TimerEvent(TObject* Sender);

private:
  void Restart();
};

// A clock owned by Owner showing the zone of Offset minutes in Label.
TKwGmtHour* ShowGmtHour(TComponent* Owner, TLabel* Label, int32_t Offset);

// Shows a pop-up menu for Control at the screen point Point with the items
// of Items ("number=caption", separated by ";"; a caption "-" draws a
// separator line) and waits until it closes: the chosen item's number, -1
// when the menu was dismissed. Items without a number are left out.
int OpenPopup(TControl* Control, const std::string& Items, TPoint Point);

// The format a control is given: a "$NAME$" text names a variable of the
// name registry (when it has a value there), any other is the format itself.
std::string KwRtFindFormat(const std::string& Name);

// The run time's start: the lists, the registries, the format-name hooks and
// the classes of form descriptions; nothing when the registries exist.
void DoInitialization();
// Frees all that the start created.
void DoFinalization();
// The start and end of each module using the run time: only the first
// start and the last end work.
void InitializeRtProcs();
void FinalizeRtProcs();
