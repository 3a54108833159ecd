// The filter definitions screens: their classes, the standard filters
// of a form edited in the designer (users' versions reset by a post), and
// the offered fields with their form names normalised.
#include "MVProd/shell/UFRMfiltredef.h"

#include <memory>

#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvListFilters.h"
#include "MVProd/shell/MvTableGrid.h"
#include "MVProd/shell/MvUserSettings.h"
#include "TavVcl/analysis/KwFilterManager.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwGrid.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Resources.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMfiltredefRegistrar {
  TFRMfiltredefRegistrar() {
    RegisterClasses({&TButton::StaticClass(), &TPageControl::StaticClass(), &TTabSheet::StaticClass()});
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMfiltredef::StaticClass());
    KwFrmManager->RegisterItem(TFRMfiltrefld::StaticClass());
  }
} FRMfiltredefRegistrar;

bool FormKnown(const std::string& Name) {
  if (!KwFrmManager) return false;
  for (const auto& [name, meta] : KwFrmManager->FormClasses)
    if (SameText(name, "T" + Name)) return true;
  return false;
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMfiltredef, TKwBaseForm, m) {
  m.Field("TBLfiltrestd", &TFRMfiltredef::TBLfiltrestd);
  m.Field("DBR1", &TFRMfiltredef::DBR1);
  m.Field("PANdesign", &TFRMfiltredef::PANdesign);
  m.Method("FRMfiltredefDataInit", &TFRMfiltredef::FRMfiltredefDataInit);
  m.Method("FRMfiltredefCreate", &TFRMfiltredef::FRMfiltredefCreate);
  m.Method("BTNfieldsClick", &TFRMfiltredef::BTNfieldsClick);
}

void TFRMfiltredef::FRMfiltredefDataInit(TObject*) {
  FFormName = ParamString("FormName");
  const std::string user = PAR_S["USER_ID"];
  LstParams().SetValue("Filter", SqlFormat("FTS_FORMNAME=%s AND (FTS_USER=%s OR FTS_USER='' OR FTS_USER IS NULL)",
                                           {FFormName, user}, SessionEngine)
                                     .Str());
}

void TFRMfiltredef::FRMfiltredefCreate(TObject*) {
  Designer = new TKwFilterDesigner(this);
  Designer->SetParent(PANdesign);
  Designer->SetAlign(alClient);
  Designer->SetCreateMode(true);
  Designer->DataSet = dynamic_cast<TKwTable*>(FormParamObject(ParamInteger("Table")));
  LoadFilterFields(FFormName, Designer);
  Designer->OnChange = [this](TObject*) { DesignerChanged(); };
  TBLfiltrestd->AfterScroll = [this](TKwCustomQuery* Q) {
    if (Q->State != dsBrowse) return;
    FLoading = true;
    Designer->SetDefinition(Q->GetReccount() > 0 ? Q->Field("FTS_DEF")->GetAsString() : "");
    FLoading = false;
  };
  TBLfiltrestd->AfterInsert = [this](TKwCustomQuery* Q) {
    Q->Field("FTS_USER")->SetAsString(PAR_S["USER_ID"]);
    Q->Field("FTS_FORMNAME")->SetAsString(FFormName);
    Q->Field("FTS_SYSTEM")->SetAsBoolean(false);
  };
  TBLfiltrestd->BeforePost = [this](TKwCustomQuery* Q) {
    Q->Field("FTS_DEF")->SetAsString(Designer->GetDefinition());
    InvalidateUserFilters(Q->Field("FTS_ID")->GetAsInteger());
  };
  TBLfiltrestd->AfterPost = [this](TKwCustomQuery*) { ShowTableInGrid(*DBR1, *TBLfiltrestd); };
  DBR1->SetColDef("#7~0~Libelle~248~FTS_DESI~~~~");
  ShowTableInGrid(*DBR1, *TBLfiltrestd);
  if (TBLfiltrestd->AfterScroll) TBLfiltrestd->AfterScroll(TBLfiltrestd);
}

void TFRMfiltredef::DesignerChanged() {
  if (FLoading || TBLfiltrestd->State != dsBrowse) return;
  // The change is kept by the designer while the row goes into edit.
  const std::string definition = Designer->GetDefinition();
  FLoading = true;
  if (TBLfiltrestd->GetReccount() == 0) TBLfiltrestd->Insert();
  else TBLfiltrestd->Edit();
  Designer->SetDefinition(definition);
  FLoading = false;
}

void TFRMfiltredef::BTNfieldsClick(TObject*) {
  OpenForm("FRMfiltrefld", "Modal=True;Visible=True;FormName=" + FFormName);
}

TAV_DEFINE_COMPONENT(TFRMfiltrefld, TKwBaseForm, m) {
  m.Field("TBLfiltrefld", &TFRMfiltrefld::TBLfiltrefld);
  m.Field("DBR1", &TFRMfiltrefld::DBR1);
  m.Method("FRMfiltrefldDataInit", &TFRMfiltrefld::FRMfiltrefldDataInit);
  m.Method("FRMfiltrefldCreate", &TFRMfiltrefld::FRMfiltrefldCreate);
  m.Method("BTNcolumnsClick", &TFRMfiltrefld::BTNcolumnsClick);
}

void TFRMfiltrefld::FRMfiltrefldDataInit(TObject*) {
  const std::string form = ParamString("FormName");
  if (!form.empty()) LstParams().SetValue("Filter", SqlFormat("FTX_FORMNAME=%s", {form}, SessionEngine).Str());
}

void TFRMfiltrefld::FRMfiltrefldCreate(TObject*) {
  const std::string form = ParamString("FormName");
  TBLfiltrefld->AfterInsert = [form](TKwCustomQuery* Q) {
    if (!form.empty()) Q->Field("FTX_FORMNAME")->SetAsString(form);
  };
  TBLfiltrefld->BeforePost = [form](TKwCustomQuery* Q) {
    if (!form.empty()) Q->Field("FTX_FORMNAME")->SetAsString(form);  // the form field is locked
    Q->Field("FTX_FORMNAME")->SetAsString(NormalizeObjectName(Q->Field("FTX_FORMNAME")->GetAsString()));
  };
  TBLfiltrefld->AfterPost = [this](TKwCustomQuery*) { ShowTableInGrid(*DBR1, *TBLfiltrefld); };
  DBR1->SetColDef("#7~0~Fiche~98~FTX_FORMNAME~~~~~Champ~98~FTX_FIELDNAME~~~~~Libellé~248~FTX_DESI~~~~");
  ShowTableInGrid(*DBR1, *TBLfiltrefld);
}

std::string TFRMfiltrefld::FormColumnNames() const {
  if (TBLfiltrefld->GetReccount() == 0) return {};
  const std::string form = FilterFieldsForm(TBLfiltrefld->Field("FTX_FORMNAME")->GetAsString());
  if (!FormKnown(form)) return {};
  std::unique_ptr<TForm> f(OpenForm(form, "Visible=False;Modal=True"));
  auto* base = dynamic_cast<TKwBaseForm*>(f.get());
  if (!base || !base->FMainTable) return {};
  std::string names;
  for (int i = 0; i < base->FMainTable->Fields.Count(); ++i) names += base->FMainTable->Fields.GetIt(i)->FieldName + "\n";
  return names;
}

void TFRMfiltrefld::BTNcolumnsClick(TObject*) {
  const std::string names = FormColumnNames();
  if (!names.empty()) MsgOk(names);
}
