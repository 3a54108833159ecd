#include "TavStudio/editors/UDsgnTabOrder.h"

#include <algorithm>
#include <cstdio>

#include "TavStudio/editors/UDsgn.h"
#include "TavStudio/editors/UDsgnSelobj.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwNav.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

std::function<TModalResult(TFOrderTab& Dialog)> TabOrderShowModal;

namespace {

const bool kTabOrderClasses = [] {
  RegisterClasses({&TPanel::StaticClass(), &TButton::StaticClass(), &TListBox::StaticClass(),
                   &TLabel::StaticClass(), &TKwSpeedButton::StaticClass()});
  return true;
}();

struct TTabOrderRegistrar {
  TTabOrderRegistrar() {
    DesignerServices().TabOrderDialog = [](TWinControl* Container, TKwDesigner* Designer) {
      ShowTabOrderDialog(Container, Designer);
    };
  }
} TabOrderRegistrar;

std::string Digits(int V, int Width, int Max) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", Width, std::clamp(V, 0, Max));
  return buf;
}

bool Listable(TWinControl* C, TWinControl* Container, const TKwDesigner* Designer) {
  if (Designer && C->Owner() != Designer->Form) return false;
  if (!IsDesigning(C) || C->ControlStyle().Contains(csNoDesignVisible)) return false;
  if (dynamic_cast<TKwCustomNav*>(C)) return false;
  if (dynamic_cast<TKwTabSheet*>(C)) {
    if (!dynamic_cast<TKwPageControl*>(Container)) return false;
  } else if (C->Parent() != Container) {
    return false;
  }
  if (dynamic_cast<TKwPanel*>(C) && !dynamic_cast<TKwDropPanel*>(C)) return !TabOrderControls(C, Designer).empty();
  return true;
}

// The lines' order of controls by key, ties in their current order.
void SortByKey(std::vector<TWinControl*>& Controls, const std::function<std::string(TWinControl*)>& Key) {
  std::vector<std::pair<std::string, TWinControl*>> keyed;
  for (TWinControl* c : Controls) keyed.emplace_back(Key(c), c);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < keyed.size(); ++i) Controls[i] = keyed[i].second;
}

}  // namespace

std::vector<TWinControl*> TabOrderControls(TWinControl* Container, const TKwDesigner* Designer) {
  std::vector<TWinControl*> list;
  if (!Container) return list;
  Container->GetTabOrderList(list);
  for (size_t i = list.size(); i-- > 0;)
    if (!Listable(list[i], Container, Designer)) list.erase(list.begin() + long(i));
  return list;
}

std::string PositionKey6(int Top, int Left) { return Digits(Top, 6, 999999) + Digits(Left, 6, 999999); }
std::string PositionKey4(int First, int Second) { return Digits(First, 4, 9999) + Digits(Second, 4, 9999); }

bool SortTabOrderByPosition(TWinControl* Container, const TKwDesigner* Designer) {
  std::vector<TWinControl*> list = TabOrderControls(Container, Designer);
  SortByKey(list, [](TWinControl* c) { return PositionKey6(c->Top(), c->Left()); });
  bool changed = false;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i]->TabOrder() != int(i)) changed = true;
    list[i]->SetTabOrder(int(i));
  }
  return changed;
}

bool AutoTabOrder(TWinControl* Container, const TKwDesigner* Designer) {
  if (!Container) return false;
  const bool changed = SortTabOrderByPosition(Container, Designer);
  for (int i = 0; i < Container->ControlCount(); ++i)
    if (auto* w = dynamic_cast<TWinControl*>(Container->Controls(i))) AutoTabOrder(w, Designer);
  return changed;
}

// ---- the dialog -------------------------------------------------------------------------------

TAV_DEFINE_COMPONENT(TFOrderTab, TForm, m) {
  m.Field("PanMain", &TFOrderTab::PanMain);
  m.Field("Label1", &TFOrderTab::Label1);
  m.Field("ListBox1", &TFOrderTab::ListBox1);
  m.Field("SbUp", &TFOrderTab::SbUp);
  m.Field("SbDown", &TFOrderTab::SbDown);
  m.Field("BtAutoW", &TFOrderTab::BtAutoW);
  m.Field("BtAutoV", &TFOrderTab::BtAutoV);
  m.Field("BtOk", &TFOrderTab::BtOk);
  m.Field("BtCancel", &TFOrderTab::BtCancel);
}

TFOrderTab::TFOrderTab(TComponent* AOwner) : TForm(AOwner) {
  (void)kTabOrderClasses;
  ListBox1->OnClick = [this](TObject* S) { ListBox1Click(S); };
  ListBox1->OnDrawItem = [this](TWinControl* C, int I, const TRect& R, TOwnerDrawState St) {
    ListBox1DrawItem(C, I, R, St);
  };
  SbUp->OnClick = [this](TObject* S) { SbUpClick(S); };
  SbDown->OnClick = [this](TObject* S) { SbDownClick(S); };
  BtAutoW->OnClick = [this](TObject* S) { BtAutoWClick(S); };
  BtAutoV->OnClick = [this](TObject* S) { BtAutoVClick(S); };
  BtOk->OnClick = [this](TObject*) { SetModalResult(mrOk); };
  BtCancel->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
}

