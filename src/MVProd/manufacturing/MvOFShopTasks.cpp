// The OF tasks of the shop floor.
#include "MVProd/manufacturing/MvOFShopTasks.h"

#include <memory>
#include <string>

#include "MVProd/manufacturing/MvOFCreate.h"
#include "MVProd/manufacturing/MvOFLaunch.h"
#include "MVProd/manufacturing/MvOFReceipt.h"
#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvTaskRunner.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwRtItems.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUtypappro();

namespace {

// The article of the items: ART_ID, else ART_CODE; 0 when none.
int32_t TaskArticle(const TMvTaskItems& Items) {
  if (!Items.Get("ART_ID").empty()) return Items.Int("ART_ID");
  const std::string code = Items.Get("ART_CODE");
  return code.empty() ? 0 : QueryInt("SELECT ART_ID FROM TBLarticle WHERE ART_CODE=%s", {code});
}

double Quantity(const TMvTaskItems& Items) {
  const std::string q = Items.Get("CDL_QTCOM");
  return q.empty() ? 0 : StrToFloatLoose(q);
}

// The item of "Name=Value" pieces of Text split at "~"; empty when none.
std::string ResultItem(const std::string& Text, const std::string& Name) {
  return TMvTaskItems(Text, "~").Get(Name);
}

struct TOFShopTasksRegistrar {
  TOFShopTasksRegistrar() {
    RegisterTaskHandler("OFIB", [](const TMvTaskCall& Call) { TaskAddRequirement(Call.TaskId); });
    RegisterTaskHandler("OFSB", [](const TMvTaskCall& Call) { TaskCloseRequirement(Call.TaskId); });
    RegisterTaskHandler("OFLANCE", [](const TMvTaskCall& Call) { TaskLaunchOF(Call.TaskId); });
  }
} OFShopTasksRegistrar;

}  // namespace

void TaskAddRequirement(int32_t TaskId) {
  TMvTaskRow row(TaskId);
  const TMvTaskItems items = row.Items();
  const int32_t header = PAR_I["SOF_TET"];
  const int32_t article = TaskArticle(items);
  const std::string code = items.Get("CDL_CODE");
  int32_t ofLine = 0;
  if (!items.Get("CDL_ID").empty())
    ofLine = QueryInt("SELECT CDL_ID FROM TBLligcomde WHERE CDL_CDL_IDOF=%d AND CDL_SCM_ID=%d",
                      {items.Int("CDL_ID"), header});
  else if (!code.empty())
    ofLine = QueryInt("SELECT CDL_ID FROM TBLligcomde WHERE CDL_CODE=%s AND CDL_SCM_ID=%d", {code, header});
  const double qty = Quantity(items);
  std::string errors;
  if (article == 0) AddRefusal(errors, "Article inconnu");
  if (ofLine == 0) AddRefusal(errors, "OF inconnu");
  if (!errors.empty()) {
    row.Refuse(errors);
    return;
  }
  const int64_t document = QueryInt64("SELECT CDL_CDT_ID FROM TBLligcomde WHERE CDL_ID=%d", {ofLine});
  const int64_t of = QueryInt64("SELECT CDL_CDL_IDOF FROM TBLligcomde WHERE CDL_ID=%d", {ofLine});
  const int64_t parent = QueryInt64("SELECT CDL_CDL_IDPAR FROM TBLligcomde WHERE CDL_ID=%d", {ofLine});
  CreateOFRequirementLine(document, of, article, parent, code, qty);
  row.SetResult(Format("CDL_CODE=%s - Besoin de %g  %s inséré", {code, qty, items.Get("ART_CODE")}));
}

void TaskCloseRequirement(int32_t TaskId) {
  TMvTaskRow row(TaskId);
  const TMvTaskItems items = row.Items();
  const int32_t header = PAR_I["SOF_TET"], requirement = PAR_I["SOF_RES"];
  const int32_t article = TaskArticle(items);
  const std::string code = items.Get("CDL_CODE");
  int32_t of = 0, line = 0;
  if (!items.Get("CDL_ID").empty()) {
    of = QueryInt("SELECT CDL_ID FROM TBLligcomde WHERE CDL_ID=%d AND CDL_SCM_ID=%d", {items.Int("CDL_ID"), header});
    line = QueryInt("SELECT CDL_ID FROM TBLligcomde WHERE CDL_CDL_IDOF=%d AND CDL_SCM_ID=%d AND CDL_ART_ID=%d",
                    {items.Int("CDL_ID"), requirement, article});
  } else if (!code.empty()) {
    of = QueryInt("SELECT CDL_ID FROM TBLligcomde WHERE CDL_CODE=%s AND CDL_SCM_ID=%d", {code, header});
    line = QueryInt("SELECT CDL_ID FROM TBLligcomde WHERE CDL_CODE=%s AND CDL_SCM_ID=%d AND CDL_ART_ID=%d",
                    {code, requirement, article});
  }
  std::string errors;
  if (of == 0)
    AddRefusal(errors, "OF inconnu");
  else if (line == 0)
    AddRefusal(errors, "Besoin inconnu");
  if (!errors.empty()) {
    row.Refuse(errors);
    return;
  }
  const std::string lineCode = QueryValue("SELECT CDL_CODE FROM TBLligcomde WHERE CDL_ID=%d", {line});
  SoldeRequirementLine(line, true);
  row.SetResult(Format("CDL_CODE=%s - Besoin %s soldé", {lineCode, items.Get("ART_CODE")}));
}

void TaskLaunchOF(int32_t TaskId) {
  TMvTaskRow row(TaskId);
  const TMvTaskItems items = row.Items();
  const int32_t header = PAR_I["SOF_TET"];
  const int64_t bought = ENUtypappro()->GetIntVal("CPR");
  int32_t of = 0;
  if (!items.Get("CDL_ID").empty())
    of = QueryInt("SELECT CDL_ID FROM TBLligcomde WHERE CDL_ID=%d AND CDL_SCM_ID=%d AND CDL_TYPAPPRO<>%d",
                  {items.Int("CDL_ID"), header, bought});
  else if (!items.Get("CDL_CODE").empty())
    of = QueryInt("SELECT CDL_ID FROM TBLligcomde WHERE CDL_CODE=%s AND CDL_SCM_ID=%d AND CDL_TYPAPPRO<>%d",
                  {items.Get("CDL_CODE"), header, bought});
  std::string errors;
  if (of == 0) AppendMessage(errors, "OF inconnu");
  if (errors.empty()) {
    std::string result;
    LaunchOFFromEntry(of, "TSK", result, Quantity(items));
    if (ResultItem(result, "RET") == "NO") AppendMessage(errors, ResultItem(result, "MESS"));
  }
  if (!errors.empty()) {
    row.Refuse(errors);
    return;
  }
  row.SetResult("Lancement OF réussi avec succès");
}
