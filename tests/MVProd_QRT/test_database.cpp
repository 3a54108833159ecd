// The database access of the web application: the connection string and
// the data layer's settings it gives, the password file, values written at
// the statements' markers, the dialect helpers and the schema scripts of
// both engines.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <set>
#include <thread>

#include "EngineDb.h"
#include "MVProd_QRT/engine/QrtBase.h"
#include "TavVcl/server/KwMsSql.h"
#include "platform/data/ADODB.h"
#include "platform/rtl/Exceptions.h"

using namespace qrt;

TEST(WebConnexion, PartsAreReadUnderTheirOdbcAndAdoNames) {
  TKwDbSettings C = ParseConnexion(" Server = db1 ; PORT=3307;Database=prod;Uid=qrt;Provider=x; ");
  EXPECT_EQ(C.Engine, deMySql);
  EXPECT_EQ(C.Host, "db1");
  EXPECT_EQ(C.Port, 3307);
  EXPECT_EQ(C.Database, "prod");
  EXPECT_EQ(C.User, "qrt");
  C = ParseConnexion("Data Source=db2:3310;Initial Catalog=gpao;User ID=sa");
  EXPECT_EQ(C.Host, "db2");
  EXPECT_EQ(C.Port, 3310);
  EXPECT_EQ(C.Database, "gpao");
  EXPECT_EQ(C.User, "sa");
  EXPECT_EQ(ParseConnexion("Database=p").Host, "localhost");
}

TEST(WebConnexion, SqlServerIsReachedThroughItsBackEndAndTheNamedDriver) {
  TKwDbSettings C =
      ParseConnexion("Provider=SQLNCLI11.1;Data Source=srv,1444;Initial Catalog=gpao;User ID=qrt");
  EXPECT_EQ(C.Engine, deSqlServer);
  EXPECT_EQ(C.Provider, "FreeTDS");
  EXPECT_EQ(C.Options, "ClientCharset=UTF-8");
  EXPECT_EQ(MsSqlConnectionString(C),
            "Provider=FreeTDS;Data Source=srv,1444;Initial Catalog=gpao;User ID=qrt;Password=;ClientCharset=UTF-8");
  C = ParseConnexion("Driver={ODBC Driver 18 for SQL Server};Server=srv;Database=gpao;Uid=qrt;Encrypt=yes");
  EXPECT_EQ(C.Engine, deSqlServer);
  EXPECT_EQ(C.Provider, "ODBC Driver 18 for SQL Server");
  EXPECT_EQ(ADOToODBCConnectionString(MsSqlConnectionString(C)),
            "DRIVER={ODBC Driver 18 for SQL Server};SERVER=srv;DATABASE=gpao;UID=qrt;PWD=;Encrypt=yes");
  EXPECT_TRUE(QrtNamesSqlServer("provider=sqlncli10;data source=x"));
  EXPECT_TRUE(QrtNamesSqlServer("Driver=FreeTDS;Server=x"));
  EXPECT_FALSE(QrtNamesSqlServer("Driver={MariaDB Unicode};Server=x"));
  EXPECT_FALSE(QrtNamesSqlServer("Server=sqlserver;Database=x"));
  EXPECT_FALSE(QrtNamesSqlServer("Server=db;Database=DRIVER_FREETDS"));
}

TEST(WebConnexion, BadStringsAndPasswordsInTheStringAreRefusedWithoutQuotingThem) {
  for (const char* Bad : {"", "  ", "Server=db;Uid=Secret42;oops", "Server=db;Port=99999;Uid=Secret42",
                          "Server=db:x;Uid=Secret42", "Server=db;Uid=u;Pwd=Secret42",
                          "Provider=SQLNCLI11;Data Source=db;Password=Secret42"}) {
    try {
      ParseConnexion(Bad);
      ADD_FAILURE() << Bad;
    } catch (const EDatabaseError& E) {
      EXPECT_EQ(std::string(E.what()).find("Secret42"), std::string::npos) << E.what();
      EXPECT_NE(std::string(E.what()).find("CONNEXION"), std::string::npos) << E.what();
    }
  }
}

