#include "TavStudio/editors/UFrm.h"

#include <algorithm>

#include "TavStudio/editors/UCod.h"
#include "TavStudio/editors/UCodEvents.h"
#include "TavStudio/editors/UCodModel.h"
#include "TavStudio/editors/UDsgnInsp.h"
#include "TavStudio/editors/UDsgnPalette.h"
#include "TavStudio/editors/UDsgnSelobj.h"
#include "TavStudio/editors/UDsgnTabOrder.h"
#include "TavStudio/editors/UFrmOptions.h"
#include "TavStudio/editors/UFrmWizard.h"
#include "TavStudio/editors/USelObj.h"
#include "TavStudio/main/StudioServices.h"
#include "TavVcl/analysis/KwSelDb.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwCustomControl.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/foundation/KwError.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbNav.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/SysUtils.h"

TKwDictionary* FrmEditorDico = nullptr;
std::function<bool(TKwDicoCategory Kind, TNewFormInfo& Info)> FrmNewObjectWizard;
std::function<bool(TKwDicoCategory Kind, TKwDicoObject*& Obj)> FrmChooseObject;
std::function<bool(TKwDesigner* Designer)> FrmAutoTabOrder = [](TKwDesigner* Designer) {
  return Designer && Designer->Form && AutoTabOrder(Designer->Form, Designer);
};

namespace {

const bool kFrmClasses = [] {
  RegisterClasses({&TPanel::StaticClass(), &TButton::StaticClass()});
  return true;
}();

// The stray component some old forms carry, and its class.
constexpr const char* kStrayName = "DEN1";
constexpr const char* kStrayClass = "TKwDbEnum";

constexpr TColor Rgb(int R, int G, int B) { return TColor(R | (G << 8) | (B << 16)); }

struct TFrmRegistrar {
  TFrmRegistrar() {
    StudioServices().EditForm = [](bool New) { EditForm(New); };
    StudioServices().EditBrowse = [](bool New) { EditBrowse(New); };
    StudioServices().FocusActiveDesignForm = [] { FocusActiveDesignForm(); };
    StudioServices().SaveFormEditor = [](TFStd* Window) {
      auto* f = dynamic_cast<TFFrm*>(Window);
      if (!f || !f->BtSave->Visible()) return false;
      f->Save();
      return true;
    };
    StudioServices().DictionaryChanged.push_back([](TKwClientDico* Dico) { FrmEditorDico = Dico; });
    DesignerServices().Dictionary = [] { return FrmEditorDico; };
  }
} FrmRegistrar;

TKwTable* TableOfItem(const TStringList& List, int I) { return dynamic_cast<TKwTable*>(List.Objects(I)); }

// Binds C to the form's data set; a data set that cannot be opened at
// design time stays closed.
void BindQuietly(TKwDesigner& D, TControl* C) {
  try {
    D.BindDataSource(C);
  } catch (const std::exception& E) {
    Logger()->WarningFmt("Form", "%0:s: %1:s", {C->Name(), std::string(E.what())});
  }
}

}  // namespace

// ---- helpers -----------------------------------------------------------------------------

int MasterItemOf(const std::vector<std::unique_ptr<TTableInfo>>& Items, int Index) {
  if (Index <= 0 || Index >= int(Items.size())) return -1;
  const int d = Items[size_t(Index)]->Level;
  for (int k = Index - 1; k >= 0; --k)
    if (Items[size_t(k)]->Level < d) return k;
  return -1;
}

std::string RebuiltSelect(const std::string& Columns, const std::string& From, const std::string& Old) {
  const size_t at = Old.find(" WHERE ");
  return "SELECT " + Columns + " FROM " + From + (at == std::string::npos ? std::string() : Old.substr(at));
}

std::string OldSourceName(const std::string& Source) {
  if (Source == "~") return Source;
  std::vector<std::string> parts(1);
  for (char c : Source)
    if (c == '~') parts.emplace_back();
    else parts.back() += c;
  std::string out;
  for (size_t i = 1; i < parts.size(); ++i) out += (i > 1 ? ";" : "") + parts[i - 1] + "~" + parts[i];
  return out + ";~";
}

