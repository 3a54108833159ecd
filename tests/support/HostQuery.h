// Statements run through a server host as one of its project's users, by
// the helper host_query (a client session of its own): what a client of
// the host reads back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "TestDb.h"
#include "platform/os/Process.h"

namespace tavtest {

// The rows of each statement, run by a client session of the host on
// 127.0.0.1:HostPort as User of project Project, one row a line, columns
// joined by "/", rows by " | ".
inline std::vector<std::string> ThroughTheHost(int HostPort, const std::string& User, const std::string& PasswordFile,
                                               const std::vector<std::string>& Statements,
                                               const std::string& Project = "MVProd") {
  TProcess Q;
  Q.Program = TestBinDir() + "/host_query";
  Q.Arguments = {"127.0.0.1", std::to_string(HostPort), Project, User, PasswordFile};
  Q.Arguments.insert(Q.Arguments.end(), Statements.begin(), Statements.end());
  Q.CaptureOutput = Q.CaptureError = true;
  Q.NullInput = true;
  Q.Start();
  if (!Q.WaitFor(60000)) {
    Q.Kill();
    ADD_FAILURE() << "host_query ne répond pas";
    return {};
  }
  EXPECT_EQ(Q.ExitCode(), 0) << Q.StdErr();
  std::vector<std::string> Results;
  std::istringstream Lines(Q.StdOut());
  std::string Line;
  while (std::getline(Lines, Line)) {
    if (Line.rfind("# ", 0) == 0) {
      Results.emplace_back();
      continue;
    }
    if (Results.empty()) continue;
    std::string Row = Line;
    std::replace(Row.begin(), Row.end(), '\t', '/');
    Results.back() += (Results.back().empty() ? "" : " | ") + Row;
  }
  return Results;
}

}  // namespace tavtest
