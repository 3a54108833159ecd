// The control record list and the operation type list (UFRMctreltetlist.h).
#include "MVProd/quality/UFRMctreltetlist.h"

#include "MVProd/manufacturing/MvQuickSearch.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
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

TKwRtEnuItem* ENUcrtstat();

namespace {

struct TFRMctlistsRegistrar {
  TFRMctlistsRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMctreltetlist::StaticClass());
    KwFrmManager->RegisterItem(TFRMcttypoplist::StaticClass());
  }
} FRMctlistsRegistrar;

bool HasRows(TKwTable& T) { return T.Active && T.GetReccount() > 0; }

// The row counter beside the search box, kept by every opening of the list.
void CountRows(TKwLabel* Counter, TKwTable& Table) {
  if (!Counter) return;
  const auto show = [Counter](TKwCustomQuery* Q) { Counter->SetCaption(std::to_string(Q->GetReccount())); };
  // A refresh (filter, search) scrolls to the first row.
  Table.AfterOpen = show;
  Table.AfterScroll = show;
  Counter->SetCaption(std::to_string(Table.Active ? Table.GetReccount() : 0));
}

}  // namespace

std::string ControlRecordStatusFilter(int Index) {
  TKwRtEnuItem* e = ENUcrtstat();
  int64_t mask = 0;
  switch (Index) {
    case 1: mask = e->GetIntVal("N"); break;
    case 2: mask = e->GetIntVal("E"); break;
    case 3: mask = e->GetIntVal("S"); break;
    case 4: mask = e->GetIntVal("N") | e->GetIntVal("E"); break;
    default: return "";
  }
  return Format("CRT_STAT & %d >0", {mask});
}

std::string ControlRecordReport(int64_t RoutingId) {
  const std::string doc = Trim(QueryValue("SELECT CGT_DOCCRT FROM TBLctgamtet WHERE CGT_ID=%d", {RoutingId}));
  return doc.empty() ? "RPFcrtrapport1" : doc;
}

TAV_DEFINE_COMPONENT(TFRMctreltetlist, TKwBaseForm, m) {
  m.Field("TBLctreltet", &TFRMctreltetlist::TBLctreltet);
  m.Field("PANleft", &TFRMctreltetlist::PANleft);
  m.Field("DBR1", &TFRMctreltetlist::DBR1);
  m.Field("EDTsearch", &TFRMctreltetlist::EDTsearch);
  m.Field("LABcount", &TFRMctreltetlist::LABcount);
  m.Method("FRMctreltetlistCreate", &TFRMctreltetlist::FRMctreltetlistCreate);
  m.Method("DBR1DblClick", &TFRMctreltetlist::DBR1DblClick);
}

void TFRMctreltetlist::FRMctreltetlistCreate(TObject*) {
  FPicker = ParamString("AppelF4") == "X";
  FBuilding = true;
  TRVstatut = new TTreeView(this);
  TRVstatut->SetParent(PANleft);
  TRVstatut->SetAlign(alClient);
  TRVstatut->SetReadOnly(true);
  TRVstatut->SetHideSelection(false);
  TRVstatut->OnChange = [this](TObject*, TTreeNode*) { ApplyStatusFilter(); };
  TTreeNode* root = TRVstatut->Items()->Add(nullptr, "Statut RC");
  for (const char* caption : {"Nouveaux", "En cours", "Soldés", "Non Soldés"}) TRVstatut->Items()->AddChild(root, caption);
  TRVstatut->FullExpand();
  FBuilding = false;
  DBR1->SetColDef("0~N° RC~68~CRT_NUMRC~du~52~CRT_DATCRE~Statut~38~CRT_STAT~Resultat~45~CRT_RESULTAT~Article~158~"
                  "CRT_ART_CODE~N° OF~98~CRT_CDL_CODEOF~N° Oper~40~CRT_OFL_OPER~N° de Lot~158~CRT_LOT_NUM~"
                  "Contrôleur~248~CRT_COL_DESI~Tiers~110~CRT_TIE_CODE~Qté lot~144~CRT_QTLOT~Qté du relevé~144~"
                  "CRT_QTREL~Qté controlée~144~CRT_QTCTR~Gamme~128~CRT_CGT_CODE~Révision~32~CRT_CGT_REVIS");
  DBR1->OnPopup = [](TObject*, std::string& Items) {
    Items = std::string(PAR_B["OUVRIR_FIC"] ? "950=Ouvrir fiche;" : "") + "10=Impression";
  };
  DBR1->OnMenuItemClick = [this](TObject*, int Item) { MenuItemClick(Item); };
  DBR1->OnKeyPress = [this](TObject*, char32_t& Key) {
    if (Key == '\r' && PAR_B["OUVRIR_FIC"]) DBR1DblClick(DBR1);
  };
  InstallQuickSearch(*EDTsearch, *DBR1, *TBLctreltet);
  CountRows(LABcount, *TBLctreltet);
}

