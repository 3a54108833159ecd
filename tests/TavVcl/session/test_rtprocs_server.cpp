// OpenSession against the application server in this process: the
// transparent and the interactive login, refusals, and the session it keeps.
#include <gtest/gtest.h>

#include <fstream>

#include "SessionServer.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/server/KwSrvLogin.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/DialogHooks.h"

namespace {

// The login dialog: answers with its credentials, or gives up.
class TScriptedLogin : public ILoginDialog {
public:
  std::string User, Password;
  bool GiveUp = false;
  int Asked = 0;
  bool Execute(const std::string&, const std::string&, std::string&, std::string& AUser,
               std::string& APassword) override {
    ++Asked;
    AUser = User;
    APassword = Password;
    return !GiveUp;
  }
};

// The refusals come without the wait after failed logins (the server's
// tests check it): these tests count attempts, not time.
class RtSessionOnServer : public sesstest::SessionServerTest {
protected:
  void SetUp() override {
    SavedDelay = KwLoginDelayBaseMs.exchange(0);
    sesstest::SessionServerTest::SetUp();
    FDesignSession = nullptr;  // OpenSession makes its own
    const std::string ini = Dir.File("TavClient.ini");
    std::ofstream(ini) << "[TavClient]\nHost=127.0.0.1\nPort=" << Server->BoundPort() << "\n";
    SavedIni = std::exchange(TAVCLIENT_INI, ini);
    SavedDialog = std::exchange(LoginDialog, &Dialog);
    TDialogHooks hooks = DialogHooks();
    hooks.TerminateApplication = [this] { ++Terminations; };
    SavedHooks = SetDialogHooks(hooks);
  }
  void TearDown() override {
    CloseSession();
    SetDialogHooks(SavedHooks);
    LoginDialog = SavedDialog;
    TAVCLIENT_INI = SavedIni;
    sesstest::SessionServerTest::TearDown();
    KwLoginDelayBaseMs = SavedDelay;
  }
  tavtest::TempDir Dir;
  TScriptedLogin Dialog;
  int Terminations = 0;
  std::string SavedIni;
  ILoginDialog* SavedDialog = nullptr;
  TDialogHooks SavedHooks;
  int SavedDelay = 0;
};

TEST_F(RtSessionOnServer, TheTransparentLoginMakesTheProcessSession) {
  EXPECT_EQ(ConnectedHost(), "");
  EXPECT_FALSE(ConnectedCompressMode());
  ASSERT_EQ(OpenSession(Project, "jdupont", "pw"), 0);
  ASSERT_NE(FDesignSession, nullptr);
  TKwSession* made = FDesignSession;
  EXPECT_EQ(made->Name(), "TAV_SESSION");
  EXPECT_EQ(made->Project, Project);
  EXPECT_FALSE(made->ClientGiven);  // its own socket
  EXPECT_EQ(ConnectedHost(), "127.0.0.1");
  EXPECT_FALSE(ConnectedCompressMode());
  EXPECT_EQ(One("SELECT 6*7"), "42");  // queries go through it
  EXPECT_EQ(Dialog.Asked, 0);

  // A session exists: nothing is asked, whatever the credentials.
  EXPECT_EQ(OpenSession(Project, "jdupont", "faux"), 0);
  EXPECT_EQ(FDesignSession, made);
  CloseSession();
  EXPECT_EQ(FDesignSession, nullptr);
  EXPECT_EQ(Terminations, 0);
}

TEST_F(RtSessionOnServer, WithoutBothCredentialsTheDialogIsAskedAndARefusalEndsTheApplication) {
  struct TCase {
    const char *User, *Password;      // given to OpenSession
    const char *DialogUser, *DialogPassword;
    bool GiveUp;
    bool Accepted;
    int Asked;
  };
  const TCase cases[] = {
      {"", "", "jdupont", "pw", false, true, 1},
      {"jdupont", "", "jdupont", "pw", false, true, 1},  // one text alone is not a transparent login
      {"", "", "", "", true, false, 1},                  // the user gives up
      {"", "", "jdupont", "faux", false, false, 3},      // three attempts
      {"jdupont", "faux", "", "", false, false, 0},      // transparent, refused
      {"inconnu", "pw", "", "", false, false, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.User) + "/" + c.Password + " dialog " + c.DialogUser + "/" + c.DialogPassword);
    Dialog.User = c.DialogUser;
    Dialog.Password = c.DialogPassword;
    Dialog.GiveUp = c.GiveUp;
    Dialog.Asked = 0;
    Terminations = 0;
    const int r = OpenSession(Project, c.User, c.Password);
    EXPECT_EQ(r == 0, c.Accepted) << r;
    if (c.GiveUp) EXPECT_EQ(r, KW_LOGIN_CANCELLED);
    EXPECT_EQ(Dialog.Asked, c.Asked);
    EXPECT_EQ(Terminations, c.Accepted ? 0 : 1);
    ASSERT_NE(FDesignSession, nullptr);  // kept even when refused
    EXPECT_EQ(FDesignSession->Name(), "TAV_SESSION");
    if (c.Accepted) EXPECT_EQ(One("SELECT 1"), "1");
    CloseSession();
  }
}

}  // namespace
