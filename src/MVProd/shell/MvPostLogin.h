// The post-login set-up of the main window (InitMainWindow): its steps 0
// to 22 run in order, each one an entry of PostLoginSteps. The steps whose
// work is the run time's or the context's are filled here, the partner
// steps too (the exchange area's services, while the link is on); the
// structure check, the migration, the automatic run and the ribbon are
// filled by the units of the shell that own that work, and a step left
// empty is passed over. The names run are kept in
// PostLoginTrace and logged, so that a start can be followed.
#pragma once

#include <functional>
#include <string>
#include <vector>

class TForm;

struct TMvPostLoginStep {
  std::string Name;
  std::function<void(TForm* MainWindow)> Run;
};

// The steps, in their order: "AutoRunFlag", "SitePresence", "SiteChoice",
// "DbVersion", "StructureCheck", "SessionContext", "ExemptTax", "Units",
// "VatRegime", "Migration", "PartnerDepot", "PartnerCompanies",
// "DefaultRule", "ActionExecute", "GridLayouts", "Scheduler", "LitDatCre",
// "CollaboratorNames", "SessionContext2", "AutoRun", "Menus", "Terminate",
// "SessionContext3".
std::vector<TMvPostLoginStep>& PostLoginSteps();
// The step of that name; nullptr when none.
TMvPostLoginStep* PostLoginStep(const std::string& Name);
// The names of the steps run by the last InitMainWindow, in order.
extern std::vector<std::string> PostLoginTrace;

// Runs the steps in order; MainWindow may be nullptr (no caption, no menu
// then). A step that raises ends the set-up there, the error reaching the
// caller.
void InitMainWindow(TForm* MainWindow);
