// The fixture of the shell's screens opened by name offscreen on the
// project's schema: the runtime started, the screens left open freed, and
// the screenshots' folder ($TAV_SHOT_DIR when set).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "../definitions/ProjectSession.h"
#include "TavVcl/session/KwBaseForm.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/Forms.h"

namespace mvtest {

class ShellScreenTest : public ProjectSessionBoxesTest {
protected:
  void SetUp() override {
    ProjectSessionBoxesTest::SetUp();
    SessionEngine = deMySql;
    InitializeRtProcs();
  }
  void TearDown() override {
    for (int i = Screen->FormCount() - 1; i >= 0; --i)
      if (dynamic_cast<TKwBaseForm*>(Screen->Forms(i))) delete Screen->Forms(i);
    ProjectSessionBoxesTest::TearDown();
  }
  std::string Shot(const std::string& Name) {
    const char* dir = std::getenv("TAV_SHOT_DIR");
    return (dir && *dir ? std::string(dir) : Shots.Path()) + "/" + Name;
  }
  tavtest::TempDir Shots;
};

// Runs Action and answers the names of the modal forms it opened (each with
// what Describe says of it), " + " between them, closing each; "" when none
// opened.
inline std::string ModalOpenedBy(const std::function<void()>& Action,
                                 const std::function<std::string(TForm&)>& Describe = {}) {
  std::string seen;
  TTimer t(nullptr);
  t.SetInterval(20);
  t.OnTimer = [&](TObject*) {
    for (int i = 0; i < Screen->FormCount(); ++i) {
      TForm* form = Screen->Forms(i);
      if (!form->Modal() || form->ModalResult() != mrNone) continue;
      seen += (seen.empty() ? "" : " + ") + FormBaseName(form->Name()) + (Describe ? " " + Describe(*form) : std::string());
      form->SetModalResult(mrCancel);
    }
  };
  t.SetEnabled(true);
  Action();
  t.SetEnabled(false);
  return seen;
}

}  // namespace mvtest
