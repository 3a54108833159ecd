// The deferred-tasks screen: its class, the list's columns and the
// task rules wired to the table's events.
#include "MVProd/shell/UFRMtask.h"

#include "MVProd/shell/MvPlainList.h"
#include "MVProd/shell/MvTasks.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"

namespace {

const bool kFRMtaskRegistered = RegisterShellForm(TFRMtask::StaticClass());

}  // namespace

TAV_DEFINE_COMPONENT(TFRMtask, TKwBaseForm, m) {
  m.Field("TBLtask", &TFRMtask::TBLtask);
  m.Field("DBR1", &TFRMtask::DBR1);
  m.Method("FRMtaskCreate", &TFRMtask::FRMtaskCreate);
  m.Method("TBLtaskAfterInsert", &TFRMtask::TBLtaskAfterInsert);
  m.Method("TBLtaskBeforeWrite", &TFRMtask::TBLtaskBeforeWrite);
}

void TFRMtask::FRMtaskCreate(TObject*) {
  DBR1->SetColDef(
      "0~Action~98~TSK_ACTION~Où ?~56~TSK_USERID~Date début~92~TSK_DATDEB~Périodicité~98~TSK_PERIOD~"
      "Suppression auto~150~TSK_AUTODELETE");
}

void TFRMtask::TBLtaskAfterInsert(TKwCustomQuery* Sender) { TaskAfterInsert(*Sender); }

void TFRMtask::TBLtaskBeforeWrite(TKwCustomQuery*) { CheckTaskWrite(); }
