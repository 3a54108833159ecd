// The build driver's fixture: a dictionary on a real application server
// (loopback, project folder in a temp folder), the builder's .ini file,
// a stand-in toolchain (a shell script that records its arguments and
// prints canned output) and the recorded notifications of a build.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../server/ServerFixture.h"
#include "BuilderTestUtil.h"
#include "TavVcl/builder/HvBuilder.h"
#include "TavVcl/server/KwClientDico.h"

namespace buildertest {

inline constexpr int32_t kLoginBuilder = 9921;

class BuilderTest : public srvtest::ServerTest {
protected:
  void SetUp() override {
    ServerTest::SetUp();
    Server->ProjectsPath = FProjects.Path();
    RegisterServerMessage(
        kLoginBuilder,
        [](TServerThread& T, TKwMessage&, TKwMessage&) {
          TServerLogin l;
          l.Logged = true;
          l.TavUser = "ADMIN";
          l.Admin = true;
          l.LoginName = l.TavUser;
          l.UserName = "Admin";
          l.Project = "MVPROD";
          T.SetLogin(l);
        },
        kaAnyone);
    FDico = Client();
    std::filesystem::create_directories(FDir.File("tools"));
    FTool = FDir.File("tools/fakecc");
    // "configure" succeeds; "build" runs canned.sh or prints canned.txt
    // and ends with the code in code.txt (0 when missing); every call is
    // recorded.
    WriteFile(FTool, "#!/bin/sh\necho \"$@\" >> " + FDir.File("tools/args.txt") +
                         "\nif [ \"$1\" = build ]; then\n  if [ -f " + FDir.File("tools/canned.sh") + " ]; then sh " +
                         FDir.File("tools/canned.sh") + "; else cat " + FDir.File("tools/canned.txt") +
                         " 2>/dev/null; fi\n  exit $(cat " + FDir.File("tools/code.txt") + " 2>/dev/null || echo 0)\nfi\n");
    std::filesystem::permissions(FTool, std::filesystem::perms::owner_all);
    FIni = "[TavCompiler]\r\nOutputPath=" + FDir.File("out") + "\r\nCMake=" + FTool + "\r\nNinja=" + FTool +
           "\r\nCxxCompiler=" + FTool + "\r\nConfigureCommand={cmake} configure\r\nBuildCommand={cmake} build {target}\r\n";
  }

  std::unique_ptr<TKwClientDico> Client() {
    auto d = std::make_unique<TKwClientDico>();
    d->SetSocket(Connect());
    d->Socket()->PrepareMessage(kLoginBuilder);
    EXPECT_EQ(d->Socket()->SendMessage(), 0);
    d->Project = "MVPROD";
    d->ProjectName = "Demo";
    return d;
  }

  // A new object of the dictionary, stored on the server.
  TKwDicoObject* AddObject(TKwDicoCategory Kind, const std::string& Name) {
    auto o = NewDicoObject(FDico.get(), Kind);
    o->SetName(Name);
    TKwDicoObject* obj = FDico->AddObject(std::move(o));
    EXPECT_EQ(obj->Write(), 0) << FDico->LastError();
    return obj;
  }
  TKwAppObject* AddApp(const std::string& Version = "1.0.0.0") {
    auto app = std::make_unique<TKwAppObject>(FDico.get());
    app->SetName("APPdemo");
    app->SetString(19, Version);
    auto* obj = static_cast<TKwAppObject*>(FDico->AddObject(std::move(app)));
    EXPECT_EQ(obj->Write(), 0) << FDico->LastError();
    return obj;
  }

  IBuilderContextPtr Context(const std::string& Extra = "", const std::string& BinPath = "") {
    WriteFile(FDir.File("client.ini"), FIni + Extra);
    return TBuilderFactory::CreateContext(FDico.get(), FDir.File("client.ini"), "Demo", "", BinPath);
  }

  // Records every notification as "<event> <info> <text>"; AbortOn stops
  // the build at the notification with that text.
  TBuildNotifyEvent Recorder() {
    return [this](IBuilder&, TBuildEvent E, TBuildInfo I, const std::string& S, bool& Aborted) {
      static const char* const kEvents[] = {"before", "building", "after", "check"};
      static const char* const kInfos[] = {"error", "warning", "tip", "none"};
      FEvents.push_back(std::string(kEvents[E]) + " " + kInfos[I] + (S.empty() ? "" : " " + S));
      if (!FAbortOn.empty() && S == FAbortOn) Aborted = true;
    };
  }

  std::string Out(const std::string& Name) const { return FDir.File("out/Demo/" + Name); }

  tavtest::TempDir FProjects;
  tavtest::TempDir FDir;
  std::unique_ptr<TKwClientDico> FDico;
  std::string FTool, FIni, FAbortOn;
  std::vector<std::string> FEvents;
};

}  // namespace buildertest
