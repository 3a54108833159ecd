// The designer's dialog form: dialogs by name over the panels of one
// form, their remembered places, borders and arguments; the "Variable"
// dialog's name checks.
#include "TavReport2/dialogs/KwFrDialogs.h"

#include <algorithm>

#include "TavReport2/designer/KwFrDesigner.h"
#include "TavReport2/entry/KwFrDataSet.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/session/KwMainHook.h"
#include "platform/gui/SynEdit.h"
#include "platform/report/ReportModel.h"
#include "platform/gui/Components.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace {
const bool kDialogClasses = [] {
  RegisterClasses({&TPanel::StaticClass(), &TLabel::StaticClass(), &TEdit::StaticClass(), &TButton::StaticClass(),
                   &TListBox::StaticClass(), &TComboBox::StaticClass(), &TSynEdit::StaticClass()});
  return true;
}();

std::vector<TFrDialogPlace>& Places() {
  static std::vector<TFrDialogPlace> places;
  return places;
}
constexpr size_t kPlaceCount = 20;
}  // namespace

TAV_DEFINE_COMPONENT(TFrBaseDlg, TForm, m) {
#define F(N) m.Field(#N, &TFrBaseDlg::N)
  F(PanStore); F(PanVariable); F(LbVarName); F(LbVarValue); F(EdVarName); F(EdVarValue); F(KwButton12);
  F(BtVarCancel); F(PanDataSet); F(DatasetsLB); F(BtDataSetOk); F(BtDataSetCancel); F(PanSql); F(SynSql);
  F(LbMaster); F(DatasetsCB); F(BtnSqlValid); F(BtSqlCancel); F(PanSelectTbl); F(LbSelectTbl); F(BtSelectTblOk);
  F(BtSelectTblCancel);
#undef F
}

TFrBaseDlg::TFrBaseDlg(TComponent* AOwner) : TForm(AOwner) {
  (void)kDialogClasses;
  KwButton12->OnClick = [this](TObject* Sender) { KwButton12Click(Sender); };
  DatasetsLB->OnDblClick = [this](TObject*) { SetModalResult(mrOk); };
  LbSelectTbl->OnDblClick = [this](TObject*) { SetModalResult(mrOk); };
  SynSql->SetTabWidth(2);
  SynSql->SetHighlighter(new TSynSQLSyn(this));
}

void TFrBaseDlg::CommonDataSets(TStrings& List) const {
  List.Clear();
  if (FDesigner && FDesigner->FReport) {
    TStringList sets;
    FDesigner->FReport->GetDataSetList(sets);
    sets.Sort();
    List.Assign(sets);
  }
  List.Insert(0, "[Non assigné]");
}

namespace {
// The line of Object in List, 0 when none.
int LineOf(const TStrings& List, const TObject* Object) {
  for (int i = 1; i < List.Count(); ++i)
    if (Object && List.Objects(i) == Object) return i;
  return 0;
}

template <class T>
std::vector<T*> ArgsOf(const std::vector<TObject*>& Args) {
  std::vector<T*> r;
  for (TObject* a : Args)
    if (auto* t = dynamic_cast<T*>(a)) r.push_back(t);
  return r;
}
}  // namespace

void TFrBaseDlg::DataSetOnShow(TObject*) {
  CommonDataSets(DatasetsLB->Items());
  const std::vector<TfrxDataBand*> bands = ArgsOf<TfrxDataBand>(FArgs);
  DatasetsLB->SetItemIndex(LineOf(DatasetsLB->Items(), bands.empty() ? nullptr : bands[0]->DataSet()));
}

void TFrBaseDlg::DataSetOnHide(TObject*) {
  if (ModalResult() != mrOk) return;
  const int i = DatasetsLB->ItemIndex();
  auto* set = i > 0 ? dynamic_cast<TfrxDataSet*>(DatasetsLB->Items().Objects(i)) : nullptr;
  for (TfrxDataBand* b : ArgsOf<TfrxDataBand>(FArgs)) b->SetDataSet(set);
  if (FDesigner) FDesigner->SetModified(true);
}

void TFrBaseDlg::SqlOnShow(TObject*) {
  const std::vector<TfrxTavDataSet*> sets = ArgsOf<TfrxTavDataSet>(FArgs);
  SynSql->SetTextBuf(sets.empty() ? std::string() : sets[0]->Sql()->Text());
  TStringList list;
  CommonDataSets(list);
  // A data set cannot be its own master.
  for (int i = list.Count() - 1; i > 0; --i)
    if (std::find(sets.begin(), sets.end(), list.Objects(i)) != sets.end()) list.Delete(i);
  DatasetsCB->Items().Assign(list);
  DatasetsCB->SetItemIndex(LineOf(DatasetsCB->Items(), sets.empty() ? nullptr : sets[0]->Master()));
}

void TFrBaseDlg::SqlOnHide(TObject*) {
  if (ModalResult() != mrOk) return;
  const int i = DatasetsCB->ItemIndex();
  auto* master = i > 0 ? dynamic_cast<TfrxTavDataSet*>(DatasetsCB->Items().Objects(i)) : nullptr;
  for (TfrxTavDataSet* d : ArgsOf<TfrxTavDataSet>(FArgs)) {
    d->Close();
    d->SetMaster(master);
    d->Sql()->SetText(SynSql->GetText());
    d->ManualSql = true;
  }
  // Recorded before the data sets open again: a query the server refuses
  // reaches the caller with the change kept and undoable.
  if (FDesigner) {
    FDesigner->SetModified(true);
    FDesigner->OpenPipes();
  }
}

