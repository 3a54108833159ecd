// The studio's main window (TMain): the login of an administrator to the
// project whose design dictionary the studio edits, the work area that
// parents every editor window, the menu whose entries reach the editors by
// tag, the caption, the compile guard around the build window and the
// generated program it starts, the reopen of a project, the server
// housekeeping commands, the migration of the dictionary to the new file
// format, and the studio's key hook. The units are UMain.cpp (start-up,
// caption, close), UMainCommands.cpp (the menu table and its commands) and
// UMainHook.cpp (the key hook).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavVcl/builder/HvBuilder.h"
#include "TavVcl/controls/KwHookMsg.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/server/HvVersionInfos.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "platform/gui/Forms.h"
#include "platform/gui/ScrollBox.h"

class TFStd;
class TImage;
class TKwAppObject;
class TKwClientDico;
class TKwSession;
class TLabel;
class TMain;
class TMainMenu;
class TMenuItem;
class TPanel;
class TProcess;
class TProgressBar;
class TSplitter;
class TStatusBar;

// The main window.
extern TMain* Main;
// The application object of the dictionary, or nullptr.
extern TKwAppObject* CurrentApp;
// The project handed to the login: empty at start; the application editor
// sets it to a newly saved application before it asks for the reopen.
extern std::string StudioProject;
// The trace key words of the hook: typing (after Shift+Ctrl+I) and the
// letters typed so far.
extern bool TraceTyping;
extern std::string TraceWord;
// Uses clauses written by hand: the application object's Boolean info 18
// or the client .ini's ManualUses "X" (the builder reads the same settings).
extern bool BUILD_USES_MANU;
// The message that asks the main window for a reopen.
inline constexpr uint32_t WM_STUDIO_REOPEN = 3678;

// What the caption shows.
struct TStudioCaption {
  std::string Host;          // the connected host
  bool Compressed = false;   // the connection compresses its frames
  std::string Project;
  bool HasApplication = false;
  TVersionInfos Version;     // the application's version
  TKwDbEngine Engine = deMySql;
  bool ManualUses = false;
  std::string GitRemote;     // the server's Git remote, or empty
};
// "TavStudio - Host:" host ["/zip"] " - Project : " PROJECT " (" version
// or "?.?.?.?" ")" " - " engine [" - USES manuels"] [" - GIT @ " remote].
std::string StudioCaptionText(const TStudioCaption& Caption);
// The question MigrateCategory asks for a category; empty for a category
// that has none.
std::string MigrationQuestion(TKwDicoCategory Category);
// The categories the migration of the whole dictionary walks, in order.
const std::vector<TKwDicoCategory>& MigrationCategories();

// The work area: a scroll box that never scrolls by itself to show the
// control taking the focus.
class TStudioWorkArea : public TScrollBox {
  TAV_PERSISTENT(TStudioWorkArea)
public:
  explicit TStudioWorkArea(TComponent* AOwner) : TScrollBox(AOwner) {}
  void CMFocusChanged(TWinControl* Focused) override;
};

// The studio's key hook. The run time's hook of the same name
// (TavVcl/session/KwMainHook.h) serves the generated programs; the
// studio's lives in the unit's namespace.
namespace UMain {
class TKwMainHookMsg : public TKwHookMsg {
  TAV_PERSISTENT(TKwMainHookMsg)
public:
  explicit TKwMainHookMsg(TComponent* AOwner);
  ~TKwMainHookMsg() override;
  // Key-down messages only; true consumes the key.
  bool ProcessMessage(TMsg& Msg) override;

private:
  // The trace key words; true when the letter is consumed.
  bool TraceLetter(Word Key);
};
}  // namespace UMain

// One entry of the menu table: what a tag runs, and whether its unit is
// in the program (an entry whose command is unavailable is hidden).
struct TStudioMenuCommand {
  int Tag = 0;
  std::function<bool()> Available;
  std::function<void(TMain& Main)> Run;
};
// The menu table: one entry per tag that runs something.
const std::vector<TStudioMenuCommand>& StudioMenuCommands();
// The entry of a tag, or nullptr.
const TStudioMenuCommand* FindStudioMenuCommand(int Tag);

