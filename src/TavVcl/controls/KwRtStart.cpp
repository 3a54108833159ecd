#include "TavVcl/controls/KwRtStart.h"

#include <algorithm>

#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwMenus.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/SysUtils.h"

uint32_t RtChrono = 0;

TWinControl* O_LASTPARENT = nullptr;
TWinControl* O_PARENT = nullptr;

TForm* LastParentForm() { return O_LASTPARENT ? dynamic_cast<TForm*>(O_LASTPARENT->Owner()) : nullptr; }

bool MainFormActiveInside() {
  TForm* active = Screen ? Screen->ActiveForm() : nullptr;
  return InsideMode && active && Application && active == Application->MainForm();
}

std::function<void(TControl* Browse, const std::string& Context)> TranslateColumnsHook;

namespace {
bool InheritsFromName(const TComponent* C, const char* Name) {
  for (const TMetaClass* m = &C->ClassType(); m; m = m->ClassParent())
    if (m->ClassName() == Name) return true;
  return false;
}

// The caption of one control: its published Caption (a form's own).
void TranslateCaption(TControl* Control, const std::string& Context) {
  const TPropInfo* p = GetPropInfo(Control, "Caption");
  if (p && p->Kind == pkString) {
    const std::string caption = GetStrProp(Control, "Caption");
    if (!Trim(caption).empty()) SetStrProp(Control, "Caption", Td(caption, Context));
  } else if (dynamic_cast<TForm*>(Control)) {
    // A form's caption, not published by the platform's form.
    const std::string caption = Control->Caption();
    if (!Trim(caption).empty()) Control->SetCaption(Td(caption, Context));
  }
}
}  // namespace

void TranslateTree(TControl* Control, const std::string& Context) {
  if (!Control || InheritsFromName(Control, "TKwDbPosition")) return;
  TranslateCaption(Control, Context);
  // The support pages keep their texts.
  if (dynamic_cast<TKwTabSheet*>(Control) && SameText(Control->Caption(), "DEBUG")) return;
  auto* w = dynamic_cast<TWinControl*>(Control);
  if (!w) return;
  for (int i = 0; i < w->ControlCount(); ++i) {
    TControl* child = w->Controls(i);
    if (TranslateColumnsHook) TranslateColumnsHook(child, Context);
    if (dynamic_cast<TWinControl*>(child))
      TranslateTree(child, Context);
    else
      TranslateCaption(child, Context);
  }
}

std::function<void(TForm*)> InitApplicationHook;

void BuildEditPopups(const std::function<TMenuItem*(TComponent* Owner, const std::string& Caption)>& NewItem) {
  delete EmptyPopup;
  delete EditPopup;
  delete TempPopupItems;
  EmptyPopup = new TKwPopupMenu(nullptr);
  EditPopup = new TKwPopupMenu(nullptr);
  TempPopupItems = new TList();
  auto add = [&NewItem](const std::string& caption) {
    TMenuItem* item = NewItem(EditPopup, caption);
    EditPopup->Items()->Add(item);
    return item;
  };
  imCancel = add("Annuler");
  add("-");
  imCut = add("Couper");
  imCopy = add("Copier");
  imPaste = add("Coller");
  imDelete = add("Supprimer");
  add("-");
  imSelectAll = add("Sélectionner tout");
}

void InternalInitApplication(TForm* Form) {
  if (InitApplicationHook) return InitApplicationHook(Form);
  VclVer = static_cast<int>(PAR_I["VclVer"]);
  BuildEditPopups([](TComponent* Owner, const std::string& Caption) {
    auto* item = new TMenuItem(Owner);
    item->SetCaption(Caption);
    return item;
  });
  VclVerChanged();
  InsideMode = VclVer >= 3 && VclVer != 5;
}

namespace {
void ScaleControl(TControl* c, int num, int den) {
  auto sc = [&](int v) { return static_cast<int>(static_cast<long long>(v) * num / den); };
  if (!c->ParentFont()) c->Font().SetSize(std::max(1, sc(c->Font().Size())));
  if (auto* w = dynamic_cast<TWinControl*>(c)) {
    w->DisableAlign();
    for (int i = 0; i < w->ControlCount(); ++i) {
      TControl* child = w->Controls(i);
      child->SetBounds(sc(child->Left()), sc(child->Top()), sc(child->Width()), sc(child->Height()));
      ScaleControl(child, num, den);
    }
    w->EnableAlign();
  }
}
}  // namespace

void KwInternalOpenForm(TForm* Form) {
  if (Form && DefaultScaleCoeff != 100 && DefaultScaleCoeff > 0) {
    Form->Font().SetName(DefaultFontName);
    Form->Font().SetSize(DefaultFontSize);
    ScaleControl(Form, DefaultScaleCoeff, 100);
    Form->SetClientSize(Form->ClientWidth() * DefaultScaleCoeff / 100, Form->ClientHeight() * DefaultScaleCoeff / 100);
    RealignControlsLocked = 0;
    RealignFormX(Form);
  }
  RealignControlsLocked = 1;
}
