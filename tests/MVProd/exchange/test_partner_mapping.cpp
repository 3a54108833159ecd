// The OF events' field mapping into the partner's sales-line extension.
#include <gtest/gtest.h>

#include "MVProd/exchange/MvPartnerMapping.h"
#include "PartnerTest.h"
#include "TavVcl/session/KwRtItems.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"

TKwRtEnuItem* ENUmvtables();
TKwRtEnuItem* ENUpmvactions();
TKwRtEnuItem* ENUtypchp();

namespace {

class PartnerMapping : public mvtest::PartnerTest {
 protected:
  void SetUp() override {
    PartnerTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    Partner("DELETE FROM PIECEVENTELIGNES_P");
    Partner("INSERT INTO PIECEVENTELIGNES_P (PLVID, MVNUMOF, MVDATEOF) VALUES (70, 'avant', 'avant'), "
            "(71, 'autre', 'autre')");
    Of = Row("INSERT INTO TBLligcomde (CDL_CODE, CDL_MIDORI) VALUES ('OF123', 70)", {});
  }
  void Map(const std::string& Action, const std::string& Column, const std::string& Production, const char* Type) {
    Row("INSERT INTO TBLparechmv (PMV_ACTION, PMV_TABMV, PMV_CHPMV, PMV_CHPOP, PMV_TYPCHP) VALUES (%d, %d, %s, %s, %d)",
        {ENUpmvactions()->GetIntVal(Action), ENUmvtables()->GetIntVal("PIECEVENTELIGNES_P"), Column, Production,
         ENUtypchp()->GetIntVal(Type)});
  }
  static tavtest::Rows Lines() { return PartnerRows("SELECT PLVID, MVNUMOF, MVDATEOF FROM PIECEVENTELIGNES_P ORDER BY PLVID"); }
  int64_t Of = 0;
};

TEST_F(PartnerMapping, AnOfWritesItsMappedColumnsOnItsSalesLineAndDeleteClearsThem) {
  Map("OF", "MVNUMOF", "CDL_CODE", "C");
  Map("OF", "MVDATEOF", "getdate()", "F");
  Map("OFR", "MVNUMOF", "Reçu", "F");
  const std::string today = FormatDateTime("dd/mm/yy", Now());
  MvMapOFFields("OF", Of, "CREAT");
  tavtest::Rows lines = Lines();
  EXPECT_EQ(lines[0][1], "OF123");
  EXPECT_EQ(lines[0][2].substr(0, 8), today);
  EXPECT_EQ(lines[0][2].size(), 17u);
  EXPECT_EQ(lines[1], (std::vector<std::string>{"71", "autre", "autre"}));
  MvMapOFFields("OFR", Of, "CREAT");
  EXPECT_EQ(Lines()[0][1], "Reçu");
  MvMapOFFields("OF", Of, "DELETE");
  EXPECT_EQ(Lines()[0], (std::vector<std::string>{"70", "", ""}));
  EXPECT_EQ(SqlValueText("Texte fixe"), "Texte fixe");

  // An OF entry reaches the sales line through its OF line.
  Map("OFA", "MVNUMOF", "OFA_QTCOM", "N");
  const int64_t entry = Row("INSERT INTO TBLsaisieof (OFA_CDL_IDOF, OFA_QTCOM) VALUES (%d, 4)", {Of});
  MvMapOFFields("OFA", entry, "CREAT");
  EXPECT_EQ(Lines()[0][1], "4");
}

TEST_F(PartnerMapping, NothingIsWrittenWithoutOriginOrForAnUnknownColumn) {
  Map("OF", "MVNUMOF", "CDL_CODE", "C");
  const int64_t alone = Row("INSERT INTO TBLligcomde (CDL_CODE, CDL_MIDORI) VALUES ('OF9', 0)", {});
  MvMapOFFields("OF", alone, "CREAT");
  MvMapOFFields("XYZ", Of, "CREAT");
  EXPECT_EQ(Lines()[0], (std::vector<std::string>{"70", "avant", "avant"}));
  // A partner column the table does not have, and a production column the
  // row does not have, refuse the whole mapping.
  Map("OF", "MVDATEOF=1,MVNUMOF", "CDL_CODE", "C");
  EXPECT_THROW(MvMapOFFields("OF", Of, "CREAT"), Exception);
  EXPECT_EQ(Lines()[0], (std::vector<std::string>{"70", "avant", "avant"}));
  Sql("DELETE FROM TBLparechmv WHERE PMV_CHPMV<>'MVNUMOF'", {});
  Map("OF", "MVDATEOF", "CDL_INCONNU", "C");
  EXPECT_THROW(MvMapOFFields("OF", Of, "CREAT"), Exception);
  EXPECT_EQ(Lines()[0], (std::vector<std::string>{"70", "avant", "avant"}));
}

}  // namespace
