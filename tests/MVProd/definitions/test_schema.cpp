// The schema of the project's tables: the statements of both engines from
// the table objects, run on the embedded MariaDB server (InnoDB tables,
// their indexes named "Index" + slot), and what the database then enforces.
#include <gtest/gtest.h>

#include "MVProdProject.h"
#include "TavVcl/server/KwDicoSchema.h"
#include "platform/rtl/SysUtils.h"

namespace {

using Schema = mvtest::SchemaTest;

TEST_F(Schema, StatementsOfBothEngines) {
  EXPECT_EQ(Texts(TableSchemaStatements(Table("TBLparcli"), deMySql)),
            (std::vector<std::string>{
                "CREATE TABLE TBLparcli (PCL_ID int(10) unsigned NOT NULL AUTO_INCREMENT PRIMARY KEY, "
                "PCL_USERSTAMP char(34) NOT NULL DEFAULT '', PCL_SOC_ID int(11) NOT NULL DEFAULT 0, "
                "PCL_SIT_ID int(11) NOT NULL DEFAULT 0, "
                "PCL_PSO_ID int(11) NOT NULL DEFAULT 0, PCL_VALACT char(200) NOT NULL DEFAULT '') "
                "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4",
                "CREATE INDEX Index0 ON TBLparcli (PCL_PSO_ID)"}));
  EXPECT_EQ(Texts(TableSchemaStatements(Table("TBLparcli"), deSqlServer)),
            (std::vector<std::string>{
                "CREATE TABLE TBLparcli (PCL_ID bigint IDENTITY(1,1) NOT NULL PRIMARY KEY, "
                "PCL_USERSTAMP nvarchar(34) NOT NULL DEFAULT N'', PCL_SOC_ID int NOT NULL DEFAULT 0, "
                "PCL_SIT_ID int NOT NULL DEFAULT 0, "
                "PCL_PSO_ID int NOT NULL DEFAULT 0, PCL_VALACT nvarchar(200) NOT NULL DEFAULT N'')",
                "CREATE INDEX Index0 ON TBLparcli (PCL_PSO_ID)"}));
  // Join copies are not stored; the unique key comes first; the links follow.
  const std::vector<std::string> site = Texts(TableSchemaStatements(Table("TBLsite"), deSqlServer));
  ASSERT_EQ(site.size(), 17u);
  EXPECT_EQ(site[0].find("SIT_SOC_CODE"), std::string::npos);
  EXPECT_NE(site[0].find("SIT_SMSPSWD nvarchar(255) NOT NULL DEFAULT N'', SIT_TAX_IDEXO int NOT NULL DEFAULT "
      "0"), std::string::npos);
  EXPECT_NE(site[0].find("SIT_MS bigint NOT NULL DEFAULT 0)"), std::string::npos);
  EXPECT_EQ(site[1], "CREATE UNIQUE INDEX Index0 ON TBLsite (SIT_CODE, SIT_SOC_ID)");
  EXPECT_EQ(site[2], "CREATE INDEX Index1 ON TBLsite (SIT_SOC_ID)");
  EXPECT_EQ(site[16], "CREATE INDEX Index15 ON TBLsite (SIT_TAX_IDEXO)");
  // Non-key columns typed ftAutoInc are plain columns.
  EXPECT_NE(Texts(TableSchemaStatements(Table("TBLtmpjet"), deMySql))[0].find(
                "TMP_SOC_ID int(10) unsigned NOT NULL DEFAULT 0, TMP_SIT_ID int(10) unsigned NOT NULL "
                "DEFAULT 0, TMP_SITMS bigint(20) NOT NULL DEFAULT 0"),
            std::string::npos);
  // A user's code stays unique among the kept rows only: deleted users keep theirs.
  EXPECT_EQ(Texts(TableSchemaStatements(Table("TBLcollaborat"), deMySql))[1],
            "CREATE INDEX Index0 ON TBLcollaborat (COL_CODE)");
  // The table of user rows is read by user.
  const std::vector<std::string> param = Texts(TableSchemaStatements(Table("TBLparam"), deMySql));
  EXPECT_EQ(param.size(), 2u);
  EXPECT_EQ(param[1], "CREATE INDEX Index0 ON TBLparam (PAR_USERNAME)");
}

TEST_F(Schema, CreatedOnMariaDB) {
  CreateAll();
  const std::string db = "'" + DatabaseName() + "'";
  EXPECT_EQ(Query("SELECT COUNT(*), SUM(ENGINE = 'InnoDB') FROM information_schema.TABLES WHERE TABLE_SCHEMA "
      "= " + db),
            (tavtest::Rows{{IntToStr(mvtest::ProjectTableCount()), IntToStr(mvtest::ProjectTableCount())}}));
  struct Want {
    const char* Table;
    int Stored;
    const char* Indexes;  // name:unique,...
  };
  const Want want[] = {{"tblsociete", 23, "Index0:1,Index1:0,Index2:0,Index3:0"},
                       {"tblsite", 30, nullptr},
                       {"tblcollaborat", 41, nullptr},
                       {"tbldrfic", 9, "Index0:0"},
                       {"tbltavrix", 4, ""},
                       {"tblparam", 98, "Index0:0"}};
  for (const Want& w : want) {
    SCOPED_TRACE(w.Table);
    const std::string t = "'" + std::string(w.Table) + "'";
    EXPECT_EQ(Query("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = " + db +
                    " AND TABLE_NAME = " + t)[0][0],
              IntToStr(w.Stored));
    if (!w.Indexes) continue;
    std::string got;
    for (const auto& r : Query("SELECT DISTINCT INDEX_NAME, 1 - NON_UNIQUE FROM "
        "information_schema.STATISTICS "
                               "WHERE TABLE_SCHEMA = " + db + " AND TABLE_NAME = " + t +
                               " AND INDEX_NAME <> 'PRIMARY' ORDER BY SEQ_IN_INDEX, INDEX_NAME"))
      got += (got.empty() ? "" : ",") + r[0] + ":" + r[1];
    EXPECT_EQ(got, w.Indexes);
  }
  EXPECT_EQ(Query("SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
      "" + db +
                  " AND COLUMN_NAME = 'COL_LOGPSWD'"),
            (tavtest::Rows{{"128"}}));
}

TEST_F(Schema, SiteCodeUniquePerCompany) {
  CreateAll();
  Exec("INSERT INTO TBLsociete (SOC_CODE) VALUES ('A'), ('B')");
  Exec("INSERT INTO TBLsite (SIT_CODE, SIT_SOC_ID) VALUES ('S1', 1), ('S1', 2), ('S2', 1)");
  EXPECT_THROW(Exec("INSERT INTO TBLsite (SIT_CODE, SIT_SOC_ID) VALUES ('S1', 1)"), Exception);
  EXPECT_THROW(Exec("INSERT INTO TBLsociete (SOC_CODE) VALUES ('A')"), Exception);
  // Defaults of the type: 0 and empty text, never NULL.
  EXPECT_EQ(Query("SELECT SIT_DESI, SIT_UNI_ID, SIT_MS, SIT_TIESURLIV FROM TBLsite WHERE SIT_CODE = 'S2'"),
            (tavtest::Rows{{"", "0", "0", ""}}));
}

TEST_F(Schema, DamagedSlotsAndDateTimeColumns) {
  // A slot naming a join copy or an unknown column is refused before any statement runs.
  TKwTblObject& site = Table("TBLsite");
  site.SetString(6, "SIT_CODE~SIT_SOC_CODE");
  EXPECT_THROW(TableSchemaStatements(site, deMySql), EKwDicoError);
  site.SetString(6, "SIT_CODE; DROP TABLE TBLsociete");
  EXPECT_THROW(TableSchemaStatements(site, deMySql), EKwDicoError);
  // A date-time column (none in these tables) is created on MariaDB too,
  // NOT NULL, day 0 (no date) by default.
  TKwTblObject& tav = Table("TBLtavrix");
  tav.NewColumn("STAMP")->FieldType = ftDateTime;
  for (const TSqlText& s : TableSchemaStatements(tav, deMySql)) Exec(s.Str());
  Exec("INSERT INTO TBLtavrix (TAV_TBLVER) VALUES (1)");
  EXPECT_EQ(Query("SELECT TAV_STAMP, TAV_DICOGUID FROM TBLtavrix"), (tavtest::Rows{{"1899-12-30 00:00:00", ""}}));
}

}  // namespace
