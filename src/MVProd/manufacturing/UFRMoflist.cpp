// The OF list (UFRMoflist.h).
#include "MVProd/manufacturing/UFRMoflist.h"

#include <algorithm>

#include "MVProd/articles/UCODart.h"
#include "MVProd/manufacturing/MvOFList.h"
#include "MVProd/manufacturing/MvOFLaunch.h"
#include "MVProd/manufacturing/MvOFPrint.h"
#include "MVProd/manufacturing/MvOFReceipt.h"
#include "MVProd/manufacturing/MvQuickSearch.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvUserSettings.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/controls/KwRtImages.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUtypappro();

namespace {

struct TFRMoflistRegistrar {
  TFRMoflistRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMoflist::StaticClass());
  }
} FRMoflistRegistrar;

int64_t ListRowInt(TKwCustomQuery& Q, const char* Column) {
  return Q.Active && !Q.IsEmpty() ? StrToInt64Def(Trim(Q.Field(Column)->GetAsString()), 0) : 0;
}

}  // namespace

// What a node of the tree stands for.
struct TFRMoflist::TDataDepot {
  int64_t Location = 0;
  std::string Code, Kind;
  int64_t Mask = 0;
};

TAV_DEFINE_COMPONENT(TFRMoflist, TKwBaseForm, m) {
  m.Field("TBLligcomde", &TFRMoflist::TBLligcomde);
  m.Field("DBR1", &TFRMoflist::DBR1);
  m.Field("CHKofs", &TFRMoflist::CHKofs);
  m.Field("PANtv", &TFRMoflist::PANtv);
  m.Field("EDIfltdyn", &TFRMoflist::EDIfltdyn);
  m.Method("FRMoflistDataInit", &TFRMoflist::FRMoflistDataInit);
  m.Method("FRMoflistCreate", &TFRMoflist::FRMoflistCreate);
  m.Method("FRMoflistShow", &TFRMoflist::FRMoflistShow);
  m.Method("DBR1DblClick", &TFRMoflist::DBR1DblClick);
}

TFRMoflist::TFRMoflist(TComponent* AOwner) : TKwBaseForm(AOwner), FOption(std::make_unique<TBitmap>()) {}

TFRMoflist::~TFRMoflist() {
  for (TDataDepot* d : FNodes) delete d;
}

void TFRMoflist::FRMoflistDataInit(TObject*) {
  // The search and the closed-OF box keep to the right edge as the screen
  // is sized.
  for (const char* name : {"EDIfltdyn", "LABfltdyn", "CHKofs", "LABofs"})
    if (auto* c = dynamic_cast<TControl*>(FindComponent(name))) c->SetAnchors({akTop, akRight});
  TBLligcomde->FilterParams.PutItem("_FTLOFS_", ClosedOFFilter(false));
  // The opener's own Filter line, when it gave one, comes first and holds.
  LstParams().Add(Format("%s AND CDL_SCM_ID=%d AND CDL_TYPAPPRO<>%d",
                         {std::string("Filter=1=1"), static_cast<int64_t>(PAR_I["SOF_TET"]),
                          ENUtypappro()->GetIntVal("CPR")}));
}

