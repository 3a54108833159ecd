// The schema of the article, nomenclature, routing, work-centre and
// timetable tables: statements of both engines, the tables created on the
// embedded MariaDB server, and the keys the database enforces (unique or
// not, single or paired).
#include <gtest/gtest.h>

#include "MVProdProject.h"
#include "platform/rtl/SysUtils.h"

namespace {

using ArticleSchema = mvtest::SchemaTest;

TEST_F(ArticleSchema, StatementsOfBothEngines) {
  // A key that is not unique is an index like the others.
  EXPECT_EQ(Texts(TableSchemaStatements(Table("TBLunite"), deMySql)),
            (std::vector<std::string>{
                "CREATE TABLE TBLunite (UNI_ID int(10) unsigned NOT NULL AUTO_INCREMENT PRIMARY KEY, "
                "UNI_CODE char(15) NOT NULL DEFAULT '', UNI_DESI char(50) NOT NULL DEFAULT '', UNI_ARRO "
                "int(11) NOT NULL DEFAULT 0, "
                "UNI_MARUID int(11) NOT NULL DEFAULT 0, UNI_MACHVTE char(1) NOT NULL DEFAULT '', UNI_COEFMV "
                "double NOT NULL DEFAULT 0) "
                "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4",
                "CREATE INDEX Index0 ON TBLunite (UNI_CODE)"}));
  EXPECT_EQ(Texts(TableSchemaStatements(Table("TBLunite"), deSqlServer)),
            (std::vector<std::string>{
                "CREATE TABLE TBLunite (UNI_ID bigint IDENTITY(1,1) NOT NULL PRIMARY KEY, "
                "UNI_CODE nvarchar(15) NOT NULL DEFAULT N'', UNI_DESI nvarchar(50) NOT NULL DEFAULT N'', "
                "UNI_ARRO int NOT NULL DEFAULT 0, "
                "UNI_MARUID int NOT NULL DEFAULT 0, UNI_MACHVTE nvarchar(1) NOT NULL DEFAULT N'', UNI_COEFMV "
                "float NOT NULL DEFAULT 0)",
                "CREATE INDEX Index0 ON TBLunite (UNI_CODE)"}));
  // A paired unique key; the company and site typed as keys are plain columns.
  const std::vector<std::string> day = Texts(TableSchemaStatements(Table("TBLhorjour"), deSqlServer));
  ASSERT_EQ(day.size(), 3u);
  EXPECT_NE(day[0].find("HJO_HAN_ID int NOT NULL DEFAULT 0, HJO_SOC_ID bigint NOT NULL DEFAULT 0, HJO_SIT_ID "
      "bigint NOT NULL DEFAULT 0, HJO_USERSTAMP nvarchar(34)"),
            std::string::npos);
  EXPECT_EQ(day[1], "CREATE UNIQUE INDEX Index0 ON TBLhorjour (HJO_CODE, HJO_HAN_ID)");
  EXPECT_EQ(day[2], "CREATE INDEX Index1 ON TBLhorjour (HJO_HAN_ID)");
  EXPECT_EQ(Texts(TableSchemaStatements(Table("TBLtiersart"), deMySql))[1],
            "CREATE UNIQUE INDEX Index0 ON TBLtiersart (TIA_TIE_ID, TIA_ART_ID)");
  // Copies two links away and the one join copy not marked calculated are not stored;
  // a table that keeps its deleted rows keeps their codes taken: its key index is not unique.
  const std::vector<std::string> ops = Texts(TableSchemaStatements(Table("TBLliggamme"), deMySql));
  ASSERT_EQ(ops.size(), 14u);
  EXPECT_EQ(ops[0].find("GAL_ART_ID "), std::string::npos);
  EXPECT_EQ(ops[0].find("GAL_ART_CODE "), std::string::npos);
  EXPECT_EQ(ops[1], "CREATE INDEX Index0 ON TBLliggamme (GAL_CODE)");
  EXPECT_EQ(ops[13], "CREATE INDEX Index12 ON TBLliggamme (GAL_GAL_IDMOD)");
  EXPECT_EQ(Texts(TableSchemaStatements(Table("TBLlignomenc"), deMySql))[0].find("NOL_GAL_RANG"), std::string::npos);
}

TEST_F(ArticleSchema, CreatedOnMariaDB) {
  CreateAll();
  const TCreatedTable want[] = {{"tblarticle", 73, 24, 1},   {"tbltiersart", 31, 15, 1},  {"tblunite", 7, 1, 0},
                                {"tblfamcompta", 18, 6, 1},  {"tbllignomenc", 38, 11, 0}, {"tbltetnomenc", 20, 6, 0},
                                {"tblliggamme", 39, 13, 0},  {"tblposte", 25, 9, 1},      {"tblhoran", 59, 1, 0},
                                {"tblhorjour", 19, 2, 1},    {"tblpoleprod", 6, 0, 0}};
  CheckCreated(want);
}

TEST_F(ArticleSchema, UniqueKeysRefuseDuplicates) {
  CreateAll();
  // One article per code.
  Exec("INSERT INTO TBLarticle (ART_CODE, ART_DESI1) VALUES ('VIS-M6', 'Vis'), ('ECROU-M6', 'Ecrou')");
  EXPECT_THROW(Exec("INSERT INTO TBLarticle (ART_CODE) VALUES ('VIS-M6')"), Exception);
  // Accounting families: the code and the channel together.
  Exec("INSERT INTO TBLfamcompta (FIC_CODE, FIC_CANAL) VALUES ('MP', 'ACH'), ('MP', 'VTE'), ('PF', 'ACH')");
  EXPECT_THROW(Exec("INSERT INTO TBLfamcompta (FIC_CODE, FIC_CANAL) VALUES ('MP', 'VTE')"), Exception);
  // Units may share a code.
  Exec("INSERT INTO TBLunite (UNI_CODE, UNI_DESI) VALUES ('PCE', 'Pièce'), ('PCE', 'Pièce (achat)')");
  EXPECT_EQ(Query("SELECT COUNT(*) FROM TBLunite WHERE UNI_CODE = 'PCE'"), (tavtest::Rows{{"2"}}));
  // The article of a third party: once per third party.
  Exec("INSERT INTO TBLtiersart (TIA_TIE_ID, TIA_ART_ID) VALUES (1, 1), (2, 1)");
  EXPECT_THROW(Exec("INSERT INTO TBLtiersart (TIA_TIE_ID, TIA_ART_ID) VALUES (1, 1)"), Exception);
  // Work centres by code; day timetables by code within their year timetable.
  Exec("INSERT INTO TBLposte (PST_CODE) VALUES ('TOUR1')");
  EXPECT_THROW(Exec("INSERT INTO TBLposte (PST_CODE) VALUES ('TOUR1')"), Exception);
  Exec("INSERT INTO TBLhorjour (HJO_CODE, HJO_HAN_ID) VALUES ('A', 1), ('A', 2), ('B', 1)");
  EXPECT_THROW(Exec("INSERT INTO TBLhorjour (HJO_CODE, HJO_HAN_ID) VALUES ('B', 1)"), Exception);
  // Nothing of the refused rows was kept.
  EXPECT_EQ(Query("SELECT (SELECT COUNT(*) FROM TBLarticle), (SELECT COUNT(*) FROM TBLfamcompta), "
                  "(SELECT COUNT(*) FROM TBLtiersart), (SELECT COUNT(*) FROM TBLposte), (SELECT COUNT(*) "
                  "FROM TBLhorjour)"),
            (tavtest::Rows{{"2", "3", "2", "1", "3"}}));
  // The headers and lines that keep their deleted rows leave the check of
  // their key to the session: the database takes a deleted row's code again.
  Exec("INSERT INTO TBLtetgamme (GAT_ART_ID, GAT_INDICE, GAT_DELETED) VALUES (1, 1, 'X'), (1, 1, '')");
  EXPECT_EQ(Query("SELECT COUNT(*) FROM TBLtetgamme"), (tavtest::Rows{{"2"}}));
}

}  // namespace