TEST(WebConnexion, ThePasswordFileMustBeTheServiceAccountsOwn) {
  tavtest::TempDir Dir;
  std::string Ini = Dir.File("MVProd_QRT.INI");
  std::string File = QrtPasswordFile(Ini);
  EXPECT_EQ(File, Dir.File("MVProd_QRT.PWD"));
  EXPECT_EQ(QrtReadPassword(File), "");  // none: an empty password
  webtest::WriteFile(File, "s3cret\r\nignored\n");
  chmod(File.c_str(), 0644);
  try {
    QrtReadPassword(File);
    ADD_FAILURE() << "fichier lisible par tous accepté";
  } catch (const EDatabaseError& E) {
    EXPECT_NE(std::string(E.what()).find("chmod 600"), std::string::npos) << E.what();
    EXPECT_EQ(std::string(E.what()).find("s3cret"), std::string::npos) << E.what();
  }
  chmod(File.c_str(), 0600);
  EXPECT_EQ(QrtReadPassword(File), "s3cret");
}

TEST(WebDialect, FirstRowsAndRecursiveQueriesInBothForms) {
  EXPECT_EQ(QrtSelectFirst(deSqlServer, 1, "A, B", "FROM T WHERE C = ?").Str(),
            "SELECT TOP 1 A, B FROM T WHERE C = ?");
  EXPECT_EQ(QrtSelectFirst(deMySql, 1, "A, B", "FROM T WHERE C = ?").Str(),
            "SELECT A, B FROM T WHERE C = ? LIMIT 1");
  EXPECT_TRUE(QrtKnownColumn("tblzzcompteur", "Compteur2"));
  EXPECT_FALSE(QrtKnownColumn("TBLzzcompteur", "CLZ_CAR01"));
  EXPECT_FALSE(QrtKnownIdentifier("COMPTEUR1; DROP TABLE TBLzzcompteur"));
}

