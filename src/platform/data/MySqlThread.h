// The per-thread state of the MySQL C API. A thread that called the API
// holds state in the library until it calls mysql_thread_end; the embedded
// server's shutdown (mysql_server_end) waits for every such thread, so a
// thread that may touch a connection ends its state on its way out, most
// simply with a TMySqlThreadScope as the first local of its body.
#pragma once

// Registers the thread end of a loaded library (TMySqlApi::Load does it).
void MySqlRegisterThreadEnd(void (*ThreadEnd)());

// Ends the calling thread's state in every library loaded so far. Harmless
// on a thread that never used the API, and when called twice.
void MySqlThreadEnd();

// Calls MySqlThreadEnd when the scope ends.
class TMySqlThreadScope {
public:
  TMySqlThreadScope() = default;
  ~TMySqlThreadScope() { MySqlThreadEnd(); }
  TMySqlThreadScope(const TMySqlThreadScope&) = delete;
  TMySqlThreadScope& operator=(const TMySqlThreadScope&) = delete;
};
