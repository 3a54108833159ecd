// The non-quality entry screen "Saisie de la non qualité" (FRMqual_saisie),
// opened modally by the screen of the document where a defect was found:
// the document's entries, a new entry preset from it, the OF view (no add
// or delete, quantity locked) and the launch view, both read-only once the
// OF is Soldé; the launch view closes only when its entries total the
// launch's scrap. PAR_B "QUAL_CHANGED" tells the opener whether a post
// changed a quantity or a decision.
#pragma once

#include "MVProd/orders/UFRMtiesref.h"
#include "MVProd/quality/MvNonQuality.h"

class TKwButton;

class TFRMqual_saisie : public TFRMtiesRef {
  TAV_PERSISTENT(TFRMqual_saisie)
public:
  explicit TFRMqual_saisie(TComponent* AOwner) : TFRMtiesRef(AOwner) {}
  const TNonQualityOrigin& Origin() const { return FOrigin; }
  // "Saisie des multidimensions", shown only with a multi-dimension model:
  // the entry posted, its quantity worked out by the calculator and posted
  // again on OK.
  TKwButton* BTNmultidim = nullptr;
  void BTNmultidimClick(TObject* Sender);

protected:
  void Setup() override;

private:
  void ReportMissingOrigins() const;
  TNonQualityOrigin FOrigin;
};
