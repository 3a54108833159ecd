// The wizards of a new form (TDfmAss) and a new browse (TBroAss): two
// pages without tabs that ask for the window's size or the automatic
// layout (forms), then the object's name, its title and its main table,
// and fill the settings the form editor creates the object from. The name
// follows the chosen table until the user types another one; the title
// takes the table's hint. Both share one layout (TFAss) and behaviour.
#pragma once

#include <functional>
#include <string>

#include "platform/gui/Forms.h"

class TButton;
class TKwDictionary;
class TKwEdit;
class TKwPrefixEdit;
class TKwSpeedButton;
class TPanel;
class TSpeedButton;
struct TNewFormInfo;

class TFAss : public TForm {
  TAV_PERSISTENT(TFAss)
public:
  static constexpr int kPageCount = 2;
  TPanel* PanPage0;
  TPanel* PanPage1;
  TSpeedButton* SbSize1;
  TSpeedButton* SbSize2;
  TSpeedButton* SbSize3;
  TSpeedButton* SbSize4;
  TSpeedButton* SbSize5;
  TSpeedButton* SbSize6;
  TSpeedButton* SbSize7;
  TSpeedButton* SbSize8;
  TKwPrefixEdit* EdName;
  TKwEdit* EdTitle;
  TKwPrefixEdit* EdTable;
  TKwSpeedButton* SpeedButton9;
  TButton* BtPrev;
  TButton* BtNext;
  TButton* BtCreate;
  TButton* BtCancel;

  explicit TFAss(TComponent* AOwner = nullptr);
  // The dictionary whose objects the name must not take and whose tables
  // are chosen (the form editor's by default).
  TKwDictionary* Dico = nullptr;

  int PageIndex() const { return FPage; }
  void SetPageIndex(int Value);
  TSpeedButton* SizeButton(int Index) const;
  // The pressed button of page 0 (0 to 7); -1 when none.
  int PressedSize() const;

  void FormCreate(TObject* Sender);
  void Notebook1PageChanged(TObject* Sender);
  // Raise the silent abort after the error box when the page's check fails.
  void BtPrevClick(TObject* Sender);
  void BtNextClick(TObject* Sender);
  void BtCreateClick(TObject* Sender);
  void SpeedButton9Click(TObject* Sender);
  // The check of the current page: error 180 for no name, 131 for a name
  // that a dictionary object holds.
  void CheckPage();

private:
  int FPage = 0;
};

class TDfmAss : public TFAss {
  TAV_PERSISTENT(TDfmAss)
public:
  explicit TDfmAss(TComponent* AOwner = nullptr);
};

class TBroAss : public TFAss {
  TAV_PERSISTENT(TBroAss)
public:
  explicit TBroAss(TComponent* AOwner = nullptr);
};

// The modal run of a wizard, filling Settings on OK; false when cancelled or
// when an automatic form's check fails (its box shown). A table that
// cannot be read shows the server's box and raises the silent abort.
bool RunFormWizard(TNewFormInfo& Settings);
bool RunBrowseWizard(TNewFormInfo& Settings);
// The settings of a wizard closed with OK (the form wizard's checks of the
// automatic layout included); false as above.
bool FormWizardSettings(TFAss& Wizard, TNewFormInfo& Settings);
bool BrowseWizardSettings(TFAss& Wizard, TNewFormInfo& Settings);
// Runs the wizard instead of ShowModal when set (tests script it).
extern std::function<TModalResult(TFAss& Wizard)> WizardShowModal;
// The most columns the automatic layout lays out.
constexpr int kAutoLayoutMaxColumns = 8;