std::string OldSelectionText(const std::vector<TKwTable*>& Tables, TKwDictionary* Dico) {
  std::string s;
  for (TKwTable* t : Tables) {
    if (!t->MasterExpr.empty()) t->SqlText.clear();
    else t->MasterExpr.clear();
    t->DesignLink = OldSourceName(t->DesignLink);
    s += ":1" + t->Name() + ":2" + t->DesignLink + ":2~";
    if (auto* tb = Dico ? dynamic_cast<TKwTblObject*>(Dico->ItemByDicoName(t->DesignTableId)) : nullptr)
      for (int i = 0; i < tb->GetColCount(); ++i) s += tb->GetColumns(i)->Name + "~";
  }
  return s.size() >= 2 ? s.substr(2) : s;
}

// ---- the window --------------------------------------------------------------------------

TAV_DEFINE_COMPONENT(TFFrm, TFStd, m) {
  m.Field("PanDesign", &TFFrm::PanDesign);
  m.Field("PanButtons", &TFFrm::PanButtons);
  m.Field("Bevel1", &TFFrm::Bevel1);
  m.Field("Panel1", &TFFrm::Panel1);
  m.Field("PanHint", &TFFrm::PanHint);
  m.Field("BtSave", &TFFrm::BtSave);
  m.Field("BtCancel", &TFFrm::BtCancel);
  m.Field("BtClose", &TFFrm::BtClose);
  m.Field("BtTabOrder", &TFFrm::BtTabOrder);
  m.Field("KwButton1", &TFFrm::KwButton1);
  m.Method("BtSaveClick", &TFFrm::BtSaveClick);
  m.Method("BtCancelClick", &TFFrm::BtCancelClick);
  m.Method("BtCloseClick", &TFFrm::BtCloseClick);
  m.Method("BtTabOrderClick", &TFFrm::BtTabOrderClick);
  m.Method("KwButton1Click", &TFFrm::KwButton1Click);
  m.Method("FrmPanCaptionMouseDown", &TFFrm::FrmPanCaptionMouseDown);
}

TFFrm::TFFrm(TComponent* AOwner) : TFStd(AOwner) {
  (void)kFrmClasses;
  SetEditedRef(FrmObject);
  Designer = std::make_unique<TKwDesigner>();
  Designer->SetGrid(ShowGrid, GridX, GridY);
  Designer->SnapToGrid = SnapToGrid;
  Designer->OnModified = [this](TKwDesigner*) { SetModified(true); };
  Designer->Editor = this;
  if (FPalette) {
    Designer->Inspector = FPalette->PalInsp;
    Designer->ControlsPalette = FPalette->PalCtrls;
    if (FPalette->PalInsp) FPalette->PalInsp->Designer = Designer.get();
  }
  SelDb = new TFSelDb(this, FrmEditorDico);
  SelDb->OnSelectionDone = [this](TObject*) { RebuildDataSets(); };
  SelDb->OnShowLinkedObjects = [this](TObject*) {
    Designer->SetShowData(SelDb->MiObjVisible && SelDb->MiObjVisible->Checked());
    PanDesign->Repaint();
  };
  SelDb->OnPropertiesChanged = [this](TObject*) {
    if (FrmObject) FrmObject->SetString(7, SelDb->Selector.Selection);
    Designer->ModifiedAndRefresh();
  };
  FPanBothHome = SelDb->PanBoth ? SelDb->PanBoth->Parent() : nullptr;
  if (!FPanBothHome) FPanBothHome = SelDb;
  FrmOpt = new TFFrmOpt(this);
  FrmOpt->Designer = Designer.get();
  FScrollHome = FrmOpt->ScrollBox1->Parent();
  PanClient->SetColor(LightColor(clBtnFace, 30));
  PanButtons->SetColor(LightColor(clBtnFace, 70));
}

void TFFrm::TakeBackPanels() {
  if (SelDb && SelDb->PanBoth) SelDb->PanBoth->SetParent(FPanBothHome);
  if (FrmOpt && FrmOpt->ScrollBox1) FrmOpt->ScrollBox1->SetParent(FScrollHome);
}

TFFrm::~TFFrm() {
  TakeBackPanels();
  FormDestroy();
  RemoveTblNotifyProc(this);
  if (FPalette) {
    if (FPalette->ActiveFrm == this) FPalette->ActiveFrm = nullptr;
    if (FPalette->PalInsp && FPalette->PalInsp->Designer == Designer.get()) {
      FPalette->PalInsp->SetSelection({});
      FPalette->PalInsp->Designer = nullptr;
    }
    if (FPalette->PalAlign && FPalette->PalAlign->Designer == Designer.get()) FPalette->PalAlign->Designer = nullptr;
  }
  if (NewObject) delete FrmObject;
  FrmObject = nullptr;
  if (FrmOpt) FrmOpt->Designer = nullptr;
  Designer.reset();
}

