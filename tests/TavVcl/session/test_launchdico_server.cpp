// LaunchDico against the application server in this process, without a
// design session: the session is opened through the login dialog (never
// with a password from the command line or the user information), and the
// dictionary loads on its socket.
#include <gtest/gtest.h>

#include <fstream>

#include "SessionServer.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/session/KwMainHook.h"
#include "TavVcl/session/KwSession.h"

namespace {

class TAnswerLogin : public ILoginDialog {
public:
  int Asked = 0;
  bool Execute(const std::string&, const std::string&, std::string&, std::string& User,
               std::string& Password) override {
    ++Asked;
    User = "jdupont";
    Password = "pw";
    return true;
  }
};

class LaunchDicoOnServer : public sesstest::SessionServerTest {};

TEST_F(LaunchDicoOnServer, WithoutASessionTheLoginDialogOpensIt) {
  FDesignSession = nullptr;
  tavtest::TempDir dir;
  const std::string ini = dir.File("TavClient.ini");
  std::ofstream(ini) << "[TavClient]\nHost=127.0.0.1\nPort=" << Server->BoundPort() << "\n";
  const std::string savedIni = std::exchange(TAVCLIENT_INI, ini);
  TAnswerLogin dialog;
  ILoginDialog* savedDialog = std::exchange(LoginDialog, &dialog);
  TUserInfo info;
  info.SetValue("PROJECT", Project);
  info.SetValue("USER", "jdupont");
  info.SetValue("PASSWORD", "faux");  // not used
  TUserInfo* savedInfo = std::exchange(USERINFO, &info);

  LaunchDico();
  EXPECT_EQ(dialog.Asked, 1);
  ASSERT_TRUE(FDesignSession);
  EXPECT_EQ(FDesignSession->Name(), "TAV_SESSION");
  EXPECT_EQ(FDesignSession->Project, Project);
  ASSERT_TRUE(FLauncherDico);
  EXPECT_EQ(FLauncherDico->Socket(), FDesignSession->Client);
  EXPECT_EQ(Dico, FLauncherDico);
  EXPECT_NE(FLauncherDico->ItemByName("USRJDUPONT"), nullptr);
  EXPECT_EQ(FLauncherDico->Password, "");

  delete FLauncherDico;
  FLauncherDico = nullptr;
  Dico = nullptr;
  delete FDesignSession;
  USERINFO = savedInfo;
  LoginDialog = savedDialog;
  TAVCLIENT_INI = savedIni;
}

}  // namespace
