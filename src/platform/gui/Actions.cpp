#include "platform/gui/Actions.h"

#include <algorithm>
#include <map>
#include <memory>

#include "platform/gui/TypInfo.h"

TAV_DEFINE_ABSTRACT(TBasicAction, TComponent, m) {
  m.Event("OnExecute", &TBasicAction::OnExecute);
  m.Event("OnUpdate", &TBasicAction::OnUpdate);
}
TAV_DEFINE_ABSTRACT(TContainedAction, TBasicAction, m) {
  m.String("Category", &TContainedAction::Category, &TContainedAction::SetCategory);
}
TAV_DEFINE_ABSTRACT(TCustomAction, TContainedAction, m) {
  m.String("Caption", &TCustomAction::Caption, &TCustomAction::SetCaption);
  m.Boolean("Enabled", &TCustomAction::Enabled, &TCustomAction::SetEnabled).Default(1);
  m.Boolean("Checked", &TCustomAction::Checked, &TCustomAction::SetChecked).Default(0);
  m.Boolean("Visible", &TCustomAction::Visible, &TCustomAction::SetVisible).Default(1);
  m.String("Hint", &TCustomAction::Hint, &TCustomAction::SetHint);
  m.Integer("ImageIndex", &TCustomAction::ImageIndex, &TCustomAction::SetImageIndex).Default(-1);
  ShortCutAsText(m.Integer("ShortCut", &TCustomAction::ShortCut, &TCustomAction::SetShortCut).Default(0));
}
TAV_DEFINE_COMPONENT(TAction, TCustomAction, m) {}
TAV_DEFINE_COMPONENT(TActionList, TComponent, m) {
  m.Event("OnExecute", &TActionList::OnExecute, "TActionEvent");
  m.Event("OnUpdate", &TActionList::OnUpdate, "TActionEvent");
}

// ---- TBasicAction -------------------------------------------------------------

TBasicAction::TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}

TBasicAction::~TBasicAction() {
  Destroying();
  while (!FClients.empty()) FClients.back()->SetAction(nullptr);
}

bool TBasicAction::Execute() {
  if (!OnExecute) return false;
  OnExecute(this);
  return true;
}

bool TBasicAction::Update() {
  if (!OnUpdate) return false;
  OnUpdate(this);
  return true;
}

void TBasicAction::RegisterChanges(TBasicActionLink* Link) {
  if (std::find(FClients.begin(), FClients.end(), Link) == FClients.end()) FClients.push_back(Link);
}

void TBasicAction::UnRegisterChanges(TBasicActionLink* Link) { std::erase(FClients, Link); }

// ---- TContainedAction ---------------------------------------------------------

TContainedAction::~TContainedAction() {
  if (FActionList) FActionList->RemoveAction(this);
}

void TContainedAction::SetActionList(TActionList* value) {
  if (value == FActionList) return;
  if (FActionList) FActionList->RemoveAction(this);
  if (value) value->AddAction(this);
}

int TContainedAction::Index() const {
  if (!FActionList) return -1;
  for (int i = 0; i < FActionList->ActionCount(); ++i)
    if (FActionList->Actions(i) == this) return i;
  return -1;
}

bool TContainedAction::Execute() {
  bool handled = false;
  if (FActionList && FActionList->OnExecute) FActionList->OnExecute(this, handled);
  return handled || TBasicAction::Execute();
}

bool TContainedAction::Update() {
  bool handled = false;
  if (FActionList && FActionList->OnUpdate) FActionList->OnUpdate(this, handled);
  return handled || TBasicAction::Update();
}

TComponent* TContainedAction::GetParentComponent() const { return FActionList; }
void TContainedAction::SetParentComponent(TComponent* value) { SetActionList(dynamic_cast<TActionList*>(value)); }

// ---- TCustomAction ------------------------------------------------------------

#define TAV_ACTION_SETTER(Setter, Field, Type)              \
  void TCustomAction::Setter(Type value) {                  \
    if (Field == value) return;                             \
    Field = value;                                          \
    for (TBasicActionLink* link : FClients) link->Setter(value); \
  }
TAV_ACTION_SETTER(SetCaption, FCaption, const std::string&)
TAV_ACTION_SETTER(SetEnabled, FEnabled, bool)
TAV_ACTION_SETTER(SetChecked, FChecked, bool)
TAV_ACTION_SETTER(SetHint, FHint, const std::string&)
TAV_ACTION_SETTER(SetImageIndex, FImageIndex, int)
TAV_ACTION_SETTER(SetVisible, FVisible, bool)
TAV_ACTION_SETTER(SetShortCut, FShortCut, TShortCut)
#undef TAV_ACTION_SETTER

bool TCustomAction::Execute() {
  Update();
  if (!FEnabled) return false;
  return TContainedAction::Execute();
}

// ---- TActionList --------------------------------------------------------------

TActionList::TActionList(TComponent* AOwner) : TComponent(AOwner) {}

TActionList::~TActionList() {
  Destroying();
  for (TContainedAction* a : FActions) a->FActionList = nullptr;
  FActions.clear();
  if (FImages) FImages->RemoveFreeNotification(this);
}

void TActionList::AddAction(TContainedAction* Action) {
  if (!Action || Action->FActionList == this) return;
  if (Action->FActionList) Action->FActionList->RemoveAction(Action);
  FActions.push_back(Action);
  Action->FActionList = this;
}

