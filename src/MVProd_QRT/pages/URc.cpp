#include "URc.h"

#include <cmath>

#include "MVProd_QRT/engine/UTools.h"
#include "MVProd_QRT/engine/uFunc.h"
#include "MVProd_QRT/server/QrtIni.h"
#include "MVProd_QRT/server/UserSessionUnit.h"

namespace qrt {

namespace {

// Half to the even neighbour.
double ArrondiPair(double V) {
  double Bas = std::floor(V), Reste = V - Bas;
  if (Reste > 0.5) return Bas + 1;
  if (Reste < 0.5) return Bas;
  return std::fmod(Bas, 2) == 0 ? Bas : Bas + 1;
}

}  // namespace

bool QuantiteAControler(int Methode, double Q, double N, double F, double& Quantite, bool& Trop) {
  Trop = false;
  switch (Methode) {
    case 1: Quantite = N; break;
    case 2: Quantite = std::trunc(F > 0 ? ArrondiPair(Q / F * N) : N); break;
    case 4: Quantite = Q; return true;
    default: return false;
  }
  if (Quantite > Q) {
    Quantite = Q;
    Trop = true;
  }
  return true;
}

TIWRc::TIWRc(TIWSession& Session) : TIWTransacPage(Session, "IWRc") {
  StyleMessages = TIWMessageStyle::Alert;
  IWLabel1 = AddEntete("IWLabel1", "RC", 80, 760);
  IWTitre->SetText("titre");
  IWTitre->SetFontSize(16);
  IWButton1 = AddReturnButton("IWButton1", "Précédent", [this] { IWButton1Click(); });

  auto Ligne = [this](const char* Name, const char* Caption, int Top) {
    TIWLabel* L = AddLabel(Name, Caption);
    L->Place(20, Top, 145, 40, 13);
    return L;
  };
  IWLabel2 = Ligne("IWLabel2", "Opérateur", 84);
  edtMatr = AddInfo("edtMatr");
  edtMatr->Place(170, 84, 200, 40, 14);
  edtMatr->OnSubmit = [this] { edtMatrSubmit(); };
  edtNom = AddDesignation("edtNom", 84);
  SetActiveControl(edtMatr);

  lbCDep = Ligne("lbCDep", "N° RC", 128);
  EdtRC = AddInfo("EdtRC");
  EdtRC->Place(170, 128, 200, 40, 14);
  EdtRCLibelle = AddInfo("EdtRCLibelle");
  EdtRCLibelle->Place(380, 128, 590, 40, 13);

  IWLabelQteControlable = AddLabel("IWLabelQteControlable", "Quantité à contrôler");
  IWLabelQteControlable->Place(20, 172, 200, 40, 13);
  IWEditQteControlable = AddInfo("IWEditQteControlable");
  IWEditQteControlable->Place(230, 172, 140, 40, 14);
  IWLabelNumPiece = AddLabel("IWLabelNumPiece", "Piece");
  IWLabelNumPiece->Place(380, 172, 390, 40, 16);

  IWLabelNumOperation = Ligne("IWLabelNumOperation", "N° opération", 230);
  IWEditNumOperation = AddInfo("IWEditNumOperation");
  IWEditNumOperation->Place(170, 230, 200, 40, 14);
  IWEditLibelleOperation = AddInfo("IWEditLibelleOperation");
  IWEditLibelleOperation->Place(380, 230, 590, 40, 14);
  IWEditMoyenOpeControle = AddInfo("IWEditMoyenOpeControle");
  IWEditMoyenOpeControle->Place(380, 274, 590, 40, 13);

  IWLabelSaisieValeur = Ligne("IWLabelSaisieValeur", "Valeur", 330);
  IWLabelSaisieValeur->SetBounds(20, 330, 340, 40);
  IWEditSaisieValeur = AddEdit("IWEditSaisieValeur");
  IWEditSaisieValeur->NumericFilter = true;
  IWEditSaisieValeur->Place(380, 330, 260, 48, 16);
  IWEditSaisieValeur->OnSubmit = [this] { VerifieSaisieMesure(); };
  IWComboAttribut = AddComboBox("IWComboAttribut");
  IWComboAttribut->NoSelectionText = "-- Aucune sélection --";
  IWComboAttribut->RequireSelection = true;
  IWComboAttribut->Place(380, 330, 400, 48, 16);
  IWComboAttribut->OnChange = [this] { VerifieSaisieMesure(); };

  IWLabelNotes = Ligne("IWLabelNotes", "Observations", 392);
  IWEditNotes = AddEdit("IWEditNotes");
  IWEditNotes->Place(170, 392, 800, 44, 14);
  IWEditNotes->OnSubmit = [this] { VerifieObservation(); };

  AddValidation(546, false);
  btnValid->SetHint("");
  EdtValid->SetVisible(false);
  IWButtonPlus = AddButton("IWButtonPlus", "+");
  IWButtonPlus->Place(600, 546, 80, 50, 18);
  IWButtonPlus->SetVisible(false);
  AddTimeClose();

  // IWAppFormCreate
  InitialiseModeSaisie();
  ResetPage();
}

TIWRc::~TIWRc() = default;

void TIWRc::InitialiseModeSaisie() { FModeSaisie = UserSession()->value("MODE SAISIE RC") == "PIECE" ? "PIECE" : "OPERATION"; }

bool TIWRc::Du(const std::string& Quantite, const TTransac& Source) {
  // A whole number of pieces made.
  constexpr TIWBornes Pieces{.Min = 0, .Max = kQuantiteMax, .AuDessusDuMin = true, .Entier = true};
  return UserSession()->value("ACTIVE SAISIE RC") == "OUI" && IWLitNombre(Quantite, Pieces) &&
         Source.IdGammeControle > 0;
}

void TIWRc::Lance(const std::string& Quantite, const std::string& Code, const std::string& Nom,
                  const TTransac& Source) {
  if (!Du(Quantite, Source)) return;
  Show();
  InitialiseOperateur(Code, Nom);
  InitialiseTransac(Source);
  InitialiseRC();
}

void TIWRc::InitialiseOperateur(const std::string& Code, const std::string& Nom) {
  edtMatr->SetText(Code);
  edtNom->SetText(Nom);
  FOpe = FPiece = 0;
  TimeClose->SetEnabled(false);
  FFini = false;
  FBloque = false;
  FPremiereInit = true;
}

void TIWRc::InitialiseTransac(const TTransac& Source) {
  // A copy of its own: the booking page resets its record right after.
  Transac().Init();
  Transac().Assign(Source);
  IWTitre->SetText("Saisie du relevé pour la référence " + Source.NumOF);
}

void TIWRc::InitialiseRC() {
  TTransac& T = Transac();
  if (!T.CtrlCollaborateur(edtMatr->Text())) {
    ShowMessage(T.Message);
    edtMatr->SetText("");
    edtMatr->SetFocus();
    TimeClose->SetEnabled(true);
    return;
  }
  if (T.CtrlReleveOF()) {
    EdtRC->SetText(T.NumReleve);
    EdtRCLibelle->SetText(T.LibelleGamme);
  } else {
    T.Message.clear();
    EdtRC->SetText("");
    EdtRCLibelle->SetText("");
    IWEditQteControlable->SetText("");
    std::string Numero = "RC" + EntierZeros(JetonSuivant("RC"), 7);
    if (T.CreeReleve(Numero) <= 0) {
      ShowMessage("Echec de la création du RC");
      FBloque = true;
      return;
    }
    T.CtrlReleve(T.IdReleve);
    EdtRC->SetText(T.NumReleve);
    EdtRCLibelle->SetText(T.LibelleGamme);
  }

  bool Trop = false;
  double Q = 0;
  if (QuantiteAControler(T.Echantillon, T.QtePro, T.QteLotGamme, T.Frequence, Q, Trop)) {
    FQuantite = Q;
    IWEditQteControlable->SetText(ReelEnTexte(Q));
    if (Trop) ShowMessage("Quantité à contrôler supérieure à quantité produite");
  } else {
    ShowMessage("Méthode de controle inconnue");
    FQuantite = IWLitNombre(IWEditQteControlable->Text(), kBornesQuantite).value_or(0);
    FBloque = true;
  }
  if (FQuantite <= 0) FBloque = true;
  if (FPremiereInit) {
    T.MajReleveQuantites(T.IdReleve, FQuantite);
    FPremiereInit = false;
  }

  if (!T.ChargeOpeGamme()) {
    ShowMessage(T.Message);
    Bloque();
    return;
  }
  InitialiseOpeGamme();
  for (TIWControl* C : std::initializer_list<TIWControl*>{IWLabelNumOperation, IWEditNumOperation,
                                                          IWEditLibelleOperation, IWEditMoyenOpeControle,
                                                          IWLabelSaisieValeur, IWLabelNotes, IWEditNotes})
    C->SetVisible(true);
}

void TIWRc::Bloque() {
  FBloque = true;
  BtnAbdn->SetVisible(true);
}

const TOpeGamme& TIWRc::Courante() const { return *Transac().OpesGamme[static_cast<size_t>(FOpe)].Ope; }

void TIWRc::EcritPiece() {
  IWLabelNumPiece->SetText("Pièce N°" + std::to_string(FPiece + 1) + "/" + IWEditQteControlable->Text());
}

void TIWRc::InitialiseOpeGamme() {
  if (FOpe >= static_cast<int>(Transac().OpesGamme.size())) FOpe = 0;
  // Leaving a report that can be finished is refused: Abandon is how it
  // ends early; one that cannot be finished is abandoned at once.
  BtnAbdn->SetVisible(FBloque || (FOpe == 0 && FModeSaisie != "PIECE"));
  const TOpeGamme& Ope = Courante();
  IWEditNumOperation->SetText(std::to_string(Ope.NumOpe));
  IWEditLibelleOperation->SetText(Ope.Designation);
  IWEditMoyenOpeControle->SetText(Ope.CodeCalibre + " - " + Ope.DesiCalibre);
  EcritPiece();
  if (Ope.TypeControle == 1) {
    IWLabelSaisieValeur->SetText("Relevé de l'attibut");
    InitialiseComboAttribut(Ope);
    IWComboAttribut->SetVisible(true);
    IWEditSaisieValeur->SetVisible(false);
    IWComboAttribut->SetFocus();
  } else {
    IWLabelSaisieValeur->SetText("Relevé de la mesure");
    IWComboAttribut->SetVisible(false);
    IWEditSaisieValeur->SetVisible(true);
    IWEditSaisieValeur->SetFocus();
  }
  btnValid->SetVisible(false);
}

void TIWRc::InitialiseComboAttribut(const TOpeGamme& Ope) {
  IWComboAttribut->Clear();
  FAttributs = TTransac::ListeEnumeres(Ope.IdEnumere);
  std::vector<TIWItem> Items;
  if (FAttributs)
    for (const TTypeControle& V : *FAttributs) Items.push_back({V.Libelle, std::to_string(V.IdEnumere)});
  IWComboAttribut->SetItems(std::move(Items));
  IWComboAttribut->SetItemIndex(-1);
}

namespace {

// A measure keyed: a number either side of 0, of 9 whole digits at most.
constexpr TIWBornes kBornesCote{.Min = -999999999, .Max = 999999999};

}  // namespace

bool TIWRc::MesureSaisie() {
  const TOpeGamme& Ope = Courante();
  if (Ope.TypeControle == 1 || (Ope.TypeControle == 2 ? IWLitNombre(IWEditSaisieValeur->Text(), kBornesCote).has_value()
                                                      : !QrtTrim(IWEditSaisieValeur->Text()).empty()))
    return true;
  ShowMessage("Saisissez la mesure");
  IWEditSaisieValeur->SetFocus();
  return false;
}

void TIWRc::VerifieSaisieMesure() {
  if (!MesureSaisie()) return;
  btnValid->SetVisible(true);
  btnValid->SetFocus();
}

void TIWRc::VerifieObservation() {
  if (NbCaracteres(IWEditNotes->Text()) > 250) {
    ShowMessage("Observation trop longue (250 caractères maximum)");
    return;
  }
  btnValid->SetVisible(true);
  btnValid->SetFocus();
}

void TIWRc::btnValidClick() {
  TTransac& T = Transac();
  if (T.OpesGamme.empty()) return;
  const TOpeGamme& Ope = Courante();
  if (!T.CtrlLigneReleve(T.IdReleve, Ope)) {
    T.Message.clear();
    if (T.CreeLigneReleve(T.IdReleve, Ope) <= 0) return;
  }
  if (Ope.TypeControle == 1 && IWComboAttribut->ItemIndex() < 0) {
    ShowMessage("Sélectionnez un attribut");
    IWComboAttribut->SetFocus();
    return;
  }
  ValidCrm(Ope);
}

void TIWRc::ValidCrm(const TOpeGamme& Ope) {
  TTransac& T = Transac();
  std::string Valeur;
  int Conformite = ccNonJuge;
  if (Ope.TypeControle == 1) {
    const TTypeControle& V = (*FAttributs)[static_cast<size_t>(IWComboAttribut->ItemIndex())];
    Conformite = ControleConformite(V.Entier);
    Valeur = V.Libelle;
  } else {
    if (!MesureSaisie()) return;
    Valeur = IWEditSaisieValeur->Text();
    if (Ope.TypeControle == 2) {
      double Mesure = IWLitNombre(Valeur, kBornesCote).value_or(0);
      Conformite = Mesure < Ope.CoteMin || Mesure > Ope.CoteMax ? ccNonConforme : ccConforme;
    }
  }
  if (T.CreeMesure(T.IdLigneReleve, Valeur, IWEditNotes->Text(), FPiece + 1, Conformite) <= 0) return;
  if (FModeSaisie == "PIECE")
    NextPiece();
  else
    NextOperation();
  if (FFini) {
    Termine();
    return;
  }
  ResetOperation();
  InitialiseOpeGamme();
}

void TIWRc::NextOperation() {
  if (++FOpe >= static_cast<int>(Transac().OpesGamme.size())) {
    FOpe = 0;
    ++FPiece;
    EcritPiece();
    if (FPiece >= FQuantite) FFini = true;
  }
}

void TIWRc::NextPiece() {
  ++FPiece;
  EcritPiece();
  if (FPiece >= FQuantite) {
    FPiece = 0;
    if (++FOpe >= static_cast<int>(Transac().OpesGamme.size())) FFini = true;
  }
}

void TIWRc::ResetOperation() {
  Vide({IWEditNumOperation, IWEditLibelleOperation, IWEditMoyenOpeControle, IWEditSaisieValeur, IWEditNotes});
  IWComboAttribut->Clear();
  IWLabelSaisieValeur->SetText("");
}

void TIWRc::Termine() {
  FFini = true;
  Transac().Init();
  TimeClose->SetEnabled(true);
  ResetPage();
}

void TIWRc::Abandonne() {
  TTransac& T = Transac();
  if (FQuantite > 0) {
    double NonControlees = FModeSaisie == "PIECE" ? FQuantite : FQuantite - FPiece;
    T.DeduitQtControle(T.IdReleve, NonControlees);
  }
  ShowMessage("Abandon");
  TimeClose->SetEnabled(true);
  ResetPage();
}

void TIWRc::BtnAbdnClick() {
  if (FQuantite > 0 || FBloque) Abandonne();
}

void TIWRc::IWButton1Click() {
  if (FFini)
    Hide();
  else if (FBloque)
    Abandonne();
  else
    ShowMessage("Le contrôle de toutes les pièces est obligatoire");
}

void TIWRc::ResetPage() {
  Vide({EdtRC, EdtRCLibelle, edtMatr, edtNom, IWEditQteControlable, IWEditNumOperation,
        IWEditLibelleOperation, IWEditMoyenOpeControle, IWEditSaisieValeur, IWEditNotes});
  IWLabelSaisieValeur->SetText("");
  IWLabelNumPiece->SetText("");
  for (TIWControl* C : std::initializer_list<TIWControl*>{IWLabelNumOperation, IWEditNumOperation,
                                                          IWEditLibelleOperation, IWEditMoyenOpeControle,
                                                          IWLabelSaisieValeur, IWEditSaisieValeur, IWLabelNotes,
                                                          IWEditNotes, IWComboAttribut, btnValid, BtnAbdn})
    C->SetVisible(false);
  IWComboAttribut->Clear();
}

}  // namespace qrt
