// The OF change and cancellation tasks.
#include "MVProd/shell/MvOFTasks.h"

#include <memory>
#include <string>

#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvDecomposeOF.h"
#include "MVProd/shell/MvTaskRunner.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUetatligof();

namespace {

// The OF line of Id, open; nullptr when there is none.
std::unique_ptr<TKwCustomQuery> OpenOF(int32_t Id) {
  if (Id == 0) return nullptr;
  auto q = std::make_unique<TKwCustomQuery>(nullptr);
  q->OpenQuery(SqlFormat("SELECT * FROM TBLligcomde WHERE CDL_ID=%d", {Id}, SessionEngine));
  if (q->GetReccount() == 0) return nullptr;
  return q;
}

// The OF's state (an enumeration column, read as its number).
int64_t OFState(TKwCustomQuery& OF) { return StrToInt64Def(OF.Field("CDL_ETATOF")->GetAsString(), 0); }

// A date item: 0 when empty or not a date.
TDateTime DateItem(const TMvTaskItems& Items, const char* Name) {
  TDateTime d = 0;
  const std::string text = Trim(Items.Get(Name));
  if (text.empty() || !TryStrToDateTime(text, d)) return 0;
  return d;
}

struct TOFTasksRegistrar {
  TOFTasksRegistrar() {
    RegisterTaskHandler("OFM", [](const TMvTaskCall& Call) { TaskModifyOF(Call.TaskId); });
    RegisterTaskHandler("OFA", [](const TMvTaskCall& Call) { TaskCancelOF(Call.TaskId); });
  }
} OFTasksRegistrar;

}  // namespace

void TaskModifyOF(int32_t TaskId) {
  TMvTaskRow row(TaskId);
  const TMvTaskItems items = row.Items();
  const int32_t id = TaskOFId(items);
  const double qty = items.Get("CDL_QTCOM").empty() ? 0 : StrToFloatLoose(items.Get("CDL_QTCOM"));
  const TDateTime date = items.Get("CDL_DATNEG").empty() ? 0 : DateItem(items, "CDL_DATNEG");
  std::unique_ptr<TKwCustomQuery> of = OpenOF(id);
  std::string errors;
  if (!of)
    AddRefusal(errors, "OF inconnu");
  else if (OFState(*of) == ENUetatligof()->GetIntVal("S"))
    AddRefusal(errors, "OF soldé, modif interdite");
  if (!errors.empty()) {
    row.Refuse(errors);
    return;
  }
  const double qtOld = of->Field("CDL_QTCOM")->GetAsDouble();
  const TDateTime dtOld = of->Field("CDL_DATNEG")->GetAsDateTime();
  of->Edit();
  if (qty != 0) of->Field("CDL_QTCOM")->SetAsDouble(qty);
  if (date != 0) of->Field("CDL_DATNEG")->SetAsDateTime(date);
  of->Post();
  DecomposeOF("M", id, false, false, qtOld, qty != 0 ? qty : qtOld, dtOld, date != 0 ? date : dtOld);
  row.SetResult(Format("CDL_ID=%d|CDL_CODE=%s", {id, items.Get("CDL_CODE")}));
}

void TaskCancelOF(int32_t TaskId) {
  TMvTaskRow row(TaskId);
  const TMvTaskItems items = row.Items();
  const int32_t id = TaskOFId(items);
  std::unique_ptr<TKwCustomQuery> of = OpenOF(id);
  std::string errors;
  if (!of)
    AddRefusal(errors, "OF inconnu");
  else if ((OFState(*of) & ENUetatligof()->GetIntVal("D")) == 0)
    AddRefusal(errors, "OF commencé, annulation interdite");
  if (!errors.empty()) {
    row.Refuse(errors);
    return;
  }
  const std::string code = of->Field("CDL_CODE")->GetAsString();
  of->Close();
  DecomposeOF("S", id, true, false, 0, 0, 0, 0);
  // The OF line goes once: whatever the deletion of its family left of it.
  QueryExec(SqlFormat("DELETE FROM TBLligcomde WHERE CDL_ID=%d", {id}, SessionEngine));
  row.SetResult(Format("CDL_CODE=%s", {code}));
}
