// The host of the acceptance stories: a new demo plant (as "scripts/run.sh"
// makes it, with or without the commercial product's stand-in), the server
// host on it, the real client run offscreen for each step by one of the
// story programs of tests/helpers, and the database read back through the
// host after each step.
//
// A step is a TStep: the scenario of the story program that plays it (or
// of gescom_story, for what the commercial product's users enter in its
// stand-in's window), the answers its message boxes get, the lines it prints, and the
// database's rows after it (a statement and its rows as ThroughTheHost
// gives them). Play runs the steps in order on one host; a failed step ends
// the story.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "FreePort.h"
#include "HostProgram.h"
#include "HostQuery.h"
#include "TestDb.h"
#include "TextShape.h"
#include "platform/os/Process.h"

namespace story {

struct TStep {
  const char* Scenario;
  const char* Answers;
  std::vector<std::string> Saw;
  // Each statement with its rows.
  std::vector<std::pair<std::string, std::string>> Rows;
  // The host stopped and started again on the same demo folder first.
  bool Restart = false;
  // A step of the commercial product's users in its stand-in's window
  // (gescom_story) instead of the client's.
  bool StandIn = false;
  // What the commercial product's own users enter there before the step
  // (its order entry is not part of this suite), run through the host.
  std::vector<std::string> Partner = {};
};

// The client stops once a step ran; the stand-in's window is closed.
inline const std::string kEnd = "fin: programme arrêté";
inline const std::string kWindowClosed = "fin: fenêtre fermée";

class StoryHost : public ::testing::Test {
protected:
  // One host for the story, on a new demo folder; with the commercial
  // product's stand-in (its link on) when Commercial.
  static void MakeDemo(bool Commercial) {
    Folder = new tavtest::TempDir;
    Port = tavtest::FreeLoopbackPort();
    WithStandIn = Commercial;
    TProcess admin;
    admin.Program = tavtest::TestBinDir() + "/TavRereviruAdmin";
    admin.Arguments = {"demo", Folder->File("demo"), "--project", std::string(TAV_SOURCE_DIR) + "/projects/MVProd",
                       "--port", std::to_string(Port), "--address", "127.0.0.1"};
    if (Commercial)
      for (const std::string& a : {std::string("--commercial-schema"),
                                   std::string(TAV_SOURCE_DIR) + "/src/MVProd_QRT/schema"})
        admin.Arguments.push_back(a);
    admin.Environment = {"XDG_CONFIG_HOME=" + Folder->File("config")};
    admin.CaptureOutput = admin.CaptureError = true;
    admin.NullInput = true;
    admin.Start();
    ASSERT_TRUE(admin.WaitFor(300000)) << "the demo is not made";
    ASSERT_EQ(admin.ExitCode(), 0) << admin.StdOut() << admin.StdErr();
    const std::string password = tavtest::WordAfter(admin.StdOut(), "mot de passe : ");
    ASSERT_FALSE(password.empty()) << admin.StdOut();
    std::ofstream(Folder->File("password")) << password << "\n";
    chmod(Folder->File("password").c_str(), 0600);
    std::ofstream(Folder->File("TavClient.ini"))
        << "[TavClient]\nHost=127.0.0.1\nPort=" << Port << "\nCompression=0\n"
        << "[Logger]\nEnabled=1\nLevel=Information\nFileName=" << Folder->File("MVProd.log") << "\n";
    StartHost();
  }
  static void DropDemo() {
    StopHost();
    delete Folder;
    Folder = nullptr;
  }
  static void StartHost() {
    Host = tavtest::StartHostProgram(Folder->File("demo/TavRereviru.ini"), Folder->File("config")).release();
    ASSERT_NE(Host->StdOut().find("à l'écoute"), std::string::npos) << Host->StdOut() << Host->StdErr();
  }
  static void StopHost() {
    if (!Host) return;
    if (Host->Running()) {
      kill(Host->ProcessId(), SIGINT);
      if (!Host->WaitFor(60000)) Host->Kill();
    }
    delete Host;
    Host = nullptr;
  }

