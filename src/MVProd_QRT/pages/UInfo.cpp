#include "UInfo.h"

#include "MVProd_QRT/engine/uFunc.h"

namespace qrt {

TIWInfo::TIWInfo(TIWSession& Session) : TIWTransacPage(Session, "IWInfo") {
  StyleMessages = TIWMessageStyle::Alert;
  AddTitre(20, 20, 700);
  AddRetour();
  AddBadge(84);
  EdtNumOF = AddChamp(lbOF, "lbOF", "OF N°", "EdtNumOF", 84, [this] { EdtNumOFSubmit(); });
  edtProg = AddChamp(lbProg, "lbProg", "Programme", "edtProg", 84, [this] { edtProgSubmit(); });
  lbSituCde = AddMemo("lbSituCde");
  lbSituCde->SetReadOnly(true);
  lbSituCde->Place(20, 140, 960, 450, 12);
  AddTimeClose();
}

void TIWInfo::Lignes(const std::vector<std::string>& Lines) {
  lbSituCde->SetLines(Lines);
  lbSituCde->SetVisible(true);
  lbSituCde->SetFocus();
}

void TIWInfo::edtMatrSubmit() {
  TTransac& T = Transac();
  bool Accepte = T.CtrlCollaborateur(edtMatr->Text());
  if (Accepte && T.TypeTransac == "ENCOURS") Accepte = T.PointagesEnCours("M") == "C";
  if (!Accepte) {
    Afficher(T.Message);
    edtMatr->SetText("");
    edtMatr->SetFocus();
    return;
  }
  edtNom->SetText(T.NomOperateur);
  if (T.TypeTransac == "ENCOURS") {
    Lignes(T.LignesInfo);
  } else if (T.TypeTransac == "SYNTHESE") {
    T.NomOperateur = edtNom->Text();
    T.Valide();
    // Written into the exchange folder and handed to the browser, never
    // opened on the server.
    SendFile(T.FichierSynthese, T.OctetsSynthese(), "text/csv; charset=windows-1252");
    Termine();
  }
}

void TIWInfo::EdtNumOFSubmit() {
  TTransac& T = Transac();
  T.Message.clear();
  lbSituCde->Clear();
  std::string NumOF = EdtNumOF->Text(), Operation = "0";
  if (!DecoupeOF(EdtNumOF->Text(), NumOF, Operation)) NumOF = EdtNumOF->Text();
  if (T.CtrlOF(NumOF, Operation)) {
    if (T.SituationOF(T.IdOF) != "N") Lignes(T.LignesSituation);
  } else if (T.CtrlCodeMvt(NumOF)) {
    T.InfoDivers();
    Lignes(T.LignesInfo);
  }
  if (!T.Message.empty()) {
    Afficher(T.Message);
    EdtNumOF->SetText("");
    EdtNumOF->SetFocus();
  }
}

void TIWInfo::edtProgSubmit() {
  TTransac& T = Transac();
  bool Accepte = T.CtrlProgramme(edtProg->Text());
  if (Accepte && T.TypeTransac == "PROGRAMME") Accepte = T.ListeProgramme(edtProg->Text()) == "OF";
  if (!Accepte) {
    Afficher(T.Message);
    edtProg->SetText("");
    edtProg->SetFocus();
    return;
  }
  if (T.TypeTransac == "PROGRAMME") Lignes(T.LignesProgramme);
}

void TIWInfo::btnRetClick() {
  ResetPage();
  Hide();
}

void TIWInfo::ResetPage() {
  edtMatr->SetText("");
  edtNom->SetText("");
  lbSituCde->Clear();
  edtMatr->SetFocus();
}

}  // namespace qrt
