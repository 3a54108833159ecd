#include "USuivProd.h"

#include "UserSessionUnit.h"
#include "MVProd_QRT/pages/UCoProd.h"
#include "MVProd_QRT/pages/UInfo.h"
#include "MVProd_QRT/pages/UPause.h"
#include "MVProd_QRT/pages/UROF.h"
#include "MVProd_QRT/pages/UTpsDiv.h"
#include "MVProd_QRT/pages/uDuree.h"
#include "MVProd_QRT/engine/UTools.h"
#include "MVProd_QRT/pages/uOF.h"

namespace qrt {

namespace {

// Movement code of OF, job, duration, receipt and import bookings.
constexpr int kCodeOF = 125;
// Movement code of co-product bookings.
constexpr int kCodeCoProduit = 29;

}  // namespace

TIWSuivProd::TIWSuivProd(TIWSession& Session) : TIWAppForm(Session, "IWSuivProd") {
  // IWAppFormCreate: the transaction pages, then the buttons.
  FOF = static_cast<TIWOF*>(Own(std::make_unique<TIWOF>(Session)));
  FPause = static_cast<TIWPause*>(Own(std::make_unique<TIWPause>(Session)));
  FInfo = static_cast<TIWInfo*>(Own(std::make_unique<TIWInfo>(Session)));
  FCoProd = static_cast<TIWCoProd*>(Own(std::make_unique<TIWCoProd>(Session)));
  FTpsDiv = static_cast<TIWTpsDiv*>(Own(std::make_unique<TIWTpsDiv>(Session)));
  FROF = static_cast<TIWROF*>(Own(std::make_unique<TIWROF>(Session)));
  FDuree = static_cast<TIWduree*>(Own(std::make_unique<TIWduree>(Session)));

  IWLabel1 = AddHeading("IWLabel1", "SUIVI DE PRODUCTION", 15);
  IWButton1 = AddReturnButton("IWButton1", "Précédent", [this] { IWButton1Click(); });

  struct {
    TIWButton** Button;
    const char* Name;
    const char* Caption;
    const char* Hint;
    const char* Option;  // null: always shown
  } const Table[] = {
      {&btnDebOF, "btnDebOF", "Début OF", "", nullptr},
      {&btnFinOF, "btnFinOF", "Fin OF", "", nullptr},
      {&btnDebPause, "btnDebPause", "Début pause", "", "SAISIE PAUSE"},
      {&btnFinPause, "btnFinPause", "Fin pause", "", "SAISIE PAUSE"},
      {&btnEncours, "btnEncours", "Encours", "Affichage de mes pointages en cours", nullptr},
      {&btnSitu, "btnSitu", "Situation", "Situation d'un OF", nullptr},
      {&btnCoProd, "btnCoProd", "Co-produits", "Co produits", "SAISIE COPRODUITS"},
      {&btnDuree, "btnDuree", "Durée", "Saisie en durée (sans début / fin)", "SAISIE DUREE"},
      {&btnDebDiv, "btnDebDiv", "Début Divers", "", "SAISIE DIVERS"},
      {&btnFinDiv, "btnFinDiv", "Fin Divers", "", "SAISIE DIVERS"},
      {&BtnTransfert, "BtnTransfert", "Transfert", "transfert", "SAISIE TRANSFERT"},
      {&BtnMontageBobine, "BtnMontageBobine", "Montage BoBine", "transfert", "SAISIE MONTAGE BOBINE"},
      {&btnReception, "btnReception", "Fin BM -Production BF", "", "SAISIE MONTAGE BOBINE"},
      {&btnFinPalette, "btnFinPalette", "Fin Palette", "", "SAISIE MONTAGE BOBINE"},
      {&btnRecOF, "btnRecOF", "Reception OF", "", "RECEPTION"},
      {&BtnFinAffaire, "BtnFinAffaire", "Fin Affaire", "transfert", "SAISIE AFFAIRE"},
      {&BtnDebutAffaire, "BtnDebutAffaire", "Début  Affaire", "transfert", "SAISIE AFFAIRE"},
      {&btnEntreFour, "btnEntreFour", "Entrée Four", "", "QVR40"},
      {&btnSortieFour, "btnSortieFour", "Import XML-Qualité", "", "QVR40"},
      {&btnOxyHorsLigne, "btnOxyHorsLigne", "OxyCoupage Hors Ligne", "", "QVR40"},
      {&BtnLocalisation, "BtnLocalisation", "Localisation QVR", "", "QVR40"},
      {&BtnVisuLocalisation, "BtnVisuLocalisation", "Visu Localisation QVR", "", "QVR40"},
      {&btnVerifFour, "btnVerifFour", "Verif Four", "", "QVR40"},
      {&btnProgramme, "btnProgramme", "Programme", "Programme OF", "QVR40"},
      {&btnSynthese, "btnSynthese", "Synthèse", "Programme OF", "QVR40"},
  };
  const TIWUserSession* U = UserSession();
  int Shown = 0;
  for (const auto& B : Table) {
    TIWButton* Button = AddButton(B.Name, B.Caption);
    Button->SetHint(B.Hint);
    Button->SetVisible(!B.Option || U->isOn(B.Option));
    // The shown buttons fill the screen in their order, five to a row.
    Button->Place(20 + Shown % 5 * 195, 100 + Shown / 5 * 97, 180, 84, 12);
    if (Button->Visible()) ++Shown;
    *B.Button = Button;
    FBoutons.push_back(Button);
  }
  btnDebOF->OnClick = [this] { btnDebOFClick(); };
  btnFinOF->OnClick = [this] { btnFinOFClick(); };
  btnDebPause->OnClick = [this] { btnDebPauseClick(); };
  btnFinPause->OnClick = [this] { btnFinPauseClick(); };
  btnEncours->OnClick = [this] { OuvreInfo("ENCOURS", "ENCOURS DE POINTAGE", true, false, false); };
  btnSitu->OnClick = [this] { OuvreInfo("SITUCDE", "SITUATION OF", false, true, false); };
  btnProgramme->OnClick = [this] { OuvreInfo("PROGRAMME", "OFs PAR PROGRAMME", false, false, true); };
  btnSynthese->OnClick = [this] { OuvreInfo("SYNTHESE", "EDITION SYNTHESE", true, false, false); };
  btnCoProd->OnClick = [this] { btnCoProdClick(); };
  btnDuree->OnClick = [this] {
    FDuree->Prepare("DUREE", kCodeOF, "SAISIE DUREE");
    FDuree->edtDate->SetText(DateHeureEnTexte(Maintenant()).substr(0, 10));
    FDuree->Present(FDuree->edtDate);
  };
  btnRecOF->OnClick = [this] {
    FROF->Prepare("REC_OF", kCodeOF, "Réception");
    FROF->Present();
  };
  btnDebDiv->OnClick = [this] { OuvreDivers("DEB_DIV", "Début"); };
  btnFinDiv->OnClick = [this] { OuvreDivers("FIN_DIV", "Fin"); };
  SetActiveControl(btnDebOF);
}

void TIWSuivProd::IWButton1Click() { Hide(); }

void TIWSuivProd::OuvreOF(const char* Mode, const char* Titre) {
  FOF->Prepare(Mode, kCodeOF, Titre);
  for (TIWControl* C : std::initializer_list<TIWControl*>{FOF->lbIncident, FOF->edtIncident, FOF->lblongueur,
                                                          FOF->EdtLONGUEUR, FOF->lblargeur, FOF->EdtLARGEUR,
                                                          FOF->lbepaisseur, FOF->EdtEPAISSEUR, FOF->lbpoidreel,
                                                          FOF->EdtPOIDREEL})
    C->SetVisible(false);
  FOF->Present();
}

void TIWSuivProd::btnDebOFClick() { OuvreOF("DEB_OF", "Début"); }
void TIWSuivProd::btnFinOFClick() { OuvreOF("FIN_OF", "Fin"); }

void TIWSuivProd::btnDebPauseClick() {
  FPause->Prepare("DEB_PSE", 0, "Début");
  FPause->EdtCDep->SetEnabled(false);
  FPause->Present();
}

void TIWSuivProd::btnFinPauseClick() {
  FPause->Prepare("FIN_PSE", 0, "Fin");
  FPause->Present();
}

void TIWSuivProd::OuvreInfo(const char* Mode, const char* Titre, bool Badge, bool OF, bool Programme) {
  FInfo->Prepare(Mode, 0, Titre, false);
  for (TIWControl* C : std::initializer_list<TIWControl*>{FInfo->lbMatr, FInfo->edtMatr, FInfo->edtNom})
    C->SetVisible(Badge);
  FInfo->lbOF->SetVisible(OF);
  FInfo->EdtNumOF->SetVisible(OF);
  FInfo->lbProg->SetVisible(Programme);
  FInfo->edtProg->SetVisible(Programme);
  FInfo->Present(Badge ? FInfo->edtMatr : OF ? FInfo->EdtNumOF : static_cast<TIWControl*>(FInfo->edtProg));
}

void TIWSuivProd::btnCoProdClick() {
  FCoProd->Prepare("COPROD", kCodeCoProduit, "CO PRODUITS");
  FCoProd->Present();
}

void TIWSuivProd::OuvreDivers(const char* Mode, const char* Titre) {
  FTpsDiv->Prepare(Mode, 0, Titre);
  for (TIWControl* C : std::initializer_list<TIWControl*>{FTpsDiv->EdtPost, FTpsDiv->EdtDesPost, FTpsDiv->lbOper})
    C->SetVisible(false);
  FTpsDiv->Present();
}

}  // namespace qrt
