// The fixture of the administration screens opened offscreen by name on
// the project's schema: the message boxes recorded, the session-context
// rebuilds counted, the screens left open freed, and the path of a
// screenshot (in $TAV_SHOT_DIR when set).
#pragma once

#include <cstdlib>
#include <functional>
#include <string>

#include "../definitions/ProjectSession.h"
#include "MVProd/shell/MvCompanies.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/session/KwBaseForm.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/Forms.h"

namespace mvtest {

class AdminScreensTest : public ProjectSessionBoxesTest {
protected:
  void SetUp() override {
    ProjectSessionBoxesTest::SetUp();
    SessionEngine = deMySql;
    InitializeRtProcs();
    SavedHook = RebuildSessionContextHook;
    RebuildSessionContextHook = [this] { ++Rebuilt; };
  }
  void TearDown() override {
    RebuildSessionContextHook = SavedHook;
    for (int i = Screen->FormCount() - 1; i >= 0; --i)
      if (dynamic_cast<TKwBaseForm*>(Screen->Forms(i))) delete Screen->Forms(i);
    ProjectSessionBoxesTest::TearDown();
  }
  std::string Shot(const std::string& Name) {
    const char* dir = std::getenv("TAV_SHOT_DIR");
    return (dir && *dir ? std::string(dir) : Shots.Path()) + "/" + Name;
  }
  tavtest::TempDir Shots;
  int Rebuilt = 0;
  std::function<void()> SavedHook;
};

}  // namespace mvtest
