// Base of the control set's own windowed controls: a caption label beside
// the control, the edit modes that decide focusability, read-only state and
// colours, colouring on focus, the theme's frame, and the caption's designed
// place streamed with the form.
#pragma once

#include <string>

#include "TavVcl/controls/KwCtrls.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

class TKwLabel;

// Value names of the properties that descendants publish.
extern const TEnumInfo KwCaptionPosInfo;
extern const TEnumInfo KwEditModeInfo;

// Streamed as the property "DesignInfo".
struct TDesignInfo {
  int Version = 0;
  bool Flag1 = false;
  bool Flag2 = false;
  std::string Text;
  TRect LabelRect;
  bool LabelVisible = false;
};

class TKwCustomControl : public TCustomControl {
  TAV_PERSISTENT(TKwCustomControl)
public:
  explicit TKwCustomControl(TComponent* AOwner);
  ~TKwCustomControl() override;

  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  // The control's caption, shown by the caption label (DefaultCaption while
  // it is empty). A non-empty value of blanks is kept as one blank.
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  const std::string& DefaultCaption() const { return FDefaultCaption; }
  void SetDefaultCaption(const std::string& Value);
  TKwCaptionPos CaptionPos() const { return FCaptionPos; }
  void SetCaptionPos(TKwCaptionPos Value);
  TColor CaptionColor() const;
  void SetCaptionColor(TColor Value);
  int MinSpace() const;
  void SetMinSpace(int Value);
  int GetCaptionWidth() const;
  const std::string& DefaultPicture() const { return FDefaultPicture; }
  const std::string& Picture() const { return FPicture; }
  bool EraseBackground() const { return FEraseBackground; }
  void SetEraseBackground(bool Value) { FEraseBackground = Value; }
  TKwLabel* CaptionLabel() const { return FCaptionLabel; }
  bool IsFocused() const { return FFocused; }
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value) { FBorderColor = Value; }
  TEditMode EditMode() const { return FEditMode; }
  TEditState EditState() const { return FEditState; }
  void SetEditState(TEditState Value);
  int RightTag() const { return FRightTag; }
  void SetRightTag(int Value);
  TDesignInfo& DesignInfo() { return FDesignInfo; }
  // True when a forced placing of the caption (the window made, the
  // description read) follows the rules: the description holds no designed
  // place for it.
  bool CaptionByRules(bool Force) const { return Force && FDesignInfo.Version < 101; }

  TColor GetModeColor(TEditMode Mode) const;
  TColor GetModeFontColor(TEditMode Mode) const;
  TEditMode GetCurrentMode() const;
  void EditStateChanged();

  virtual void SetEditMode(TEditMode Mode);
  virtual void UpdateCaptionPos(bool Force);
  virtual bool CanClickButton() const;
  virtual bool CanEdit() const;
  virtual void FocusEnter();
  virtual void FocusExit();
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}
  virtual void SetDefaultPicture(const std::string& Name);
  virtual void SetPicture(const std::string& Name) { FPicture = Name; }

  TNotifyEvent OnEditStateChange;

  // The embedded edit of some descendants (nullptr in the base): it follows
  // the control's cursor, enabled state and tab stop, and is read-only in
  // the locking modes.
  TCustomEdit* InnerEdit() const { return FInnerEdit; }
  // The text copied by Shift + right click on a control that cannot be
  // edited: the inner edit's text, else the control's.
  virtual std::string ClipboardText() const;
  // True when the text must never leave the control: the inner edit masks
  // a password.
  virtual bool TextIsSecret() const;

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetParent(TWinControl* AParent) override;
  void Update() override;
  void CreateParams(TCreateParams& Params) const override;
  void DefineProperties(TFiler& Filer) override;
  void Loaded() override;
  void WndProc(TMessage& Message) override;
  bool WMEraseBkgnd(TCanvas& Canvas) override;
  void WMSetFocus(TWinControl* Previous) override;
  void WMKillFocus(TWinControl* Next) override;
  void WMNCPaint(TCanvas& Canvas) override;
  int WMMouseActivate(int HitTest) override;
  void CMEnabledChanged() override;
  void CMMouseEnter() override;
  void CMMouseLeave() override;
  void CMVisibleChanged() override;

protected:
  void CreateWnd() override;
  void SelectCaption();
  void SetInnerEdit(TCustomEdit* Edit);
  // TM_THEMECHANGED: the frame of the theme.
  virtual void TMThemeChanged();
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void ReadDesignInfo(TReader& Reader);
  void WriteDesignInfo(TWriter& Writer);

  TFormBorderStyle FBorderStyle = bsNone;
  std::string FCaption;
  TKwCaptionPos FCaptionPos = cpLeft;
  std::string FDefaultCaption;
  std::string FDefaultPicture;
  bool FEraseBackground = false;
  TCustomEdit* FInnerEdit = nullptr;
  bool FFocused = false;
  TKwLabel* FCaptionLabel = nullptr;
  std::string FPicture;
  TColor FBorderColor = clNone;
  TEditMode FEditMode = emStandard;
  int FRightTag = 0;
  bool FUpdating = false;
  TEditState FEditState;
  TDesignInfo FDesignInfo;
};
