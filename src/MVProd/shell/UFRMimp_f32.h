// The print menu "Editions" (FRMimp_f32): the reports of a screen under
// their headings, the user's print language, "Lancer" to print the chosen
// report and "Quitter".
#pragma once

#include <vector>

#include "MVProd/shell/MvPrintMenu.h"
#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwGrid;
class TKwPanel;
class TKwTable;

class TFRMimp_f32 : public TKwBaseForm {
  TAV_PERSISTENT(TFRMimp_f32)
public:
  explicit TFRMimp_f32(TComponent* AOwner) : TKwBaseForm(AOwner) {}
  ~TFRMimp_f32() override;

  TKwTable* TBLparam = nullptr;
  TKwPanel* PANtop = nullptr;
  TKwPanel* PANgrid = nullptr;
  TKwGrid* DBR1 = nullptr;
  TKwPanel* PANbottom = nullptr;
  TKwButton* BTNlancer = nullptr;
  TKwButton* BTNquitter = nullptr;
  // The menu's rows: captions, report names and parameter texts.
  std::vector<TPrintMenuRow> Rows;

  void FRMimp_f32Create(TObject* Sender);
  void FRMimp_f32DataInit(TObject* Sender);
  // Saves the language and, on a report row, keeps the report as the
  // current one, reopens TBLparam on the columns it needs and closes the
  // menu with OK; a heading row does nothing.
  void BTNlancerClick(TObject* Sender);
};

// The print menu while it lives; nullptr otherwise.
extern TFRMimp_f32* FRMimp_f32;
