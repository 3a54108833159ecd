// TavRereviruAdmin: the server host's administration commands.
//   demo <folder> --project <project folder> [--port N] [--address A]
//        [--database-port N | --database-server HOST:PORT [--database-admin USER]
//         [--database-admin-password-stdin]] [--web <web ini> --web-schema <schema folder>]
//        [--commercial-schema <schema folder>]
//       settings file of the demo folder (written on every run), and on the
//       first run its project MVProd: the project folder's dictionary copied
//       in, demo rows and the administrator "admin", whose generated
//       password is printed once. On every run the project's database and
//       its missing tables, on the host's private server (started for the
//       set-up's time; with --database-port it also listens on that
//       loopback port) or on the MariaDB server given, which the project
//       reaches with accounts of its own, its users' and its structure
//       account (made by USER, root by default). A new database gets the
//       demo plant. With --web, on that server, the shop-floor web
//       application's side: the commercial-management stand-in database
//       and the application's own tables (made from the schema folder's
//       scripts), its account, and its settings' CONNEXION and
//       MVDATABASENAME (password in the ini's .PWD sibling). With --web, or
//       alone with --commercial-schema, the stand-in is made and the desktop
//       client's link to it turned on.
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
#include "RereviruDemoPlant.h"
#include "RereviruSettings.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwTools.h"
#include "TavVcl/server/KwDbRights.h"
#include "TavVcl/server/KwMySql.h"
#include "TavVcl/server/KwPrivateServer.h"
#include "platform/os/NamedLocks.h"
#include "platform/rtl/SysUtils.h"

