// The configurable fields screen: its class, the new field's tab
// and the report flag shown for the manufacturing-order object.
#include "MVProd/shell/UFRMchamppar.h"

#include "MVProd/shell/MvPlainList.h"
#include "MVProd/shell/MvSysLists.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/SysUtils.h"

namespace {

const bool kFRMchampparRegistered = RegisterShellForm(TFRMchamppar::StaticClass());

}  // namespace

TAV_DEFINE_COMPONENT(TFRMchamppar, TKwBaseForm, m) {
  m.Field("TBLchamppar", &TFRMchamppar::TBLchamppar);
  m.Field("DCBcpp_report", &TFRMchamppar::DCBcpp_report);
  m.Field("LABcpp_report", &TFRMchamppar::LABcpp_report);
  m.Field("DBR1", &TFRMchamppar::DBR1);
  m.Method("FRMchampparCreate", &TFRMchamppar::FRMchampparCreate);
  m.Method("TBLchampparAfterInsert", &TFRMchamppar::TBLchampparAfterInsert);
  m.Method("TBLchampparAfterScroll", &TFRMchamppar::TBLchampparAfterScroll);
}

void TFRMchamppar::FRMchampparCreate(TObject*) {
  DBR1->SetColDef("0~Objet~38~CPP_OPTABLE~Onglet~68~CPP_ONGLET~Nom~80~CPP_CHAMP~Libellé~200~CPP_DESI1~V~20~CPP_VISIBLE");
  TBLchampparAfterScroll(TBLchamppar);
}

void TFRMchamppar::TBLchampparAfterInsert(TKwCustomQuery* Sender) { Sender->Field("CPP_ONGLET")->SetAsString("Divers"); }

void TFRMchamppar::TBLchampparAfterScroll(TKwCustomQuery* Sender) {
  const bool shown =
      !Sender->IsEmpty() && ReportFlagShown(StrToInt64Def(Trim(Sender->Field("CPP_OPTABLE")->GetAsString()), 0));
  DCBcpp_report->SetVisible(shown);
  LABcpp_report->SetVisible(shown);
}
