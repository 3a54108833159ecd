// The parcel-label batches "Etiquette" (FRMetiquette): each batch's parcel
// range and label lines, checked before a post, its lines rebuilt only
// when the range changed, and its labels printed from the list.
#pragma once

#include <cstdint>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwGrid;
class TKwTable;

class TFRMetiquette : public TKwBaseForm {
  TAV_PERSISTENT(TFRMetiquette)
public:
  explicit TFRMetiquette(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLtetetq = nullptr;
  TKwGrid* DBR1 = nullptr;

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
  // The batch fields the current format's labels show (ETF_FIELDS).
  const std::string& ShownFields() const { return FShownFields; }

private:
  std::string FRange;  // the range at the start of the edit
  bool FRangeChanged = false;
  std::string FShownFields;
};
