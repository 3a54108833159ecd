// The quotation's line form ("Mode fiche"): one line in a dialog with its
// article, group, comment, formula, designation and the article and quoted
// prices side by side, recalculated as the user types. The dialog works on
// a copy of the line, which "Valider" applies and "Annuler" drops.
#pragma once

#include <functional>
#include <string>

#include "TavVcl/analysis/KwQuotation.h"

class TCanvas;
class TForm;
class TKwDevisToolbar;

struct TKwDevisLineForm {
  TKwQuotation& Doc;
  // Lent to the designation while the dialog is open.
  TKwDevisToolbar& Toolbar;
  // Measures the height of the designation's row.
  TCanvas& Canvas;
  bool ReadOnly = false;
  std::function<void(const std::string& Text)> ShowMessage;
  // The dialog's modal loop; ShowModal when empty.
  std::function<int(TForm& Dialog)> ShowDialog;
};

// The line form of line Row; true when "Valider" applied the dialog to the
// line (with an undo step, the quotation recalculated and the row's height
// measured again).
bool ShowDevisLineForm(const TKwDevisLineForm& Form, int Row);