TEST(WebDialect, TheCommercialProductsObjectsAreNamedInTheirDatabase) {
  struct {
    TKwDbEngine Engine;
    const char* Sql;
    const char* Expected;
  } Cases[] = {
      {deMySql, "SELECT A.ARTID FROM ARTICLES A JOIN TBLarticle T ON T.ART_MARTID = A.ARTID",
       "SELECT A.ARTID FROM gc.ARTICLES A JOIN TBLarticle T ON T.ART_MARTID = A.ARTID"},
      // Any case; whole names only; not the production tables.
      {deMySql, "UPDATE artserie_p SET LIGNE = ? WHERE ATSID IN (SELECT ATSID FROM ARTSERIE)",
       "UPDATE gc.artserie_p SET LIGNE = ? WHERE ATSID IN (SELECT ATSID FROM gc.ARTSERIE)"},
      {deMySql, "SELECT * FROM TBLtiers, TIERS2, V_STOCK_ARTICLES_LOTSERIE, ARTLOT2",
       "SELECT * FROM TBLtiers, TIERS2, gc.V_STOCK_ARTICLES_LOTSERIE, ARTLOT2"},
      // Literals, quoted and dotted names stay.
      {deMySql, "SELECT 'ARTICLES', 'O''TIERS', \"ARTLOT\", `TIERS`, ARTICLES.ARTID, x.TIERS FROM ARTLOT",
       "SELECT 'ARTICLES', 'O''TIERS', \"ARTLOT\", `TIERS`, ARTICLES.ARTID, x.TIERS FROM gc.ARTLOT"},
      {deMySql, "SELECT 'a\\' TIERS' FROM MVAUTOMATE", "SELECT 'a\\' TIERS' FROM gc.MVAUTOMATE"},
      {deSqlServer, "INSERT INTO MVAUTOMATE (TRSFILE) VALUES (@FIC)",
       "INSERT INTO gc.dbo.MVAUTOMATE (TRSFILE) VALUES (@FIC)"},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(QrtInCommercialDatabase(TSqlText::Trusted(C.Sql), C.Engine, "gc").Str(), C.Expected) << C.Sql;
  // Without a database of their own, the objects are the production database's.
  EXPECT_EQ(QrtInCommercialDatabase("SELECT * FROM ARTICLES", deMySql, "").Str(),
            "SELECT * FROM ARTICLES");
  for (const char* Bad : {"gc; DROP DATABASE x", "gc`.x", "2gc", "gc.dbo"})
    EXPECT_THROW(QrtInCommercialDatabase("SELECT 1", deMySql, Bad), EDatabaseError) << Bad;
}

namespace {

// Table -> its columns in order, and the views, of a schema script.
struct TSchema {
  std::map<std::string, std::vector<std::string>> Tables;
  std::set<std::string> Views;
};

TSchema ReadSchema(const std::string& FileName) {
  TSchema S;
  std::istringstream Lines(webtest::ReadText(FileName));
  std::string Line, Table;
  while (std::getline(Lines, Line)) {
    std::istringstream W(Line);
    std::string A, B, Name;
    W >> A >> B >> Name;
    if (A == "CREATE" && B == "TABLE") {
      Table = Name;
      S.Tables[Table];
    } else if (A == "CREATE" && B == "VIEW") {
      S.Views.insert(Name);
    } else if (Line.rfind(")", 0) == 0) {
      Table.clear();
    } else if (!Table.empty() && Line.rfind("  ", 0) == 0 && A != "PRIMARY") {
      S.Tables[Table].push_back(A);
    }
  }
  return S;
}

}  // namespace

TEST(WebSchema, BothEnginesGetTheSameObjectsAndColumns) {
  std::string Dir = std::string(TAV_SOURCE_DIR) + "/src/MVProd_QRT/schema/";
  TSchema M = ReadSchema(Dir + "commercial.mariadb.sql");
  TSchema S = ReadSchema(Dir + "commercial.sqlserver.sql");
  EXPECT_EQ(M.Tables, S.Tables);
  EXPECT_EQ(M.Views, S.Views);
  for (const char* Object : {"ARTICLES", "ARTFAMILLES", "ARTLOT", "ARTSERIE", "ARTSERIE_P", "OPERATIONSTOCK",
                             "PIECEVENTES", "PIECEVENTES_P", "PIECEDIVERSLIGNES_P", "TIERS", "MVAUTOMATE"})
    EXPECT_TRUE(M.Tables.count(Object)) << Object;
  EXPECT_EQ(M.Views, (std::set<std::string>{"V_STOCK_ARTICLES_LOTSERIE", "V_LST_ART_LOT_SERIE_SUIVI"}));
  // The application's own tables go to the production database.
  TSchema OwnM = ReadSchema(Dir + "own_tables.mariadb.sql");
  EXPECT_EQ(OwnM.Tables, ReadSchema(Dir + "own_tables.sqlserver.sql").Tables);
  EXPECT_EQ(OwnM.Tables.size(), 4u);
  for (const char* Object :
       {"TBLzzcompteur", "TBLZZTOLERANCE_EPAISSEUR", "TBLZZTOLERANCE_LONGUEUR", "TBLZZTOLERANCE_LARGEUR"})
    EXPECT_TRUE(OwnM.Tables.count(Object)) << Object;
  // Every column the serial setters may write exists.
  for (const std::string& Column : M.Tables["ARTSERIE_P"])
    EXPECT_TRUE(QrtKnownColumn("ARTSERIE_P", Column) || Column == "ATSID") << Column;
  std::string Text = webtest::ReadText(Dir + "commercial.sqlserver.sql");
  EXPECT_EQ(Text.find("DOUBLE"), std::string::npos);
  EXPECT_EQ(Text.find("AUTO_INCREMENT"), std::string::npos);
  EXPECT_NE(Text.find("TRSID INT NOT NULL IDENTITY(1,1) PRIMARY KEY"), std::string::npos);
  EXPECT_NE(Text.find("TRSFILE NVARCHAR(MAX)"), std::string::npos);
}

class WebDatabase : public webtest::EngineDbTest {};

TEST_F(WebDatabase, TheFixturesTablesAreTheDictionarysWithTheirIndexes) {
  auto Statistic = [&](const std::string& Table, const std::string& Column) {
    return Value("SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = '" + Database +
                 "' AND TABLE_NAME = '" + Table + "' AND COLUMN_NAME = '" + Column + "'");
  };
  // The operator's bookings are found by an index: concurrent arrivals
  // lock their own rows, not the whole table.
  EXPECT_EQ(Statistic("tblresat", "ZAT_COL_ID"), "1");
  EXPECT_EQ(Statistic("tblligof", "OFL_CDL_IDOF"), "1");
  // Every stored column of the dictionary, not only those the engine names.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = '" + Database +
                  "' AND TABLE_NAME = 'tblunite' AND COLUMN_NAME IN ('UNI_ARRO', 'UNI_DESI')"),
            "2");
  // The commercial product's objects are in their own database.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = '" + Database +
                  "' AND TABLE_NAME = 'articles'"),
            "0");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ARTICLES"), "0");
}

