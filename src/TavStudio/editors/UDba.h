// The database editor (TFDba): a database object of the dictionary (the
// engine, the machine that runs it as the background server sees it, the
// port, the engine account, the SQL Server driver and the table of the
// users' parameters), and the connection test the server carries out. The
// engine password is write-only: the server never sends it back, an empty
// field keeps the stored one, and the test of a stored object without a
// typed password uses the stored one on the server.
#pragma once

#include <string>
#include <vector>

#include "TavStudio/editors/UDicoEditor.h"

class TButton;
class TComboBox;
class TKwEdit;
class TKwPrefixEdit;
class TKwSpeedButton;

class TFDba : public TFDicoEditor {
  TAV_PERSISTENT(TFDba)
public:
  TKwPrefixEdit* EdName;
  TKwEdit* EdHint;
  TComboBox* CbEngine;
  TKwEdit* EdHost;
  TKwEdit* EdPort;
  TComboBox* CbSqlDriver;
  TKwEdit* EdUser;
  TKwEdit* EdPassword;
  TKwPrefixEdit* EdUserTable;
  TKwSpeedButton* KwSpeedButton1;
  TButton* KwButton1;

  explicit TFDba(TComponent* AOwner = nullptr);

  // Provider names parallel to the items of CbSqlDriver.
  std::vector<std::string> ProviderList;
  void RefreshDrivers();
  void AddDriver(const std::string& Provider, const std::string& Display);
  std::string SelectedProvider() const;

  void DbaChange(TObject* Sender);
  void KwSpeedButton1Click(TObject* Sender);
  // The connection test with the values of the controls.
  void KwButton1Click(TObject* Sender);

protected:
  void SetDefaults() override;
  void FillControls() override;
  void SaveControls() override;
  std::string CancelQuestion(bool New) const override;
  void OpenAnother() override;

public:
  void FocusFirst() override;
};

TFDba* EditDatabase(bool New);
