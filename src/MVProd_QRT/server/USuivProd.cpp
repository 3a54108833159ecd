#include "USuivProd.h"

#include "UserSessionUnit.h"
#include "MVProd_QRT/pages/UCoProd.h"
#include "MVProd_QRT/pages/UDAFF.h"
#include "MVProd_QRT/pages/UEntreFour.h"
#include "MVProd_QRT/pages/UFAFF.h"
#include "MVProd_QRT/pages/UFinPalette.h"
#include "MVProd_QRT/pages/UHorsLigne.h"
#include "MVProd_QRT/pages/ULocalisation.h"
#include "MVProd_QRT/pages/UMontageBobine.h"
#include "MVProd_QRT/pages/UReceptionBobine.h"
#include "MVProd_QRT/pages/USortieFour.h"
#include "MVProd_QRT/pages/UTrf.h"
#include "MVProd_QRT/pages/UVerifFour.h"
#include "MVProd_QRT/pages/UVisuLocalisation.h"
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
  FTrf = static_cast<TIWTrf*>(Own(std::make_unique<TIWTrf>(Session)));
  FMontageBobine = static_cast<TIWMontageBobine*>(Own(std::make_unique<TIWMontageBobine>(Session)));
  FReceptionBobine = static_cast<TIWReceptionBobine*>(Own(std::make_unique<TIWReceptionBobine>(Session)));
  FFinPalette = static_cast<TIWFinPalette*>(Own(std::make_unique<TIWFinPalette>(Session)));
  FDebutAffaire = static_cast<TIWdebutAffaire*>(Own(std::make_unique<TIWdebutAffaire>(Session)));
  FFinAffaire = static_cast<TIWFinAffaire*>(Own(std::make_unique<TIWFinAffaire>(Session)));
  FHorsLigne = static_cast<TIWHorsLigne*>(Own(std::make_unique<TIWHorsLigne>(Session)));
  FLocalisation = static_cast<TIWLocalisation*>(Own(std::make_unique<TIWLocalisation>(Session)));
  FVisuLocalisation = static_cast<TIWVisuLocalisation*>(Own(std::make_unique<TIWVisuLocalisation>(Session)));
  FEntreFour = static_cast<TIWEntreFour*>(Own(std::make_unique<TIWEntreFour>(Session)));
  FSortieFour = static_cast<TIWSortieFour*>(Own(std::make_unique<TIWSortieFour>(Session)));
  FVerifFour = static_cast<TIWVerifFour*>(Own(std::make_unique<TIWVerifFour>(Session)));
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
  OuvreStock();
  OuvrePlaques();
  OuvreFour();
  SetActiveControl(btnDebOF);
}

void TIWSuivProd::OuvreStock() {
  BtnTransfert->OnClick = [this] {
    FTrf->Prepare("TRANSFERT", 0, "");
    FTrf->CacheSuite();
    FTrf->Present();
  };
  BtnMontageBobine->OnClick = [this] {
    FMontageBobine->Prepare("MONTAGE_BOBINE", 0, "");
    TIWMontageBobine* P = FMontageBobine;
    for (TIWControl* C : std::initializer_list<TIWControl*>{P->lbOF, P->EdtNumOF, P->lbCart, P->EdtCart, P->EdtDesArt,
                                                            P->EdtQte, P->EdtNumBob, P->EdtlotMat, P->EdtLori,
                                                            P->lbEmpl, P->lbNumBob})
      C->SetVisible(false);
    P->Present();
  };
  btnReception->OnClick = [this] {
    FReceptionBobine->Prepare("RECEPTION_BOBINE", 0, "");
    TIWReceptionBobine* P = FReceptionBobine;
    for (TIWControl* C : std::initializer_list<TIWControl*>{P->lbOF, P->EdtNumOF, P->lbCart, P->EdtCart, P->EdtDesArt,
                                                            P->EdtQte, P->lbNumPal, P->EdtNumPal, P->EdtlotMat,
                                                            P->EdtLori})
      C->SetVisible(false);
    P->Present();
  };
  btnFinPalette->OnClick = [this] {
    FFinPalette->Prepare("FIN_PALETTE", 0, "");
    FFinPalette->EdtNumPalette->SetVisible(false);
    FFinPalette->EdtDesPalette->SetVisible(false);
    FFinPalette->Present();
  };
  BtnDebutAffaire->OnClick = [this] {
    FDebutAffaire->Prepare("DEB_AFF", kCodeOF, "Début Affaire");
    FDebutAffaire->Present();
  };
  BtnFinAffaire->OnClick = [this] {
    FFinAffaire->Prepare("FIN_AFF", kCodeOF, "Fin Affaire");
    FFinAffaire->Present();
  };
}

void TIWSuivProd::OuvrePlaques() {
  btnOxyHorsLigne->OnClick = [this] {
    FHorsLigne->Prepare("HORS_LIGNE", 0, "HORS_LIGNE");
    FHorsLigne->CacheSuite();
    FHorsLigne->Present();
  };
  BtnLocalisation->OnClick = [this] {
    FLocalisation->Prepare("LOCALISATION_QVR", 0, "LOCALISATION_QVR");
    FLocalisation->CacheSuite();
    FLocalisation->Present();
  };
  BtnVisuLocalisation->OnClick = [this] {
    FVisuLocalisation->Prepare("VISU_LOCALISATION_QVR", 0, "VISU_LOCALISATION_QVR");
    FVisuLocalisation->CacheSuite();
    FVisuLocalisation->Present();
  };
}

void TIWSuivProd::OuvreFour() {
  btnEntreFour->OnClick = [this] {
    FEntreFour->Prepare("ENTREE_FOUR", 0, "ENTREE FOUR");
    FEntreFour->CacheSuite();
    FEntreFour->Present();
  };
  btnSortieFour->OnClick = [this] {
    FSortieFour->Prepare("IMPORT_FICHIER", kCodeOF, "IMPORT FICHIER");
    FSortieFour->Present();
  };
  btnVerifFour->OnClick = [this] {
    FVerifFour->Prepare("VERIF_FOUR", 0, "VERIFICATION FOUR");
    FVerifFour->CacheSuite();
    FVerifFour->Present();
  };
}

void TIWSuivProd::IWButton1Click() {
  if (FinSessionAuRetour) Session().End();
  Hide();
}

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
