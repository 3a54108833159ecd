// The profiles screen: its class and layout, the two rights grids
// filled from the catalogue and the ribbon's element list, their trees,
// the changes written into the profile's record, and the profile rules
// wired to the table's events.
#include "MVProd/shell/UFRMgrpuser.h"

#include <map>
#include <memory>

#include "MVProd/shell/MvAdminForms.h"
#include "MVProd/shell/MvProfiles.h"
#include "MVProd/shell/MvRights.h"
#include "MVProd/shell/MvRightsText.h"
#include "MVProd/shell/MvUsers.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Grids.h"
#include "platform/gui/Resources.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMgrpuserRegistrar {
  TFRMgrpuserRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMgrpuser::StaticClass());
  }
} FRMgrpuserRegistrar;

constexpr int kShown = 21;
const char kTicked[] = "\u2611", kUnticked[] = "\u2610";

// A tree on the left of Page and a grid filling the rest.
void SplitPage(TComponent* Owner, TKwTabSheet* Page, TTreeView*& Tree, TStringGrid*& Grid, const char* TreeName,
               const char* GridName) {
  Tree = new TTreeView(Owner);
  Tree->SetName(TreeName);
  Tree->SetParent(Page);
  Tree->SetAlign(alLeft);
  Tree->SetWidth(180);
  Tree->SetColor(clBtnFace);
  Grid = new TStringGrid(Owner);
  Grid->SetName(GridName);
  Grid->SetParent(Page);
  Grid->SetAlign(alClient);
  Grid->SetFixedCols(0);
}

void Heading(TStringGrid& Grid, std::initializer_list<std::pair<const char*, int>> Cols) {
  Grid.SetColCount(static_cast<int>(Cols.size()));
  Grid.SetRowCount(1);
  int c = 0;
  for (const auto& [caption, width] : Cols) {
    Grid.SetCells(c, 0, caption);
    Grid.SetColWidths(c++, width);
  }
}

int64_t ProfileId(TKwTable& T) { return StrToInt64Def(Trim(T.Field("DRG_ID")->GetAsString()), 0); }

}  // namespace

TAV_DEFINE_COMPONENT(TFRMgrpuser, TKwBaseForm, m) {
  m.Field("TBLgrpuser", &TFRMgrpuser::TBLgrpuser);
  m.Method("FRMgrpuserCreate", &TFRMgrpuser::FRMgrpuserCreate);
  m.Method("BTNallrightsClick", &TFRMgrpuser::BTNallrightsClick);
}

