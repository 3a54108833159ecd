// The read-only lists of outstanding order lines: FRMtie_cde, the lines of
// one third party (the opener's Filter) with the order, the third party
// and the deliveries of the pointed line, open lines only until "Toutes
// les commandes" is ticked; FRMart_cde, the lines of one article opened
// from an OF ("Appel=OF", "ArtID=") or any opener's lines, a double click
// answering OK with the pointed line.
#pragma once

#include <cstdint>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwCheckBox;
class TKwDbBrowse;
class TKwPageControl;
class TKwTabSheet;
class TKwTable;

class TFRMtie_cde : public TKwBaseForm {
  TAV_PERSISTENT(TFRMtie_cde)
public:
  explicit TFRMtie_cde(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLligcomde = nullptr;
  TKwTable* TBLtetcomde = nullptr;
  TKwTable* TBLtiers = nullptr;
  TKwTable* TBLligmove = nullptr;
  TKwCheckBox* CHKtoutes = nullptr;
  TKwPageControl* PGC1 = nullptr;
  TKwTabSheet* TABcommandes = nullptr;
  TKwTabSheet* TABlivraisons = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwDbBrowse* DBR2 = nullptr;

  void FRMtie_cdeCreate(TObject* Sender);
  void CHKtoutesChange(TObject* Sender);
};

class TFRMart_cde : public TKwBaseForm {
  TAV_PERSISTENT(TFRMart_cde)
public:
  explicit TFRMart_cde(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLligcomde = nullptr;
  TKwCheckBox* CHKtoutes = nullptr;
  TKwDbBrowse* DBR1 = nullptr;

  void FRMart_cdeCreate(TObject* Sender);
  void FRMart_cdeDataInit(TObject* Sender);
  void CHKtoutesChange(TObject* Sender);
  void DBR1DblClick(TObject* Sender);

  const std::string& Mode() const { return FMode; }

private:
  void ApplyArticleFilter();
  std::string FMode;
  int64_t FArtId = 0;
};

// The caption of FRMart_cde for its Mode.
std::string ArticleOrdersCaption(const std::string& Mode);
