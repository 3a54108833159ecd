// The groups of one owner (FRMoptvar, keys LienID, PrefID, WhereClause,
// ArtID, ArtDesi): options of a nomenclature (NOTOPT, "Définition des
// options") or technical modifications of a line (NOLMDT) or an article
// (ARTMDT) ("Modifications techniques"). The groups are listed at the top,
// the chosen group's lines on the left, the articles offered (or, in
// remove mode, the nomenclature's lines) on the right, a double click
// adding to or removing from the group.
#pragma once

#include <cstdint>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TButton;
class TKwDbBrowse;
class TKwDbCheckBox;
class TKwDbEdit;
class TKwLabel;
class TKwTable;

class TFRMoptvar : public TKwBaseForm {
  TAV_PERSISTENT(TFRMoptvar)
public:
  explicit TFRMoptvar(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable *TBLtetgroup = nullptr, *TBLliggroup = nullptr;
  TKwDbBrowse *DBR1 = nullptr, *DBR2 = nullptr, *DBRright = nullptr;
  TKwLabel* LABright = nullptr;
  TKwDbCheckBox *DCBgpt_oblig = nullptr, *DCBgpt_newind = nullptr;
  TKwLabel *LABgpt_oblig = nullptr, *LABgpt_newind = nullptr;
  TKwDbEdit* DEDgpt_option = nullptr;
  // "Ajouter" and "Enlever" of a NOTOPT owner, made in code.
  TButton *BTNadd = nullptr, *BTNremove = nullptr;

  void FRMoptvarCreate(TObject* Sender);
  void FRMoptvarDataInit(TObject* Sender);
  void TBLtetgroupAfterInsert();
  void TBLtetgroupBeforePost();
  void TBLtetgroupAfterPost();
  void DBRrightDblClick(TObject* Sender);
  void DBR2DblClick(TObject* Sender);
  // The right-hand list: the articles offered, or the nomenclature's lines
  // in remove mode.
  void SwitchRightList(bool Remove);
  TKwTable* Available() const { return FAvailable; }
  TKwTable* NomenclatureLines() const { return FNomLines; }

private:
  int32_t FLienId = 0, FArtId = 0;
  std::string FPrefId, FWhere, FArtDesi;
  bool FRemove = false, FWasNew = false, FMandatoryRewritten = false;
  TKwTable *FAvailable = nullptr, *FNomLines = nullptr;
};