void TFRMgrpuser::FRMgrpuserCreate(TObject*) {
  PGC1 = new TKwPageControl(this);
  PGC1->SetName("PGC1");
  TBSliste = PGC1->NewPage("Liste");
  TBSaut = PGC1->NewPage("Gestion des autorisations");
  TBSaut->SetName("TBSaut");
  TBSmenu = PGC1->NewPage("Menus de la production");
  TBSmenu->SetName("TBSmenu");
  const TAdminLayout l = BuildAdminLayout(*this, *TBLgrpuser, {{"Profil :", "DRG_CODE", 140, 0}, {"Intitulé :", "DRG_DESI", 260, 0}},
                                          "+~-~++~<>~*", true, "0~Code~98~DRG_CODE~Libellé~248~DRG_DESI", TBSliste);
  PGC1->SetParent(this);
  PGC1->SetAlign(alClient);
  NAV1 = l.Nav;
  EDIfltdyn = l.Search;
  DBR1 = l.List;
  BTNallrights = new TKwButton(this);
  BTNallrights->SetName("BTNallrights");
  BTNallrights->SetParent(l.Top);
  BTNallrights->SetCaption("Remettre tous les droits");
  BTNallrights->SetBounds(560, 6, 170, 24);
  BTNallrights->SetVisible(PAR_B["DEBUG"] && SessionIsAdministrator());
  BTNallrights->OnClick = [this](TObject* S) { BTNallrightsClick(S); };

  SplitPage(this, TBSaut, TvAutorisation, TSGaut, "TvAutorisation", "TSGaut");
  SplitPage(this, TBSmenu, TVdroitsmenu, TSGdrmenu, "TVdroitsmenu", "TSGdrmenu");
  TvAutorisation->OnChange = [this](TObject*, TTreeNode* N) { FilterRows(*TSGaut, N); };
  TVdroitsmenu->OnChange = [this](TObject*, TTreeNode* N) { FilterRows(*TSGdrmenu, N); };
  // A press on a right's box turns it over; the second press of a double
  // click does not.
  TSGdrmenu->OnMouseDown = [this](TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
    const TGridCoord cell = TSGdrmenu->MouseCoord(X, Y);
    if (Button == mbLeft && !Shift.Contains(ssDouble) && cell.X == ColCheck) ToggleMenuRight(cell.Y);
  };
  // The level is chosen from a pick list over the current level cell.
  CBXlevel = new TKwComboBox(this);
  CBXlevel->SetName("CBXlevel");
  CBXlevel->SetParent(TSGaut);
  CBXlevel->SetVisible(false);
  CBXlevel->Items()->SetText("Consulter\nMasquer\nTotal");
  CBXlevel->OnChange = [this](TObject*) {
    if (!FPlacingLevel && FLevelRow > 0) ChooseLevel(FLevelRow, CBXlevel->GetText());
  };
  TSGaut->OnSelectCell = [this](TObject*, int ACol, int ARow, bool&) { PlaceLevelBox(ACol, ARow); };
  TSGaut->OnTopLeftChanged = [this](TObject*) { PlaceLevelBox(TSGaut->Col(), TSGaut->Row()); };
  TSGaut->OnDblClick = [this](TObject*) {
    PlaceLevelBox(TSGaut->Col(), TSGaut->Row());
    if (CBXlevel->Visible()) CBXlevel->DropDown();
  };
  PGC1->OnChanged = [this](TObject*) {
    if (PGC1->ActivePage() == TBSmenu) FillMenuRights();
    if (PGC1->ActivePage() == TBSaut) FillElementRights();
  };

  if (!SessionIsAdministrator()) TBLgrpuser->SetReadOnly(true);
  TBLgrpuser->BeforeInsert = [](TKwCustomQuery*) { ProfileBeforeInsert(); };
  TBLgrpuser->AfterInsert = [](TKwCustomQuery* Q) { ProfileAfterInsert(*Q); };
  TBLgrpuser->BeforeEdit = [](TKwCustomQuery*) { ProfileBeforeChange(); };
  TBLgrpuser->BeforePost = [](TKwCustomQuery*) { ProfileBeforeChange(); };
  TBLgrpuser->AfterPost = [](TKwCustomQuery* Q) { ProfileAfterPost(*Q); };
  auto deleted = std::make_shared<int64_t>(0);
  TBLgrpuser->BeforeDelete = [deleted](TKwCustomQuery* Q) {
    ProfileBeforeDelete(*Q);
    *deleted = StrToInt64Def(Trim(Q->Field("DRG_ID")->GetAsString()), 0);
  };
  TBLgrpuser->AfterDelete = [deleted](TKwCustomQuery*) { StoreGroupMenuRights(*deleted, ""); };
  TBLgrpuser->AfterScroll = [this](TKwCustomQuery*) { AfterScroll(); };
  // The screen opens on its list.
  PGC1->SetActivePage(TBSliste);
  AfterScroll();
}

void TFRMgrpuser::AfterScroll() {
  const bool locked = TBLgrpuser->IsEmpty() || ProfileLocked(ProfileId(*TBLgrpuser));
  TBSaut->SetEnabled(!locked);
  TBSmenu->SetEnabled(!locked);
  if (NAV1) {
    // The code edit of the administrators' profile is read-only.
    for (int i = 0; i < ComponentCount(); ++i)
      if (auto* e = dynamic_cast<TKwDbEdit*>(Components(i)); e && e->DataField() == "DRG_CODE")
        e->SetReadOnly(locked);
  }
  if (PGC1->ActivePage() == TBSmenu) FillMenuRights();
  if (PGC1->ActivePage() == TBSaut) FillElementRights();
}

