#include "RereviruDatabase.h"

#include "RereviruSettings.h"
#include "TavVcl/server/KwMySql.h"
#include "TavVcl/server/KwPrivateServer.h"
#include "TavVcl/server/KwServerDico.h"
#include "TavVcl/server/KwSrvLogin.h"
#include "platform/rtl/Exceptions.h"

#include <filesystem>

std::unique_ptr<TKwPrivateServer> StartPrivateServer(const std::string& ProjectsPath,
                                                     const std::vector<std::string>& Projects,
                                                     std::vector<std::string>& Problems) {
  TKwPrivateServerOptions Options;
  Options.DataDir = MySqlDataDir;
  Options.Port = RereviruSettings.MySqlPort;
  // A connection of the host per client connection, and a few of its own.
  if (RereviruSettings.MaxConnections > 0) Options.MaxConnections = RereviruSettings.MaxConnections + 20;
  auto Server = std::make_unique<TKwPrivateServer>(Options);
  Server->Start();
  for (const std::string& Project : Projects) {
    try {
      Server->ProvideProject(*TKwServerDico::Open(ProjectsPath, Project), false);
    } catch (const std::exception& E) {
      Problems.push_back("projet " + Project + " : base de données impossible à préparer : " + E.what());
    }
  }
  return Server;
}

std::vector<std::string> CheckProjectDatabases(const std::string& ProjectsPath, const std::vector<std::string>& Projects,
                                               std::vector<std::string>* Refused) {
  std::vector<std::string> Problems;
  const bool Embedded = !RereviruSettings.PrivateServer &&
                        (MySqlFileName.empty() || MySqlFileName == MYSQL_EMBEDDED_LIBRARY);
  for (const std::string& Project : Projects) {
    try {
      auto Dico = TKwServerDico::Open(ProjectsPath, Project);
      const std::string Partner = ProjectPartnerDatabase(*Dico);
      for (TKwAccountKind Kind : {akStructure, akRows}) {
        const TKwDbSettings Settings = ProjectDatabaseSettings(*Dico, Kind);
        if (Settings.Engine != deMySql || Embedded) break;
        OpenProjectDatabase(Settings, Kind, Partner);
      }
    } catch (const EKwExcessRights& E) {
      Problems.push_back("projet " + Project + " : base de données refusée : " + E.Message());
      if (Refused) Refused->push_back(Problems.back());
    } catch (const std::exception& E) {
      Problems.push_back("projet " + Project + " : base de données inaccessible : " + E.what());
    }
  }
  return Problems;
}

void UsePrivateServerOfHost() {
  if (RereviruSettings.SqlServer || !RereviruSettings.PrivateServer || MySqlDataDir.empty()) return;
  MySqlFileName = MYSQL_CLIENT_LIBRARY;
  std::error_code Ec;
  const std::filesystem::path Dir = std::filesystem::weakly_canonical(MySqlDataDir, Ec);
  ServerDefaultDatabase.Socket = PrivateServerSocket(Ec ? MySqlDataDir : Dir.string());
}
