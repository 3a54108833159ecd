// The colours screen: its class, the preview painted in the list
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

const bool kFRMcouleurRegistered = RegisterShellForm(TFRMcouleur::StaticClass());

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
