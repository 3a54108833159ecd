// The information lists of the transaction record: the operator's
// bookings, the situation of an OF operation by operation, the OFs of a
// programme, the current miscellaneous code, and the nomenclature and
// accounting family of an OF. Lines are plain text of the values as read;
// numbers in their shortest form with ".".
#include "UTools.h"
#include "uFunc.h"
#include "uFunc_p.h"

namespace qrt {

std::string TTransac::PointagesEnCours(const std::string& Mode) {
  LignesInfo.clear();
  IdsInfo.clear();
  constexpr TSqlFragment Lignes =
      "SELECT Z.ZAT_ID, Z.ZAT_ETAT, Z.ZAT_SCM_ID, M.SCM_CODE, M.SCM_DESI, O.OFL_OPER, C.CDL_CODE, "
      "J.ART_CODE, "
      "Z.ZAT_DATHDEB, Z.ZAT_DATHFIN "
      "FROM TBLresat Z LEFT JOIN TBLsyscodmov M ON M.SCM_ID = Z.ZAT_SCM_ID "
      "LEFT JOIN TBLligof O ON O.OFL_ID = Z.ZAT_OFL_ID LEFT JOIN TBLposte P ON P.PST_ID = Z.ZAT_PST_ID "
      "LEFT JOIN TBLligcomde C ON C.CDL_ID = Z.ZAT_CDL_IDOF LEFT JOIN TBLarticle J ON J.ART_ID = "
      "Z.ZAT_ART_IDAFF ";
  auto Db = ConnexionProduction();
  TKwDbResult R;
  if (Mode == "M")
    R = Db->Run(Joint(Lignes, "WHERE Z.ZAT_COL_ID = ? AND Z.ZAT_ETAT <> 'T' ORDER BY Z.ZAT_ID DESC"),
                {IdOperateur});
  else if (Mode == "L")
    R = Db->Run(Joint(Lignes, "WHERE Z.ZAT_ID = ?"), {IdPointage});
  else
    throw std::invalid_argument("PointagesEnCours : mode inconnu " + Mode);
  if (R.Rows.empty()) {
    Message = "Pas de pointages en cours";
    return "N";
  }
  for (const TKwDbRecord& Z : R.Records()) {
    std::string Etat = Z[1].AsText(), Debut = Z[8].AsText(), Fin = Z[9].AsText();
    std::string Of = Z[6].AsText(), OfOp = Of + "." + Z[5].AsText(), Affaire = Z[7].AsText();
    std::string Divers = " Divers " + Z[3].AsText() + " : " + Z[4].AsText();
    bool Presence = Z[2].AsInteger() == 161;
    std::string Line;
    if (Etat == "P")
      Line = Affaire.empty() ? "  " + OfOp + " en pause depuis le " + Debut
                             : "  " + OfOp + " affaire " + Affaire + " en pause depuis le " + Debut;
    else if (Etat == "D")
      Line = Presence           ? "Présent depuis le " + Debut
             : !Affaire.empty() ? "  " + OfOp + " affaire " + Affaire + " depuis le " + Debut
             : !Of.empty()      ? "  " + OfOp + " depuis le " + Debut
                                : Divers + " depuis le " + Debut;
    else
      Line = Presence           ? "Présent du " + Debut + " au " + Fin
             : !Affaire.empty() ? "  " + OfOp + " affaire " + Affaire + " du " + Debut + " au " + Fin
             : !Of.empty()      ? "  " + OfOp + " du " + Debut + " au " + Fin
                                : Divers + " du " + Debut + " au " + Fin;
    LignesInfo.push_back(Line);
    IdsInfo.push_back(Z[0].AsText());
  }
  return "C";
}

std::string TTransac::SituationOF(int OfId) {
  LignesSituation.clear();
  IdsInfo.clear();
  auto Db = ConnexionProduction();
  auto Of = Db->First(
      "SELECT C.CDL_CODE, C.CDL_DESI, C.CDL_QTCOM, C.CDL_QTLIV, N.NOT_DESI, T.TIE_CODE, C.CDL_CODEORI, "
      "P.CLZ_CAR04 "
      "FROM TBLligcomde C LEFT JOIN TBLTETNOMENC N ON N.NOT_ID = C.CDL_NOT_ID "
      "LEFT JOIN TBLtiers T ON T.TIE_ID = C.CDL_TIE_ID LEFT JOIN TBLligcomde_p P ON P.CLZ_CDL_ID = C.CDL_ID "
      "WHERE C.CDL_ID = ?",
      {OfId});
  TKwDbResult Ops = Db->Run(
      "SELECT O.OFL_OPER, O.OFL_DESI, O.OFL_QTREC, O.OFL_COEF, "
      "(SELECT COALESCE(SUM(Z.ZAT_QPRO), 0) FROM TBLresat Z WHERE Z.ZAT_OFL_ID = O.OFL_ID) "
      "FROM TBLligof O WHERE O.OFL_CDL_IDOF = ? ORDER BY O.OFL_OPER",
      {OfId});
  // The OF is read with its operations: one without any is not listed.
  if (!Of || Ops.Rows.empty()) {
    Message = "Pas d'OF";
    return "N";
  }
  const TKwDbRecord& H = *Of;
  double Lancee = (*Db->First(
      "SELECT COALESCE(SUM(CDL_QTCOM), 0) FROM TBLligcomde WHERE CDL_CDL_IDPAR = ? AND CDL_SCM_ID = 32",
      {OfId}))[0]
                      .AsFloat();
  double Commandee = H[2].AsFloat(), Livree = H[3].AsFloat();
  LignesSituation.push_back(H[0].AsText() + "  " + H[4].AsText() + " " + H[6].AsText() + "  " +
                            H[5].AsText() + "  " + H[7].AsText());
  LignesSituation.push_back("  Qté OF " + ReelEnTexte(Commandee) + " Lancée " + ReelEnTexte(Lancee) +
                            " Réceptionnée " + ReelEnTexte(Livree) + " reste " +
                            ReelEnTexte(Lancee - Livree) + " ");
  LignesSituation.push_back(" ");
  IdsInfo.push_back(std::to_string(OfId));

  for (const TKwDbRecord& O : Ops.Records()) {
    // The launched quantity of each operation carries the coefficients of
    // the operations before it.
    Lancee *= O[3].AsFloat();
    double Produite = O[4].AsFloat() + O[2].AsFloat();
    LignesSituation.push_back("   Op " + O[0].AsText() + "  " + O[1].AsText());
    LignesSituation.push_back("      Qté Lancée " + ReelEnTexte(Lancee) + " produite " +
                              ReelEnTexte(Produite) + " reste " + ReelEnTexte(Lancee - Produite));
    LignesSituation.push_back(" ");
  }
  return "C";
}

std::string TTransac::ListeProgramme(const std::string& Programme) {
  LignesProgramme.clear();
  IdsInfo.clear();
  std::optional<long long> Numero = NumeroProgramme(Programme);
  TKwDbResult R;
  if (Numero)
    R = ConnexionProduction()->Run(
        "SELECT C.CDL_ID, C.CDL_CODE, N.NOT_DESI, C.CDL_CODEORI, T.TIE_CODE FROM TBLligcomde C "
        "JOIN TBLligcomde_p P ON P.CLZ_CDL_ID = C.CDL_ID LEFT JOIN TBLTETNOMENC N ON N.NOT_ID = C.CDL_NOT_ID "
        "LEFT JOIN TBLtiers T ON T.TIE_ID = C.CDL_TIE_ID "
        "WHERE C.CDL_SCM_ID = 29 AND C.CDL_ETATOF <> 16 AND P.CLZ_NUM02 = ? ORDER BY C.CDL_ID",
        {*Numero});
  if (R.Rows.empty()) {
    Message = "Pas d'OF trouvé";
    return "N";
  }
  LignesProgramme.push_back("Programme  " + Programme);
  LignesProgramme.push_back(" ");
  IdsInfo.push_back(R.Record(0)[0].AsText());
  for (const TKwDbRecord& C : R.Records()) {
    LignesProgramme.push_back(C[1].AsText() + "  " + C[2].AsText() + " " + C[3].AsText() + "  " +
                              C[4].AsText());
    IdsInfo.push_back(C[0].AsText());
  }
  return "OF";
}

std::string TTransac::InfoDivers() {
  LignesInfo.clear();
  IdsInfo.clear();
  LignesInfo.push_back(" Divers " + CodeDivers + " : " + DesiDivers + " ");
  return "D";
}

bool TTransac::ChargeNomenclatureOF(const std::string& NumeroOF) {
  auto Row = ConnexionProduction()->First(
      "SELECT N.NOT_DESI FROM TBLligcomde C JOIN TBLTETNOMENC N ON N.NOT_ID = C.CDL_NOT_ID "
      "WHERE C.CDL_CODE = ? AND C.CDL_SCM_ID = 29 AND C.CDL_TYPAPPRO <> 1024",
      {NumeroOF});
  if (!Row) {
    Message = "Pas de nomenclature pour cet OF";
    return false;
  }
  DesiNomenclature = (*Row)[0].AsText();
  return true;
}

bool TTransac::ChargeFamilleOF(const std::string& NumeroOF) {
  auto Row = ConnexionProduction()->First(
      "SELECT F.FIC_CODE FROM TBLligcomde C JOIN TBLarticle A ON A.ART_ID = C.CDL_ART_ID "
      "JOIN TBLFAMCOMPTA F ON F.FIC_ID = A.ART_FIC_ID "
      "WHERE C.CDL_CODE = ? AND C.CDL_SCM_ID = 29 AND C.CDL_TYPAPPRO <> 1024",
      {NumeroOF});
  if (!Row) {
    Message = "Pas de Fammille pour cet OF";
    return false;
  }
  FamilleOF = (*Row)[0].AsText();
  return true;
}

}  // namespace qrt
