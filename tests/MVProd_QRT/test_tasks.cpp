// The rows a validation leaves for other programs, on a fixture database:
// the import-queue texts of a transfer, the task rows of reels and OF
// receipts, codes that would shift their fields, a failure between two
// rows, and the stock groups of the commercial product's stock view.
#include <gtest/gtest.h>

#include "EngineDb.h"
#include "MVProd_QRT/engine/QrtBase.h"
#include "MVProd_QRT/engine/uFunc.h"
#include "TextShape.h"

using namespace qrt;

namespace {

class WebTasks : public webtest::EngineDbTest {
 protected:
  static void Transfert(TTransac& T) {
    T.TypeTransac = "TRANSFERT";
    T.CodeArticle = "BOB1";
    T.NumLot = "L1";
    T.CodeEmplOrigine = "A-01";
    T.CodeEmplDest = "B-02";
    T.CodeSociete = "SOC3";
    T.QteStock = 12.5;
  }
  static void Bobine(TTransac& T, const char* Type) {
    T.TypeTransac = Type;
    T.NumOF = "OF5";
    T.CodeArticle = "BOB1";
    T.IdLot = 9;
    T.NumLot = "L9";
    T.QtePro = 40;
    T.QteReb = 2;
  }
  std::string Tasks() {
    return Value(
        "SELECT GROUP_CONCAT(CONCAT_WS('/', TSK_USERID, TSK_ACTION, TSK_DATDEB, TSK_SUSPENDED, "
        "TSK_PARAM) ORDER BY TSK_ID SEPARATOR '\\n') FROM TBLtask");
  }
};

}  // namespace

TEST_F(WebTasks, ATransferQueuesItsStockOutThenItsStockIn) {
  TTransac T;
  Transfert(T);
  T.Valide();
  auto Rows = Connect()->Run(
      "SELECT TRSENTITE, TRSPROFIL, TRSSEPARATEUR, TRSETAT, TRSDELETE, TRSFILE FROM MVAUTOMATE ORDER BY TRSID");
  ASSERT_EQ(Rows.Rows.size(), 2u);
  const std::string D = T.DateMvt;
  EXPECT_TRUE(tavtest::MatchesShape(D, "##/##/20##")) << D;
  for (const auto& R : Rows.Records()) {
    EXPECT_EQ(R[0].AsText() + "/" + R[1].AsText() + "/" + R[2].AsText() + R[3].AsText() + R[4].AsText(),
              "299//VIN");
  }
  EXPECT_EQ(Rows.Text(0, 5), "E;STKOUTREEL;" + D + ";;;;;Transfert;;A-01;;SOC3\r\n"
                                      "LA;BOB1;12,5;;;;;" + D + ";;L1;;;;;;;;;");
  EXPECT_EQ(Rows.Text(1, 5), "E;STKINREEL;" + D + ";;;;;Transfert;;;B-02;SOC3\r\n"
                                      "LA;BOB1;12,5;;;;;" + D + ";;L1;;;;;;;;;");
}

TEST_F(WebTasks, ReelsAndReceiptsLeaveTasksForTheDesktop) {
  TTransac P;
  Bobine(P, "RECEPTION_BOBINE");
  P.Valide();
  EXPECT_TRUE(tavtest::MatchesShape(P.DateDebut, "20############")) << P.DateDebut;
  const std::string D = P.DateDebut;
  TTransac M;
  Bobine(M, "MONTAGE_BOBINE");
  M.QtePro = 1250.75;
  M.Valide();
  TTransac R;
  Bobine(R, "REC_OF");
  R.QteReb = 0;
  R.Valide();
  EXPECT_EQ(Tasks(), "DIFF/OFR/" + D + "//CDL_CODE=OF5|CDL_QTCOM=40|CDL_QTREB=2\n"
                     "DIFF/OFSB/" + D + "//CDL_CODE=OF5|ART_CODE=BOB1\n"
                     "DIFF/OFIB/" + M.DateDebut + "//CDL_CODE=OF5|ART_CODE=BOB1|CDL_QTCOM=1250.75|LOT_ID=9|CDL_NUMLOT=L9\n"
                     "DIFF/OFR/" + R.DateDebut + "//CDL_CODE=OF5|CDL_QTCOM=40|CDL_QTREB=0");
}

