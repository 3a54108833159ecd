// The application studio TavStudio, its program block: the start, the
// splash "Connexion en cours ...", the main window, whose start-up logs an
// administrator in to the project, then the event loop until the window
// closes. A refused login ends with 1 before any window shows.
#include <string>
#include <vector>

#include "TavStudio/main/UMain.h"
#include "TavVcl/controls/KwSplash.h"
#include "TavVcl/session/KwPlugins.h"
#include "platform/gui/Forms.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  Application->Initialize();
  StudioInitialize(arguments);
  Splash("Connexion en cours ...");
  auto* main = new TMain(nullptr);
  Application->SetMainForm(main);
  main->FormCreate(main);
  const bool started = main->Dico() != nullptr;
  if (started && !Application->Terminated()) {
    main->Show();
    Application->Run();
  }
  delete main;
  // The report package goes while the run time it registered with lives.
  UnloadTavReports();
  return started ? 0 : 1;
}
