// A movement line and an OF operation posted through the data session on the
// application server with their links, read back with their copies one and
// two links away and the operation's computed time gap; the copies an
// operation, a capture and a load-plan row store, written by the post; codes of defect
// types and inspection routings refused by a screen's key entry within a
// company and across companies as the parameter CLE_UNIQUE_TOUTE_SOC asks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ProjectSession.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwDataLink.h"
#include "TavVcl/session/KwKeyProcessor.h"
#include "TavVcl/session/KwTable.h"
#include "TextShape.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Exceptions.h"

namespace {

using StockSession = mvtest::ProjectSessionTest;

TEST_F(StockSession, AMovementLinePostsAndReadsBackWithItsLinks) {
  Exec("INSERT INTO TBLsyscodmov (SCM_CODE, SCM_DESI, SCM_SAISAT, SCM_SENS) VALUES ('SOF_CSM', 'Consommation', 'X', -1)");
  Exec("INSERT INTO TBLunite (UNI_CODE) VALUES ('KG')");
  Exec("INSERT INTO TBLarticle (ART_CODE, ART_DESI1) VALUES ('TOLE-2', 'Tôle 2 mm')");
  Exec("INSERT INTO TBLlocalisat (LOC_CODE) VALUES ('MAG1')");
  Exec("INSERT INTO TBLlot (LOT_NUM, LOT_ART_ID) VALUES ('L2026-001', 1)");
  Exec("INSERT INTO TBLtetmove (MVT_CODE, MVT_BLFOUR) VALUES ('BL0001', 'F-778')");
  Exec("INSERT INTO TBLfamcompta (FIC_CODE) VALUES ('MAT')");
  const uint64_t id = Insert("SELECT * FROM TBLligmove", {{"MVL_SCM_ID", "1"},
                                                           {"MVL_ART_ID", "1"},
                                                           {"MVL_QTCOM", "12.5"},
                                                           {"MVL_UNI_IDCO", "1"},
                                                           {"MVL_LOC_ID", "1"},
                                                           {"MVL_LOT_ID", "1"},
                                                           {"MVL_MVT_ID", "1"},
                                                           {"MVL_FIC_ID", "1"},
                                                           {"MVL_SENS", "-1"}});
  ASSERT_GT(id, 0u);
  auto q = Open("TBLligmove",
                {"MVL_ID", "MVL_QTCOM", "MVL_SENS", "MVL_DATCRE", "MVL_USERSTAMP", "MVL_SOC_ID", "MVL_SIT_ID",
                 "MVL_FACTURABLE", "MVL_SCM_CODE", "MVL_SCM_DESI", "MVL_SCM_SAISAT", "MVL_ART_CODE", "MVL_ART_DESI1",
                 "MVL_UNI_CODECO", "MVL_LOC_CODE", "MVL_LOT_NUM", "MVL_MVT_CODE", "MVL_MVT_BLFOUR", "MVL_FIC_CODE",
                 "MVL_CDL_ID"},
                "MVL_ID");
  ASSERT_EQ(q->RecCount, 1);
  EXPECT_EQ(Text(*q, "MVL_ID"), std::to_string(id));
  EXPECT_DOUBLE_EQ(q->Field("MVL_QTCOM")->GetAsDouble(), 12.5);
  EXPECT_EQ(q->Field("MVL_SENS")->GetAsInteger(), -1);
  // Initial values of a new line, its stamp, company and site.
  EXPECT_TRUE(tavtest::MatchesShape(One("SELECT MVL_DATCRE FROM TBLligmove"), "########"));
  EXPECT_EQ(Text(*q, "MVL_FACTURABLE"), "X");
  EXPECT_EQ(Text(*q, "MVL_USERSTAMP").substr(0, 5), "JDUPO");
  EXPECT_EQ(q->Field("MVL_SOC_ID")->GetAsInteger(), 1);
  EXPECT_EQ(q->Field("MVL_SIT_ID")->GetAsInteger(), 1);
  // The copies of its links.
  const std::vector<std::pair<const char*, const char*>> copies = {
      {"MVL_SCM_CODE", "SOF_CSM"}, {"MVL_SCM_DESI", "Consommation"}, {"MVL_SCM_SAISAT", "X"},
      {"MVL_ART_CODE", "TOLE-2"},  {"MVL_ART_DESI1", "Tôle 2 mm"},   {"MVL_UNI_CODECO", "KG"},
      {"MVL_LOC_CODE", "MAG1"},    {"MVL_LOT_NUM", "L2026-001"},     {"MVL_MVT_CODE", "BL0001"},
      {"MVL_MVT_BLFOUR", "F-778"}, {"MVL_FIC_CODE", "MAT"}};
  for (const auto& [field, value] : copies) EXPECT_EQ(Text(*q, field), value) << field;
  // An order line is no link the line has: its number stays 0.
  EXPECT_EQ(q->Field("MVL_CDL_ID")->GetAsInteger(), 0);
}

TEST_F(StockSession, AnOFOperationPostsAndReadsBackWithItsLinks) {
  Exec("INSERT INTO TBLpoleprod (POP_CODE) VALUES ('USINAGE')");
  Exec("INSERT INTO TBLposte (PST_CODE, PST_DESI, PST_POP_ID) VALUES ('TOUR1', 'Tour CN', 1)");
  Exec("INSERT INTO TBLcollaborat (COL_CODE, COL_DESI) VALUES ('PM', 'Pierre Martin')");
  Exec("INSERT INTO TBLunite (UNI_CODE) VALUES ('H')");
  Exec("INSERT INTO TBLctgamtet (CGT_CODE, CGT_REVIS, CGT_DESI1) VALUES ('CTL-10', 'B', 'Contrôle final')");
  // The OF: an order line of the movement code SOF_TET for an article.
  Exec("INSERT INTO TBLsyscodmov (SCM_CODE) VALUES ('SOF_TET')");
  Exec("INSERT INTO TBLarticle (ART_CODE) VALUES ('AXE-40')");
  Exec("INSERT INTO TBLligcomde (CDL_CODE, CDL_DESI, CDL_ART_ID, CDL_SCM_ID, CDL_ETATOF) VALUES "
       "('OF0000123', 'Axe de 40', 1, 1, 2)");
  const uint64_t first = Insert("SELECT * FROM TBLligof", {{"OFL_OPER", "10"}, {"OFL_RANG", "1"}, {"OFL_PST_ID", "1"},
                                                            {"OFL_DESI", "Tournage"}});
  const uint64_t second = Insert("SELECT * FROM TBLligof", {{"OFL_OPER", "20"},
                                                             {"OFL_RANG", "2"},
                                                             {"OFL_PST_ID", "1"},
                                                             {"OFL_COL_ID", "1"},
                                                             {"OFL_UNI_IDTR", "1"},
                                                             {"OFL_CGT_ID", "1"},
                                                             {"OFL_OFL_ID", std::to_string(first)},
                                                             {"OFL_CDL_IDOF", "1"},
                                                             {"OFL_QTCOM", "40"},
                                                             {"OFL_TPPREV", "3.5"},
                                                             {"OFL_TPPASS", "1.25"},
                                                             {"OFL_DEBPL", "18/12/2026 08:00:00"}});
  ASSERT_GT(second, first);
  auto q = Open("TBLligof",
                {"OFL_ID", "OFL_OPER", "OFL_RANG", "OFL_QTCOM", "OFL_DEBPL", "OFL_PST_CODE",
                 "OFL_PST_DESI", "OFL_POP_CODE", "OFL_COL_CODE", "OFL_COL_DESI", "OFL_UNI_CODE", "OFL_CGT_CODE",
                 "OFL_CGT_REVIS", "OFL_CGT_DESI1", "OFL_OFL_OPER", "OFL_USERSTAMP", "OFL_CDL_DESIOF",
                 "OFL_CDL_ETATOF", "OFL_ART_CODEOF", "OFL_SCM_ID"},
                "OFL_OPER");
  ASSERT_EQ(q->RecCount, 2);
  // The first operation: no predecessor, no operator.
  EXPECT_EQ(Text(*q, "OFL_PST_CODE"), "TOUR1");
  EXPECT_EQ(Text(*q, "OFL_COL_CODE"), "");
  EXPECT_EQ(q->Field("OFL_OFL_OPER")->GetAsInteger(), 0);
  q->MoveBy(1);
  EXPECT_EQ(Text(*q, "OFL_ID"), std::to_string(second));
  EXPECT_EQ(q->Field("OFL_RANG")->GetAsInteger(), 2);
  EXPECT_DOUBLE_EQ(q->Field("OFL_QTCOM")->GetAsDouble(), 40);
  EXPECT_EQ(Text(*q, "OFL_DEBPL"), "18/12/2026 08:00:00");
  const std::vector<std::pair<const char*, const char*>> copies = {
      {"OFL_PST_CODE", "TOUR1"},    {"OFL_PST_DESI", "Tour CN"},      {"OFL_POP_CODE", "USINAGE"},
      {"OFL_COL_CODE", "PM"},       {"OFL_COL_DESI", "Pierre Martin"}, {"OFL_UNI_CODE", "H"},
      {"OFL_CGT_CODE", "CTL-10"},   {"OFL_CGT_REVIS", "B"},           {"OFL_CGT_DESI1", "Contrôle final"},
      {"OFL_CDL_DESIOF", "Axe de 40"}, {"OFL_CDL_ETATOF", "2"},      {"OFL_ART_CODEOF", "AXE-40"}};
  for (const auto& [field, value] : copies) EXPECT_EQ(Text(*q, field), value) << field;
  EXPECT_EQ(q->Field("OFL_OFL_OPER")->GetAsInteger(), 10);
  // The OF's movement code, two links away.
  EXPECT_EQ(q->Field("OFL_SCM_ID")->GetAsInteger(), 1);
  EXPECT_EQ(Text(*q, "OFL_USERSTAMP").substr(0, 5), "JDUPO");
  // The gap is computed by the database as the row is read. Its expression
  // names the columns bare: it is read without the join of the table to itself.
  auto gap = Open("TBLligof", {"OFL_ID", "OFL_TPECART", "OFL_PST_CODE"}, "OFL_OPER DESC");
  EXPECT_DOUBLE_EQ(gap->Field("OFL_TPECART")->GetAsDouble(), 2.25);
  // Nothing of the copies or the gap is a column of the table.
  EXPECT_EQ(One("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
                "TABLE_NAME = 'tblligof' AND COLUMN_NAME IN ('OFL_TPECART', 'OFL_PST_CODE', 'OFL_POP_CODE')"),
            "0");
}

class QualityKeySession : public mvtest::ProjectSessionBoxesTest {
protected:
  void TearDown() override {
    PAR_B.PutItem("CLE_UNIQUE_TOUTE_SOC", false);
    mvtest::ProjectSessionBoxesTest::TearDown();
  }
  // A new row of Table typed on a screen in company Company with Code as its
  // key; true when the key entry took it and the row was posted.
  bool PostOnScreen(const std::string& Table, const std::string& Column, const std::string& Code, int Company) {
    PAR_S.PutItem("GP_SOCID", std::to_string(Company));
    std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
    auto* edit = new TEdit(form.get());
    edit->SetParent(form.get());
    TKwTable t(nullptr);
    t.SocSitRules = true;
    EXPECT_EQ(t.OpenQuery("SELECT * FROM " + SqlIdent(Table)), 0);
    TKwDataLink link;
    link.Control = edit;
    link.DataField = Column;
    link.SetDataSource(&t);
    EXPECT_TRUE(t.Insert());
    t.Field(Column)->SetAsString(Code);
    // The first post checks the key and leaves the key entry when it is free;
    // the second writes the row.
    EXPECT_THROW(t.Post(), EAbort);
    const bool free = !t.KeyProcessor->KeyEntry;
    if (free) {
      t.Post();
      EXPECT_EQ(t.State, dsBrowse);
    } else {
      t.Cancel();
    }
    link.SetDataSource(nullptr);
    return free;
  }
};

TEST_F(QualityKeySession, ACodeIsUniqueWithinACompanyUnlessAllCompaniesShareIt) {
  struct Case {
    const char *Table, *Column, *Company;
  } cases[] = {{"TBLqualdef", "QDF_CODE", "QDF_SOC_ID"}, {"TBLctgamtet", "CGT_CODE", "CGT_SOC_ID"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Table);
    Boxes.clear();
    PAR_B.PutItem("CLE_UNIQUE_TOUTE_SOC", false);
    ASSERT_TRUE(PostOnScreen(c.Table, c.Column, "RAYURE", 1));
    EXPECT_FALSE(PostOnScreen(c.Table, c.Column, "RAYURE", 1));
    EXPECT_EQ(Boxes, std::vector<std::string>{std::string("La clé \"") + c.Table + "~RAYURE\" existe déjà !"});
    EXPECT_TRUE(PostOnScreen(c.Table, c.Column, "RAYURE", 2));
    // Shared by all companies, the code is taken in a third one too.
    PAR_B.PutItem("CLE_UNIQUE_TOUTE_SOC", true);
    EXPECT_FALSE(PostOnScreen(c.Table, c.Column, "RAYURE", 3));
    EXPECT_EQ(Boxes.size(), 2u);
    EXPECT_EQ(One("SELECT GROUP_CONCAT(" + SqlIdent(c.Company) + " ORDER BY 1) FROM " + SqlIdent(c.Table)), "1,2");
  }
  PAR_S.PutItem("GP_SOCID", "1");
}

TEST_F(StockSession, ThePostWritesTheCopiesTheTablesStore) {
  Exec("INSERT INTO TBLarticle (ART_CODE) VALUES ('OUT-7'), ('OUT-9')");
  Exec("INSERT INTO TBLligcomde (CDL_CODE, CDL_DATNEG) VALUES ('OF0000124', '20270115')");
  // Set by code, the links bring their copies as the rows are posted.
  const uint64_t op = Insert("SELECT * FROM TBLligof", {{"OFL_OPER", "10"}, {"OFL_RANG", "3"}, {"OFL_ART_IDOT", "1"}});
  // A copied rank is the operation's, not a number among the captures.
  for (int i = 0; i < 2; ++i) Insert("SELECT * FROM TBLresat", {{"ZAT_OFL_ID", std::to_string(op)}});
  Insert("SELECT * FROM TBLplancharge", {{"PCG_OFL_ID", std::to_string(op)}, {"PCG_CDL_IDOF", "1"}});
  EXPECT_EQ(One("SELECT OFL_ART_CODEOT FROM TBLligof"), "OUT-7");
  EXPECT_EQ(One("SELECT GROUP_CONCAT(ZAT_OFL_RANG ORDER BY ZAT_ID) FROM TBLresat"), "3,3");
  EXPECT_EQ(One("SELECT CONCAT(PCG_OFL_RANG, '|', PCG_CDL_DATNEG) FROM TBLplancharge"), "3|20270115");

  // Read through its join, a new link writes the new copy.
  auto q = Open("TBLligof", {"OFL_ID", "OFL_ART_IDOT", "OFL_ART_CODEOT"}, "OFL_ID");
  EXPECT_EQ(Text(*q, "OFL_ART_CODEOT"), "OUT-7");
  q->Edit();
  q->Field("OFL_ART_IDOT")->SetAsString("2");
  q->Post();
  EXPECT_EQ(One("SELECT OFL_ART_CODEOT FROM TBLligof"), "OUT-9");
  // The other copies stay what the join reads.
  EXPECT_EQ(One("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
                "TABLE_NAME = 'tblplancharge' AND COLUMN_NAME IN ('PCG_CDL_CODEOF', 'PCG_CDL_ETATOF')"),
            "0");
}

}  // namespace