void TFRMoflist::FRMoflistCreate(TObject*) {
  if (KwBmpManager) KwBmpManager->GetBitmap("IMGrestricrou", *FOption);
  FOption->SetTransparent(true);
  // The depots and their state nodes.
  TRVdepots = new TTreeView(this);
  TRVdepots->SetParent(PANtv);
  TRVdepots->SetAlign(alClient);
  TRVdepots->SetReadOnly(true);
  TRVdepots->SetHideSelection(false);
  auto node = [this](TTreeNode* Parent, const std::string& Caption, TDataDepot Data) {
    auto* d = new TDataDepot(std::move(Data));
    FNodes.push_back(d);
    TTreeNode* n = Parent ? TRVdepots->Items()->AddChild(Parent, Caption) : TRVdepots->Items()->Add(nullptr, Caption);
    n->SetData(d);
    return n;
  };
  auto states = [&](TTreeNode* Depot, int64_t Location, const std::string& Code) {
    for (const TOFStateNode& s : OFStateNodes()) node(Depot, s.Caption, {Location, Code, "OF", OFStateMask(s.Codes)});
  };
  TTreeNode* all = node(nullptr, "Tous les dépots", {0, "", "DEPOT", 0});
  states(all, 0, "");
  TTreeNode* depots = node(nullptr, "Dépot", {0, "", "DEPOT", 0});
  auto locations = QueryExec(
      SqlFormat("SELECT LOC_ID, LOC_CODE FROM TBLlocalisat WHERE LOC_ACTIF='O' ORDER BY LOC_CODE", {}, SessionEngine));
  for (int r = 0; r < locations->RowCount; ++r) {
    const int64_t id = StrToInt64Def(Trim(locations->Column("LOC_ID", r)->AsString()), 0);
    const std::string code = Trim(locations->Column("LOC_CODE", r)->AsString());
    states(node(depots, code, {id, code, "DEPOT", 0}), id, code);
  }
  TRVdepots->SetSelected(all);
  TRVdepots->OnChange = [this](TObject*, TTreeNode*) { ApplyTreeFilter(); };
  CHKofs->OnChange = [this](TObject*) { ApplyTreeFilter(); };

  if (const std::string title = ParamString("Titre"); !title.empty()) SetCaption(title);
  FLookup = ParamString("AppelF4") == "X";
  std::string cols =
      "0~N°~65~CDL_CODE~Etat~25~CDL_ETATOF~Fais.~25~CDL_BSFAIS~Article~80~CDL_ART_CODE~~0~CDL_OPTION~~0~"
      "CDL_CDL_IDNOMOF~Ind~25~CDL_NOT_INDICE~Quantité~60~CDL_QTCOM~Délai~52~CDL_DATNEG~Qte fab.~60~CDL_QTLIV~"
      "Rebuts~50~CDL_QTREB~Origine~65~CDL_CODEORI~Décalé~52~CDL_DATSIM~Libellé~500~CDL_DESI~Début planifié~52~"
      "CDL_DATPLD~Fin planifiée~52~CDL_DATPLF~Affaire~80~CDL_ART_CODEAFF~Etablissement~98~CDL_SOC_CODE~"
      "Imprimé par~98~CDL_COL_CODEIMP~Imprimé le~52~CDL_DATIMP~Imprimé à~38~CDL_HEUREIMP~P~20~CDL_OFPAUSE~"
      "Article Démonté~158~CDL_ART_CODEOF~Priorité~50~CDL_PRIO~Figé~150~CDL_FIGE~Libellé affaire~500~"
      "CDL_ART_DESI1AFF~Tiers~98~CDL_TIE_CODE~Libellé tiers~500~CDL_TIE_DESI~Famille article~98~CDL_FIC_CODEART~"
      "Sous-famille article~250~CDL_SFM_CODE~N° lot~100~CDL_LOT_NUM";
  DBR1->SetColDef(cols);
  InstallQuickSearch(*EDIfltdyn, *DBR1, *TBLligcomde);
  // The configurable fields, once in the user's layout.
  bool added = false;
  const std::string withFields = AddFreeFieldColumns(DBR1->ColDef(), added);
  if (added) {
    DBR1->SetColDef(withFields);
    GridColumnParams(DBR1, 'S');
  }
  // The option column: the option picture, and a second one for an OF
  // with a nomenclature of its own.
  const int optionCol = DBR1->ColIndex("CDL_OPTION"), nomenclatureCol = DBR1->ColIndex("CDL_CDL_IDNOMOF");
  DBR1->OnBrowsePaint = [this, optionCol, nomenclatureCol](TObject*, TCanvas& Canvas, int ACol, int,
                                                           const TArrayString& Values) {
    if (ACol != optionCol || optionCol < 0 || nomenclatureCol < 0 ||
        std::max(optionCol, nomenclatureCol) >= static_cast<int>(Values.size()))
      return;
    const TRect r = DBR1->PaintRect;
    if (!FOption->Empty()) {
      if (Trim(Values[optionCol]) == "X") Canvas.Draw(r.Left + 2, r.Top, *FOption);
      if (Trim(Values[nomenclatureCol]) != "0" && !Trim(Values[nomenclatureCol]).empty())
        Canvas.Draw(r.Left + 22, r.Top, *FOption);
    }
    DBR1->CellPainted = true;
  };
  DBR1->OnPopup = [this](TObject*, std::string& Items) { Items = MenuText(); };
  DBR1->OnMenuItemClick = [this](TObject*, int Item) { MenuItemClick(Item); };
  DBR1->OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
    if (Key == VK_RETURN && PAR_B["OUVRIR_FIC"]) DBR1DblClick(DBR1);
  };
}

