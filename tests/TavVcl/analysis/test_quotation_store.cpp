// The quotation's store on a session logged in to the application server
// on the embedded database: articles and units read with codes as
// literals, the print rows of a user replaced with their NULLs.
#include "../session/SessionServer.h"
#include "TavVcl/analysis/KwDevis.h"

namespace {

class QuotationStore : public sesstest::SessionServerTest {
protected:
  void SetUp() override {
    sesstest::SessionServerTest::SetUp();
    Exec("CREATE TABLE TBLarticle (ART_ID INT AUTO_INCREMENT PRIMARY KEY, ART_ARTI VARCHAR(30), ART_DESI VARCHAR(60), "
         "ART_PRIX VARCHAR(20), ART_MARG VARCHAR(1), ART_UNI_UNIT VARCHAR(10), ART_FAR_FAMI VARCHAR(10), "
         "ART_UNI_UNIT2 VARCHAR(10), ART_UNI_UNIT3 VARCHAR(10), ART_KCO2 DOUBLE, ART_KCO3 DOUBLE)");
    Exec("INSERT INTO TBLarticle (ART_ARTI, ART_DESI, ART_PRIX, ART_MARG, ART_UNI_UNIT, ART_FAR_FAMI, ART_UNI_UNIT2, "
         "ART_KCO2) VALUES ('AB1','Vis','10','X','U','F1',NULL,NULL),('AB2','Plaque','4','','M2','F1','M3',0.5),"
         "('A_9','Souligné','1','','U','F2',NULL,NULL),('O''B\\\\\"','Rondelle','2','','U','F1',NULL,NULL),"
         "('*','Libre','','','','',NULL,NULL)");
    Exec("CREATE TABLE TBLunite (UNI_ID INT AUTO_INCREMENT PRIMARY KEY, UNI_UNIT VARCHAR(10))");
    Exec("INSERT INTO TBLunite (UNI_UNIT) VALUES ('U'),('M3'),('M2')");
    Exec("CREATE TABLE TBLimpdevis (IDV_ID INT AUTO_INCREMENT PRIMARY KEY, IDV_USR VARCHAR(20), IDV_TDE_ID BIGINT, "
         "IDV_RANG INT, IDV_LEVEL INT, IDV_TYPE INT, IDV_ART_ARTI VARCHAR(30), IDV_DESI TEXT, IDV_NIVE VARCHAR(60), "
         "IDV_QUAN DOUBLE, IDV_UNIT VARCHAR(10), IDV_PUHT DOUBLE, IDV_PXHT DOUBLE)");
    Store = NewSessionQuotationStore();
  }
  std::unique_ptr<TKwQuotationStore> Store;
};

}  // namespace

TEST_F(QuotationStore, ArticlesAndUnits) {
  auto codes = [&](const std::vector<std::string>& Codes) {
    std::string s;
    for (const TKwQuotationArticle& a : Store->Articles(Codes)) s += (s.empty() ? "" : ",") + a.Arti;
    return s;
  };
  EXPECT_EQ(codes({"AB1", "*"}), "AB1,*");
  EXPECT_EQ(codes({"O'B\\\""}), "O'B\\\"");
  EXPECT_EQ(codes({"x' OR '1'='1"}), "");
  EXPECT_EQ(codes({"A_9"}), "A_9");
  EXPECT_EQ(codes({}), "");
  const std::vector<TKwQuotationArticle> plq = Store->Articles({"AB2"});
  ASSERT_EQ(plq.size(), 1u);
  EXPECT_EQ(plq[0].Unit2, "M3");
  EXPECT_DOUBLE_EQ(plq[0].Kco2, 0.5);
  EXPECT_EQ(Store->Units(), (std::vector<std::string>{"M2", "M3", "U"}));

  // The calculations on the session's articles: 2 x 10 x 1.5, and 4 M2 as M3.
  TKwQuotation q(Store.get());
  q.Kmar = "1.5";
  q.LoadDevis("Level=0\r\nFormule=2\r\nLevel=0\r\nArticle=AB2\r\nGroup=A\r\nFormule=4\r\nUnArt=M2\r\n"
              "Level=0\r\nFormule=A\r\nUnArt=M3");
  ASSERT_TRUE(q.GetValuesFromArt(q.Line(0), "ab1", ""));
  EXPECT_EQ(q.Line(0).TtDev, "30.00");
  q.RecalcAll();
  EXPECT_EQ(q.Line(2).QtArt, "2.00");
}

TEST_F(QuotationStore, PrintRowsReplaceTheUsersRows) {
  Exec("INSERT INTO TBLimpdevis (IDV_USR, IDV_RANG) VALUES ('AUTRE', 1), ('JD', 99)");
  TKwQuotation q(Store.get());
  q.TdeId = 4200000000LL;
  q.ImpLevel = "2";
  q.LoadDevis("Level=0\r\nFormule=1\r\nText={\\rtf1 Lot \\'a7A\\'a7 l'eau}\r\nLevel=1\r\nFormule=2\r\nPxArt=3\r\n"
              "UnArt=U\r\nArticle=X'1\r\nImpLevel=2");
  q.TdeId = 4200000000LL;
  Store->WritePrintRows("JD", q.ToTable("JD"));
  EXPECT_EQ(One("SELECT COUNT(*) FROM TBLimpdevis WHERE IDV_USR='JD'"), "3");
  EXPECT_EQ(One("SELECT COUNT(*) FROM TBLimpdevis WHERE IDV_USR='AUTRE'"), "1");
  EXPECT_EQ(One("SELECT IDV_TDE_ID FROM TBLimpdevis WHERE IDV_USR='JD' AND IDV_RANG=2"), "4200000000");
  EXPECT_EQ(One("SELECT IDV_ART_ARTI FROM TBLimpdevis WHERE IDV_USR='JD' AND IDV_RANG=2"), "X'1");
  EXPECT_EQ(One("SELECT IDV_PXHT FROM TBLimpdevis WHERE IDV_USR='JD' AND IDV_RANG=2"), "6");
  // Unset columns stay NULL; the marks are out of the designation.
  EXPECT_EQ(One("SELECT COUNT(*) FROM TBLimpdevis WHERE IDV_USR='JD' AND IDV_RANG=1 AND IDV_QUAN IS NULL "
                "AND IDV_NIVE IS NULL"),
            "1");
  EXPECT_EQ(One("SELECT IDV_NIVE FROM TBLimpdevis WHERE IDV_USR='JD' AND IDV_LEVEL=998"), "A");
  EXPECT_EQ(One("SELECT COUNT(*) FROM TBLimpdevis WHERE IDV_DESI LIKE '%a7%'"), "0");
  // The labour summary replaces them.
  Store->WritePrintRows("JD", q.RecalcMO("JD"));
  EXPECT_EQ(One("SELECT COUNT(*) FROM TBLimpdevis WHERE IDV_USR='JD'"), "2");
  EXPECT_EQ(One("SELECT IDV_QUAN FROM TBLimpdevis WHERE IDV_USR='JD' AND IDV_LEVEL=5"), "0");
}
