#include "MVProd/shell/MvKeywordSwitches.h"

#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"

std::string& KeywordBuffer() {
  static std::string buffer;
  return buffer;
}

std::string ToggleKeywordSwitch() {
  if (!PAR_B["USER_ADMIN"]) return std::string();
  for (const char* keyword : kKeywordSwitches) {
    if (KeywordBuffer() != keyword) continue;
    const bool on = !PAR_B[keyword];
    PAR_B.PutItem(keyword, on);
    return std::string("Le paramètre \"") + keyword + "\" est passé à la valeur \"" + (on ? "VRAI" : "FAUX") + "\"";
  }
  return std::string();
}

void KeywordEditKeyPress(TCustomEdit* Edit, char32_t& Key) {
  if (Key != 13) {
    KeywordBuffer() += Utf8Encode(Key);
    return;
  }
  const std::string message = ToggleKeywordSwitch();
  KeywordBuffer().clear();
  if (Edit) Edit->SetText("");
  if (!message.empty()) MsgOk(message);
}

void KeywordEditRightClick(TCustomEdit* Edit) {
  Edit->SetCursor(crCross);
  Edit->SetReadOnly(false);
}

TCustomEdit* CreateKeywordEdit(TWinControl* Parent, int Left, int Top) {
  auto* edit = new TEdit(Parent);
  edit->SetName("EDIjek");
  edit->SetParent(Parent);
  edit->SetText("");
  edit->SetBounds(Left, Top, 15, 17);
  edit->SetParentColor(true);
  edit->SetBorderStyle(bsNone);
  edit->SetReadOnly(true);
  edit->OnKeyPress = [edit](TObject*, char32_t& Key) { KeywordEditKeyPress(edit, Key); };
  edit->OnMouseDown = [edit](TObject*, TMouseButton Button, TShiftState, int, int) {
    if (Button == mbRight) KeywordEditRightClick(edit);
  };
  return edit;
}
