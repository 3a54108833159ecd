// The batch and print task handlers and their registration under their
// codes.
#include "MVProd/shell/MvBatchTasks.h"

#include <initializer_list>
#include <utility>

#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvDocPrint.h"
#include "MVProd/shell/MvListTools.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvTaskRunner.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwResultSet.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

std::string NotInstalledText(const TMvServiceSlot& Service) {
  return Format("Service %s non installé (%s)", {Service.Name(), AreaFolder(Service.Owner())});
}

std::string CbnTraceFile() { return UserDataFolder() + "/logcbn.txt"; }

void TaskTest(int32_t TaskId) { TMvTaskRow row(TaskId, std::string("OK")); }

void TaskPrintReport(int32_t TaskId) {
  TMvTaskRow row(TaskId);
  const TMvTaskItems items = row.Items();
  const std::string report = items.Get("ETAT"), params = items.Get("PARAM");
  std::string errors;
  if (report.empty()) AddRefusal(errors, "Etat non transmis");
  if (params.empty()) AddRefusal(errors, "Paramètres obligatoires");
  if (!errors.empty()) return row.Refuse(errors);
  row.Close();
  OpenTaskReport(report, params + ";AutoPrint=true;PrintShowDlg=false");
}

void TaskPrintDocument(int32_t TaskId) {
  TMvTaskRow row(TaskId);
  const TMvTaskItems items = row.Items();
  const std::string printer = items.Get("IMPRIMANTE");
  std::string errors;
  if (printer.empty()) AddRefusal(errors, "Imprimante obligatoire");
  int32_t document = 0;
  if (!items.Get("DOC_ID").empty())
    document = QueryInt("SELECT DOC_ID FROM TBLdocument WHERE DOC_ID=%d", {items.Int64("DOC_ID")});
  else if (!items.Get("DOC_NOM").empty())
    document = QueryInt("SELECT DOC_ID FROM TBLdocument WHERE DOC_NOM=%s", {items.Get("DOC_NOM")});
  else
    AddRefusal(errors, "Document non renseigné");
  if (document == 0 && (!items.Get("DOC_ID").empty() || !items.Get("DOC_NOM").empty()))
    AddRefusal(errors, "Document non trouvé");
  if (!errors.empty()) return row.Refuse(errors);
  row.Close();
  std::string error;
  PrintStoredDocument(document, printer, error);
  if (!error.empty()) Logger()->Warning("TaskPrintDocument", error);
}

void TaskRunCbn(int32_t TaskId) {
  TMvTaskRow row(TaskId);
  const auto& cbn = ShellServices().RunCbnCalc;
  if (!cbn) return row.Refuse(NotInstalledText(cbn));
  row.Close();
  // The row is not held during the run; a run that fails or is refused (the
  // MRP lock held elsewhere) leaves its message on the row.
  try {
    cbn(0, CbnTraceFile());
  } catch (const Exception& e) {
    TMvTaskRow(TaskId).Refuse(e.Message());
    throw;
  }
}

void TaskVerifyStock(int32_t TaskId) {
  TMvTaskRow row(TaskId);
  const auto& verify = ShellServices().MvImportAllAndVerify;
  if (!MvLinkActive) return;
  if (!verify) return row.Refuse(NotInstalledText(verify));
  row.Close();
  verify(false);
}

void TaskCalcCostPrices(int32_t TaskId) {
  TMvTaskRow row(TaskId);
  const TMvTaskItems items = row.Items();
  std::string first = items.Get("ARTICLE1"), last = items.Get("ARTICLE2");
  // An open bound reaches the first or the last article code as the
  // database orders them: a fixed text would not (the character of code
  // 255 sorts as "Y" in the server's collation, before the codes from "YA").
  if (first.empty() || last.empty()) {
    auto bounds = QueryExec("SELECT MIN(ART_CODE), MAX(ART_CODE) FROM TBLarticle", {});
    const std::string lowest = bounds->RowCount ? Trim(bounds->GetValues(0, 0)) : std::string();
    const std::string highest = bounds->RowCount ? Trim(bounds->GetValues(1, 0)) : std::string();
    if (first.empty()) first = lowest.empty() ? "0" : lowest;
    if (last.empty()) last = highest.empty() ? "\xC3\xBF" : highest;
  }
  if (ServerTextAfter(first, last)) std::swap(first, last);
  auto flag = [&items](const char* Name) { return items.Get(Name) == "O"; };
  const auto& calc = ShellServices().CalcCostPriceBatch;
  if (!calc) return row.Refuse(NotInstalledText(calc));
  row.Close();
  calc(first, last, PAR_I["GP_SOCMETVAL"], flag("NVPRV"), flag("QTFIXE"), flag("MAJPRV"), flag("MAJPOIDS"));
}

void TaskImportCadences(int32_t TaskId) {
  TMvTaskRow row(TaskId);
  const auto& import = ShellServices().ImportCadenceFiles;
  if (!import) return row.Refuse(NotInstalledText(import));
  std::string message;
  import(message);
  if (message.empty()) row.SetResult("Import terminé");
  else row.Refuse(message);
}

namespace {

struct TBatchTasksRegistrar {
  TBatchTasksRegistrar() {
    for (auto [code, handler] : std::initializer_list<std::pair<const char*, void (*)(int32_t)>>{
             {"TEST_TSK", TaskTest},
             {"IMPRIM", TaskPrintReport},
             {"CBN", TaskRunCbn},
             {"VERIFSTOCK", TaskVerifyStock},
             {"PRXREV", TaskCalcCostPrices},
             {"IMPDOC", TaskPrintDocument},
             {"IMPOCAD", TaskImportCadences}})
      RegisterTaskHandler(code, [handler](const TMvTaskCall& Call) { handler(Call.TaskId); });
  }
} BatchTasksRegistrar;

}  // namespace