TKwDictionary* TFFrm::Dico() const { return FrmObject && FrmObject->Dico() ? FrmObject->Dico() : FrmEditorDico; }

std::string TFFrm::SelectedTableName() const {
  const int i = SelDb && SelDb->LbTables ? SelDb->LbTables->ItemIndex() : -1;
  if (i < 0 || i >= int(SelDb->Selector.Tables.size())) return {};
  TKwDicoObject* t = Dico() ? Dico()->ItemByDicoName(SelDb->Selector.Tables[size_t(i)]->TableId) : nullptr;
  return t ? t->Name() : std::string();
}

TKwDicoObject* TFFrm::EditedObject() const { return FrmObject; }

void TFFrm::SetModified(bool Value) {
  if (Loading) return;
  if (Value && !Modified) {
    Modified = true;
    BtCancel->SetVisible(true);
    BtSave->SetVisible(true);
    BtClose->SetVisible(false);
  } else if (!Value && Modified) {
    Modified = false;
    BtClose->SetVisible(true);
    BtCancel->SetVisible(false);
    BtSave->SetVisible(false);
  }
}

TKwTable* TFFrm::FindTableBySourceName(const std::string& S) const {
  const TStringList& l = *Designer->FormTables;
  for (int i = 0; i < l.Count(); ++i)
    if (TKwTable* t = TableOfItem(l, i); t && t->DesignLink == S) return t;
  return nullptr;
}

// ---- opening ---------------------------------------------------------------------------

void TFFrm::LoadIntoDesigner() {
  std::string caption = NewFormInfo.Caption;
  int w = NewFormInfo.Width, h = NewFormInfo.Height;
  if (!NewObject) {
    caption.clear();
    w = h = 0;
  }
  Designer->LoadDesignForm(caption, w, h, FrmObject->GetString(3), PanDesign);
  FrmObject->DesignForm = Designer->Form;
  if (Designer->Form->Name() != FrmObject->Name() || NewObject) {
    Designer->Form->SetName(FrmObject->Name());
    SetModified(true);
    Designer->RefreshSelection();
  }
  PanCaption->SetCaption(Designer->Form->Name() + " - " + Designer->Form->Caption());
  SetBounds(Left(), Top(), Width() + w - PanDesign->Width(), Height() + h - PanDesign->Height());
}

void TFFrm::SetDesignSize(int Width, int Height) {
  std::string caption = Designer->Form->Caption();
  int w = Width, h = Height;
  Designer->LoadDesignForm(caption, w, h, std::string(), PanDesign);
  SetBounds(Left(), Top(), this->Width() + w - PanDesign->Width(), this->Height() + h - PanDesign->Height());
}

void TFFrm::RemoveStrayComponent() {
  TComponent* c = Designer->Form->FindComponent(kStrayName);
  if (!c) return;
  if (c->ClassName() != kStrayClass) {
    Logger()->WarningFmt("Form", "%0:s: component %1:s of class %2:s kept", {FrmObject->Name(), kStrayName, c->ClassName()});
    return;
  }
  Logger()->WarningFmt("Form", "%0:s: stray component %1:s (%2:s) removed", {FrmObject->Name(), kStrayName, c->ClassName()});
  delete c;
  Designer->RebuildDesignControls();
}

