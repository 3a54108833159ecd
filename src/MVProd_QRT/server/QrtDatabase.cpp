#include "QrtDatabase.h"

#include <mysql.h>

#include <map>

#include "MVProd_QRT/kit/IWLog.h"
#include "QrtIni.h"

namespace qrt {

TQrtConnexion ParseConnexion(const std::string& Text) {
  if (QrtTrim(Text).empty()) throw EQrtDatabase("[CONFIG] CONNEXION est vide : aucune base de données configurée");
  static const std::map<std::string, int> Keys = {
      {"SERVER", 0},   {"HOST", 0},         {"DATA SOURCE", 0}, {"PORT", 1},     {"DATABASE", 2},
      {"INITIAL CATALOG", 2}, {"UID", 3},   {"USER", 3},        {"USER ID", 3},  {"PWD", 4},
      {"PASSWORD", 4}};
  TQrtConnexion C;
  size_t Start = 0, Part = 0;
  while (Start <= Text.size()) {
    size_t End = Text.find(';', Start);
    if (End == std::string::npos) End = Text.size();
    std::string P = Text.substr(Start, End - Start);
    Start = End + 1;
    ++Part;
    if (QrtTrim(P).empty()) continue;
    size_t Eq = P.find('=');
    if (Eq == std::string::npos)
      throw EQrtDatabase("[CONFIG] CONNEXION : la partie " + std::to_string(Part) + " n'a pas la forme clé=valeur");
    auto It = Keys.find(QrtUpper(QrtTrim(P.substr(0, Eq))));
    if (It == Keys.end()) continue;
    std::string V = QrtTrim(P.substr(Eq + 1));
    switch (It->second) {
      case 0: {
        // "host,port" and "host:port" as ADO and ODBC write them.
        size_t Sep = V.find_first_of(",:");
        C.Host = V.substr(0, Sep);
        if (Sep == std::string::npos) break;
        V = V.substr(Sep + 1);
        [[fallthrough]];
      }
      case 1:
        try {
          size_t N = 0;
          unsigned long Port = std::stoul(V, &N);
          if (N != V.size() || Port == 0 || Port > 65535) throw std::out_of_range(V);
          C.Port = static_cast<unsigned>(Port);
        } catch (const std::exception&) {
          throw EQrtDatabase("[CONFIG] CONNEXION : le port n'est pas un numéro de port");
        }
        break;
      case 2: C.Database = V; break;
      case 3: C.User = V; break;
      case 4: C.Password = V; break;
    }
  }
  if (C.Host.empty()) C.Host = "localhost";
  return C;
}

void TQrtDatabase::LibraryInit() { mysql_library_init(0, nullptr, nullptr); }

TQrtDatabase::TQrtDatabase(const std::string& Connexion) {
  TQrtConnexion C = ParseConnexion(Connexion);
  IWLogSecret(C.Password);
  MYSQL* M = mysql_init(nullptr);
  if (!M) throw EQrtDatabase("Base de données : mémoire insuffisante");
  unsigned Timeout = 5;
  mysql_options(M, MYSQL_OPT_CONNECT_TIMEOUT, &Timeout);
  mysql_options(M, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  if (!mysql_real_connect(M, C.Host.c_str(), C.User.c_str(), C.Password.c_str(),
                          C.Database.empty() ? nullptr : C.Database.c_str(), C.Port, nullptr, 0)) {
    std::string Reason = mysql_error(M);
    mysql_close(M);
    throw EQrtDatabase("Base de données injoignable : " + Reason);
  }
  FHandle = M;
}

TQrtDatabase::~TQrtDatabase() {
  if (FHandle) mysql_close(static_cast<MYSQL*>(FHandle));
}

std::string TQrtDatabase::ServerVersion() const { return mysql_get_server_info(static_cast<MYSQL*>(FHandle)); }

}  // namespace qrt
