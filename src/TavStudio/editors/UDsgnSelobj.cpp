#include "TavStudio/editors/UDsgnSelobj.h"

#include "TavStudio/editors/UDsgn.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

TKwDesigner* SelObjDesigner = nullptr;
std::function<void(TFSelectObj& Dialog)> SelectObjShowModal;

namespace {
const bool kSelobjClasses = [] {
  RegisterClasses({&TPanel::StaticClass(), &TButton::StaticClass(), &TListBox::StaticClass(),
                   &TLabel::StaticClass()});
  return true;
}();

struct TSelobjRegistrar {
  TSelobjRegistrar() {
    DesignerServices().ChildControlsList = [](TWinControl* Container, TKwDesigner* Designer) {
      SelObjDesigner = Designer;
      ShowChildControls(Container);
    };
  }
} SelobjRegistrar;
}  // namespace

bool ChildListable(TControl* C, TWinControl* Container, const TKwDesigner* Designer) {
  if (!C || !Designer || C->Owner() != Designer->Form) return false;
  if (!IsDesigning(C) || C->ControlStyle().Contains(csNoDesignVisible)) return false;
  if (dynamic_cast<TKwTabSheet*>(C)) return dynamic_cast<TKwPageControl*>(Container) != nullptr;
  return C->Parent() == Container;
}

std::string ControlTitle(TControl* C) {
  if (auto* p = dynamic_cast<TKwCustomPanel*>(C)) return p->Title();
  if (auto* e = dynamic_cast<TKwDbEdit*>(C)) return e->DataField();  // lookups too
  if (auto* b = dynamic_cast<TKwDbCheckBox*>(C)) return b->DataField();
  if (auto* n = dynamic_cast<TKwDbEnum*>(C)) return n->DataField();
  return {};
}

std::string ChildLine(TControl* C) {
  const char sep = '\x01';
  return C->Name() + sep + ControlTitle(C) + sep + "X=" + std::to_string(C->Left()) + sep + "Y=" + std::to_string(C->Top());
}

void DrawFieldsLine(TListBox* List, int Index, const TRect& Rect, TOwnerDrawState State, const std::vector<int>& At) {
  TCanvas& c = List->Canvas();
  const bool selected = State.Contains(odSelected);
  c.Brush().Color = selected ? clHighlight : List->Color();
  c.Font().Assign(&List->Font());
  if (selected) c.Font().SetColor(clHighlightText);
  c.FillRect(Rect);
  if (Index < 0 || Index >= List->Count()) return;
  std::vector<std::string> f(1);
  for (char ch : List->Items()[Index])
    if (ch == '\x01') f.emplace_back();
    else f.back() += ch;
  for (size_t i = 0; i < f.size() && i < At.size(); ++i) c.TextOut(Rect.Left + At[i], Rect.Top, f[i]);
}

std::vector<std::pair<TControl*, std::string>> ChildControlLines(TWinControl* Container, const TKwDesigner* Designer) {
  std::vector<std::pair<TControl*, std::string>> out;
  if (!Container) return out;
  std::vector<TControl*> children;
  // A page control's pages sit in its page panel.
  if (auto* pc = dynamic_cast<TKwPageControl*>(Container))
    for (int i = 0; i < pc->PageCount(); ++i) children.push_back(pc->Pages(i));
  for (int i = 0; i < Container->ControlCount(); ++i) children.push_back(Container->Controls(i));
  for (TControl* c : children)
    if (ChildListable(c, Container, Designer)) out.emplace_back(c, ChildLine(c));
  return out;
}

TAV_DEFINE_COMPONENT(TFSelectObj, TForm, m) {
  m.Field("PanMain", &TFSelectObj::PanMain);
  m.Field("BtCancel", &TFSelectObj::BtCancel);
  m.Field("KwPanel1", &TFSelectObj::KwPanel1);
  m.Field("ListBox1", &TFSelectObj::ListBox1);
}

TFSelectObj::TFSelectObj(TComponent* AOwner) : TForm(AOwner) {
  (void)kSelobjClasses;
  ListBox1->OnClick = [this](TObject* S) { ListBox1Click(S); };
  ListBox1->OnDrawItem = [this](TWinControl* C, int I, const TRect& R, TOwnerDrawState St) {
    ListBox1DrawItem(C, I, R, St);
  };
  BtCancel->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
}

void TFSelectObj::FillList(TWinControl* AContainer) {
  TStringList& items = ListBox1->Items();
  items.BeginUpdate();
  items.Clear();
  for (const auto& [c, line] : ChildControlLines(AContainer, SelObjDesigner)) items.AddObject(line, c);
  items.EndUpdate();
  if (items.Count() > 0) ListBox1->SetItemIndex(0);
  ListBox1->SetEnabled(items.Count() > 0);
}

void TFSelectObj::ListBox1Click(TObject*) {
  const int i = ListBox1->ItemIndex();
  if (i < 0 || !SelObjDesigner) return;
  if (auto* c = dynamic_cast<TControl*>(ListBox1->Items().Objects(i))) SelObjDesigner->Select(c);
}

void TFSelectObj::ListBox1DrawItem(TWinControl*, int Index, const TRect& Rect, TOwnerDrawState State) {
  DrawFieldsLine(ListBox1, Index, Rect, State, {0, 100, 200, 250});
}

void ShowChildControls(TWinControl* Container) {
  TFSelectObj dialog(nullptr);
  dialog.Container = Container;
  dialog.FillList(Container);
  if (dialog.ListBox1->Count() > 0) dialog.ListBox1Click(dialog.ListBox1);
  if (SelectObjShowModal) SelectObjShowModal(dialog);
  else dialog.ShowModal();
}
