// The validation of the transaction record (Valide): the steps of each
// transaction kind in their order, on one database connection inside one
// transaction, so that a failing statement leaves none of the kind's rows;
// a transaction that the engine aborts for a lock conflict is run again.
// The booking steps write TBLresat (uFuncPointage.cpp); the end of a pallet
// numbers the OF's lines; transfers, reels and receipts leave import-queue
// and task rows (uFuncTache.cpp).
#include <cmath>
#include <mutex>
#include <stdexcept>

#include "UTools.h"
#include "uFunc.h"
#include "uFunc_p.h"

namespace qrt {

namespace {

bool Dans(double Value, double Max) { return std::isfinite(Value) && Value >= 0 && Value <= Max; }

}  // namespace

void TTransac::VerifieValeurs() const {
  // What is taken from a stock is above 0.
  if ((TypeTransac == "TRANSFERT" && !(QteStock > 0 && Dans(QteStock, kQuantiteMax))) ||
      (TypeTransac == "MONTAGE_BOBINE" && !(QtePro > 0 && Dans(QtePro, kQuantiteMax))))
    throw EIWShownError(IWValeurIncorrecte);
  if (!EstDans(TypeTransac, {"FIN_OF", "MAJ_QTE", "DUREE", "COPROD", "FIN_DIV", "REC_OF", "RECEPTION_BOBINE"}))
    return;
  bool Ok = Dans(QtePro, kQuantiteMax) && Dans(QteReb, kQuantiteMax) && QteReb <= QtePro &&
            Dans(PoidsUnitaire, kPoidsMax) && Dans(Poids, kPoidsMax);
  if (TypeTransac == "DUREE") {
    double Jour = TexteEnDateHeure(DateFin);
    Ok = Ok && TempsPasse > 0 && TempsPasse <= kDureeMax && Jour > 0 && Jour < std::floor(Maintenant()) + 1;
  }
  if (!Ok) throw EIWShownError(IWValeurIncorrecte);
}

void TTransac::Valide() {
  const std::string& T = TypeTransac;
  VerifieValeurs();
  if (T == "IMPORT_FICHIER") {
    // Each import is its own transaction, its files archived once its rows
    // are in: an error stops the run with the earlier imports whole.
    std::string Status;
    for (auto Import : {&TTransac::ImportProduction, &TTransac::ImportCharpy, &TTransac::ImportCharpyExterne,
                        &TTransac::ImportTraction, &TTransac::ImportTractionExterne, &TTransac::ImportDimensionsHL,
                        &TTransac::ImportDimensionsEL, &TTransac::ImportLocalisationAvantROF})
      (this->*Import)(Status);
    return;
  }
  // The search for the slab's furnace-load file and the writing of one are
  // one step for all the terminals: two entries of one slab write one file.
  static std::mutex EntreesFour;
  std::unique_lock<std::mutex> Four(EntreesFour, std::defer_lock);
  if (T == "ENTREE_FOUR") {
    Four.lock();
    if (FourDejaCharge()) return;
  }
  // A run that the engine aborts for a lock conflict with another
  // terminal starts again from here, on the record as it was.
  EnTransaction([&](TQrtTransactionScope& Transaction) {
    auto Db = ConnexionProduction();
    FFichiers.clear();
    VerifieActe(*Db);

    if (T == "DEB_OF" || T == "DEB_DIV") Debut();
    if (T == "FIN_OF" || T == "FIN_DIV" || T == "DEPART" || T == "PAUSE" || T == "DEB_PSE" || T == "FIN_AFF")
      Fin();

    if (T == "DEB_AFF") {
      if (Sequence == 0 || DateDebut.empty()) DateDebut = DateHeureEnTexte(Maintenant());
      TKwDbResult Lines = Db->Run(
          "SELECT CDL_CDL_IDPAR FROM TBLligcomde WHERE CDL_ART_IDAFF = ? AND CDL_ETAT IN (1, 2, 4) "
          "AND CDL_SCM_ID = 32 ORDER BY CDL_ID",
          {IdAffaire});
      if (Lines.Rows.empty()) Message = "Pas d'OF lié à cette affaire";
      for (const TKwDbRecord& Line : Lines.Records()) {
        IdOF = Int(Line[0]);
        auto Ope = Db->First(
            QrtSelectFirst(
                Db->Engine(), 1,
                "O.OFL_OPER, O.OFL_DESI, O.OFL_PST_ID, P.PST_CODE, P.PST_DESI, U.UNI_CODE, O.OFL_ID, "
                "O.OFL_QTCOM - O.OFL_QTREC",
                "FROM TBLligof O LEFT JOIN TBLposte P ON P.PST_ID = O.OFL_PST_ID "
                "LEFT JOIN TBLunite U ON U.UNI_ID = O.OFL_UNI_IDTR "
                "WHERE O.OFL_CDL_IDOF = ? ORDER BY O.OFL_OPER"),
            {IdOF});
        if (!Ope) {
          // No row on the operation of another OF: this OF is left out.
          Message = "Opération inconnue";
          continue;
        }
        NumOperation = (*Ope)[0].AsText();
        DesiOperation = (*Ope)[1].AsText();
        IdPoste = Int((*Ope)[2]);
        CodePoste = (*Ope)[3].AsText();
        DesiPoste = (*Ope)[4].AsText();
        CodeUnite = (*Ope)[5].AsText();
        IdOperation = Int((*Ope)[6]);
        QtePro = (*Ope)[7].AsFloat();
        Db->Run(
            "INSERT INTO TBLresat (ZAT_SCM_ID, ZAT_CDL_IDOF, ZAT_OFL_ID, ZAT_COL_ID, ZAT_DATHDEB, "
            "ZAT_PST_ID, "
            "ZAT_ETAT, ZAT_SEQU, ZAT_SOC_ID, ZAT_SIT_ID, ZAT_SITMS, ZAT_ART_ID, ZAT_ART_IDAFF) "
            "VALUES (?, ?, ?, ?, ?, ?, 'D', ?, 1, 1, ?, ?, ?)",
            {IdCodeMvt, IdOF, IdOperation, IdOperateur, DateDebut, IdPoste, Sequence, MasqueSite, IdArticle,
             IdAffaire});
      }
    }

    if (T == "ARRIVE" || T == "FIN_PSE") {
      DateDebut = DateHeureEnTexte(Maintenant());
      if (T == "ARRIVE")
        Db->Run(
            "INSERT INTO TBLresat (ZAT_SCM_ID, ZAT_CDL_IDOF, ZAT_OFL_ID, ZAT_COL_ID, ZAT_DATHDEB, "
            "ZAT_PST_ID, "
            "ZAT_ETAT, ZAT_SEQU, ZAT_SOC_ID, ZAT_SIT_ID, ZAT_SITMS, ZAT_ART_ID) "
            "VALUES (?, ?, ?, ?, ?, ?, 'D', ?, 1, 1, ?, ?)",
            {IdCodeMvt, IdOF, IdOperation, IdOperateur, DateDebut, IdPoste, Sequence, MasqueSite, IdArticle});
      // The suspended rows resume now.
      Db->Run(
          "UPDATE TBLresat SET ZAT_ETAT = 'D', ZAT_DATHDEB = ?, ZAT_TPPASS = 0 WHERE ZAT_COL_ID = ? AND "
          "ZAT_ETAT = 'P'",
          {DateDebut, IdOperateur});
    }

    if (T == "MAJ_QTE")
      Db->Run("UPDATE TBLresat SET ZAT_QPRO = ?, ZAT_QREB = ? WHERE ZAT_ID = ? AND ZAT_ETAT = 'D'",
              {QtePro, QteReb, IdPointage});

    if (T == "COPROD") {
      DateDebut = DateHeureEnTexte(Maintenant());
      Db->Run(
          "INSERT INTO TBLresat (ZAT_SCM_ID, ZAT_CDL_IDOF, ZAT_OFL_ID, ZAT_COL_ID, ZAT_DATHDEB, ZAT_ETAT, "
          "ZAT_ART_ID, "
          "ZAT_QPRO, ZAT_SOC_ID, ZAT_SIT_ID, ZAT_SITMS) VALUES (?, ?, ?, ?, ?, 'F', ?, ?, 1, 1, ?)",
          {IdCodeMvt, IdOF, IdOperation, IdOperateur, DateDebut, IdArticle, QtePro, MasqueSite});
      // The next co-product of the same OF ("Suivant") counts from this one.
      if (MarqueActe >= 0) MarqueActe = DernierIdentifiant(*Db);
    }

    if (T == "DUREE")
      Db->Run(
          "INSERT INTO TBLresat (ZAT_SCM_ID, ZAT_CDL_IDOF, ZAT_OFL_ID, ZAT_COL_ID, ZAT_DATHFIN, ZAT_TPPASS, "
          "ZAT_PST_ID, ZAT_ETAT, ZAT_SEQU, ZAT_SOC_ID, ZAT_SIT_ID, ZAT_SITMS, ZAT_ART_ID, ZAT_QPRO, "
          "ZAT_QREB) "
          "VALUES (?, ?, ?, ?, ?, ?, ?, 'F', ?, 1, 1, ?, ?, ?, ?)",
          {IdCodeMvt, IdOF, IdOperation, IdOperateur, DateFin, TempsPasse, IdPoste, Sequence, MasqueSite,
           IdArticle, QtePro, QteReb});

    // Stock moves go to the commercial product's import queue, the work on
    // OFs to the desktop client's tasks.
    if (T == "TRANSFERT") EcritTransfert();
    if (T == "MONTAGE_BOBINE") EcritTaches({"OFIB"});

    if (T == "FIN_PALETTE")
      Db->Run("UPDATE TBLligcomde SET CDL_NUMPAL = ? WHERE CDL_CODE = ?", {NumPalette + 1, NumOF});

    if (T == "RECEPTION_BOBINE") EcritTaches({"OFR", "OFSB"});
    if (T == "REC_OF") EcritTaches({"OFR"});

    if (T == "ENTREE_FOUR") EntreeFour();
    if (T == "SYNTHESE") Synthese();
    if (T == "HORS_LIGNE") HorsLigne();
    if (T == "LOCALISATION_QVR") EcritLocalisation();

    // The files appear once every statement has run, and go again when the
    // rows do not commit.
    CommitAvecFichiers(Transaction);
  });
}

}  // namespace qrt
