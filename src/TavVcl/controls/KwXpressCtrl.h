// The expression edit: an edit holding an expression of the expression
// engine that, at a click of its button, shows the expression's computed
// value instead ("Exp : " formula, "Res : " result).
#pragma once

#include <memory>
#include <string>

#include "TavVcl/controls/KwEdit.h"

class TKwXPress;

enum TKwXpressMode { xmFormule, xmResult };
extern const TEnumInfo KwXpressModeInfo;

class TKwXpressCtrl : public TKwPrefixEdit {
  TAV_PERSISTENT(TKwXpressCtrl)
public:
  explicit TKwXpressCtrl(TComponent* AOwner);
  ~TKwXpressCtrl() override;

  const std::string& Expression() const { return FExpression; }
  void SetExpression(const std::string& Value);
  TKwXpressMode Mode() const { return FMode; }
  void SetMode(TKwXpressMode Value);
  TKwXPress& XPress() const { return *FXPress; }
  // The current expression was compiled and executed without error.
  bool Computed() const { return FComputed; }

  // Called before each compilation, the expression object still holding
  // the previous expression.
  TNotifyEvent OnCompile;

  void ButtonClick() override;

private:
  std::string FExpression;
  TKwXpressMode FMode = xmFormule;
  std::unique_ptr<TKwXPress> FXPress;
  bool FComputed = false;
};
