// The client dictionary that ReloadDico launches in the shell's tests: a
// dictionary of the fixture's project on a new logged-in connection.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/server/KwSckt.h"

namespace mvtest {

inline std::function<std::unique_ptr<TKwClientDico>()> ProjectDicoLaunch(
    std::function<std::unique_ptr<TKwClientSocket>()> Connect, std::string Project) {
  return [Connect = std::move(Connect), Project = std::move(Project)] {
    auto dico = std::make_unique<TKwClientDico>();
    dico->SetSocket(Connect());
    EXPECT_EQ(TransparentLoginProject(dico->Socket(), "jdupont", "pw", "Project", Project), 0);
    EXPECT_EQ(dico->Load(), 0);
    return dico;
  };
}

}  // namespace mvtest
