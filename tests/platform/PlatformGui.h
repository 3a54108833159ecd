// Windows of the platform's control tests: a parent control at a fixed size
// that controls are added to, and an event loop run until a condition holds.
#pragma once

#include <chrono>
#include <thread>

#include "platform/gui/Forms.h"

namespace platformtest {

struct Window {
  TWinControl form{nullptr};
  Window() {
    Application->Initialize();
    form.SetBounds(0, 0, 400, 300);
  }
  template <class T>
  T* Add(int x, int y, int w, int h) {
    auto* c = new T(&form);
    c->SetParent(&form);
    c->SetBounds(x, y, w, h);
    return c;
  }
  void Show() { form.Show(); }
};

// Runs events until done() or about ms milliseconds passed.
template <class F>
bool RunUntil(F done, int ms = 2000) {
  for (int i = 0; i < ms / 5 && !done(); ++i) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

}  // namespace platformtest