TEST_F(WebDatabase, ValuesRoundTripThroughTheMarkersAndTheCommercialDatabaseIsNamed) {
  auto Db = Connect();
  EXPECT_THROW(Db->SetCommercialDatabase("gc x"), EDatabaseError);
  const std::string Tricky = "O'Brien \"x\" ? ; DROP TABLE ARTICLES; -- \\ é€";
  // ARTICLES is the commercial database's: named there in every statement.
  Db->Run("INSERT INTO ARTICLES (ARTID, ARTCODE, ARTDESIGNATION, AFMID, ARTPOIDS) VALUES (?, ?, ?, ?, ?)",
          {1, "A", Tricky, TSqlText("NULL"), 12.5});
  auto Row = Db->First(
      "SELECT ARTDESIGNATION, AFMID, ARTID, ARTPOIDS FROM ARTICLES WHERE ARTDESIGNATION = ? AND ARTID = ?",
      {Tricky, 1});
  ASSERT_TRUE(Row);
  EXPECT_EQ((*Row)[0].AsText(), Tricky);
  EXPECT_TRUE((*Row)[1].IsNull());
  EXPECT_EQ((*Row)[2].AsInteger(), 1);
  EXPECT_EQ((*Row)[3].AsFloat(), 12.5);
  TKwDbResult R = Db->Run("UPDATE ARTICLES SET ARTCODE = ? WHERE ARTID = ?", {"B", 1});
  EXPECT_EQ(R.RowsAffected, 1);
  EXPECT_FALSE(Db->First("SELECT ARTID FROM ARTICLES WHERE ARTCODE = ?", {"C"}));
  // Dates and exact decimals come as text; a long text whole.
  Row = Db->First("SELECT CAST(? AS DATETIME), CAST(? AS DECIMAL(10,2)), REPEAT(?, 3000)",
                  {"2026-12-17 10:20:30", "12.5", "é"});
  EXPECT_EQ((*Row)[0].AsText(), "2026-12-17 10:20:30");
  EXPECT_EQ((*Row)[1].AsText(), "12.50");
  EXPECT_EQ((*Row)[1].AsInteger(), 12);
  EXPECT_EQ((*Row)[2].AsText().size(), 6000u);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM " + CommercialDatabase + ".ARTICLES WHERE ARTCODE = 'B'"), "1");
  // A marker without its value, a value without its marker, a bad statement.
  EXPECT_THROW(Db->Run("SELECT ? FROM ARTICLES", {}), EConvertError);
  EXPECT_THROW(Db->Run("SELECT 1 FROM ARTICLES", {1}), EConvertError);
  EXPECT_THROW(Db->Run("SELECT NOPE FROM ARTICLES"), EDatabaseError);
}

