#include "TavVcl/controls/KwDsgnEditors.h"

#include <algorithm>
#include <map>
#include <utility>

#include "TavVcl/controls/KwPageControl.h"
#include "platform/gui/Forms.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TRegistry {
  std::vector<std::pair<const TMetaClass*, TKwComponentEditorFactory>> Components;
  std::vector<std::tuple<const TMetaClass*, std::string, TKwPropertyEditorFactory>> Properties;
};

TRegistry& Registry() {
  static TRegistry r;
  return r;
}

// How far Class lies below Base; -1 when it does not inherit from it.
int Distance(const TMetaClass* Class, const TMetaClass& Base) {
  int d = 0;
  for (const TMetaClass* c = Class; c; c = c->ClassParent(), ++d)
    if (c == &Base) return d;
  return -1;
}

const struct TPageControlEditors {
  TPageControlEditors() {
    RegisterPropertyEditor(TKwPageControl::StaticClass(), "ActivePage",
                           [](TComponent* C) { return std::make_unique<TKwTabSheetProperty>(C); });
    RegisterComponentEditor(TKwTabSheet::StaticClass(),
                            [](TComponent* C) { return std::make_unique<TKwTabSheetComponentEditor>(C); });
    RegisterComponentEditor(TKwPageControl::StaticClass(),
                            [](TComponent* C) { return std::make_unique<TKwPageControlComponentEditor>(C); });
  }
} PageControlEditors;

}  // namespace

void RegisterPropertyEditor(const TMetaClass& ComponentClass, const std::string& PropName,
                            TKwPropertyEditorFactory Factory) {
  auto& l = Registry().Properties;
  std::erase_if(l, [&](const auto& e) { return std::get<0>(e) == &ComponentClass && SameText(std::get<1>(e), PropName); });
  l.emplace_back(&ComponentClass, PropName, std::move(Factory));
}

void RegisterComponentEditor(const TMetaClass& ComponentClass, TKwComponentEditorFactory Factory) {
  auto& l = Registry().Components;
  std::erase_if(l, [&](const auto& e) { return e.first == &ComponentClass; });
  l.emplace_back(&ComponentClass, std::move(Factory));
}

std::unique_ptr<TKwPropertyEditor> GetPropertyEditor(TComponent* Component, const std::string& PropName) {
  if (!Component) return nullptr;
  const TKwPropertyEditorFactory* best = nullptr;
  int bestDistance = -1;
  for (const auto& [cls, name, factory] : Registry().Properties) {
    if (!SameText(name, PropName)) continue;
    const int d = Distance(&Component->ClassType(), *cls);
    if (d >= 0 && (bestDistance < 0 || d < bestDistance)) best = &factory, bestDistance = d;
  }
  return best ? (*best)(Component) : nullptr;
}

std::unique_ptr<TKwComponentEditor> GetComponentEditor(TComponent* Component) {
  if (!Component) return nullptr;
  const TKwComponentEditorFactory* best = nullptr;
  int bestDistance = -1;
  for (const auto& [cls, factory] : Registry().Components) {
    const int d = Distance(&Component->ClassType(), *cls);
    if (d >= 0 && (bestDistance < 0 || d < bestDistance)) best = &factory, bestDistance = d;
  }
  return best ? (*best)(Component) : nullptr;
}

std::vector<std::string> PropertyValueList(TComponent* Component, const std::string& PropName) {
  std::unique_ptr<TKwPropertyEditor> e = GetPropertyEditor(Component, PropName);
  if (!e || !(e->Attributes() & paValueList)) return {};
  std::vector<std::string> v = e->GetValues();
  if (e->Attributes() & paSortList)
    std::stable_sort(v.begin(), v.end(), [](const std::string& a, const std::string& b) { return AnsiCompareText(a, b) < 0; });
  return v;
}

// ---- ActivePage ----------------------------------------------------------------------------

