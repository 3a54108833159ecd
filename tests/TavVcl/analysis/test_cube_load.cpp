// Loading pivots from tables of a session logged in to the application
// server, on the embedded MariaDB server: every field type, and the
// engine's own date columns of a table outside the dictionary as date
// columns that group by month.
#include <gtest/gtest.h>

#include "../session/SessionServer.h"
#include "CubeFixture.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwTable.h"

namespace {

using cubetest::E;
using cubetest::Text;

class CubeLoad : public sesstest::SessionServerTest {
protected:
  void SetUp() override {
    sesstest::SessionServerTest::SetUp();
    Exec("CREATE TABLE TBLvente (VEN_ID INT AUTO_INCREMENT PRIMARY KEY, VEN_REG VARCHAR(20), VEN_QTE INT, "
         "VEN_MT DOUBLE, VEN_OK CHAR(1), VEN_DT DATETIME)");
    // The dictionary gives the Boolean and the date-time columns.
    TKwDbColumn ok, dt;
    ok.Name = "OK";
    ok.FieldType = ftBoolean;
    dt.Name = "DT";
    dt.FieldType = ftDateTime;
    TKwDicoHeader t;
    t.Kind = dcTable;
    t.Name = "TBLvente";
    t.Prefix = "VEN";
    TKwServerDico::Open(Projects.Path(), Project)->Write(t, {"", "", "", "", EncodeColumns({&ok, &dt})});
  }
  // 250 sales: regions Nord, Sud, Est in turn, quantity i, amount i / 2,
  // "X" on every fifth, a date in August or September 2005.
  void Fill(int Count) {
    std::string sql = "INSERT INTO TBLvente (VEN_REG, VEN_QTE, VEN_MT, VEN_OK, VEN_DT) VALUES ";
    const char* regions[] = {"Nord", "Sud", "Est"};
    for (int i = 1; i <= Count; ++i) {
      if (i > 1) sql += ",";
      sql += "('" + std::string(regions[i % 3]) + "'," + std::to_string(i) + "," + std::to_string(i / 2.0) + ",'" +
             (i % 5 == 0 ? "X" : "N") + "','2005-0" + (i % 2 ? "8" : "9") + "-1" + std::to_string(i % 10) +
             " 10:30:00')";
    }
    Exec(sql);
  }
  TKwCube Cube{nullptr};
};

TEST_F(CubeLoad, EveryFieldAndRecord) {
  Fill(250);
  Cube.SetCube("SELECT * FROM TBLvente ORDER BY VEN_ID", "");
  ASSERT_EQ(Cube.AllColumns.size(), 6u);
  EXPECT_EQ(Cube.RowCount(), 250);
  EXPECT_EQ(Cube.RowOrder().size(), 250u);
  const TDataType types[] = {dtInteger, dtString, dtInteger, dtDouble, dtBoolean, dtDateTime};
  for (int c = 0; c < 6; ++c) EXPECT_EQ(Cube.ColDataType(c), types[c]) << c;
  EXPECT_EQ(Cube.Column(1)->Name(), "VEN_REG");
  EXPECT_EQ(Cube.Column(1)->Caption, "VEN_REG");
  EXPECT_EQ(Cube.GetAsString(1, 0), "Sud");
  EXPECT_EQ(Cube.GetAsInteger(2, 249), 250);  // the last record, after the storage grew twice
  EXPECT_EQ(Cube.GetAsDouble(3, 248), 124.5);
  EXPECT_TRUE(Cube.GetAsBoolean(4, 4));
  EXPECT_FALSE(Cube.GetAsBoolean(4, 5));
  EXPECT_EQ(Cube.GetAsDateTime(5, 0), EncodeDateTime(2005, 8, 11, 10, 30, 0, 0));
  EXPECT_EQ(Cube.Column(0)->Strings.size() + Cube.Column(0)->Integers.size(), 250u);

  // Laid out by a definition text and computed.
  Cube.SetDimensions(Text("2|70||||", {E("V", "VEN_REG", {"Région"}), E("H", "VEN_DT", {"Mois", "", "", "", "M"}),
                                       E("D", "VEN_QTE", {"Qté", "", "D"}), E("D", "VEN_OK")}));
  ASSERT_EQ(Cube.HorzColumns.size(), 1u);
  EXPECT_EQ(Cube.HorzColumns[0]->Name(), "VEN_DT_9999");
  EXPECT_EQ(Cube.RowNodeCount, 4);
  EXPECT_EQ(Cube.ColNodeCount, 3);
  const int total = Cube.ColNodeCount - 1, all = Cube.RowNodeCount - 1;
  EXPECT_EQ(Cube.GetValue(total, all, 0), std::to_string(250 * 251 / 2));
  EXPECT_EQ(Cube.GetValue(total, all, 1), "250");  // the Boolean slot counts its rows
  EXPECT_EQ(Cube.GetCellText(Cube.HorzColumns[0], Cube.ColNodes[0].KeyRows[0]), "08/2005");
  // The quantities of the odd records (August) in the first column.
  EXPECT_EQ(Cube.GetValue(0, all, 0), std::to_string(125 * 125));
}

TEST_F(CubeLoad, FieldListsAndEmptyResults) {
  Fill(3);
  Cube.SetCube("SELECT * FROM TBLvente", "ven_qte;ven_reg");
  ASSERT_EQ(Cube.AllColumns.size(), 2u);
  EXPECT_EQ(Cube.Column(0)->Name(), "VEN_REG");  // in the result's order
  EXPECT_EQ(Cube.Column(1)->Name(), "VEN_QTE");
  EXPECT_EQ(Cube.RowCount(), 3);

  Cube.SetCube("SELECT * FROM TBLvente", "AUTRE");
  EXPECT_TRUE(Cube.AllColumns.empty());
  EXPECT_EQ(Cube.RowCount(), 0);

  Cube.SetCube("SELECT * FROM TBLvente WHERE VEN_ID < 0", "");
  EXPECT_EQ(Cube.AllColumns.size(), 6u);
  EXPECT_EQ(Cube.RowCount(), 0);
  Cube.SetDimensions(Text("2|70||||", {E("V", "VEN_REG"), E("D", "VEN_QTE")}));
  EXPECT_EQ(Cube.RowNodeCount, 1);
  EXPECT_EQ(Cube.GetValue(0, 0, 0), "");
}

TEST_F(CubeLoad, FieldNamesThatCannotBeColumnNames) {
  Fill(2);
  Cube.SetCube("SELECT VEN_REG AS `NOM CLIENT`, VEN_QTE, VEN_MT AS VEN_QTE FROM TBLvente ORDER BY VEN_ID", "");
  ASSERT_EQ(Cube.AllColumns.size(), 3u);
  EXPECT_EQ(Cube.Column(0)->Name(), "Column1");
  EXPECT_EQ(Cube.Column(0)->Caption, "NOM CLIENT");
  EXPECT_EQ(Cube.Column(0)->DataType(), dtString);
  EXPECT_EQ(Cube.GetAsString(0, 1), "Est");
  // Fields sharing a name: each column gets its own field's values.
  EXPECT_EQ(Cube.Column(1)->Name(), "VEN_QTE");
  EXPECT_EQ(Cube.Column(2)->Name(), "Column2");
  EXPECT_EQ(Cube.GetAsInteger(1, 1), 2);
  EXPECT_EQ(Cube.GetAsDouble(2, 1), 1.0);
  // The definition text names the column by its "Column" name.
  Cube.SetDimensions(Text("2|70||||", {E("V", "Column1"), E("D", "Column2")}));
  EXPECT_EQ(Cube.GetValue(0, Cube.RowNodeCount - 1, 0), "1.5");
}

TEST_F(CubeLoad, TheLoadedTableLeavesTheQueryList) {
  Fill(5);
  Session->QueryList = new TKwQueryList;
  Cube.SetCube("SELECT * FROM TBLvente", "");
  EXPECT_EQ(Cube.RowCount(), 5);
  EXPECT_EQ(Session->QueryList->Count(), 0);

  // A table handed over is freed by the cube too.
  TKwTable* table = Query("SELECT VEN_QTE FROM TBLvente", false);
  ASSERT_EQ(Session->QueryList->Count(), 1);
  Cube.SetCube(table, "");
  EXPECT_EQ(table, nullptr);
  EXPECT_EQ(Session->QueryList->Count(), 0);
  EXPECT_EQ(Cube.RowCount(), 5);
  EXPECT_EQ(Cube.AllColumns.size(), 1u);
}

TEST_F(CubeLoad, ServerErrorsReachTheCaller) {
  EXPECT_ANY_THROW(Cube.SetCube("SELECT * FROM TBLabsente", ""));
  EXPECT_TRUE(Cube.AllColumns.empty());
  EXPECT_EQ(Cube.RowCount(), 0);
}

// The engine's DATE, DATETIME and TIME columns outside the dictionary load
// as date columns, which group by month; a date the dictionary stores as
// text stays a text column.
TEST_F(CubeLoad, TheEnginesDateColumnsAreDateColumnsThatGroupByMonth) {
  Exec("CREATE TABLE TBLjour (JOU_ID INT AUTO_INCREMENT PRIMARY KEY, JOU_DAY DATE, JOU_AT DATETIME, JOU_HOUR TIME,"
       " JOU_DIC CHAR(8), JOU_QTE INT)");
  Exec("INSERT INTO TBLjour (JOU_DAY, JOU_AT, JOU_HOUR, JOU_DIC, JOU_QTE) VALUES"
       " ('2024-01-05', '2024-01-05 08:00:00', '08:00:00', '20240105', 1),"
       " ('2024-01-31', '2024-01-31 23:59:59', '23:59:59', '20240131', 2),"
       " ('2024-02-29', '2024-02-29 12:30:00', '12:30:00', '20240229', 4),"
       " ('2024-03-01', '2024-03-01 00:00:00', '06:15:00', '20240301', 8)");
  TKwDbColumn dic;
  dic.Name = "DIC";
  dic.FieldType = ftDate;
  TKwDicoHeader t;
  t.Kind = dcTable;
  t.Name = "TBLjour";
  t.Prefix = "JOU";
  TKwServerDico::Open(Projects.Path(), Project)->Write(t, {"", "", "", "", EncodeColumns({&dic})});
  Cube.SetCube("SELECT * FROM TBLjour ORDER BY JOU_ID", "");
  ASSERT_EQ(Cube.AllColumns.size(), 6u);
  ASSERT_EQ(Cube.RowCount(), 4);
  const TDataType types[] = {dtInteger, dtDateTime, dtDateTime, dtDateTime, dtString, dtInteger};
  for (int c = 0; c < 6; ++c) EXPECT_EQ(Cube.ColDataType(c), types[c]) << Cube.Column(c)->Name();
  EXPECT_EQ(Cube.GetAsDateTime(1, 2), EncodeDate(2024, 2, 29));
  EXPECT_EQ(Cube.GetAsDateTime(2, 1), EncodeDateTime(2024, 1, 31, 23, 59, 59, 0));
  EXPECT_NEAR(TimeOf(Cube.GetAsDateTime(3, 2)), EncodeTime(12, 30, 0, 0), 1e-9);

  // By month of the DATE column: January 1 + 2, February 4, March 8.
  Cube.SetDimensions(Text("2|70||||", {E("H", "JOU_DAY", {"Jour", "", "", "", "M"}), E("D", "JOU_QTE", {"Qté", "", "D"})}));
  ASSERT_EQ(Cube.HorzColumns.size(), 1u);
  EXPECT_EQ(Cube.HorzColumns[0]->Name(), "JOU_DAY_9999");
  ASSERT_EQ(Cube.ColNodeCount, 4);
  const int all = Cube.RowNodeCount - 1;
  const char* months[] = {"01/2024", "02/2024", "03/2024"};
  const char* sums[] = {"3", "4", "8"};
  for (int m = 0; m < 3; ++m) {
    EXPECT_EQ(Cube.GetCellText(Cube.HorzColumns[0], Cube.ColNodes[size_t(m)].KeyRows[0]), months[m]);
    EXPECT_EQ(Cube.GetValue(m, all, 0), sums[m]);
  }
  EXPECT_EQ(Cube.GetValue(3, all, 0), "15");
}

}  // namespace