TEST_F(WebTasks, ACodeHoldingASeparatorIsRefusedBeforeAnyRow) {
  struct Case {
    const char* Type;
    std::string TTransacValues::*Field;
    const char* Code;
  };
  for (const Case& C : {Case{"REC_OF", &TTransacValues::NumOF, "OF5|CDL_QTCOM=9999"},
                        Case{"RECEPTION_BOBINE", &TTransacValues::CodeArticle, "BOB1|X"},
                        Case{"MONTAGE_BOBINE", &TTransacValues::NumLot, "L=9"},
                        Case{"TRANSFERT", &TTransacValues::CodeEmplOrigine, "A;01"},
                        Case{"TRANSFERT", &TTransacValues::NumLot, "L1\r\nLA;X;1"},
                        Case{"TRANSFERT", &TTransacValues::CodeSociete, "S;"}}) {
    TTransac T;
    Transfert(T);
    Bobine(T, C.Type);
    T.*C.Field = C.Code;
    EXPECT_THROW(T.Valide(), std::invalid_argument) << C.Type << " " << C.Code;
  }
  EXPECT_EQ(Value("SELECT COUNT(*) FROM TBLtask"), "0");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM MVAUTOMATE"), "0");
}

TEST_F(WebTasks, AStockInThatFailsTakesItsStockOutBack) {
  AlterSchema("ALTER TABLE MVAUTOMATE ADD CONSTRAINT pas_d_entree CHECK (TRSFILE NOT LIKE 'E;STKINREEL%')");
  TTransac T;
  Transfert(T);
  EXPECT_THROW(T.Valide(), EDatabaseError);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM MVAUTOMATE"), "0");
  AlterSchema("ALTER TABLE TBLtask ADD CONSTRAINT pas_de_ofsb CHECK (TSK_ACTION <> 'OFSB')");
  TTransac P;
  Bobine(P, "RECEPTION_BOBINE");
  EXPECT_THROW(P.Valide(), EDatabaseError);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM TBLtask"), "0");
}

TEST_F(WebTasks, StockGroupsByDepotArticleAndLot) {
  Exec("INSERT INTO ARTICLES (ARTID, ARTCODE) VALUES (100, 'BOB1'), (101, 'TOLE')");
  Exec(
      "INSERT INTO OPERATIONSTOCK (OPEID, ARTID, DEPID, OPENUMLOT, QUANTITE) VALUES "
      "(1, 100, 2, 'L1', 5), (2, 100, 2, 'L1', 2.5), (3, 100, 1, 'L1', 4), (4, 101, 1, NULL, 3), "
      "(5, 101, 1, '', 1), (6, 100, 3, 'L2', 6)");
  TTransac T;
  ASSERT_TRUE(T.StockLot("L1"));
  EXPECT_EQ(T.QteStock, 4);  // the first depot's group
  T.IdDepotOrigine = 2;
  ASSERT_TRUE(T.StockLotDepot("L1"));
  EXPECT_EQ(T.QteStock, 7.5);
  ASSERT_TRUE(T.StockArticle("TOLE"));
  EXPECT_EQ(T.NumLot, "");  // a missing lot counts as the empty one
  EXPECT_EQ(T.QteStock, 4);
  ASSERT_TRUE(T.StockArticle("BOB1"));
  EXPECT_EQ(T.NumLot, "L1");
  EXPECT_EQ(T.QteStock, 4);
  T.IdDepotOrigine = 3;
  EXPECT_FALSE(T.StockLotDepot("L1"));
  EXPECT_EQ(T.Message, "Pas de ligne de stock");
  EXPECT_EQ(T.QteStock, 4);
  EXPECT_FALSE(T.StockLot("L7"));
  EXPECT_FALSE(T.StockArticle("XX"));
}
