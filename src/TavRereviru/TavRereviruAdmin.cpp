// TavRereviruAdmin: the server host's administration commands.
//   demo <folder> --project <project folder> [--port N] [--address A]
//       settings file of the demo folder (written on every run), and on the
//       first run its project MVProd: the project folder's dictionary copied
//       in, the database and its tables, demo rows and the administrator
//       "admin", whose generated password is printed once.
//   adduser /I:<ini> <project> <login> [--admin] [--nom <text>] [--password-stdin]
//       a user of the project; the password is read from standard input
//       (one line) or generated and printed. Never from the command line.
//   sealusers /I:<ini> <project>
//       seals the project's user objects as their files stand, for the
//       upgrade from a host that did not seal them (check the files
//       first: whatever they say becomes a user); lists the users sealed.
// All refuse while a host serves the settings' port.
#include <iostream>
#include <string>
#include <vector>

#include "RereviruAdmin.h"
#include "RereviruSettings.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwTools.h"
#include "TavVcl/server/KwMySql.h"
#include "platform/os/NamedLocks.h"
#include "platform/rtl/SysUtils.h"

namespace {

int Usage() {
  std::cerr << "Usage :\n"
               "  TavRereviruAdmin demo <dossier> --project <dossier du projet> [--port N] [--address A]\n"
               "  TavRereviruAdmin adduser /I:<fichier.ini> <projet> <login> [--admin] [--nom TEXTE] [--password-stdin]\n"
               "  TavRereviruAdmin sealusers /I:<fichier.ini> <projet>\n";
  return 2;
}

// The value after Option, removed from Args with it; Default when absent.
std::string TakeOption(std::vector<std::string>& Args, const std::string& Option, const std::string& Default) {
  for (size_t I = 0; I < Args.size(); ++I)
    if (Args[I] == Option) {
      if (I + 1 >= Args.size()) throw ERereviruSettings("Valeur manquante après " + Option);
      std::string V = Args[I + 1];
      Args.erase(Args.begin() + I, Args.begin() + I + 2);
      return V;
    }
  return Default;
}

bool TakeFlag(std::vector<std::string>& Args, const std::string& Flag) {
  for (size_t I = 0; I < Args.size(); ++I)
    if (Args[I] == Flag) {
      Args.erase(Args.begin() + I);
      return true;
    }
  return false;
}

// Holds the host's instance lock of the port for the command's duration.
std::unique_ptr<TNamedMutex> HoldPort(int Port) {
  auto M = std::make_unique<TNamedMutex>("TavRereviru" + std::to_string(Port));
  if (!M->Acquire(0))
    throw ERereviruSettings("Un serveur TavRereviru tourne sur le port " + std::to_string(Port) +
                            " : arrêtez-le (Ctrl+C) avant de modifier le projet");
  return M;
}

void PrintCredentials(const std::string& Login, const std::string& Password) {
  std::cout << "  utilisateur : " << Login << "\n  mot de passe : " << Password
            << "\n  (affiché une seule fois, conservé haché : notez-le)" << std::endl;
}

int Demo(std::vector<std::string> Args) {
  TDemoSettings S;
  std::string Port = TakeOption(Args, "--port", "3132");
  S.ListenAddress = TakeOption(Args, "--address", S.ListenAddress);
  const std::string Source = TakeOption(Args, "--project", "");
  if (Args.size() != 1) return Usage();
  S.Folder = Args[0];
  try {
    size_t End = 0;
    S.Port = std::stoi(Port, &End);
    if (End != Port.size()) throw std::invalid_argument(Port);
  } catch (const std::exception&) {
    throw ERereviruSettings("Port \"" + Port + "\" : nombre entier attendu");
  }
  std::string Ini = WriteDemoSettings(S);
  SetLogConfigFile(Ini);
  LoadRereviruSettings(Ini);
  auto Lock = HoldPort(REREVIRU_CNXPORT);
  const std::string Project = "MVProd";
  if (ProjectHasUsers(REREVIRU_PRJPATH, Project)) return 0;
  // Users of an older host: theirs to check and seal, not to replace.
  if (!UnsealedProjectUsers(REREVIRU_PRJPATH, Project).empty())
    throw ERereviruSettings("Les utilisateurs du projet " + Project +
                            " ne sont pas scellés par ce serveur : vérifiez leurs fichiers, puis lancez "
                            "TavRereviruAdmin sealusers /I:" + Ini + " " + Project);
  if (Source.empty()) throw ERereviruSettings("Le projet de démonstration se crée depuis un dossier : --project <dossier>");
  CopyProjectFolder(Source, REREVIRU_PRJPATH, Project);
  int Tables = CreateProjectSchema(REREVIRU_PRJPATH, Project);
  EndMySqlLibraries();
  std::string Password = GeneratePassword();
  AddProjectUser(REREVIRU_PRJPATH, Project, "admin", Password, true, "Administrateur");
  std::cout << "Projet de démonstration " << Project << " créé (" << Tables << " tables avec des lignes d'exemple)."
            << "\nPremier administrateur :" << std::endl;
  PrintCredentials("admin", Password);
  return 0;
}

// The settings file of the /I: switch, taken out of Args and loaded; empty
// when there is none.
std::string TakeIni(std::vector<std::string>& Args) {
  bool Found = false;
  std::string Ini = IniSwitch(Args, Found);
  if (!Found) return std::string();
  for (size_t I = 0; I < Args.size(); ++I)
    if (UpperCase(Args[I]).find("/I:") != std::string::npos) {
      Args.erase(Args.begin() + I);
      break;
    }
  SetLogConfigFile(Ini);
  LoadRereviruSettings(Ini);
  return Ini;
}

int AddUser(std::vector<std::string> Args) {
  bool Admin = TakeFlag(Args, "--admin"), FromStdin = TakeFlag(Args, "--password-stdin");
  std::string Description = TakeOption(Args, "--nom", "");
  if (TakeIni(Args).empty() || Args.size() != 2) return Usage();
  auto Lock = HoldPort(REREVIRU_CNXPORT);
  std::string Password;
  if (FromStdin) {
    std::getline(std::cin, Password);
    if (!Password.empty() && Password.back() == '\r') Password.pop_back();
  } else {
    Password = GeneratePassword();
  }
  AddProjectUser(REREVIRU_PRJPATH, Args[0], Args[1], Password, Admin, Description);
  Logger()->Information("Users", "Utilisateur " + Args[1] + " ajouté au projet " + Args[0] + " par TavRereviruAdmin");
  std::cout << "Utilisateur " << Args[1] << " ajouté au projet " << Args[0] << (Admin ? " (administrateur)" : "") << "."
            << std::endl;
  if (!FromStdin) PrintCredentials(Args[1], Password);
  return 0;
}

int SealUsers(std::vector<std::string> Args) {
  if (TakeIni(Args).empty() || Args.size() != 1) return Usage();
  auto Lock = HoldPort(REREVIRU_CNXPORT);
  const std::vector<std::string> Sealed = SealProjectUsers(REREVIRU_PRJPATH, Args[0]);
  for (const std::string& U : Sealed)
    Logger()->Information("Users", "Utilisateur " + U + " du projet " + Args[0] + " scellé par TavRereviruAdmin");
  std::cout << Sealed.size() << " utilisateur(s) du projet " << Args[0] << " scellé(s)" << (Sealed.empty() ? "." : " :")
            << std::endl;
  for (const std::string& U : Sealed) std::cout << "  " << U << std::endl;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> Args(argv + 1, argv + argc);
  if (Args.empty()) return Usage();
  std::string Command = Args[0];
  Args.erase(Args.begin());
  try {
    if (Command == "demo") return Demo(Args);
    if (Command == "adduser") return AddUser(Args);
    if (Command == "sealusers") return SealUsers(Args);
  } catch (const std::exception& E) {
    std::cerr << "TavRereviruAdmin : " << E.what() << std::endl;
    return 1;
  }
  return Usage();
}