std::string TFOrderTab::LineOf(TControl* C) {
  auto* w = dynamic_cast<TWinControl*>(C);
  char order[16];
  std::snprintf(order, sizeof order, "%.03d", w ? w->TabOrder() : 0);
  const char sep = '\x01';
  return order + (sep + C->Name()) + sep + ControlTitle(C) + sep + C->Hint();
}

TControl* TFOrderTab::LineControl(int Index) const {
  if (Index < 0 || Index >= ListBox1->Count()) return nullptr;
  return dynamic_cast<TControl*>(ListBox1->Items().Objects(Index));
}

void TFOrderTab::Fill(TWinControl* AContainer) {
  Container = AContainer;
  TStringList& items = ListBox1->Items();
  items.BeginUpdate();
  items.Clear();
  for (TWinControl* c : TabOrderControls(AContainer, Designer)) items.AddObject(LineOf(c), c);
  items.EndUpdate();
  ListBox1->SetItemIndex(items.Count() > 0 ? 0 : -1);
  ListBox1->SetEnabled(items.Count() > 0);
  UpdateButtons();
}

void TFOrderTab::UpdateButtons() {
  const int n = ListBox1->Count(), i = ListBox1->ItemIndex();
  const bool movable = !dynamic_cast<TKwPageControl*>(Container);
  SbUp->SetEnabled(movable && i > 0);
  SbDown->SetEnabled(movable && i >= 0 && i < n - 1);
  BtAutoW->SetEnabled(movable && n > 1);
  BtAutoV->SetEnabled(movable && n > 1);
  BtOk->SetEnabled(Changed);
  BtCancel->SetEnabled(true);
}

void TFOrderTab::ListBox1Click(TObject*) {
  UpdateButtons();
  if (TControl* c = LineControl(ListBox1->ItemIndex()); c && Designer) Designer->Select(c);
}

void TFOrderTab::Move(int Delta) {
  const int i = ListBox1->ItemIndex(), j = i + Delta;
  if (i < 0 || j < 0 || j >= ListBox1->Count()) return;
  ListBox1->Items().Exchange(i, j);
  ListBox1->SetItemIndex(j);
  Changed = true;
  UpdateButtons();
}

void TFOrderTab::SbUpClick(TObject*) {
  if (SbUp->Enabled()) Move(-1);
}

void TFOrderTab::SbDownClick(TObject*) {
  if (SbDown->Enabled()) Move(1);
}

void TFOrderTab::SortLines(bool Rows) {
  if (!BtAutoW->Enabled()) return;
  std::vector<TWinControl*> controls;
  for (int i = 0; i < ListBox1->Count(); ++i)
    if (auto* w = dynamic_cast<TWinControl*>(LineControl(i))) controls.push_back(w);
  SortByKey(controls, [Rows](TWinControl* c) {
    return Rows ? PositionKey4(c->Top(), c->Left()) : PositionKey4(c->Left(), c->Top());
  });
  TStringList& items = ListBox1->Items();
  items.BeginUpdate();
  items.Clear();
  for (TWinControl* c : controls) items.AddObject(LineOf(c), c);
  items.EndUpdate();
  Changed = true;
  ListBox1->SetItemIndex(items.Count() > 0 ? 0 : -1);
  ListBox1Click(ListBox1);
}

void TFOrderTab::BtAutoWClick(TObject*) { SortLines(true); }
void TFOrderTab::BtAutoVClick(TObject*) { SortLines(false); }

void TFOrderTab::Apply() {
  if (Designer && Designer->Selector) Designer->Selector->Changed();
  for (int i = 0; i < ListBox1->Count(); ++i)
    if (auto* w = dynamic_cast<TWinControl*>(LineControl(i))) w->SetTabOrder(i);
  if (Designer && Designer->Form) {
    TKwDesignForm* form = Designer->Form;
    for (int i = 0; i < form->ComponentCount(); ++i)
      if (auto* w = dynamic_cast<TWinControl*>(form->Components(i))) w->Invalidate();
    form->Invalidate();
  }
}

void TFOrderTab::ListBox1DrawItem(TWinControl*, int Index, const TRect& Rect, TOwnerDrawState State) {
  DrawFieldsLine(ListBox1, Index, Rect, State, {0, 25, 125, 225});
}

void ShowTabOrderDialog(TWinControl* Container, TKwDesigner* Designer) {
  TKwControlList saved;
  if (Designer) Designer->GetSelection(saved, false);
  {
    TFOrderTab dialog(nullptr);
    dialog.Designer = Designer;
    dialog.Fill(Container);
    if (dialog.ListBox1->Count() > 0) dialog.ListBox1Click(dialog.ListBox1);
    const TModalResult r = TabOrderShowModal ? TabOrderShowModal(dialog) : dialog.ShowModal();
    if (r == mrOk) dialog.Apply();
  }
  if (Designer) Designer->SetSelection(&saved);
}
