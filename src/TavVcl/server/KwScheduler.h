// The runtime's scheduler: a task file of "name|dd/mm/yyyy hh:nn:ss|param"
// lines whose due lines are handed, one at a time and in file order, to a
// procedure on the scheduler's own thread.
#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/rtl/DateUtils.h"

class TKwScheduler {
public:
  using TProc = std::function<void(TDateTime Due, const std::string& Name, const std::string& Param)>;
  // Loads FileName when it exists; blank lines are dropped.
  TKwScheduler(std::string FileName, TProc Proc);
  // Stops the thread first.
  ~TKwScheduler();
  TKwScheduler(const TKwScheduler&) = delete;
  TKwScheduler& operator=(const TKwScheduler&) = delete;

  void Start();
  // Ends the thread once the task under way (if any) is done.
  void Stop();
  // Appends the line, saves the file, wakes the thread; answers the line.
  std::string AddTask(TDateTime Due, const std::string& Name, const std::string& Param);
  std::vector<std::string> Lines() const;
  const std::string& FileName() const { return FFileName; }

private:
  void Execute();
  void Save();  // under FLock
  std::string FFileName;
  TProc FProc;
  mutable std::mutex FLock;
  std::condition_variable FWake;
  std::vector<std::string> FLines;
  std::thread FThread;
  bool FStop = false;
};

// The server's scheduler, set by the host once it created and started it;
// nullptr before.
extern TKwScheduler* FScheduler;
