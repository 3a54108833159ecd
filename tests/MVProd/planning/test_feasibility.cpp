// The feasibility test's level walk over an explosion in memory with a
// fake projected stock, and the projected stock at a date on the
// project's schema with and without the exclusion of the OFs made from
// the article's own lines.
#include <gtest/gtest.h>

#include <functional>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "../business/BusinessTest.h"
#include "MVProd/planning/MvFeasibility.h"
#include "MVProd/planning/UFRMtestfaisa.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/StdCtrls.h"
#include "MVProd/shell/MvContext.h"
#include "platform/rtl/Exceptions.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/session/KwScheduler.h"
#include "TavVcl/session/KwSession.h"

TKwRtEnuItem* ENUetatligcd();
TKwRtEnuItem* ENUetatligof();
TKwRtEnuItem* ENUtypcde();

namespace {

using Rows = std::vector<TFeasibilityRow>;
const TDateTime D = EncodeDate(2027, 3, 10);

Rows Walk(const std::vector<TFeasibilityNode>& Nodes, double Q, std::map<int64_t, double> Sim) {
  return FeasibilityWalk(
      Nodes, D, Q, [](int64_t Art) { return 100.0 + Art; },
      [Sim](int64_t Art, TDateTime) { return Sim.count(Art) ? Sim.at(Art) : 0.0; });
}

TEST(FeasibilityWalk, SubLevelsAreVisitedOnlyForAShortfall) {
  // 1 made of 2 (×2 per lot of 4, fixed 1, 3 days) and 3 (5 days); 2 made of 4.
  const std::vector<TFeasibilityNode> nodes = {
      {.Article = 1, .Unit = 9, .Level = -1},
      {.Article = 2, .Unit = 8, .Level = 0, .Coefficient = 2, .Fixed = 1, .Lot = 4, .Delay = 3},
      {.Article = 4, .Unit = 8, .Level = 1, .Coefficient = 1, .Lot = 1, .Delay = 4},
      {.Article = 3, .Unit = 7, .Level = 0, .Coefficient = 1, .Lot = 1, .Delay = 5},
  };
  // Covered: one row.
  EXPECT_EQ(Walk(nodes, 10, {{1, 10}}), Rows({{0, 1, 9, 10, 10, 101, D}}));
  // A shortfall of 10: 10 × 2 ÷ 4 + 1 = 6 for article 2; both components
  // dated by the first one's 3 days; 2 covered, so 4 is not visited.
  EXPECT_EQ(Walk(nodes, 12, {{1, 2}, {2, 6}}), Rows({{0, 1, 9, 12, 2, 101, D},
                                                    {1, 2, 8, 6, 6, 102, D - 3},
                                                    {1, 3, 7, 10, 0, 103, D - 3}}));
  // 2 short by 6: its own line dated 4 days earlier again.
  EXPECT_EQ(Walk(nodes, 12, {{1, 2}}), Rows({{0, 1, 9, 12, 2, 101, D},
                                            {1, 2, 8, 6, 0, 102, D - 3},
                                            {2, 4, 8, 6, 0, 104, D - 7},
                                            {1, 3, 7, 10, 0, 103, D - 3}}));
}

class ProjectedStock : public mvtest::BusinessTest {
 protected:
  void SetUp() override {
    BusinessTest::SetUp();
    if (HasFatalFailure()) return;
    PAR_S.PutItem("SCM_EVOSTK", "(80,50)");
    PAR_I.PutItem("SOF_TET", 50);
    PAR_I.PutItem("GP_MASKMS", 1);
    art = Article("VELO");
  }
  int64_t Line(int64_t Scm, const char* Date, double Sim, const std::string& Code = "L", const std::string& Ori = "") {
    return Row("INSERT INTO TBLligcomde (CDL_ART_ID, CDL_SCM_ID, CDL_DATNEG, CDL_QTCOM, CDL_QTLIV, CDL_QTSIM, CDL_ETAT, "
               "CDL_ETATOF, CDL_CODE, CDL_CODEORI, CDL_SITMS) VALUES (%d, %d, %s, 5, 0, %g, %d, %d, %s, %s, 1)",
               {art, Scm, std::string(Date), Sim, ENUetatligcd()->GetIntVal("FER"), ENUetatligof()->GetIntVal("L"), Code,
                Ori});
  }
  int64_t art = 0;
};

TEST_F(ProjectedStock, TheLastOpenLineByTheDateGivesTheStockAndTheExclusionLeavesSalesOFsOut) {
  EXPECT_EQ(ProjectedStockAt(art, D, false), 0);
  Line(80, "20270301", 4, "CV1");
  Line(80, "20270320", 9);
  EXPECT_EQ(ProjectedStockAt(art, D, false), 4);
  // An OF made from the sales line, later on the same date as another.
  Line(50, "20270305", 12, "OF1", "CV1");
  EXPECT_EQ(ProjectedStockAt(art, D, false), 12);
  EXPECT_EQ(ProjectedStockAt(art, D, true), 0) << "the OF and its origin line both left out";
  EXPECT_EQ(ProjectedStockAt(art, EncodeDate(2027, 3, 25), true), 9);
}

TEST_F(ProjectedStock, TheSimulationWritesTheUsersRowsForItsRootAndShortComponents) {
  const int64_t unit = Unit("PC");
  const int64_t roue = Article("ROUE", {.StockUnit = unit});
  Sql("UPDATE TBLarticle SET ART_UNI_IDM=%d WHERE ART_ID=%d", {unit, art});
  const int64_t header = Row("INSERT INTO TBLtetnomenc (NOT_ART_ID, NOT_QTLOT, NOT_GERE) VALUES (%d, 1, %s)", {art, ""});
  Sql("UPDATE TBLarticle SET ART_NOT_ID=%d WHERE ART_ID=%d", {header, art});
  Sql("INSERT INTO TBLlignomenc (NOL_NOT_ID, NOL_INDEX, NOL_ART_ID, NOL_QTCOM, NOL_QTLOT, NOL_UNI_ID, NOL_PCCHUTE, "
      "NOL_NOT_IDINDI, NOL_QTFIXE, NOL_TYPE, NOL_METDESTK, NOL_ART_IDCHUT, NOL_DESI, NOL_DELAI) VALUES (%d, 1, %d, 2, 0, "
      "%d, 0, 0, 1, 1, 1, 0, %s, 3)",
      {header, roue, unit, ""});
  PAR_S.PutItem("USER_ID", "ADM");
  Sql("INSERT INTO TBLtmpnol (TP0_USER, TP0_LEVEL) VALUES (%s, 9)", {"AUTRE"});
  // Another session holds the run's lock: the user is told who, and gives up.
  SchedulerLockString = [](const std::string&, std::string& Holder) {
    Holder = "DUPONT";
    return false;
  };
  AnswerNo();
  EXPECT_ANY_THROW(FeasibilitySimulate(art, D, 5, false));
  SchedulerLockString = nullptr;
  ASSERT_EQ(Questions, std::vector<std::string>{"Un test de faisabilité est en cours (DUPONT). Attendre la fin ?"});
  EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLtmpnol WHERE TP0_USER=%s", {"ADM"}).at(0), "0");
  // The user waits: between tries the wait asks its hook (the screen's
  // "Annuler"); a "false" gives the run up, the lock coming free runs it.
  {
    int tries = 0, asked = 0;
    SchedulerLockString = [&tries](const std::string&, std::string& Holder) {
      Holder = "DUPONT";
      return ++tries > 3;
    };
    const struct {
      int Cancel;  // the hook's call that answers false (0: none)
      bool Runs;
    } waits[] = {{2, false}, {0, true}};
    for (const auto& w : waits) {
      tries = asked = 0;
      Questions.clear();
      FeasibilityLockWait() = [&asked, &w](const std::string& Holder) {
        EXPECT_EQ(Holder, "DUPONT");
        return ++asked != w.Cancel;
      };
      AnswerYes();
      if (w.Runs) {
        FeasibilitySimulate(art, D, 5, false);
        EXPECT_EQ(asked, 2);
      } else {
        EXPECT_THROW(FeasibilitySimulate(art, D, 5, false), EAbort);
        EXPECT_EQ(asked, 2);
      }
      EXPECT_EQ(Questions.size(), 1u);
      EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLtmpnol WHERE TP0_USER=%s", {"ADM"}).at(0), w.Runs ? "2" : "0");
    }
    FeasibilityLockWait() = nullptr;
    SchedulerLockString = nullptr;
    Sql("DELETE FROM TBLtmpnol WHERE TP0_USER=%s", {"ADM"});
  }
  FeasibilitySimulate(art, D, 5, false);
  const auto rows = Sel(SqlFormat("SELECT TP0_LEVEL, TP0_ART_ID, TP0_QTCOM, TP0_QTSIM, TP0_DATE, TP0_UNI_IDCO FROM "
                                  "TBLtmpnol WHERE TP0_USER=%s ORDER BY TP0_ID",
                                  {"ADM"}, SessionEngine)
                            .Str());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], std::vector<std::string>({"0", std::to_string(art), "5", "0", rows[0][4], std::to_string(unit)}));
  // 5 × 2 + 1 fixed, needed three days earlier.
  EXPECT_EQ(rows[1][0], "1");
  EXPECT_EQ(rows[1][1], std::to_string(roue));
  EXPECT_EQ(rows[1][2], "11");
  EXPECT_NE(rows[0][4], rows[1][4]);
  EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLtmpnol WHERE TP0_USER=%s", {"AUTRE"}).at(0), "1");

  // Selection: purchased rows refuse it; "all" takes the manufactured ones.
  Sql("UPDATE TBLarticle SET ART_TYPE=2 WHERE ART_ID=%d", {art});
  UserSelectionBit = 4;
  const std::string root = Cells("SELECT MIN(TP0_ID) FROM TBLtmpnol WHERE TP0_USER=%s", {"ADM"}).at(0);
  const std::string leaf = Cells("SELECT MAX(TP0_ID) FROM TBLtmpnol WHERE TP0_USER=%s", {"ADM"}).at(0);
  try {
    ToggleFeasibilityRow(std::stoll(leaf));
    ADD_FAILURE() << "a purchased row selected";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Article n'est pas de type fabriqué");
  }
  ToggleFeasibilityRow(std::stoll(root));
  ToggleFeasibilityRow(std::stoll(root));
  EXPECT_EQ(Cells("SELECT TP0_SELUSR FROM TBLtmpnol WHERE TP0_ID=%s", {root}).at(0), "0");
  Sql("UPDATE TBLtmpnol SET TP0_SELUSR=1 WHERE TP0_ID=%s", {root});  // another user's bit stays
  SelectAllFeasibilityRows();
  EXPECT_EQ(Cells("SELECT TP0_SELUSR FROM TBLtmpnol WHERE TP0_ID=%s", {root}).at(0), "5");
  EXPECT_EQ(Cells("SELECT COALESCE(TP0_SELUSR, 0) FROM TBLtmpnol WHERE TP0_ID=%s", {leaf}).at(0), "0");

  // Generation: one OF per selected shortage, at the row's date, of kind OF;
  // from a partner line with the link off, its id only (no partner table read).
  ASSERT_FALSE(MvLinkActive);
  const std::vector<int64_t> made = GenerateFeasibilityOFs(77);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(Cells("SELECT CDL_MIDORI, COALESCE(CDL_CODEORI, '') FROM TBLligcomde WHERE CDL_ID=%d", {made[0]}),
            std::vector<std::string>({"77", ""}));
  EXPECT_EQ(Cells("SELECT CDL_ART_ID, CDL_QTCOM, CDL_DATNEG=(SELECT TP0_DATE FROM TBLtmpnol WHERE TP0_ID=%s) FROM "
                  "TBLligcomde WHERE CDL_ID=%d",
                  {root, made[0]}),
            std::vector<std::string>({std::to_string(art), "5", "1"}));
  EXPECT_EQ(Cells("SELECT CDT_TYPCDE FROM TBLtetcomde INNER JOIN TBLligcomde ON CDL_CDT_ID=CDT_ID WHERE CDL_ID=%d",
                  {made[0]})
                .at(0),
            std::to_string(ENUtypcde()->GetIntVal("OF")));
  EXPECT_EQ(Cells("SELECT TP0_SELUSR FROM TBLtmpnol WHERE TP0_ID=%s", {root}).at(0), "0");
  UserSelectionBit = 0;
}

