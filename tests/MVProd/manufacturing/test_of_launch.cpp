// The launches of an OF: the silent launch from an entry under its switch,
// the component-stock check, the interactive launch and its dialog, the
// lot made for a launch, and a launch that fails leaving nothing.
#include <gtest/gtest.h>

#include "MVProd/manufacturing/MvOFLaunch.h"
#include "MVProd/manufacturing/MvOFModel.h"
#include "ManufacturingTest.h"

namespace {

using namespace mvtest::states;

class OFLaunch : public mvtest::ManufacturingTest {
 protected:
  // The OF's launch lines as "quantity:lot", oldest first.
  std::vector<std::string> Launches(int64_t Of) {
    return Lines(SqlFormat("SELECT CDL_QTCOM, CDL_LOT_ID FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d AND "
                           "CDL_SCM_ID=%d ORDER BY CDL_ID",
                           {Of, Scm("SOF_LCT")}, deMySql)
                     .Str());
  }
  int64_t State(int64_t Of) { return IntCell("SELECT CDL_ETATOF FROM TBLligcomde WHERE CDL_ID=%d", {Of}); }
  mvtest::TListRecorder Recorder;
};

TEST_F(OFLaunch, AnEntryLaunchesByTheSwitchAndNeverBeyondTheRemainder) {
  struct TCase {
    const char* Name;
    const char* Switch;
    const char* Source;
    double Launched, Asked;
    int64_t Before;
    const char* Result;
    double New;  // the new launch's quantity; 0 when none
    int64_t After;
  };
  const TCase cases[] = {
      {"T takes the remainder", "T", "OFA", 30, 5, D, "RET=OK", 70, L},
      {"a task launches what it asks", "T", "TSK", 30, 5, D, "RET=OK", 5, L},
      {"Q above the remainder", "Q", "ZAT", 30, 80, L,
       "RET=NO~MESS=La quantité est supérieure au reste à lancer (70)", 0, L},
      {"N above the remainder is refused too", "N", "VTE", 30, 80, L,
       "RET=NO~MESS=La quantité est supérieure au reste à lancer (70)", 0, L},
      {"a task above the remainder", "N", "TSK", 30, 71, L,
       "RET=NO~MESS=La quantité est supérieure au reste à lancer (70)", 0, L},
      {"everything launched under T", "T", "OFA", 100, 5, L, "RET=OK", 0, L},
      {"nothing asked", "Q", "OFA", 30, 0, L, "RET=OK", 0, L},
      {"a closed OF", "Q", "OFA", 30, 5, S, "RET=NO~MESS=OF soldé", 0, S},
      {"R stays R", "Q", "OFA", 30, 5, R, "RET=OK", 5, R},
  };
  const int64_t art = Article("PF");
  for (const TCase& c : cases) {
    Param("OFA_LCTOF", c.Switch);
    const int64_t of = Of(art, {.Ordered = 100, .State = c.Before});
    OfChild(of, "SOF_LCT", c.Launched);
    Recorder.Lists.clear();
    std::string result;
    LaunchOFFromEntry(of, c.Source, result, c.Asked);
    EXPECT_EQ(result, c.Result) << c.Name;
    std::vector<std::string> expected{Short(std::to_string(c.Launched)) + "|0"};
    if (c.New > 0) expected.push_back(Short(std::to_string(c.New)) + "|0");
    EXPECT_EQ(Launches(of), expected) << c.Name;
    EXPECT_EQ(State(of), c.After) << c.Name;
    // A launch consumes its components in two lists (the negative ones second).
    EXPECT_EQ(Recorder.Lists.size(), c.New > 0 ? 2u : 0u) << c.Name;
  }
}

TEST_F(OFLaunch, ALaunchLineCopiesTheOfAndConsumesAtLaunch) {
  PAR_B.PutItem("MAJ_TRC", true);
  const int64_t of = Of(Article("PF"), {.Ordered = 100, .Delivered = 7});
  Sql("UPDATE TBLligcomde SET CDL_SOC_ID=2, CDL_QTTMP=3 WHERE CDL_ID=%d", {of});
  const int64_t launch = CreateLaunchLine(nullptr, of, 0, 12);
  EXPECT_EQ(Lines(SqlFormat("SELECT CDL_CDL_IDPAR=%d, CDL_CDL_IDOF=%d, CDL_SCM_ID=%d, CDL_QTCOM, CDL_QTLIV, "
                            "CDL_QTREB, CDL_QTOLD, CDL_SOC_ID, CDL_CODE=(SELECT CDL_CODE FROM TBLligcomde WHERE "
                            "CDL_ID=%d) FROM TBLligcomde WHERE CDL_ID=%d",
                            {of, of, Scm("SOF_LCT"), of, launch}, deMySql)
                      .Str()),
            (std::vector<std::string>{"1|1|1|12|0|0|0|2|1"}));
  EXPECT_EQ(State(of), L);
  EXPECT_EQ(Cell("SELECT CONCAT(TRC_CHAMP, ':', TRC_VALORI, '>', TRC_VALMOD) FROM TBLtrace WHERE TRC_IDORI=%d",
                 {of}),
            "CDL_ETATOF:D>L");
  std::string result;
  LaunchOFFromEntry(of, "OFA", result, 10);
  EXPECT_EQ(Recorder.Lists, (std::vector<std::string>{"SOF_CSTK 10/0", "SOF_CSTK- 10/0"}));
  PAR_B.PutItem("MAJ_TRC", false);
}

class OFLaunchStock : public OFLaunch {
 protected:
  void SetUp() override {
    OFLaunch::SetUp();
    FStates = PAR_I["CalcStock"];
    FSites = PAR_I["GP_MASKMS"];
    PAR_I.PutItem("CalcStock", 1);
    PAR_I.PutItem("GP_MASKMS", 1);
  }
  void TearDown() override {
    PAR_I.PutItem("CalcStock", FStates);
    PAR_I.PutItem("GP_MASKMS", FSites);
    OFLaunch::TearDown();
  }