void TFRMgrpuser::FillMenuRights() {
  Heading(*TSGdrmenu, {{"", 0}, {"Objet", 150}, {"Intitulé", 200}, {"Fonction", 60}, {"Composant", PAR_B["DEBUG"] ? 150 : 0}});
  const std::vector<TMenuRightRow> rows = MenuRightRows(PAR_S["MNU_LST"]);
  const std::string rights = TBLgrpuser->IsEmpty() ? std::string() : TBLgrpuser->Field("DRG_DRMENU")->GetAsString();
  TSGdrmenu->SetRowCount(static_cast<int>(rows.size()) + 1);
  if (!rows.empty()) TSGdrmenu->SetFixedRows(1);
  TTreeNode* root = FMenuTreeBuilt ? nullptr : TVdroitsmenu->Items()->AddChild(nullptr, "Menus");
  std::map<std::string, TTreeNode*> pages;
  for (size_t i = 0; i < rows.size(); ++i) {
    const TMenuRightRow& r = rows[i];
    const int row = static_cast<int>(i) + 1;
    TSGdrmenu->SetCells(0, row, IntToStr(row));
    TSGdrmenu->SetCells(ColObject, row, r.Object);
    TSGdrmenu->SetCells(ColCaption, row, r.Caption);
    TSGdrmenu->SetCells(ColCheck, row, r.Separator ? "" : MenuRightGranted(rights, r.Component) ? kTicked : kUnticked);
    TSGdrmenu->SetCells(ColComponent, row, r.Component);
    TSGdrmenu->SetRowHeights(row, kShown);
    if (!root || r.Separator) continue;
    if (r.Object == "Production")
      pages.emplace(r.Caption, TVdroitsmenu->Items()->AddChild(root, r.Caption));
    else if (auto p = pages.find(r.Object); p != pages.end())
      TVdroitsmenu->Items()->AddChild(p->second, r.Caption);
  }
  FMenuTreeBuilt = true;
}

void TFRMgrpuser::FillElementRights() {
  Heading(*TSGaut, {{"", 0}, {"Objet", 170}, {"Intitulé", 130}, {"Fiche", PAR_B["DEBUG"] ? 100 : 0},
                    {"Composant", PAR_B["DEBUG"] ? 100 : 0}, {"Action", 90}});
  const std::vector<TRightElement>& elements = RightElements();
  TSGaut->SetRowCount(static_cast<int>(elements.size()) + 1);
  TSGaut->SetFixedRows(1);
  TTreeNode* root = FAutTreeBuilt ? nullptr : TvAutorisation->Items()->AddChild(nullptr, "Autorisations");
  // The record's own text, changes not yet posted included; profile 1 has every right.
  const int64_t id = TBLgrpuser->IsEmpty() ? 0 : ProfileId(*TBLgrpuser);
  const std::string rights = id == 0 ? std::string() : TBLgrpuser->Field("DRG_AUT")->GetAsString();
  for (size_t i = 0; i < elements.size(); ++i) {
    const TRightElement& e = elements[i];
    const int row = static_cast<int>(i) + 1;
    TSGaut->SetCells(0, row, IntToStr(row));
    TSGaut->SetCells(ColObject, row, e.Screen);
    TSGaut->SetCells(ColCaption, row, e.Caption);
    TSGaut->SetCells(ColForm, row, e.Form);
    TSGaut->SetCells(ColElement, row, e.Component);
    TSGaut->SetCells(ColLevel, row,
                     AuthLevelCaption(ProfileLocked(id) ? "4" : AuthLevelOf(rights, e.Form, e.Component)));
    TSGaut->SetRowHeights(row, kShown);
    if (root && (i == 0 || elements[i - 1].Screen != e.Screen)) TvAutorisation->Items()->AddChild(root, e.Screen);
  }
  FAutTreeBuilt = true;
  PlaceLevelBox(TSGaut->Col(), TSGaut->Row());
}

