// The schema of the load-plan, MRP, costing and interface tables, and of the
// whole dictionary: statements of both engines, the tables created on the
// embedded MariaDB server, the keys the database keeps unique and the
// calculated columns computed by the engine.
#include <gtest/gtest.h>

#include "MVProdProject.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace {

using PlanningSchema = mvtest::SchemaTest;

TEST_F(PlanningSchema, StatementsOfBothEngines) {
  // Copies of the article are read through the link, not stored.
  EXPECT_EQ(
      Texts(TableSchemaStatements(Table("TBLchgout"), deMySql)),
      (std::vector<std::string>{
          "CREATE TABLE TBLchgout (CHO_ID int(10) unsigned NOT NULL AUTO_INCREMENT PRIMARY KEY, "
          "CHO_ART_ID int(11) NOT NULL DEFAULT 0, CHO_DATE char(8) NOT NULL DEFAULT '', CHO_CAPA int(11) NOT "
          "NULL DEFAULT 0, "
          "CHO_CHGE int(11) NOT NULL DEFAULT 0, CHO_DATDEB double NOT NULL DEFAULT 0, CHO_DATFIN double NOT "
          "NULL DEFAULT 0, "
          "CHO_OFL_ID int(11) NOT NULL DEFAULT 0, CHO_SOC_ID int(11) NOT NULL DEFAULT 0, CHO_SIT_ID int(11) "
          "NOT NULL DEFAULT 0, "
          "CHO_USERSTAMP char(34) NOT NULL DEFAULT '') ENGINE=InnoDB DEFAULT CHARSET=utf8mb4",
          "CREATE INDEX Index0 ON TBLchgout (CHO_ART_ID)", "CREATE INDEX Index1 ON TBLchgout (CHO_OFL_ID)"}));
  EXPECT_EQ(Texts(TableSchemaStatements(Table("TBLchifgrp"), deSqlServer)),
            (std::vector<std::string>{
                "CREATE TABLE TBLchifgrp (CHG_ID bigint IDENTITY(1,1) NOT NULL PRIMARY KEY, "
                "CHG_USERSTAMP nvarchar(34) NOT NULL DEFAULT N'', CHG_SOC_ID int NOT NULL DEFAULT 0, "
                "CHG_SIT_ID int NOT NULL DEFAULT 0, "
                "CHG_SITMS bigint NOT NULL DEFAULT 0, CHG_CODE nvarchar(34) NOT NULL DEFAULT N'', CHG_DESI1 "
                "nvarchar(50) "
                "NOT NULL DEFAULT N'')",
                "CREATE UNIQUE INDEX Index0 ON TBLchifgrp (CHG_CODE)"}));
  // A key of four columns (an article's own rates beside the general ones);
  // a rule's code is unique per company; a model's
  // code is a key without the unique flag.
  EXPECT_EQ(Texts(TableSchemaStatements(Table("TBLfampr"), deMySql))[1],
            "CREATE UNIQUE INDEX Index0 ON TBLfampr (FPR_SEGPRX, FPR_FT1_ID, FPR_ART_ID, FPR_ART_IDCALC)");
  EXPECT_EQ(Texts(TableSchemaStatements(Table("TBLregfab"), deMySql))[1],
            "CREATE UNIQUE INDEX Index0 ON TBLregfab (RFA_CODE, RFA_SOC_ID)");
  EXPECT_EQ(Texts(TableSchemaStatements(Table("TBLmodchif"), deMySql))[1],
            "CREATE INDEX Index0 ON TBLmodchif (MDC_CODE)");
  // The operation's rank and the OF's due date, copies the plan keeps.
  const std::string plan = Texts(TableSchemaStatements(Table("TBLplancharge"), deSqlServer))[0];
  EXPECT_NE(plan.find("PCG_OFL_RANG int NOT NULL DEFAULT 0"), std::string::npos) << plan;
  EXPECT_NE(plan.find("PCG_CDL_DATNEG nvarchar(8) NOT NULL DEFAULT N''"), std::string::npos) << plan;
  EXPECT_EQ(plan.find("PCG_CDL_CODEOF"), std::string::npos) << plan;
  // Calculated columns are not stored.
  const std::string header = Texts(TableSchemaStatements(Table("TBLtetpr"), deSqlServer))[0];
  EXPECT_EQ(header.find("PRT_MGEPC"), std::string::npos);
  EXPECT_NE(header.find("PRT_VALEUR float NOT NULL DEFAULT 0"), std::string::npos);
}