// Two workstations on the server: the other one's run holds the lock, so
// this one waits (the question names the holder) and runs once the other's
// run ends; while this run goes on the lock is its own, the other is
// refused, and the lock is free again after it.
TEST_F(ProjectedStock, TwoSessionsRunsFollowEachOtherOnTheServersLock) {
  auto socket = Connect();
  ASSERT_EQ(TransparentLoginProject(socket.get(), "jdupont", "pw", "Project", Project), 0);
  TKwSession other(nullptr, socket.get());
  TKwSessionTaskStore store;
  TScheduler scheduler(store, {});
  TScheduler* const saved = std::exchange(Scheduler, &scheduler);
  struct TRestore {
    TScheduler* S;
    ~TRestore() {
      Scheduler = S;
      FeasibilityLockWait() = nullptr;
      FeasibilityPartnerRefresh() = nullptr;
      MvLinkActive = false;
    }
  } restore{saved};
  PAR_S.PutItem("USER_ID", "ADM");
  std::string holder;
  ASSERT_TRUE(other.LockString(kFeasibilityLock, holder));  // the other's run
  int waits = 0;
  std::string waitedFor;
  FeasibilityLockWait() = [&](const std::string& Holder) {
    waitedFor = Holder;
    if (++waits == 2) {
      std::string h;
      other.UnlockString(kFeasibilityLock, h);  // the other's run ends
    }
    return true;
  };
  // Inside this run (the partner refresh is its first step): the other is refused.
  bool otherGotItDuringTheRun = true;
  std::string runHolder;
  MvLinkActive = true;
  FeasibilityPartnerRefresh() = [&] { otherGotItDuringTheRun = other.LockString(kFeasibilityLock, runHolder); };
  AnswerYes();
  FeasibilitySimulate(art, D, 5, false);
  ASSERT_EQ(Questions.size(), 1u);
  EXPECT_EQ(Questions[0].rfind("Un test de faisabilité est en cours (", 0), 0u) << Questions[0];
  EXPECT_GE(waits, 2);
  EXPECT_FALSE(waitedFor.empty());
  EXPECT_NE(Questions[0].find(waitedFor), std::string::npos);
  EXPECT_FALSE(otherGotItDuringTheRun);
  EXPECT_FALSE(runHolder.empty());
  EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLtmpnol WHERE TP0_USER=%s", {"ADM"}).at(0), "1");
  // After the run: the other workstation's run may start.
  EXPECT_TRUE(other.LockString(kFeasibilityLock, holder));
  other.UnlockString(kFeasibilityLock, holder);
}