 private:
  int64_t FStates = 0, FSites = 0;
};

TEST_F(OFLaunchStock, AShortComponentRefusesTheLaunchOnlyUnderItsSwitch) {
  const int64_t comp = Article("C1");
  StockLine(comp, 4);
  Sql("UPDATE TBLstock SET STK_SITMS=1", {});
  const int64_t of = Of(Article("PF"), {.Ordered = 100});
  OfChild(of, "SOF_RES", 50, 0, 0, comp);
  EXPECT_TRUE(CheckComponentStock(of, 10)) << "switch off";
  Param("OF_LCTBLQCMP", "O");
  EXPECT_FALSE(CheckComponentStock(of, 10)) << "5 needed, 4 there";
  std::string result;
  LaunchOFFromEntry(of, "TSK", result, 10);
  EXPECT_EQ(result, "RET=NO~MESS=Stock composant non suffisant");
  EXPECT_TRUE(Launches(of).empty());
  StockLine(comp, 1);
  Sql("UPDATE TBLstock SET STK_SITMS=1", {});
  EXPECT_TRUE(CheckComponentStock(of, 10)) << "5 needed, 5 there";
  LaunchOFFromEntry(of, "TSK", result, 10);
  EXPECT_EQ(result, "RET=OK");
  EXPECT_EQ(Launches(of), (std::vector<std::string>{"10|0"}));
}

// The launch dialog replaced by a double that records what it proposed
// and answers Choice.
class OFLaunchDialogTest : public OFLaunchStock {
 protected:
  void SetUp() override {
    OFLaunchStock::SetUp();
    FSaved = OFLaunchDialog();
    OFLaunchDialog() = [this](TOFLaunchChoice& C) {
      Proposed.push_back(C.Quantity);
      C.Quantity = Answer.Quantity;
      C.LotShown = Answer.LotShown;
      C.LotNumber = Answer.LotNumber;
      C.LotId = Answer.LotId;
      return Launch;
    };
  }
  void TearDown() override {
    OFLaunchDialog() = FSaved;
    OFLaunchStock::TearDown();
  }
  // The refusal's text when LaunchOF aborts; empty when it goes through.
  std::string Launched(int64_t Of) {
    return Refusal([&] { LaunchOF(Of); });
  }
  TOFLaunchChoice Answer;
  bool Launch = true;
  std::vector<double> Proposed;

