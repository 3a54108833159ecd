// The costing building blocks' lists.
#include "MVProd/costing/UFRMcostlists.h"

#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvListTools.h"
#include "MVProd/shell/MvParams.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Forms.h"
#include "TavVcl/controls/KwPanels.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUetattetnom();

namespace {

struct TFRMcostlistsRegistrar {
  TFRMcostlistsRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMrsglist::StaticClass());
    KwFrmManager->RegisterItem(TFRMrublist::StaticClass());
    KwFrmManager->RegisterItem(TFRMrttlist::StaticClass());
    KwFrmManager->RegisterItem(TFRMmdclist::StaticClass());
  }
} FRMcostlistsRegistrar;

std::string CurrentId(TKwTable* T, const char* Column) {
  TKwField* f = T && !T->IsEmpty() ? T->FieldByName(Column) : nullptr;
  return f ? std::to_string(StrToInt64Def(Trim(f->GetAsString()), 0)) : std::string("0");
}

}  // namespace

void RefreshOpenerTable(int64_t TabRefresh, const TKwTable* Own) {
  if (TabRefresh == 0) return;
  auto* table = dynamic_cast<TKwTable*>(FormParamObject(TabRefresh));
  if (!table || table == Own || table->State != dsBrowse) return;
  try {
    table->Refresh();
  } catch (...) {
    // The caller's refresh never makes a post or a delete fail.
  }
}

void ApplyRecordCaption(TKwBaseForm& Form, TKwTable& Table) {
  const std::string caption = Form.ParamString("Caption"), code = Form.ParamString("Code");
  if (caption.empty() || code.empty() || Table.IsEmpty()) return;
  try {
    Form.SetCaption(Format(caption, {Table.Field(code)->GetAsString()}));
  } catch (const std::exception&) {
    // An unknown column or a caption without "%s" keeps the form's caption.
  }
}

TAV_DEFINE_COMPONENT(TFRMcostlist, TKwBaseForm, m) {
  m.Field("TBLlist", &TFRMcostlist::TBLlist);
  m.Field("DBR1", &TFRMcostlist::DBR1);
  m.Field("EDIfltdyn", &TFRMcostlist::EDIfltdyn);
  m.Method("FRMcostlistCreate", &TFRMcostlist::FRMcostlistCreate);
  m.Method("FRMcostlistDataInit", &TFRMcostlist::FRMcostlistDataInit);
  m.Method("DBR1DblClick", &TFRMcostlist::DBR1DblClick);
}
TAV_DEFINE_COMPONENT(TFRMrsglist, TFRMcostlist, m) { (void)m; }
TAV_DEFINE_COMPONENT(TFRMrublist, TFRMcostlist, m) { (void)m; }
TAV_DEFINE_COMPONENT(TFRMrttlist, TFRMcostlist, m) { (void)m; }
TAV_DEFINE_COMPONENT(TFRMmdclist, TFRMcostlist, m) { (void)m; }

void TFRMcostlist::FRMcostlistDataInit(TObject*) { ListFilter(); }

void TFRMcostlist::FRMcostlistCreate(TObject*) {
  FChoice = ParamString("AppelF4") == "X";
  DBR1->SetColDef(Columns());
  FSearch = BuildGridSearchExpr(*DBR1, *TBLlist);
  EDIfltdyn->SetHint(
      "Filtrage dynamique sur la liste, recherche sur toutes les colonnes des valeurs contenant cette donnée "
      "[Ctrl+F].\r Le '+' vous permet de recherche sur plusieurs valeurs (= 'ET').");
  std::string mode = Trim(GetParamSoc("SYS_FLTMOD", "DYN"));
  if (mode.empty()) mode = "DYN";
  if (mode == "DYN") {
    EDIfltdyn->OnChange = [this](TObject*) { Search(); };
  } else {
    EDIfltdyn->OnExit = [this](TObject*) { Search(); };
    EDIfltdyn->SetOnKeyPress([this](TObject*, char32_t& Key) {
      if (Key == 13) Search();
    });
  }
  DBR1->OnPopup = [](TObject*, std::string& Items) { Items = PAR_B["OUVRIR_FIC"] ? "950=Ouvrir fiche;" : ""; };
  DBR1->OnMenuItemClick = [this](TObject*, int Item) { DBR1MenuItemClick(Item); };
  DBR1->OnKeyPress = [this](TObject*, char32_t& Key) {
    if (Key == '\r' && PAR_B["OUVRIR_FIC"]) DBR1DblClick(DBR1);
  };
  ListCreated();
}

