// The furnace entry of a slab: the values of its furnace-load file (cast
// number, plate dimension, nomenclature quantity, the manufacturing
// tolerances of the order's class, the sequence numbers of its lanes) and
// the file itself, UTF-16 little-endian with its mark, one element a line.
#include "MVProd_QRT/server/QrtIni.h"
#include "MVProd_QRT/server/UserSessionUnit.h"
#include "UFichiers.h"
#include "UTools.h"
#include "uFunc.h"
#include "uFunc_p.h"

namespace qrt {

namespace {

std::string EchappeXml(const std::string& Text) {
  std::string R;
  for (char C : Text) {
    switch (C) {
      case '&': R += "&amp;"; break;
      case '<': R += "&lt;"; break;
      case '>': R += "&gt;"; break;
      case '"': R += "&quot;"; break;
      case '\'': R += "&apos;"; break;
      default: R += C;
    }
  }
  return R;
}

// The first row of a tolerance table of the class beyond Value.
std::string Tolerance(TBaseProduction& Db, TSqlFragment Columns, TSqlFragment Rest, const std::string& Classe, double Value,
                      bool& Found) {
  auto Row = Db.First(QrtSelectFirst(Db.Engine(), 1, Columns, Rest), {Classe, Value});
  if (!Row) {
    Found = false;
    return "";
  }
  return ReelEnTextePoint((*Row)[0].AsFloat()) + " à " + ReelEnTextePoint((*Row)[1].AsFloat());
}

}  // namespace

std::string TTransac::SequenceCouloirs() {
  auto Next = [this](char Lane) {
    std::string V;
    CompteurSuivant(std::string(1, Lane), V);
    return V;
  };
  double Lanes = TexteEnReel(Couloir);
  if (Couloir.empty()) return "";
  if (Lanes < 4) return Next(Couloir[0]);
  if (Lanes > 122 && Couloir.size() >= 3) return Next(Couloir[0]) + "-" + Next(Couloir[1]) + "-" + Next(Couloir[2]);
  return Next(Couloir[0]) + "-" + Next(Couloir.size() > 1 ? Couloir[1] : '0');
}

bool TTransac::FourDejaCharge() {
  std::string Nom, Lane;
  if (!ChercheFichierFour(UserSession()->RepEchange + "/FURNACE_LOAD", NumOF, Nom, Lane)) return false;
  Message = MessageDejaTraite(NumOF, Nom);
  return true;
}

void TTransac::EntreeFour() {
  auto Db = ConnexionProduction();
  auto Coulee = Db->First(QrtSelectFirst(Db->Engine(), 1, "OPENUMLOT",
                                         "FROM V_LST_ART_LOT_SERIE_SUIVI WHERE OPENUMSERIE = ? ORDER BY OPENUMLOT"),
                          {ExtraitChamp(NumLotBF, ".", 2)});
  auto Qualite = Db->First(QrtSelectFirst(Db->Engine(), 1, "ARTSOUSFAMILLE", "FROM ARTICLES WHERE ARTCODE = ?"),
                           {CodeArticle});
  auto Tete = Db->First(
      QrtSelectFirst(Db->Engine(), 1, "P.CLZ_NUM01, N.NOT_DESI, N.NOT_QTLOT, M.ARTHAUTEUR, V.CLASSEMODIF, T.TIRCIBLE1",
                     "FROM TBLligcomde C LEFT JOIN TBLligcomde_p P ON P.CLZ_CDL_ID = C.CDL_ID "
                     "LEFT JOIN TBLTETNOMENC N ON N.NOT_ID = C.CDL_NOT_ID "
                     "LEFT JOIN TBLarticle A ON A.ART_ID = C.CDL_ART_ID LEFT JOIN ARTICLES M ON M.ARTID = A.ART_MARTID "
                     "LEFT JOIN PIECEVENTES S ON S.PCVNUM = C.CDL_CODEORI "
                     "LEFT JOIN PIECEVENTES_P V ON V.PCVID = S.PCVID LEFT JOIN TIERS T ON T.TIRID = S.TIRID "
                     "WHERE C.CDL_SCM_ID = 29 AND C.CDL_TYPAPPRO <> 1024 AND C.CDL_CODE = ? ORDER BY C.CDL_ID"),
      {NumOF});
  std::string Rec, Nombre;
  if (Tete) {
    Rec = (*Tete)[0].AsText();
    Nombre = (*Tete)[2].AsText();
    DesiNomenclature = ExtraitChamp((*Tete)[1].AsText(), " ", 3);
    double LongueurTol = TexteEnReel(ExtraitChamp(QrtUpper(DesiNomenclature), "X", 3)) * QteOF;
    double HauteurArticle = (*Tete)[3].AsFloat();
    std::string Classe = (*Tete)[4].AsText(), Cible = (*Tete)[5].AsText();
    Classe = !Classe.empty() ? Classe.substr(Classe.size() - 1) : !Cible.empty() ? Cible.substr(Cible.size() - 1) : "A";
    bool Found = true;
    std::string E = Tolerance(*Db, "MINIFAB, MAXIFAB",
                              "FROM TBLZZTOLERANCE_EPAISSEUR WHERE CLASSE = ? AND EPAISSEUR > ? ORDER BY EPAISSEUR",
                              Classe, HauteurArticle, Found);
    std::string L = Tolerance(*Db, "MINIFAB, MAXIFAB",
                              "FROM TBLZZTOLERANCE_LONGUEUR WHERE CLASSE = ? AND LONGUEUR > ? ORDER BY LONGUEUR",
                              Classe, LongueurTol, Found);
    std::string W = Tolerance(*Db, "MINIFAB, MAXIFAB",
                              "FROM TBLZZTOLERANCE_LARGEUR WHERE CLASSE = ? AND EPAISSEUR > ? ORDER BY EPAISSEUR",
                              Classe, HauteurArticle, Found);
    if (Found)
      Commentaire = "Tolerance Epaisseur =  " + E + " Longueur = " + L + " Largeur = " + W;
  }
  std::string Sequence = SequenceCouloirs();

  std::string Xml = "<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n<ROOT>\r\n  <BRAME>\r\n";
  for (const auto& [Tag, Text] :
       {std::pair<const char*, std::string>{"CODE", CodeArticle},
        {"ID", NumLotBF},
        {"SEQ", Sequence},
        {"COULOIR", Couloir},
        {"OF", NumOF},
        {"REC", Rec},
        {"HAUT", ReelEnTextePoint(Hauteur)},
        {"LARGE", ReelEnTextePoint(Largeur)},
        {"LONG", ReelEnTextePoint(Longueur)},
        {"POID", ReelEnTextePoint(Poids)},
        {"QUALITE", Qualite ? (*Qualite)[0].AsText() : ""},
        {"COULEE", Coulee ? (*Coulee)[0].AsText() : ""},
        {"TOLE", DesiNomenclature},
        {"NOMBRE", Nombre},
        {"COMMENT", Commentaire}})
    Xml += std::string("    <") + Tag + ">" + EchappeXml(Text) + "</" + Tag + ">\r\n";
  Xml += "  </BRAME>\r\n</ROOT>\r\n";
  AjouteFichier("FURNACE_LOAD", {NumOF, "_", Couloir, "_", Sequence, "_", HorodatageFichier(), ".xml"},
                EnUtf16LeAvecBom(Xml));
  UneHeureSurOperation();
}

}  // namespace qrt
