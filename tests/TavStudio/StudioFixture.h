// The studio against a real server in the test process: the project MVProd
// (an application object of version 1.2.3.4, the administrator "admin" and
// the plain user "plain", both of password "pw"), the client .ini naming
// the server, a password file of its owner only, the command line of the
// studio, the message boxes answered from a script and recorded, and the
// end of the program recorded instead of done.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../TavVcl/server/CheapHash.h"
#include "../TavVcl/server/ServerFixture.h"
#include "TavStudio/main/StudioServices.h"
#include "TavStudio/main/UMain.h"
#include "TavStudio/main/UStd.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/server/KwLoginGate.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/server/KwServerDico.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtProgram.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/DialogHooks.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace studiotest {

inline constexpr const char* kProject = "MVProd";

// The boxes shown, answered from Answers (a button's index; "&Oui" is 0,
// "&Non" 1), else with the box's default button.
struct TBoxScript {
  std::vector<std::string> Shown;
  std::deque<int> Answers;
  void Install(TDialogHooks& Hooks) {
    Hooks.MessageBox = [this](const TMessageBoxRequest& R) {
      Shown.push_back(R.Text);
      if (Answers.empty()) return R.DefaultButton;
      const int a = Answers.front();
      Answers.pop_front();
      return a;
    };
  }
};

class StudioHost : public srvtest::ServerTest {
protected:
  void SetUp() override {
    ServerTest::SetUp();
    SavedDelay = KwLoginDelayBaseMs;
    KwLoginDelayBaseMs = 0;
    AddProject(kProject);
    SavedServices = StudioServices();
    SavedIni = TAVCLIENT_INI;
    Ini = Tmp.File("TavClient.ini");
    std::ofstream(Ini) << "[TavClient]\nHost=127.0.0.1\nPort=" << Server->BoundPort() << "\n";
    PasswordFile = Tmp.File("password");
    std::ofstream(PasswordFile) << "pw\n";
    chmod(PasswordFile.c_str(), 0600);
    KwCtrlsInitialize();
    InitializeRtProcs();
    TDialogHooks hooks = DialogHooks();
    Boxes.Install(hooks);
    hooks.TerminateApplication = [this] { ++Terminations; };
    SavedHooks = SetDialogHooks(hooks);
    SavedPause = StdFlashPause;
    StdFlashPause = [this](int Ms) { Pauses.push_back(Ms); };
  }
  void TearDown() override {
    Studio.reset();
    StdFlashPause = SavedPause;
    SetDialogHooks(SavedHooks);
    StudioServices() = SavedServices;
    TAVCLIENT_INI = SavedIni;
    StudioProject.clear();
    PAR_B.PutItem("ModeClient", false);
    PAR_B.PutItem("DEBUG", false);
    SessionEngine = deMySql;
    BUILD_USES_MANU = false;
    KwLoginDelayBaseMs = SavedDelay;
    ServerTest::TearDown();
  }

  // A project folder with its two users and its application object.
  void AddProject(const std::string& Name) {
    std::filesystem::create_directories(Projects.File(Name));
    Server->ProjectsPath = Projects.Path();
    Server->UpdateProjectList();
    auto dico = TKwServerDico::Open(Projects.Path(), Name);
    for (const char* login : {"admin", "plain"}) {
      TKwDicoHeader user;
      user.Kind = dcUser;
      user.Name = "USR" + UpperCase(login);
      user.Hint = std::string("User ") + login;
      std::vector<std::string> infos(8);
      infos[2] = login;
      infos[3] = srvtest::CheapPasswordHash("pw");
      if (std::string(login) == "admin") infos[4] = "X";
      dico->Write(user, infos);
    }
    TKwDicoHeader app;
    app.Kind = dcApplication;
    app.Name = "APP" + Name;
    std::vector<std::string> infos(20);
    infos[1] = Name;
    infos[19] = "1.2.3.4";
    dico->Write(app, infos);
  }

  // The studio's command line for Login of Project.
  void CommandLineFor(const std::string& Login, const std::string& Project = kProject) {
    ReadProgramArguments({"/I:" + Ini, "/Project:" + Project, "/User:" + Login, "/PasswordFile:" + PasswordFile},
                         std::string());
  }
  // The main window after its start-up as Login.
  TMain* StartStudio(const std::string& Login, const std::string& Project = kProject) {
    CommandLineFor(Login, Project);
    Studio = std::make_unique<TMain>(nullptr);
    Studio->FormCreate(Studio.get());
    return Studio.get();
  }

  // Another session of the project, logged in as Login.
  std::unique_ptr<TKwClientSocket> Session(const std::string& Login) {
    auto c = Connect();
    EXPECT_EQ(TransparentLoginProject(c.get(), Login, "pw", "Project", kProject), 0) << Login;
    return c;
  }

  // Runs the event loop until Cond holds (half a minute at most).
  template <class F>
  static bool PumpUntil(F Cond) {
    for (int i = 0; i < 3000; ++i) {
      if (Cond()) return true;
      Application->ProcessMessages();
      Sleep(10);
    }
    return Cond();
  }

  tavtest::TempDir Tmp, Projects;
  std::string Ini, PasswordFile;
  TBoxScript Boxes;
  int Terminations = 0;
  std::vector<int> Pauses;
  std::unique_ptr<TMain> Studio;

private:
  int SavedDelay = 0;
  TStudioServices SavedServices;
  std::string SavedIni;
  TDialogHooks SavedHooks;
  std::function<void(int)> SavedPause;
};

// The studio's dictionary logged in as the administrator (its connection is
// the one the studio's windows speak on) and another session of the plain
// user.
class StudioSessions : public StudioHost {
protected:
  void SetUp() override {
    StudioHost::SetUp();
    TAVCLIENT_INI = Ini;
    Dico = std::make_unique<TKwClientDico>();
    ASSERT_EQ(Dico->LoginStudio(kProject, "admin", "pw"), 0);
    Other = Session("plain");
  }
  void TearDown() override {
    Other.reset();
    Dico.reset();
    StudioHost::TearDown();
  }
  std::unique_ptr<TKwClientDico> Dico;
  std::unique_ptr<TKwClientSocket> Other;
};

}  // namespace studiotest
