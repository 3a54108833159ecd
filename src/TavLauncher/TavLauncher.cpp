// TavLauncher: installs and starts a client program (LauncherUpdate.h).
// With a display it shows its window while it installs; without one it
// reports on standard output and opens nothing.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "LauncherUpdate.h"
#include "LauncherWindow.h"
#include "platform/gui/Desktop.h"

namespace {
class TConsoleUi : public TLauncherUi {
public:
  void Installing(const std::string&) override {}
  void Installed() override {}
  void Open(const std::string& File, const std::string&) override { std::cout << "A ouvrir : " << File << std::endl; }
};
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> Args(argv + 1, argv + argc);
  std::unique_ptr<TLauncherUi> Ui;
  if (DisplayAvailable()) Ui = std::make_unique<TLauncherWindow>();
  else Ui = std::make_unique<TConsoleUi>();
  return RunLauncher(Args, *Ui);
}
