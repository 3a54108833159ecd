// Child processes: start a program with an argument vector (no shell),
// working folder and environment; capture standard output and error
// together without blocking the child; wait with a time-out; exit code;
// terminate, kill, suspend and resume.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Threads.h"

// Start could not make the pipe of a captured stream (Stream: 1 standard
// output, 2 standard error).
class EProcessPipeError : public EOSError {
public:
  EProcessPipeError(std::string message, int errorCode, int stream)
      : EOSError(std::move(message), errorCode), Stream(stream) {}
  const char* ClassName() const override { return "EProcessPipeError"; }
  int Stream;
};

class TProcess {
public:
  TProcess();
  // A child still running is left running; it is reaped in the background.
  ~TProcess();
  TProcess(const TProcess&) = delete;
  TProcess& operator=(const TProcess&) = delete;

  // Set before Start.
  std::string Program;                  // a path, or a name looked up in PATH
  std::vector<std::string> Arguments;   // argv[1..], passed as they are
  std::string Directory;                // working folder; empty: the caller's
  // "NAME=value" entries that replace or add to the inherited environment
  // ("NAME" alone removes the variable).
  std::vector<std::string> Environment;
  bool InheritEnvironment = true;
  bool CaptureOutput = false;           // standard output into StdOut()
  bool CaptureError = false;            // standard error into StdErr()
  // Standard output into this file when not captured: created anew, or
  // appended to with AppendOutput.
  std::string OutputFile;
  bool AppendOutput = false;
  bool NullInput = false;               // standard input from /dev/null

  // Starts the child; raises EOSError naming the program when it cannot be
  // started (missing program, bad folder). The child leads its own process
  // group, so Terminate and Kill reach what it started too.
  void Start();
  // Waits until the child has ended, draining the captured pipes meanwhile
  // (call it, with any time-out, while a capturing child runs). True when
  // the child has ended; false on time-out.
  bool WaitFor(uint32_t timeoutMs = INFINITE);
  bool Running();
  int ProcessId() const;

  // Exit status once ended: the code given to exit(); 128 + the signal
  // number when a signal ended it; -1 before the end.
  int ExitCode() const;
  int TermSignal() const;  // 0 unless a signal ended it

  // Everything captured so far.
  const std::string& StdOut() const;
  const std::string& StdErr() const;
  // What was captured since the previous call.
  void TakeNewOutput(std::string& output, std::string& error);

  bool Terminate();  // SIGTERM to the child's group
  bool Kill();       // SIGKILL to the child's group
  bool Suspend();    // SIGSTOP
  bool Resume();     // SIGCONT

private:
  struct Impl;
  std::unique_ptr<Impl> FImpl;
};

// Process helpers for processes started elsewhere (by id).
bool ProcessExists(int pid);
// SIGTERM, or SIGKILL with force.
bool TerminateProcessById(int pid, bool force);
// Waits until the process has ended; true when it did within the time.
bool WaitForProcessExit(int pid, uint32_t timeoutMs);
