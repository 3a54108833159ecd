// The control routing list (UFRMctgamtetlist.h).
#include "MVProd/quality/UFRMctgamtetlist.h"

#include "MVProd/manufacturing/MvQuickSearch.h"
#include "MVProd/shell/MvDialogs.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtReports.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/ComCtrls.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUctrlstat();

namespace {

struct TFRMctgamtetlistRegistrar {
  TFRMctgamtetlistRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMctgamtetlist::StaticClass());
  }
} FRMctgamtetlistRegistrar;

constexpr const char* kStatusCodes[] = {"A", "P", "N"};

}  // namespace

std::string ControlRoutingStatusFilter(int Index) {
  if (Index < 1 || Index > 3) return "";
  return Format("CGT_STATUT & %d >0", {ENUctrlstat()->GetIntVal(kStatusCodes[Index - 1])});
}

TAV_DEFINE_COMPONENT(TFRMctgamtetlist, TKwBaseForm, m) {
  m.Field("TBLctgamtet", &TFRMctgamtetlist::TBLctgamtet);
  m.Field("PANleft", &TFRMctgamtetlist::PANleft);
  m.Field("DBR1", &TFRMctgamtetlist::DBR1);
  m.Field("EDTsearch", &TFRMctgamtetlist::EDTsearch);
  m.Method("FRMctgamtetlistCreate", &TFRMctgamtetlist::FRMctgamtetlistCreate);
  m.Method("DBR1DblClick", &TFRMctgamtetlist::DBR1DblClick);
}

void TFRMctgamtetlist::FRMctgamtetlistCreate(TObject*) {
  FPicker = ParamString("AppelF4") == "X";
  TRVstatut = new TTreeView(this);
  TRVstatut->SetParent(PANleft);
  TRVstatut->SetAlign(alClient);
  TRVstatut->SetReadOnly(true);
  TRVstatut->SetHideSelection(false);
  TTreeNode* root = TRVstatut->Items()->Add(nullptr, "Statut Gamme");
  for (const char* caption : {"Active", "Périmée", "Non validée"}) TRVstatut->Items()->AddChild(root, caption);
  root->Expand(false);
  TRVstatut->OnChange = [this](TObject*, TTreeNode*) { ApplyStatusFilter(); };
  DBR1->SetColDef("0~Code~120~CGT_CODE~Libellé~250~CGT_DESI1~Statut~80~CGT_STATUT~Création~80~CGT_DATCRE~"
                  "Modification~80~CGT_DATMOD~Echantillonnage~100~CGT_ECHANT~Quantité~70~CGT_QTLOT~Fréquence~70~"
                  "CGT_FREQ");
  DBR1->OnPopup = [](TObject*, std::string& Items) {
    Items = std::string(PAR_B["OUVRIR_FIC"] ? "950=Ouvrir fiche;" : "") + "1=Impression";
  };
  DBR1->OnMenuItemClick = [this](TObject*, int Item) { MenuItemClick(Item); };
  DBR1->OnKeyPress = [this](TObject*, char32_t& Key) {
    if (Key == '\r' && PAR_B["OUVRIR_FIC"]) DBR1DblClick(DBR1);
  };
  InstallQuickSearch(*EDTsearch, *DBR1, *TBLctgamtet);
}

void TFRMctgamtetlist::SelectStatus(int Index) {
  TTreeNode* root = TRVstatut->Items()->GetFirstNode();
  TTreeNode* node = root;
  for (int i = 0; node && i < Index; ++i) node = i == 0 ? root->GetFirstChild() : node->GetNextSibling();
  if (node) TRVstatut->SetSelected(node);
  ApplyStatusFilter();
}

void TFRMctgamtetlist::ApplyStatusFilter() {
  TTreeNode* node = TRVstatut ? TRVstatut->Selected() : nullptr;
  const int index = node && node->Level() > 0 ? node->Index() + 1 : 0;
  TBLctgamtet->SetWhereFilterManager(ControlRoutingStatusFilter(index));
  TBLctgamtet->Refresh();
}

void TFRMctgamtetlist::DBR1DblClick(TObject*) {
  if (FPicker) {
    SetModalResult(mrOk);
    return;
  }
  if (!TBLctgamtet->Active || TBLctgamtet->GetReccount() == 0) return;
  OpenListForm("FRMctgamtet", TBLctgamtet, "CGT_CODE", "Fiche gamme de contrôle : %s",
               Format("Seek=CGT_ID=%s", {Trim(TBLctgamtet->Field("CGT_ID")->GetAsString())}));
}

void TFRMctgamtetlist::MenuItemClick(int ItemId) {
  if (ItemId == 950) {
    DBR1DblClick(DBR1);
  } else if (ItemId == 1 && TBLctgamtet->Active && TBLctgamtet->GetReccount() > 0) {
    OpenReport("RPFctgamme1", Format("<vMinGamme>=%0:s;<vMaxGamme>=%0:s", {TBLctgamtet->Field("CGT_CODE")->GetAsString()}));
  }
}
