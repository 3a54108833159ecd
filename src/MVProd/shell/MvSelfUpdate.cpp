// The self-update: the progress window's class, the
// version check and the downloads, the update script and its start, the
// RunVersion entry and the desktop entry.
#include "MVProd/shell/MvSelfUpdate.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "MVProd/shell/MvStartup.h"
#include "MVProd/shell/MvUtils.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/controls/KwRtImages.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSystem.h"
#include "TavVcl/server/HvVersionInfos.h"
#include "TavVcl/server/KwClientUpdater.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Resources.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/Files.h"
#include "platform/os/NamedLocks.h"
#include "platform/os/Process.h"
#include "platform/os/SysInfo.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"

namespace fs = std::filesystem;

namespace {

struct TMvSelfUpdateRegistrar {
  TMvSelfUpdateRegistrar() {
    DoInitialization();
    RegisterClasses({&TImage::StaticClass(), &TProgressBar::StaticClass()});
    KwFrmManager->RegisterItem(TFRMlauncher::StaticClass());
  }
} MvSelfUpdateRegistrar;

// Held until the process ends: an update of the client is being installed.
std::unique_ptr<TNamedMutex> UpdateMutex;

// The record that the desktop entry was made once for this installation.
constexpr const char* kShortcutRecord = "NEW_LNK";

void Repaint(TForm& Window) {
  Window.Repaint();
  Application->ProcessMessages();
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMlauncher, TKwBaseForm, m) {
  m.Field("PAN2", &TFRMlauncher::PAN2);
  m.Field("PAN1", &TFRMlauncher::PAN1);
  m.Field("PANpb", &TFRMlauncher::PANpb);
  m.Field("LAB1", &TFRMlauncher::LAB1);
  m.Field("LAB2", &TFRMlauncher::LAB2);
  m.Field("LAB3", &TFRMlauncher::LAB3);
  m.Field("LAB4", &TFRMlauncher::LAB4);
  m.Field("LAB5", &TFRMlauncher::LAB5);
  m.Field("LAB6", &TFRMlauncher::LAB6);
  m.Field("IMG1", &TFRMlauncher::IMG1);
  m.Field("PB1", &TFRMlauncher::PB1);
  m.Method("FRMlauncherCreate", &TFRMlauncher::FRMlauncherCreate);
}

void TFRMlauncher::FRMlauncherCreate(TObject*) {
  SetBorderStyle(bsNone);
  SetPosition(poScreenCenter);
  SetFormStyle(fsStayOnTop);
  SetClientSize(304, 181);
  if (KwBmpManager && IMG1) KwBmpManager->GetBitmap("IMGlauncher", IMG1->Picture().Bitmap());
}

void TFRMlauncher::SetProgressMax(int Max) { PB1->SetMax(Max); }

void TFRMlauncher::StepProgress() { PB1->StepIt(); }

// ---- the script and the ini entry ---------------------------------------------------------

std::string ShellQuote(const std::string& Text) { return "'" + ReplaceStr(Text, "'", "'\\''") + "'"; }

std::string UpdateScriptText(int ProcessId, const std::string& DownloadFolder, const std::string& ProgramFolder,
                             const std::string& ExePath, const std::string& IniPath) {
  const std::string pid = std::to_string(ProcessId);
  return "#!/bin/sh\n"
         "# Installs the update of the client once it has ended, then starts it again.\n"
         "while kill -0 " + pid + " 2>/dev/null; do sleep 1; done\n"
         "cp -R -f -- " + ShellQuote(DownloadFolder + "/.") + " " + ShellQuote(ProgramFolder + "/") + " || exit 1\n"
         "rm -rf -- " + ShellQuote(DownloadFolder) + "\n"
         "exec " + ShellQuote(ExePath) + " " + ShellQuote("/I:" + IniPath) + "\n";
}

void WriteRunVersion(const std::string& IniPath, const std::string& ExePath, int Version) {
  TIniFile(IniPath).WriteString("RunVersion", ExePath, std::to_string(Version));
}

std::string ReadRunVersionText(const std::string& IniPath, const std::string& ExePath) {
  return TIniFile(IniPath).ReadString("RunVersion", ExePath, "");
}

int ReadRunVersion(const std::string& IniPath, const std::string& ExePath) {
  int v = 0;
  return TryStrToInt(ReadRunVersionText(IniPath, ExePath), v) ? v : 0;
}

// ---- the desktop entry -------------------------------------------------------------------

std::string CreateDesktopShortcut(const std::string& ExePath, const std::string& Folder) {
  const std::string target = ExePath.empty() ? GetExecutablePath() : ExePath;
  const std::string file = (Folder.empty() ? GetDesktopDir(true) : AddSlashDir(Folder)) + "Mervalto Production.desktop";
  std::error_code ec;
  fs::remove(file, ec);
  // Exec takes its arguments quoted the desktop-entry way: "\" before
  // "\"", "`", "$" and "\" inside double quotes.
  std::string exec;
  for (char c : target) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') exec += "\\\\";
    exec += c;
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << "[Desktop Entry]\nType=Application\nName=Mervalto Production\nExec=\"" << exec << "\"\nPath="
      << fs::path(target).parent_path().string() << "\nTerminal=false\n";
  out.close();
  if (!out) Logger()->Error("Initialization", "Raccourci " + file + " non écrit");
  fs::permissions(file, fs::perms::owner_exec, fs::perm_options::add, ec);
  return file;
}

// ---- the update ------------------------------------------------------------------------------

bool CheckClientUpdate() { return CheckClientUpdate(TClientUpdateEnv()); }

void ReleaseClientUpdateLock() { UpdateMutex.reset(); }

bool CheckClientUpdate(const TClientUpdateEnv& Env) {
  const std::string ini = Env.IniPath.empty() ? ClientIniPath() : Env.IniPath;
  if (!FileExists(ini)) {
    Logger()->Error("Initialization",
                    Format("Fichier \"%0:s\" non trouvé, contrôle mise à jour impossible", {ini}));
    return false;
  }
  const std::string exe = Env.ExePath.empty() ? GetExecutablePath() : Env.ExePath;
  const std::string program = fs::path(exe).parent_path().string();
  TVersionInfos running;
  if (!TVersionInfosHelper::TryGet(exe, running)) running = TVersionInfos();
  int logNumber = 0;
  TryStrToInt(TVersionInfosHelper::ToString(running, vpRelease, "00.00.000", ""), logNumber);

  // The desktop entry, once per installation.
  const std::string record = program + "/" + kShortcutRecord;
  if (!FileExists(record)) {
    Logger()->Verbose("Initialization", "Recréation du raccourci Mervalto Production");
    CreateDesktopShortcut(exe, Env.DesktopFolder);
    std::ofstream(record) << FormatDateTime("yyyy-mm-dd hh:nn:ss", Now()) << "\n";
  }

  TKwClientSocket* socket = Env.Socket ? Env.Socket : (FDesignSession ? FDesignSession->Client : nullptr);
  if (!socket) return false;
  TClientUpdater updater(socket);
  int newVersion = 0;
  std::string versionText;
  std::vector<std::string> files;
  if (!updater.CheckVersion(running, fs::path(exe).filename().string(), "j", newVersion, versionText, files)) {
    Logger()->Information("Initialization", Format("Version = v%0:d : aucune mise à jour détectée.", {logNumber}));
    return false;
  }
  std::string list;
  for (const std::string& f : files) list += f + sLineBreak;
  if (PAR_B["DEBUG"] &&
      MsgYesNo("**Debug**" + std::string(sLineBreak) + Format("Mise à jour (%0:s) ?", {versionText}) + sLineBreak + list)) {
    Logger()->Warning("Initialization",
                      Format("Version v%0:d/v%1:d : mise à jour nécessaire (%2:s) mais ignorée en mode DEBUG",
                             {logNumber, newVersion, versionText}));
    return false;
  }
  // One start installs: another one already holding the lock has the update in hand.
  UpdateMutex = std::make_unique<TNamedMutex>(kClientUpdateMutex);
  if (UpdateMutex->AlreadyExisted()) {
    UpdateMutex.reset();
    MsgTempo("", "L'application est en cours de mise à jour !", 3500);
    return true;
  }
  UpdateMutex->Acquire(0);
  Logger()->Information("Initialization", Format("Version v%0:d/v%1:d : mise à jour nécessaire (%2:s)",
                                                 {logNumber, newVersion, versionText}));
  // Only files whose content the server announced are taken.
  for (const std::string& f : files)
    if (!updater.Announced(f.substr(0, f.find('|')))) {
      UpdateMutex.reset();
      throw EClientUpdater(Format("TClientUpdater.DownloadFile: download %0:s failed with error %1:d",
                                  {f.substr(0, f.find('|')), int(KW_UPDATE_BADCONTENT)}));
    }

  std::string temp = program + "/" + kUpdateFolder;
  std::error_code ec;
  const TCursor cursor = Screen->Cursor();
  struct TRestore {
    TCursor Cursor;
    ~TRestore() { Screen->SetCursor(Cursor); }
  } restore{cursor};
  try {
    fs::remove_all(temp, ec);  // what an earlier attempt left would be installed too
    fs::create_directories(temp, ec);
    std::unique_ptr<TFRMlauncher> window(static_cast<TFRMlauncher*>(CreateForm("TFRMlauncher", nullptr)));
    window->DoOriginalCreate();
    Screen->SetCursor(crHourGlass);
    auto counter = [&](const std::string& Text) {
      window->LAB4->SetCaption(Text);
      if (Env.OnProgress) Env.OnProgress(Text);
      Repaint(*window);
    };
    window->LAB2->SetCaption(versionText);
    window->LAB4->SetCaption("");
    window->LAB6->SetCaption("");
    window->Show();
    const int total = static_cast<int>(files.size());
    window->SetProgressMax(total);
    for (int i = 0; i < total; ++i) {
      const std::string& entry = files[i];
      std::string path = entry;
      int32_t date = 0;
      const size_t bar = entry.find('|');
      if (bar != std::string::npos && entry.find('|', bar + 1) == std::string::npos) {
        path = entry.substr(0, bar);
        if (!TryStrToInt(entry.substr(bar + 1), date)) date = 0;
      }
      window->StepProgress();
      window->LAB6->SetCaption(fs::path(path).filename().string());
      counter(Format("Fichier %0:d / %1:d", {i + 1, total}));
      Logger()->Verbose("Initialization", Format("Téléchargement %0:d / %1:d: %2:s du %3:s",
                                                 {i + 1, total, path, DateTimeToStr(PackedDateToDateTime(date))}));
      updater.DownloadFile(newVersion, path, date, temp);
    }
    counter("Redémarrage...");
    if (Env.RestartPauseMs > 0) Sleep(static_cast<uint32_t>(Env.RestartPauseMs));

    const std::string script = program + "/" + kUpdateScript;
    fs::remove(script, ec);
    {
      std::ofstream out(script, std::ios::binary | std::ios::trunc);
      out << UpdateScriptText(Env.ProcessId ? Env.ProcessId : static_cast<int>(getpid()), temp, program, exe, ini);
      out.close();
      if (!out) throw EClientUpdater("Script de mise à jour " + script + " non écrit");
    }
    Logger()->Verbose("Initialization", "cp -R -f -- " + ShellQuote(temp + "/.") + " " + ShellQuote(program + "/"));
    if (TVersionInfosHelper::IsEmpty(running)) {
      WriteRunVersion(ini, exe, newVersion);
      CreateDesktopShortcut(exe, Env.DesktopFolder);
    }
    if (Env.StartScript) {
      TProcess p;
      p.Program = "/bin/sh";
      p.Arguments = {script};
      p.Directory = program;
      p.NullInput = true;
      p.Start();
    }
  } catch (...) {
    fs::remove_all(temp, ec);  // nothing half downloaded stays behind
    UpdateMutex.reset();       // no update is being installed any more
    throw;
  }
  return true;
}

bool UpdateClientAfterLogin() {
  try {
    return CheckClientUpdate();
  } catch (const std::exception& e) {
    Logger()->Error("Initialization", e.what());
    MsgError(Format("Mise à jour impossible : %s", {std::string(e.what())}));
    return false;
  }
}
