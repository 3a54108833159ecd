// The schema of the printing, document, label, filter, translation, task and
// system-list tables: statements of both engines, the tables created on the
// embedded MariaDB server, the codes the database keeps unique and the
// record identifiers it keeps whole.
#include <gtest/gtest.h>

#include "MVProdProject.h"
#include "platform/rtl/SysUtils.h"

namespace {

using DocumentSchema = mvtest::SchemaTest;

TEST_F(DocumentSchema, StatementsOfBothEngines) {
  // Company and site typed as keys are plain columns; the code is unique.
  EXPECT_EQ(Texts(TableSchemaStatements(Table("TBLdoctype"), deMySql)),
            (std::vector<std::string>{
                "CREATE TABLE TBLdoctype (DCY_ID int(10) unsigned NOT NULL AUTO_INCREMENT PRIMARY KEY, "
                "DCY_CODE char(15) NOT NULL DEFAULT '', DCY_DESI char(40) NOT NULL DEFAULT '', DCY_EXTENSION "
                "char(40) NOT NULL DEFAULT '', "
                "DCY_SOC_ID int(10) unsigned NOT NULL DEFAULT 0, DCY_SIT_ID int(10) unsigned NOT NULL "
                "DEFAULT 0, DCY_USERSTAMP char(34) NOT NULL DEFAULT '') "
                "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4",
                "CREATE UNIQUE INDEX Index0 ON TBLdoctype (DCY_CODE)"}));
  EXPECT_EQ(Texts(TableSchemaStatements(Table("TBLdoctype"), deSqlServer)),
            (std::vector<std::string>{
                "CREATE TABLE TBLdoctype (DCY_ID bigint IDENTITY(1,1) NOT NULL PRIMARY KEY, "
                "DCY_CODE nvarchar(15) NOT NULL DEFAULT N'', DCY_DESI nvarchar(40) NOT NULL DEFAULT N'', "
                "DCY_EXTENSION nvarchar(40) NOT NULL DEFAULT N'', DCY_SOC_ID bigint NOT NULL DEFAULT 0, "
                "DCY_SIT_ID bigint NOT NULL DEFAULT 0, "
                "DCY_USERSTAMP nvarchar(34) NOT NULL DEFAULT N'')",
                "CREATE UNIQUE INDEX Index0 ON TBLdoctype (DCY_CODE)"}));
  // Record identifiers on 64 bits; the language's code is a copy, not stored.
  EXPECT_EQ(Texts(TableSchemaStatements(Table("TBLtransdat"), deSqlServer)),
            (std::vector<std::string>{
                "CREATE TABLE TBLtransdat (TRD_ID bigint IDENTITY(1,1) NOT NULL PRIMARY KEY, "
                "TRD_USERSTAMP nvarchar(34) NOT NULL DEFAULT N'', TRD_SOC_ID int NOT NULL DEFAULT 0, "
                "TRD_SIT_ID int NOT NULL DEFAULT 0, "
                "TRD_FIELD nvarchar(20) NOT NULL DEFAULT N'', TRD_RECID bigint NOT NULL DEFAULT 0, TRD_DESI "
                "nvarchar(255) NOT NULL DEFAULT N'', "
                "TRD_TRL_ID int NOT NULL DEFAULT 0, TRD_MEMO nvarchar(15) NOT NULL DEFAULT N'')",
                "CREATE INDEX Index0 ON TBLtransdat (TRD_TRL_ID)"}));
  EXPECT_NE(Texts(TableSchemaStatements(Table("TBLtrace"), deMySql))[0].find("TRC_IDORI bigint(20) NOT NULL DEFAULT 0"),
            std::string::npos);
  // The document's name and the type two links away are read, not stored.
  const std::vector<std::string> links = Texts(TableSchemaStatements(Table("TBLdoclien"), deMySql));
  ASSERT_EQ(links.size(), 4u);
  EXPECT_EQ(links[0].find("DCL_DOC_NOM"), std::string::npos);
  EXPECT_EQ(links[0].find("DCL_DCY_CODE"), std::string::npos);
  EXPECT_EQ(links[1], "CREATE INDEX Index0 ON TBLdoclien (DCL_DOC_ID)");
  EXPECT_EQ(links[3], "CREATE INDEX Index2 ON TBLdoclien (DCL_SOC_ID)");
  // A stored link to a code is indexed like the others.
  const std::vector<std::string> prints = Texts(TableSchemaStatements(Table("TBLimptmp"), deMySql));
  ASSERT_EQ(prints.size(), 15u);
  EXPECT_EQ(prints[12], "CREATE INDEX Index11 ON TBLimptmp (YIM_CDT_CODE)");
  // The task queue has no link and no key.
  EXPECT_EQ(TableSchemaStatements(Table("TBLtask"), deMySql).size(), 1u);
}

TEST_F(DocumentSchema, CreatedOnMariaDB) {
  CreateAll();
  const TCreatedTable want[] = {{"tbldoctype", 7, 1, 1},  {"tbldocument", 16, 3, 0}, {"tbltetetq", 22, 8, 0},
                                {"tblfmtetq", 10, 1, 1},  {"tblimptmp", 31, 14, 0},  {"tbltransdat", 9, 1, 0},
                                {"tbltranslng", 3, 1, 1}, {"tbltopmsg", 7, 3, 1},    {"tblcouleur", 3, 1, 1},
                                {"tbltask", 16, 0, 0},    {"tbllangues", 5, 0, 0}};
  CheckCreated(want);
  // The caption lookup relies on the width of the French text.
  EXPECT_EQ(Query("SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = '" +
                  DatabaseName() + "'" +
                  " AND COLUMN_NAME IN ('LNG_CODE', 'LNG_FR') ORDER BY COLUMN_NAME"),
            (tavtest::Rows{{"120"}, {"120"}}));
}

TEST_F(DocumentSchema, UniqueCodesAndWholeRecordIdentifiers) {
  CreateAll();
  struct Code {
    const char *Table, *Column;
  };
  for (const Code& c : {Code{"TBLdoctype", "DCY_CODE"}, Code{"TBLfmtetq", "ETF_CODE"}, Code{"TBLtranslng", "TRL_CODE"},
                        Code{"TBLtopmsg", "TMG_CODE"}, Code{"TBLcouleur", "CLR_CODE"}}) {
    SCOPED_TRACE(c.Table);
    const std::string insert = std::string("INSERT INTO ") + c.Table + " (" + c.Column + ") VALUES ";
    Exec(insert + "('A'), ('B')");
    EXPECT_THROW(Exec(insert + "('A')"), Exception);
    EXPECT_EQ(Query(std::string("SELECT COUNT(*) FROM ") + c.Table), (tavtest::Rows{{"2"}}));
  }
  // Print definitions have no key: two may share a label.
  Exec("INSERT INTO TBLimpress (IMP_DESI) VALUES ('Bon de livraison'), ('Bon de livraison')");
  EXPECT_EQ(Query("SELECT COUNT(*) FROM TBLimpress"), (tavtest::Rows{{"2"}}));
  // Identifiers past 2^53 come back digit for digit.
  Exec("INSERT INTO TBLtransdat (TRD_FIELD, TRD_RECID, TRD_TRL_ID) VALUES ('ART_DESI1', 9007199254740993, "
      "1)");
  Exec("INSERT INTO TBLtrace (TRC_FICORI, TRC_IDORI) VALUES ('ART', 9223372036854775807)");
  EXPECT_EQ(Query("SELECT TRD_RECID, (SELECT TRC_IDORI FROM TBLtrace) FROM TBLtransdat"),
            (tavtest::Rows{{"9007199254740993", "9223372036854775807"}}));
}

}  // namespace
