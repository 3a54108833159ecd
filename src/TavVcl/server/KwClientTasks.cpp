#include "TavVcl/server/KwClientTasks.h"

#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwSckt.h"

TKwTaskPoller::TKwTaskPoller(TKwClientSocket* Socket) : FSocket(Socket), FWake(false, false) {}

TKwTaskPoller::~TKwTaskPoller() {
  Terminate();
  if (Started()) WaitFor();
}

void TKwTaskPoller::TerminatedSet() { FWake.SetEvent(); }

int TKwTaskPoller::PollNow(std::vector<TKwTask>& Tasks) {
  Tasks.clear();
  TKwMessage request, answer;
  request.Prepare(CS_GETTASKS);
  int result = 0;
  if (!FSocket->TryExchange(request, answer, result)) return -1;
  if (result != 0) return result;
  try {
    int n = answer.ReadInteger();
    for (int i = 0; i < n; ++i) {
      TKwTask t;
      t.Command = answer.ReadString();
      t.Sender = answer.ReadString();
      t.Text = answer.ReadString();
      t.Expiry = answer.ReadDouble();
      Tasks.push_back(std::move(t));
    }
  } catch (const EKwProtocolError& e) {
    KwServerLog('E', "Server", "Réponse aux tâches illisible : " + e.Message());
    Tasks.clear();
    return KW_ERR_CONNECTIONLOST;
  }
  return 0;
}

void TKwTaskPoller::Execute() {
  while (!Terminated()) {
    FWake.WaitFor(Interval);
    if (Terminated()) break;
    if (!FSocket->Connected() || (IsIdle && !IsIdle())) continue;
    std::vector<TKwTask> tasks;
    if (PollNow(tasks) != 0) continue;
    for (const TKwTask& t : tasks)
      if (OnTask) OnTask(t);
  }
}
