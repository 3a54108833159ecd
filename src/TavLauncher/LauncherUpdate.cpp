#include "LauncherUpdate.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "TavVcl/foundation/KwTools.h"
#include "VersionManifest.h"
#include "platform/os/Process.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Args;
bool TraceMode = false;
std::string TraceFile;

std::string Upper(std::string S) {
  for (char& C : S) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return S;
}

std::string Trim(const std::string& S) {
  size_t B = S.find_first_not_of(" \t\r\n"), E = S.find_last_not_of(" \t\r\n");
  return B == std::string::npos ? std::string() : S.substr(B, E - B + 1);
}

// The rest of the first argument that begins with Key (case ignored).
std::string GetParam(const std::string& Key, const std::string& Default) {
  for (const auto& A : Args) {
    std::string T = Trim(A);
    if (T.size() >= Key.size() && Upper(T.substr(0, Key.size())) == Upper(Key)) return T.substr(Key.size());
  }
  return Default;
}

void WriteTrace(const std::string& Line, const std::string& Mode = "A") {
  if (!TraceMode) return;
  std::ofstream F(TraceFile, (Mode == "N" || Mode == "n") ? std::ios::trunc : std::ios::app);
  F << Line << "\n";
}

void Say(const std::string& Line) {
  WriteTrace(Line);
  std::cout << Line << std::endl;
}

std::string ReadIni(const std::string& File, const std::string& Section, const std::string& Key) {
  TIniFile Ini(File);
  std::string V = Ini.ReadString(Section, Key, "");
  return V.substr(0, 22);
}

void WriteIni(const std::string& File, const std::string& Section, const std::string& Key, const std::string& Value) {
  TIniFile Ini(File);
  Ini.WriteString(Section, Key, Value);
  Ini.UpdateFile();
}

