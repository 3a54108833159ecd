// The expression edit: the formula and result modes and the compilation
// on the way to the result.
#include "TavVcl/controls/KwXpressCtrl.h"

#include "TavVcl/expression/KwXPress.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/Variants.h"

const TEnumInfo KwXpressModeInfo{"TKwXpressMode", {"xmFormule", "xmResult"}};

TAV_DEFINE_COMPONENT(TKwXpressCtrl, TKwPrefixEdit, m) {
  m.String("Expression", &TKwXpressCtrl::Expression, &TKwXpressCtrl::SetExpression);
  m.Enum("Mode", KwXpressModeInfo, &TKwXpressCtrl::Mode, &TKwXpressCtrl::SetMode).Default(xmFormule);
  m.Event("OnCompile", &TKwXpressCtrl::OnCompile);
}

TKwXpressCtrl::TKwXpressCtrl(TComponent* AOwner)
    : TKwPrefixEdit(AOwner), FXPress(std::make_unique<TKwXPress>(nullptr)) {
  SetButtonVisible(true);
  SetPrefix("Exp : ");
  SetExpression("");
  FComputed = true;
}

TKwXpressCtrl::~TKwXpressCtrl() = default;

void TKwXpressCtrl::SetExpression(const std::string& Value) {
  FComputed = false;
  FExpression = Value;
  if (FMode == xmResult)
    SetMode(xmFormule);
  else
    SetText(Value);
}

void TKwXpressCtrl::SetMode(TKwXpressMode Value) {
  FMode = Value;
  if (ComponentState().Contains(csDesigning)) return;
  if (Value == xmResult) {
    SetPrefix("Res : ");
    // An expression typed since the last result is computed again.
    if (Text() != FExpression) FComputed = false;
    FExpression = Text();
    if (!FComputed) {
      try {
        if (OnCompile) OnCompile(this);
        FXPress->SetExpression(FExpression);
        FXPress->Compile();
        FXPress->Execute();
        FComputed = true;
      } catch (const std::exception&) {
        FComputed = false;
      }
    }
    SetText(FComputed ? VarToStr(FXPress->Value()) : "«Error»");
    SetReadOnly(true);
  } else {
    SetPrefix("Exp : ");
    SetText(FExpression);
    SetReadOnly(false);
  }
  SelectAll();
}

void TKwXpressCtrl::ButtonClick() {
  TKwPrefixEdit::ButtonClick();
  if (CanEdit()) SetMode(FMode == xmResult ? xmFormule : xmResult);
}