void TFRMctreltetlist::SelectStatus(int Index) {
  TTreeNode* root = TRVstatut->Items()->GetFirstNode();
  TTreeNode* node = root;
  for (int i = 0; node && i < Index; ++i) node = i == 0 ? root->GetFirstChild() : node->GetNextSibling();
  if (node) TRVstatut->SetSelected(node);
  ApplyStatusFilter();
}

void TFRMctreltetlist::ApplyStatusFilter() {
  if (FBuilding) return;
  TTreeNode* node = TRVstatut ? TRVstatut->Selected() : nullptr;
  const int index = node && node->Level() > 0 ? node->Index() + 1 : 0;
  TBLctreltet->SetWhereFilterManager(ControlRecordStatusFilter(index));
  TBLctreltet->Refresh();
}

void TFRMctreltetlist::DBR1DblClick(TObject*) {
  if (FPicker) {
    SetModalResult(mrOk);
    return;
  }
  if (!HasRows(*TBLctreltet)) return;
  OpenListForm("FRMctreltet", TBLctreltet, "CRT_NUMRC", "Relevé de contrôle : %s",
               Format("Seek=CRT_ID=%s", {Trim(TBLctreltet->Field("CRT_ID")->GetAsString())}));
}

void TFRMctreltetlist::MenuItemClick(int ItemId) {
  if (ItemId == 950) {
    DBR1DblClick(DBR1);
  } else if (ItemId == 10 && HasRows(*TBLctreltet)) {
    const int64_t routing = StrToInt64Def(Trim(TBLctreltet->Field("CRT_CGT_ID")->GetAsString()), 0);
    OpenReport(ControlRecordReport(routing),
               Format("<vMinNumRC>=%0:s;<vMaxNumRC>=%0:s", {TBLctreltet->Field("CRT_NUMRC")->GetAsString()}));
  }
}

TAV_DEFINE_COMPONENT(TFRMcttypoplist, TKwBaseForm, m) {
  m.Field("TBLcttypop", &TFRMcttypoplist::TBLcttypop);
  m.Field("DBR1", &TFRMcttypoplist::DBR1);
  m.Field("EDTsearch", &TFRMcttypoplist::EDTsearch);
  m.Field("LABcount", &TFRMcttypoplist::LABcount);
  m.Method("FRMcttypoplistCreate", &TFRMcttypoplist::FRMcttypoplistCreate);
  m.Method("DBR1DblClick", &TFRMcttypoplist::DBR1DblClick);
}

void TFRMcttypoplist::FRMcttypoplistCreate(TObject*) {
  DBR1->SetColDef("0~Libellé~250~CTO_DESI1~Type~38~CTO_TYPE~Liste de choix~128~CTO_ENT_DESI1");
  DBR1->OnPopup = [](TObject*, std::string& Items) { Items = PAR_B["OUVRIR_FIC"] ? "950=Ouvrir fiche;" : ""; };
  DBR1->OnMenuItemClick = [this](TObject*, int Item) { MenuItemClick(Item); };
  DBR1->OnKeyPress = [this](TObject*, char32_t& Key) {
    if (Key == '\r' && PAR_B["OUVRIR_FIC"]) DBR1DblClick(DBR1);
  };
  InstallQuickSearch(*EDTsearch, *DBR1, *TBLcttypop);
  CountRows(LABcount, *TBLcttypop);
}

void TFRMcttypoplist::DBR1DblClick(TObject*) {
  if (!HasRows(*TBLcttypop)) return;
  OpenListForm("FRMcttypop", TBLcttypop, "CTO_DESI1", "Fiche type de contrôle : %s",
               Format("Seek=CTO_ID=%s", {Trim(TBLcttypop->Field("CTO_ID")->GetAsString())}));
}

void TFRMcttypoplist::MenuItemClick(int ItemId) {
  if (ItemId == 950) DBR1DblClick(DBR1);
}
