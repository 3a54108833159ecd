#include "TavVcl/controls/KwActions.h"

#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwRtActions.h"
#include "TavVcl/controls/KwRtImages.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/SysUtils.h"

TAV_DEFINE_COMPONENT(TKwAction, TCustomAction, m) {}
TAV_DEFINE_COMPONENT(TKwActionList, TActionList, m) {}

TKwAction::TKwAction(TComponent* AOwner) : TCustomAction(AOwner) {
  KwCtrlsInitialize();
  KwActionList->AddAction(this);
}

void TKwAction::SetBitmap(const std::string& Name) {
  Bitmap = SameText(Name, "IMG") ? std::string() : Name;
  BitmapID = !Bitmap.empty() && KwBmpManager ? KwBmpManager->GetBitmapID(Bitmap) : -1;
}

bool TKwAction::Execute() {
  if (DragMenuHook) return true;
  struct Restore {
    TKwAction* Saved;
    ~Restore() { O_ACTION = Saved; }
  } restore{O_ACTION};
  O_ACTION = this;
  return TCustomAction::Execute();
}

TContainedAction* TKwActionList::ActionByName(const std::string& Name) const {
  for (int i = 0; i < ActionCount(); ++i)
    if (SameText(Actions(i)->Name(), Name)) return Actions(i);
  return nullptr;
}
