// The schema of the order, third-party and reference tables: statements of
// both engines, the tables created on the embedded MariaDB server (the
// order line with its two hundred columns among them), and the codes the
// database keeps unique.
#include <gtest/gtest.h>

#include "MVProdProject.h"
#include "platform/rtl/SysUtils.h"

namespace {

using OrderSchema = mvtest::SchemaTest;

TEST_F(OrderSchema, StatementsOfBothEngines) {
  // A token table: its standard columns, the site mask a 64-bit bit set.
  EXPECT_EQ(Texts(TableSchemaStatements(Table("TBLresjet"), deMySql)),
            (std::vector<std::string>{
                "CREATE TABLE TBLresjet (RTJ_ID int(10) unsigned NOT NULL AUTO_INCREMENT PRIMARY KEY, "
                "RTJ_USERSTAMP char(34) NOT NULL DEFAULT '', RTJ_SOC_ID int(11) NOT NULL DEFAULT 0, "
                "RTJ_SIT_ID int(11) NOT NULL DEFAULT 0, "
                "RTJ_SITMS bigint(20) NOT NULL DEFAULT 0) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4",
                "CREATE INDEX Index0 ON TBLresjet (RTJ_SOC_ID)", "CREATE INDEX Index1 ON TBLresjet (RTJ_SIT_ID)"}));
  EXPECT_EQ(Texts(TableSchemaStatements(Table("TBLresjet"), deSqlServer)),
            (std::vector<std::string>{
                "CREATE TABLE TBLresjet (RTJ_ID bigint IDENTITY(1,1) NOT NULL PRIMARY KEY, "
                "RTJ_USERSTAMP nvarchar(34) NOT NULL DEFAULT N'', RTJ_SOC_ID int NOT NULL DEFAULT 0, "
                "RTJ_SIT_ID int NOT NULL DEFAULT 0, "
                "RTJ_SITMS bigint NOT NULL DEFAULT 0)",
                "CREATE INDEX Index0 ON TBLresjet (RTJ_SOC_ID)", "CREATE INDEX Index1 ON TBLresjet (RTJ_SIT_ID)"}));
  // Third parties: unique by code; integers declared with decimals stay integers;
  // a link to a key no table has is indexed like the others.
  const std::vector<std::string> tiers = Texts(TableSchemaStatements(Table("TBLtiers"), deSqlServer));
  ASSERT_EQ(tiers.size(), 22u);
  EXPECT_NE(tiers[0].find("TIE_MAXDEC int NOT NULL DEFAULT 0, TIE_MEXO int NOT NULL DEFAULT "
      "0"), std::string::npos);
  EXPECT_NE(tiers[0].find("TIE_TYPE bigint NOT NULL DEFAULT 0"), std::string::npos);
  EXPECT_EQ(tiers[0].find("TIE_MON_CODE"), std::string::npos);  // a display copy
  EXPECT_EQ(tiers[1], "CREATE UNIQUE INDEX Index0 ON TBLtiers (TIE_CODE)");
  EXPECT_EQ(tiers[12], "CREATE INDEX Index11 ON TBLtiers (TIE_ACJ_ID)");
  // The order line: no key; its display copies, those not marked calculated too, are not stored.
  const std::vector<std::string> lines = Texts(TableSchemaStatements(Table("TBLligcomde"), deMySql));
  ASSERT_EQ(lines.size(), 48u);
  EXPECT_EQ(lines[1], "CREATE INDEX Index0 ON TBLligcomde (CDL_CDT_ID)");
  for (const char* copy : {"CDL_ART_CODE ", "CDL_ART_MARQ ", "CDL_GAL_RANG ", "CDL_CLZ_DAT01 ", "CDL_RGE_CODE "})
    EXPECT_EQ(lines[0].find(copy), std::string::npos) << copy;
  EXPECT_NE(lines[0].find("CDL_EXCEL char(15) NOT NULL DEFAULT ''"), std::string::npos);
}

TEST_F(OrderSchema, CreatedOnMariaDB) {
  CreateAll();
  const TCreated want[] = {
      {"tblligcomde", 143, 47, 0}, {"tbltetcomde", 57, 28, 0}, {"tblligcomde_p", 18, 1, 0}, {"tbltiers", 55, 21, 1},
      {"tbladresse", 29, 10, 0},   {"tbladrjet", 4, 2, 0},     {"tblgrptiers", 8, 4, 1},    {"tbltiestat1", 7, 3, 1},
      {"tbltiestat2", 7, 3, 1},    {"tbltiestat3", 7, 3, 1},   {"tblcoderegle", 11, 1, 1},  {"tbltaxe", 14, 4, 1},
      {"tblregtva", 3, 1, 1},      {"tblmonnaie", 8, 1, 1},    {"tblpays", 5, 2, 1},        {"tblmodetrans", 7, 3, 1},
      {"tblnatdeclar", 6, 3, 1},   {"tbltarspqte", 18, 5, 0},  {"tbltetmodope", 7, 4, 1},   {"tblmodopejet", 4, 2, 0},
      {"tblrestrict", 14, 7, 0},   {"tblresjet", 5, 2, 0}};
  for (const TCreated& w : want) ExpectCreated(w);
}

TEST_F(OrderSchema, CodesStayUniqueWhereTheKeyIs) {
  CreateAll();
  Exec("INSERT INTO TBLtiers (TIE_CODE, TIE_TYPE) VALUES ('CLI001', 3), ('FOU001', 2)");
  EXPECT_THROW(Exec("INSERT INTO TBLtiers (TIE_CODE) VALUES ('CLI001')"), Exception);
  // A customer that is also a supplier is found by either kind.
  EXPECT_EQ(Query("SELECT GROUP_CONCAT(TIE_CODE ORDER BY TIE_ID) FROM TBLtiers WHERE (TIE_TYPE & 2) <> 0"),
            (tavtest::Rows{{"CLI001,FOU001"}}));
  Exec("INSERT INTO TBLtaxe (TAX_CODE) VALUES ('TVA20')");
  EXPECT_THROW(Exec("INSERT INTO TBLtaxe (TAX_CODE) VALUES ('TVA20')"), Exception);
  Exec("INSERT INTO TBLtiestat1 (ST1_CODE) VALUES ('NORD')");
  EXPECT_THROW(Exec("INSERT INTO TBLtiestat1 (ST1_CODE) VALUES ('NORD')"), Exception);
  // Addresses, headers and lines have no key of their own.
  Exec("INSERT INTO TBLadresse (ADR_ADJ_ID, ADR_VILLE) VALUES (1, 'NANTES'), (1, 'NANTES')");
  Exec("INSERT INTO TBLtetcomde (CDT_CODE) VALUES ('CV1'), ('CV1')");
  EXPECT_EQ(Query("SELECT (SELECT COUNT(*) FROM TBLtiers), (SELECT COUNT(*) FROM TBLtaxe), "
                  "(SELECT COUNT(*) FROM TBLtiestat1), (SELECT COUNT(*) FROM TBLadresse), (SELECT COUNT(*) "
                  "FROM TBLtetcomde)"),
            (tavtest::Rows{{"2", "1", "1", "2", "2"}}));
}

}  // namespace