 private:
  std::function<bool(TOFLaunchChoice&)> FSaved;
};

TEST_F(OFLaunchDialogTest, TheDialogProposesTheRemainderAndTheChecksComeInOrder) {
  const int64_t art = Article("PF");
  const int64_t of = Of(art, {.Ordered = 100});
  OfChild(of, "SOF_LCT", 30);
  OfChild(of, "SOF_LCT", 50);
  Answer.Quantity = 25;
  EXPECT_EQ(Launched(of), "Quantité demandée supérieure à la quantité de l'OF");
  EXPECT_EQ(Proposed, (std::vector<double>{20}));
  Answer.Quantity = 0;
  EXPECT_EQ(Launched(of), "Quantité demandée incorrecte");
  Launch = false;
  EXPECT_EQ(Launched(of), "") << "closed without Lancer";
  EXPECT_EQ(Launches(of).size(), 2u);
  Launch = true;
  Answer.Quantity = 20;
  EXPECT_EQ(Launched(of), "");
  EXPECT_EQ(Launches(of), (std::vector<std::string>{"30|0", "50|0", "20|0"}));

  const int64_t art2 = Article("PF2");
  const int64_t active = Row("INSERT INTO TBLtetnomenc (NOT_ART_ID, NOT_ETAT) VALUES (%d, 1)", {art2});
  const int64_t blocked = Row("INSERT INTO TBLtetnomenc (NOT_ART_ID, NOT_ETAT) VALUES (%d, 4)", {art2});
  const struct {
    const char* Name;
    double Ordered;
    int64_t State, Nomenclature;
    bool Header;
    const char* Refusal;
  } refusals[] = {
      {"not an OF", 10, D, 0, false, "Entête de l'OF non trouvée"},
      {"no quantity", 0, D, 0, true, "Pas de quantité pour cet OF"},
      {"closed", 10, S, 0, true, "Lancement impossible, OF soldé"},
      {"nomenclature not active", 10, D, blocked, true, "Lancement impossible, Nomenclature non active"},
      {"nomenclature active", 10, D, active, true, ""},
  };
  Answer.Quantity = 10;
  for (const auto& c : refusals) {
    const int64_t o = Of(art2, {.Ordered = c.Ordered, .State = c.State});
    Sql("UPDATE TBLligcomde SET CDL_NOT_ID=%d WHERE CDL_ID=%d", {c.Nomenclature, o});
    if (!c.Header) Sql("UPDATE TBLligcomde SET CDL_SCM_ID=%d WHERE CDL_ID=%d", {Scm("SOF_RES"), o});
    Warnings.clear();
    EXPECT_EQ(Launched(o), c.Refusal) << c.Name;
  }
  // A nomenclature that no longer exists is only a warning.
  const int64_t gone = Of(art2, {.Ordered = 10});
  Sql("UPDATE TBLligcomde SET CDL_NOT_ID=999999 WHERE CDL_ID=%d", {gone});
  Boxes.clear();
  EXPECT_EQ(Launched(gone), "");
  EXPECT_EQ(Boxes, (std::vector<std::string>{"Attention la nomenclature utilisée n'existe plus"}));
  EXPECT_EQ(Launches(gone), (std::vector<std::string>{"10|0"}));
}

TEST_F(OFLaunchDialogTest, AVariantOfConfirmedIsLaunchedWholeWithoutDialogOrLot) {
  const int64_t of = Of(Article("PF", {.Tracking = 4}), {.Ordered = 100, .Supply = 2048, .Tracking = 4});
  OfChild(of, "SOF_LCT", 40);
  AnswerYes();
  EXPECT_EQ(Launched(of), "");
  EXPECT_EQ(Questions, (std::vector<std::string>{"Confirmez-vous le lancement de cet OF déclinaisons?"}));
  EXPECT_TRUE(Proposed.empty());
  EXPECT_EQ(Launches(of), (std::vector<std::string>{"40|0", "60|0"}));
  EXPECT_EQ(Count("TBLlot", "1=1"), 0);
}

TEST_F(OFLaunchDialogTest, ALotInProgressIsMadeOnlyForALaunchThatPasses) {
  const int64_t comp = Article("C1");
  StockLine(comp, 4);
  Sql("UPDATE TBLstock SET STK_SITMS=1", {});
  const int64_t art = Article("PF", {.Tracking = 4});
  const int64_t of = Of(art, {.Ordered = 100, .Tracking = 4});
  OfChild(of, "SOF_RES", 50, 0, 0, comp);
  Param("OF_LCTBLQCMP", "O");
  Answer = {.Quantity = 10, .LotShown = true, .LotNumber = "<En cours>"};
  EXPECT_EQ(Launched(of), "Stock composant non suffisant\nLancement annulé");
  EXPECT_EQ(Count("TBLlot", "1=1"), 0) << "a refused launch leaves no lot";
  EXPECT_TRUE(Launches(of).empty());
  Answer.Quantity = 8;
  EXPECT_EQ(Launched(of), "");
  const int64_t lot = IntCell("SELECT MAX(LOT_ID) FROM TBLlot WHERE LOT_ART_ID=%d", {art});
  ASSERT_NE(lot, 0);
  EXPECT_EQ(Lines(SqlFormat("SELECT LOT_CDL_ID=%d, LOT_TYPE, LOT_NUM<>'' FROM TBLlot WHERE LOT_ID=%d", {of, lot},
                            deMySql)
                      .Str()),
            (std::vector<std::string>{"1|1|1"}));
  EXPECT_EQ(Launches(of), (std::vector<std::string>{"8|" + std::to_string(lot)}));
  EXPECT_EQ(IntCell("SELECT CDL_LOT_ID FROM TBLligcomde WHERE CDL_ID=%d", {of}), lot);
  // An existing lot chosen in the dialog is used as it is.
  Answer = {.Quantity = 2, .LotShown = true, .LotNumber = "L-7", .LotId = lot};
  EXPECT_EQ(Launched(of), "");
  EXPECT_EQ(Count("TBLlot", "1=1"), 1);
}

TEST_F(OFLaunch, ALaunchThatFailsLeavesEverythingAsBefore) {
  const int64_t art = Article("PF", {.Tracking = 4});
  const int64_t of = Of(art, {.Ordered = 100, .Tracking = 4});
  Recorder.Fail = true;
  std::string result;
  EXPECT_ANY_THROW(LaunchOFFromEntry(of, "TSK", result, 10));
  EXPECT_TRUE(Launches(of).empty());
  EXPECT_EQ(Count("TBLlot", "1=1"), 0);
  EXPECT_EQ(Count("TBLtetlistpre", "1=1"), 0);
  EXPECT_EQ(State(of), D);
}

}  // namespace
