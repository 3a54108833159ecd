// The filter chooser: its class, the list of the form's filters,
// the designer, applying or taking off a filter, and the window's place
// kept for the next opening in this run.
#include "MVProd/shell/UFRMfiltres.h"

#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvUserSettings.h"
#include "TavVcl/analysis/KwFilterManager.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Resources.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMfiltresRegistrar {
  TFRMfiltresRegistrar() {
    RegisterClasses({&TButton::StaticClass(), &TComboBox::StaticClass()});
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMfiltres::StaticClass());
  }
} FRMfiltresRegistrar;

// The window's place at its last closing, for the rest of the run.
TRect LastPlace{0, 0, 0, 0};

}  // namespace

TAV_DEFINE_COMPONENT(TFRMfiltres, TKwBaseForm, m) {
  m.Field("CMBfiltres", &TFRMfiltres::CMBfiltres);
  m.Field("PANdesign", &TFRMfiltres::PANdesign);
  m.Method("FRMfiltresCreate", &TFRMfiltres::FRMfiltresCreate);
  m.Method("CMBfiltresSelect", &TFRMfiltres::CMBfiltresSelect);
  m.Method("BTNfilterClick", &TFRMfiltres::BTNfilterClick);
  m.Method("BTNnofilterClick", &TFRMfiltres::BTNnofilterClick);
  m.Method("BTNeditClick", &TFRMfiltres::BTNeditClick);
}

TFRMfiltres::~TFRMfiltres() { LastPlace = {Left(), Top(), Left() + Width(), Top() + Height()}; }

void TFRMfiltres::FRMfiltresCreate(TObject*) {
  SetBorderStyle(bsSizeToolWin);
  SetBorderIcons({});
  if (LastPlace.Right - LastPlace.Left > 10 && LastPlace.Bottom - LastPlace.Top > 10)
    SetBounds(LastPlace.Left, LastPlace.Top, LastPlace.Right - LastPlace.Left, LastPlace.Bottom - LastPlace.Top);
  FFormName = ParamString("FormName");
  FTable = dynamic_cast<TKwTable*>(FormParamObject(ParamInteger("Table")));
  Designer = new TKwFilterDesigner(this);
  Designer->SetParent(PANdesign);
  Designer->SetAlign(alClient);
  Designer->DataSet = FTable;
  Designer->SetApplyVisible(true);
  Designer->OnApply = [this](TObject*) { BTNfilterClick(nullptr); };
  LoadFilterFields(FFormName, Designer);

  FChoices = FilterChoices(FFormName, PAR_S["USER_ID"]);
  int chosen = FChoices.empty() ? -1 : 0;
  for (size_t i = 0; i < FChoices.size(); ++i) {
    CMBfiltres->Items().Add(FChoices[i].Label);
    if (FChoices[i].Default) chosen = static_cast<int>(i);
  }
  if (chosen >= 0) {
    CMBfiltres->SetItemIndex(chosen);
    CMBfiltresSelect(nullptr);
  }
}

void TFRMfiltres::CMBfiltresSelect(TObject*) {
  const int i = CMBfiltres->ItemIndex();
  if (i < 0 || i >= static_cast<int>(FChoices.size())) return;
  int64_t ftu = 0;
  DecodeFilterKey(FChoices[i].Key, FFtsId, ftu);
  Designer->SetDefinition(FilterKeyDefinition(FChoices[i].Key));
}

void TFRMfiltres::BTNfilterClick(TObject*) {
  if (!FTable) return;
  ApplyListFilter(*FTable, FFormName, Designer->GetSqlText(SessionEngine).Str(), Designer->GetDefinition(), FFtsId);
  SetModalResult(mrOk);
}

void TFRMfiltres::BTNnofilterClick(TObject*) {
  if (!FTable) return;
  ApplyListFilter(*FTable, FFormName, "", "", FFtsId);
  SetModalResult(mrOk);
}

void TFRMfiltres::BTNeditClick(TObject*) {
  SetModalResult(mrCancel);
  Hide();
  // Shown modally by the opener.
  OpenForm("FRMfiltredef",
           "Modal=True;Visible=True;FormName=" + FFormName + ";Table=" + std::to_string(FormParamHandle(FTable)));
}
