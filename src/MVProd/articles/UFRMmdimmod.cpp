// The models screen's class: the models-only list, the unit set on a new
// model, the data row tied to its model, the test and the update of the
// copies.
#include "MVProd/articles/UFRMmdimmod.h"

#include "MVProd/articles/MvMdimModels.h"

#include <iterator>

#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwDbMemo.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Resources.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMmdimmodRegistrar {
  TFRMmdimmodRegistrar() {
    RegisterClasses({&TPopupMenu::StaticClass(), &TMenuItem::StaticClass()});
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMmdimmod::StaticClass());
  }
} FRMmdimmodRegistrar;

// ENUmdimtype: the values of the data rows' types and their captions.
const struct {
  int Value;
  const char* Caption;
} kTypes[] = {{1, "Données techniques"}, {2, "Externes Achat/Vente"}, {4, "Découpe"}, {8, "Réception"}, {16, "Article"}};

int64_t Id(TKwCustomQuery& Q, const char* Column) {
  return Q.GetReccount() > 0 ? StrToInt64Def(Trim(Q.Field(Column)->GetAsString()), 0) : 0;
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMmdimmod, TKwBaseForm, m) {
  m.Field("TBLmdimmod", &TFRMmdimmod::TBLmdimmod);
  m.Field("TBLmdimdat", &TFRMmdimmod::TBLmdimdat);
  m.Field("PGC1", &TFRMmdimmod::PGC1);
  m.Field("TABliste", &TFRMmdimmod::TABliste);
  m.Field("TABvariables", &TFRMmdimmod::TABvariables);
  m.Field("TABdetail", &TFRMmdimmod::TABdetail);
  m.Field("TABdebug", &TFRMmdimmod::TABdebug);
  m.Field("DBR1", &TFRMmdimmod::DBR1);
  m.Field("DBRlignes", &TFRMmdimmod::DBRlignes);
  m.Field("DBMformules", &TFRMmdimmod::DBMformules);
  m.Field("DBMligne", &TFRMmdimmod::DBMligne);
  m.Field("DBLunite", &TFRMmdimmod::DBLunite);
  m.Field("BTNtester", &TFRMmdimmod::BTNtester);
  m.Field("CBXtype", &TFRMmdimmod::CBXtype);
  m.Field("PMliste", &TFRMmdimmod::PMliste);
  m.Field("MNImaj", &TFRMmdimmod::MNImaj);
  m.Method("FRMmdimmodCreate", &TFRMmdimmod::FRMmdimmodCreate);
  m.Method("ListDblClick", &TFRMmdimmod::ListDblClick);
  m.Method("BTNtesterClick", &TFRMmdimmod::BTNtesterClick);
  m.Method("MNImajClick", &TFRMmdimmod::MNImajClick);
  m.Method("TypeChange", &TFRMmdimmod::TypeChange);
}

void TFRMmdimmod::FRMmdimmodCreate(TObject*) {
  FUniId = ParamInteger("UniID");
  if (Trim(ParamString("Filter")).empty()) {
    // Models only; the picker of a unit's screen shows that unit's.
    TSqlText filter("MDM_MDM_ID=0");
    if (FUniId != 0) filter += SqlFormat(" AND MDM_UNI_ID=%d", {FUniId}, SessionEngine);
    TBLmdimmod->SetFilterExpr(filter.Str());
    TBLmdimmod->QueryExec(TSqlText::Trusted(TBLmdimmod->SqlText));
  }
  DBMligne->Font().SetName("Courier New");
  DBMligne->Font().SetSize(8);
  if (FUniId != 0) DBLunite->SetEditMode(emLock);
  TBLmdimmod->AfterInsert = [this](TKwCustomQuery* Q) {
    if (FUniId != 0) Q->Field("MDM_UNI_ID")->SetAsString(std::to_string(FUniId));
    Q->Field("MDM_MDM_ID")->SetAsString("0");
  };
  TBLmdimdat->BeforePost = [this](TKwCustomQuery* Q) {
    if (Id(*Q, "MDT_MDM_ID") == 0) Q->Field("MDT_MDM_ID")->SetAsString(std::to_string(Id(*TBLmdimmod, "MDM_ID")));
  };
  for (const auto& t : kTypes) CBXtype->Items()->Add(t.Caption);
  TBLmdimdat->AfterScroll = [this](TKwCustomQuery*) { ShowType(); };
  TBLmdimdat->AfterCancel = [this](TKwCustomQuery*) { ShowType(); };
  ShowType();
  DBR1->SetPopupMenu(PMliste);
  DBR1->SetColDef("#7~0~Code~100~MDM_CODE~~~~~Libellé~300~MDM_DESI~~~~~Unité~60~MDM_UNI_CODE~~~~");
  DBRlignes->SetColDef("#7~0~Rang~40~MDT_RANG~~~~~Type~60~MDT_TYPE~~~~~Libellé~250~MDT_DESI~~~~");
  PGC1->SetActivePage(TABliste);
}

void TFRMmdimmod::ListDblClick(TObject*) { SetModalResult(mrOk); }

void TFRMmdimmod::ShowType() {
  const int64_t type = TBLmdimdat->Active && TBLmdimdat->GetReccount() > 0 ? Id(*TBLmdimdat, "MDT_TYPE") : 0;
  int index = -1;
  for (size_t i = 0; i < std::size(kTypes); ++i)
    if (kTypes[i].Value == type) index = static_cast<int>(i);
  FShowingType = true;
  CBXtype->SetItemIndex(index);
  FShowingType = false;
}

void TFRMmdimmod::TypeChange(TObject*) {
  const int index = CBXtype->ItemIndex();
  if (FShowingType || index < 0 || !TBLmdimdat->Active) return;
  if (!InEditModes(TBLmdimdat->State) && !TBLmdimdat->Edit()) return;
  TBLmdimdat->Field("MDT_TYPE")->SetAsString(std::to_string(kTypes[index].Value));
}

void TFRMmdimmod::BTNtesterClick(TObject*) {
  const int64_t model = Id(*TBLmdimmod, "MDM_ID");
  if (model == 0) return;
  OpenForm("FRMgetmdim3", Format("Modal=True;MdmID=%d;MdtID=%d;QtCom=%g;Mode=TEST",
                                 {model, Id(*TBLmdimdat, "MDT_ID"), 1.0}));
}

void TFRMmdimmod::MNImajClick(TObject*) {
  const int64_t model = Id(*TBLmdimmod, "MDM_ID");
  if (model == 0) return;
  UpdateMdimInstances(model);
}
