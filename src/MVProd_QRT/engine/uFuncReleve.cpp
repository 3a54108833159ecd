// The rows of a control report: its header per report number, one line per
// control operation of the routing, one row per measured value, and the
// value lists of attribute controls. A header and a line are looked up
// before they are created, so that a page that sends twice makes one.
#include "UTools.h"
#include "uFunc.h"
#include "uFunc_p.h"

namespace qrt {

long long DernierIdentifiant(TBaseProduction& Db) { return Db.LastInsertId(); }

std::string JourCourant() {
  std::string T = DateHeureEnTexte(Maintenant());  // dd/mm/yyyy hh:nn:ss
  return T.substr(6, 4) + T.substr(3, 2) + T.substr(0, 2);
}

std::string HeureCourante() {
  return DateHeureEnTexte(Maintenant()).substr(11, 8);
}

int TTransac::CreeReleve(const std::string& Numero) {
  EnTransaction([&](TQrtTransactionScope& Transaction) {
    auto Db = ConnexionProduction();
    auto Row = Db->First("SELECT CRT_ID FROM TBLctreltet WHERE CRT_NUMRC = ? ORDER BY CRT_ID", {Numero});
    if (Row) {
      IdReleve = Int((*Row)[0]);
    } else {
      Db->Run(
          "INSERT INTO TBLctreltet (CRT_NUMRC, CRT_SOC_ID, CRT_SIT_ID, CRT_SITMS, CRT_COL_IDR, CRT_CDL_IDOF, "
          "CRT_OFL_ID, CRT_ART_ID, CRT_CGT_ID, CRT_STAT, CRT_QTLOT, CRT_DATCRE) "
          "VALUES (?, 1, 1, ?, ?, ?, ?, ?, ?, 2, ?, ?)",
          {Numero, MasqueSite, IdOperateur, IdOF, IdOperation, IdArticle, IdGammeControle, QteLotReleve,
           JourCourant()});
      IdReleve = static_cast<int>(DernierIdentifiant(*Db));
    }
    Transaction.Commit();
  });
  return IdReleve;
}

int TTransac::CreeLigneReleve(int ReleveId, const TOpeGamme& Ope) {
  EnTransaction([&](TQrtTransactionScope& Transaction) {
    auto Db = ConnexionProduction();
    auto Row =
        Db->First("SELECT CRL_ID FROM TBLctrellig WHERE CRL_CRT_ID = ? AND CRL_NUMOP = ? ORDER BY CRL_ID",
                  {ReleveId, Ope.NumOpe});
    if (Row) {
      IdLigneReleve = Int((*Row)[0]);
    } else {
      Db->Run(
          "INSERT INTO TBLctrellig (CRL_USERSTAMP, CRL_REPPLAN, CRL_SOC_ID, CRL_SIT_ID, CRL_SITMS, "
          "CRL_CRT_ID, "
          "CRL_LIGN, CRL_NUMPCE, CRL_ART_IDC, CRL_COTEMAX, CRL_COTEMIN, CRL_COTENOM, CRL_CTO_ID, CRL_DESI1, "
          "CRL_NUMOP, CRL_CGL_ID, CRL_UNI_ID) VALUES ('ZZZ', '', 1, 1, ?, ?, 0, 0, ?, ?, ?, ?, ?, ?, ?, ?, "
          "?)",
          {MasqueSite, IdReleve, Ope.IdArticleControle, Ope.CoteMax, Ope.CoteMin, Ope.CoteNom,
           Ope.IdTypeControle, Ope.Designation, Ope.NumOpe, Ope.IdOpe, Ope.IdUnite});
      IdLigneReleve = static_cast<int>(DernierIdentifiant(*Db));
    }
    Transaction.Commit();
  });
  return IdLigneReleve;
}

int TTransac::CreeMesure(int LigneId, const std::string& Mesure, const std::string& Notes, int NumPiece,
                         int Resultat) {
  EnTransaction([&](TQrtTransactionScope& Transaction) {
    auto Db = ConnexionProduction();
    Db->Run(
        "INSERT INTO TBLctrelmes (CRM_USERSTAMP, CRM_SOC_ID, CRM_SIT_ID, CRM_SITMS, CRM_CRL_ID, CRM_DATMES, "
        "CRM_HEUMES, CRM_NUMPCE, CRM_MESURE, CRM_NOTES, CRM_MEMO, CRM_RESULT) "
        "VALUES ('ZZZ', 1, 1, ?, ?, ?, ?, ?, ?, ?, '', ?)",
        {MasqueSite, LigneId, JourCourant(), HeureCourante(), NumPiece, Mesure, Notes, Resultat});
    IdLigneReleve = static_cast<int>(DernierIdentifiant(*Db));
    Transaction.Commit();
  });
  return IdLigneReleve;
}

std::unique_ptr<std::vector<TTypeControle>> TTransac::ListeEnumeres(int EnumereId) {
  auto Db = ConnexionProduction();
  TKwDbResult R = Db->Run(
      "SELECT ENU_ID, ENU_DESI1, ENU_INT1, ENU_RANG FROM TBLenumeres WHERE ENU_ENT_ID = ? ORDER BY ENU_DESI1",
      {EnumereId});
  if (R.Rows.empty()) return nullptr;
  auto List = std::make_unique<std::vector<TTypeControle>>();
  for (const TKwDbRecord& Row : R.Records()) List->push_back({Int(Row[0]), Row[1].AsText(), Int(Row[2]), Int(Row[3])});
  return List;
}

}  // namespace qrt
