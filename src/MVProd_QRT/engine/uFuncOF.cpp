// The OF and operation checks of the transaction record: CtrlOF reads the
// OF header, refuses a closed or not launched OF and works out the
// quantities proposed to the operator (what remains, what the previous
// operation delivered); CtrlOperation reads the operation of the routing
// and may refuse one whose previous operation produced nothing. Operation
// numbers go to the statements as integers.
#include "MVProd_QRT/server/QrtIni.h"
#include "MVProd_QRT/server/UserSessionUnit.h"
#include "UTools.h"
#include "uFunc.h"
#include "uFunc_p.h"

namespace qrt {

namespace {

// The OF's bookings and shop-floor entries at one operation number: whether
// there are any, and their good quantity (produced less rejected).
struct TSaisies {
  bool Any = false;
  double Good = 0;
};

TSaisies Saisies(TBaseProduction& Db, int OfId, long long Operation) {
  auto Row = Db.First(
      "SELECT SUM(N), SUM(G) FROM ("
      "SELECT COUNT(*) AS N, COALESCE(SUM(Z.ZAT_QPRO), 0) - COALESCE(SUM(Z.ZAT_QREB), 0) AS G FROM TBLresat Z "
      "JOIN TBLligof O ON O.OFL_ID = Z.ZAT_OFL_ID WHERE Z.ZAT_CDL_IDOF = ? AND O.OFL_OPER = ? "
      "UNION ALL "
      "SELECT COUNT(*), COALESCE(SUM(A.OFA_QTCOM), 0) - COALESCE(SUM(A.OFA_QTREB), 0) FROM TBLsaisieof A "
      "JOIN TBLligof O ON O.OFL_ID = A.OFA_OFL_ID WHERE A.OFA_CDL_IDOF = ? AND O.OFL_OPER = ?) S",
      {OfId, Operation, OfId, Operation});
  return {(*Row)[0].AsInteger() > 0, (*Row)[1].AsFloat()};
}

}  // namespace

bool TTransac::CtrlOF(const std::string& NumeroOF, const std::string& Operation) {
  QtePro = QteReb = QteLancee = QteLivree = QteResteARecevoir = QteDispoPrecedente = 0;
  auto Db = ConnexionProduction();
  // The OF header, with what its launches (kind 32) ordered and delivered.
  auto Row = Db->First(
      QrtSelectFirst(
          Db->Engine(), 1,
          "C.CDL_CODE, C.CDL_ID, C.CDL_ETATOF, C.CDL_ART_ID, A.ART_CODE, C.CDL_DESI, J.ART_CODE, "
          "J.ART_DESI1, C.CDL_ART_IDAFF, C.CDL_QTCOM, C.CDL_NUMPAL, C.CDL_SITMS, T.TIE_CODE, "
          "C.CDL_CODEORI, M.ARTPOIDS, C.CDL_QTLIV, "
          "(SELECT COALESCE(SUM(L.CDL_QTCOM), 0) FROM TBLligcomde L WHERE L.CDL_CODE = ? AND L.CDL_SCM_ID = 32), "
          "(SELECT COALESCE(SUM(L.CDL_QTLIV), 0) FROM TBLligcomde L WHERE L.CDL_CODE = ? AND L.CDL_SCM_ID = 32)",
          "FROM TBLligcomde C LEFT JOIN TBLarticle A ON A.ART_ID = C.CDL_ART_ID "
          "LEFT JOIN ARTICLES M ON M.ARTID = A.ART_MARTID "
          "LEFT JOIN TBLarticle J ON J.ART_ID = C.CDL_ART_IDAFF "
          "LEFT JOIN TBLtiers T ON T.TIE_ID = C.CDL_TIE_ID "
          "WHERE C.CDL_CODE = ? AND C.CDL_SCM_ID = 29 AND C.CDL_TYPAPPRO <> 1024 ORDER BY C.CDL_ID"),
      {NumeroOF, NumeroOF, NumeroOF});
  if (!Row) {
    Message = "OF non trouvé";
    return false;
  }
  const TKwDbRecord& H = *Row;
  int Etat = Int(H[2]);
  NumOF = H[0].AsText();
  IdOF = Int(H[1]);
  if (Etat == 16 && UserSession()->isNon("QVR40")) {
    Message = "OF soldé - contactez votre chef d'équipe";
    return false;
  }
  if (Etat != 16 && (Etat == 1 || Etat == 64 || Etat == 128) && ParamSociete("OFA_LCTOF", "N") == "N") {
    Message = "OF non lancé - contactez votre chef d'équipe";
    return false;
  }
  IdArticle = Int(H[3]);
  CodeArticle = H[4].AsText();
  DesiArticle = H[5].AsText();
  CodeAffaireOF = H[6].AsText();
  DesiAffaireOF = H[7].AsText();
  IdAffaire = Int(H[8]);
  QteOF = H[9].AsFloat();
  NumPalette = Int(H[10]);
  MasqueSite = Int(H[11]);
  CodeTiers = H[12].AsText();
  CdeClient = H[13].AsText();
  PoidsUnitaire = H[14].AsFloat();

  if (TypeTransac == "RECEPTION_BOBINE") {
    auto Besoin =
        Db->First(QrtSelectFirst(Db->Engine(), 1, "C.CDL_QTCOM, C.CDL_NUMLOT, A.ART_CODE",
                                 "FROM TBLligcomde C LEFT JOIN TBLarticle A ON A.ART_ID = C.CDL_ART_ID "
                                 "WHERE C.CDL_CODE = ? AND C.CDL_SCM_ID = 30 AND C.CDL_ETAT = 2 "
                                 "ORDER BY C.CDL_ID"),
                  {NumeroOF});
    if (!Besoin) {
      Message = "Bobine mére non trouvée dans besoin OF - contactez votre chef d'équipe";
      return false;
    }
    QteOF = (*Besoin)[0].AsFloat();
    NumLot = (*Besoin)[1].AsText();
    CodeArticle = (*Besoin)[2].AsText();
  }

  QtePro = TypeTransac == "COPROD" ? 0 : H[9].AsFloat() - H[15].AsFloat();
  QteReb = 0;
  QteLotReleve = H[9].AsFloat();

  QteLancee = H[16].AsFloat();
  QteLivree = H[17].AsFloat();
  QteResteARecevoir = QteOF - QteLivree;

  // An OF reception without operation looks beyond the last operation.
  long long Numero = 0;
  if (TypeTransac == "REC_OF" && QrtTrim(Operation).empty())
    Numero = 1000;
  else if (!NumeroOperation(Operation, Numero)) {
    Message = "Opération inconnue";
    return false;
  }
  // The previous operation booked, else the previous one entered.
  auto Precedente = Db->First(
      "SELECT COALESCE((SELECT MAX(O.OFL_OPER) FROM TBLresat Z JOIN TBLligof O ON O.OFL_ID = Z.ZAT_OFL_ID "
      "WHERE Z.ZAT_CDL_IDOF = ? AND O.OFL_OPER < ?), "
      "(SELECT MAX(O.OFL_OPER) FROM TBLsaisieof A JOIN TBLligof O ON O.OFL_ID = A.OFA_OFL_ID "
      "WHERE A.OFA_CDL_IDOF = ? AND O.OFL_OPER < ?))",
      {IdOF, Numero, IdOF, Numero});
  double Dispo = 0;
  if (!(*Precedente)[0].IsNull()) Dispo = Saisies(*Db, IdOF, (*Precedente)[0].AsInteger()).Good;
  if (Dispo == 0) Dispo = QteLancee;
  if (TSaisies Ici = Saisies(*Db, IdOF, Numero); Ici.Any) Dispo -= Ici.Good;
  QteDispoPrecedente = Dispo;

  if (TypeTransac == "FIN_OF") {
    DateFin = DateHeureEnTexte(Maintenant());
    TempsPasseFin = (TexteEnDateHeure(DateFin) - TexteEnDateHeure(DateDebut)) * 24;
    TempsPasseTexte = HeuresEnTexte(TempsPasseFin);
    auto Total =
        Db->First("SELECT COALESCE(SUM(ZAT_TPPASS), 0) FROM TBLresat WHERE ZAT_COL_ID = ?", {IdOperateur});
    TempsPasseTotal = (*Total)[0].AsFloat() + TempsPasseFin;
  }
  MarqueLecture();
  return true;
}

bool TTransac::CtrlOperation(const std::string& Operation) {
  QtePro = 0;
  long long Numero = 0;
  if (!NumeroOperation(Operation, Numero)) {
    Message = "Opération inconnue";
    return false;
  }
  auto Db = ConnexionProduction();
  auto Row = Db->First(
      "SELECT O.OFL_OPER, O.OFL_DESI, O.OFL_ID, O.OFL_PST_ID, P.PST_CODE, P.PST_DESI, U.UNI_CODE, "
      "O.OFL_COM1, "
      "O.OFL_COM2, O.OFL_QTCOM - O.OFL_QTREC, O.OFL_CGT_ID "
      "FROM TBLligof O LEFT JOIN TBLposte P ON P.PST_ID = O.OFL_PST_ID "
      "LEFT JOIN TBLunite U ON U.UNI_ID = O.OFL_UNI_IDTR WHERE O.OFL_CDL_IDOF = ? AND O.OFL_OPER = ?",
      {IdOF, Numero});
  if (!Row) {
    Message = "Opération inconnue";
    return false;
  }
  const TKwDbRecord& O = *Row;
  NumOperation = O[0].AsText();
  DesiOperation = O[1].AsText();
  IdOperation = Int(O[2]);
  IdPoste = Int(O[3]);
  CodePoste = O[4].AsText();
  DesiPoste = O[5].AsText();
  CodeUnite = O[6].AsText();
  Commentaire = O[7].AsText();
  Commentaire2 = O[8].AsText();
  QtePro = TypeTransac == "COPROD" ? 0 : O[9].AsFloat();

  bool Answer = true;
  if (UserSession()->isOn("VERIF OPER PRECEDENTE")) {
    auto Ope = Db->First(QrtSelectFirst(Db->Engine(), 1, "OFL_QTREC, OFL_QTREB, OFL_OPER",
                                        "FROM TBLligof WHERE OFL_CDL_IDOF = ? AND OFL_OPER < ? "
                                        "ORDER BY OFL_OPER DESC"),
                         {IdOF, Numero});
    auto Pointage = Db->First(QrtSelectFirst(Db->Engine(), 1, "Z.ZAT_QPRO, Z.ZAT_QREB",
                                             "FROM TBLresat Z JOIN TBLligof O ON O.OFL_ID = Z.ZAT_OFL_ID "
                                             "WHERE Z.ZAT_CDL_IDOF = ? AND O.OFL_OPER < ? "
                                             "ORDER BY O.OFL_OPER DESC, Z.ZAT_ID"),
                              {IdOF, Numero});
    if (Ope || Pointage) {
      double Recu = Ope ? (*Ope)[0].AsFloat() : 0, Rebut = Ope ? (*Ope)[1].AsFloat() : 0;
      double Produit = Pointage ? (*Pointage)[0].AsFloat() : 0;
      double RebutPointe = Pointage ? (*Pointage)[1].AsFloat() : 0;
      if (Recu == 0 && Produit == 0) {
        Message = "Opération précédente : " + (Ope ? (*Ope)[2].AsText() : std::string()) + " non terminée";
        Answer = false;
      } else if (Recu - Rebut < QtePro) {
        QtePro = Recu - Rebut;
      } else if (Produit - RebutPointe < QtePro) {
        QtePro = Produit - RebutPointe;
      }
    }
  }
  if (TypeTransac == "FIN_OF" || TypeTransac == "DUREE" || TypeTransac == "FIN_DIV")
    IdGammeControle = Int(O[10]);
  return Answer;
}

}  // namespace qrt
