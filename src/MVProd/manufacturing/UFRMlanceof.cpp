// The launch dialog's class: the lot field for lot-traced articles, the
// lot picker, and the default dialog step of the interactive launch.
#include "MVProd/manufacturing/UFRMlanceof.h"

#include <memory>

#include "MVProd/manufacturing/MvLotScreen.h"
#include "MVProd/manufacturing/MvOFLaunch.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMlanceofRegistrar {
  TFRMlanceofRegistrar() {
    RegisterClasses({&TButton::StaticClass()});
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMlanceof::StaticClass());
    // The interactive launch asks through this dialog.
    OFLaunchDialog() = [](TOFLaunchChoice& Choice) {
      std::unique_ptr<TForm> form(
          OpenForm("FRMlanceof", Format("Visible=False;Modal=True;ArtID=%d;CdlID=%d", {Choice.ArtId, Choice.OfId})));
      auto* dialog = dynamic_cast<TFRMlanceof*>(form.get());
      if (!dialog) return false;
      dialog->SetQuantity(Choice.Quantity);
      if (dialog->ShowModal() != mrOk) return false;
      Choice.Quantity = dialog->Quantity();
      Choice.LotShown = dialog->LotShown();
      Choice.LotNumber = Choice.LotShown ? dialog->EDIlot->Text() : std::string();
      Choice.LotId = dialog->ChosenLaunchLotID;
      return true;
    };
  }
} FRMlanceofRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMlanceof, TKwBaseForm, m) {
  m.Field("LABqt", &TFRMlanceof::LABqt);
  m.Field("EDIqt", &TFRMlanceof::EDIqt);
  m.Field("LABlot", &TFRMlanceof::LABlot);
  m.Field("EDIlot", &TFRMlanceof::EDIlot);
  m.Field("BTNlot", &TFRMlanceof::BTNlot);
  m.Field("BTN1", &TFRMlanceof::BTN1);
  m.Field("BTN2", &TFRMlanceof::BTN2);
  m.Method("FRMlanceofCreate", &TFRMlanceof::FRMlanceofCreate);
  m.Method("BTNlotClick", &TFRMlanceof::BTNlotClick);
}

void TFRMlanceof::FRMlanceofCreate(TObject*) {
  FArtId = ParamInteger("ArtID");
  FCdlId = ParamInteger("CdlID");
  const bool traced = ArticleTracedByLot(FArtId);
  LABlot->SetVisible(traced);
  EDIlot->SetVisible(traced);
  BTNlot->SetVisible(traced);
  EDIlot->SetReadOnly(true);
  EDIlot->SetEditTabStop(false);
  EDIlot->SetText("<En cours>");
  ChosenLaunchLotID = 0;
}

void TFRMlanceof::BTNlotClick(TObject*) {
  std::unique_ptr<TForm> lots(OpenForm("FRMlot", LaunchLotPickerParams(FArtId, FCdlId, EDIlot->Text())));
  auto* screen = dynamic_cast<TKwBaseForm*>(lots.get());
  if (!screen || screen->ShowModal() != mrOk || !screen->FMainTable) return;
  EDIlot->SetText(screen->FMainTable->Field("LOT_NUM")->GetAsString());
  ChosenLaunchLotID = StrToInt64Def(Trim(screen->FMainTable->Field("LOT_ID")->GetAsString()), 0);
}

double TFRMlanceof::Quantity() const {
  return StrToFloatDef(Trim(EDIqt->Text()), 0);
}

void TFRMlanceof::SetQuantity(double Value) {
  EDIqt->SetText(FormatFloat("0.0000", Value));
}

bool TFRMlanceof::LotShown() const {
  return EDIlot->Visible();
}
