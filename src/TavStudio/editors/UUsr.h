// The user editor (TFUsr): a user of the generated application, with the
// login name, a new password (never the stored one: the server keeps only
// its hash and sends none back), the administrator flag and the values of
// the application's user fields, in the order the application declares
// them.
#pragma once

#include <vector>

#include "TavStudio/editors/UDicoEditor.h"

class TCheckBox;
class TKwEdit;
class TKwPrefixEdit;
class TStringGrid;

class TFUsr : public TFDicoEditor {
  TAV_PERSISTENT(TFUsr)
public:
  TKwPrefixEdit* EdName;
  TKwEdit* EdHint;
  TKwEdit* EdLogName;
  TKwEdit* EdLogPass;
  TCheckBox* CbAdmin;
  TStringGrid* Sg;

  explicit TFUsr(TComponent* AOwner = nullptr);

  // The identifier of each grid row's field.
  std::vector<int> FieldIds;
  void SgSetEditText(TObject* Sender, int ACol, int ARow, const std::string& Value);
  // Info 7 from the grid.
  void SaveFieldValues();

protected:
  void FillControls() override;
  void SaveControls() override;
  std::string CancelQuestion(bool New) const override;
  void OpenAnother() override;
};

TFUsr* EditUser(bool New);
