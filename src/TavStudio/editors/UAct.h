// The action editor (TFAct): an action of the dictionary with its title,
// hint, visible and enabled flags, its image and the body of its execute
// procedure in a code editor.
#pragma once

#include "TavStudio/editors/UDicoEditor.h"

class TCheckBox;
class TKwEdit;
class TKwPrefixEdit;
class TKwSpeedButton;
class TKwSynEdit;
class TPanel;

class TFAct : public TFDicoEditor {
  TAV_PERSISTENT(TFAct)
public:
  TKwPrefixEdit* EdName;
  TKwEdit* EdCaption;
  TKwEdit* EdHint;
  TCheckBox* CbVisible;
  TCheckBox* CbEnabled;
  TKwPrefixEdit* EdBitmap;
  TKwSpeedButton* KwSpeedButton1;
  TPanel* PanCode;
  TKwSynEdit* SeCode;

  explicit TFAct(TComponent* AOwner = nullptr);
  // The image chooser on EdBitmap.
  void KwSpeedButton1Click(TObject* Sender);

protected:
  void SetDefaults() override;
  void FillControls() override;
  void SaveControls() override;
  std::string CancelQuestion(bool New) const override;
  void OpenAnother() override;
};

// The main window's "Nouvelle action" (New) and "Modifier".
TFAct* EditAction(bool New);
