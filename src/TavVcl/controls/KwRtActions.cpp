#include "TavVcl/controls/KwRtActions.h"

#include <algorithm>

#include "TavVcl/controls/KwActions.h"
#include "platform/rtl/SysUtils.h"

TKwActManager* KwActManager = nullptr;
TKwAction* O_ACTION = nullptr;
std::function<void(char Step, bool Drop)> DragMenuHook;

TAV_DEFINE_COMPONENT(TKwActManager, TComponent, m) {}

TKwActManager::TKwActManager(TComponent* AOwner) : TComponent(AOwner) {}
TKwActManager::~TKwActManager() {
  for (TKwAction* a : FActions) a->RemoveFreeNotification(this);
}

void TKwActManager::RegisterItem(TKwAction* Action) {
  if (!Action) return;
  FActions.push_back(Action);
  Action->FreeNotification(this);
}

void TKwActManager::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove)
    std::erase_if(FActions, [AComponent](TKwAction* a) { return static_cast<TComponent*>(a) == AComponent; });
}

TKwAction* TKwActManager::ActionByName(const std::string& Name) const {
  for (TKwAction* a : FActions)
    if (SameText(a->Name(), Name)) return a;
  return nullptr;
}

TKwAction* TKwActManager::ActionByID(const std::string& ID) const {
  for (TKwAction* a : FActions)
    if (SameText(a->ID, ID)) return a;
  return nullptr;
}

void EnableAction(const std::string& Name, bool Enabled) {
  if (!KwActManager) return;
  if (TKwAction* a = KwActManager->ActionByName(Name)) a->SetEnabled(Enabled);
}
