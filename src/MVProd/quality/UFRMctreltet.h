// The control record screen "Relevé de contrôle" (FRMctreltet): the
// record's header (number, article, routing, OF, quantities, status and
// result), its lines copied from the routing, and for the current line the
// measure grid: one row per piece with its date, time, measure, deviation
// drawn as a signed bar (red outside the band or for a bad choice, green
// otherwise) and notes. A saved measure judges the record at once; a
// Soldé record is read-only, measures included.
#pragma once

#include <cstdint>
#include <string>

#include "MVProd/quality/MvControlRecords.h"
#include "TavVcl/session/KwBaseForm.h"

class TKwDbBrowse;
class TKwDbLookup;
class TKwPanel;
class TKwTable;
class TKwTabSheet;
class TAdvStringGrid;

class TFRMctreltet : public TKwBaseForm {
  TAV_PERSISTENT(TFRMctreltet)
public:
  explicit TFRMctreltet(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLctreltet = nullptr;
  TKwTable* TBLctrellig = nullptr;
  TKwPanel* PANhead = nullptr;
  TKwPanel* PANmes = nullptr;
  TKwDbBrowse* DBRlig = nullptr;
  TAdvStringGrid* SGmesures = nullptr;
  TKwTabSheet* TABdocuments = nullptr;

  void FRMctreltetCreate(TObject* Sender);
  // Debug's "Resultat": the record judged again.
  void BTNresultatClick(TObject* Sender);
  // Refills the lists and the grid from the current line.
  void FillMeasureGrid();
  // Whether the cell may be edited: Mesure and Observations of data rows,
  // none while the record is read-only.
  bool MeasureGridCanEdit(int Col, int Row) const;
  // The end of a cell's edit with its text: a measure gets its deviation
  // and today's date and time; the row is saved and the record judged.
  void MeasureEditDone(int Col, int Row, const std::string& Text);
  // Leaving "Du relevé" after a change: the controlled quantity becomes the
  // routing's sample size ("Gamme non active" leaves it).
  void QuantityLeft();
  const TControlLineLists& Lists() const { return FLists; }
  // The article chosen through its lookup brings its control routing.
  void ArticleChosen();
  // Before the operation lookup opens: refused without OF, else only the
  // OF's operations.
  void OperationLookup();
  TKwDbLookup* DBLoper = nullptr;
  // The lot lookup offers the lots of the record's article.
  void LotLookupParams();
  TKwDbLookup* DBLlot = nullptr;

private:
  void ShowDeviation(int Row);
  void RecordChanged();
  int64_t RecordId() const;
  TControlLineLists FLists;
  bool FWasInsert = false;
  double FQuantityShown = 0;
};
