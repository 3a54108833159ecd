// Child process of the tests that run the README's commands: a client
// session of a server host, as the desktop client opens it, that logs in
// and runs statements through the host.
//   host_query <host> <port> <project> <user> <password file> <statement>...
// The password is the first line of the file. Each statement's rows
// follow a line "#" with its number of rows, one row a line, columns
// separated by tabs. Ends with 1 when the login fails (the error on
// standard error), 2 for a statement that fails.
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"

int main(int argc, char** argv) {
  if (argc < 7) {
    std::cerr
        << "Usage : host_query <hôte> <port> <projet> <utilisateur> <fichier du mot de passe> <requête>...\n";
    return 2;
  }
  std::string Password;
  std::ifstream File(argv[5]);
  std::getline(File, Password);
  if (!Password.empty() && Password.back() == '\r') Password.pop_back();
  TKwClientSocket Client;
  Client.Host = argv[1];
  Client.Port = std::stoi(argv[2]);
  TKwSession Session(nullptr, &Client);
  Session.Project = argv[3];
  FDesignSession = &Session;
  TAVCLIENT_INI.clear();
  if (int Error = TransparentLoginProject(&Client, argv[4], Password, "Project", argv[3])) {
    std::cerr << "host_query : connexion refusée (" << Error << ")\n";
    return 1;
  }
  int Result = 0;
  for (int A = 6; A < argc; ++A) {
    try {
      std::unique_ptr<TKwQuery> Q = QueryExec(TSqlText::Trusted(argv[A]));
      if (!Q) throw std::runtime_error("pas de réponse");
      std::cout << "# " << Q->RowCount << "\n";
      for (int R = 0; R < Q->RowCount; ++R) {
        for (int C = 0; C < Q->ColCount; ++C) std::cout << (C ? "\t" : "") << Q->GetValues(C, R);
        std::cout << "\n";
      }
    } catch (const std::exception& E) {
      std::cerr << "host_query : " << argv[A] << " : " << E.what() << "\n";
      Result = 2;
    }
  }
  std::cout.flush();
  FDesignSession = nullptr;
  return Result;
}
