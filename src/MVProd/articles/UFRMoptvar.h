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

class TKwDbBrowse;
class TKwDbLookup;
class TKwPanel;
class TKwSpeedButton;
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
  // The article range of an ARTMDT group.
  TKwDbLookup *DLKgpt_art_iddeb = nullptr, *DLKgpt_art_idfin = nullptr;
  TKwLabel *LABgpt_art_iddeb = nullptr, *LABgpt_art_idfin = nullptr;
  // The line editors: brand and quantity of an option's line; quantities,
  // change types and sub-nomenclature index of a modification's line.
  TKwPanel *PANedtopt = nullptr, *PANedtmdt = nullptr;
  TKwDbLookup *DLKgpl_arm_id = nullptr, *DLKgpl_not_idindi = nullptr;
  TKwLabel* LABgpl_not_idindi = nullptr;
  // "Ajouter" and "Enlever" of a NOTOPT owner: one group of two toggles,
  // made in code.
  TKwSpeedButton *BTNadd = nullptr, *BTNremove = nullptr;

  void FRMoptvarCreate(TObject* Sender);
  void FRMoptvarDataInit(TObject* Sender);
  void TBLtetgroupAfterInsert();
  void TBLtetgroupBeforePost();
  void TBLtetgroupAfterPost();
  void DBRrightDblClick(TObject* Sender);
  void DBR2DblClick(TObject* Sender);
  void TBLliggroupAfterScroll();
  void DLKgpl_not_idindiBeforeF4(TObject* Sender);
  // The right-hand list: the articles offered, or the nomenclature's lines
  // in remove mode.
  void SwitchRightList(bool Remove);
  TKwTable* Available() const { return FAvailable; }
  TKwTable* NomenclatureLines() const { return FNomLines; }

private:
  int32_t FLienId = 0, FArtId = 0;
  std::string FPrefId, FWhere, FArtDesi;
  bool FRemove = false, FWasNew = false, FMandatoryRewritten = false;
  int FPlusImage = -1, FMinusImage = -1;
  TKwTable *FAvailable = nullptr, *FNomLines = nullptr;
};