void TFFrm::OpenObject(TKwFrmObject* Object) {
  FrmObject = Object;
  Modified = false;
  RemoveTblNotifyProc(this);
  LoadIntoDesigner();
  TKwDesignForm* form = Designer->Form;
  TKwDictionary* dico = Dico();
  if (NewObject) {
    TKwTblObject* main = NewFormInfo.MainTable;
    if (main) form->FDesignInfo.MainTableName = main->Key();
    form->FDesignInfo.DesignFlag = true;
    if (main) {
      CheckError(main->Read());
      auto* t = new TKwTable(form);
      t->DesignTableId = main->Key();
      t->DesignLink = "~";
      t->DesignTable = true;
      Designer->NameComponent(t);
      std::string sel = t->Name() + ":2~:2~";
      for (int i = 0; i < main->GetColCount(); ++i) sel += main->GetColumns(i)->Name + "~";
      FrmObject->SetString(7, sel);
      std::string columns, from;
      main->BuildSqlSelect(nullptr, columns, from);
      t->SqlText = "SELECT " + columns + " FROM " + from;
    }
  } else {
    NewFormInfo.MainTable =
        dico ? dynamic_cast<TKwTblObject*>(dico->ItemByDicoName(form->FDesignInfo.MainTableName)) : nullptr;
  }
  // 4.
  if (Parent()) SetBounds(Parent()->ClientWidth() - Width(), 0, Width(), Height());
  // 5.
  Designer->FormTables->Clear();
  for (int i = 0; i < form->ComponentCount(); ++i) {
    auto* d = dynamic_cast<TKwTable*>(form->Components(i));
    TKwDicoObject* tb = d && dico ? dico->ItemByDicoName(d->DesignTableId) : nullptr;
    if (!tb) continue;
    d->DesignTable = true;
    if (tb == NewFormInfo.MainTable) form->FMainTable = d;
    Designer->FormTables->AddObject(tb->Name(), d);
  }
  // The first data set without master stands for the form's main data
  // set: a form older than the kept selection gets it rebuilt.
  TKwTable* mainSet = nullptr;
  for (int i = 0; i < Designer->FormTables->Count() && !mainSet; ++i)
    if (TKwTable* t = TableOfItem(*Designer->FormTables, i); t && t->MasterExpr.empty()) mainSet = t;
  std::string selection = FrmObject->GetString(7);
  if (mainSet && mainSet->DesignVersion < 105) {
    std::vector<TKwTable*> all;
    for (int i = 0; i < form->ComponentCount(); ++i)
      if (auto* t = dynamic_cast<TKwTable*>(form->Components(i))) all.push_back(t);
    selection = OldSelectionText(all, dico);
  }
  // 6., 7.
  SelDb->SetSelection(selection, form->FDesignInfo.MainTableName);
  for (auto& item : SelDb->Selector.Tables) item->Table = FindTableBySourceName(item->Ref);
  // 8.
  Loading = true;
  try {
    FrmOpt->CbShowData->SetChecked(form->FDesignInfo.DesignFlag);
  } catch (const std::exception&) {
    FrmOpt->CbShowData->SetChecked(false);
  }
  const TPoint size{form->Width(), form->Height()};
  for (int i = 0; i < 3; ++i)
    if (TFFrmOpt::StandardSize(i) == size) FrmOpt->ComboBox1->SetItemIndex(i);
  if (mainSet) {
    FrmOpt->EdWhere->SetText(mainSet->WhereClause());
    FrmOpt->EdOrder->SetText(mainSet->OrderClause());
  }
  Loading = false;
  // 9.
  FrmOpt->EdHint->SetText(FrmObject->Hint());
  // 10., 11.
  if (NewObject && FrmObject->Kind() == dcForm) LayOutNewForm(NewFormInfo.MainTable);
  if (NewObject && FrmObject->Kind() == dcBrowse) LayOutNewBrowse();
  // 12.
  RemoveStrayComponent();
  // 13.
  AddTblNotifyProc(this, [this](TKwTblObject* T, TKwNotifyType K) { TableChanged(T, K); });
}

TPanel* TFFrm::LayOutTopBar(int Rows) {
  TKwDesignForm* form = Designer->Form;
  const int gy = Designer->GridY;
  auto* p1 = new TKwPanel(form);
  p1->SetBevelBorder(bbNone);
  p1->SetColor(Rgb(166, 202, 240));
  p1->SetHeight(Rows * gy);
  p1->SetAlign(alTop);
  p1->SetParent(form);
  Designer->NameComponent(p1);
  auto* p2 = new TKwPanel(form);
  p2->SetBevelBorder(bbLowered);
  p2->SetHeight(gy);
  p2->SetColor(Rgb(255, 251, 240));
  p2->SetAlign(alBottom);
  p2->SetParent(p1);
  Designer->NameComponent(p2);
  auto* nav = new TKwDbNav(form);
  nav->SetAlign(alRight);
  nav->SetParent(p2);
  Designer->NameComponent(nav);
  BindQuietly(*Designer, nav);
  return p2;
}

