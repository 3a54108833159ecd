// The task-file scheduler, fax jobs through a sender program, mail jobs to
// a loopback SMTP sink, and job paths kept inside the scheduler folder.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "FixedClock.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/server/KwFax.h"
#include "TavVcl/server/KwJobs.h"
#include "TavVcl/server/KwMail.h"
#include "TavVcl/server/KwScheduler.h"
#include "TestDb.h"
#include "SmtpSink.h"
#include "TestFiles.h"
#include "platform/os/Files.h"

namespace {

using tavtest::ReadAll;

void WriteFile(const std::string& Name, const std::string& Text) { std::ofstream(Name, std::ios::binary) << Text; }

// Cond, polled for at most 30 seconds.
template <class F>
bool WaitUntil(F Cond) {
  for (int I = 0; I < 3000; ++I) {
    if (Cond()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return Cond();
}

struct TCall {
  std::string Name, Param;
};

class SchedulerTest : public ::testing::Test {
protected:
  tavtest::TempDir Dir;
  std::string File = Dir.File("_Scheduler.txt");
  std::mutex Lock;
  std::vector<TCall> Calls;
  TKwScheduler::TProc Proc = [this](TDateTime, const std::string& N, const std::string& P) {
    std::lock_guard G(Lock);
    Calls.push_back({N, P});
  };
  size_t Count() {
    std::lock_guard G(Lock);
    return Calls.size();
  }
  static std::string At(TDateTime T) { return FormatDateTime("dd/mm/yyyy hh:nn:ss", T); }
};

TEST_F(SchedulerTest, DueLinesRunOnceInFileOrderAndLeaveTheFileFutureLinesWait) {
  std::string Future = "EXE|" + At(Now() + 1) + "|later";
  WriteFile(File, "FAX|" + At(Now() - 1) + "|a\n" + Future + "\nnot a task line\n\nMAIL|" + At(Now()) + "|b\n");
  TKwScheduler S(File, Proc);
  S.Start();
  ASSERT_TRUE(WaitUntil([&] { return Count() == 2; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(700));  // a second round runs nothing more
  S.Stop();
  ASSERT_EQ(Calls.size(), 2u);
  EXPECT_EQ(Calls[0].Name, "FAX");
  EXPECT_EQ(Calls[0].Param, "a");
  EXPECT_EQ(Calls[1].Name, "MAIL");
  EXPECT_EQ(ReadAll(File), Future + "\nnot a task line\n");
}

TEST_F(SchedulerTest, AddTaskSavesTheLineAndWakesTheThread) {
  TKwScheduler S(File, Proc);
  S.Start();
  TDateTime Due = EncodeDateTime(2020, 3, 1, 8, 5, 9, 0);
  EXPECT_EQ(S.AddTask(Due, "FAX", "/x/F_1.txt"), "FAX|01/03/2020 08:05:09|/x/F_1.txt");
  ASSERT_TRUE(WaitUntil([&] { return Count() == 1; }));
  EXPECT_EQ(Calls[0].Param, "/x/F_1.txt");
  std::string Line = S.AddTask(Now() + 1, "EXE", "p");
  S.Stop();
  EXPECT_EQ(ReadAll(File), Line + "\n");
  TKwScheduler Again(File, Proc);
  EXPECT_EQ(Again.Lines(), std::vector<std::string>{Line});
}

// A task may queue another one from inside the procedure (a fax retried).
TEST_F(SchedulerTest, ProcedureMayAddTasks) {
  TKwScheduler* Self = nullptr;
  int Runs = 0;
  TKwScheduler S(File, [&](TDateTime, const std::string& N, const std::string& P) {
    if (++Runs < 3) Self->AddTask(Now(), N, P);
  });
  Self = &S;
  S.AddTask(Now(), "FAX", "f");
  S.Start();
  ASSERT_TRUE(WaitUntil([&] { return Runs == 3; }));
  S.Stop();
  EXPECT_TRUE(S.Lines().empty());
}

class JobsTest : public ::testing::Test {
protected:
  tavtest::TempDir Dir;
  std::string Saved = REREVIRU_SCHPATH, SavedPref = REREVIRU_FAXPREF, SavedIntl = REREVIRU_FAXINTL;
  int SavedTry = REREVIRU_FAXTRYC;
  void SetUp() override {
    REREVIRU_SCHPATH = Dir.Path() + "/sched/";
    REREVIRU_FAXTRYC = 3;
    REREVIRU_FAXPREF = "0";
    REREVIRU_FAXINTL = "00";
    ForceDirectories(REREVIRU_SCHPATH);
  }
  void TearDown() override {
    REREVIRU_SCHPATH = Saved;
    REREVIRU_FAXTRYC = SavedTry;
    REREVIRU_FAXPREF = SavedPref;
    REREVIRU_FAXINTL = SavedIntl;
    FaxSenderCommand.clear();
  }
  // A sender program that logs its arguments and ends with Code.
  void Sender(int Code, const std::string& Say) {
    FaxSenderCommand = Dir.File("sender.sh");
    WriteFile(FaxSenderCommand, "#!/bin/sh\necho \"$1 $2\" >> '" + Dir.File("calls") + "'\necho '" + Say + "'\nexit " +
                                    std::to_string(Code) + "\n");
    chmod(FaxSenderCommand.c_str(), 0700);
  }
  static TJobDescriptor Load(const std::string& P) {
    TJobDescriptor D;
    EXPECT_TRUE(D.LoadFromFile(P));
    return D;
  }
};

TEST_F(JobsTest, CreateJobWritesDescriptorAndIndexLine) {
  TJobRequest R{"alice", "Dupont", "+33 1 23", "", "", EncodeDateTime(2026, 5, 4, 10, 0, 0, 0)};
  tavtest::FixedClock clock(EncodeDateTime(2027, 3, 31, 23, 59, 58, 0));
  std::string P = CreateJob(jkFax, R);
  TJobDescriptor D = Load(P);
  std::string Id = D.Get("TransmitID");
  EXPECT_EQ(P, REREVIRU_SCHPATH + "alice/F_" + Id + ".txt");
  // The date is read by position, as DD/MM/YYYY would be.
  EXPECT_EQ(Id.size(), 21u);
  EXPECT_EQ(Id.substr(0, 17), "31-03-2027-235958");
  EXPECT_EQ(D.Get("TransmitType"), "FAX");
  EXPECT_EQ(D.Get("TriggerDate"), "04/05/2026 10:00:00");
  EXPECT_EQ(ReadAll(REREVIRU_SCHPATH + "alice/_F_DATA.txt"), Id + "|alice|Dupont|+33 1 23|04/05/2026 10:00:00||\n");
  R.Subject = "Objet";
  std::string M = CreateJob(jkMail, R);
  std::string MId = Load(M).Get("TransmitID");
  EXPECT_NE(MId, Id);
  EXPECT_EQ(ReadAll(REREVIRU_SCHPATH + "alice/_M_DATA.txt"), MId + "|alice|Dupont|+33 1 23|04/05/2026 10:00:00||Objet\n");
}

TEST_F(JobsTest, FailingFaxIsRetriedUntilTheLastTryThenFailsFinally) {
  Sender(7, "ligne occupée");
  std::string P = CreateJob(jkFax, {"bob", "Martin", "+41 22", "", "", 0});
  EXPECT_EQ(ProcessFax(P), FaxRetry);
  EXPECT_EQ(Load(P).Get("Info6"), "");
  EXPECT_EQ(ProcessFax(P), FaxRetry);
  EXPECT_EQ(ProcessFax(P), 7);
  TJobDescriptor D = Load(P);
  EXPECT_EQ(D.Get("TransmitTry"), "3");
  EXPECT_EQ(D.Get("Info6"), "Code d'erreur:~7 (ligne occupée)");
  EXPECT_NE(ReadAll(REREVIRU_SCHPATH + "bob/_F_DATA.txt").find("|Code d'erreur:~7 (ligne occupée)|"), std::string::npos);
  std::string Calls = ReadAll(Dir.File("calls"));
  EXPECT_EQ(Calls.substr(0, Calls.find('\n')), "00041 22 " + P);
}

TEST_F(JobsTest, SentFaxAndMissingSender) {
  Sender(0, "");
  std::string P = CreateJob(jkFax, {"bob", "Martin", "0123", "", "", 0});
  EXPECT_EQ(ProcessFax(P), 0);
  EXPECT_EQ(Load(P).Get("Info6").rfind("Envoyé le ", 0), 0u);
  FaxSenderCommand.clear();
  std::string Q = CreateJob(jkFax, {"bob", "Martin", "0123", "", "", 0});
  EXPECT_EQ(ProcessFax(Q), 1);  // no retry: it could never be sent
  EXPECT_EQ(Load(Q).Get("Info6"), "Code d'erreur:~1 (aucun émetteur de télécopie configuré)");
}

TEST_F(JobsTest, JobPathsStayInsideTheSchedulerFolder) {
  std::string Outside = Dir.File("outside.txt");
  WriteFile(Outside, "TransmitID=x\nTransmitType=FAX\nInfo6=\n");
  Sender(0, "");
  for (std::string P : {Outside, REREVIRU_SCHPATH + "../outside.txt", REREVIRU_SCHPATH + "bob\\..\\..\\outside.txt",
                        REREVIRU_SCHPATH, std::string("/etc/passwd")}) {
    EXPECT_EQ(ProcessFax(P), -1) << P;
    EXPECT_EQ(ProcessMail(P), -1) << P;
  }
  EXPECT_EQ(ReadAll(Outside), "TransmitID=x\nTransmitType=FAX\nInfo6=\n");
  EXPECT_FALSE(std::filesystem::exists(Dir.File("calls")));

  const struct {
    const char* User;
    const char* Folder;
  } Cases[] = {{"../../evil", "_._.._evil"}, {"..", "_."}, {"", "_"}, {"a/b\\c", "a_b_c"}, {"Zoé", "Zoé"}};
  for (const auto& C : Cases) {
    std::string P = CreateJob(jkMail, {C.User, "n", "a@b", "s", "t", 0});
    EXPECT_EQ(P.rfind(REREVIRU_SCHPATH + C.Folder + "/M_", 0), 0u) << C.User << " -> " << P;
    EXPECT_FALSE(ConfinedJobPath(P).empty());
  }
  // Backslash paths, as the host may write them, resolve inside.
  std::string P = CreateJob(jkFax, {"bob", "n", "1", "", "", 0});
  std::string Win = P;
  Win[REREVIRU_SCHPATH.size() + 3] = '\\';
  EXPECT_EQ(ProcessFax(Win), 0);
}

using tavtest::LoopbackSocket;
using tavtest::SmtpSink;

class MailTest : public JobsTest {
protected:
  std::string SavedUrl = REREVIRU_MELRURL, SavedFrom = REREVIRU_MELSURL, SavedUser = REREVIRU_MELLOGU;
  void TearDown() override {
    REREVIRU_MELRURL = SavedUrl;
    REREVIRU_MELSURL = SavedFrom;
    REREVIRU_MELLOGU = SavedUser;
    JobsTest::TearDown();
  }
};

TEST_F(MailTest, MailJobReachesTheSinkAndRecordsItsSuccess) {
  SmtpSink Sink;
  REREVIRU_MELRURL = "127.0.0.1:" + std::to_string(Sink.Port());
  REREVIRU_MELSURL = "serveur@example.org";
  REREVIRU_MELLOGU.clear();
  std::string P = CreateJob(jkMail, {"carol", "Durand", "a@example.org; b@example.org", "Relevé\r\nBcc: x@evil",
                                     "ligne 1\n.\nligne 3", 0});
  EXPECT_EQ(ProcessMail(P), 0);
  std::string D = Sink.Dialogue();
  EXPECT_NE(D.find("MAIL FROM:<serveur@example.org>"), std::string::npos) << D;
  EXPECT_NE(D.find("RCPT TO:<a@example.org>"), std::string::npos);
  EXPECT_NE(D.find("RCPT TO:<b@example.org>"), std::string::npos);
  EXPECT_EQ(D.find("\nBcc:"), std::string::npos);  // no header smuggled in the subject
  EXPECT_NE(D.find("Subject: =?UTF-8?B?"), std::string::npos);
  EXPECT_NE(D.find("ligne 1\n..\nligne 3\n.\n"), std::string::npos);  // dot-stuffed body
  TJobDescriptor J = Load(P);
  EXPECT_EQ(J.Get("Info6").rfind("Envoyé le ", 0), 0u);
  EXPECT_EQ(J.Get("TransmitTry"), "1");
  EXPECT_NE(ReadAll(REREVIRU_SCHPATH + "carol/_M_DATA.txt").find("|Envoyé le "), std::string::npos);
}

TEST_F(MailTest, UnreachableServerIsRecordedAsAnError) {
  int Port;
  close(LoopbackSocket(Port));  // a port nobody listens on
  REREVIRU_MELRURL = "smtp://127.0.0.1:" + std::to_string(Port);
  REREVIRU_MELSURL = "s@example.org";
  std::string P = CreateJob(jkMail, {"carol", "n", "a@example.org", "s", "b", 0});
  EXPECT_NE(ProcessMail(P), 0);
  EXPECT_EQ(Load(P).Get("Info6").rfind("Code d'erreur:~7 (", 0), 0u) << Load(P).Get("Info6");
}

}  // namespace
