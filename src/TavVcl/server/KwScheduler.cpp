#include "TavVcl/server/KwScheduler.h"

#include <cstdio>
#include <fstream>

#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwDates.h"
#include "TavVcl/server/KwDicoFile.h"
#include "platform/data/MySqlThread.h"
#include "platform/rtl/SysUtils.h"

TKwScheduler* FScheduler = nullptr;

namespace {
constexpr const char* LineDate = "dd/mm/yyyy hh:nn:ss";
constexpr double OneSecond = 1.0 / 86400.0;
}  // namespace

TKwScheduler::TKwScheduler(std::string FileName, TProc Proc) : FFileName(std::move(FileName)), FProc(std::move(Proc)) {
  std::ifstream F(FFileName);
  std::string L;
  while (std::getline(F, L)) {
    if (!L.empty() && L.back() == '\r') L.pop_back();
    if (!Trim(L).empty()) FLines.push_back(L);
  }
}

TKwScheduler::~TKwScheduler() { Stop(); }

void TKwScheduler::Start() {
  std::lock_guard G(FLock);
  if (FThread.joinable()) return;
  FStop = false;
  FThread = std::thread([this] { Execute(); });
}

void TKwScheduler::Stop() {
  {
    std::lock_guard G(FLock);
    FStop = true;
  }
  FWake.notify_all();
  if (FThread.joinable() && FThread.get_id() != std::this_thread::get_id()) FThread.join();
}

std::string TKwScheduler::AddTask(TDateTime Due, const std::string& Name, const std::string& Param) {
  std::string Line = Name + "|" + FormatDateTime(LineDate, Due) + "|" + Param;
  {
    std::lock_guard G(FLock);
    FLines.push_back(Line);
    Save();
  }
  FWake.notify_all();
  return Line;
}

std::vector<std::string> TKwScheduler::Lines() const {
  std::lock_guard G(FLock);
  return FLines;
}

void TKwScheduler::Save() {
  // Temporary file + rename: a crash leaves the old or the new list whole;
  // the list names the jobs' files, its owner's alone.
  std::string Text;
  for (const auto& L : FLines) Text += L + "\n";
  try {
    WriteFileAtomic(FFileName, Text);
  } catch (const std::exception& e) {
    Logger()->Error("Scheduler", "Enregistrement de " + FFileName + " impossible : " + e.what());
  }
}

void TKwScheduler::Execute() {
  // The tasks may run statements on this thread.
  TMySqlThreadScope mysqlThread;
  std::unique_lock G(FLock);
  while (!FStop) {
    bool Found = false;
    TDateTime Limit = ::Now() + OneSecond;
    for (size_t I = 0; I < FLines.size(); ++I) {
      const std::string& L = FLines[I];
      size_t P1 = L.find('|');
      size_t P2 = P1 == std::string::npos ? P1 : L.find('|', P1 + 1);
      if (P2 == std::string::npos) continue;  // not a task line: left alone
      TDateTime Due = StrToDateTimeEx(L.substr(P1 + 1, P2 - P1 - 1), "DD/MM/YYYY HH:NN:SS");
      if (Due > Limit) continue;
      std::string Name = L.substr(0, P1), Param = L.substr(P2 + 1);
      FLines.erase(FLines.begin() + static_cast<long>(I));
      Save();
      G.unlock();
      try {
        FProc(Due, Name, Param);
      } catch (const std::exception& E) {
        Logger()->LogException("Scheduler", E);
      } catch (...) {
        Logger()->Error("Scheduler", "Exception inconnue dans la tâche " + Name);
      }
      G.lock();
      Found = true;
      break;
    }
    // Lines come due with the clock: look again at least twice a second.
    if (!Found) FWake.wait_for(G, std::chrono::milliseconds(500));
  }
}