void TFFrm::LayOutNewForm(TKwTblObject* Main) {
  TKwDesignForm* form = Designer->Form;
  TPanel* p2 = LayOutTopBar(NewFormInfo.AutoFields ? 2 : 4);
  auto* pos = new TKwDbPosition(form);
  pos->SetAlign(alLeft);
  pos->SetParent(p2);
  Designer->NameComponent(pos);
  BindQuietly(*Designer, pos);
  auto* status = new TKwStatusBar(form);
  status->SetParent(form);
  Designer->NameComponent(status);
  if (NewFormInfo.AutoFields) {
    auto* p3 = new TKwPanel(form);
    p3->SetAlign(alClient);
    p3->SetColor(Rgb(255, 251, 240));
    p3->SetParent(form);
    Designer->NameComponent(p3);
    DropColInfo.Target = p3;
    DropColInfo.Table = Main;
    DropColInfo.Ref = "~";
    TPoint pt{10 * GridX, 0};
    if (Main)
      for (int i = 0; i < Main->GetColCount(); ++i) {
        TKwDbColumn* col = Main->GetColumns(i);
        if (col->Name == "ID") continue;
        DropColInfo.Column = col;
        TControl* c = nullptr;
        try {
          c = Designer->DropColumn(pt);
        } catch (const std::exception& E) {
          Logger()->WarningFmt("Form", "%0:s: %1:s", {col->Name, std::string(E.what())});
          c = dynamic_cast<TControl*>(Designer->Selection.empty() ? nullptr : Designer->Selection.back());
        }
        if (c) pt.Y = c->Top() + GridY;
      }
    DropColInfo.Column = nullptr;
    DropColInfo.Target = nullptr;
  } else {
    auto* pages = new TKwPageControl(form);
    pages->SetAlign(alClient);
    pages->SetParent(form);
    Designer->NameComponent(pages);
    pages->NewPage("Page 1");
  }
  Designer->RebuildDesignControls();
}

void TFFrm::LayOutNewBrowse() {
  TKwDesignForm* form = Designer->Form;
  LayOutTopBar(4);
  auto* p3 = new TKwPanel(form);
  p3->SetBevelBorder(bbNone);
  p3->SetWidth(150);
  p3->SetColor(Rgb(255, 251, 240));
  p3->SetAlign(alRight);
  p3->SetParent(form);
  Designer->NameComponent(p3);
  auto* grid = new TKwDbBrowse(form);
  grid->SetAlign(alClient);
  grid->SetParent(form);
  Designer->NameComponent(grid);
  BindQuietly(*Designer, grid);
  auto* status = new TKwStatusBar(form);
  status->SetParent(form);
  Designer->NameComponent(status);
  Designer->RebuildDesignControls();
}

// ---- saving ------------------------------------------------------------------------------

void TFFrm::Save() {
  TKwDesignForm* form = Designer->Form;
  TKwDictionary* dico = Dico();
  // 1.
  if (form->TabAuto()) BtTabOrderClick(nullptr);
  // 2.
  form->FDesignInfo.DesignFlag = FrmOpt->CbShowData->Checked();
  // 3.
  std::string list;
  for (int i = 0; i < Designer->FormTables->Count(); ++i) {
    TKwTable* d = TableOfItem(*Designer->FormTables, i);
    if (!d) continue;
    TKwDicoObject* tb = dico ? dico->ItemByDicoName(d->DesignTableId) : nullptr;
    d->SetActiveFlag(false);
    // Written with the form's own components (a data set of no parent).
    d->NoParent = true;
    list += "~" + (tb ? tb->Key() : d->DesignTableId);
  }
  // 4.
  FrmObject->SetPrefix(NewFormInfo.MainTable ? StrLeft(NewFormInfo.MainTable->GetString(2), 3) : std::string());
  // 5.
  FrmObject->SetString(5, list.empty() ? list : list.substr(1));
  FrmObject->SetString(1, "T" + form->Name());
  FrmObject->SetName(form->Name());
  FrmObject->SetString(3, form->FormText("T" + form->Name()));
  FrmObject->SetString(6, form->FormInterface());
  FrmObject->SetString(7, SelDb->Selector.Selection);
  FrmObject->SetString(4, "");
  // 6.
  CheckError(FrmObject->Write());
  if (TFCod* code = CodeEditor()) SaveCodeEditor(code);
  // 7.
  if (FrmOpt->CbShowData->Checked())
    for (int i = 0; i < Designer->FormTables->Count(); ++i)
      if (TKwTable* d = TableOfItem(*Designer->FormTables, i)) d->SetActiveFlag(true);
  // 8.
  if (NewObject && dico) {
    NewObject = false;
    dico->AddObject(std::unique_ptr<TKwDicoObject>(FrmObject));
    SetModified(false);
    const std::string tail = FrmObject->Name().size() > 3 ? FrmObject->Name().substr(3) : std::string();
    bool exists = false;
    for (int i = 0; i < dico->GetCount() && !exists; ++i) {
      TKwDicoObject* o = dico->Get(i);
      exists = o->Kind() == dcAction && SameText(o->Name().size() > 3 ? o->Name().substr(3) : std::string(), tail);
    }
    if (!exists) {
      auto act = std::make_unique<TKwActObject>(dico);
      act->SetName(dico->GetNewName(dcAction, tail));
      act->SetBoolean(5, true);
      act->SetBoolean(6, true);
      act->SetString(2, act->Name() + " (Auto)");
      act->SetString(3, "{\r\n\tOpenForm(\"" + FrmObject->Name() + "\", \"\");\r\n}\r\n");
      CheckError(act->Write());
      TKwDicoObject* a = dico->AddObject(std::move(act));
      TKwDicoObject* menu = nullptr;
      if (auto* client = dynamic_cast<TKwClientDico*>(dico))
        if (TKwAppObject* app = client->GetCurrentApp())
          menu = dynamic_cast<TKwMnuObject*>(dico->ItemByDicoName(app->GetString(8)));
      for (int i = 0; i < dico->GetCount() && !menu; ++i)
        if (dico->Get(i)->Kind() == dcMenu) menu = dico->Get(i);
      if (menu) {
        CheckError(menu->Read());
        std::string lines = menu->GetString(1);
        if (!lines.empty() && lines.back() != '\n') lines += "\r\n";
        lines += "\t" + FrmObject->Name() + "~" + a->Name() + "\r\n";
        menu->SetString(1, lines);
        CheckError(menu->Write());
      }
    }
  }
  // 9.
  SetModified(false);
}