TEST_F(ProjectedStock, TheScreenCalledFromASaleHasSimulatedWhenShownAndGeneratesTheOFs) {
  const int64_t unit = Unit("PC");
  const int64_t roue = Article("ROUE", {.StockUnit = unit});
  Sql("UPDATE TBLarticle SET ART_UNI_IDM=%d, ART_TYPE=2 WHERE ART_ID=%d", {unit, art});
  const int64_t header = Row("INSERT INTO TBLtetnomenc (NOT_ART_ID, NOT_QTLOT, NOT_GERE) VALUES (%d, 1, %s)", {art, ""});
  Sql("UPDATE TBLarticle SET ART_NOT_ID=%d WHERE ART_ID=%d", {header, art});
  Sql("INSERT INTO TBLlignomenc (NOL_NOT_ID, NOL_INDEX, NOL_ART_ID, NOL_QTCOM, NOL_QTLOT, NOL_UNI_ID, NOL_PCCHUTE, "
      "NOL_NOT_IDINDI, NOL_QTFIXE, NOL_TYPE, NOL_METDESTK, NOL_ART_IDCHUT, NOL_DESI, NOL_DELAI) VALUES (%d, 1, %d, 2, 0, "
      "%d, 0, 0, 0, 1, 1, 0, %s, 0)",
      {header, roue, unit, ""});
  PAR_S.PutItem("USER_ID", "ADM");
  UserSelectionBit = 2;
  Sql("INSERT INTO TBLtmpnol (TP0_USER, TP0_LEVEL) VALUES (%s, 9)", {"ADM"});
  std::unique_ptr<TForm> form(OpenForm(
      "FRMtestfaisa", "Mode=Auto;ArtID=" + std::to_string(art) + ";QtCom=3;DatNeg=10/03/2027;Appel=VTE", ';'));
  auto* f = dynamic_cast<TFRMtestfaisa*>(form.get());
  for (const std::string& b : Boxes) ADD_FAILURE() << b;
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Test de faisabilité");
  // The earlier rows went at the opening; the simulation ran before showing.
  EXPECT_EQ(f->LABstatus->Caption(), "Simulation terminée");
  ASSERT_EQ(f->TBLtmpnol->GetReccount(), 2);
  EXPECT_EQ(f->TBLtmpnol->Field("TP0_ART_CODE")->GetAsString(), "VELO");
  EXPECT_EQ(f->TBLtmpnol->Field("TP0_QTMANQ")->GetAsDouble(), 3);
  f->SetBounds(40, 40, 900, 520);
  f->Show();
  if (Application) Application->ProcessMessages();
  TBitmap shot;
  PaintTo(f, shot);
  tavtest::TempDir tmp;
  const char* dir = std::getenv("TAV_SHEET_DIR");
  shot.SaveToFileAs((dir && *dir ? std::string(dir) : tmp.Path()) + "/mrp-feasibility-test.png");

  // The list's painting, cell by cell on a white sheet: the article code
  // indented 8 pixels a level, the shortage mark only for a need above the
  // simulated stock, the selection mark only with the user's bit; the
  // stock evolution's quantity against the right edge.
  {
    TBitmap sheet;
    sheet.SetSize(200, 20);
    const auto inked = [&sheet](TKwDbBrowse& Browse, const std::function<void()>& Paint) {
      sheet.Canvas().Brush().Color = clWhite;
      sheet.Canvas().FillRect(Rect(0, 0, 200, 20));
      Browse.PaintRect = Rect(0, 0, 200, 20);
      Browse.CellPainted = false;
      Paint();
      EXPECT_TRUE(Browse.CellPainted);
      int left = -1, right = -1;
      for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 20; ++y)
          if (sheet.Canvas().Pixel(x, y) != clWhite) {
            if (left < 0) left = x;
            right = x;
          }
      return std::pair{left, right};
    };
    const auto row = [](const char* Sel, const char* Level, const char* Need, const char* Sim) {
      return std::vector<std::string>{Sel, "7", "10/03/2027", Level, "VELO", "Vélo", Need, Sim, "0", "0"};
    };
    const struct {
      int Col;
      std::vector<std::string> Values;
      int From, To;  // where the ink starts (-1: none)
    } cells[] = {
        {4, row("0", "-1", "1", "1"), 0, 3},       // the tested article, level -1: no indent
        {4, row("0", "0", "1", "1"), 8, 11},
        {4, row("0", "2", "1", "1"), 24, 27},
        {1, row("0", "0", "5", "2,5"), 2, 4},      // a shortage
        {1, row("0", "0", "1 250,5", "1 250,5"), -1, -1},
        {1, row("0", "0", "2", "5"), -1, -1},
        {0, row("2", "0", "1", "1"), 0, 6},        // the user's bit (2)
        {0, row("1", "0", "1", "1"), -1, -1},      // another user's bit
    };
    for (const auto& c : cells) {
      const auto [left, right] = inked(*f->DBR1, [&] { f->PaintResultCell(sheet.Canvas(), c.Col, c.Values); });
      EXPECT_GE(left, c.From) << c.Col << " " << c.Values[3] << " " << c.Values[0] << " " << c.Values[6];
      EXPECT_LE(left, c.To) << c.Col << " " << c.Values[3] << " " << c.Values[0] << " " << c.Values[6];
    }
    const std::vector<std::string> evolution{"OF1", "OF", "", "", "10/03/2027", "1250.5", "0", "0", ""};
    const auto [left, right] =
        inked(*f->DBRevolstock, [&] { f->PaintEvolutionCell(sheet.Canvas(), 5, evolution); });
    EXPECT_GT(left, 100);
    EXPECT_GE(right, 190);
    EXPECT_LE(right, 197);
  }

  // Waiting for another session's run: "Simuler" reads "Annuler", a click
  // on it gives the run up, and the button reads "Simuler" again.
  std::string during;
  SchedulerLockString = [&f, &during](const std::string&, std::string& Holder) {
    Holder = "DUPONT";
    if (f->BTNapply->Caption() == "Annuler") {
      during = f->LABstatus->Caption();
      f->BTNapply->Click();
    }
    return false;
  };
  AnswerYes();
  EXPECT_THROW(f->BTNapplyClick(nullptr), EAbort);
  SchedulerLockString = nullptr;
  EXPECT_EQ(during, "Attente de DUPONT");
  EXPECT_EQ(f->BTNapply->Caption(), "Simuler");
  EXPECT_FALSE(FeasibilityLockWait());
  f->BTNapply->Click();  // the rows again
  ASSERT_EQ(f->TBLtmpnol->GetReccount(), 2);

  // Item 950 of the list's menu toggles the row only while OUVRIR_FIC is on.
  std::string items;
  f->DBR1->OnPopup(f->DBR1, items);
  EXPECT_EQ(items, "");
  PAR_B.PutItem("OUVRIR_FIC", true);
  f->DBR1->OnPopup(f->DBR1, items);
  EXPECT_EQ(items, "950=Sélectionner/Déselectionner;");
  f->DBR1->OnMenuItemClick(f->DBR1, 950);
  PAR_B.PutItem("OUVRIR_FIC", false);
  EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLtmpnol WHERE TP0_USER=%s AND TP0_SELUSR=2", {"ADM"}).at(0), "1");
  f->BTNselall->Click();
  f->BTNcreof->Click();
  EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_ART_ID=%d AND CDL_QTCOM=3", {art}).at(0), "1");
  EXPECT_NE(std::find(Boxes.begin(), Boxes.end(), "Génération OF terminé"), Boxes.end());
  Boxes.clear();
  UserSelectionBit = 0;
}

}  // namespace
