// The production follow-up dashboard TIWSuivProd: one button per kind of
// shop-floor transaction, in a fixed order, the optional ones shown when
// their option is "OUI" (any case) as the dashboard is created, the shown
// ones laid out in that order. A button prepares its transaction page
// (kind, reset record, movement code, title, the fields of the kind, close
// delay stopped) and shows it with the focus on its first field. The
// dashboard owns one instance of each transaction page, made the first
// time its button is pressed (or its accessor asked); a button whose page
// is not part of the program yet has no handler.
#pragma once

#include <vector>

#include "MVProd_QRT/kit/IWPage.h"

namespace qrt {

class TIWCoProd;
class TIWEntreFour;
class TIWFinAffaire;
class TIWFinPalette;
class TIWHorsLigne;
class TIWLocalisation;
class TIWMontageBobine;
class TIWReceptionBobine;
class TIWSortieFour;
class TIWTrf;
class TIWVerifFour;
class TIWVisuLocalisation;
class TIWdebutAffaire;
class TIWInfo;
class TIWOF;
class TIWPause;
class TIWROF;
class TIWTpsDiv;
class TIWduree;

class TIWSuivProd : public TIWAppForm {
 public:
  explicit TIWSuivProd(TIWSession& Session);

  TIWLabel* IWLabel1;
  TIWButton* IWButton1;
  TIWButton *btnDebOF, *btnFinOF, *btnDebPause, *btnFinPause, *btnEncours, *btnSitu, *btnCoProd, *btnDuree,
      *btnDebDiv, *btnFinDiv, *BtnTransfert, *BtnMontageBobine, *btnReception, *btnFinPalette, *btnRecOF,
      *BtnFinAffaire, *BtnDebutAffaire, *btnEntreFour, *btnSortieFour, *btnOxyHorsLigne, *BtnLocalisation,
      *BtnVisuLocalisation, *btnVerifFour, *btnProgramme, *btnSynthese;

  // The transaction buttons in their tab order.
  const std::vector<TIWButton*>& Boutons() const { return FBoutons; }
  TIWOF* PageOF();
  TIWPause* Pause();
  TIWInfo* Info();
  TIWCoProd* CoProd();
  TIWTpsDiv* TpsDiv();
  TIWROF* ROF();
  TIWTrf* Trf();
  TIWMontageBobine* MontageBobine();
  TIWReceptionBobine* ReceptionBobine();
  TIWFinPalette* FinPalette();
  TIWdebutAffaire* DebutAffaire();
  TIWFinAffaire* FinAffaire();
  TIWHorsLigne* HorsLigne();
  TIWLocalisation* Localisation();
  TIWVisuLocalisation* VisuLocalisation();
  TIWEntreFour* EntreFour();
  TIWSortieFour* SortieFour();
  TIWVerifFour* VerifFour();
  TIWduree* Duree();

  // "<<" ends the session as well: the dashboard that the login page opens
  // when the attendance is not booked here returns to the login page.
  bool FinSessionAuRetour = false;

 private:
  void IWButton1Click();
  void btnDebOFClick();
  void btnFinOFClick();
  void OuvreOF(const char* Mode, const char* Titre);
  void btnDebPauseClick();
  void btnFinPauseClick();
  // The information page in one of its modes: the record kept, the fields
  // of the other modes hidden.
  void OuvreInfo(const char* Mode, const char* Titre, bool Badge, bool OF, bool Programme);
  void btnCoProdClick();
  void OuvreDivers(const char* Mode, const char* Titre);
  // The stock, reel, pallet, job, plate and furnace pages.
  void OuvreStock();
  void OuvrePlaques();
  void OuvreFour();

  std::vector<TIWButton*> FBoutons;
  TIWOF* FOF = nullptr;
  TIWPause* FPause = nullptr;
  TIWInfo* FInfo = nullptr;
  TIWCoProd* FCoProd = nullptr;
  TIWTpsDiv* FTpsDiv = nullptr;
  TIWROF* FROF = nullptr;
  TIWTrf* FTrf = nullptr;
  TIWMontageBobine* FMontageBobine = nullptr;
  TIWReceptionBobine* FReceptionBobine = nullptr;
  TIWFinPalette* FFinPalette = nullptr;
  TIWdebutAffaire* FDebutAffaire = nullptr;
  TIWFinAffaire* FFinAffaire = nullptr;
  TIWHorsLigne* FHorsLigne = nullptr;
  TIWLocalisation* FLocalisation = nullptr;
  TIWVisuLocalisation* FVisuLocalisation = nullptr;
  TIWEntreFour* FEntreFour = nullptr;
  TIWSortieFour* FSortieFour = nullptr;
  TIWVerifFour* FVerifFour = nullptr;
  TIWduree* FDuree = nullptr;
};

}  // namespace qrt