void TFRMgrpuser::ToggleMenuRight(int Row) {
  if (Row < 1 || Row >= TSGdrmenu->RowCount()) return;
  const std::string component = TSGdrmenu->Cells(ColComponent, Row);
  if (component.empty()) return;
  const std::string rights = TBLgrpuser->Field("DRG_DRMENU")->GetAsString();
  const bool granted = MenuRightGranted(rights, component);
  auto scroll = TBLgrpuser->AfterScroll;
  TBLgrpuser->AfterScroll = nullptr;
  try {
    SetProfileRights(*TBLgrpuser, "DRG_DRMENU",
                     granted ? RevokeMenuRight(rights, component) : GrantMenuRight(rights, component));
  } catch (...) {
    TBLgrpuser->AfterScroll = scroll;
    throw;
  }
  TBLgrpuser->AfterScroll = scroll;
  TSGdrmenu->SetCells(ColCheck, Row, granted ? kUnticked : kTicked);
}

void TFRMgrpuser::ChooseLevel(int Row, const std::string& Caption) {
  const std::vector<TRightElement>& elements = RightElements();
  const std::string code = AuthLevelCode(Caption);
  if (Row < 1 || Row > static_cast<int>(elements.size()) || code.empty()) return;
  auto scroll = TBLgrpuser->AfterScroll;
  TBLgrpuser->AfterScroll = nullptr;
  try {
    SetProfileRights(*TBLgrpuser, "DRG_AUT",
                     SetAuthLevel(TBLgrpuser->Field("DRG_AUT")->GetAsString(), elements[Row - 1], code));
  } catch (...) {
    TBLgrpuser->AfterScroll = scroll;
    throw;
  }
  TBLgrpuser->AfterScroll = scroll;
  TSGaut->SetCells(ColLevel, Row, Caption);
}

void TFRMgrpuser::PlaceLevelBox(int ACol, int ARow) {
  const bool shown = ACol == ColLevel && ARow >= TSGaut->FixedRows() && ARow < TSGaut->RowCount() &&
                     TSGaut->RowHeights(ARow) > 0 && TSGaut->Enabled() && TBSaut->Enabled() &&
                     !TBLgrpuser->ReadOnly;
  FLevelRow = shown ? ARow : 0;
  if (!shown) {
    if (CBXlevel->DroppedDown()) CBXlevel->CloseUp(false);
    CBXlevel->SetVisible(false);
    return;
  }
  const TRect r = TSGaut->CellRect(ACol, ARow);
  FPlacingLevel = true;
  CBXlevel->SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
  CBXlevel->SetItemIndex(CBXlevel->Items()->IndexOf(TSGaut->Cells(ColLevel, ARow)));
  FPlacingLevel = false;
  CBXlevel->SetVisible(true);
}

void TFRMgrpuser::FilterRows(TStringGrid& Grid, const TTreeNode* Node) {
  for (int r = 1; r < Grid.RowCount(); ++r) {
    bool shown = true;
    if (Node && Node->Level() == 1)
      shown = Grid.Cells(ColObject, r) == Node->Text();
    else if (Node && Node->Level() > 1)
      shown = Grid.Cells(ColObject, r) == Node->Parent()->Text() && Grid.Cells(ColCaption, r) == Node->Text();
    Grid.SetRowHeights(r, shown ? kShown : 0);
  }
}

void TFRMgrpuser::BTNallrightsClick(TObject*) {
  SetProfileRights(*TBLgrpuser, "DRG_DRMENU", FullMenuRights);
  TBLgrpuser->Post();
  if (TBLgrpuser->State == dsBrowse) MsgOk("Génération des droits terminée");
  FillMenuRights();
}
