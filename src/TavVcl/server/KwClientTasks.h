// Messages addressed to users ("SHOWMESSAGE", "QUIT", "GETSCREEN"): the task
// record the server queues, and the client's poll that picks them up.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Threads.h"

class TKwClientSocket;

struct TKwTask {
  std::string Command;  // upper case
  std::string Sender;   // who sent it
  std::string Text;
  TDateTime Expiry = 0;  // server time after which it is dropped
};

// Asks the server every Interval ms for the tasks of its connection's user,
// while IsIdle says so and the connection is free (a poll never waits for
// another exchange), and hands each task to OnTask on the poll's thread.
class TKwTaskPoller : public TThread {
public:
  explicit TKwTaskPoller(TKwClientSocket* Socket);
  ~TKwTaskPoller() override;

  uint32_t Interval = 10000;
  std::function<bool()> IsIdle;
  std::function<void(const TKwTask& Task)> OnTask;

  // One poll now, on the caller's thread: the server's result (0 when the
  // tasks were read), or -1 when the connection was busy.
  int PollNow(std::vector<TKwTask>& Tasks);

protected:
  void Execute() override;
  void TerminatedSet() override;

private:
  TKwClientSocket* FSocket;
  TEvent FWake;
};
