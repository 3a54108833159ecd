// The rows the web application leaves for other programs: tasks of the
// desktop client (TBLtask, user "DIFF": "OFIB", "OFR", "OFSB", parameters
// "key=value" joined by "|") and the import queue of the commercial
// product (MVAUTOMATE, a text of ";" fields and CR LF lines); and the stock
// queries on the commercial product's stock view. A code that holds one of
// the texts' separators is refused before any text is built, so that no
// value can shift the fields another program reads.
#include <stdexcept>

#include "UTools.h"
#include "uFunc.h"
#include "uFunc_p.h"

namespace qrt {

void CodeEchangeValide(const std::string& Champ, const std::string& Code) {
  if (Code.find_first_of("|=;\r\n") != std::string::npos)
    throw std::invalid_argument(Champ + " contient un caractère interdit (| = ; ou fin de ligne) : " + Code);
}

std::string HorodatageCourant() {
  std::string T = DateHeureEnTexte(Maintenant());  // dd/mm/yyyy hh:nn:ss
  return JourCourant() + T.substr(11, 2) + T.substr(14, 2) + T.substr(17, 2);
}

namespace {

void InsereTache(TBaseProduction& Db, const std::string& Action, const std::string& Debut,
                 const std::string& Param) {
  if (Action == "OFIB")
    Db.Run(
        "INSERT INTO TBLtask (TSK_USERID, TSK_ACTION, TSK_DATDEB, TSK_SUSPENDED, TSK_PARAM) "
        "VALUES ('DIFF', ?, ?, '', ?)",
        {Action, Debut, Param});
  else
    Db.Run("INSERT INTO TBLtask (TSK_USERID, TSK_ACTION, TSK_DATDEB, TSK_PARAM) VALUES ('DIFF', ?, ?, ?)",
           {Action, Debut, Param});
}

void InsereFileImport(TBaseProduction& Db, const std::string& Texte) {
  Db.Run(
      "INSERT INTO MVAUTOMATE (TRSENTITE, TRSPROFIL, TRSSEPARATEUR, TRSETAT, TRSDELETE, TRSFILE) "
      "VALUES (299, '', 'V', 'I', 'N', ?)",
      {Texte});
}

}  // namespace

std::string TTransac::ParametresTache(const std::string& Action) const {
  CodeEchangeValide("Le numéro d'OF", NumOF);
  if (Action == "OFR")
    return "CDL_CODE=" + NumOF + "|CDL_QTCOM=" + ReelEnTextePoint(QtePro) + "|CDL_QTREB=" + ReelEnTextePoint(QteReb);
  CodeEchangeValide("Le code article", CodeArticle);
  if (Action == "OFSB") return "CDL_CODE=" + NumOF + "|ART_CODE=" + CodeArticle;
  // The mounted lot travels with the requirement, so that the task sets it
  // on the line it creates.
  CodeEchangeValide("Le numéro de lot", NumLot);
  return "CDL_CODE=" + NumOF + "|ART_CODE=" + CodeArticle + "|CDL_QTCOM=" + ReelEnTextePoint(QtePro) +
         "|LOT_ID=" + std::to_string(IdLot) + "|CDL_NUMLOT=" + NumLot;
}

std::string TTransac::TexteTransfert(bool Entree) const {
  for (const auto& [Champ, Code] :
       {std::pair<const char*, const std::string&>{"Le code article", CodeArticle},
        {"Le numéro de lot", NumLot},
        {"L'emplacement d'origine", CodeEmplOrigine},
        {"L'emplacement de destination", CodeEmplDest},
        {"Le code société", CodeSociete},
        {"La date", DateMvt}})
    CodeEchangeValide(Champ, Code);
  std::string Entete = Entree ? "E;STKINREEL;" + DateMvt + ";;;;;Transfert;;;" + CodeEmplDest + ";" + CodeSociete
                              : "E;STKOUTREEL;" + DateMvt + ";;;;;Transfert;;" + CodeEmplOrigine + ";;" + CodeSociete;
  std::string Article = "LA;" + CodeArticle + ";" + ReelEnTexteVirgule(QteStock) + ";;;;;" + DateMvt + ";;" + NumLot +
                        std::string(9, ';');
  return Entete + "\r\n" + Article;
}

void TTransac::EcritTransfert() {
  DateMvt = JourCourant().substr(6, 2) + "/" + JourCourant().substr(4, 2) + "/" + JourCourant().substr(0, 4);
  std::string Sortie = TexteTransfert(false), Entree = TexteTransfert(true);
  auto Db = ConnexionProduction();
  InsereFileImport(*Db, Sortie);
  InsereFileImport(*Db, Entree);
}

void TTransac::EcritTaches(const std::vector<std::string>& Actions) {
  DateDebut = HorodatageCourant();
  std::vector<std::string> Params;
  for (const std::string& A : Actions) Params.push_back(ParametresTache(A));
  auto Db = ConnexionProduction();
  for (size_t I = 0; I < Actions.size(); ++I) InsereTache(*Db, Actions[I], DateDebut, Params[I]);
}

bool TTransac::StockGroupe(const TSqlText& Sql, const TQrtArgs& Keys, bool AvecLot) {
  auto Row = ConnexionProduction()->First(Sql, Keys);
  if (!Row) {
    Message = "Pas de ligne de stock";
    return false;
  }
  if (AvecLot) NumLot = (*Row)[0].AsText();
  QteStock = (*Row)[1].AsFloat();
  return true;
}

namespace {

// The groups by depot, article and lot (a missing lot is the empty lot),
// first by depot; the statement ends with the restriction and the grouping.
constexpr TSqlFragment StockColonnes =
    "SELECT COALESCE(OPENUMLOT, ''), SUM(QUANTITE), DEPID, ARTID FROM V_STOCK_ARTICLES_LOTSERIE WHERE ";
constexpr TSqlFragment StockGroupes = " GROUP BY DEPID, ARTID, COALESCE(OPENUMLOT, '') ORDER BY DEPID, ARTID, 1";

TSqlText StockSql(TSqlFragment Restriction) {
  return TSqlText(StockColonnes) + Restriction + StockGroupes;
}

}  // namespace

bool TTransac::StockArticle(const std::string& Code) {
  return StockGroupe(StockSql("ARTCODE = ?"), {Code}, true);
}

bool TTransac::StockLot(const std::string& Lot) {
  return StockGroupe(StockSql("OPENUMLOT = ?"), {Lot}, false);
}

bool TTransac::StockLotDepot(const std::string& Lot) {
  if (!StockGroupe(StockSql("OPENUMLOT = ? AND DEPID = ?"), {Lot, IdDepotOrigine}, false)) return false;
  // The stock a transfer takes from, as read: what is queued afterwards counts.
  if (TypeTransac == "TRANSFERT") MarqueLecture();
  return true;
}

}  // namespace qrt
