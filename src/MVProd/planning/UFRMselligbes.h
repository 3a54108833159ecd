// The component requirements of one article "Besoins sur article"
// (FRMselligbes, keys CDL_IDGRP, ART_ID, DATE_NEG): the OF component lines
// of the article due by the date of "Du :" that belong to the group line or
// to none; "Appliquer" filters again with the date typed.
#pragma once

#include <cstdint>

#include "TavVcl/session/KwBaseForm.h"

class TButton;
class TKwDbBrowse;
class TKwEdit;
class TKwTable;

class TFRMselligbes : public TKwBaseForm {
  TAV_PERSISTENT(TFRMselligbes)
public:
  explicit TFRMselligbes(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable *TBLligcomde = nullptr, *TBLarticle = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwEdit* EDIdatneg = nullptr;
  TButton* BTNapply = nullptr;

  void FRMselligbesCreate(TObject* Sender);
  void BTNapplyClick(TObject* Sender);
  void ApplyFilter();

protected:
  void Loaded() override;

private:
  int64_t FGroup = 0, FArticle = 0;
};
