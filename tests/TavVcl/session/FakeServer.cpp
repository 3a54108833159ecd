#include "FakeServer.h"

class TFakeThread : public TKwServerThread {
public:
  TFakeThread(TFakeServer* Fake, TKwServerSocket* Server, int Socket, const std::string& Ip)
      : TKwServerThread(Server, Socket, Ip), FFake(Fake) {}

protected:
  void ProcessMessage(TKwMessage& Request, TKwMessage& Answer) override {
    std::lock_guard<std::mutex> g(FFake->FLock);
    FFake->FRequests.push_back(Request);
    if (FFake->FScript.empty()) {
      if (FFake->FResponder) {
        TKwMessage r = Request;
        r.Rewind();
        FFake->FResponder(r, Answer);
      }
      return;
    }
    auto [result, fill] = FFake->FScript.front();
    FFake->FScript.pop_front();
    Answer.Prepare(result);
    if (fill) fill(Answer);
  }

private:
  TFakeServer* FFake;
};

TFakeServer::TFakeServer() {
  FServer.SetPort(0);
  FServer.ThreadClass = [this](TKwServerSocket* s, int sock, const std::string& ip) {
    return std::unique_ptr<TKwServerThread>(new TFakeThread(this, s, sock, ip));
  };
  FServer.SetActive(true);
  FClient.Host = "127.0.0.1";
  FClient.Port = FServer.BoundPort();
  FClient.ReadTimeout = 10000;
  FClient.Open();
}

TFakeServer::~TFakeServer() {
  FClient.Close();
  FServer.SetActive(false);
}

void TFakeServer::Answer(int Result, std::function<void(TKwMessage&)> Fill) {
  std::lock_guard<std::mutex> g(FLock);
  FScript.emplace_back(Result, std::move(Fill));
}

void TFakeServer::Respond(std::function<void(TKwMessage&, TKwMessage&)> Responder) {
  std::lock_guard<std::mutex> g(FLock);
  FResponder = std::move(Responder);
}

std::vector<TKwMessage> TFakeServer::Requests() {
  std::lock_guard<std::mutex> g(FLock);
  std::vector<TKwMessage> r = FRequests;
  for (auto& m : r) m.Rewind();
  return r;
}
