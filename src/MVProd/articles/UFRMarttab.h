// The variant chooser "Tableau articles" (FRMarttab, keys Filter, From,
// ArtIdOri, CdlIdOri): the article in the header, the grid of its variants
// (axis 1 across, the pairs of axes 3 and 2 down, the axis-3 labels merged
// over their rows), each data cell marked for an existing, chosen or
// missing variant and clicked by the origin's rules. Nothing is written
// here: the opener reads the grid after "OK".
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "MVProd/articles/MvArticleVariants.h"
#include "TavVcl/session/KwBaseForm.h"

class TButton;
class TKwMergeGrid;
class TKwTable;
class TKwPanel;

class TFRMarttab : public TKwBaseForm {
  TAV_PERSISTENT(TFRMarttab)
public:
  explicit TFRMarttab(TComponent* AOwner) : TKwBaseForm(AOwner) {}
  ~TFRMarttab() override;

  TKwTable* TBLarticle = nullptr;
  TKwPanel *PANhead = nullptr, *PANbottom = nullptr;
  TButton *BTNok = nullptr, *BTNclose = nullptr;
  TKwMergeGrid* SGdec = nullptr;  // made in code

  void FRMarttabCreate(TObject* Sender);
  void FRMarttabDataInit(TObject* Sender);
  // A click on a cell of the grid, as the mouse gives it.
  void CellClick(int ACol, int ARow);

  // The grid's model; nullptr when the article has no variants (the form
  // then closes).
  TVariantGrid* Grid() const { return FGrid.get(); }
  bool Failed() const { return !FGrid; }
  const std::string& From() const { return FFrom; }

private:
  void ShowGrid();
  void ShowCellMarks(int ACol, int ARow);
  std::unique_ptr<TVariantGrid> FGrid;
  std::string FFrom;
  int64_t FArtIdOri = -1, FCdlIdOri = -1;
};
