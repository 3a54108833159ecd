// The parcel-label batches "Etiquette" (FRMetiquette): each batch's parcel
// range and label lines, checked before a post, its lines rebuilt only
// when the range changed, and its labels printed from the list; its detail
// page shows the packed-data fields that the batch's format lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TavVcl/session/KwBaseForm.h"

class TControl;
class TKwDbEdit;
class TKwDbLookup;
class TKwGrid;
class TKwLabel;
class TKwPageControl;
class TKwTabSheet;
class TKwTable;

class TFRMetiquette : public TKwBaseForm {
  TAV_PERSISTENT(TFRMetiquette)
public:
  explicit TFRMetiquette(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLtetetq = nullptr;
  TKwTable* TBLfmtetq = nullptr;  // the current batch's format
  TKwTable* TBLarticle = nullptr;
  TKwTable* TBLtiers = nullptr;
  TKwPageControl* PGC1 = nullptr;
  TKwTabSheet* TABliste = nullptr;
  TKwTabSheet* TABdetail = nullptr;
  TKwGrid* DBR1 = nullptr;
  TKwDbLookup* DBLfmt = nullptr;
  // The packed-data fields and their captions, by the field numbers of
  // ETF_FIELDS.
  TKwLabel* LABart = nullptr;
  TKwLabel* LABnot = nullptr;
  TKwLabel* LABqtcol = nullptr;
  TKwLabel* LABlot = nullptr;
  TKwLabel* LABmvt = nullptr;
  TKwLabel* LABcdl = nullptr;
  TKwLabel* LABcdlof = nullptr;
  TKwLabel* LABtie = nullptr;
  TKwLabel* LABpdnet = nullptr;
  TKwDbLookup* DBLart = nullptr;
  TKwDbEdit* DBEartdesi = nullptr;
  TKwDbEdit* DBEnot = nullptr;
  TKwDbEdit* DBEqtcol = nullptr;
  TKwDbLookup* DBLlot = nullptr;
  TKwDbLookup* DBLmvt = nullptr;
  TKwDbLookup* DBLcdl = nullptr;
  TKwDbLookup* DBLcdlof = nullptr;
  TKwDbLookup* DBLtie = nullptr;
  TKwDbEdit* DBEtiedesi = nullptr;
  TKwDbEdit* DBEpdnet = nullptr;

  void FRMetiquetteCreate(TObject* Sender);
  // The list's "Imprimer": the current batch's labels.
  void PrintClick(TObject* Sender);
  // Leaving the number of parcels, the formula or the first number after
  // typing in it: the range computed again.
  void RangeFieldExit(TObject* Sender);
  // After the format lookup closes on EtfId: a batch without formula takes
  // the format's and its range is computed again; the fields the format
  // shows become ShownFields.
  void FormatChosen(int64_t EtfId);
  // The format lookup closed on a format: FormatChosen with it.
  void FormatAfterF4(TObject* Sender);
  // The batch fields the current format's labels show (ETF_FIELDS).
  const std::string& ShownFields() const { return FShownFields; }
  // The controls of field number No (1 to 9) of ETF_FIELDS.
  std::vector<TControl*> FieldControls(int No) const;

private:
  // Each packed-data field shown when its number is an item of Fields.
  void ShowFields(const std::string& Fields);

  std::string FRange;  // the range at the start of the edit
  bool FRangeChanged = false;
  std::string FShownFields;
};
