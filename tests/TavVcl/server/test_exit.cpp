// A program that ends while its application server still runs: a static
// object's destructor stops the server, with clients connected, after main
// returned (the exit_child helper).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestDb.h"
#include "TavVcl/server/KwServerDico.h"
#include "TavVcl/server/KwUsers.h"
#include "platform/os/Process.h"

namespace {

struct TExitRun {
  int ExitCode = -1;
  std::string Output, Log;
};

// Runs "exit_child server" on a project of Projects whose user is
// "exit" / "exit", with a verbose log file in Projects and the database
// arguments Database; its exit code, output and log once it ended (killed
// after a minute).
TExitRun RunServerChild(const tavtest::TempDir& Projects, const std::string& Project,
                        const std::vector<std::string>& Database) {
  std::filesystem::create_directories(Projects.File(Project));
  {
    auto dico = TKwServerDico::Open(Projects.Path(), Project);
    TKwUserRecord user;
    user.Name = "USREXIT";
    user.LoginName = "exit";
    KwStoreUser(*dico, user, "exit", false);
  }
  const std::string log = Projects.File("exit.log");
  std::ofstream(Projects.File("exit.ini")) << "[Logger]\nEnabled=X\nLevel=Verbose\nFileName=" << log << "\n";
  TProcess child;
  child.Program = tavtest::TestBinDir() + "/exit_child";
  child.Arguments = {"server", Projects.Path(), Project, Projects.File("exit.ini")};
  child.Arguments.insert(child.Arguments.end(), Database.begin(), Database.end());
  child.CaptureOutput = true;
  child.CaptureError = true;
  child.Start();
  TExitRun run;
  if (!child.WaitFor(60000)) {
    child.Kill();
    child.WaitFor();
    run.Output = "(killed after a minute) ";
  }
  run.ExitCode = child.ExitCode();
  run.Output += child.StdOut() + child.StdErr();
  std::stringstream text;
  text << std::ifstream(log).rdbuf();
  run.Log = text.str();
  return run;
}

// What every run shows: a clean end after the server stopped, and the
// lines written meanwhile in the log file: the end of each of the five
// connections (four of them ended by the stop), then the stop.
void ExpectCleanEnd(const TExitRun& Run) {
  EXPECT_EQ(Run.ExitCode, 0) << Run.Output;
  EXPECT_NE(Run.Output.find("stopped"), std::string::npos) << Run.Output;
  int ended = 0;
  for (size_t p = Run.Log.find("Fin de la connexion"); p != std::string::npos; p = Run.Log.find("Fin de la connexion", p + 1))
    ++ended;
  EXPECT_EQ(ended, 5) << Run.Log;
  EXPECT_NE(Run.Log.find("Serveur arrêté"), std::string::npos) << Run.Log;
}

TEST(ProgramEnd, StaticObjectStopsAServer) {
  tavtest::TempDir data;
  const struct {
    const char* Name;
    std::vector<std::string> Database;
  } cases[] = {
      {"without database", {}},
      {"on the embedded server, left running", {"embedded", data.Path()}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    tavtest::TempDir projects;
    ExpectCleanEnd(RunServerChild(projects, "MVPROD", c.Database));
  }
}

class ProgramEndLoopback : public tavtest::LoopbackDbTest {};

TEST_F(ProgramEndLoopback, StaticObjectStopsAServerWithOpenQueriesAndLocks) {
  Exec("CREATE TABLE TBLexit (EXI_ID INT AUTO_INCREMENT PRIMARY KEY, EXI_CODE CHAR(10))");
  Exec("INSERT INTO TBLexit (EXI_CODE) VALUES ('A'), ('B'), ('C'), ('D'), ('E')");
  tavtest::TempDir projects;
  ExpectCleanEnd(RunServerChild(projects, DatabaseName(), {"loopback"}));
}

}  // namespace
