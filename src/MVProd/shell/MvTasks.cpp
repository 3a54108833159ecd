// The deferred-task rows: the new row's defaults and the writers' check.
#include "MVProd/shell/MvTasks.h"

#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

void TaskAfterInsert(TKwCustomQuery& Tasks) {
  Tasks.Field("TSK_USERID")->SetAsString(PAR_S["USERNAME"]);
  Tasks.Field("TSK_DATDEB")->SetAsString(FormatDateTime("yyyymmddhhnnss", Now()));
  Tasks.Field("TSK_VALIDITY")->SetAsInt64(60);
}

void CheckTaskWrite() {
  if (!PAR_B["USER_ADMIN"]) MsgAbort("Les tâches différées ne sont modifiables que par un administrateur");
}
