// The production follow-up dashboard TIWSuivProd: one button per kind of
// shop-floor transaction, in a fixed order, the optional ones shown when
// their option is "OUI" (any case) as the dashboard is created, the shown
// ones laid out in that order. A button prepares its transaction page
// (kind, reset record, movement code, title, the fields of the kind, close
// delay stopped) and shows it with the focus on its first field. The
// dashboard owns one instance of each transaction page; a button whose
// page is not part of the program yet has no handler.
#pragma once

#include <vector>

#include "MVProd_QRT/kit/IWPage.h"

namespace qrt {

class TIWCoProd;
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
  TIWOF* PageOF() const { return FOF; }
  TIWPause* Pause() const { return FPause; }
  TIWInfo* Info() const { return FInfo; }
  TIWCoProd* CoProd() const { return FCoProd; }
  TIWTpsDiv* TpsDiv() const { return FTpsDiv; }
  TIWROF* ROF() const { return FROF; }
  TIWduree* Duree() const { return FDuree; }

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

  std::vector<TIWButton*> FBoutons;
  TIWOF* FOF;
  TIWPause* FPause;
  TIWInfo* FInfo;
  TIWCoProd* FCoProd;
  TIWTpsDiv* FTpsDiv;
  TIWROF* FROF;
  TIWduree* FDuree;
};

}  // namespace qrt
