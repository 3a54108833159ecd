// The rubric record "Rubriques" (FRMrubriques): a rubric's code, labels,
// type (the five type boxes of RUB_TYPE and the entry type RUB_TYP2), its
// enumeration, selection list and width. The boxes (one group) show the
// stored type on every move and give it back on save, none ticked keeping
// it; a used rubric is not deleted.
#pragma once

#include <cstdint>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwCheckBox;
class TKwDbLookup;
class TKwTable;

class TFRMrubriques : public TKwBaseForm {
  TAV_PERSISTENT(TFRMrubriques)
 public:
  explicit TFRMrubriques(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLrubriques = nullptr;
  TKwCheckBox *CHKtexte = nullptr, *CHKdate = nullptr, *CHKdecimal = nullptr, *CHKentier = nullptr,
              *CHKbooleen = nullptr;
  TKwDbLookup* DLKrub_ent_id = nullptr;

  void FRMrubriquesCreate(TObject* Sender);
  void FRMrubriquesDataInit(TObject* Sender);
  // The boxes ticked by the stored type.
  void RubricScrolled();

 private:
  bool FActive = false, FShowing = false;
  int64_t FTabRefresh = 0, FShownId = -1;  // the rubric whose type the boxes show
};