void TActionList::RemoveAction(TContainedAction* Action) {
  if (!Action || Action->FActionList != this) return;
  std::erase(FActions, Action);
  Action->FActionList = nullptr;
}

void TActionList::SetImages(TComponent* value) {
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = value;
  if (FImages) FImages->FreeNotification(this);
}

void TActionList::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

void TActionList::UpdateActions() {
  std::vector<TContainedAction*> copy = FActions;
  for (TContainedAction* a : copy) a->Update();
}

bool TActionList::IsShortCut(Word Key, TShiftState Shift) {
  TShortCut sc = ::ShortCut(Key, Shift);
  if (!sc) return false;
  for (TContainedAction* a : FActions) {
    auto* ca = dynamic_cast<TCustomAction*>(a);
    if (ca && ca->ShortCut() == sc) {
      ca->Update();
      if (!ca->Enabled()) return false;
      return ca->Execute();
    }
  }
  return false;
}

void TActionList::GetChildren(const TGetChildProc& proc, TComponent* root) {
  for (TContainedAction* a : FActions)
    if (a->Owner() == root) proc(a);
}

// ---- links --------------------------------------------------------------------

TBasicActionLink::~TBasicActionLink() {
  if (FAction) FAction->UnRegisterChanges(this);
}

void TBasicActionLink::SetAction(TBasicAction* value) {
  if (value == FAction) return;
  if (FAction) FAction->UnRegisterChanges(this);
  FAction = value;
  if (!FAction) return;
  FAction->RegisterChanges(this);
  if (auto* a = dynamic_cast<TCustomAction*>(FAction)) {
    SetCaption(a->Caption());
    SetEnabled(a->Enabled());
    SetChecked(a->Checked());
    SetHint(a->Hint());
    SetImageIndex(a->ImageIndex());
    SetVisible(a->Visible());
    SetShortCut(a->ShortCut());
  }
}

bool TBasicActionLink::Execute(TComponent*) { return FAction && FAction->Execute(); }
bool TBasicActionLink::Update() { return FAction && FAction->Update(); }

void TControlActionLink::AssignClient(TObject* AClient) { FClient = dynamic_cast<TControl*>(AClient); }
void TControlActionLink::SetCaption(const std::string& value) {
  if (FClient) FClient->SetCaption(value);
}
void TControlActionLink::SetEnabled(bool value) {
  if (FClient) FClient->SetEnabled(value);
}
void TControlActionLink::SetHint(const std::string& value) {
  if (FClient) FClient->SetHint(value);
}
void TControlActionLink::SetVisible(bool value) {
  if (FClient) FClient->SetVisible(value);
}

TMenuActionLink* TMenuItem::CreateActionLink() { return new TMenuActionLink(this); }

void TMenuActionLink::AssignClient(TObject* AClient) { FClient = dynamic_cast<TMenuItem*>(AClient); }
void TMenuActionLink::SetCaption(const std::string& value) {
  if (FClient) FClient->SetCaption(value);
}
void TMenuActionLink::SetEnabled(bool value) {
  if (FClient) FClient->SetEnabled(value);
}
void TMenuActionLink::SetChecked(bool value) {
  if (FClient) FClient->SetChecked(value);
}
void TMenuActionLink::SetHint(const std::string& value) {
  if (FClient) FClient->SetHint(value);
}
void TMenuActionLink::SetImageIndex(int value) {
  if (FClient) FClient->SetImageIndex(value);
}
void TMenuActionLink::SetVisible(bool value) {
  if (FClient) FClient->SetVisible(value);
}
void TMenuActionLink::SetShortCut(TShortCut value) {
  if (FClient) FClient->SetShortCut(value);
}

// ---- menu items and controls --------------------------------------------------

TBasicAction* TMenuItem::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

void TMenuItem::SetAction(TBasicAction* value) {
  if (!value) {
    delete FActionLink;
    FActionLink = nullptr;
    return;
  }
  if (!FActionLink) FActionLink = CreateActionLink();
  FActionLink->SetAction(value);
}

namespace {

// Forgets the links of controls when they are freed.
class TControlLinks : public TComponent {
public:
  TControlLinks() : TComponent(nullptr) {}
  std::map<const TControl*, std::unique_ptr<TControlActionLink>> Links;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove) Links.erase(static_cast<const TControl*>(AComponent));
  }
};

TControlLinks& ControlLinks() {
  static TControlLinks* links = new TControlLinks();  // outlives the controls
  return *links;
}

}  // namespace

TBasicAction* GetControlAction(const TControl* Control) {
  auto& links = ControlLinks().Links;
  auto it = links.find(Control);
  return it == links.end() ? nullptr : it->second->Action();
}

void SetControlAction(TControl* Control, TBasicAction* Action) {
  auto& owner = ControlLinks();
  auto it = owner.Links.find(Control);
  if (!Action) {
    if (it != owner.Links.end()) {
      owner.Links.erase(it);
      Control->RemoveFreeNotification(&owner);
    }
    return;
  }
  if (it == owner.Links.end()) {
    it = owner.Links.emplace(Control, std::make_unique<TControlActionLink>(Control)).first;
    Control->FreeNotification(&owner);
  }
  it->second->SetAction(Action);
}

bool ExecuteControlAction(TControl* Control) {
  auto& links = ControlLinks().Links;
  auto it = links.find(Control);
  if (it == links.end() || !it->second->Action()) return false;
  it->second->Execute(Control);
  return true;
}
