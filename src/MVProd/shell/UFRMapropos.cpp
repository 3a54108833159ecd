// The about box: its description; the border goes at creation.
#include "MVProd/shell/UFRMapropos.h"

#include "MVProd/shell/MvPlainList.h"

namespace {

const char kForm[] = R"(object FRMapropos: TFRMapropos
  Caption = 'A Propos de'
  ClientWidth = 480
  ClientHeight = 360
  Position = poScreenCenter
  OnCreate = FRMaproposCreate
  object PANabout: TKwPanel
    Align = alClient
    Color = 15780518
    object LABversion: TKwLabel
      Left = 180
      Top = 150
      Width = 140
      Caption = 'Version 17.00.00'
    end
    object BTNok: TKwButton
      Left = 192
      Top = 300
      Width = 96
      Height = 25
      Caption = 'OK'
      Default = True
      ModalResult = 1
    end
  end
end
)";

const bool kRegistered = RegisterShellForm({kForm, sizeof kForm - 1}, TFRMapropos::StaticClass());

}  // namespace

TAV_DEFINE_COMPONENT(TFRMapropos, TKwBaseForm, m) {
  m.Method("FRMaproposCreate", &TFRMapropos::FRMaproposCreate);
}

void TFRMapropos::FRMaproposCreate(TObject*) { SetBorderStyle(bsNone); }
