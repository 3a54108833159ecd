// The OF print through a report runner that answers ";IMP;" or a preview:
// the report of the rule or "RPFof01", the reprint question, the stamp of
// a real print only, the per-user print table; the committed and real
// cost-price records; the second line centred; the configurable fields
// copied with or without the origin links.
#include <gtest/gtest.h>

#include <deque>

#include "MVProd/manufacturing/MvOFPrint.h"
#include "ManufacturingTest.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwRtItems.h"
#include "platform/rtl/DateUtils.h"

TKwRtEnuItem* ENUtypprt();
TKwRtEnuItem* ENUoptable();

namespace {

using namespace mvtest;

class OFPrint : public ManufacturingTest {
 protected:
  void SetUp() override {
    ManufacturingTest::SetUp();
    FSavedRunner = OFReportRunner();
    OFReportRunner() = [this](const std::string& Report, const std::string& Params) {
      Runs.push_back(Report + " " + Params);
      if (Answers_.empty()) return std::string();
      const std::string a = Answers_.front();
      Answers_.pop_front();
      return a;
    };
    FUser = PAR_S["USER_ID"];
    FCol = PAR_I["USER_COLID"];
  }
  void TearDown() override {
    OFReportRunner() = FSavedRunner;
    PAR_S.PutItem("USER_ID", FUser);
    PAR_I.PutItem("USER_COLID", FCol);
    PAR_B.PutItem("ZIMPOF", false);
    ManufacturingTest::TearDown();
  }
  std::vector<std::string> Runs;
  std::deque<std::string> Answers_;

 private:
  std::function<std::string(const std::string&, const std::string&)> FSavedRunner;
  std::string FUser;
  int64_t FCol = 0;
};

TEST_F(OFPrint, AFirstPrintStampsTheNextAsksAndAPreviewLeavesTheStamp) {
  const int64_t col = Row("INSERT INTO TBLcollaborat (COL_CODE) VALUES ('MARTIN')", {});
  PAR_I.PutItem("USER_COLID", col);
  const int64_t of = Of(Article("PF"));
  const std::string code = Cell("SELECT CDL_CODE FROM TBLligcomde WHERE CDL_ID=%d", {of});
  Answers_ = {";IMP;"};
  PrintOF(of);
  EXPECT_TRUE(Questions.empty()) << "never printed: no question";
  ASSERT_EQ(Runs.size(), 1u);
  EXPECT_EQ(Runs[0], Format("RPFof01 <vMinOf>=%s;<vMaxOf>=%s;<vScmOri>=%d;<vCDLID>=%d",
                            {code, code, PAR_I["SOF_TET"], of}));
  EXPECT_EQ(IntCell("SELECT CDL_COL_IDIMP FROM TBLligcomde WHERE CDL_ID=%d", {of}), col);
  const std::string time = Cell("SELECT CDL_HEUREIMP FROM TBLligcomde WHERE CDL_ID=%d", {of});
  ASSERT_EQ(time.size(), 5u);
  EXPECT_EQ(time[2], ':');

  // The reprint asks, naming the collaborator, the date and the time; "Non"
  // prints nothing.
  AnswerNo();
  PrintOF(of);
  ASSERT_EQ(Questions.size(), 1u);
  EXPECT_NE(Questions[0].find("Ce document a déjà été imprimé par MARTIN imprimé le " +
                              FormatDateTime("dd/mm/yyyy", Date()) + " à " + time),
            std::string::npos);
  EXPECT_NE(Questions[0].find("\r\n"), std::string::npos);
  EXPECT_EQ(Runs.size(), 1u);
  // "Oui" and a preview: the stamp stays.
  Sql("UPDATE TBLligcomde SET CDL_HEUREIMP='07:00' WHERE CDL_ID=%d", {of});
  AnswerYes();
  PrintOF(of);
  EXPECT_EQ(Runs.size(), 2u);
  EXPECT_EQ(Cell("SELECT CDL_HEUREIMP FROM TBLligcomde WHERE CDL_ID=%d", {of}), "07:00");
}

TEST_F(OFPrint, TwoUsersPrintTablesStayApart) {
  PAR_B.PutItem("ZIMPOF", true);
  const int64_t of = Of(Article("PF"));
  OfChild(of, "SOF_RES", 2, 0, 0, Article("MP"));
  Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_OPER) VALUES (%d, 10)", {of});
  PAR_S.PutItem("USER_ID", "ANNE");
  PrintOF(of);
  EXPECT_EQ(Runs.back(), "RPFof01 <vZOF_USER>=\"ANNE\"");
  PAR_S.PutItem("USER_ID", "BRUNO");
  PrintOF(of);
  PrintOF(of);
  EXPECT_EQ(Lines("SELECT ZOF_USER, ZOF_TRI, COUNT(*) FROM TBLzimpof GROUP BY ZOF_USER, ZOF_TRI ORDER BY ZOF_USER, ZOF_TRI"),
            (std::vector<std::string>{"ANNE|10-OF|1", "ANNE|20-RES|1", "ANNE|30-TPS|1", "BRUNO|10-OF|1",
                                      "BRUNO|20-RES|1", "BRUNO|30-TPS|1"}));
}

