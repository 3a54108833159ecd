// The client's start: command lines against the .ini file, the parameters,
// the login asked of the session and OpenSession's result; the refusal
// while the updater runs; the main window's start timer and close query
// with the menu bar of the selected menu.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <functional>

#include "../../support/TestDb.h"
#include "MVProd/shell/MvMainWindow.h"
#include "MVProd/shell/MvPostLogin.h"
#include "MVProd/shell/MvStartup.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/session/KwRtMenus.h"
#include "TavVcl/session/KwRtProcs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/os/NamedLocks.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"

namespace {

struct TLogin {
  int Calls = 0;
  std::string Project, User, Password;
};

class ClientStart : public ::testing::Test {
protected:
  // The boxes come back for the suites after this one.
  static void TearDownTestSuite() { MsgEnableUI(); }
  static void SetUpTestSuite() {
    MsgDisableUI();
    InitializeRtProcs();
  }
  void SetUp() override {
    PAR_GLOBAL->Clear();
    TAVCLIENT_INI = "TavClient.ini";
    Login = TLogin();
    MvLoginHook = [this](const std::string& Project, const std::string& User, const std::string& Password) {
      ++Login.Calls;
      Login.Project = Project, Login.User = User, Login.Password = Password;
      LOGIN_USER = User;
      return User == "refused" ? 3 : 0;
    };
  }
  void TearDown() override { MvLoginHook = nullptr; }
  TLogin Login;
};

TEST_F(ClientStart, CommandLinesGiveTheIniFileTheParametersAndTheLogin) {
  tavtest::TempDir dir;
  const std::string pw = dir.File("pw");
  std::ofstream(pw) << "s3cret\n";
  chmod(pw.c_str(), 0600);
  const std::string pwOpen = dir.File("open");
  std::ofstream(pwOpen) << "s3cret\n";
  chmod(pwOpen.c_str(), 0644);
  struct Case {
    std::vector<std::string> Args;
    std::string Ini, Project, User, Password;
    int Result, Calls;
  };
  const std::vector<Case> cases = {
      {{}, "TavClient.ini", "MVProd", "", "", 0, 1},
      {{"/I:/etc/a.ini"}, "/etc/a.ini", "MVProd", "", "", 0, 1},
      {{"/i:/etc/b.ini", "/I:/etc/c.ini"}, "/etc/b.ini", "MVProd", "", "", 0, 1},
      {{"IniFile=/etc/d.ini", "/I:/etc/e.ini"}, "/etc/d.ini", "MVProd", "", "", 0, 1},
      {{"inifile=/etc/f.ini"}, "/etc/f.ini", "MVProd", "", "", 0, 1},
      {{"/Project:DEMO", "/User:jd"}, "TavClient.ini", "DEMO", "jd", "", 0, 1},
      {{"/User:jd", "/PasswordFile:" + pw}, "TavClient.ini", "MVProd", "jd", "s3cret", 0, 1},
      // The password never comes from the command line.
      {{"/User:jd", "/Password:visible"}, "TavClient.ini", "MVProd", "jd", "", 0, 1},
      // The context's login name is the session's, whatever the command line says.
      {{"/User:jd", "/USERNAME:boss"}, "TavClient.ini", "MVProd", "jd", "", 0, 1},
      // A password file others may read is refused before any login.
      {{"/User:jd", "/PasswordFile:" + pwOpen}, "TavClient.ini", "MVProd", "jd", "", KW_LOGIN_CANCELLED, 0},
      {{"/User:refused", "/PasswordFile:" + pw}, "TavClient.ini", "MVProd", "refused", "s3cret", 3, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    std::string line;
    for (const std::string& a : c.Args) line += a + " ";
    SCOPED_TRACE(line);
    EXPECT_EQ(MvOpenSession(c.Args), c.Result);
    EXPECT_EQ(TAVCLIENT_INI, c.Ini);
    EXPECT_EQ(PAR_S.GetItem("Project"), c.Project);
    EXPECT_EQ(PAR_S.GetItem("User"), c.User);
    EXPECT_EQ(PAR_S.GetItem("Password"), "");
    EXPECT_EQ(Login.Calls, c.Calls);
    if (c.Calls) {
      EXPECT_EQ(Login.Project, c.Project);
      EXPECT_EQ(Login.User, c.User);
      EXPECT_EQ(Login.Password, c.Password);
    }
    if (c.Result == 0) {
      EXPECT_EQ(PAR_S.GetItem("USERNAME"), c.User);
    }
    EXPECT_EQ(PAR_I.GetItem("SITALL"), -1);
    EXPECT_TRUE(PAR_B.GetItem("F4SITMS_DISABLED"));
  }
  // Names the client never reads are parameters as well.
  SetUp();
  MvOpenSession({"/LctAuto:OF", "/Anything:x:y", "notanoption"});
  EXPECT_EQ(PAR_S.GetItem("LctAuto"), "OF");
  EXPECT_EQ(PAR_S.GetItem("Anything"), "x:y");
  EXPECT_EQ(LOGIN_CAPTION, "MERVALTO Production 2021");
}

TEST_F(ClientStart, WhileTheUpdaterRunsNoLoginIsTried) {
  TNamedMutex updater(kClientUpdateMutex);
  EXPECT_EQ(MvOpenSession({"/User:jd"}), -1);
  EXPECT_EQ(Login.Calls, 0);
  EXPECT_EQ(MsgLastMessage(), "L'application est en cours de mise à jour !");
}

// Pumps the event loop until Done holds, a minute at most.
void PumpUntil(const std::function<bool()>& Done) {
  const uint64_t end = GetTickCount64() + 60000;
  while (!Done() && GetTickCount64() < end) Application->ProcessMessages();
}

TEST_F(ClientStart, MainWindowStartsOnceAndAsksTheExitRoutine) {
  std::vector<std::string> calls;
  auto saved1 = InitApplication1;
  auto saved2 = InitApplication2;
  auto savedExit = ExitApplication1;
  InitApplication1 = [&](TForm*, std::string&) { calls.push_back("1"); return true; };
  InitApplication2 = [&](TForm* Form) {
    calls.push_back("2");
    PostLoginStep("Menus")->Run(Form);
  };
  ExitApplication1 = [&](TForm*, bool& CanClose) {
    calls.push_back("exit");
    CanClose = true;
  };
  KwSelectedMenuText = "Dossier~\r\tQuitter~ACTquit\rFichier~\r\tPostes~ACTposte";
  // As the main-window set-up leaves it; the task user, who has no ribbon,
  // gets the classic bar of the selected menu with the window menu.
  PAR_B.PutItem("HideStandardMenu", true);
  PAR_S.PutItem("USER_TASK", "DIFF");
  RegisterMainWindow();
  TKwBaseForm* form = CreateForm("TMain", nullptr);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Main, form);
  EXPECT_EQ(form->FormStyle(), MODAL_FORMS ? fsNormal : fsMDIForm);
  EXPECT_EQ(calls, std::vector<std::string>({"1"}));
  form->Show();
  PumpUntil([&] { return calls.size() >= 2; });  // the window's timer goes on with the set-up
  EXPECT_EQ(calls, std::vector<std::string>({"1", "2"}));
  TMainMenu* menu = nullptr;
  for (int i = 0; i < form->ComponentCount(); ++i)
    if (auto* m = dynamic_cast<TMainMenu*>(form->Components(i))) menu = m;
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(form->Menu(), menu);
  ASSERT_EQ(menu->Items()->Count(), 3);
  EXPECT_EQ(menu->Items()->Items(2)->Caption(), "Fenêtres");
  EXPECT_EQ(form->WindowMenu(), menu->Items()->Items(2));
  EXPECT_TRUE(PAR_B["HideStandardMenu"]);
  PAR_S.PutItem("USER_TASK", "");
  form->Close();
  EXPECT_EQ(calls.back(), "exit");
  delete form;
  EXPECT_EQ(Main, nullptr);
  InitApplication1 = saved1, InitApplication2 = saved2, ExitApplication1 = savedExit;
  KwSelectedMenuText.clear();
}

TEST_F(ClientStart, AFailedUserContextEndsTheApplication) {
  auto saved1 = InitApplication1;
  InitApplication1 = [](TForm*, std::string& Message) {
    Message = "Utilisateur inconnu";
    return false;
  };
  RegisterMainWindow();
  // With the boxes off the error box raises; the application ends either way.
  TKwBaseForm* form = nullptr;
  try {
    form = CreateForm("TMain", nullptr);
  } catch (const std::exception&) {
  }
  EXPECT_TRUE(Application->Terminated());
  delete form;
  InitApplication1 = saved1;
}

}  // namespace
