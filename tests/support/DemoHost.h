// A server host on a new demo folder, as "scripts/run.sh" makes it (the
// demo project, its plant and the commercial product's stand-in), for the
// stories that run the real desktop client on it: the client's helper
// programs (tests/helpers/mv_*) started as the demo's administrator, and
// the database read back through the host.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FreePort.h"
#include "HostProgram.h"
#include "HostQuery.h"
#include "TestDb.h"
#include "TextShape.h"
#include "platform/os/Process.h"

namespace tavtest {

class DemoHost {
public:
  DemoHost() = default;
  DemoHost(const DemoHost&) = delete;
  DemoHost& operator=(const DemoHost&) = delete;
  ~DemoHost() { Stop(); }

  // The demo made in a new folder, the administrator's password kept for
  // the clients, then the host started; fails the test when one is not.
  void Make() {
    Port = FreeLoopbackPort();
    TProcess admin;
    admin.Program = TestBinDir() + "/TavRereviruAdmin";
    admin.Arguments = {"demo", Folder.File("demo"), "--project", std::string(TAV_SOURCE_DIR) + "/projects/MVProd",
                       "--port", std::to_string(Port), "--address", "127.0.0.1", "--commercial-schema",
                       std::string(TAV_SOURCE_DIR) + "/src/MVProd_QRT/schema"};
    admin.Environment = {"XDG_CONFIG_HOME=" + Folder.File("config")};
    admin.CaptureOutput = admin.CaptureError = true;
    admin.NullInput = true;
    admin.Start();
    ASSERT_TRUE(admin.WaitFor(300000)) << "the demo is not made";
    ASSERT_EQ(admin.ExitCode(), 0) << admin.StdOut() << admin.StdErr();
    const std::string password = WordAfter(admin.StdOut(), "mot de passe : ");
    ASSERT_FALSE(password.empty()) << admin.StdOut();
    std::ofstream(Folder.File("password")) << password << "\n";
    chmod(Folder.File("password").c_str(), 0600);
    std::ofstream(Folder.File("TavClient.ini"))
        << "[TavClient]\nHost=127.0.0.1\nPort=" << Port << "\nCompression=0\n"
        << "[Logger]\nEnabled=1\nLevel=Information\nFileName=" << Folder.File("MVProd.log") << "\n";
    Start();
  }
  void Start() {
    Host = StartHostProgram(Folder.File("demo/TavRereviru.ini"), Folder.File("config"));
    ASSERT_NE(Host->StdOut().find("à l'écoute"), std::string::npos) << Host->StdOut() << Host->StdErr();
  }
  void Stop() {
    if (!Host) return;
    if (Host->Running()) {
      kill(Host->ProcessId(), SIGINT);
      if (!Host->WaitFor(60000)) Host->Kill();
    }
    Host.reset();
  }

  // The lines a client helper prints for Scenario, its boxes answered by
  // Answers, as the demo's administrator, with the stock states and the
  // link to the commercial product's stand-in that "scripts/run.sh
  // client" gives it. Run by hand on a display with TAV_STORY_SHOTS set,
  // the helper leaves pictures of its screens there.
  std::vector<std::string> Client(const std::string& Helper, const std::string& Scenario, const std::string& Answers,
                                  int TimeoutMs = 300000) {
    TProcess client;
    client.Program = TestBinDir() + "/" + Helper;
    client.Arguments = {Scenario,
                        Answers,
                        "/I:" + Folder.File("TavClient.ini"),
                        "/Project:MVProd",
                        "/User:admin",
                        "/PasswordFile:" + Folder.File("password"),
                        "/MaskCalcStock:DIS",
                        "/MaskMaskDestock:DIS",
                        "/TAVVESK:X",
                        "/MVDATABASENAME:mvgescom"};
    // Off screen, a screen as wide as the ribbon needs (the platform's
    // own is 800 pixels wide, past which a ribbon button takes no click).
    std::ofstream(Folder.File("screen.json"))
        << R"({"screens": [{"name": "tav", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, )"
        << R"("logicalBpp": 32, "dpr": 1}]})";
    client.Environment = {"QT_QPA_PLATFORM=offscreen:configfile=" + Folder.File("screen.json"),
                          "XDG_DATA_HOME=" + Folder.File("data")};
    const char* shots = std::getenv("TAV_STORY_SHOTS");
    const char* display = std::getenv("DISPLAY");
    if (shots && *shots && display && *display)
      client.Environment = {"QT_QPA_PLATFORM=xcb", std::string("DISPLAY=") + display,
                            std::string("TAV_STORY_SHOTS=") + shots, "XDG_DATA_HOME=" + Folder.File("data")};
    client.CaptureOutput = client.CaptureError = true;
    client.NullInput = true;
    client.Start();
    if (!client.WaitFor(TimeoutMs)) {
      client.Kill();
      ADD_FAILURE() << Scenario << ": the client does not end\n" << client.StdOut();
    }
    EXPECT_EQ(client.ExitCode(), 0) << client.StdOut() << client.StdErr();
    std::vector<std::string> lines;
    std::istringstream out(client.StdOut());
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    return lines;
  }
  // The rows of Sql read through the host (ThroughTheHost's form).
  std::string Rows(const std::string& Sql) {
    const std::vector<std::string> r = ThroughTheHost(Port, "admin", Folder.File("password"), {Sql});
    return r.empty() ? std::string("(pas de réponse)") : r[0];
  }
  std::vector<std::string> Statements(const std::vector<std::string>& Sql) {
    return ThroughTheHost(Port, "admin", Folder.File("password"), Sql);
  }

  TempDir Folder;
  std::unique_ptr<TProcess> Host;
  int Port = 0;
};

}  // namespace tavtest
