// The lots and control reports of the transaction record: the checks of a
// lot number in the production database and in the commercial product, the
// lot and the article an OF leads to, the first child lot of a genealogy,
// the three furnace lane counters, and the open control report of the work
// with its routing operations, its lines and its quantities. Counters and
// report quantities are shared by every terminal: the database makes each
// change in one statement.
#include "MVProd_QRT/server/QrtIni.h"
#include "MVProd_QRT/server/UserSessionUnit.h"
#include "uFunc.h"
#include "uFunc_p.h"

namespace qrt {

bool TTransac::CtrlLot(const std::string& Lot) {
  std::string Num = QrtTrim(Lot);
  auto Db = ConnexionProduction();
  auto Row = Db->First(
      "SELECT L.LOT_ID, L.LOT_NUM, A.ART_ID, A.ART_CODE, A.ART_DESI1, S.SOC_CODE FROM TBLlot L "
      "LEFT JOIN TBLarticle A ON A.ART_ID = L.LOT_ART_ID LEFT JOIN TBLsociete S ON S.SOC_ID = A.ART_SOC_ID "
      "WHERE L.LOT_NUM = ?",
      {Num});
  if (!Row) {
    Message = "Code Lot inconnu";
    return false;
  }
  IdLot = Int((*Row)[0]);
  NumLot = (*Row)[1].AsText();
  IdArticle = Int((*Row)[2]);
  CodeArticle = (*Row)[3].AsText();
  DesiArticle = (*Row)[4].AsText();
  CodeSociete = (*Row)[5].AsText();
  if (UserSession()->isOn("SAISIE MONTAGE BOBINE")) {
    auto Reel = Db->First(QrtSelectFirst(Db->Engine(), 1, "P.WKNUMBOBINEM, P.LONGBOBINEM",
                                         "FROM OPERATIONSTOCK O JOIN ARTICLES A ON A.ARTID = O.ARTID "
                                         "LEFT JOIN PIECEDIVERSLIGNES_P P ON P.PCID = O.PCDID AND P.PLID = O.PLDID "
                                         "WHERE O.OPENUMLOT = ? AND A.ARTCODE = ? ORDER BY O.OPEID"),
                          {Num, CodeArticle});
    if (Reel) {
      NumBobineMere = (*Reel)[0].AsText();
      LongBobineMere = (*Reel)[1].AsFloat();
    }
  }
  return true;
}

bool TTransac::CtrlLotTransfert(const std::string& Lot) {
  std::string Num = QrtTrim(Lot);
  auto Db = ConnexionProduction();
  auto Row = Db->First(QrtSelectFirst(Db->Engine(), 1, "L.ATLNUMLOT, A.ARTID, A.ARTCODE, A.ARTDESIGNATION, S.SOC_CODE",
                                      "FROM ARTLOT L JOIN ARTICLES A ON A.ARTID = L.ARTID "
                                      "LEFT JOIN TBLarticle P ON P.ART_MARTID = A.ARTID "
                                      "LEFT JOIN TBLsociete S ON S.SOC_ID = P.ART_SOC_ID "
                                      "WHERE L.ATLNUMLOT = ? ORDER BY L.ATLID"),
                       {Num});
  if (!Row) {
    Message = "Code Lot transfert inconnu";
    return false;
  }
  NumLot = (*Row)[0].AsText();
  IdArticle = Int((*Row)[1]);  // the commercial product's article
  CodeArticle = (*Row)[2].AsText();
  DesiArticle = (*Row)[3].AsText();
  CodeSociete = (*Row)[4].AsText();
  return true;
}

std::string TTransac::LotDeOF(const std::string& NumeroOF) {
  auto Db = ConnexionProduction();
  auto Row = Db->First(QrtSelectFirst(Db->Engine(), 1, "L.LOT_NUM",
                                      "FROM TBLligcomde C JOIN TBLligmove V ON V.MVL_CDL_IDOF = C.CDL_ID "
                                      "AND V.MVL_SCM_ID = 14 JOIN TBLstkmove S ON S.MVS_MVL_ID = V.MVL_ID "
                                      "JOIN TBLlot L ON L.LOT_ID = S.MVS_LOT_IDSER "
                                      "WHERE C.CDL_SCM_ID = 29 AND C.CDL_CODE = ? ORDER BY V.MVL_ID, S.MVS_ID"),
                       {NumeroOF});
  return Row ? (*Row)[0].AsText() : "";
}

std::string TTransac::ArticleDeOF(const std::string& NumeroOF) {
  auto Db = ConnexionProduction();
  auto Row = Db->First(QrtSelectFirst(Db->Engine(), 1, "A.ART_CODE",
                                      "FROM TBLligcomde C JOIN TBLarticle A ON A.ART_ID = C.CDL_ART_ID "
                                      "WHERE C.CDL_SCM_ID = 29 AND C.CDL_CODE = ? ORDER BY C.CDL_ID"),
                       {NumeroOF});
  return Row ? (*Row)[0].AsText() : "";
}

std::string TTransac::PremierLotFils(int LotId) {
  auto Db = ConnexionProduction();
  TSqlText Sql = Db->Dialect().RecursiveWith() +
      " Liens (NLT_ID, NLT_LOT_IDF) AS (SELECT NLT_ID, NLT_LOT_IDF FROM TBLnomlot WHERE NLT_LOT_IDP = ? "
      "UNION ALL SELECT N.NLT_ID, N.NLT_LOT_IDF FROM TBLnomlot N JOIN Liens P ON N.NLT_LOT_IDP = P.NLT_LOT_IDF) " +
      QrtSelectFirst(Db->Engine(), 1, "L.LOT_NUM",
                     "FROM Liens K JOIN TBLlot L ON L.LOT_ID = K.NLT_LOT_IDF ORDER BY K.NLT_ID");
  auto Row = Db->First(Sql, {LotId});
  return Row ? (*Row)[0].AsText() : "";
}

void TTransac::CompteurSuivant(const std::string& Numero, std::string& Value) {
  Value.clear();
  Message.clear();
  if (Numero != "1" && Numero != "2" && Numero != "3") return;
  // Drawn on a connection of its own: a number given is never given again.
  auto Db = NewConnection();
  if (auto Next = QrtIncrement(*Db, "TBLzzcompteur", "COMPTEUR" + Numero)) Value = std::to_string(*Next);
}

namespace {

// The open report with its routing; the statement ends with the key that
// selects it.
constexpr TSqlFragment ReleveColonnes =
    "SELECT R.CRT_NUMRC, G.CGT_CODE, G.CGT_DESI1, G.CGT_REVIS, G.CGT_ECHANT, G.CGT_QTLOT, G.CGT_FREQ, "
    "R.CRT_ID FROM TBLctreltet R JOIN TBLctgamtet G ON G.CGT_ID = R.CRT_CGT_ID "
    "JOIN TBLcollaborat C ON C.COL_ID = R.CRT_COL_IDR WHERE R.CRT_STAT <> 4 AND ";

}  // namespace

// Copies the report found by Sql into the record; the routing label joins
// its code, designation and revision with Separator.
bool TTransac::ChargeReleve(const TSqlText& Sql, const TQrtArgs& Keys, const char* Separator) {
  auto Row = ConnexionProduction()->First(Sql, Keys);
  if (!Row) {
    Message = "Pas de relevé de controle existant";
    return false;
  }
  NumReleve = (*Row)[0].AsText();
  LibelleGamme = (*Row)[1].AsText() + Separator + (*Row)[2].AsText() + Separator + (*Row)[3].AsText();
  Echantillon = Int((*Row)[4]);
  QteLotGamme = (*Row)[5].AsFloat();
  Frequence = (*Row)[6].AsFloat();
  IdReleve = Int((*Row)[7]);
  return true;
}

bool TTransac::CtrlReleveOF() {
  return ChargeReleve(Joint(ReleveColonnes,
                            "C.COL_ID = ? AND G.CGT_ID = ? AND R.CRT_CDL_IDOF = ? AND R.CRT_OFL_ID = ? "
                            "ORDER BY R.CRT_ID"),
                      {IdOperateur, IdGammeControle, IdOF, IdOperation}, " ");
}

bool TTransac::CtrlReleve(int ReleveId) {
  return ChargeReleve(Joint(ReleveColonnes, "R.CRT_ID = ?"), {ReleveId}, " - ");
}

bool TTransac::ChargeOpeGamme() {
  OpesGamme.clear();
  auto Db = ConnexionProduction();
  TKwDbResult R = Db->Run(
      "SELECT L.CGL_ID, L.CGL_CGT_ID, L.CGL_NUMOP, L.CGL_DESI1, T.CTO_ID, T.CTO_TYPE, T.CTO_DESI1, A.ART_CODE, "
      "A.ART_DESI1, L.CGL_COTEMIN, L.CGL_COTEMAX, L.CGL_COTENOM, T.CTO_ENT_ID, L.CGL_ART_IDC, L.CGL_UNI_ID "
      "FROM TBLctgamlig L JOIN TBLcttypop T ON T.CTO_ID = L.CGL_CTO_ID "
      "LEFT JOIN TBLarticle A ON A.ART_ID = L.CGL_ART_IDC WHERE L.CGL_CGT_ID = ? ORDER BY L.CGL_NUMOP, L.CGL_ID",
      {IdGammeControle});
  if (R.Rows.empty()) {
    Message = "Pas d'opération pour cette gamme";
    return false;
  }
  for (const TKwDbRecord& Row : R.Records()) {
    auto Ope = std::make_unique<TOpeGamme>();
    Ope->IdOpe = Int(Row[0]);
    Ope->IdGamme = Int(Row[1]);
    Ope->NumOpe = Int(Row[2]);
    Ope->Designation = Row[3].AsText();
    Ope->IdTypeControle = Ope->IdTypeControle2 = Int(Row[4]);
    Ope->TypeControle = Ope->TypeControle2 = Int(Row[5]);
    Ope->DesiTypeControle = Row[6].AsText();
    Ope->CodeCalibre = Row[7].AsText();
    Ope->DesiCalibre = Row[8].AsText();
    Ope->CoteMin = Row[9].AsFloat();
    Ope->CoteMax = Row[10].AsFloat();
    Ope->CoteNom = Row[11].AsFloat();
    Ope->IdEnumere = Int(Row[12]);
    Ope->IdArticleControle = Int(Row[13]);
    Ope->IdUnite = Int(Row[14]);
    OpesGamme.push_back({std::to_string(Ope->IdOpe), std::move(Ope)});
  }
  return true;
}

bool TTransac::CtrlLigneReleve(int ReleveId, const TOpeGamme& Ope) {
  auto Db = ConnexionProduction();
  auto Row = Db->First("SELECT CRL_ID FROM TBLctrellig WHERE CRL_CRT_ID = ? AND CRL_NUMOP = ? ORDER BY CRL_ID",
                       {ReleveId, Ope.NumOpe});
  if (!Row) {
    Message = "Pas de ligne pour ce relevé de controle et cette opération";
    return false;
  }
  IdLigneReleve = Int((*Row)[0]);
  return true;
}

bool TTransac::MajReleveQuantites(int ReleveId, double QteControlee) {
  // The additions are made by the server, so that no terminal loses
  // another's; the row stays locked until the new values are read.
  bool Trouve = false;
  EnTransaction([&](TQrtTransactionScope& Transaction) {
    auto Db = ConnexionProduction();
    Db->Run(
        "UPDATE TBLctreltet SET CRT_QTLOT = CASE WHEN CRT_QTLOT = 0 THEN ? ELSE CRT_QTLOT END, "
        "CRT_QTREL = CRT_QTREL + ?, CRT_QTCTR = CRT_QTCTR + ? WHERE CRT_ID = ?",
        {QteLotReleve, QtePro, QteControlee, ReleveId});
    auto Row = Db->First("SELECT CRT_QTREL, CRT_QTCTR FROM TBLctreltet WHERE CRT_ID = ?", {ReleveId});
    Trouve = Row.has_value();
    if (!Trouve) return;
    QteRelevee = (*Row)[0].AsFloat();
    QteAControler = (*Row)[1].AsFloat();
    Transaction.Commit();
  });
  return Trouve;
}

bool TTransac::DeduitQtControle(int ReleveId, double Quantite) {
  bool Trouve = false;
  EnTransaction([&](TQrtTransactionScope& Transaction) {
    auto Db = ConnexionProduction();
    Db->Run("UPDATE TBLctreltet SET CRT_QTCTR = CRT_QTCTR - ? WHERE CRT_ID = ?", {Quantite, ReleveId});
    auto Row = Db->First("SELECT CRT_QTCTR FROM TBLctreltet WHERE CRT_ID = ?", {ReleveId});
    Trouve = Row.has_value();
    if (!Trouve) return;
    QteAControler = (*Row)[0].AsFloat();
    Transaction.Commit();
  });
  return Trouve;
}

}  // namespace qrt