// Every table of the dictionary has its statements on both engines, and the
// whole schema is created on MariaDB in one run.
TEST_F(PlanningSchema, TheWholeSchema) {
  int tables = 0;
  for (int i = 0; i < Dico->GetCount(); ++i) {
    auto* t = dynamic_cast<TKwTblObject*>(Dico->Get(i));
    if (!t) continue;
    SCOPED_TRACE(t->Name());
    ++tables;
    const std::vector<std::string> server = Texts(TableSchemaStatements(*t, deSqlServer));
    const std::vector<std::string> maria = Texts(TableSchemaStatements(*t, deMySql));
    ASSERT_FALSE(server.empty());
    EXPECT_EQ(server[0].rfind("CREATE TABLE " + t->Name() + " (", 0), 0u);
    EXPECT_NE(server[0].find(" bigint IDENTITY(1,1) NOT NULL PRIMARY KEY"), std::string::npos);
    EXPECT_EQ(server.size(), maria.size());
    for (const std::string& s : maria) Exec(s);
  }
  EXPECT_EQ(tables, mvtest::ProjectTableCount());
  EXPECT_EQ(
      Query("SELECT COUNT(*), SUM(ENGINE = 'InnoDB') FROM information_schema.TABLES WHERE TABLE_SCHEMA = '" +
            DatabaseName() + "'"),
      (tavtest::Rows{{IntToStr(tables), IntToStr(tables)}}));
}

TEST_F(PlanningSchema, CreatedOnMariaDB) {
  CreateAll();
  const TCreatedTable want[] = {
      {"tblplantete", 14, 2, 0}, {"tblplancharge", 33, 15, 0}, {"tblchgpst", 12, 1, 0},
      {"tblcbnrecap", 19, 1, 0}, {"tblregfab", 19, 7, 1},      {"tbltracedll", 16, 0, 0},
      {"tblparechmv", 13, 1, 0}, {"tblrubtabtet", 10, 3, 1},   {"tblchifgrp", 7, 1, 1},
      {"tbltetpr", 27, 8, 0},    {"tbltmpnol", 24, 9, 0}};
  CheckCreated(want);
}

TEST_F(PlanningSchema, KeysTheDatabaseKeepsUnique) {
  CreateAll();
  Exec("INSERT INTO TBLchifgrp (CHG_CODE) VALUES ('GRP1')");
  EXPECT_THROW(Exec("INSERT INTO TBLchifgrp (CHG_CODE) VALUES ('GRP1')"), Exception);
  Exec(
      "INSERT INTO TBLrubtabtet (RTT_RUB_ID1, RTT_RUB_ID2, RTT_DESI1) VALUES (1, 2, 'Epaisseur'), (1, 3, "
      "'Epaisseur')");
  EXPECT_THROW(
      Exec("INSERT INTO TBLrubtabtet (RTT_RUB_ID1, RTT_RUB_ID2, RTT_DESI1) VALUES (1, 2, 'Epaisseur')"),
      Exception);
  Exec("INSERT INTO TBLfampr (FPR_SEGPRX, FPR_FT1_ID, FPR_ART_ID, FPR_ART_IDCALC) VALUES (1, 2, 3, 4), (1, 2, 3, 5)");
  EXPECT_THROW(
      Exec("INSERT INTO TBLfampr (FPR_SEGPRX, FPR_FT1_ID, FPR_ART_ID, FPR_ART_IDCALC) VALUES (1, 2, 3, 5)"),
      Exception);
  Exec("INSERT INTO TBLregfab (RFA_CODE, RFA_SOC_ID) VALUES ('R1', 1), ('R1', 2)");
  EXPECT_THROW(Exec("INSERT INTO TBLregfab (RFA_CODE, RFA_SOC_ID) VALUES ('R1', 1)"), Exception);
  Exec("INSERT INTO TBLmodchif (MDC_CODE) VALUES ('M1'), ('M1')");
  EXPECT_EQ(Query("SELECT (SELECT COUNT(*) FROM TBLmodchif), (SELECT COUNT(*) FROM TBLrubtabtet), "
                  "(SELECT COUNT(*) FROM TBLregfab)"),
            (tavtest::Rows{{"2", "2", "2"}}));
}

// The engine computes the calculated columns from the stored ones, as a
// query built from the table object selects them.
TEST_F(PlanningSchema, CalculatedColumnsRunOnTheEngine) {
  CreateAll();
  auto select = [this](const std::string& Name, const std::vector<std::string>& Fields,
                       const std::string& Order) {
    TStringList fields;
    for (const std::string& f : Fields) fields.Add(f);
    std::string columns, from;
    Table(Name).BuildSqlSelect(&fields, columns, from);
    return Query("SELECT " + columns + " FROM " + from + " ORDER BY " + Order);
  };
  Exec(
      "INSERT INTO TBLtetpr (PRT_QTECO, PRT_VALEUR, PRT_PVACC, PRT_PVCALC) VALUES (3, 10, 12, 11), (2, 0, 5, "
      "5)");
  EXPECT_EQ(select("TBLtetpr", {"ID", "MGEPC", "CAACC", "MGEACC", "VALEURT"}, "PRT_ID"),
            (tavtest::Rows{{"1", "20", "36", "6", "30"}, {"2", "", "10", "10", "0"}}));
  Exec("INSERT INTO TBLtmpnol (TP0_QTCOM, TP0_QTSIM) VALUES (8, 5), (5, 8), (4, 4)");
  EXPECT_EQ(select("TBLtmpnol", {"ID", "QTMANQ"}, "TP0_ID"),
            (tavtest::Rows{{"1", "3"}, {"2", "0"}, {"3", "0"}}));
}

}  // namespace
