#include <gtest/gtest.h>

#include "RereviruJobs.h"
#include "RereviruSettings.h"
#include "TestDb.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/DateUtils.h"

#include <fstream>

namespace {
TDateTime At(int Y, int M, int D, int H, int N = 0) { return EncodeDateTime(Y, M, D, H, N, 0, 0); }
std::string Text(TDateTime T) { return T == 0 ? "none" : FormatDateTime("dd/mm/yyyy hh:nn:ss", T); }
}  // namespace

TEST(Recurrence, Table) {
  struct Case { TDateTime Due; const char* Rec; TDateTime Now; const char* Want; };
  const Case Cases[] = {
      // Friday 08:00, run Monday 09:00: weekend excluded, Monday 08:00 past.
      {At(2024, 6, 14, 8), "0:0:1:0:0:0:LMMJV--", At(2024, 6, 17, 9), "18/06/2024 08:00:00"},
      // A month from 31 January keeps the month's last day, leap year or not.
      {At(2023, 1, 31, 10), "0:1:0:0:0:0:LMMJVSD", At(2023, 1, 31, 10), "28/02/2023 10:00:00"},
      {At(2024, 1, 31, 10), "0:1:0:0:0:0:LMMJVSD", At(2024, 1, 31, 10), "29/02/2024 10:00:00"},
      {At(2024, 2, 29, 10), "0:1:0:0:0:0:LMMJVSD", At(2024, 2, 29, 10), "29/03/2024 10:00:00"},
      {At(2024, 2, 29, 10), "1:0:0:0:0:0:LMMJVSD", At(2024, 2, 29, 10), "28/02/2025 10:00:00"},
      // Missed occurrences are skipped; spaces do not count.
      {At(2024, 6, 1, 0), " 0 : 0 : 0 : 1 : 0 : 0 : LMMJVSD ", At(2024, 6, 3, 5, 30), "03/06/2024 06:00:00"},
      // Run once: six fields, a letter in a count, a negative count.
      {At(2024, 6, 14, 8), "0:0:1:0:0:0", At(2024, 6, 14, 8), "none"},
      {At(2024, 6, 14, 8), "0:0:x:0:0:0:LMMJVSD", At(2024, 6, 14, 8), "none"},
      {At(2024, 6, 14, 8), "0:0:-1:0:0:0:LMMJVSD", At(2024, 6, 14, 8), "none"},
      // Would never occur: refused instead of looping.
      {At(2024, 6, 14, 8), "0:0:0:0:0:0:LMMJVSD", At(2024, 6, 14, 8), "none"},
      {At(2024, 6, 14, 8), "0:0:1:0:0:0:-------", At(2024, 6, 14, 8), "none"},
      {At(2024, 6, 14, 8), "0:0:1:0:0:0:LM", At(2024, 6, 14, 8), "none"},
      // Only capitals allow a day: lower case excludes it.
      {At(2024, 6, 14, 8), "0:0:1:0:0:0:lmmjvsd", At(2024, 6, 14, 8), "none"},
      {At(2024, 6, 13, 8), "0:0:1:0:0:0:LMMJv-D", At(2024, 6, 13, 9), "16/06/2024 08:00:00"},
  };
  for (const auto& C : Cases) EXPECT_EQ(Text(NextRecurrence(C.Due, C.Rec, C.Now)), C.Want) << C.Rec;
}

TEST(TaskProcedure, KindsAndRequeue) {
  std::vector<std::string> Added, Started;
  int FaxAnswer = 960;
  TRereviruJobServices S;
  S.ProcessFax = [&](const std::string&) { return FaxAnswer; };
  S.ProcessMail = [&](const std::string& D) { Started.push_back("mail " + D); return 0; };
  S.AddTask = [&](TDateTime Due, const std::string& N, const std::string& P) { Added.push_back(N + "|" + Text(Due) + "|" + P); };
  S.StartProcess = [&](const std::vector<std::string>& A) { Started.push_back(A[0] + (A.size() > 1 ? " " + A[1] : "")); };
  S.Now = [] { return At(2024, 1, 31, 10); };
  S.TryDelay = 90;
  S.AllowedPrograms = {"/usr/bin/backup"};

  RereviruTask(S, S.Now(), "fax", "/s/u/F_1.txt");
  FaxAnswer = 0;
  RereviruTask(S, S.Now(), "FAX", "/s/u/F_2.txt");
  RereviruTask(S, S.Now(), "Mail", "/s/u/M_1.txt");
  RereviruTask(S, S.Now(), "EXE", "/usr/bin/backup  -q ~0:1:0:0:0:0:LMMJVSD");
  RereviruTask(S, S.Now(), "EXE", "/bin/rm -rf /");
  RereviruTask(S, S.Now(), "OTHER", "x");
  EXPECT_EQ(Added, (std::vector<std::string>{"fax|31/01/2024 10:01:30|/s/u/F_1.txt",
                                             "EXE|29/02/2024 10:00:00|/usr/bin/backup  -q ~0:1:0:0:0:0:LMMJVSD"}));
  EXPECT_EQ(Started, (std::vector<std::string>{"mail /s/u/M_1.txt", "/usr/bin/backup -q"}));
}

