#include "platform/gui/Forms.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMetaObject>

#include "platform/gui/ControlsQt.h"
#include "platform/os/DebugOutput.h"
#include "platform/rtl/Threads.h"

TApplication* Application = new TApplication();

TApplication::TApplication() = default;
TApplication::~TApplication() = default;

void TApplication::Initialize() {
  EnsureQtApplication();
  static bool hooked = false;
  if (hooked) return;
  hooked = true;
  // Waiting Synchronize calls run from the Qt loop; the lambda is posted to
  // the application object, which lives on the main thread.
  WakeMainThread = [] {
    if (QCoreApplication* app = QCoreApplication::instance())
      QMetaObject::invokeMethod(
          app, [] { CheckSynchronize(0); }, Qt::QueuedConnection);
  };
}

void TApplication::ProcessMessages() {
  Initialize();
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  CheckSynchronize(0);
}

void TApplication::Run() {
  Initialize();
  while (!FTerminated) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

void TApplication::Terminate() {
  FTerminated = true;
  if (auto* d = QAbstractEventDispatcher::instance()) d->wakeUp();
}

void TApplication::HandleException(TObject* Sender) {
  std::exception_ptr e = std::current_exception();
  if (!e) return;
  try {
    std::rethrow_exception(e);
  } catch (const EAbort&) {
  } catch (const std::exception& ex) {
    if (OnException)
      OnException(Sender, ex);
    else
      ShowException(ex);
  } catch (...) {
    Exception ex("Exception inconnue");
    if (OnException)
      OnException(Sender, ex);
    else
      ShowException(ex);
  }
}

void TApplication::ShowException(const std::exception& E) {
  OutputDebugString(std::string("Exception: ") + E.what());
}
