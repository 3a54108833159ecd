// A scripted peer for frame-level tests of the client socket: a real
// listening socket on loopback that records every request it receives and
// answers each with the next scripted answer (result 0 and no fields when
// the script is empty).
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "TavVcl/server/KwSckt.h"

class TFakeServer {
public:
  TFakeServer();
  ~TFakeServer();
  // A client socket connected to this peer (owned by the fake).
  TKwClientSocket* Client() { return &FClient; }
  // Queues an answer: Fill writes its fields after Result.
  void Answer(int Result, std::function<void(TKwMessage&)> Fill = {});
  // Answers the requests that find the script empty (result 0 unless the
  // responder prepares another).
  void Respond(std::function<void(TKwMessage& Request, TKwMessage& Answer)> Responder);
  // The requests received so far, rewound to their first field.
  std::vector<TKwMessage> Requests();

private:
  friend class TFakeThread;
  TKwServerSocket FServer;
  TKwClientSocket FClient;
  std::mutex FLock;
  std::deque<std::pair<int, std::function<void(TKwMessage&)>>> FScript;
  std::vector<TKwMessage> FRequests;
  std::function<void(TKwMessage&, TKwMessage&)> FResponder;
};
