// The MRP summary screen's class.
#include "MVProd/planning/UFRMcbnrecap.h"

#include "MVProd/shell/MvListTools.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMcbnrecapRegistrar {
  TFRMcbnrecapRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMcbnrecap::StaticClass());
  }
} FRMcbnrecapRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMcbnrecap, TKwBaseForm, m) {
  m.Field("TBLcbnrecap", &TFRMcbnrecap::TBLcbnrecap);
  m.Field("DBR1", &TFRMcbnrecap::DBR1);
  m.Field("EDTsearch", &TFRMcbnrecap::EDTsearch);
  m.Method("FRMcbnrecapCreate", &TFRMcbnrecap::FRMcbnrecapCreate);
  m.Method("FRMcbnrecapShow", &TFRMcbnrecap::FRMcbnrecapShow);
}

void TFRMcbnrecap::Loaded() {
  TKwBaseForm::Loaded();
  DBR1->OnBrowsePaint = [this](TObject*, TCanvas& Canvas, int, int, const TArrayString& Values) {
    DBR1BrowsePaint(Canvas, Values);
  };
  DBR1->OnPopup = [](TObject*, std::string& Items) { Items = "1=Voir proposition;"; };
  DBR1->OnMenuItemClick = [this](TObject* S, int Item) { DBR1MenuItemClick(S, Item); };
}

void TFRMcbnrecap::FRMcbnrecapCreate(TObject*) {
  DBR1->SetColDef(
      "#7~0~Ligne OK~50~RCB_OK~~~~~Article~120~RCB_ART_CODE~~~~~Libellé~220~RCB_ART_DESI1~~~~~"
      "Achat en attente~110~RCB_QTACHCDE~~~~~Proposition d'achat~120~RCB_QTACHPRO~~~~~"
      "OF à réceptionner~115~RCB_QTFABOF~~~~~Proposition d'OF~110~RCB_QTFABPRO~~~~~"
      "Réservation OF en cours~145~RCB_QTRESBESOF~~~~~Réservation proposition d'OF~170~RCB_QTRESBESPR~~~~~"
      "Commande client~110~RCB_QTRESVTE~~~~~Stock mini~70~RCB_QTMIN~~~~~Quantité finale~80~RCB_QTFIN~~~~");
  FOkColumn = DBR1->ColIndex("RCB_OK");
  FSearchExpr = BuildGridSearchExpr(*DBR1, *TBLcbnrecap);
  EDTsearch->SetHint(
      "Filtrage dynamique sur la liste, recherche sur toutes les colonnes des valeurs contenant cette donnée "
      "[Ctrl+F].\r Le '+' vous permet de recherche sur plusieurs valeurs (= 'ET').");
  const bool dynamic = GetParamSoc("SYS_FLTMOD", "DYN") == "DYN";
  EDTsearch->OnChange = [this, dynamic](TObject*) {
    if (dynamic) ApplyGridSearch(*EDTsearch, *TBLcbnrecap, FSearchExpr);
  };
  EDTsearch->OnValidate = [this](TObject*) { ApplyGridSearch(*EDTsearch, *TBLcbnrecap, FSearchExpr); };
}

void TFRMcbnrecap::FRMcbnrecapShow(TObject*) {
  if (DBR1->CanFocus()) DBR1->SetFocus();
}

void TFRMcbnrecap::DBR1BrowsePaint(TCanvas& Canvas, const std::vector<std::string>& Values) {
  Canvas.Brush().Style = bsClear;
  const int col = FOkColumn >= 0 ? FOkColumn : 0;
  const std::string ok = col < static_cast<int>(Values.size()) ? Trim(Values[col]) : std::string();
  if (ok != "OK") Canvas.Font().SetColor(TColor(0x0000FF));  // RGB 255, 0, 0
}

std::string TFRMcbnrecap::ProposalParams() {
  if (!TBLcbnrecap->Active || TBLcbnrecap->GetReccount() == 0) return std::string();
  const double proposed =
      TBLcbnrecap->Field("RCB_QTACHPRO")->GetAsDouble() + TBLcbnrecap->Field("RCB_QTFABPRO")->GetAsDouble();
  if (proposed <= 0) return std::string();
  return Format("Modal=True; ArtID=%d;bRCB=X", {FieldInt(*TBLcbnrecap, "RCB_ART_ID")});
}

void TFRMcbnrecap::DBR1MenuItemClick(TObject*, int Item) {
  if (Item != 1) return;
  const std::string params = ProposalParams();
  if (!params.empty()) OpenForm("FRMvalidcbn", params, ';');
}
