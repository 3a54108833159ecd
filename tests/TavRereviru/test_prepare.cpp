#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "RereviruJobs.h"
#include "TestDb.h"
#include "platform/rtl/DateUtils.h"

namespace fs = std::filesystem;

namespace {
void Write(const std::string& P, const std::string& Text) {
  fs::create_directories(fs::path(P).parent_path());
  std::ofstream(P) << Text;
}
std::string Read(const std::string& P) {
  std::ifstream F(P);
  std::stringstream S;
  S << F.rdbuf();
  return S.str();
}
std::string Job(const std::string& Id, const std::string& Type, const std::string& Trigger, const std::string& Info6) {
  return "TransmitID=" + Id + "\nTransmitType=" + Type + "\nTriggerDate=" + Trigger + "\nInfo6=" + Info6 +
         "\nReceiverName=Dupont\nReceiverTel=0102\n";
}
}  // namespace

TEST(Prepare, QueuesPendingJobsAndPurgesOnlyFinishedOnes) {
  tavtest::TempDir Tmp;
  std::string S = Tmp.Path() + "/", U = S + "jean/";
  Write(S + "_Scheduler.txt", "FAX|01/01/2024 00:00:00|old\nEXE|01/01/2030 08:00:00|/bin/true\nMAIL|01/01/2024 00:00:00|old\n");
  Write(U + "F_10.06.2024-1.txt", Job("10.06.2024-1", "FAX", "11/06/2024 08:00:00", ""));       // pending
  Write(U + "F_01.06.2024-2.txt", Job("01.06.2024-2", "FAX", "01/06/2024 08:00:00", ""));       // old, pending
  Write(U + "F_01.06.2024-3.txt", Job("01.06.2024-3", "FAX", "01/06/2024 08:00:00", "Envoyé"));  // old, done
  Write(U + "F_10.06.2024-4.txt", Job("10.06.2024-4", "fax", "11/06/2024 08:00:00", ""));       // wrong case
  Write(U + "F_01.01.2003-5.txt", Job("01.01.2003-5", "FAX", "01/01/2003 08:00:00", ""));       // before 2004
  Write(U + "_F_DATA.txt", "");
  Write(S + "_F_INFO.txt", "ViewDaysLimit=0\n");
  TDateTime Now = EncodeDateTime(2024, 6, 15, 12, 0, 0, 0);

  PrepareRereviruJobs(S, 5, 0, Now);

  std::string Index = Read(U + "_F_DATA.txt");
  EXPECT_NE(Index.find("10.06.2024-1|jean|Dupont|0102|11/06/2024 08:00:00||"), std::string::npos) << Index;
  EXPECT_NE(Index.find("01.06.2024-2|"), std::string::npos) << "a pending job is never purged\n" << Index;
  EXPECT_EQ(Index.find("01.06.2024-3|"), std::string::npos) << Index;
  EXPECT_EQ(Index.find("10.06.2024-4|"), std::string::npos) << Index;
  EXPECT_NE(Read(U + "F_01.01.2003-5.txt").find("Info6=Code d'erreur:~1 (Connect error)"), std::string::npos);
  EXPECT_NE(Read(U + "F_01.01.2003-5.txt").find("TransmitTry=9999"), std::string::npos);

  std::string Tasks = Read(S + "_Scheduler.txt");
  EXPECT_EQ(Tasks.find("|old"), std::string::npos) << Tasks;
  EXPECT_NE(Tasks.find("EXE|01/01/2030 08:00:00|/bin/true"), std::string::npos) << Tasks;
  EXPECT_NE(Tasks.find("FAX|11/06/2024 08:00:00|" + U + "F_10.06.2024-1.txt"), std::string::npos) << Tasks;
  EXPECT_NE(Tasks.find("F_01.06.2024-2.txt"), std::string::npos) << Tasks;
  EXPECT_EQ(Tasks.find("F_01.01.2003-5.txt"), std::string::npos) << Tasks;
  EXPECT_EQ(Read(S + "_F_INFO.txt"), "ViewDaysLimit=5\n");

  // Unchanged limits: the index stays; a job id that leaves its folder is not queued.
  Write(U + "_F_DATA.txt", Index + "../../etc/passwd|jean||||\n");
  PrepareRereviruJobs(S, 5, 0, Now);
  Tasks = Read(S + "_Scheduler.txt");
  EXPECT_EQ(Tasks.find("passwd"), std::string::npos) << Tasks;
  EXPECT_NE(Tasks.find("F_10.06.2024-1.txt"), std::string::npos) << Tasks;
}
