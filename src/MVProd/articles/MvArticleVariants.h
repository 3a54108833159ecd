// The variants of an article: the grid of the combinations of its variant
// axes, read from the commercial product's tables joined to TBLarticle by
// ART_MARTID (axis 1 the columns, the pairs of axes 3 and 2 the rows), the
// clicks of each origin on a cell, and what a confirmed choice writes: the
// manufacturing-order head lines of the variants of a line of supply type
// DEC ("OFC"), or the variants' routings copied from the parent's ("GATC").
// The grid is a model without widgets; FRMarttab shows it. Each write runs
// in one transaction of the session.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Classes.h"

// The record of a grid cell (header, label and data cells alike).
struct TDataSgDec : public TObject {
  int64_t ArtId = 0;  // the variant article, 0 when none or for a title
  int64_t ArgId1 = 0, ArgId2 = 0, ArgId3 = 0;
  int64_t ArgvId1 = 0, ArgvId2 = 0, ArgvId3 = 0;
  bool Exists = false;
  bool Selected = false;
  bool OriginArticle = false;
  double Qty = 0;
  int64_t CdlId = 0;  // the variant's existing order line
  std::string Caption;
};

// The chooser's grid: one fixed row, LabelCols fixed label columns (the
// axis-3 values then the axis-2 values with three axes, the axis-2 values
// with two), one data column per axis-1 value and one data row per pair.
class TVariantGrid {
public:
  struct TMerge {
    int Col = 0, Row = 0, RowSpan = 1;
  };
  int LabelCols = 1;
  bool ThreeAxes = false;
  std::vector<TMerge> Merges;  // the axis-3 labels over their rows

  void Resize(int Cols, int Rows);
  int ColCount() const { return FCols; }
  int RowCount() const { return FRows; }
  std::string& Text(int Col, int Row) { return FCells.at(Index(Col, Row)).Text; }
  const std::string& Text(int Col, int Row) const { return FCells.at(Index(Col, Row)).Text; }
  // The cell's record; nullptr for the corner cells.
  TDataSgDec* Data(int Col, int Row) const { return FCells.at(Index(Col, Row)).Data.get(); }
  TDataSgDec& MakeData(int Col, int Row);
  bool IsDataCell(int Col, int Row) const { return Col >= LabelCols && Row >= 1; }

private:
  struct TCell {
    std::string Text;
    std::unique_ptr<TDataSgDec> Data;
  };
  int Index(int Col, int Row) const { return Row * FCols + Col; }
  int FCols = 0, FRows = 0;
  std::vector<TCell> FCells;
};

// The grid of article ArtIdOri for origin From ("OFC", "GATC", "ART" ...),
// CdlIdOri being the origin's order line or parent routing (-1 when none).
// No axis 1: "Pas de déclinaison 1 définie"; no pair of axes 2 and 3: "Pas
// de déclinaisons 2 ou 3 définies"; both abort after the message.
std::unique_ptr<TVariantGrid> BuildVariantGrid(int64_t ArtIdOri, int64_t CdlIdOri, const std::string& From);
// A click on a data cell by the origin's rules: "ART" refuses an existing
// variant ("Cet article existe déjà") and toggles a missing one; "GATC"
// toggles an existing one; any other origin adds 1 to the cell's quantity.
// A missing variant outside "ART": "Cet article n'existe pas". Messages
// through the message box; false when refused.
bool ClickVariantCell(TVariantGrid& Grid, int Col, int Row, const std::string& From);
// A quantity typed in a data cell (0 when not a number).
void SetVariantCellText(TVariantGrid& Grid, int Col, int Row, const std::string& Text);
// Cells are editable unless From is a part of "ART_TSF"; the marks of an
// existing and chosen variant show when it is a part of "ART_TSF_GATC".
bool VariantCellsEditable(const std::string& From);
bool VariantShowsChoice(const std::string& From);

// One OF head line per existing variant with a quantity, an earlier line
// of the cell updated, the total written to line CdlId. Cells at 0 leave
// their lines as they are.
void CreateVariantOFLines(int64_t CdlId, const TVariantGrid& Grid);
// For each chosen existing variant, the parent routing GatId copied over
// the variant's derived routing (new when none), then its operations
// declined for all variants through CopyRoutingLines in mode "DEC".
void CreateVariantRoutings(int64_t GatId, const TVariantGrid& Grid);

// Opens the chooser FRMarttab modally for article ArtId from origin From
// ("OFC": CdlId the variant-type order line; "GATC": CdlId the parent
// routing's GAT_ID); on "OK" writes the choice. True when written.
bool OpenArticleVariants(int64_t ArtId, int64_t CdlId, const std::string& From);
