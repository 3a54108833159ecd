// The print chooser: its class, the user's parameter row (made when
// missing), the launch button following the current definition.
#include "MVProd/shell/UFRMimp_f3.h"

#include "MVProd/shell/MvTableGrid.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwGrid.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Resources.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMimp_f3Registrar {
  TFRMimp_f3Registrar() {
    RegisterClasses({&TButton::StaticClass(), &TComboBox::StaticClass()});
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMimp_f3::StaticClass());
  }
} FRMimp_f3Registrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMimp_f3, TKwBaseForm, m) {
  m.Field("TBLimpress", &TFRMimp_f3::TBLimpress);
  m.Field("DBR1", &TFRMimp_f3::DBR1);
  m.Field("CMBlangue", &TFRMimp_f3::CMBlangue);
  m.Field("BTNlancer", &TFRMimp_f3::BTNlancer);
  m.Method("FRMimp_f3Create", &TFRMimp_f3::FRMimp_f3Create);
  m.Method("CMBlangueSelect", &TFRMimp_f3::CMBlangueSelect);
  m.Method("BTNlancerClick", &TFRMimp_f3::BTNlancerClick);
  m.Method("DBR1DblClick", &TFRMimp_f3::DBR1DblClick);
}

void TFRMimp_f3::FRMimp_f3Create(TObject*) {
  const std::string user = PAR_S["USER_ID"];
  TBLparam = new TKwTable(this);
  TBLparam->SetName("TBLparam");
  TBLparam->SqlText = "SELECT PAR_ID, PAR_USERNAME, PAR_TRL_ID FROM TBLparam";
  TBLparam->OpenQuery(TSqlText::Trusted(TBLparam->SqlText), SqlFormat("PAR_USERNAME=%s", {user}, SessionEngine));
  if (TBLparam->IsEmpty()) {
    TBLparam->Insert();
    TBLparam->Field("PAR_USERNAME")->SetAsString(user);
    TBLparam->Post();
  }
  TKwTable languages(nullptr);
  languages.QueryExec("SELECT TRL_ID, TRL_CODE FROM TBLtranslng ORDER BY TRL_CODE");
  const int64_t current = TBLparam->Field("PAR_TRL_ID")->GetAsInteger();
  for (int r = 1; r <= languages.GetReccount(); ++r) {
    languages.Go(r);
    FLanguages.push_back(languages.Field("TRL_ID")->GetAsInteger());
    CMBlangue->Items().Add(languages.Field("TRL_CODE")->GetAsString());
    if (FLanguages.back() == current) CMBlangue->SetItemIndex(r - 1);
  }
  TBLimpress->AfterScroll = [this](TKwCustomQuery* Q) {
    BTNlancer->SetEnabled(Q->GetReccount() > 0 && !Trim(Q->Field("IMP_RPT")->GetAsString()).empty());
  };
  TBLimpress->AfterScroll(TBLimpress);
  DBR1->SetColDef("#7~0~~0~IMP_RPT~~~~~Editions~250~IMP_DESI~~~~");
  ShowTableInGrid(*DBR1, *TBLimpress);
  SetActiveControl(DBR1);
}

void TFRMimp_f3::CMBlangueSelect(TObject*) {
  const int i = CMBlangue->ItemIndex();
  if (i < 0 || i >= static_cast<int>(FLanguages.size())) return;
  if (TBLparam->State == dsBrowse) TBLparam->Edit();
  TBLparam->Field("PAR_TRL_ID")->SetAsInteger(FLanguages[i]);
}

void TFRMimp_f3::BTNlancerClick(TObject*) {
  if (!BTNlancer->Enabled()) return;
  if (InEditModes(TBLparam->State)) TBLparam->Post();
  PAR_I.PutItem("PrintLanguageID", TBLparam->Field("PAR_TRL_ID")->GetAsInteger());
  SetModalResult(mrOk);
}

void TFRMimp_f3::DBR1DblClick(TObject*) { BTNlancerClick(nullptr); }