// ---- data sets ------------------------------------------------------------------------------

void TFFrm::RebuildDataSets() {
  SetModified(true);
  TKwDictionary* dico = Dico();
  TStringList l;
  const bool show = FrmOpt->CbShowData->Checked();
  auto& items = SelDb->Selector.Tables;
  for (int i = 0; i < int(items.size()); ++i) {
    TTableInfo& e = *items[size_t(i)];
    TKwTable* t = FindTableBySourceName(e.Ref);
    auto* tb = dico ? dynamic_cast<TKwTblObject*>(dico->ItemByDicoName(e.TableId)) : nullptr;
    if (!tb) continue;
    TStringList fields;
    for (const std::string& f : e.Fields) fields.Add(f.size() > 4 ? f.substr(4) : f);
    std::string columns, from;
    tb->BuildSqlSelect(&fields, columns, from);
    const int master = MasterItemOf(items, i);
    if (t) {
      e.Table = t;
      t->SetActive(false);
      if (!t->MasterExpr.empty()) t->MasterExpr = RebuiltSelect(columns, from, t->MasterExpr);
      else t->SqlText = RebuiltSelect(columns, from, t->SqlText);
      if (!t->MasterSource && e.Level > 0 && master >= 0)
        t->MasterSource = FindTableBySourceName(items[size_t(master)]->Ref);
    } else {
      t = new TKwTable(Designer->Form);
      t->DesignTableId = tb->Key();
      t->DesignLink = e.Ref;
      t->DesignTable = true;
      e.Table = t;
      if (e.Level > 0) {
        TKwTable* ms = master >= 0 ? FindTableBySourceName(items[size_t(master)]->Ref) : nullptr;
        if (ms) {
          t->ReadOnly = true;
          t->MasterSource = ms;
          std::string link = e.DetailField;
          TKwDbColumn* c = link.size() > 4 ? tb->ColByName(link.substr(4)) : nullptr;
          if (c && c->Calculated && !c->LeftJoin && !c->Expression.empty()) link = c->Expression;
          link = StrTran(link, "???_", e.MasterField.substr(0, 4));
          t->MasterExpr = "SELECT " + columns + " FROM " + from + " WHERE " + link + "=" + e.MasterField;
        }
      } else {
        t->SqlText = "SELECT " + columns + " FROM " + from;
      }
    }
    t->SetName(AllTrim(e.Text));
    if (show) {
      try {
        t->SetActive(true);
      } catch (const std::exception&) {
        // Left closed.
      }
    }
    l.AddObject(tb->Name(), t);
  }
  TStringList& tables = *Designer->FormTables;
  for (int i = 0; i < tables.Count(); ++i) {
    TKwTable* t = TableOfItem(tables, i);
    if (t && l.IndexOfObject(t) < 0) {
      for (auto& item : items)
        if (item->Table == t) item->Table = nullptr;
      delete t;
    }
  }
  tables.Clear();
  for (int i = 0; i < l.Count(); ++i) tables.AddObject(l[i], l.Objects(i));
}

