// The self-update of the client right after its login: the application
// server is asked for a newer version of the program; its files are
// downloaded into the folder Temp of the program folder (names kept inside
// it, each file's size and SHA-256 checked against what the server
// announced before it is written), then a shell script Update.sh, started
// detached, waits for this process to end, copies them over the program
// folder, removes Temp and starts the client again with the same ini file.
// The progress window FRMlauncher shows the version, the file counter and
// the file. The desktop entry of the client is made here too.
#pragma once

#include <functional>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwClientSocket;
class TKwLabel;
class TKwPanel;
class TProgressBar;
class TImage;

// The progress window: no border, centred, on top, 304 x 181.
class TFRMlauncher : public TKwBaseForm {
  TAV_PERSISTENT(TFRMlauncher)
public:
  explicit TFRMlauncher(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwPanel* PAN2 = nullptr;
  TKwPanel* PAN1 = nullptr;
  TKwPanel* PANpb = nullptr;
  TKwLabel* LAB1 = nullptr;
  TKwLabel* LAB2 = nullptr;
  TKwLabel* LAB3 = nullptr;
  TKwLabel* LAB4 = nullptr;
  TKwLabel* LAB5 = nullptr;
  TKwLabel* LAB6 = nullptr;
  TImage* IMG1 = nullptr;
  TProgressBar* PB1 = nullptr;

  void FRMlauncherCreate(TObject* Sender);
  void SetProgressMax(int Max);
  void StepProgress();
};

// Where and how the update runs; the defaults are the running program's.
struct TClientUpdateEnv {
  std::string ExePath;           // empty: the running executable
  std::string IniPath;           // empty: ClientIniPath()
  int ProcessId = 0;             // the process the script waits for; 0: this one
  TKwClientSocket* Socket = nullptr;  // nullptr: the session's
  bool StartScript = true;       // false: the script is written, not started
  int RestartPauseMs = 1000;     // pause on "Redémarrage..."
  std::string DesktopFolder;     // of the desktop entry; empty: the user's
  // Called each time the window's counter label changes, with its text.
  std::function<void(const std::string& Counter)> OnProgress;
};

// The name of the update script in the program folder, and of the
// download folder.
inline constexpr const char* kUpdateScript = "Update.sh";
inline constexpr const char* kUpdateFolder = "Temp";

// Text as one word of the shell: in single quotes, each ' written '\''.
std::string ShellQuote(const std::string& Text);
// The lines of the update script: wait for ProcessId to end, copy the
// download folder over the program folder, remove it, start the program
// again with "/I:" and the ini file.
std::string UpdateScriptText(int ProcessId, const std::string& DownloadFolder, const std::string& ProgramFolder,
                             const std::string& ExePath, const std::string& IniPath);

// The "RunVersion" entry of the client ini file: key the program's full
// path, value the version number. Read back by the version migration.
void WriteRunVersion(const std::string& IniPath, const std::string& ExePath, int Version);
// The entry as written (empty when there is none), and as a number (0 then).
std::string ReadRunVersionText(const std::string& IniPath, const std::string& ExePath);
int ReadRunVersion(const std::string& IniPath, const std::string& ExePath);

// True when an update was started (or another start of the client is
// installing one) and the program must end without its main window.
// Failures of the exchange or of a download raise EClientUpdater; nothing
// of the program folder is replaced then.
bool CheckClientUpdate();
bool CheckClientUpdate(const TClientUpdateEnv& Env);
// The program block's call: CheckClientUpdate, with an error of the
// exchange or of a download logged and shown; the start then goes on with
// the present version.
bool UpdateClientAfterLogin();
// Releases the update's lock, which otherwise lasts as long as the process.
void ReleaseClientUpdateLock();

// The desktop entry "Mervalto Production.desktop" of the program (ExePath
// empty: the running one) in the user's desktop folder (Folder empty),
// written afresh; its path.
std::string CreateDesktopShortcut(const std::string& ExePath = std::string(), const std::string& Folder = std::string());
