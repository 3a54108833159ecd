// Windows of the platform's control tests: a parent control at a fixed size
// that controls are added to, an event loop run until a condition holds, and
// a designer hook that does nothing.
#pragma once

#include <chrono>
#include <thread>

#include "platform/gui/DesignHook.h"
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

// A designer hook that does nothing: tests override what they look at.
class TNullDesignerHook : public IDesignerHook {
 public:
  void Modified() override {}
  void Notification(TComponent*, TOperation) override {}
  bool IsDesignMsg(TControl*, TMessage&) override { return false; }
  void PaintGrid() override {}
  void ValidateRename(TComponent*, const std::string&, const std::string&) override {}
  std::string UniqueName(const std::string&) override { return {}; }
  TComponent* GetRoot() override { return nullptr; }
  TForm* GetCustomForm() override { return nullptr; }
  void SetCustomForm(TForm*) override {}
  bool GetIsControl() override { return true; }
  void SetIsControl(bool) override {}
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