namespace {

int Usage() {
  std::cerr << "Usage :\n"
               "  TavRereviruAdmin demo <dossier> --project <dossier du projet> [--port N] [--address A]\n"
               "      [--database-port N | --database-server HOTE:PORT [--database-admin COMPTE]\n"
               "       [--database-admin-password-stdin]] [--web <MVProd_QRT.INI> --web-schema <dossier des schémas>]\n"
               "      [--commercial-schema <dossier des schémas>]\n"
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

int PortNumber(const std::string& Text) {
  try {
    size_t End = 0;
    const int Port = std::stoi(Text, &End);
    if (End != Text.size()) throw std::invalid_argument(Text);
    return Port;
  } catch (const std::exception&) {
    throw ERereviruSettings("Port \"" + Text + "\" : nombre entier attendu");
  }
}

int Demo(std::vector<std::string> Args) {
  TDemoSettings S;
  std::string Port = TakeOption(Args, "--port", "3132");
  S.ListenAddress = TakeOption(Args, "--address", S.ListenAddress);
  const std::string Source = TakeOption(Args, "--project", "");
  const std::string Server = TakeOption(Args, "--database-server", "");
  const std::string DatabasePort = TakeOption(Args, "--database-port", "");
  TDemoDatabase Db;
  Db.AdminUser = TakeOption(Args, "--database-admin", Db.AdminUser);
  const bool AdminPasswordFromStdin = TakeFlag(Args, "--database-admin-password-stdin");
  TDemoWeb Web;
  Web.IniFile = TakeOption(Args, "--web", "");
  Web.SchemaFolder = TakeOption(Args, "--web-schema", "");
  const std::string CommercialSchema = TakeOption(Args, "--commercial-schema", "");
  if (Args.size() != 1 || Web.IniFile.empty() != Web.SchemaFolder.empty() || (!Server.empty() && !DatabasePort.empty()))
    return Usage();
  if (!Web.IniFile.empty() && Server.empty() && DatabasePort.empty())
    throw ERereviruSettings("--web : l'application d'atelier atteint la base du projet par un port TCP, "
                            "--database-port N (le serveur privé) ou --database-server HOTE:PORT");
  S.Folder = Args[0];
  S.Port = PortNumber(Port);
  if (!Server.empty()) {
    const size_t Colon = Server.rfind(':');
    if (Colon == std::string::npos || Colon == 0)
      throw ERereviruSettings("Serveur de base de données \"" + Server + "\" : HOTE:PORT attendu");
    Db.Host = Server.substr(0, Colon);
    Db.Port = PortNumber(Server.substr(Colon + 1));
    if (AdminPasswordFromStdin) {
      std::getline(std::cin, Db.AdminPassword);
      if (!Db.AdminPassword.empty() && Db.AdminPassword.back() == '\r') Db.AdminPassword.pop_back();
    }
  }
  if (!DatabasePort.empty()) {
    S.DatabasePort = PortNumber(DatabasePort);
    if (S.DatabasePort < 1 || S.DatabasePort > 65535)
      throw ERereviruSettings("--database-port " + DatabasePort + " : hors de 1..65535");
  }
  S.DatabaseServer = !Db.Host.empty();
  std::string Ini = WriteDemoSettings(S);
  SetLogConfigFile(Ini);
  LoadRereviruSettings(Ini);
  auto Lock = HoldPort(REREVIRU_CNXPORT);
  // The host's private server, for the set-up's time.
  std::unique_ptr<TKwPrivateServer> Own;
  if (RereviruSettings.PrivateServer) {
    TKwPrivateServerOptions Options;
    Options.DataDir = MySqlDataDir;
    Options.Port = S.DatabasePort;
    Own = std::make_unique<TKwPrivateServer>(Options);
    Own->Start();
    const TKwDbSettings Root = Own->AdminSettings();
    Db.Private = true;
    Db.Host = S.DatabasePort > 0 ? "127.0.0.1" : "";
    Db.Port = S.DatabasePort;
    Db.Socket = Root.Socket;
    Db.AdminUser = Root.User;
    Db.AdminPassword = Root.Password;
  }
  const std::string Project = "MVProd";
  const bool First = !ProjectHasUsers(REREVIRU_PRJPATH, Project);
  if (First) {
    // Users of an older host: theirs to check and seal, not to replace.
    if (!UnsealedProjectUsers(REREVIRU_PRJPATH, Project).empty())
      throw ERereviruSettings("Les utilisateurs du projet " + Project +
                              " ne sont pas scellés par ce serveur : vérifiez leurs fichiers, puis lancez "
                              "TavRereviruAdmin sealusers /I:" + Ini + " " + Project);
    if (Source.empty())
      throw ERereviruSettings("Le projet de démonstration se crée depuis un dossier : --project <dossier>");
    CopyProjectFolder(Source, REREVIRU_PRJPATH, Project);
  }
  std::string Accounts = SetDemoDatabase(REREVIRU_PRJPATH, Project, Db);
  int Tables = CreateProjectSchema(REREVIRU_PRJPATH, Project);
  SetDemoStockStates(REREVIRU_PRJPATH, Project);
  std::string WebLine;
  if (!Web.IniFile.empty()) {
    // On the private server the shop floor's account takes its password
    // through root's window (KwPrivateServer.h).
    std::unique_ptr<TKwDbBackend> Root;
    std::unique_ptr<TKwPasswordWindow> Window;
    if (Own) {
      Root = CreateDbBackend(deMySql);
      Root->Connect(Own->AdminSettings());
      Window = std::make_unique<TKwPasswordWindow>(*Root, DemoWebAccount);
    }
    WebLine = SetDemoWeb(REREVIRU_PRJPATH, Project, Db, Web);
  }
  // The stand-in's link on for the client, beside the web side (which
  // made the stand-in) or alone.
  const std::string LinkSchema = CommercialSchema.empty() ? Web.SchemaFolder : CommercialSchema;
  const std::string CommercialLine =
      LinkSchema.empty() ? std::string() : SetDemoCommercial(REREVIRU_PRJPATH, Project, Db, LinkSchema);
  // The partner database that was named: the accounts' rows there.
  if (!WebLine.empty() || !CommercialLine.empty()) Accounts = SetDemoDatabase(REREVIRU_PRJPATH, Project, Db);
  Own.reset();
  EndMySqlLibraries();
  if (!Accounts.empty() && (!Server.empty() || !WebLine.empty())) {
    const std::string Database = Accounts.substr(0, Accounts.find('@'));
    std::cout << "TavRereviru : base " << Database << " sur " << Db.Host << ":" << Db.Port
              << (Db.Private ? " (serveur privé de TavRereviru)" : "") << ", comptes " << Accounts
              << " (les lignes de cette base et de sa base partenaire pour les utilisateurs, aussi sa structure pour "
                 "les administrateurs, rien d'autre ; mots de passe chiffrés dans le projet)."
              << std::endl;
  }
  if (!WebLine.empty()) std::cout << "MVProd_QRT : " << WebLine << "." << std::endl;
  if (!CommercialLine.empty()) std::cout << "MVProd : " << CommercialLine << "." << std::endl;
  if (!First) return 0;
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
  // The engine's rights are the wall: an account with more is refused.
  KwRefuseExcessRights = true;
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