  // The lines of Program (a story program of tests/helpers) for Scenario,
  // its boxes answered by Answers, as the demo's administrator, with the
  // Switches given (the stock states are the project's).
  static std::vector<std::string> Client(const std::string& Program, const std::string& Scenario,
                                         const std::string& Answers, const std::vector<std::string>& Switches) {
    std::vector<std::string> arguments = {Scenario,       Answers, "/I:" + Folder->File("TavClient.ini"),
                                          "/Project:MVProd", "/User:admin", "/PasswordFile:" + Folder->File("password")};
    for (const std::string& s : Switches) arguments.push_back(s);
    return Helper(Program, arguments);
  }
  // The lines of the stand-in's window for Scenario, as the commercial
  // product's users drive it, on the host's settings (whose key of the
  // project's database accounts is its user's).
  static std::vector<std::string> StandInWindow(const std::string& Scenario, const std::string& Answers) {
    return Helper("gescom_story", {Scenario, Answers, "/I:" + Folder->File("demo/TavRereviru.ini")},
                  {"XDG_CONFIG_HOME=" + Folder->File("config")});
  }
  // The lines a story program prints for its arguments, once it ended
  // (with 0: what it said is the step's outcome).
  static std::vector<std::string> Helper(const std::string& Program, const std::vector<std::string>& Arguments,
                                         const std::vector<std::string>& Environment = {}) {
    TProcess helper;
    helper.Program = tavtest::TestBinDir() + "/" + Program;
    helper.Arguments = Arguments;
    // Off screen, a screen as wide as the ribbon needs (the platform's
    // own is 800 pixels wide, past which a ribbon button takes no click).
    std::ofstream(Folder->File("screen.json"))
        << R"({"screens": [{"name": "tav", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, )"
        << R"("logicalBpp": 32, "dpr": 1}]})";
    helper.Environment = {"QT_QPA_PLATFORM=offscreen:configfile=" + Folder->File("screen.json"),
                          "XDG_DATA_HOME=" + Folder->File("data")};
    // Run by hand on a display with TAV_STORY_SHOTS set, the steps leave
    // pictures of their screens there.
    const char* shots = std::getenv("TAV_STORY_SHOTS");
    const char* display = std::getenv("DISPLAY");
    if (shots && *shots && display && *display)
      helper.Environment = {"QT_QPA_PLATFORM=xcb", std::string("DISPLAY=") + display,
                            std::string("TAV_STORY_SHOTS=") + shots, "XDG_DATA_HOME=" + Folder->File("data")};
    for (const std::string& e : Environment) helper.Environment.push_back(e);
    helper.CaptureOutput = helper.CaptureError = true;
    helper.NullInput = true;
    helper.Start();
    if (!helper.WaitFor(300000)) {
      helper.Kill();
      ADD_FAILURE() << Arguments[0] << ": " << Program << " does not end\n" << helper.StdOut();
    }
    EXPECT_EQ(helper.ExitCode(), 0) << helper.StdOut() << helper.StdErr();
    std::vector<std::string> lines;
    std::istringstream out(helper.StdOut());
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    return lines;
  }
  // No document left in the stand-in's queue (its host applies them about
  // every half second), none refused.
  static bool StandInSettled() {
    for (int i = 0; i < 600; ++i) {
      const std::string left = Rows("SELECT COUNT(*) FROM mvgescom.MVAUTOMATE WHERE TRSETAT <> 'T'");
      if (left == "0") return true;
      if (Rows("SELECT COUNT(*) FROM mvgescom.MVAUTOMATE WHERE TRSETAT = 'E'") != "0") return false;
      usleep(100 * 1000);
    }
    return false;
  }
  static std::string Rows(const std::string& Sql) {
    const std::vector<std::string> r = tavtest::ThroughTheHost(Port, "admin", Folder->File("password"), {Sql});
    return r.empty() ? std::string("(pas de réponse)") : r[0];
  }

  // The steps in order by Program with Switches; a failed step ends them.
  static void Play(const std::vector<TStep>& Steps, const std::string& Program,
                   const std::vector<std::string>& Switches) {
    for (const TStep& step : Steps) {
      SCOPED_TRACE(step.Scenario);
      if (step.Restart) {
        StopHost();
        StartHost();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
      }
      // The commercial product's stand-in has taken what the earlier steps
      // exported, and refused nothing.
      if (WithStandIn)
        ASSERT_TRUE(StandInSettled()) << Rows("SELECT TRSETAT, TRSMESSAGE, TRSFILE FROM mvgescom.MVAUTOMATE WHERE "
                                              "TRSETAT <> 'T'");
      if (!step.Partner.empty())
        ASSERT_EQ(tavtest::ThroughTheHost(Port, "admin", Folder->File("password"), step.Partner).size(),
                  step.Partner.size());
      EXPECT_EQ(step.StandIn ? StandInWindow(step.Scenario, step.Answers)
                             : Client(Program, step.Scenario, step.Answers, Switches),
                step.Saw);
      for (const auto& [sql, rows] : step.Rows) EXPECT_EQ(Rows(sql), rows) << sql;
      // Each step builds on the ones before.
      if (::testing::Test::HasFailure()) break;
    }
  }

  static inline tavtest::TempDir* Folder = nullptr;
  static inline TProcess* Host = nullptr;
  static inline int Port = 0;
  static inline bool WithStandIn = false;
};

}  // namespace story
