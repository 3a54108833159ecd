// The suite's menu bar: its entries built from a menu definition text onto
// the platform's main menu, which runs the menus themselves.
#include "TavVcl/controls/KwMenus.h"
#include "TavVcl/controls/KwActions.h"
#include "TavVcl/controls/KwRtRegistries.h"
#include "platform/gui/TypInfo.h"

TAV_DEFINE_COMPONENT(TKwMenuItem, TMenuItem, m) {}
TAV_DEFINE_COMPONENT(TKwMenu, TComponent, m) {}

namespace {

TBasicAction* FindAction(const std::string& Name) {
  return Name.empty() || !KwActManager ? nullptr : KwActManager->ActionByName(Name);
}

void AddEntries(TMenuItem* Parent, const std::vector<TKwMenuDefEntry>& Entries, bool Root, TComponent* Owner) {
  for (const TKwMenuDefEntry& e : Entries) {
    auto* item = new TKwMenuItem(Owner);
    item->RootEntry = Root;
    TBasicAction* action = e.Items.empty() ? FindAction(e.ActionName) : nullptr;
    if (action) item->SetAction(action);
    std::string caption = e.Caption;
    if (caption.empty() && !Root) {
      auto* ca = dynamic_cast<TCustomAction*>(action);
      caption = ca && !ca->Caption().empty() ? ca->Caption() : e.ActionName;
    }
    item->SetCaption(caption);
    item->SetHint("");
    if (item->IsLine()) item->SetEnabled(false);
    Parent->Add(item);
    AddEntries(item, e.Items, false, Owner);
  }
}

}  // namespace

TKwMenu::TKwMenu(TComponent* AOwner) : TComponent(AOwner), FBar(new TMainMenu(this)) {}

void TKwMenu::Clear() {
  FBar->Items()->Clear();
  FFirstItem = nullptr;
}

void TKwMenu::SetStringDef(const std::string& Def) {
  Clear();
  FStringDef = Def;
  AddEntries(FBar->Items(), ParseMenuDef(Def), true, nullptr);
  for (int i = 0; i < FBar->Items()->Count() && !FFirstItem; ++i)
    if (FBar->Items()->Items(i)->Enabled()) FFirstItem = static_cast<TKwMenuItem*>(FBar->Items()->Items(i));
}
