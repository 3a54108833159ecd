// The shell's session services: the menu switch by exact code, the close
// step, the dictionary's table objects read once until forgotten, the
// server's connection count, and a field's display text.
#include <gtest/gtest.h>

#include "../definitions/ProjectSession.h"
#include "ShellDico.h"
#include "MVProd/shell/MvActions.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtMenus.h"
#include "TavVcl/session/KwRtNames.h"
#include "platform/rtl/Exceptions.h"

namespace {

class TMenu : public TKwRtMnuItem {
public:
  TMenu(TComponent* AOwner, std::string AText) : TKwRtMnuItem(AOwner), Text(std::move(AText)) {}
  std::string Text;
  void GetMenuInfo(std::string& MenuText) override { MenuText = Text; }
};

class SessionServices : public mvtest::ProjectSessionTest {
protected:
  void TearDown() override {
    ReloadDico("RAZ");
    LaunchDicoHook = nullptr;
    CloseRibbonMenuHook = nullptr;
    KwChangeMenuProc = nullptr;
    mvtest::ProjectSessionTest::TearDown();
  }
  // A dictionary on a new logged-in connection, counted.
  void CountLaunches() {
    LaunchDicoHook = [this, launch = mvtest::ProjectDicoLaunch([this] { return Connect(); }, Project)] {
      ++Launches;
      return launch();
    };
  }
  int Launches = 0;
};

TEST_F(SessionServices, OnlyExactAdmSelectsTheAdministrationMenu) {
  KwNamManager->RegisterItem("MNUFA571", "MNUmain");
  KwNamManager->RegisterItem("MNU05B36", "MNUadmin");
  KwMnuManager->RegisterItem("MNUmain", new TMenu(&App, "Principal"));
  KwMnuManager->RegisterItem("MNUadmin", new TMenu(&App, "Administration"));
  std::vector<std::string> built;
  KwChangeMenuProc = [&](const std::string& Text) { built.push_back(Text); };
  for (const char* code : {"ADM", "adm", "", "GEN"}) ChangeMainMenu(code);
  EXPECT_EQ(built, (std::vector<std::string>{"Administration", "Principal", "Principal", "Principal"}));
}

TEST_F(SessionServices, CloseStepClosesTheRibbon) {
  bool closed = false, canClose = false;
  MainWindowClose(canClose);
  EXPECT_TRUE(canClose);
  CloseRibbonMenuHook = [&] { closed = true; };
  canClose = false;
  MainWindowClose(canClose);
  EXPECT_TRUE(closed);
  EXPECT_TRUE(canClose);
}

TEST_F(SessionServices, TableObjectsAreReadOnceUntilForgotten) {
  EXPECT_THROW(ReloadDico(""), ETavrixException);  // no launch installed
  CountLaunches();
  ReloadDico("");
  ASSERT_NE(LoadedDico(), nullptr);
  auto* table = dynamic_cast<TKwTblObject*>(LoadedDico()->ItemByName("TBLsite", dcTable));
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->Loaded());
  EXPECT_GT(table->GetColCount(), 0);
  ReloadDico("");
  EXPECT_EQ(Launches, 1);
  ReloadDico("raz");
  EXPECT_EQ(LoadedDico(), nullptr);
  ReloadDico("");
  EXPECT_EQ(Launches, 2);
}

TEST_F(SessionServices, ConnectionCountComesFromTheServerOnAConnectionOfItsOwn) {
  CountLaunches();
  // The fixture's session, dictionary and administrator, and the counted one.
  EXPECT_EQ(CountActiveConnections(), 4);
  EXPECT_EQ(LoadedDico(), nullptr);
  EXPECT_EQ(Launches, 1);
}

TEST_F(SessionServices, FieldTextOrTheSilentAbort) {
  Exec("INSERT INTO TBLcollaborat (COL_ID, COL_NOM) VALUES (1, 'Dupont')");
  TKwCustomQuery q(nullptr);
  ASSERT_EQ(q.OpenQuery("SELECT * FROM TBLcollaborat"), 0);
  std::string text = "avant";
  FieldDisplayText(q, "COL_NOM", text);
  EXPECT_EQ(text, "Dupont");
  text = "avant";
  EXPECT_THROW(FieldDisplayText(q, "COL_ABSENT", text), EAbort);
  EXPECT_EQ(text, "avant");
}

}  // namespace
