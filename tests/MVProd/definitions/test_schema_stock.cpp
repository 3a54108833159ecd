// The schema of the stock, movement, lot, preparation-list, OF operation,
// shop-floor, quality and inspection tables: statements of both engines, the
// tables created on the embedded MariaDB server, and the codes the database
// keeps unique across the application or within a company.
#include <gtest/gtest.h>

#include <algorithm>

#include "MVProdProject.h"
#include "platform/rtl/SysUtils.h"

namespace {

using StockSchema = mvtest::SchemaTest;

TEST_F(StockSchema, StatementsOfBothEngines) {
  // A code unique within a company: its index pairs it with the company.
  EXPECT_EQ(Texts(TableSchemaStatements(Table("TBLqualdef"), deMySql)),
            (std::vector<std::string>{
                "CREATE TABLE TBLqualdef (QDF_ID int(10) unsigned NOT NULL AUTO_INCREMENT PRIMARY KEY, "
                "QDF_CODE char(15) NOT NULL DEFAULT '', QDF_DESI char(40) NOT NULL DEFAULT '', QDF_SOC_ID "
                "int(11) NOT NULL DEFAULT 0, "
                "QDF_SIT_ID int(11) NOT NULL DEFAULT 0, QDF_USERSTAMP char(34) NOT NULL DEFAULT '') "
                "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4",
                "CREATE UNIQUE INDEX Index0 ON TBLqualdef (QDF_CODE, QDF_SOC_ID)",
                "CREATE INDEX Index1 ON TBLqualdef (QDF_SOC_ID)", "CREATE INDEX Index2 ON TBLqualdef (QDF_SIT_ID)"}));
  EXPECT_EQ(Texts(TableSchemaStatements(Table("TBLqualdef"), deSqlServer)),
            (std::vector<std::string>{
                "CREATE TABLE TBLqualdef (QDF_ID bigint IDENTITY(1,1) NOT NULL PRIMARY KEY, "
                "QDF_CODE nvarchar(15) NOT NULL DEFAULT N'', QDF_DESI nvarchar(40) NOT NULL DEFAULT N'', "
                "QDF_SOC_ID int NOT NULL DEFAULT 0, "
                "QDF_SIT_ID int NOT NULL DEFAULT 0, QDF_USERSTAMP nvarchar(34) NOT NULL DEFAULT N'')",
                "CREATE UNIQUE INDEX Index0 ON TBLqualdef (QDF_CODE, QDF_SOC_ID)",
                "CREATE INDEX Index1 ON TBLqualdef (QDF_SOC_ID)", "CREATE INDEX Index2 ON TBLqualdef (QDF_SIT_ID)"}));
  // A code unique across the application; the stock token has no link at all.
  EXPECT_EQ(Texts(TableSchemaStatements(Table("TBLsyscodmov"), deMySql))[1],
            "CREATE UNIQUE INDEX Index0 ON TBLsyscodmov (SCM_CODE)");
  EXPECT_EQ(TableSchemaStatements(Table("TBLstkjet"), deSqlServer).size(), 1u);
  // Calculated columns and copies are read, not stored: the difference of a
  // temporary line, the gap of an operation, a code two links away; but the
  // copies an operation and a capture keep beside their link are stored.
  struct Column {
    const char *Table, *Name;
  };
  for (const Column& a : {Column{"TBLstotemp", "STT_DELTA"}, Column{"TBLstotemp", "STT_SCM_CODE"},
                          Column{"TBLligof", "OFL_TPECART"}, Column{"TBLligof", "OFL_SCM_ID "}}) {
    SCOPED_TRACE(a.Name);
    const std::string create = Texts(TableSchemaStatements(Table(a.Table), deMySql))[0];
    EXPECT_EQ(create.find(a.Name), std::string::npos);
  }
  for (const Column& a : {Column{"TBLligof", "OFL_ART_CODEOT char(25) NOT NULL DEFAULT ''"},
                          Column{"TBLresat", "ZAT_OFL_RANG int(11) NOT NULL DEFAULT 0"}}) {
    SCOPED_TRACE(a.Name);
    EXPECT_NE(Texts(TableSchemaStatements(Table(a.Table), deMySql))[0].find(a.Name), std::string::npos);
  }
  // The stored copies are those the tables mark so, no other.
  std::vector<std::string> stored;
  for (int i = 0; i < Dico->GetCount(); ++i)
    if (auto* t = dynamic_cast<TKwTblObject*>(Dico->Get(i)))
      for (int c = 0; c < t->GetColCount(); ++c)
        if (t->GetColumns(c)->LeftJoin && t->GetColumns(c)->IsStored())
          stored.push_back(t->GetString(2) + t->GetColumns(c)->Name);
  std::sort(stored.begin(), stored.end());
  EXPECT_EQ(stored, (std::vector<std::string>{"OFL_ART_CODEOT", "PCG_CDL_DATNEG", "PCG_OFL_RANG", "ZAT_OFL_RANG"}));
  // The link of an operation to its predecessor is indexed like the others.
  const std::vector<std::string> ops = Texts(TableSchemaStatements(Table("TBLligof"), deMySql));
  EXPECT_NE(std::find(ops.begin(), ops.end(), "CREATE INDEX Index11 ON TBLligof (OFL_OFL_ID)"), ops.end());
  EXPECT_NE(ops[0].find("OFL_RANG int(11) NOT NULL DEFAULT 0"), std::string::npos);
}

TEST_F(StockSchema, CreatedOnMariaDB) {
  CreateAll();
  const TCreatedTable want[] = {
      {"tblstock", 37, 16, 0},      {"tblstotemp", 46, 24, 0},   {"tblstkjet", 5, 0, 0},      {"tbltetmove", 26, 12, 0},
      {"tblligmove", 60, 29, 0},    {"tblstkmove", 20, 13, 0},   {"tbllocalisat", 14, 4, 1},  {"tblsyscodmov", 25, 1, 1},
      {"tblreggest", 34, 9, 1},     {"tbllot", 23, 6, 1},        {"tblnomlot", 8, 4, 0},      {"tblformlot", 12, 4, 1},
      {"tbltetlistpre", 42, 25, 0}, {"tblliglistpre", 30, 14, 0}, {"tblligof", 55, 14, 0},    {"tblligoftps", 24, 7, 0},
      {"tblcoloper", 7, 2, 0},      {"tblsaisieof", 30, 12, 0},  {"tblsaisieof_p", 18, 1, 0}, {"tblresat", 30, 7, 0},
      {"tblcadence", 15, 4, 0},     {"tbltypavance", 7, 3, 1},   {"tblqualite", 24, 18, 0},   {"tblqualdef", 6, 3, 1},
      {"tblqualdecis", 7, 3, 1},    {"tblqualcause", 6, 3, 1},   {"tblregqualite", 11, 4, 1}, {"tblctgamtet", 14, 1, 1},
      {"tblctgamlig", 16, 4, 0},    {"tblcttypop", 7, 2, 1},     {"tblctreltet", 20, 8, 1},   {"tblctrellig", 18, 5, 0},
      {"tblctrelmes", 13, 1, 0}};
  CheckCreated(want);
}

TEST_F(StockSchema, CodesUniqueAcrossTheApplicationOrWithinACompany) {
  CreateAll();
  struct Code {
    const char *Table, *Prefix, *Column;
    bool PerCompany;
  };
  for (const Code& c : {Code{"TBLlocalisat", "LOC_", "LOC_CODE", false}, Code{"TBLsyscodmov", "", "SCM_CODE", false},
                        Code{"TBLreggest", "RGE_", "RGE_CODE", false}, Code{"TBLformlot", "FML_", "FML_CODE", false},
                        Code{"TBLtypavance", "TPA_", "TPA_CODE", false}, Code{"TBLqualdef", "QDF_", "QDF_CODE", true},
                        Code{"TBLqualdecis", "QDC_", "QDC_CODE", true}, Code{"TBLqualcause", "QCA_", "QCA_CODE", true},
                        Code{"TBLregqualite", "RQU_", "RQU_CODE", true}, Code{"TBLctgamtet", "CGT_", "CGT_CODE", true},
                        Code{"TBLcttypop", "CTO_", "CTO_DESI1", true}, Code{"TBLctreltet", "CRT_", "CRT_NUMRC", true}}) {
    SCOPED_TRACE(c.Table);
    // Movement codes belong to no company.
    const bool company = *c.Prefix;
    const std::string insert = std::string("INSERT INTO ") + c.Table + " (" + c.Column +
                               (company ? std::string(", ") + c.Prefix + "SOC_ID" : "") + ") VALUES ";
    const auto row = [&](const char* Code, int Company) {
      return std::string("('") + Code + "'" + (company ? ", " + std::to_string(Company) : "") + ")";
    };
    Exec(insert + row("A", 1) + ", " + row("B", 1));
    EXPECT_THROW(Exec(insert + row("A", 1)), Exception);
    if (!company) {
      EXPECT_EQ(Query(std::string("SELECT COUNT(*) FROM ") + c.Table)[0][0], "2");
      continue;
    }
    if (c.PerCompany) {
      Exec(insert + row("A", 2));
    } else {
      EXPECT_THROW(Exec(insert + row("A", 2)), Exception);
    }
    EXPECT_EQ(Query(std::string("SELECT COUNT(*) FROM ") + c.Table)[0][0], c.PerCompany ? "3" : "2");
  }
}

}  // namespace
