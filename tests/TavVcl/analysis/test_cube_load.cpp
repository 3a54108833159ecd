// Loading pivots from tables of a session logged in to the application
// server, on the embedded MariaDB server.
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

}  // namespace