std::vector<std::string> TKwTabSheetProperty::GetValues() const {
  std::vector<std::string> out;
  if (auto* pc = dynamic_cast<TKwPageControl*>(Component()))
    for (int i = 0; i < pc->PageCount(); ++i)
      if (!pc->Pages(i)->Name().empty()) out.push_back(pc->Pages(i)->Name());
  return out;
}

std::string TKwTabSheetProperty::GetValue() const {
  auto* pc = dynamic_cast<TKwPageControl*>(Component());
  return pc && pc->ActivePage() ? pc->ActivePage()->Name() : std::string();
}

void TKwTabSheetProperty::SetValue(const std::string& Value) {
  auto* pc = dynamic_cast<TKwPageControl*>(Component());
  if (!pc) return;
  const std::string name = Trim(Value);
  if (name.empty()) return;
  for (int i = 0; i < pc->PageCount(); ++i)
    if (SameText(pc->Pages(i)->Name(), name)) {
      pc->SetActivePage(pc->Pages(i));
      return;
    }
  throw EPropertyError("Valeur de propriété incorrecte");
}

// ---- the page verbs ---------------------------------------------------------------------------

int TKwPageVerbs::GetVerbCount() const { return Pages() ? 4 : 0; }

std::string TKwPageVerbs::GetVerb(int Index) const {
  static const char* const verbs[] = {"Nouvelle page", "Page suivante", "Page précédente", "Supprimer la page"};
  return Index >= 0 && Index < GetVerbCount() ? verbs[Index] : std::string();
}

bool TKwPageVerbs::VerbEnabled(int Index) const {
  TKwPageControl* pc = Pages();
  if (!pc) return false;
  switch (Index) {
    case 0: return true;
    case 1:
    case 2: return pc->PageCount() >= 2;
    case 3: return CanDelete();
    default: return false;
  }
}

void TKwPageVerbs::ExecuteVerb(int Index) {
  TKwPageControl* pc = Pages();
  if (!pc || !VerbEnabled(Index)) return;
  if (Index == 0) {
    NewPage();
    pc->Change();
    return;
  }
  const int n = pc->PageCount();
  const int i = pc->IndexOfPage(pc->ActivePage());
  if (i < 0 || Index < 1 || Index > 3) return;
  if (Index == 1) pc->SetActivePage(pc->Pages((i + 1) % n));
  else if (Index == 2) pc->SetActivePage(pc->Pages((i + n - 1) % n));
  else delete pc->ActivePage();
  pc->Change();
}

TKwPageControl* TKwTabSheetComponentEditor::Pages() const {
  auto* sheet = dynamic_cast<TKwTabSheet*>(Component());
  return sheet ? sheet->PageControl() : nullptr;
}

void TKwTabSheetComponentEditor::NewPage() {
  TKwPageControl* pc = Pages();
  auto* page = new TKwTabSheet(pc->Owner());
  page->SetPageControl(pc);
}

bool TKwTabSheetComponentEditor::CanDelete() const {
  TKwPageControl* pc = Pages();
  return pc && pc->PageCount() > 0 && pc->ActivePage();
}

void TKwTabSheetComponentEditor::Copy() { Beep(); }

TKwPageControl* TKwPageControlComponentEditor::Pages() const { return dynamic_cast<TKwPageControl*>(Component()); }

std::string FreeTabSheetName(const TComponent* Owner) {
  for (int n = 1;; ++n) {
    std::string name = "KwTabSheet" + std::to_string(n);
    if (!Owner || !Owner->FindComponent(name)) return name;
  }
}

void TKwPageControlComponentEditor::NewPage() {
  TKwPageControl* pc = Pages();
  auto* page = new TKwTabSheet(pc->Owner());
  try {
    const std::string name = FreeTabSheetName(pc->Owner());
    page->SetName(name);
    page->SetCaption(name);
  } catch (const Exception&) {
  }
  page->SetPageControl(pc);
}