void TFRMcostlist::Search() { ApplyGridSearch(*EDIfltdyn, *TBLlist, FSearch); }

void TFRMcostlist::DBR1MenuItemClick(int Item) {
  if (Item == 950) DBR1DblClick(DBR1);
}

void TFRMcostlist::DBR1DblClick(TObject*) {
  if (TBLlist->IsEmpty()) return;
  if (FChoice) {
    SetModalResult(mrOk);
    return;
  }
  OpenListForm(RecordForm(), TBLlist, RecordCode(), RecordCaption(), RecordParams());
}

std::string TFRMrsglist::RecordParams() const { return "Seek=" + CurrentId(TBLlist, "RSG_ID"); }

void TFRMrsglist::ListFilter() {
  if (ParamString("From") != "MDV") TBLlist->FilterParams.PutItem("_SAUFPERSO_", "RSG_MDG_ID=0");
}

std::string TFRMrublist::RecordParams() const { return "Seek=" + CurrentId(TBLlist, "RUB_ID"); }

std::string TFRMrttlist::RecordParams() const {
  return "Seek=" + CurrentId(TBLlist, "RTT_ID") + ";TypTab=" + ParamString("TypTab");
}

void TFRMrttlist::ListFilter() {
  const bool lists = ParamString("TypTab") == "LST";
  TBLlist->FilterParams.PutItem("_TYPTAB_", lists ? "RTT_RUB_ID2=0" : "RTT_RUB_ID2>0");
  if (lists) SetCaption("liste des listes de rubriques");
}

std::string TFRMmdclist::RecordParams() const { return "Seek=" + CurrentId(TBLlist, "MDC_ID"); }

void TFRMmdclist::ListFilter() {
  if (ParamString("AppelF4") == "X")
    TBLlist->FilterParams.PutItem("_ACTIFS_", "MDC_ETAT=" + std::to_string(ENUetattetnom()->GetIntVal("A")));
}

std::string TFRMrublist::Columns() const { return "0~Code~120~RUB_CODE~Libellé~400~RUB_DESI1~Type~60~RUB_TYPE"; }

std::string TFRMrttlist::Columns() const {
  return ParamString("TypTab") == "LST" ? "0~Titre~300~RTT_DESI1~Lignes~200~RTT_RUB_DESI11~Résultat~200~RTT_RESNOM"
                                        : "0~Titre~300~RTT_DESI1~Lignes~200~RTT_RUB_DESI11~Colonnes~200~RTT_RUB_DESI12";
}

std::string TFRMrsglist::Columns() const { return "0~Code~120~RSG_CODE~Libellé~400~RSG_DESI1"; }

std::string TFRMmdclist::Columns() const { return "0~Code~120~MDC_CODE~Libellé~400~MDC_DESI1~Etat~80~MDC_ETAT"; }

void TFRMmdclist::ListCreated() {
  auto* panel = dynamic_cast<TWinControl*>(FindComponent("PANleft"));
  if (!panel) return;
  FBuilding = true;
  TRVetat = new TTreeView(this);
  TRVetat->SetParent(panel);
  TRVetat->SetAlign(alClient);
  TRVetat->SetReadOnly(true);
  TRVetat->SetHideSelection(false);
  TRVetat->OnChange = [this](TObject*, TTreeNode*) { StateChanged(); };
  TTreeNode* root = TRVetat->Items()->Add(nullptr, "Etat modèle");
  for (const char* caption : {"Actif", "A l'étude", "Bloqué"}) TRVetat->Items()->AddChild(root, caption);
  TRVetat->FullExpand();
  FBuilding = false;
}

void TFRMmdclist::SelectState(int Index) {
  if (!TRVetat) return;
  TTreeNode* node = TRVetat->Items()->GetFirstNode();
  if (node && Index > 0) {
    node = node->GetFirstChild();
    for (int i = 1; node && i < Index; ++i) node = node->GetNextSibling();
  }
  if (node) TRVetat->SetSelected(node);
  StateChanged();
}

void TFRMmdclist::StateChanged() {
  if (FBuilding || !TRVetat) return;
  TTreeNode* node = TRVetat->Selected();
  const int index = node && node->Level() > 0 ? node->Index() + 1 : 0;
  static const char* const kCodes[] = {"", "A", "E", "B"};
  TBLlist->SetWhereFilterManager(index == 0 ? std::string()
                                            : "MDC_ETAT & " + std::to_string(ENUetattetnom()->GetIntVal(kCodes[index])) +
                                                  " >0");
  TBLlist->Refresh();
}