TEST_F(OFPrint, TheCostRecordsAreMadeOnceTheRealOneForWhatWasReceived) {
  std::vector<int64_t> computed;
  auto saved = OFCostHooks().CalcOFCostPrice;
  OFCostHooks().CalcOFCostPrice = [&](int64_t Prt) { computed.push_back(Prt); };
  const int64_t of = Of(Article("PF"), {.Ordered = 12});
  CalcOFCostPrices(of);
  CalcOFCostPrices(of);
  OFCostHooks().CalcOFCostPrice = saved;
  EXPECT_EQ(Lines(Format("SELECT PRT_TYPE, PRT_QTECO FROM TBLtetpr WHERE PRT_CDL_IDOF=%d ORDER BY PRT_ID", {of})),
            (std::vector<std::string>{Format("%d|12", {ENUtypprt()->GetIntVal("ENG")}),
                                      Format("%d|0", {ENUtypprt()->GetIntVal("REL")})}))
      << "committed for the ordered quantity, real for nothing received";
  ASSERT_EQ(computed.size(), 4u);
  EXPECT_EQ(computed[0], computed[2]);
  EXPECT_EQ(computed[1], computed[3]);
}

TEST_F(OFPrint, TheSecondLineIsCentredUnderTheFirst) {
  auto width = [](const std::string& Text) { return static_cast<int>(Text.size()) * 10; };
  EXPECT_EQ(CenterSecondLine("0123456789abcdefghij", "0123456789", width), "0123456789abcdefghij\r\n     0123456789");
  EXPECT_EQ(CenterSecondLine("court", "bien plus long", width), "court\r\nbien plus long");
  EXPECT_NE(CenterSecondLine("Première ligne assez longue", "Deux").find("\r\n "), std::string::npos)
      << "the default font";
}

TEST_F(OFPrint, FieldsAreCopiedWithTheOriginLinksOnlyForAllFields) {
  const int64_t art = Article("PF");
  const int64_t source = Of(art), a = Of(art), b = Of(art);
  for (const char* c : {"CLZ_CAR01", "CLZ_NUM02"})
    Row("INSERT INTO TBLchamppar (CPP_CHAMP, CPP_OPTABLE, CPP_REPORT, CPP_VISIBLE) VALUES (%s, %d, 'X', 'X')",
        {std::string(c), ENUoptable()->GetIntVal("OF")});
  Row("INSERT INTO TBLligcomde_p (CLZ_CDL_ID, CLZ_CAR01, CLZ_NUM02) VALUES (%d, 'Bleu', 7)", {source});
  for (int64_t t : {a, b}) Row("INSERT INTO TBLligcomde_p (CLZ_CDL_ID, CLZ_CAR01, CLZ_NUM02) VALUES (%d, '', 0)", {t});
  CopyOFCustomFields(source, Format("%d,%d", {a, b}), "CLZ_CAR01");
  EXPECT_EQ(Lines(Format("SELECT CLZ_CAR01, CLZ_NUM02 FROM TBLligcomde_p WHERE CLZ_CDL_ID IN (%d,%d)", {a, b})),
            (std::vector<std::string>{"Bleu|0", "Bleu|0"}));
  EXPECT_EQ(IntCell("SELECT CDL_CDL_IDOFORI FROM TBLligcomde WHERE CDL_ID=%d", {a}), 0) << "a list: no links";
  CopyOFCustomFields(source, Format("%d", {b}), "");
  EXPECT_EQ(Lines(Format("SELECT CLZ_CAR01, CLZ_NUM02 FROM TBLligcomde_p WHERE CLZ_CDL_ID=%d", {b})),
            (std::vector<std::string>{"Bleu|7"}));
  EXPECT_EQ(IntCell("SELECT CDL_CDL_IDOFORI FROM TBLligcomde WHERE CDL_ID=%d", {b}), source);
  EXPECT_EQ(IntCell("SELECT CDL_CDL_IDOFORI FROM TBLligcomde WHERE CDL_ID=%d", {source}), source);
}

}  // namespace
