// The packing screen "Colisage" (FRMcolisage, opened by ACTcolisage): the
// packing lists (code COL_PAL) with their packs and each pack's contents,
// beside the articles and the stock lines a pack may take (lower level, in
// no pack, tied to no list) with the article's stock and what is
// available. "<" puts what is free on a stock line into the pack, ">"
// takes a content line out, "Mise en stock" stocks the whole list's packs
// or the current one. The rules are UCODcolisage's.
#pragma once

#include <cstdint>

#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwDbBrowse;
class TKwDbLookup;
class TKwEdit;
class TKwPageControl;
class TKwTabSheet;
class TKwTable;

class TFRMcolisage : public TKwBaseForm {
  TAV_PERSISTENT(TFRMcolisage)
 public:
  explicit TFRMcolisage(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLtetlistpre = nullptr;
  TKwTable* TBLliglistpre = nullptr;
  TKwTable* TBLstock1 = nullptr;
  TKwTable* TBLtiers = nullptr;
  TKwTable* TBLstotemp = nullptr;
  TKwTable* TBLstotemp2 = nullptr;
  TKwTable* TBLarticle = nullptr;
  TKwTable* TBLstock = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwDbBrowse* DBR2 = nullptr;
  TKwDbBrowse* DBR4 = nullptr;
  TKwDbBrowse* DBRarticle = nullptr;
  TKwDbBrowse* DBRstock = nullptr;
  TKwDbLookup* DLKstt_art_idcoli = nullptr;
  TKwDbLookup* DLKlit_col_id = nullptr;
  TKwDbLookup* DLKlit_tie_idliv = nullptr;
  TKwPageControl* PGC1 = nullptr;
  TKwPageControl* PGCstock = nullptr;
  TKwTabSheet* TABcolisage = nullptr;
  TKwTabSheet* TABarticles = nullptr;
  TKwTabSheet* TABstock = nullptr;
  TKwEdit* EDIfiltre = nullptr;
  TKwEdit* EDIstock = nullptr;
  TKwEdit* EDIdispo = nullptr;
  TKwEdit* EDIdispolig = nullptr;
  TKwButton* BTN1 = nullptr;
  TKwButton* BTN3 = nullptr;
  TKwButton* BTNadd = nullptr;
  TKwButton* BTNdel = nullptr;

  void FRMcolisageCreate(TObject* Sender);
  void FRMcolisageDataInit(TObject* Sender);
  // The stock lines the current pack may take for the current article;
  // without Force only when the pack's level changed.
  void ShowPackableStock(bool Force);
  void RefreshFigures();
  // "<": the current stock line into the current pack.
  void BTNaddClick(TObject* Sender);
  // ">": the current content line out of its pack.
  void BTNdelClick(TObject* Sender);
  // "Mise en stock": 1 every pack of the list, 2 the current pack.
  void BTN3MenuItemClick(int Item);
  // The articles whose code is like the "Filtre :" text.
  void BTN1Click(TObject* Sender);

 private:
  int64_t FLevel = -1;  // the pack level the stock list was built for
  void PackTotalsChanged();
  void ShowStockPage(bool Stock);
};