void TFrBaseDlg::SelectTblOnShow(TObject*) {
  TStringList lines;
  if (::Dico)
    for (int i = 0; i < ::Dico->GetCount(); ++i)
      if (TKwDicoObject* o = ::Dico->Get(i); o->Kind() == dcTable) {
        o->Read();
        lines.Add(o->Name() + " (" + o->GetString(2).substr(0, 3) + ")");
      }
  lines.Sort();
  LbSelectTbl->Items().Assign(lines);
}

void TFrBaseDlg::SelectTblOnHide(TObject*) {
  std::string result;
  const int i = LbSelectTbl->ItemIndex();
  if (ModalResult() == mrOk && i >= 0) {
    result = LbSelectTbl->Items().Strings(i);
    result = result.substr(0, result.find(' '));
  }
  if (FDesigner) FDesigner->FMainTableName = result;
}

void TFrBaseDlg::KwButton12Click(TObject*) {
  const std::string name = Trim(EdVarName->Text());
  if (name.empty() || !IsValidIdent(name)) MsgAbort("Nom de variable incorrect !", EdVarName);
  // Variables are looked up without regard to case: two names that differ
  // only by it cannot both live.
  if (FDesigner && FDesigner->FInfo) {
    TStringList& vars = *FDesigner->FInfo->VariableList();
    for (int i = 0; i < vars.Count(); ++i)
      if (SameText(Trim(vars.Names(i)), name) && i != EdVarName->Tag())
        MsgAbort("Nom de variable déjà utilisé !", EdVarName);
  }
  SetModalResult(mrOk);
}

const std::vector<TFrDialogPlace>& FrDialogPlaces() { return Places(); }
void FrForgetDialogPlaces() { Places().clear(); }

TFrBaseDlg* CreateDialog(const std::string& Name, const std::vector<TObject*>& Args) {
  auto form = std::make_unique<TFrBaseDlg>();
  auto* panel = dynamic_cast<TPanel*>(form->FindComponent("Pan" + Name));
  if (!panel || panel == form->PanStore) throw Exception("Dialogue inconnu : " + Name);
  TFrBaseDlg& f = *form;
  f.SetCaption(panel->Caption());
  panel->SetCaption("");
  f.FPanel = panel;
  f.FPanelParent = panel->Parent();
  f.SetBounds(f.Left(), f.Top(), panel->Width(), panel->Height());
  f.SetPosition(poScreenCenter);
  for (const TFrDialogPlace& p : Places())
    if (p.Panel == panel->Name()) {
      f.SetPosition(poDesigned);
      f.SetBoundsRect(p.Bounds);
    }
  panel->SetParent(&f);
  panel->SetBounds(0, 0, panel->Width(), panel->Height());
  panel->SetAlign(alClient);
  for (TObject* a : Args)
    if (a) f.FArgs.push_back(a);
  if (!f.FArgs.empty()) {
    f.FDesigner = dynamic_cast<TFastReportDsgn*>(f.FArgs.front());
    if (f.FDesigner) f.FArgs.erase(f.FArgs.begin());
  }
  if (Name == "DataSet") {
    f.OnShow = [&f](TObject* Sender) { f.DataSetOnShow(Sender); };
    f.OnHide = [&f](TObject* Sender) { f.DataSetOnHide(Sender); };
  } else if (Name == "Sql") {
    f.OnShow = [&f](TObject* Sender) { f.SqlOnShow(Sender); };
    f.OnHide = [&f](TObject* Sender) { f.SqlOnHide(Sender); };
  } else if (Name == "SelectTbl") {
    f.OnShow = [&f](TObject* Sender) { f.SelectTblOnShow(Sender); };
    f.OnHide = [&f](TObject* Sender) { f.SelectTblOnHide(Sender); };
  }
  if (Name == "DataSet" || Name == "SelectTbl" || Name == "Images") {
    f.SetBorderStyle(bsDialog);
    f.SetBorderIcons(TBorderIcons{biSystemMenu});
  } else {
    f.SetBorderStyle(bsSizeable);
    f.SetBorderIcons(TBorderIcons{biSystemMenu, biMaximize});
  }
  return form.release();
}

void FreeDialog(TFrBaseDlg* Dialog) {
  if (!Dialog) return;
  if (TPanel* panel = Dialog->FPanel) {
    std::vector<TFrDialogPlace>& places = Places();
    auto it = std::find_if(places.begin(), places.end(), [&](const TFrDialogPlace& p) { return p.Panel == panel->Name(); });
    if (it != places.end())
      it->Bounds = Dialog->BoundsRect();
    else if (places.size() < kPlaceCount)
      places.push_back({panel->Name(), Dialog->BoundsRect()});
    panel->SetAlign(alNone);
    panel->SetParent(Dialog->FPanelParent);
    panel->SetCaption(Dialog->Caption());
  }
  delete Dialog;
}

bool ExecuteDialog(const std::string& Name, const std::vector<TObject*>& Args) {
  TFrBaseDlg* f = CreateDialog(Name, Args);
  bool ok = false;
  try {
    ok = f->ShowModal() == mrOk;
  } catch (...) {
    FreeDialog(f);
    throw;
  }
  FreeDialog(f);
  return ok;
}