// The number of a version folder name ("V" + digits), nothing when not one.
std::optional<long long> VersionNumber(const std::string& Name) {
  std::string N = Name.substr(1);
  if (N.empty() || N.size() > 18 || N.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return std::stoll(N);
}

// The newest version folder: greatest number, text order as a tie-break.
std::string NewestVersionFolder(const std::string& DirFrom) {
  std::string Best;
  std::optional<long long> BestN;
  std::error_code Ec;
  for (const auto& E : fs::directory_iterator(DirFrom, Ec)) {
    std::string Name = E.path().filename().string();
    if (Name.size() < 2 || (Name[0] != 'V' && Name[0] != 'v') || !E.is_directory(Ec)) continue;
    auto N = VersionNumber(Name);
    bool Better;
    if (Best.empty()) Better = true;
    else if (N && !BestN) Better = true;
    else if (!N && BestN) Better = false;
    else if (N && BestN && *N != *BestN) Better = *N > *BestN;
    else Better = Upper(Name) > Upper(Best);
    if (Better) Best = Name, BestN = N;
  }
  return Best;
}

// The name under which a busy program file is set aside: upper case, ".EXE"
// (or the extension) replaced by YYMMDDHHNN + ".OLD".
std::string SetAsideName(const fs::path& File) {
  std::time_t T = std::time(nullptr);
  char Stamp[16];
  std::strftime(Stamp, sizeof Stamp, "%y%m%d%H%M", std::localtime(&T));
  fs::path P = File;
  P.replace_extension();
  return (P.parent_path() / (Upper(P.filename().string()) + Stamp + ".OLD")).string();
}

int RunAndWait(const std::string& Program, const std::string& Dir) {
  TProcess P;
  P.Program = Program;
  P.Directory = Dir;
  P.Start();
  P.WaitFor();
  return P.ExitCode();
}

int Update(TLauncherUi& Ui) {
  if (std::string Title = GetParam("AppTitle=", ""); !Title.empty()) Ui.SetTitle(Title);
  TraceMode = GetParam("DEBUG=", "") == "O";
  TraceFile = (fs::current_path() / "Trace.txt").string();
  std::string DirFrom = GetParam("DirFrom=", ""), DirTo = GetParam("DirTo=", ""), ExeName = GetParam("ExeName=", "");
  std::string IniFile = GetParam("IniFile=", "TavClient.ini");
  WriteTrace("Trace TavLauncher", "N");
  WriteTrace("Paramètres de lancement");
  WriteTrace(" - DirForm " + DirFrom);
  WriteTrace(" - DirTo " + DirTo);
  WriteTrace(" - ExeName " + ExeName);
  WriteTrace(" - IniFile " + IniFile);
  if (DirFrom.empty()) { Say(" DirForm : NON RENSEIGNE ABANDON"); return 2; }
  if (DirTo.empty()) { Say(" DirTo : NON RENSEIGNE ABANDON"); return 2; }
  DirFrom = AddSlashDir(DirFrom);
  DirTo = AddSlashDir(DirTo);
  fs::create_directories(DirTo);
  // A bare .ini name is looked for where the runtime finds its .ini files.
  std::string IniPath = IniFile.find('/') == std::string::npos ? GetIniPath(IniFile) + IniFile : IniFile;
  std::string Key = DirTo + "\\" + ExeName;
  long long Installed = 0;
  try { Installed = std::stoll(ReadIni(IniPath, "RunVersion", Key)); } catch (...) { Installed = 0; }
  WriteTrace(" ");
  WriteTrace(" OldVer " + std::to_string(Installed));
  if (Ui.CtrlShiftHeld()) Installed = 0;

  std::string Folder = NewestVersionFolder(DirFrom);
  if (Folder.empty()) { Say(" Pas de rep V???? dans " + DirFrom + " : ABANDON"); return 2; }
  auto Available = VersionNumber(Folder);
  if (!Available || *Available == 0) {
    Say(" extraction de la version disponible impossible (" + Folder + ") : ABANDON");
    return 2;
  }
  bool ReadMe = false;
  if (Installed < *Available) {
    std::string Num = Folder.substr(1);
    Say(" Nouvelle version (" + std::to_string(*Available) + ")");
    std::string Shown = Num.size() == 6 ? "V " + Num.substr(0, 2) + "." + Num.substr(2, 2) + "." + Num.substr(4, 2)
                                        : "V " + Num.substr(0, std::min<size_t>(2, Num.size())) + "." +
                                              (Num.size() > 2 ? Num.substr(2, 2) : "");
    Say(Shown);
    Ui.Installing(Shown);
    Ui.Pause(1000);
    std::error_code Ec;
    bool Purged = false;
    for (const auto& E : fs::directory_iterator(DirTo, Ec)) {
      if (Upper(E.path().extension().string()) != ".OLD") continue;
      if (!Purged) WriteTrace(" Purge des exe renomés (*.OLD)"), Purged = true;
      fs::remove(E.path(), Ec);
    }
    fs::remove(DirTo + "lisezmoi.txt", Ec);
    fs::remove(DirTo + "Lisezmoi.txt", Ec);
    fs::create_directories(DirTo, Ec);
    // The version folder is copied into a staging folder first and the
    // copies are checked against the folder's manifest: nothing is installed
    // or run unless every file matches.
    std::string Staging = DirTo + ".staging-" + Folder;
    fs::remove_all(Staging, Ec);
    Ec.clear();
    std::vector<std::string> Files, Setups;
    bool Failed = false;
    auto Report = [&](const std::string& Text) {
      std::cerr << Text << std::endl;
      WriteTrace(" " + Text);
    };
    WriteTrace(" Copie de la nouvelle version");
    fs::path Source = fs::path(DirFrom + Folder);
    for (const auto& E : fs::recursive_directory_iterator(Source, Ec)) {
      std::error_code ItemEc;
      fs::path Rel = E.path().lexically_relative(Source);
      std::string Top = Rel.begin()->string(), RelText = Rel.generic_string();
      // Hidden entries, subfolders other than the "#" setups and "#" files
      // are not part of the installation.
      if (Top[0] == '.' || (Top[0] == '#') != Rel.has_parent_path() || E.is_directory(ItemEc)) continue;
      if (RelText == ManifestName) {
        fs::create_directories(Staging, ItemEc);
        fs::copy_file(E.path(), fs::path(Staging) / ManifestName, fs::copy_options::overwrite_existing, ItemEc);
        continue;
      }
      if (Rel.has_parent_path() && std::find(Setups.begin(), Setups.end(), Top) == Setups.end()) Setups.push_back(Top);
      fs::path Target = fs::path(Staging) / Rel;
      std::error_code CopyEc;
      fs::create_directories(Target.parent_path(), CopyEc);
      fs::copy_file(E.path(), Target, fs::copy_options::overwrite_existing, CopyEc);
      if (CopyEc) {
        Failed = true;
        Report("Copie de " + E.path().string() + " impossible : " + CopyEc.message());
      } else {
        Files.push_back(RelText);
      }
    }
    if (Ec) {
      Report("Lecture de " + DirFrom + Folder + " impossible : " + Ec.message());
      Failed = true;
    }
    if (!Failed) {
      for (const auto& Fault : CheckManifest(Staging, Files)) {
        Report("Fichier refusé : " + Fault);
        Failed = true;
      }
    }
    if (!Failed) {
      for (const auto& Name : Files) {
        if (Name.find('/') != std::string::npos) continue;  // setups run from the staging folder
        fs::path Target = fs::path(DirTo) / Name;
        std::error_code CopyEc;
        if (Upper(Name) == Upper(ExeName) && fs::exists(Target)) {
          if (!fs::remove(Target, CopyEc) || CopyEc) fs::rename(Target, SetAsideName(Target), CopyEc);
        }
        CopyEc.clear();
        fs::copy_file(fs::path(Staging) / Name, Target, fs::copy_options::overwrite_existing, CopyEc);
        if (CopyEc) {
          Failed = true;
          Report("Copie de " + Name + " impossible : " + CopyEc.message());
        }
      }
    }
    if (Failed) {
      fs::remove_all(Staging, Ec);
      Say(" Installation incomplète : version non enregistrée");
      return 3;
    }
    ReadMe = fs::exists(DirTo + "Lisezmoi.txt");
    WriteIni(IniPath, "RunVersion", Key, std::to_string(*Available));
    Ui.SetupsStarting();
    bool DonePdf = false, DoneFax = false;
    for (const auto& S : Setups) {
      std::string U = Upper(S), Exe;
      if (U == "#TAVPDF" && !DonePdf) Exe = "TavPdfSetup", DonePdf = true;
      else if (U == "#TAVFAX" && !DoneFax) Exe = "TavFaxSetup", DoneFax = true;
      else continue;
      std::string Dir = Staging + "/" + S;
      // The setup program or script of the folder, started without a shell.
      for (const char* Ext : {".exe", "", ".sh"})
        if (fs::exists(Dir + "/" + Exe + Ext)) {
          Exe += Ext;
          break;
        }
      try {
        int Code = RunAndWait(Dir + "/" + Exe, Dir);
        if (Code != 0) std::cerr << Exe << " a échoué (code " << Code << ")" << std::endl;
      } catch (const std::exception& E) {
        std::cerr << Exe << " : " << E.what() << std::endl;
      }
    }
    fs::remove_all(Staging, Ec);
    Say("Installation terminée.");
    Ui.Installed();
  }
  if (ReadMe) Ui.Open(DirTo + "Lisezmoi.txt", DirTo);
  if (!TraceMode) {
    TProcess P;
    P.Program = DirTo + ExeName;
    P.Directory = DirTo;
    P.Arguments.push_back("/I:" + IniFile);
    for (const auto& A : Args) {
      // A password given on the command line would be visible to every user
      // of the machine: it is not passed on.
      if (Upper(Trim(A)).rfind("PASSWORD=", 0) == 0) {
        std::cerr << "Argument Password= ignoré : un mot de passe ne passe pas par la ligne de commande" << std::endl;
        continue;
      }
      P.Arguments.push_back(A);
    }
    P.Start();
  }
  return 0;
}

}  // namespace

int RunLauncher(const std::vector<std::string>& Arguments, TLauncherUi& Ui) {
  Args = Arguments;
  int Code;
  try {
    Code = Update(Ui);
  } catch (const std::exception& E) {
    std::cerr << "TavLauncher : " << E.what() << std::endl;
    Code = 1;
  }
  // Last step: the window stays two seconds; the trace is closed and shown.
  Ui.Pause(2000);
  if (TraceMode) {
    WriteTrace("");
    Ui.Open(TraceFile, fs::path(TraceFile).parent_path().string());
  }
  return Code;
}
