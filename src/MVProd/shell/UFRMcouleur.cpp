// The colours screen: its description, the preview painted in the list
// (five squares of the row's colour), the colour panel and the dialog.
#include "MVProd/shell/UFRMcouleur.h"

#include <algorithm>

#include "MVProd/shell/MvPlainList.h"
#include "MVProd/shell/MvSysLists.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/SysUtils.h"

namespace {

const char kForm[] = R"(object FRMcouleur: TFRMcouleur
  Caption = 'Table des couleurs'
  ClientWidth = 380
  ClientHeight = 320
  OnCreate = FRMcouleurCreate
  DesignInfo = (106 'Tbl15022' True)
  object TBLcouleur: TKwTable
    SqlText = 'SELECT CLR_ID, CLR_CODE, CLR_VALUE FROM TBLcouleur'
    AfterScroll = TBLcouleurAfterScroll
    BeforeDelete = TBLcouleurBeforeDelete
    DesignInfo = (106 False 'Tbl15022' '' '' '' False 0)
  end
  object PANdetail: TKwPanel
    Align = alTop
    Height = 64
    object NAVcouleur: TKwDbNav
      Left = 4
      Top = 3
      Width = 220
      Height = 24
      DataSource = TBLcouleur
    end
    object LABcode: TKwLabel
      Left = 8
      Top = 39
      Width = 90
      Caption = 'Couleur'
    end
    object DEDclr_code: TKwDbEdit
      Left = 64
      Top = 36
      Width = 150
      Height = 21
      DataSource = TBLcouleur
      DataField = 'CLR_CODE'
    end
    object PANcolor: TKwPanel
      Left = 224
      Top = 36
      Width = 60
      Height = 21
    end
    object BTNcolor: TKwButton
      Left = 292
      Top = 36
      Width = 80
      Height = 21
      Caption = 'Choisir...'
      OnClick = BTNcolorClick
    end
  end
  object DBR1: TKwDbBrowse
    Align = alClient
    DataSource = TBLcouleur
  end
end
)";

const bool kRegistered = RegisterShellForm({kForm, sizeof kForm - 1}, TFRMcouleur::StaticClass());

TColor ColourOf(const std::string& Value) { return static_cast<TColor>(StrToInt64Def(Trim(Value), 0)); }

}  // namespace

TAV_DEFINE_COMPONENT(TFRMcouleur, TKwBaseForm, m) {
  m.Field("TBLcouleur", &TFRMcouleur::TBLcouleur);
  m.Field("PANcolor", &TFRMcouleur::PANcolor);
  m.Field("DBR1", &TFRMcouleur::DBR1);
  m.Method("FRMcouleurCreate", &TFRMcouleur::FRMcouleurCreate);
  m.Method("TBLcouleurAfterScroll", &TFRMcouleur::TBLcouleurAfterScroll);
  m.Method("TBLcouleurBeforeDelete", &TFRMcouleur::TBLcouleurBeforeDelete);
  m.Method("BTNcolorClick", &TFRMcouleur::BTNcolorClick);
}

void TFRMcouleur::FRMcouleurCreate(TObject*) {
  DBR1->SetColDef("0~Couleur~98~CLR_CODE~Aperçu~150~CLR_VALUE");
  DBR1->OnBrowsePaint = [this](TObject*, TCanvas& Canvas, int ACol, int, const TArrayString& Values) {
    Canvas.Brush().Style = bsClear;
    if (ACol != 1 || Values.size() < 2) return;
    // Five squares of the colour, 2 pixels below the cell's top.
    const TRect r = DBR1->PaintRect;
    const int side = std::max(4, r.Height() - 6);
    Canvas.Brush().Style = bsSolid;
    Canvas.Brush().Color = ColourOf(Values[1]);
    Canvas.Pen().Color = clBlack;
    for (int i = 0; i < 5; ++i) {
      const int x = r.Left + 3 + i * (side + 3);
      Canvas.Rectangle(x, r.Top + 2, x + side, r.Top + 2 + side);
    }
    DBR1->CellPainted = true;
  };
  TBLcouleurAfterScroll(TBLcouleur);
}

void TFRMcouleur::TBLcouleurAfterScroll(TKwCustomQuery* Sender) {
  PANcolor->SetColor(Sender->IsEmpty() ? clBtnFace : ColourOf(Sender->Field("CLR_VALUE")->GetAsString()));
}

void TFRMcouleur::TBLcouleurBeforeDelete(TKwCustomQuery* Sender) { CheckRecordNotUsed(*Sender); }

void TFRMcouleur::BTNcolorClick(TObject*) {
  if (ChooseRowColour(*TBLcouleur)) TBLcouleurAfterScroll(TBLcouleur);
}
