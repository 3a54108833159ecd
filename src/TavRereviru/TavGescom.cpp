// TavGescom: the window of the demo's commercial-management stand-in,
// "Gestion commerciale (démonstration)", on the database of the host's
// settings, while the host runs:
//   TavGescom /I:<TavRereviru.ini>
// The window of RereviruCommercialScreen.h on the first project whose
// stand-in the host applies (MVAUTOMATE_LOCAL). Ends with 1 when the
// settings or the stand-in cannot be opened, saying why.
#include <iostream>
#include <string>
#include <vector>

#include "RereviruCommercial.h"
#include "RereviruCommercialScreen.h"
#include "RereviruSettings.h"
#include "TavVcl/server/KwDbBackend.h"
#include "platform/gui/Forms.h"

int main(int argc, char** argv) {
  const std::vector<std::string> Args(argv + 1, argv + argc);
  TCommercialStandInDb StandIn;
  try {
    StandIn = OpenHostCommercialStandIn(RereviruIniName(Args));
  } catch (const std::exception& E) {
    std::cerr << "TavGescom : " << E.what() << std::endl;
    return 1;
  }
  Application->Initialize();
  auto* Window = new TFGescom(nullptr, *StandIn.Db, StandIn.Database);
  Application->SetMainForm(Window);
  Window->Show();
  Application->Run();
  delete Window;
  return 0;
}
