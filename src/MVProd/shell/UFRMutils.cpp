// The utilities screen: its description and its two buttons.
#include "MVProd/shell/UFRMutils.h"

#include "MVProd/shell/MvPlainList.h"
#include "MVProd/shell/UFRMtavrix.h"
#include "TavVcl/foundation/KwMsg.h"

namespace {

const char kForm[] = R"(object FRMutils: TFRMutils
  Caption = 'Utilitaires'
  ClientWidth = 640
  ClientHeight = 480
  Position = poScreenCenter
  DesignInfo = (106 'Tbl93A1D' True)
  object TBLparam: TKwTable
    SqlText = 'SELECT PAR_ID, PAR_USERNAME FROM TBLparam'
    DesignInfo = (106 False 'Tbl93A1D' '' '' '' False 0)
  end
  object PANnav: TKwPanel
    Align = alTop
    Height = 32
    object NAVparam: TKwDbNav
      Left = 8
      Top = 4
      Width = 240
      Height = 24
      DataSource = TBLparam
    end
    object POSparam: TKwDbPosition
      Left = 256
      Top = 8
      Width = 113
      Height = 17
      DataSource = TBLparam
    end
  end
  object PGC1: TKwPageControl
    Align = alClient
    ActivePage = TBS1
    object TBS1: TKwTabSheet
      Caption = 'Utilitaires'
      object BTNpackblob: TKwButton
        Left = 24
        Top = 24
        Width = 220
        Height = 25
        Caption = 'PACKdes Blobs'
        OnClick = BTNpackblobClick
      end
      object BTN1024: TKwButton
        Left = 24
        Top = 60
        Width = 220
        Height = 25
        Caption = 'Test en format 1024 x 768'
        OnClick = BTN1024Click
      end
    end
  end
end
)";

const bool kRegistered = RegisterShellForm({kForm, sizeof kForm - 1}, TFRMutils::StaticClass());

}  // namespace

TAV_DEFINE_COMPONENT(TFRMutils, TKwBaseForm, m) {
  m.Method("BTNpackblobClick", &TFRMutils::BTNpackblobClick);
  m.Method("BTN1024Click", &TFRMutils::BTN1024Click);
}

void TFRMutils::BTNpackblobClick(TObject*) {
  if (AskAndPackBlobs("ATTENTION: pack des blobs ?")) MsgOk("Pack des blobs terminé !");
}

void TFRMutils::BTN1024Click(TObject*) { MainWindowTo1024(); }
