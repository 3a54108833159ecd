// The post-login steps. The steps that need only the run time are done
// here: the automatic-run flag, the date of creation of the day, the menu
// bar of the selected menu (while no ribbon replaces it) and the end of an
// automatic run. The others are filled by the units that own their work.
#include "MVProd/shell/MvPostLogin.h"

#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwMainMenu.h"
#include "TavVcl/session/KwRtMenus.h"
#include "TavVcl/session/KwRtProcs.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

std::vector<std::string> PostLoginTrace;

namespace {

bool AutoRun = false;

std::vector<TMvPostLoginStep> MakeSteps() {
  std::vector<TMvPostLoginStep> s;
  auto add = [&s](const char* name, std::function<void(TForm*)> run = {}) { s.push_back({name, std::move(run)}); };
  add("AutoRunFlag", [](TForm*) { AutoRun = CommandLine && !CommandLine->Values("LctAuto").empty(); });
  for (const char* name : {"SitePresence", "SiteChoice", "DbVersion", "StructureCheck", "SessionContext", "ExemptTax",
                           "Units", "VatRegime", "Migration", "PartnerDepot", "PartnerCompanies", "DefaultRule",
                           "ActionExecute", "GridLayouts", "Scheduler"})
    add(name);
  add("LitDatCre", [](TForm*) { PAR_I.PutItem("LIT_DATCRE", Trunc64(Now())); });
  add("CollaboratorNames");
  add("SessionContext2");
  add("AutoRun");
  add("Menus", [](TForm* MainWindow) {
    if (MainWindow && PAR_S.GetItem("USER_TASK") != "DIFF" && !KwSelectedMenuText.empty())
      BuildMenuBar(MainWindow, KwSelectedMenuText);
  });
  add("Terminate", [](TForm*) {
    if (AutoRun) Application->Terminate();
  });
  add("SessionContext3");
  return s;
}

}  // namespace

std::vector<TMvPostLoginStep>& PostLoginSteps() {
  static std::vector<TMvPostLoginStep> steps = MakeSteps();
  return steps;
}

TMvPostLoginStep* PostLoginStep(const std::string& Name) {
  for (TMvPostLoginStep& s : PostLoginSteps())
    if (s.Name == Name) return &s;
  return nullptr;
}

void InitMainWindow(TForm* MainWindow) {
  PostLoginTrace.clear();
  for (TMvPostLoginStep& s : PostLoginSteps()) {
    if (!s.Run) continue;
    PostLoginTrace.push_back(s.Name);
    Logger()->Information("InitMainWindow", s.Name);
    s.Run(MainWindow);
  }
}
