// The automatic run and its post-login step.
#include "MVProd/shell/MvAutoLaunch.h"

#include <memory>
#include <vector>

#include "MVProd/shell/MvBatchTasks.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvListTools.h"
#include "MVProd/shell/MvPostLogin.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvTaskRunner.h"
#include "MVProd/shell/MvUtils.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwText.h"
#include "MVProd/shell/MvMailAccount.h"
#include "TavVcl/server/KwMail.h"
#include "TavVcl/session/KwRtProcs.h"
#include "platform/os/Files.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

std::string AutoLaunchLogFile() { return UserDataFolder() + "/LctAuto.log"; }

namespace {

void Log(const std::string& File, const std::string& Text) { LogTimestampedLine(File, "a", Text); }

// Runs Service with Args, or logs that it is not in the program.
template <class TService, class... TArgs>
void RunOrLog(const std::string& File, const TService& Service, TArgs&&... Args) {
  if (Service) Service(std::forward<TArgs>(Args)...);
  else Log(File, NotInstalledText(Service));
}

void MailLog(const std::string& File) {
  TKwMailAccount account;
  if (!CompanyMailAccount(account)) return;
  std::vector<std::string> attachments;
  if (FileExists(File)) attachments.push_back(File);
  std::string error;
  SendMail("Traitements différés", "Traitement terminé", account.Server, account.User, account.Sender,
           account.Password, PAR_S["SOC_MAILTO"], PAR_S["SOC_MAILCC"], PAR_S["SOC_MAILCCI"], attachments,
           account.Port, error);
}

struct TAutoLaunchRegistrar {
  TAutoLaunchRegistrar() {
    PostLoginStep("AutoRun")->Run = [](TForm*) {
      const std::string treatments = CommandLine ? CommandLine->Values("LctAuto") : std::string();
      if (!treatments.empty()) RunAutoLaunch(treatments, CommandLine->Values("LctParam"));
    };
  }
} AutoLaunchRegistrar;

}  // namespace

bool RunAutoLaunch(const std::string& Treatments, const std::string& Params) {
  const std::string file = AutoLaunchLogFile();
  const TMvTaskItems params(Params, "|");
  const std::unique_ptr<TLoadLig> list = LoadLig(Treatments, "|");
  TMvShellServices& s = ShellServices();
  for (int i = 0; i < list->Count(); ++i) {
    const std::string item = (*list)[i];
    if (SameText(item, "CBN")) {
      Log(file, "Lancement CBN");
      RunOrLog(file, s.RunCbnCalc, 0, file);
    } else if (SameText(item, "PURGEARTICLE")) {
      Log(file, "Lancement Purge article orphelin");
      if (MvLinkActive) RunOrLog(file, s.MvPurgeArticles);
    } else if (SameText(item, "VERIFSTOCK")) {
      Log(file, "Lancement VERIFSTOCK");
      if (MvLinkActive) RunOrLog(file, s.MvImportAllAndVerify, false);
    } else if (SameText(item, "ZAT_IMPORT")) {
      Log(file, "Lancement ZAT_IMPORT");
      RunOrLog(file, s.ImportTimeCapture, params.Get("FIC"), params.Get("SEP"), params.Int("LIGDEB"),
               params.Int("CYCLELIBERATION"), 0, file, params.Flag("ARCHIVE"));
    }
  }
  Log(file, "Fin trait auto");
  MailLog(file);
  return true;
}
