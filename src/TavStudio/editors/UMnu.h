// The menu editor (TFMnu): a menu of the dictionary, its definition text
// (the lines the run time's menu registry reads) edited as typed.
#pragma once

#include "TavStudio/editors/UDicoEditor.h"

class TKwEdit;
class TKwPrefixEdit;
class TMemo;

class TFMnu : public TFDicoEditor {
  TAV_PERSISTENT(TFMnu)
public:
  TKwPrefixEdit* EdName;
  TKwEdit* EdHint;
  TMemo* Memo1;

  explicit TFMnu(TComponent* AOwner = nullptr);

protected:
  void FillControls() override;
  void SaveControls() override;
  std::string CancelQuestion(bool New) const override;
  void OpenAnother() override;
};

TFMnu* EditMenu(bool New);

// The number (from 1) of the first line of a menu text whose entry is
// indented with blanks: the menus nest by tab characters only, and such an
// entry would be a menu of the first level. 0 when there is none.
int MenuLineIndentedWithBlanks(const std::string& Text);