TEST_F(WebDatabase, TheCounterIncreaseIsAtomicAcrossConnections) {
  auto Db = Connect();
  EXPECT_FALSE(QrtIncrement(*Db, "TBLzzcompteur", "COMPTEUR2"));  // no row: nothing
  Exec("INSERT INTO TBLzzcompteur (COMPTEUR1, COMPTEUR2, COMPTEUR3) VALUES (0, 7, 0)");
  std::vector<std::vector<long long>> Got(4);
  std::vector<std::thread> Threads;
  for (int T = 0; T < 4; ++T)
    Threads.emplace_back([&, T] {
      auto Own = Connect();
      for (int I = 0; I < 20; ++I) Got[T].push_back(*QrtIncrement(*Own, "TBLzzcompteur", "COMPTEUR2"));
    });
  for (auto& T : Threads) T.join();
  std::set<long long> All;
  for (auto& G : Got) All.insert(G.begin(), G.end());
  EXPECT_EQ(All.size(), 80u);
  EXPECT_EQ(*All.begin(), 8);
  EXPECT_EQ(*All.rbegin(), 87);
  EXPECT_EQ(Value("SELECT COMPTEUR1 FROM TBLzzcompteur"), "0");
  EXPECT_THROW(QrtIncrement(*Db, "TBLzzcompteur", "COMPTEUR2 + 100"), std::invalid_argument);
}

TEST_F(WebDatabase, TheRecursiveFormRunsOnMariaDB) {
  Exec(
      "INSERT INTO TBLnomlot (NLT_ID, NLT_LOT_IDP, NLT_LOT_IDF) VALUES (5, 1, 2), (3, 2, 3), (9, 3, 4), (1, "
      "7, 8)");
  auto Db = Connect();
  TSqlText Sql =
      Db->Dialect().RecursiveWith() +
      " L (ID, F) AS (SELECT NLT_ID, NLT_LOT_IDF FROM TBLnomlot WHERE NLT_LOT_IDP = ? UNION ALL "
      "SELECT N.NLT_ID, N.NLT_LOT_IDF FROM TBLnomlot N JOIN L ON N.NLT_LOT_IDP = L.F) "
      "SELECT MIN(ID) FROM L";
  EXPECT_EQ(Db->First(Sql, {1})->at(0).AsInteger(), 3);
}

// Connections are kept between requests: one given back is taken again, one
// given back inside a transaction is closed (its work rolled back), and a
// kept one that the server closed meanwhile is replaced at its first
// statement.
TEST_F(WebDatabase, KeptConnectionsAreReusedOutsideTransactionsAndReplacedWhenTheServerClosedThem) {
  auto Id = [](TBaseProduction& Db) { return (*Db.First("SELECT CONNECTION_ID()"))[0].AsInteger(); };
  auto First = Connect();
  const long long Kept = Id(*First);
  First.reset();
  auto Again = Connect();
  EXPECT_EQ(Id(*Again), Kept);

  Again->Begin();
  Again->Run("INSERT INTO ARTICLES (ARTID, ARTCODE) VALUES (?, ?)", {41, "T"});
  Again.reset();
  auto Fresh = Connect();
  EXPECT_NE(Id(*Fresh), Kept);
  EXPECT_FALSE(Fresh->First("SELECT ARTID FROM ARTICLES WHERE ARTID = 41"));

  // Kill a kept connection: the next one taken opens anew and runs.
  auto Killer = Connect();
  const long long Doomed = Id(*Fresh);
  Fresh.reset();
  Killer->Run(TSqlText::Trusted("KILL " + std::to_string(Doomed)));
  // Wait until the server has ended it.
  for (int I = 0; I < 500 && Killer->First("SELECT ID FROM information_schema.PROCESSLIST WHERE ID = ?", {Doomed}); ++I)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  auto Revived = Connect();  // the killed one: Killer is still held
  EXPECT_EQ((*Revived->First("SELECT 1 + 1"))[0].AsInteger(), 2);
  EXPECT_NE(Id(*Revived), Doomed);
}