TEST(TrayHint, EndsWithTheCount) {
  std::string T = TrayText("1.0.0", 3132, false);
  EXPECT_EQ(T, "TavRereviru - version 1.0.0 P:3132\rMySql");
  EXPECT_EQ(TrayHint(T, 1), "TavRereviru - version 1.0.0 P:3132\rMySql - Cnx: 1");
  EXPECT_EQ(TrayText("1.0.0", 1, true), "TavRereviru - version 1.0.0 P:1\rSqlServer");
  // The console's line: no control character left.
  EXPECT_EQ(StatusLine(TrayHint(T, 2)), "TavRereviru - version 1.0.0 P:3132 / MySql - Cnx: 2");
  EXPECT_EQ(StatusLine("a\r\n\x1b[2Jb\t"), "a / [2Jb / ");
}

TEST(IniSwitch, AnyCaseAnywhere) {
  bool Found;
  EXPECT_EQ(IniSwitch({"-x", "-cfg/i:x.ini"}, Found), "x.ini");
  EXPECT_TRUE(Found);
  IniSwitch({"-x"}, Found);
  EXPECT_FALSE(Found);
}

// DataEngine selects the session's engine, compared after upper-casing; any
// other value leaves it as it was.
TEST(Settings, DataEngineSelectsTheSessionEngine) {
  tavtest::TempDir dir;
  const std::string ini = dir.File("TavRereviru.ini");
  struct Case {
    const char* Value;
    TKwDbEngine Before, After;
  } cases[] = {
      {"SqlServer", deMySql, deSqlServer},
      {"mysql", deSqlServer, deMySql},
      {"Oracle", deSqlServer, deSqlServer},
      {"", deMySql, deMySql},
  };
  const TKwDbEngine saved = SessionEngine;
  for (const Case& c : cases) {
    std::ofstream(ini) << "[TavRereviru]\r\nPort=4100\r\nProjectPath=" << dir.Path() << "\r\nDataEngine=" << c.Value
                       << "\r\n";
    SessionEngine = c.Before;
    LoadRereviruSettings(ini);
    EXPECT_EQ(SessionEngine, c.After) << c.Value;
    EXPECT_EQ(RereviruSettings.SqlServer, c.After == deSqlServer) << c.Value;
  }
  SessionEngine = saved;
}

// The connection limits: their defaults, values read, 0 for none.
TEST(Settings, ConnectionLimitsHaveDefaultsAndAcceptZero) {
  tavtest::TempDir dir;
  const std::string ini = dir.File("TavRereviru.ini");
  struct Case {
    const char* Lines;
    int Idle, Request, Max, Checks, Transaction;
  } cases[] = {
      {"", 3600, 60, 1000, 0, 120},
      {"IdleTimeout=600\r\nRequestTimeout=5\r\nMaxConnections=50\r\nPasswordChecks=3\r\nTransactionIdleTimeout=30\r\n", 600,
       5, 50, 3, 30},
      {"IdleTimeout=0\r\nRequestTimeout=0\r\nMaxConnections=0\r\nPasswordChecks=0\r\nTransactionIdleTimeout=0\r\n", 0, 0, 0,
       0, 0},
  };
  for (const Case& c : cases) {
    std::ofstream(ini) << "[TavRereviru]\r\nProjectPath=" << dir.Path() << "\r\n" << c.Lines;
    LoadRereviruSettings(ini);
    EXPECT_EQ(RereviruSettings.IdleTimeout, c.Idle) << c.Lines;
    EXPECT_EQ(RereviruSettings.RequestTimeout, c.Request) << c.Lines;
    EXPECT_EQ(RereviruSettings.MaxConnections, c.Max) << c.Lines;
    EXPECT_EQ(RereviruSettings.PasswordChecks, c.Checks) << c.Lines;
    EXPECT_EQ(RereviruSettings.TransactionIdleTimeout, c.Transaction) << c.Lines;
  }
}
