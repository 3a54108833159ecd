// The requirement and OF adjustment "Ajustement besoin/OF" (FRMrecalcbes,
// opened on one OF line by "Filter=CDL_ID=%d"): one grid row per component
// line with its quantity to type and two exclusive boxes, "Base calcul"
// and "Ligne à exclure"; the family and sub-family exclusions; the option
// of the OF's own quantity; "Validation" applies the ratio of the base
// lines and closes the screen.
#pragma once

#include <cstdint>

#include "TavVcl/session/KwBaseForm.h"

class TButton;
class TKwCheckBox;
class TKwPanel;
class TKwTable;
class TAdvStringGrid;

class TFRMrecalcbes : public TKwBaseForm {
  TAV_PERSISTENT(TFRMrecalcbes)
public:
  explicit TFRMrecalcbes(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  // The grid's columns.
  enum { kId = 0, kArticle, kLabel, kQuantity, kBase, kExclude, kColumns };

  TKwTable* TBLligcomde = nullptr;
  TKwPanel* PANgrid = nullptr;
  TButton *BTNvalide = nullptr, *BTNexclufic = nullptr, *BTN1 = nullptr;
  TKwCheckBox* CHKrecalcqteof = nullptr;
  // Built at creation in PANgrid.
  TAdvStringGrid* TSGbes = nullptr;

  void FRMrecalcbesCreate(TObject* Sender);
  void BTNvalideClick(TObject* Sender);
  void BTNexcluficClick(TObject* Sender);
  void BTN1Click(TObject* Sender);
  // A click of the box of column Col on row Row (the grid's check-box
  // cell): ticked or cleared, the other box of the row cleared when ticked,
  // "Validation" enabled.
  void ToggleBox(int Col, int Row);
  bool Ticked(int Col, int Row) const;

protected:
  void Loaded() override;

private:
  void Exclude(bool SubFamily);
  void BoxClicked(int Col, int Row, bool State);
  // The shown columns share the grid's width.
  void FitColumns();
  int64_t FOf = 0;
};
