// The connections of the kit's listener. One thread waits on every
// connection at once (epoll): it accepts them, reads each request whole,
// its line and headers and then its body, each against its deadline, and
// only then hands it to the pool of request threads; it writes the answer
// back as the browser takes it. A connection that is silent, that trickles
// its bytes or keeps its body back, or that idles between two requests,
// costs a socket and a buffer, never a request thread, and is closed when
// its deadline passes. An address holds a bounded number of connections
// (those beyond are closed at once) and of requests in the pool at once
// (the others wait their turn), so that no address takes every thread from
// the others. With a certificate and its key the connections speak TLS.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace qrt {

struct TIWListenerSettings {
  std::string Address = "0.0.0.0";
  int Port = 8888;  // 0: a free port chosen by the system
  int Workers = 32;
  // The request line and headers, and the body read for a request; a
  // longer body is read and dropped (up to DropLimit, beyond which the
  // connection closes once answered) and the request goes without it.
  size_t HeadLimit = 16 * 1024;
  size_t BodyLimit = 256 * 1024;
  size_t DropLimit = 16 * 1024 * 1024;
  // From the first byte of a request (from its connection for the first
  // one) to the end of its headers; from there to the end of its body; the
  // wait for the next request on a kept connection; the writing of an
  // answer.
  std::chrono::milliseconds HeadTimeout{10000}, BodyTimeout{30000}, IdleTimeout{5000}, WriteTimeout{30000};
  int MaxRequestsPerConnection = 1000;
  // Connections of one address at once; requests of one address in the
  // pool at once (0: half the pool); connections in all.
  int MaxPerAddress = 64;
  int MaxBusyPerAddress = 0;
  int MaxConnections = 8192;
  // PEM files; both set: TLS.
  std::string CertificateFile, KeyFile;
};

// A request as it came: its line and headers (the final blank line
// included), its body (empty when Dropped: it was longer than BodyLimit),
// the peer.
struct TIWRequestBytes {
  std::string Head, Body;
  bool Dropped = false;
  std::string RemoteAddress;
  int RemotePort = 0;
  std::string LocalAddress;
  int LocalPort = 0;
};

// The answer's bytes, and whether the connection closes once they are sent.
struct TIWAnswerBytes {
  std::string Bytes;
  bool Close = false;
};

// Runs on a request thread; Close tells that the connection closes after
// this answer (its last request, or the listener stops).
using TIWRequestHandler = std::function<TIWAnswerBytes(const TIWRequestBytes& Request, bool Close)>;

class TIWListener {
 public:
  // Raises std::runtime_error when the certificate or its key cannot be read.
  TIWListener(TIWListenerSettings Settings, TIWRequestHandler Handler);
  ~TIWListener();
  TIWListener(const TIWListener&) = delete;
  TIWListener& operator=(const TIWListener&) = delete;

  // Binds and listens; answers the port. Raises std::runtime_error when
  // the address or port cannot be bound.
  int Bind();
  // Serves until Stop (binds first when not bound yet).
  void Run();
  void Stop();
  bool Running() const;
  bool Tls() const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> F;
};

}  // namespace qrt