void TFFrm::SetTablesActive(bool Value) {
  TStringList& tables = *Designer->FormTables;
  for (int i = 0; i < tables.Count(); ++i) {
    TKwTable* t = TableOfItem(tables, i);
    if (!t) continue;
    try {
      t->SetActive(Value);
    } catch (const std::exception&) {
      t->MasterSource = nullptr;
      return;
    }
  }
}

void TFFrm::TableChanged(TKwTblObject* Table, TKwNotifyType Kind) {
  if (Kind != ntChange || !Table) return;
  if (Designer->FormTables->IndexOf(Table->Name()) < 0) return;
  TKwDesignForm* form = Designer->Form;
  for (int i = 0; i < form->ComponentCount(); ++i) {
    auto* c = dynamic_cast<TKwCustomControl*>(form->Components(i));
    if (!c) continue;
    const std::string field = GetStrProp(c, "DataField");
    if (field.size() <= 4 || !SameText(field.substr(0, 4), Table->GetString(2))) continue;
    TKwDbColumn* col = Table->ColByName(field.substr(4));
    if (!col) continue;
    if (c->Hint() != col->Hint) {
      c->SetHint(col->Hint);
      Designer->Modified();
    }
    std::string s = col->Caption;
    if (!s.empty() && s.back() != ' ' && s.back() != ':') s += " :";
    if (c->DefaultCaption() != s) {
      c->SetDefaultCaption(s);
      Designer->Modified();
    }
  }
  SelDb->SetSelection(SelDb->Selector.Selection, SelDb->Selector.MainTableId);
}

// ---- activation -------------------------------------------------------------------------------

void TFFrm::ActiveChanged(TFStd* NewActive, TFStd* OldActive) {
  TFPalette* p = FPalette;
  if (NewActive == this) {
    if (p && p->ActiveFrm != this) {
      if (p->ActiveFrm) p->ActiveFrm->ActiveChanged(this, p->ActiveFrm);
      if (p->PalFields) {
        p->PalFields->LastControl = SelDb->LbFields;
        SelDb->PanBoth->SetParent(p->PalFields->PanClient);
        SelDb->PanBoth->SetAlign(alClient);
        SelDb->PanBoth->SetVisible(true);
      }
      if (p->PalFrmopt) {
        p->PalFrmopt->LastControl = FrmOpt->CbShowData;
        FrmOpt->ScrollBox1->SetParent(p->PalFrmopt->PanClient);
        FrmOpt->ScrollBox1->SetAlign(alClient);
      }
      if (p->PalInsp) {
        p->PalInsp->Designer = Designer.get();
        p->PalInsp->SetDesignSize = [this](int W, int H) { SetDesignSize(W, H); };
        p->PalInsp->RenameInCode = [this](const std::string& Old, const std::string& New) {
          if (RenameEventHandler(FrmObject, Old, New)) SetModified(true);
        };
        Designer->Inspector = p->PalInsp;
      }
      if (p->PalAlign) p->PalAlign->Designer = Designer.get();
      Designer->ControlsPalette = p->PalCtrls;
      Designer->SetSelection(&SavedSelection);
    }
    if (p && !p->Visible()) p->ShowPalettes(true);
    if (Designer->Form->CanFocus()) Designer->Form->SetFocus();
    if (p) p->ActiveFrm = this;
    return;
  }
  if (OldActive != this) return;
  if (!p || !p->HostsPalette(NewActive)) {
    TakeBackPanels();
    SavedSelection.clear();
    Designer->GetSelection(SavedSelection, !dynamic_cast<TFFrm*>(NewActive));
    if (p && p->ActiveFrm == this) p->ActiveFrm = nullptr;
  }
  if (p && !dynamic_cast<TFFrm*>(NewActive) && !p->HostsPalette(NewActive)) p->ShowPalettes(false);
}

// ---- buttons, caption menu, search ------------------------------------------------------------

void TFFrm::BtSaveClick(TObject*) { Save(); }

void TFFrm::BtCancelClick(TObject*) {
  Modified = false;
  Release();
}

