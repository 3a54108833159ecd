// Actions of the application: each joins the global action list when it is
// created, names its image in the image manager, and shows itself as the
// running action while it executes.
#pragma once

#include <string>

#include "platform/gui/Actions.h"

class TKwAction : public TCustomAction {
  TAV_PERSISTENT(TKwAction)
public:
  explicit TKwAction(TComponent* AOwner);
  // Image name; "IMG" (any case) means none. BitmapID follows it.
  void SetBitmap(const std::string& Name);
  // Runs nothing (and answers true) while DragMenuHook is set; otherwise
  // executes with O_ACTION set to this action, restored afterwards.
  bool Execute() override;

  std::string Bitmap;
  std::string ID;
  int BitmapID = -1;
};

class TKwActionList : public TActionList {
  TAV_PERSISTENT(TKwActionList)
public:
  explicit TKwActionList(TComponent* AOwner) : TActionList(AOwner) {}
  // The first action whose name equals Name, case ignored; nullptr.
  TContainedAction* ActionByName(const std::string& Name) const;
};
