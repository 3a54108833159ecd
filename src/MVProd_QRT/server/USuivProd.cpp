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
  // IWAppFormCreate: the buttons; the transaction pages are made when first opened.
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
    TIWduree* P = Duree();
    P->Prepare("DUREE", kCodeOF, "SAISIE DUREE");
    P->edtDate->SetText(DateHeureEnTexte(Maintenant()).substr(0, 10));
    P->Present(P->edtDate);
  };
  btnRecOF->OnClick = [this] {
    ROF()->Prepare("REC_OF", kCodeOF, "Réception");
    ROF()->Present();
  };
  btnDebDiv->OnClick = [this] { OuvreDivers("DEB_DIV", "Début"); };
  btnFinDiv->OnClick = [this] { OuvreDivers("FIN_DIV", "Fin"); };
  OuvreStock();
  OuvrePlaques();
  OuvreFour();
  SetActiveControl(btnDebOF);
}

TIWOF* TIWSuivProd::PageOF() {
  return Lazily(FOF, [this] { return std::make_unique<TIWOF>(Session()); });
}
TIWPause* TIWSuivProd::Pause() {
  return Lazily(FPause, [this] { return std::make_unique<TIWPause>(Session()); });
}
TIWInfo* TIWSuivProd::Info() {
  return Lazily(FInfo, [this] { return std::make_unique<TIWInfo>(Session()); });
}
TIWCoProd* TIWSuivProd::CoProd() {
  return Lazily(FCoProd, [this] { return std::make_unique<TIWCoProd>(Session()); });
}
TIWTpsDiv* TIWSuivProd::TpsDiv() {
  return Lazily(FTpsDiv, [this] { return std::make_unique<TIWTpsDiv>(Session()); });
}
TIWROF* TIWSuivProd::ROF() {
  return Lazily(FROF, [this] { return std::make_unique<TIWROF>(Session()); });
}
TIWTrf* TIWSuivProd::Trf() {
  return Lazily(FTrf, [this] { return std::make_unique<TIWTrf>(Session()); });
}
TIWMontageBobine* TIWSuivProd::MontageBobine() {
  return Lazily(FMontageBobine, [this] { return std::make_unique<TIWMontageBobine>(Session()); });
}
TIWReceptionBobine* TIWSuivProd::ReceptionBobine() {
  return Lazily(FReceptionBobine, [this] { return std::make_unique<TIWReceptionBobine>(Session()); });
}
TIWFinPalette* TIWSuivProd::FinPalette() {
  return Lazily(FFinPalette, [this] { return std::make_unique<TIWFinPalette>(Session()); });
}
TIWdebutAffaire* TIWSuivProd::DebutAffaire() {
  return Lazily(FDebutAffaire, [this] { return std::make_unique<TIWdebutAffaire>(Session()); });
}
TIWFinAffaire* TIWSuivProd::FinAffaire() {
  return Lazily(FFinAffaire, [this] { return std::make_unique<TIWFinAffaire>(Session()); });
}
TIWHorsLigne* TIWSuivProd::HorsLigne() {
  return Lazily(FHorsLigne, [this] { return std::make_unique<TIWHorsLigne>(Session()); });
}
TIWLocalisation* TIWSuivProd::Localisation() {
  return Lazily(FLocalisation, [this] { return std::make_unique<TIWLocalisation>(Session()); });
}
TIWVisuLocalisation* TIWSuivProd::VisuLocalisation() {
  return Lazily(FVisuLocalisation, [this] { return std::make_unique<TIWVisuLocalisation>(Session()); });
}
TIWEntreFour* TIWSuivProd::EntreFour() {
  return Lazily(FEntreFour, [this] { return std::make_unique<TIWEntreFour>(Session()); });
}
TIWSortieFour* TIWSuivProd::SortieFour() {
  return Lazily(FSortieFour, [this] { return std::make_unique<TIWSortieFour>(Session()); });
}
TIWVerifFour* TIWSuivProd::VerifFour() {
  return Lazily(FVerifFour, [this] { return std::make_unique<TIWVerifFour>(Session()); });
}
TIWduree* TIWSuivProd::Duree() {
  return Lazily(FDuree, [this] { return std::make_unique<TIWduree>(Session()); });
}

