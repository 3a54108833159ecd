// The designer's dialog form: dialogs by name over the panels of one
// form, their remembered places, borders and arguments; the "Variable"
// dialog's name checks.
#include "TavReport2/dialogs/KwFrDialogs.h"

#include <algorithm>

#include "TavReport2/designer/KwFrDesigner.h"
#include "TavReport2/entry/KwFrDataSet.h"
#include "TavVcl/foundation/KwMsg.h"
#include "platform/gui/Components.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace {
const bool kDialogClasses = [] {
  RegisterClasses({&TPanel::StaticClass(), &TLabel::StaticClass(), &TEdit::StaticClass(), &TButton::StaticClass()});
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
  F(BtVarCancel);
#undef F
}

TFrBaseDlg::TFrBaseDlg(TComponent* AOwner) : TForm(AOwner) {
  (void)kDialogClasses;
  KwButton12->OnClick = [this](TObject* Sender) { KwButton12Click(Sender); };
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
