// The user-enumerations screen: its class, the class filter and the
// class column, the new type's class and the delete check.
#include "MVProd/shell/UFRMentlist.h"

#include "MVProd/shell/MvPlainList.h"
#include "MVProd/shell/MvSysLists.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/SysUtils.h"

namespace {

const bool kFRMentlistRegistered = RegisterShellForm(TFRMentlist::StaticClass());

}  // namespace

TAV_DEFINE_COMPONENT(TFRMentlist, TKwBaseForm, m) {
  m.Field("TBLenumtype", &TFRMentlist::TBLenumtype);
  m.Field("TBLenumeres", &TFRMentlist::TBLenumeres);
  m.Field("DBRtype", &TFRMentlist::DBRtype);
  m.Field("DBRvalue", &TFRMentlist::DBRvalue);
  m.Method("FRMentlistDataInit", &TFRMentlist::FRMentlistDataInit);
  m.Method("FRMentlistCreate", &TFRMentlist::FRMentlistCreate);
  m.Method("TBLenumtypeAfterInsert", &TFRMentlist::TBLenumtypeAfterInsert);
  m.Method("TableBeforeDelete", &TFRMentlist::TableBeforeDelete);
}

void TFRMentlist::FRMentlistDataInit(TObject*) {
  Classe = EnumScreenClass(ParamString("Classe"));
  LstParams().Add("Filter=" + EnumClassFilter(Classe));
}

void TFRMentlist::FRMentlistCreate(TObject*) {
  DBRtype->SetColDef("0~ID~0~ENT_ID~Classe~70~ENT_CLASSE~Nom~128~ENT_DESI1");
  DBRvalue->SetColDef("0~Ordre~30~ENU_RANG~Intitulé~220~ENU_DESI1~Valeur~45~ENU_INT1");
  DBRtype->OnGetData = [this](TObject*, int ACol, int, std::string& Value) {
    if (ACol == DBRtype->ColIndex("ENT_CLASSE")) Value = EnumClassName(Trim(Value));
  };
}

void TFRMentlist::TBLenumtypeAfterInsert(TKwCustomQuery* Sender) { Sender->Field("ENT_CLASSE")->SetAsString(Classe); }

void TFRMentlist::TableBeforeDelete(TKwCustomQuery* Sender) { CheckRecordNotUsed(*Sender); }
