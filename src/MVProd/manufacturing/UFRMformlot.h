// The lot-number formula screen "Souches de lots / N° série" (FRMformlot):
// the formulas that number lots and serial numbers, a reset element that
// must designate an element of the expression other than the counter, a
// formula still used by a management rule kept from deletion, and a test
// panel that computes the number the generator gives for a test article
// and OF (a real draw of the counter).
#pragma once

#include <cstdint>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TButton;
class TKwDbBrowse;
class TKwEdit;
class TKwPanel;
class TKwTable;

// Empty when reset element Element (1-based; 0 for none) of Expression is
// accepted, else "L'élément de RAZ n'existe pas dans la formule" or
// "L'élément de RAZ ne peut pas être le compteur"; elements are cut at "+"
// and trimmed.
std::string FormulaResetRefusal(const std::string& Expression, int64_t Element);

class TFRMformlot : public TKwBaseForm {
  TAV_PERSISTENT(TFRMformlot)
 public:
  explicit TFRMformlot(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLformlot = nullptr;
  TKwTable* TBLparam = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwPanel* PANtest = nullptr;
  TButton* BTNtest = nullptr;
  TButton* BTNcalc = nullptr;
  TKwEdit* EDI1 = nullptr;
  TKwEdit* EDIfltdyn = nullptr;

  void FRMformlotCreate(TObject* Sender);
  void FRMformlotDataInit(TObject* Sender);
  // Shows or hides the test panel; the first use gives the formula its
  // test-values row.
  void BTNtestClick(TObject* Sender);
  // Posts the test values and shows the number computed for them.
  void BTNcalcClick(TObject* Sender);
};