void TIWSuivProd::OuvreStock() {
  BtnTransfert->OnClick = [this] {
    Trf()->Prepare("TRANSFERT", 0, "");
    Trf()->CacheSuite();
    Trf()->Present();
  };
  BtnMontageBobine->OnClick = [this] {
    MontageBobine()->Prepare("MONTAGE_BOBINE", 0, "");
    TIWMontageBobine* P = MontageBobine();
    for (TIWControl* C : std::initializer_list<TIWControl*>{P->lbOF, P->EdtNumOF, P->lbCart, P->EdtCart, P->EdtDesArt,
                                                            P->EdtQte, P->EdtNumBob, P->EdtlotMat, P->EdtLori,
                                                            P->lbEmpl, P->lbNumBob})
      C->SetVisible(false);
    P->Present();
  };
  btnReception->OnClick = [this] {
    ReceptionBobine()->Prepare("RECEPTION_BOBINE", 0, "");
    TIWReceptionBobine* P = ReceptionBobine();
    for (TIWControl* C : std::initializer_list<TIWControl*>{P->lbOF, P->EdtNumOF, P->lbCart, P->EdtCart, P->EdtDesArt,
                                                            P->EdtQte, P->lbNumPal, P->EdtNumPal, P->EdtlotMat,
                                                            P->EdtLori})
      C->SetVisible(false);
    P->Present();
  };
  btnFinPalette->OnClick = [this] {
    FinPalette()->Prepare("FIN_PALETTE", 0, "");
    FinPalette()->EdtNumPalette->SetVisible(false);
    FinPalette()->EdtDesPalette->SetVisible(false);
    FinPalette()->Present();
  };
  BtnDebutAffaire->OnClick = [this] {
    DebutAffaire()->Prepare("DEB_AFF", kCodeOF, "Début Affaire");
    DebutAffaire()->Present();
  };
  BtnFinAffaire->OnClick = [this] {
    FinAffaire()->Prepare("FIN_AFF", kCodeOF, "Fin Affaire");
    FinAffaire()->Present();
  };
}

void TIWSuivProd::OuvrePlaques() {
  btnOxyHorsLigne->OnClick = [this] {
    HorsLigne()->Prepare("HORS_LIGNE", 0, "HORS_LIGNE");
    HorsLigne()->CacheSuite();
    HorsLigne()->Present();
  };
  BtnLocalisation->OnClick = [this] {
    Localisation()->Prepare("LOCALISATION_QVR", 0, "LOCALISATION_QVR");
    Localisation()->CacheSuite();
    Localisation()->Present();
  };
  BtnVisuLocalisation->OnClick = [this] {
    VisuLocalisation()->Prepare("VISU_LOCALISATION_QVR", 0, "VISU_LOCALISATION_QVR");
    VisuLocalisation()->CacheSuite();
    VisuLocalisation()->Present();
  };
}

void TIWSuivProd::OuvreFour() {
  btnEntreFour->OnClick = [this] {
    EntreFour()->Prepare("ENTREE_FOUR", 0, "ENTREE FOUR");
    EntreFour()->CacheSuite();
    EntreFour()->Present();
  };
  btnSortieFour->OnClick = [this] {
    SortieFour()->Prepare("IMPORT_FICHIER", kCodeOF, "IMPORT FICHIER");
    SortieFour()->Present();
  };
  btnVerifFour->OnClick = [this] {
    VerifFour()->Prepare("VERIF_FOUR", 0, "VERIFICATION FOUR");
    VerifFour()->CacheSuite();
    VerifFour()->Present();
  };
}

void TIWSuivProd::IWButton1Click() {
  if (FinSessionAuRetour) Session().End();
  Hide();
}

void TIWSuivProd::OuvreOF(const char* Mode, const char* Titre) {
  auto* P = PageOF();
  P->Prepare(Mode, kCodeOF, Titre);
  for (TIWControl* C : std::initializer_list<TIWControl*>{P->lbIncident, P->edtIncident, P->lblongueur,
                                                          P->EdtLONGUEUR, P->lblargeur, P->EdtLARGEUR,
                                                          P->lbepaisseur, P->EdtEPAISSEUR, P->lbpoidreel,
                                                          P->EdtPOIDREEL})
    C->SetVisible(false);
  P->Present();
}

void TIWSuivProd::btnDebOFClick() { OuvreOF("DEB_OF", "Début"); }
void TIWSuivProd::btnFinOFClick() { OuvreOF("FIN_OF", "Fin"); }

void TIWSuivProd::btnDebPauseClick() {
  auto* P = Pause();
  P->Prepare("DEB_PSE", 0, "Début");
  P->EdtCDep->SetEnabled(false);
  P->Present();
}

void TIWSuivProd::btnFinPauseClick() {
  Pause()->Prepare("FIN_PSE", 0, "Fin");
  Pause()->Present();
}

void TIWSuivProd::OuvreInfo(const char* Mode, const char* Titre, bool Badge, bool OF, bool Programme) {
  auto* P = Info();
  P->Prepare(Mode, 0, Titre, false);
  for (TIWControl* C : std::initializer_list<TIWControl*>{P->lbMatr, P->edtMatr, P->edtNom})
    C->SetVisible(Badge);
  P->lbOF->SetVisible(OF);
  P->EdtNumOF->SetVisible(OF);
  P->lbProg->SetVisible(Programme);
  P->edtProg->SetVisible(Programme);
  P->Present(Badge ? P->edtMatr : OF ? P->EdtNumOF : static_cast<TIWControl*>(P->edtProg));
}

void TIWSuivProd::btnCoProdClick() {
  CoProd()->Prepare("COPROD", kCodeCoProduit, "CO PRODUITS");
  CoProd()->Present();
}

void TIWSuivProd::OuvreDivers(const char* Mode, const char* Titre) {
  auto* P = TpsDiv();
  P->Prepare(Mode, 0, Titre);
  for (TIWControl* C : std::initializer_list<TIWControl*>{P->EdtPost, P->EdtDesPost, P->lbOper})
    C->SetVisible(false);
  P->Present();
}

}  // namespace qrt
