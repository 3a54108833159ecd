// The shop-floor time codes screen: the "ATE" codes only, a new code's
// defaults, the prefix refusal, the system and used codes kept from
// deletion, the navigator without deletion on a system code and "ATE_PRE"
// without its quantity box.
#include <gtest/gtest.h>

#include "../business/BusinessTest.h"
#include "../shell/ShellDico.h"
#include "MVProd/manufacturing/UFRMsyscodmvat.h"
#include "MVProd/shell/MvActions.h"
#include "MVProd/shell/MvRefChecks.h"
#include "TavVcl/controls/KwNav.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwDbNav.h"
#include "TavVcl/session/KwTable.h"

namespace {

class TimeCodesScreen : public mvtest::BusinessTest {
 protected:
  void TearDown() override {
    ReloadDico("RAZ");
    LaunchDicoHook = nullptr;
    BusinessTest::TearDown();
  }
  // As ACTsyscodmvat opens it.
  TFRMsyscodmvat* Open() {
    auto* f = dynamic_cast<TFRMsyscodmvat*>(OpenForm("FRMsyscodmvat", "Filter=SCM_CODE like \"ATE%%\"", ';'));
    if (f) f->Show();
    return f;
  }
  // The refusal's box when Call aborts.
  std::string Refusal(const std::function<void()>& Call) {
    const size_t before = Boxes.size();
    try {
      Call();
    } catch (const std::exception& e) {
      return Boxes.size() > before ? Boxes.back() : e.what();
    }
    return "";
  }
};

TEST_F(TimeCodesScreen, ANewCodeItsPrefixAndTheCodesKeptFromDeletion) {
  LaunchDicoHook = mvtest::ProjectDicoLaunch([this] { return Connect(); }, Project);
  Sql("INSERT INTO TBLsyscodmov (SCM_CODE, SCM_DESI, SCM_DFMMOV) VALUES ('ATE_SYS', 'Système', '')", {});
  Sql("UPDATE TBLsyscodmov SET SCM_DFMMOV='X' WHERE SCM_CODE='ATE_PRE'", {});
  Sql("INSERT INTO TBLsyscodmov (SCM_CODE, SCM_DESI, SCM_DFMMOV) VALUES ('ATE_USE', 'Utilisé', 'X')", {});
  TFRMsyscodmvat* f = Open();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Code temps atelier");
  EXPECT_EQ(f->TBLsyscodmov->GetReccount(),
            std::stoi(Cells("SELECT COUNT(*) FROM TBLsyscodmov WHERE SCM_CODE LIKE 'ATE%%'", {}).at(0)));

  // A new code: its defaults, then the prefix refused, "ATE_" alone accepted.
  f->TBLsyscodmov->Insert();
  EXPECT_EQ(f->TBLsyscodmov->Field("SCM_CODE")->GetAsString(), "ATE_");
  EXPECT_EQ(f->TBLsyscodmov->Field("SCM_DFMMOV")->GetAsString(), "X");
  EXPECT_EQ(f->TBLsyscodmov->Field("SCM_SAISAT")->GetAsString(), "X");
  f->TBLsyscodmov->Field("SCM_CODE")->SetAsString("REG");
  // The code is the table's key: the first post reserves it, the second saves the row.
  try {
    f->TBLsyscodmov->Post();
  } catch (const std::exception&) {
  }
  EXPECT_EQ(Refusal([&] { f->TBLsyscodmov->Post(); }), "Le code doit obligatoirement commencer par ATE_");
  f->TBLsyscodmov->Cancel();
  EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLsyscodmov WHERE SCM_CODE='REG'", {}).at(0), "0");

  // The system code: no deletion offered, and refused.
  ASSERT_TRUE(f->TBLsyscodmov->Seek("SCM_CODE=%s", {"ATE_SYS"}));
  EXPECT_EQ(f->DBN1->NavOptions(), "<>~+~++~=");
  EXPECT_TRUE(f->DCBqteoblig->Visible());
  EXPECT_EQ(Refusal([&] { f->TBLsyscodmov->Delete(); }), "Code mouvement système, annulation interdite");
  // ATE_PRE: its quantity box hidden; deletion offered.
  ASSERT_TRUE(f->TBLsyscodmov->Seek("SCM_CODE=%s", {"ATE_PRE"}));
  EXPECT_EQ(f->DBN1->NavOptions(), "<>~+~++~-~=");
  EXPECT_FALSE(f->DCBqteoblig->Visible());
  // A code used by an entry stays.
  const int64_t used = std::stoll(Cells("SELECT SCM_ID FROM TBLsyscodmov WHERE SCM_CODE='ATE_USE'", {}).at(0));
  Sql("INSERT INTO TBLsaisieof (OFA_SCM_ID, OFA_CODE) VALUES (%d, 'E1')", {used});
  auto saved = ShowCheckTextHook;
  ShowCheckTextHook = [](const std::string&, const std::string&) {};
  ASSERT_TRUE(f->TBLsyscodmov->Seek("SCM_ID=%d", {used}));
  EXPECT_TRUE(f->DCBqteoblig->Visible());
  EXPECT_EQ(Refusal([&] { f->TBLsyscodmov->Delete(); }), "Suppression refusée: élément utilisé");
  ShowCheckTextHook = saved;
  EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLsyscodmov WHERE SCM_CODE IN ('ATE_SYS', 'ATE_USE')", {}).at(0), "2");
  RenderToPng(f, Shot("shop-floor-time-codes.png"));
  delete f;
}

}  // namespace
