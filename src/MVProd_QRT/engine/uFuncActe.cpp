// The acts of the validation checked again inside its transaction, under
// the lock of the row the act depends on, so that an act prepared on two
// terminals and validated on both books once and the second terminal reads
// why: the operator's row for his bookings (a start, an end, an arrival, a
// departure, a pause, a quantity correction), the OF header for the work
// left to the desktop client on an OF and for co-products, the commercial
// product's article for a transfer. A booking is checked against the rows
// as they stand (the row to end still running ...); an act whose rows
// leave no state behind (a receipt, a reel, a transfer, a co-product) is
// checked against the acts of its kind on its subject recorded since the
// page read the subject (MarqueActe).
#include "UTools.h"
#include "uFunc.h"
#include "uFunc_p.h"

namespace qrt {

namespace {

enum class TSujet { Operateur, OF, Article };

// Locks the row of Sujet whose key is Cle until the transaction ends;
// outside a transaction, waits for the one that holds it.
void Verrouille(TBaseProduction& Db, TSujet Sujet, const TSqlArg& Cle) {
  const TKwSqlDialect& D = Db.Dialect();
  switch (Sujet) {
    case TSujet::Operateur:
      Db.Run(D.SelectForUpdate("COL_ID", "TBLcollaborat", "COL_ID = ?"), {Cle});
      break;
    case TSujet::OF:
      Db.Run(D.SelectForUpdate("CDL_ID", "TBLligcomde", "CDL_ID = ?"), {Cle});
      break;
    case TSujet::Article:
      Db.Run(D.SelectForUpdate("ARTID", "ARTICLES", "ARTCODE = ?"), {Cle});
      break;
  }
}

// The kinds whose act is checked against the acts recorded on its subject
// since the page read it.
bool SurMarque(const std::string& Kind) {
  return EstDans(Kind, {"REC_OF", "RECEPTION_BOBINE", "MONTAGE_BOBINE", "COPROD", "TRANSFERT"});
}

const char* const kSaisirOF = " sur un autre poste : saisissez de nouveau l'OF";

}  // namespace

void TTransac::MarqueLecture() {
  if (!SurMarque(TypeTransac)) return;
  // The act of another terminal on the subject that is being validated
  // now counts as recorded before this page read the subject.
  auto Db = ConnexionProduction();
  if (TypeTransac == "TRANSFERT") {
    Verrouille(*Db, TSujet::Article, CodeArticle);
    MarqueActe = Db->First("SELECT COALESCE(MAX(TRSID), 0) FROM MVAUTOMATE")->at(0).AsInteger();
    return;
  }
  Verrouille(*Db, TSujet::OF, IdOF);
  MarqueActe = TypeTransac == "COPROD"
                   ? Db->First("SELECT COALESCE(MAX(ZAT_ID), 0) FROM TBLresat")->at(0).AsInteger()
                   : Db->First("SELECT COALESCE(MAX(TSK_ID), 0) FROM TBLtask")->at(0).AsInteger();
}

void TTransac::VerifieActe(TBaseProduction& Db) {
  const std::string& T = TypeTransac;
  if (EstDans(T, {"DEB_OF", "DEB_DIV", "FIN_OF", "FIN_DIV", "FIN_AFF", "MAJ_QTE", "ARRIVE", "DEPART", "PAUSE",
                  "DEB_PSE", "FIN_PSE"})) {
    // The operator's row, locked until the transaction ends: his bookings
    // are validated one after the other, whatever the terminal. It is the
    // transaction's first statement, so that the reads below see what the
    // one before committed.
    Verrouille(Db, TSujet::Operateur, IdOperateur);
    VerifiePointage(Db);
    return;
  }
  if (!SurMarque(T) || MarqueActe < 0) return;
  if (T == "TRANSFERT") {
    Verrouille(Db, TSujet::Article, CodeArticle);
    // A stock-out of this lot from this origin queued since the stock was read.
    TKwDbResult Files = Db.Run("SELECT TRSFILE FROM MVAUTOMATE WHERE TRSID > ? AND TRSENTITE = 299", {MarqueActe});
    for (const TKwDbRecord& R : Files.Records()) {
      std::string Texte = R[0].AsText();
      size_t Fin = Texte.find("\r\n");
      if (Fin == std::string::npos) continue;
      std::string Entete = Texte.substr(0, Fin), Article = Texte.substr(Fin + 2);
      if (ExtraitChamp(Entete, ";", 2) == "STKOUTREEL" && ExtraitChamp(Entete, ";", 10) == CodeEmplOrigine &&
          ExtraitChamp(Article, ";", 2) == CodeArticle && ExtraitChamp(Article, ";", 10) == NumLot)
        throw EQrtRefus("Ce lot vient d'être transféré depuis " + CodeEmplOrigine +
                        " sur un autre poste : saisissez de nouveau le lot");
    }
    return;
  }
  Verrouille(Db, TSujet::OF, IdOF);
  if (T == "COPROD") {
    if (Db.First(QrtSelectFirst(Db.Engine(), 1, "ZAT_ID",
                                "FROM TBLresat WHERE ZAT_ID > ? AND ZAT_SCM_ID = ? AND ZAT_OFL_ID = ? AND "
                                "ZAT_ART_ID = ?"),
                 {MarqueActe, IdCodeMvt, IdOperation, IdArticle}))
      throw EQrtRefus("Le co-produit " + CodeArticle + " de l'OF " + NumOF + " vient d'être saisi" + kSaisirOF);
    return;
  }
  // The desktop client's tasks on the OF queued since the OF was read.
  const std::string Prefixe = "CDL_CODE=" + NumOF + "|";
  TKwDbResult Taches =
      Db.Run("SELECT TSK_ACTION, TSK_PARAM FROM TBLtask WHERE TSK_ID > ? AND TSK_USERID = 'DIFF'", {MarqueActe});
  for (const TKwDbRecord& R : Taches.Records()) {
    std::string Action = QrtTrim(R[0].AsText()), Param = R[1].AsText();
    if (Param.compare(0, Prefixe.size(), Prefixe) != 0) continue;
    if (T == "REC_OF" && Action == "OFR")
      throw EQrtRefus("Une réception de l'OF " + NumOF + " vient d'être enregistrée" + kSaisirOF);
    if (T == "RECEPTION_BOBINE" && (Action == "OFR" || Action == "OFSB"))
      throw EQrtRefus("Une production de bobine de l'OF " + NumOF + " vient d'être enregistrée" + kSaisirOF);
    if (T == "MONTAGE_BOBINE" && Action == "OFIB" &&
        Param.find("|LOT_ID=" + std::to_string(IdLot) + "|") != std::string::npos)
      throw EQrtRefus("La bobine " + NumLot + " vient d'être montée sur l'OF " + NumOF + kSaisirOF);
  }
}

void TTransac::VerifiePointage(TBaseProduction& Db) {
  const std::string& T = TypeTransac;
  auto Trouve = [&](TSqlFragment From, const TQrtArgs& P) {
    return Db.First(QrtSelectFirst(Db.Engine(), 1, "ZAT_DATHDEB", From), P);
  };
  if (T == "ARRIVE" || T == "DEPART") {
    auto Present = Trouve(
        "FROM TBLresat WHERE ZAT_COL_ID = ? AND ZAT_ETAT IN ('D', 'P') AND ZAT_SCM_ID = 161 ORDER BY ZAT_ID",
        {IdOperateur});
    if (T == "ARRIVE" && Present) throw EQrtRefus("Vous êtes présent depuis " + (*Present)[0].AsText());
    if (T == "DEPART" && !Present) throw EQrtRefus("Vous n'avez pas pointé votre arrivée");
    return;
  }
  if (T == "PAUSE" || T == "DEB_PSE") {
    if (!Trouve("FROM TBLresat WHERE ZAT_COL_ID = ? AND ZAT_ETAT = 'D'", {IdOperateur}))
      throw EQrtRefus("Vous n'avez pas de pointage en cours");
    return;
  }
  if (T == "FIN_PSE") {
    if (!Trouve("FROM TBLresat WHERE ZAT_COL_ID = ? AND ZAT_ETAT = 'P'", {IdOperateur}))
      throw EQrtRefus("Vous n'avez pas de pause en cours");
    return;
  }
  if (T == "FIN_OF" || T == "FIN_DIV" || T == "FIN_AFF" || T == "MAJ_QTE") {
    // The rows that the end closes (or the quantity correction changes) are
    // still running: another terminal has not ended them meanwhile.
    bool EnCours = Sequence != 0 && T != "MAJ_QTE"
                       ? Trouve("FROM TBLresat WHERE ZAT_SEQU = ? AND ZAT_ETAT = 'D'", {Sequence}).has_value()
                       : Trouve("FROM TBLresat WHERE ZAT_ID = ? AND ZAT_ETAT = 'D'", {IdPointage}).has_value();
    if (!EnCours) throw EQrtRefus("Pas de début trouvé");
    return;
  }
  if (FinAuto == "X") {
    // The running booking that this start ends, as it stands now; a
    // running sequence refuses the start of an OF. A miscellaneous start
    // ends the one the page found, if it still runs.
    if (T == "DEB_OF" || EtatEnCours == "OK") EtatEnCours = CtrlSequenceEnCours();
    if (T == "DEB_OF" && EtatEnCours != "OK" && Sequence != 0) throw EQrtRefus(Message);
    return;
  }
  if (T == "DEB_OF" &&
      Trouve("FROM TBLresat WHERE ZAT_COL_ID = ? AND ZAT_ETAT = 'D' AND ZAT_OFL_ID = ?", {IdOperateur, IdOperation}))
    throw EQrtRefus("ERREUR\r\nVous avez déjà commencé cette opération");
  if (T == "DEB_DIV" &&
      Trouve("FROM TBLresat WHERE ZAT_COL_ID = ? AND ZAT_ETAT = 'D' AND ZAT_CDL_IDOF = 0 AND ZAT_SCM_ID = ?",
             {IdOperateur, IdCodeMvt}))
    throw EQrtRefus("ERREUR\r\nVous avez déjà commencé cette opération diverse");
}

}  // namespace qrt
