// The production database through the data layer: the connection string
// and its password file, the program's pool of connections, the statements'
// markers bound, the counter increase, the commercial product's objects
// named in their database and the identifiers the program may place into
// statements.
#include "QrtBase.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

#include "MVProd_QRT/server/QrtIni.h"
#include "TavVcl/foundation/KwSqlSplit.h"
#include "TavVcl/server/KwMySql.h"
#include "UTools.h"
#include "platform/data/MySqlApi.h"
#include "platform/data/ADODB.h"

namespace qrt {

TKwDbResult TBaseProduction::Run(const TSqlText& Sql, const TQrtArgs& Args) {
  const TSqlText Named = FCommercial.empty() ? Sql : QrtInCommercialDatabase(Sql, Engine(), FCommercial);
  TKwDbResult R = FLease->Execute(SqlBind(Named, Args, Engine()));
  if (R.LastInsertId) FLastInsertId = static_cast<long long>(R.LastInsertId);
  return R;
}

std::optional<TKwDbRecord> TBaseProduction::First(const TSqlText& Sql, const TQrtArgs& Args) {
  TKwDbResult R = Run(Sql, Args);
  if (R.Rows.empty()) return std::nullopt;
  return R.Record(0);
}

void TBaseProduction::SetCommercialDatabase(const std::string& Name) {
  QrtInCommercialDatabase("SELECT 1", Engine(), Name);  // the name's check
  FCommercial = Name;
}

namespace {

struct TPart {
  int Number;       // from 1, blank parts counted
  std::string Key;  // upper case; empty without "="
  std::string Original, Value;
};

// The non-blank parts of a connection string, as written.
std::vector<TPart> Split(const std::string& Text) {
  std::vector<TPart> R;
  size_t Start = 0;
  for (int Number = 1; Start <= Text.size(); ++Number) {
    size_t End = Text.find(';', Start);
    if (End == std::string::npos) End = Text.size();
    std::string P = Text.substr(Start, End - Start);
    Start = End + 1;
    if (QrtTrim(P).empty()) continue;
    size_t Eq = P.find('=');
    if (Eq == std::string::npos)
      R.push_back({Number, "", QrtTrim(P), ""});
    else
      R.push_back({Number, QrtUpper(QrtTrim(P.substr(0, Eq))), QrtTrim(P), QrtTrim(P.substr(Eq + 1))});
  }
  return R;
}

std::vector<TPart> Parts(const std::string& Text) {
  if (QrtTrim(Text).empty())
    throw EDatabaseError("[CONFIG] CONNEXION est vide : aucune base de données configurée");
  std::vector<TPart> R = Split(Text);
  for (const TPart& P : R) {
    if (P.Key.empty())
      throw EDatabaseError("[CONFIG] CONNEXION : la partie " + std::to_string(P.Number) +
                         " n'a pas la forme clé=valeur");
    if (P.Key == "PWD" || P.Key == "PASSWORD")
      throw EDatabaseError(
          "[CONFIG] CONNEXION : le mot de passe de la base ne s'écrit pas dans la chaîne de connexion, "
          "il se met dans le fichier .PWD du service (lisible par son seul compte)");
  }
  return R;
}

unsigned PortOf(const std::string& V) {
  unsigned long Port = 0;
  auto [P, Ec] = std::from_chars(V.data(), V.data() + V.size(), Port);
  if (Ec != std::errc() || P != V.data() + V.size() || Port == 0 || Port > 65535)
    throw EDatabaseError("[CONFIG] CONNEXION : le port n'est pas un numéro de port");
  return static_cast<unsigned>(Port);
}

}  // namespace

bool QrtNamesSqlServer(const std::string& Connexion) {
  if (QrtUpper(Connexion).find("SQLNCLI") != std::string::npos) return true;
  for (const TPart& P : Split(Connexion)) {
    if (P.Key != "DRIVER") continue;
    std::string Driver = QrtUpper(P.Value);
    return Driver.find("SQL SERVER") != std::string::npos || Driver.find("FREETDS") != std::string::npos;
  }
  return false;
}

TKwDbSettings ParseConnexion(const std::string& Text) {
  std::vector<TPart> List = Parts(Text);
  static const std::map<std::string, int> Keys = {{"SERVER", 0}, {"HOST", 0},     {"DATA SOURCE", 0},
                                                  {"PORT", 1},   {"DATABASE", 2}, {"INITIAL CATALOG", 2},
                                                  {"UID", 3},    {"USER", 3},     {"USER ID", 3}};
  TKwDbSettings C;
  const bool SqlServer = QrtNamesSqlServer(Text);
  C.Engine = SqlServer ? deSqlServer : deMySql;
  C.ConnectTimeout = 5;
  std::string Driver, Provider;
  for (const TPart& P : List) {
    if (P.Key == "DRIVER") {
      Driver = P.Value;
      if (Driver.size() >= 2 && Driver.front() == '{' && Driver.back() == '}')
        Driver = Driver.substr(1, Driver.size() - 2);
      continue;
    }
    if (P.Key == "PROVIDER") {
      Provider = P.Value;
      continue;
    }
    auto It = Keys.find(P.Key);
    if (It == Keys.end()) {
      // Other keys are the ODBC driver's (SQL Server); MariaDB has none.
      if (SqlServer) C.Options += (C.Options.empty() ? "" : ";") + P.Original;
      continue;
    }
    std::string V = P.Value;
    switch (It->second) {
      case 0: {
        // "host,port" and "host:port" as ADO and ODBC write them.
        size_t Sep = V.find_first_of(",:");
        C.Host = V.substr(0, Sep);
        if (Sep != std::string::npos) C.Port = static_cast<int>(PortOf(V.substr(Sep + 1)));
        break;
      }
      case 1:
        C.Port = static_cast<int>(PortOf(V));
        break;
      case 2:
        C.Database = V;
        break;
      case 3:
        C.User = V;
        break;
    }
  }
  if (C.Host.empty()) C.Host = "localhost";
  if (SqlServer) {
    if (!Driver.empty()) {
      // An ODBC driver: the back-end's provider of that name.
      RegisterADOProvider(Driver, Driver);
      C.Provider = Driver;
    } else {
      // The OLE DB form of the original: the same server through FreeTDS.
      RegisterADOProvider("FreeTDS", "FreeTDS");
      C.Provider = "FreeTDS";
      if (!C.Port) C.Port = 1433;
      C.Options += (C.Options.empty() ? "" : ";") + std::string("ClientCharset=UTF-8");
    }
  }
  return C;
}

std::string QrtPasswordFile(const std::string& IniPath) {
  return QrtChangeExt(IniPath, ".PWD");
}

std::string QrtReadPassword(const std::string& FileName) {
  struct stat St {};
  if (FileName.empty() || stat(FileName.c_str(), &St) != 0) return "";
  if (!S_ISREG(St.st_mode) || (St.st_mode & 077) != 0)
    throw EDatabaseError("Le fichier du mot de passe de la base " + FileName +
                       " doit être un fichier lisible par le seul compte du service (chmod 600)");
  std::ifstream In(FileName, std::ios::binary);
  std::string Line;
  std::getline(In, Line);
  if (!Line.empty() && Line.back() == '\r') Line.pop_back();
  return Line;
}

namespace {

// Never destroyed: request threads may give connections back at exit.
TKwDbPool& Pool() {
  static auto* P = [] {
    auto* Made = new TKwDbPool(32);
    std::atexit([] { QrtCloseConnections(); });
    return Made;
  }();
  return *P;
}

}  // namespace

void QrtCloseConnections() { Pool().CloseAll(); }

void QrtDatabaseLibraryInit() {
  MySqlFileName = MYSQL_CLIENT_LIBRARY;
  MySqlLibrary().server_init(0, nullptr, nullptr);
}

std::optional<long long> QrtNewValue(const TKwDbResult& R) {
  // The value comes back as a row (SQL Server's OUTPUT) or as the
  // statement's last insert id (MySQL's LAST_INSERT_ID(expr), this
  // connection's alone).
  if (!R.Rows.empty()) return R.Int(0, 0);
  if (R.RowsAffected == 0) return std::nullopt;
  return static_cast<long long>(R.LastInsertId);
}

std::unique_ptr<TBaseProduction> QrtConnect(const std::string& Connexion, const std::string& Password,
                                            int LockWait) {
  TKwDbSettings S = ParseConnexion(Connexion);
  S.Password = Password;
  S.LockWait = LockWait;
  return std::make_unique<TBaseProduction>(Pool().Take(S));
}

std::optional<long long> QrtIncrement(TBaseProduction& Db, const std::string& Table, const std::string& Column) {
  if (!QrtKnownColumn(Table, Column))
    throw std::invalid_argument("QrtIncrement : identifiant inconnu " + Table + "." + Column);
  return QrtNewValue(Db.Run(Db.Dialect().IncrementReturning(SqlIdent(Table), SqlIdent(Column), {}, "1 = 1")));
}

namespace {

bool NameStart(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_'; }
bool NameChar(char C) { return NameStart(C) || (C >= '0' && C <= '9'); }

// The commercial-management product's objects that the program names.
const std::set<std::string>& CommercialObjects() {
  static const std::set<std::string> Names = {
      "ARTICLES",      "ARTFAMILLES",   "ARTLOT",        "ARTSERIE",
      "ARTSERIE_P",    "OPERATIONSTOCK", "PIECEVENTES",  "PIECEVENTES_P",
      "PIECEDIVERSLIGNES_P", "TIERS",   "V_STOCK_ARTICLES_LOTSERIE", "V_LST_ART_LOT_SERIE_SUIVI",
      "MVAUTOMATE"};
  return Names;
}

}  // namespace

TSqlText QrtInCommercialDatabase(const TSqlText& Sql, TKwDbEngine Engine, const std::string& Database) {
  if (Database.empty()) return Sql;
  bool Plain = Database.size() <= 64 && NameStart(Database[0]);
  for (char C : Database) Plain = Plain && NameChar(C);
  if (!Plain)
    throw EDatabaseError("[CONFIG] MVDATABASENAME : \"" + Database +
                       "\" n'est pas un nom de base (lettres, chiffres et « _ »)");
  const std::string Prefix = SqlDialect(Engine).OtherDatabaseTable(Database, {}).Str();
  const TKwSqlLexis& Lexis = SqlDialect(Engine).Lexis();
  const std::string& T = Sql.Str();
  std::string Out;
  Out.reserve(T.size() + 4 * Prefix.size());
  size_t I = 0;
  while (I < T.size()) {
    const char C = T[I];
    if (const size_t Skipped = SqlSkipQuotedOrComment(T, I, Lexis); Skipped != I) {
      // A literal, a quoted name or a comment, copied as it is.
      Out.append(T, I, Skipped - I);
      I = Skipped;
    } else if (NameStart(C) || (C >= '0' && C <= '9')) {
      size_t J = I;
      while (J < T.size() && NameChar(T[J])) ++J;
      const bool Dotted = (I > 0 && T[I - 1] == '.') || (J < T.size() && T[J] == '.');
      if (NameStart(C) && !Dotted && CommercialObjects().count(QrtUpper(T.substr(I, J - I)))) Out += Prefix;
      Out.append(T, I, J - I);
      I = J;
    } else {
      Out += C;
      ++I;
    }
  }
  return TSqlText::Trusted(Out);
}

namespace {

// The columns of each table that the program places into statements.
const std::map<std::string, std::set<std::string>>& KnownColumns() {
  static const std::map<std::string, std::set<std::string>> Known = {
      {"TBLZZCOMPTEUR", {"COMPTEUR1", "COMPTEUR2", "COMPTEUR3"}},
      {"TBLLIGCOMDE_P", {"CLZ_CAR01", "CLZ_CAR02", "CLZ_CAR03", "CLZ_CAR04", "CLZ_NUM01", "CLZ_NUM02"}},
      {"ARTSERIE_P",
       {// locations, plate data and measures
        "LIGNE", "RANG", "NIVEAU", "DESTOLEPROD", "OPERATEUR", "CDECLIENT", "DATEOXI", "LONGUEUR", "LARGEUR",
        "EPAISSEUR", "POIDSREEL", "LONGUEURHL", "LARGEURHL", "EPAISSEURHL",
        // Charpy tests
        "IDTESTCHARPY", "DEGCEL", "J1", "J2", "J3", "JM", "CHAMP1", "CHAMP2", "CHAMP3", "CHAMP4", "CHAMP5",
        "CHAMP6", "DATECHARPY", "NUMEPROU",
        // tensile tests
        "ID", "RRP1", "RRP2", "RRP3", "RM", "AX", "Z", "REH", "REL", "A", "LE", "LO", "A1", "B", "SO", "E",
        "FM", "RRELAC", "RP1", "RP2", "RP3", "TRELAC", "CLIENT", "MATERIEL", "LONGUEURTRAC", "LARGEURTRAC",
        "BOBINE", "COMMANDE", "FOURNISSEUR", "REVETEMENT", "DURETE", "DATE", "SERIETOLEMERE", "LOTBRAME",
        "SERIEBRAME", "ARTTOLETEST"}}};
  return Known;
}

}  // namespace

bool QrtKnownColumn(const std::string& Table, const std::string& Column) {
  auto It = KnownColumns().find(QrtUpper(Table));
  return It != KnownColumns().end() && It->second.count(QrtUpper(Column)) != 0;
}

bool QrtKnownIdentifier(const std::string& Name) {
  std::string U = QrtUpper(Name);
  for (const auto& [Table, Columns] : KnownColumns())
    if (Table == U || Columns.count(U)) return true;
  return false;
}

}  // namespace qrt