void TFRMoflist::FRMoflistShow(TObject*) {
  FShown = true;
  ApplyTreeFilter();
  if (DBR1->CanFocus()) DBR1->SetFocus();
}

void TFRMoflist::SelectNode(int Index) {
  TTreeNode* n = TRVdepots->Items()->GetFirstNode();
  for (int i = 0; n && i < Index; ++i) n = n->GetNext();
  if (n) TRVdepots->SetSelected(n);
  ApplyTreeFilter();
}

void TFRMoflist::ApplyTreeFilter() {
  if (!FShown) return;
  TBLligcomde->FilterParams.PutItem("_FTLOFS_", ClosedOFFilter(CHKofs->Checked()));
  const TTreeNode* n = TRVdepots->Selected();
  const auto* d = n ? static_cast<const TDataDepot*>(n->Data()) : nullptr;
  TBLligcomde->FilterParams.PutItem("DEPOT", DepotFilter(d ? d->Location : 0));
  TBLligcomde->FilterParams.PutItem("ETATOF", OFStateFilter(d ? d->Mask : 0));
  TBLligcomde->Refresh();
}

std::string TFRMoflist::MenuText() {
  TOFListMenuState s;
  s.OpenRecord = PAR_B["OUVRIR_FIC"];
  s.Pcd = ListRowInt(*TBLligcomde, "CDL_TYPAPPRO") == ENUtypappro()->GetIntVal("PCD");
  s.NoNomenclature = ListRowInt(*TBLligcomde, "CDL_CDL_IDNOMOF") == 0;
  s.Unsolde = GetParamSoc("OF_DESOLDE", "N") == "O";
  s.NoLabelFormat = PAR_I["GP_ETFIDOF"] == 0;
  return OFListMenuText(s);
}

void TFRMoflist::DBR1DblClick(TObject*) {
  if (!TBLligcomde->Active || TBLligcomde->IsEmpty()) return;
  if (FLookup) {
    SetModalResult(mrOk);
    return;
  }
  OpenListForm("FRMof", TBLligcomde, "CDL_CODE", "Fiche OF : %s",
               Format("Filter=CDL_SCM_ID=%d AND CDL_TYPAPPRO<>%d and %s;Seek=%d",
                      {static_cast<int64_t>(PAR_I["SOF_TET"]), ENUtypappro()->GetIntVal("CPR"),
                       TBLligcomde->FilterParams["_FTLOFS_"], ListRowInt(*TBLligcomde, "CDL_ID")}));
}

void TFRMoflist::MenuItemClick(int Item) {
  const int64_t of = ListRowInt(*TBLligcomde, "CDL_ID");
  switch (Item) {
    case 950: DBR1DblClick(DBR1); break;
    case 6:
      OpenForm("FRMarticle", Format("Modal=True;Visible=True;TypeArticle=FAB;ArtType=FAB;Seek=ART_ID=%d",
                                    {ListRowInt(*TBLligcomde, "CDL_ART_ID")}));
      break;
    case 7: OpenOFNomenclature(of); break;
    case 8: OpenOFWhereUsed(of); break;
    case 12: OpenArticleRouting(static_cast<int32_t>(ListRowInt(*TBLligcomde, "CDL_ART_ID"))); break;
    case 10: OpenForm("FRMbescouv", Format("Modal=True; CdlID=%d; Sens=BESCOUV", {of})); break;
    case 11: OpenForm("FRMbescouv", Format("Modal=True; CdlID=%d; Sens=RESDEP; Caption=Ressources dépendantes", {of})); break;
    case 20: LaunchOF(of); break;
    case 21: ReceiveOFFromScreen(of, 0); break;
    case 5: SoldeOF(of, false); break;
    case 3: CalcOFCostPrices(of); break;
    case 51: OpenForm("FRMofsol", "Modal=True;", ';'); break;
    case 52: OpenForm("FRMofrec", "Modal=True;", ';'); break;
    case 53: UnsoldeOF(of, false); break;
    case 40: PrintOF(of); break;
    case 41:
      PrintOFList(TBLligcomde->FilterParams["_FTLOFS_"], TBLligcomde->FilterParams["DEPOT"],
                  TBLligcomde->FilterParams["ETATOF"]);
      break;
    case 9: PrintOFLabels(of); break;
    default: return;
  }
  TBLligcomde->Refresh();
}