void TFFrm::BtCloseClick(TObject*) { Release(); }

void TFFrm::BtTabOrderClick(TObject*) {
  if (FrmAutoTabOrder && FrmAutoTabOrder(Designer.get())) Designer->ModifiedAndRefresh();
}

bool TFFrm::SearchComponent(const std::string& Text) {
  const std::string name = AllTrim(Text);
  if (name.empty()) return false;
  TKwDesignForm* form = Designer->Form;
  for (int i = 0; i < form->ComponentCount(); ++i) {
    TComponent* c = form->Components(i);
    if (!SameText(c->Name(), name)) continue;
    auto* w = dynamic_cast<TWinControl*>(c);
    if (!w) return false;
    TryToSetFocus(w);
    TKwControlList sel{w};
    Designer->SetSelection(&sel);
    return true;
  }
  return false;
}

void TFFrm::KwButton1Click(TObject*) {
  std::string text;
  if (MsgQuery("Recherche objet", "Nom :", text)) SearchComponent(text);
}

void TFFrm::CaptionEventClick(TObject* Item) {
  auto* item = dynamic_cast<TMenuItem*>(Item);
  TMenuInfo* info = item ? EventItemInfo(item) : nullptr;
  if (!info) return;
  OpenCodeEditor(FrmObject);
  GoToCodeItem(*info);
}

void TFFrm::BuildCaptionMenu(TMenuItem* Root) {
  auto* form = new TMenuItem(Root);
  form->SetCaption("Fiche");
  Root->Add(form);
  AddFormEventItems(Designer->Form->Name(), form, [this](TObject* S) { CaptionEventClick(S); });
  auto* line = new TMenuItem(Root);
  line->SetCaption("-");
  Root->Add(line);
  for (int i = 0; i < Designer->FormTables->Count(); ++i) {
    TKwTable* t = TableOfItem(*Designer->FormTables, i);
    if (!t) continue;
    auto* it = new TMenuItem(Root);
    it->SetCaption(AllTrim(t->Name()));
    Root->Add(it);
    AddTableEventItems(AllTrim(t->Name()), it, [this](TObject* S) { CaptionEventClick(S); });
  }
}

void TFFrm::FrmPanCaptionMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  PanCaptionMouseDown(Sender, Button, Shift, X, Y);
  if (Button != mbRight) return;
  Designer->SetSelection(nullptr);
  auto* menu = new TPopupMenu(this);
  BuildCaptionMenu(menu->Items());
  const TPoint p = PanCaption->ClientToScreen({X, PanCaption->Height()});
  menu->Popup(p.X, p.Y);
  Application->ProcessMessages();
  delete menu;
}

// ---- the commands -------------------------------------------------------------------------------

namespace {

void OpenEditor(bool New, TKwDicoCategory Kind) {
  auto* f = new TFFrm();
  f->NewObject = New;
  TKwDictionary* dico = FrmEditorDico;
  TKwFrmObject* obj = nullptr;
  try {
    if (New) {
      obj = Kind == dcBrowse ? new TKwBroObject(dico) : new TKwFrmObject(dico);
      f->FrmObject = obj;
      const bool ok = FrmNewObjectWizard ? FrmNewObjectWizard(Kind, f->NewFormInfo)
                      : Kind == dcBrowse     ? RunBrowseWizard(f->NewFormInfo)
                                             : RunFormWizard(f->NewFormInfo);
      if (!ok) {
        delete f;
        return;
      }
      obj->SetName(f->NewFormInfo.Name);
    } else {
      TKwDicoObject* chosen = nullptr;
      const bool ok = FrmChooseObject ? FrmChooseObject(Kind, chosen) : SelectDicoObject(Kind, chosen, smModify);
      obj = dynamic_cast<TKwFrmObject*>(chosen);
      if (!ok || !obj) {
        delete f;
        return;
      }
    }
    f->OpenObject(obj);
  } catch (...) {
    delete f;
    throw;
  }
  f->Show();
  f->Activate();
}

}  // namespace

void EditForm(bool New) { OpenEditor(New, dcForm); }
void EditBrowse(bool New) { OpenEditor(New, dcBrowse); }

void FocusActiveDesignForm() {
  auto* f = dynamic_cast<TFFrm*>(ActiveStd);
  if (f && f->ActiveMark && f->Designer->Form->CanFocus()) f->Designer->Form->SetFocus();
}
