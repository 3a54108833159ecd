// The post-login steps. Filled here: the automatic-run flag, the company
// and site presence with the site choice, the database version, the three
// session-context loads, the exempt tax, the units and the VAT regime made
// once, the partner's default depot and companies, the default management
// rule, the command-line action, the grid layouts (MvUserSettings), the
// task client's scheduler, the date of creation of the day, the
// collaborators' display names, the client's menus (the ribbon, or the
// task user's administration bar) and the end of an automatic run.
#include "MVProd/shell/MvPostLogin.h"

#include <memory>

#include "MVProd/shell/MvActions.h"
#include "MVProd/shell/MvClientMenus.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvMigration.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvTaskRunner.h"
#include "MVProd/shell/MvUserSettings.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwMainMenu.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtMenus.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwScheduler.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

std::vector<std::string> PostLoginTrace;

namespace {

bool AutoRun = false;

int RowCount(const TSqlText& Sql) {
  std::unique_ptr<TKwQuery> q = QueryExec(Sql);
  return q ? q->RowCount : 0;
}

void SitePresence() {
  if (RowCount("SELECT SOC_ID FROM TBLsociete") == 0 || RowCount("SELECT SIT_ID FROM TBLsite") == 0) {
    PAR_B.PutItem("CAN_CHANGE_SITE", true);
    PAR_B.PutItem("AUTO_OPEN_CHANGE_SITE", true);
  }
}

void SiteChoice() {
  if (!PAR_B["AUTO_OPEN_CHANGE_SITE"]) return;
  TForm* form = OpenForm("FRMlogin2", "Modal=True;Visible=False");
  if (!form) return;
  std::unique_ptr<TForm> owned(form);
  form->SetBorderIcons({});
  form->ShowModal();
}

// The row of Table whose Code column is Code, inserted with Values when
// missing; its identifier.
int64_t EnsureRow(const char* Table, const char* Prefix, const std::string& Code,
                  const std::vector<std::pair<const char*, std::string>>& Values) {
  TKwCustomQuery q(nullptr);
  const std::string codeColumn = std::string(Prefix) + "CODE";
  q.OpenQuery(SqlFormat("SELECT * FROM %s", {TSqlText::Trusted(Table)}, SessionEngine));
  if (!q.Seek(SqlFormat("%s=%s", {TSqlText::Trusted(codeColumn), Code}, SessionEngine))) {
    q.Insert();
    q.Field(codeColumn)->SetAsString(Code);
    for (const auto& [column, value] : Values) q.Field(column)->SetAsString(value);
    q.Post();
    return static_cast<int64_t>(q.LastPostID);
  }
  return StrToInt64Def(q.Field(std::string(Prefix) + "ID")->GetAsString(), 0);
}

void ExemptTax() {
  if (PAR_I["TAX_IDEXO"] != 0) return;
  PAR_I.PutItem("TAX_IDEXO", EnsureRow("TBLtaxe", "TAX_", "EXO", {{"TAX_DESI", "Exonération"}}));
  QueryExec(SqlFormat("UPDATE TBLsite SET SIT_TAX_IDEXO=%d WHERE SIT_ID=%d", {PAR_I["TAX_IDEXO"], PAR_I["GP_SITID"]},
                      SessionEngine));
}

void Units() {
  struct TUnit {
    const char *Code, *Desi, *Param;
  };
  for (const TUnit& u : {TUnit{"HC", "Heure Centième", "HC_UNI_ID"}, TUnit{"U", "Unité", "U_UNI_ID"},
                         TUnit{"EUR", "Euro", "EUR_UNI_ID"}})
    PAR_I.PutItem(u.Param, EnsureRow("TBLunite", "UNI_", u.Code, {{"UNI_DESI", u.Desi}, {"UNI_ARRO", "4"}}));
}

void VatRegime() { PAR_I.PutItem("TVA_RTV_ID", EnsureRow("TBLregtva", "RTV_", "TVA", {{"RTV_DESI", "TVA"}})); }

void ActionExecute() {
  const std::string name = CommandLine ? CommandLine->Values("ActionExecute") : std::string();
  if (!name.empty()) ExecuteActionByName(name);
}

// A task client runs the due tasks every 5 seconds; the task user sees the
// administration menu and the task list, unless this is an automatic run.
void Scheduler() {
  const bool taskUser = PAR_S["USER_TASK"] == "DIFF";
  if (!PAR_B["SCHEDULER"] && !taskUser) return;
  PAR_I.PutItem("SchedulerInterval", 5);
  // Only the dispatcher's codes run; the scheduler compares them without
  // case, the dispatcher exactly.
  SetSchedulerProc(RunTask, TaskCodes());
  if (!taskUser || AutoRun) return;
  ChangeMainMenu("ADM");
  OpenForm("FRMtask", "Filter=TSK_SUSPENDED=\"\"");
}

// "COL" + the five-digit selection index: the collaborator's first name and
// name, which decode the user codes of record stamps.
void CollaboratorNames() {
  const TKwSqlDialect& dialect = SqlDialect(SessionEngine);
  const TSqlText name = dialect.Concat({"COALESCE(COL_PRENOM,'')", dialect.Literal(" "), "COALESCE(COL_NOM,'')"});
  std::unique_ptr<TKwQuery> q = QueryExec(SqlFormat(
      "SELECT COL_INDSEL, %s FROM TBLcollaborat WHERE COL_TIE_ID=0 AND COL_LOGNAME<>%s AND COL_INDSEL>0",
      {name, ""}, SessionEngine));
  for (int row = 0; q && row < q->RowCount; ++row)
    PAR_S.PutItem("COL" + ZG(q->Column(0, row)->AsInt64(), 5, '0'), q->GetValues(1, row));
}

std::vector<TMvPostLoginStep> MakeSteps() {
  std::vector<TMvPostLoginStep> s;
  auto add = [&s](const char* name, std::function<void(TForm*)> run = {}) { s.push_back({name, std::move(run)}); };
  auto context = [](TForm* MainWindow) { InitSessionContext(MainWindow); };
  add("AutoRunFlag", [](TForm*) { AutoRun = CommandLine && !CommandLine->Values("LctAuto").empty(); });
  add("SitePresence", [](TForm*) { SitePresence(); });
  add("SiteChoice", [](TForm*) { SiteChoice(); });
  add("DbVersion", [](TForm*) { DbTblVersion = ReadDatabaseVersion(); });
  add("StructureCheck");
  add("SessionContext", context);
  add("ExemptTax", [](TForm*) { ExemptTax(); });
  add("Units", [](TForm*) { Units(); });
  add("VatRegime", [](TForm*) { VatRegime(); });
  add("Migration");
  add("PartnerDepot", [](TForm*) {
    if (MvLinkActive && ShellServices().MvImportDepots)
      PAR_I.PutItem("MVDEPID", ShellServices().MvImportDepots());
  });
  // Its answer is not read.
  add("PartnerCompanies", [](TForm*) {
    if (MvLinkActive && ShellServices().MvCall) ShellServices().MvCall("MV_Import", "Table=SOC");
  });
  add("DefaultRule", [](TForm*) {
    PAR_I.PutItem("RGE_ID_DEF", QueryId("SELECT RGE_ID FROM TBLreggest WHERE RGE_ISDEFAUT=%s", {"X"}));
  });
  add("ActionExecute", [](TForm*) { ActionExecute(); });
  add("GridLayouts", [](TForm*) { LoadGridLayouts(); });
  add("Scheduler", [](TForm*) { Scheduler(); });
  add("LitDatCre", [](TForm*) { PAR_I.PutItem("LIT_DATCRE", Trunc64(Now())); });
  add("CollaboratorNames", [](TForm*) { CollaboratorNames(); });
  add("SessionContext2", context);
  add("AutoRun");
  add("Menus", [](TForm* MainWindow) { BuildClientMenus(MainWindow); });
  add("Terminate", [](TForm*) {
    if (AutoRun) Application->Terminate();
  });
  add("SessionContext3", context);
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
