// The companies screen "Etablissement" (FRMsociete): the company list with
// company 1 in bold, the numbering counters, the company parameters, the
// utilities and the debug tab, and the company, counter and parameter
// tables' rules wired to their events. The tools that change data or test
// run for administrators only, checked at each click.
#pragma once

#include <functional>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwDbBrowse;
class TKwDbNav;
class TKwEdit;
class TKwPageControl;
class TKwPanel;
class TKwRadioButton;
class TKwTabSheet;
class TKwTable;

// The file an import of the utilities reads, chosen in a file dialog on
// that filter in the import folder; empty when cancelled. Tests replace it.
extern std::function<std::string(const std::string& Filter)> CompanyImportFileHook;
// The folder of the picture import, chosen by the user; empty when
// cancelled.
extern std::function<std::string()> CompanyImageFolderHook;

class TFRMsociete : public TKwBaseForm {
  TAV_PERSISTENT(TFRMsociete)
public:
  explicit TFRMsociete(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLsociete = nullptr;
  TKwTable* TBLjeton = nullptr;
  TKwTable* TBLparsoc = nullptr;
  TKwTable* TBLparcli = nullptr;
  TKwPanel* PANtop = nullptr;
  TKwPageControl* PGC1 = nullptr;
  TKwTabSheet* TABliste = nullptr;
  TKwTabSheet* TABnumeros = nullptr;
  TKwTabSheet* TAButil = nullptr;
  TKwTabSheet* TABparam = nullptr;
  TKwTabSheet* TABdebug = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwDbBrowse* DBR2 = nullptr;
  TKwDbBrowse* DBR3 = nullptr;
  TKwDbNav* DBNparam = nullptr;
  TKwPanel* PANutil = nullptr;
  TKwPanel* PANdev = nullptr;
  TKwButton* BTNcbnv = nullptr;
  TKwEdit* EDarttrace = nullptr;
  TKwEdit* EDtest = nullptr;
  // The kit-lot update's choice: every OF receipt, or a list of lines.
  TKwPanel* PANmajnomlot = nullptr;
  TKwRadioButton* RBtous = nullptr;
  TKwEdit* EDImvlid = nullptr;

  void FRMsocieteCreate(TObject* Sender);
  void FRMsocieteDataInit(TObject* Sender);
  // The tool of an area above the shell that the button names (purges,
  // triggers, partner check, customer MRP variant), for administrators
  // only; ToolClick for those that only read.
  void GatedToolClick(TObject* Sender);
  void ToolClick(TObject* Sender);
  // The one-off imports: a file chosen, a confirmation, the import.
  void BTNimppstClick(TObject* Sender);
  void BTNimprfaClick(TObject* Sender);
  void BTNnbsocieteClick(TObject* Sender);
  void BTNimpimageClick(TObject* Sender);
  void BTNconsoofClick(TObject* Sender);
  void BTN2Click(TObject* Sender);
  void BTNnumopgClick(TObject* Sender);
  void BTN3Click(TObject* Sender);
  void BTNmafprofClick(TObject* Sender);
  void BTNcbnvClick(TObject* Sender);
  void BTNtstClick(TObject* Sender);
  // The choice of "MAJ Nom. Lot" (the panel PANmajnomlot as a modal
  // window): false when cancelled.
  std::function<bool(bool& All, std::string& List)> AskKitLotLines;
  // "MAJ Nom. Lot": the kit lots of every OF receipt, or of the listed
  // movement lines, linked to the lots they consumed.
  void BTNmajnomlotClick(TObject* Sender);
};
