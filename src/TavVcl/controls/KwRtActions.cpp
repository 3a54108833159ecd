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

void TKwActManager::RegisterOrdered(TKwAction* Action) {
  if (!Action) return;
  const std::string key = UpperCase(Action->ID);
  const auto end = FActions.begin() + static_cast<std::ptrdiff_t>(FOrdered);
  const auto at = std::upper_bound(FActions.begin(), end, key,
                                   [](const std::string& K, const TKwAction* A) { return K < UpperCase(A->ID); });
  FActions.insert(at, Action);
  ++FOrdered;
  Action->FreeNotification(this);
}

void TKwActManager::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  for (size_t i = FActions.size(); i-- > 0;) {
    if (static_cast<TComponent*>(FActions[i]) != AComponent) continue;
    FActions.erase(FActions.begin() + static_cast<std::ptrdiff_t>(i));
    if (i < FOrdered) --FOrdered;
  }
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