class TMain : public TForm {
  TAV_PERSISTENT(TMain)
public:
  TMainMenu* MainMenu1;
  TPanel* Panel2;
  TSplitter* Splitter1;
  TPanel* Panel3;
  TStudioWorkArea* ScrollBox1;
  TPanel* Panel4;
  TLabel* Label1;
  TLabel* Label2;
  TImage* ImgUser0;
  TImage* ImgUser1;
  TImage* Image1;
  TPanel* Panel1;
  TProgressBar* ProgressBar1;
  TStatusBar* StatusBar1;
  TTimer* Timer1;

  explicit TMain(TComponent* AOwner);
  ~TMain() override;

  // The dictionary of the open project (owned), nullptr before a login.
  TKwClientDico* Dico() const { return FDico.get(); }
  // The last generated program started after a build, or nullptr.
  TProcess* ProgramProcess() const { return FProgramProcess.get(); }
  // The host of the form designer's palettes, or nullptr.
  TFStd* Palette = nullptr;
  UMain::TKwMainHookMsg* Hook = nullptr;  // owned

  // Start-up: logs in and sets the window up; Sender nullptr is the
  // reopen, which stops after the login's steps. A refused login or a
  // user who is not an administrator ends the program, nothing shown.
  void FormCreate(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  // The farewell splash, then the end of the program.
  void FormClose(TObject* Sender, TCloseAction& Action);
  // Writes DataEngine to the client .ini when a project is open.
  void FormDestroy(TObject* Sender);
  void Timer1Timer(TObject* Sender);
  // Runs the command of the menu item's tag.
  void ItemClick(TObject* Sender);
  // Text in the status bar's message panel until the timer clears it.
  void ShowStatus(const std::string& Text);
  void UpdateCaption();
  // The caption's inputs as they stand.
  TStudioCaption CaptionInputs();

  // F9 and "Compiler": saves the open editors, runs the build, starts the
  // generated program; nothing while the build window shows; asks before
  // closing the program the last build started.
  void CompileProject(TBuildRequestSet Options);
  // Reopen: posted, so that the menu's command ends first.
  void PostReopen();
  // On the posted reopen: when every editor agrees to close, the
  // dictionary and the design session are freed and the login runs again.
  void Reopen();
  void ClearServerCache();
  void DeleteServerLog();
  void DeleteClientLog();
  // The whole dictionary to the new file format, category after category.
  void MigrateAll();
  // One category (asking first when Ask); false when answered "Non".
  bool MigrateCategory(TKwDicoCategory Category, bool Ask);
  // The server re-indexes the project's system file, with the progress bar.
  void ClearProject();
  // The menu entries as the table and the units of the program allow.
  void ApplyMenuVisibility();

  // F10 never activates the menu bar.
  bool CMDialogKey(Word CharCode, TShiftState Shift) override;
  void WMSetFocus(TWinControl* Previous) override;

private:
  // The login of step 3: transparent with the command line's user and
  // password file, else through the login dialog. 0 on success.
  int Login();
  void ReadClientIni();
  std::string ClientIniFile() const;
  void HideStartupEntries();
  // Shows an administrator the entries hidden at start that run a command.
  void ShowAdministratorEntries();
  std::unique_ptr<TKwClientDico> FDico;
  std::unique_ptr<TKwSession> FSession;
  std::unique_ptr<TProcess> FProgramProcess;
  // Reaps the started program once it has ended, so that it leaves no
  // zombie behind while the studio runs.
  std::unique_ptr<TTimer> FProgramWatch;
  bool FProjectOpen = false;
  bool FStarted = false;  // the first tick of Timer1 came
};

// The program's start before its main window: the title, the command line
// (/I: the client .ini, /Project:, /User:, /PasswordFile:), the log's
// settings, the run time's registries and the login dialog.
void StudioInitialize(const std::vector<std::string>& Arguments);

// Registers every control class that designed forms use and that the
// palette inserts, for form streaming.
void RegisterStudioClasses();
// The classes it registers.
const std::vector<const TMetaClass*>& StudioStreamingClasses();
