// The application object: the Qt application and its event loop, the
// exception report at the dispatch boundary, and the main-thread wake-up of
// Synchronize.
#pragma once

#include <exception>
#include <functional>
#include <string>

#include "platform/rtl/Classes.h"

using TExceptionEvent = std::function<void(TObject* Sender, const std::exception& E)>;

class TApplication : public TObject {
 public:
  TApplication();
  ~TApplication() override;

  // Creates the Qt application when none exists and hooks the Synchronize
  // wake-up into its event loop. Every control creates it on first use.
  void Initialize();
  // Runs the pending events (and waiting Synchronize calls), then returns.
  void ProcessMessages();
  // Runs the event loop until Terminate.
  void Run();
  void Terminate();
  bool Terminated() const { return FTerminated; }
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& value) { FTitle = value; }

  // Reports the exception being handled: EAbort is silent; others go to
  // OnException when assigned, else to ShowException.
  void HandleException(TObject* Sender);
  void ShowException(const std::exception& E);

  TExceptionEvent OnException;

 private:
  bool FTerminated = false;
  std::string FTitle;
};

// The process's application object.
extern TApplication* Application;
