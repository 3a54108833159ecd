// The synthesis of the OFs waiting on the plate line ("SYNTHESE"): for each
// OF not closed whose booked slab lot begins with "BF" and whose sales
// order piece is "A", its first operation not yet booked, with the
// programme, the plate dimension, the customer, the deadline, the cast
// number, the test sample and the real dimension and weight of the slab;
// written as a ";" file in Windows-1252 into SYNTHESE of the exchange
// folder. The file is never opened on the server: the page offers it to
// the browser.
#include "MVProd_QRT/server/QrtIni.h"
#include "UFichiers.h"
#include "UTools.h"
#include "uFunc.h"
#include "uFunc_p.h"

namespace qrt {

namespace {

// Each tab follows a ";".
constexpr const char* kEntete =
    "Opération;Programme;Numéro OF;Article Désignation;DIMENSION TOLES;qté lancé;\tClient;Commande;Délai de "
    "livraison;\tDate de lamination;\tNuméro de coulée;\tEPROUVETTE;\tDimension théorique BF (issue de OF);\tPoids";

// The text after the second blank ("" when there are fewer).
std::string ApresDeuxiemeBlanc(const std::string& Text) {
  size_t P = Text.find(' ');
  if (P != std::string::npos) P = Text.find(' ', P + 1);
  return P == std::string::npos ? "" : Text.substr(P + 1);
}

// "dd/mm/yyyy" of a date read from the database: the dictionary's stored
// form "yyyymmdd", or a date column's "yyyy-mm-dd ..."; the text as it is
// when it is neither.
std::string JourDe(const std::string& Value) {
  if (Value.size() == 8 && Value.find_first_not_of("0123456789") == std::string::npos)
    return Value.substr(6, 2) + "/" + Value.substr(4, 2) + "/" + Value.substr(0, 4);
  if (Value.size() < 10 || Value[4] != '-' || Value[7] != '-') return Value;
  return Value.substr(8, 2) + "/" + Value.substr(5, 2) + "/" + Value.substr(0, 4);
}

}  // namespace

void TTransac::Synthese() {
  LignesSynthese.clear();
  auto Db = ConnexionProduction();
  TKwDbResult R = Db->Run(
      "SELECT O.OFL_OPER, P.CLZ_NUM02, C.CDL_CODE, N.NOT_DESI, C.CDL_QTCOM, T.TIE_DESI, C.CDL_CODEORI, "
      "C.CDL_DATNEG, P.CLZ_CAR04, L.LOT_NUM, M.ARTPOIDS, C.CDL_ID "
      "FROM TBLligcomde C "
      "JOIN TBLligof O ON O.OFL_CDL_IDOF = C.CDL_ID AND O.OFL_TPPASS = 0 AND O.OFL_OPER = "
      "(SELECT MIN(F.OFL_OPER) FROM TBLligof F WHERE F.OFL_CDL_IDOF = C.CDL_ID AND F.OFL_TPPASS = 0) "
      "JOIN TBLligmove V ON V.MVL_CDL_IDOF = C.CDL_ID AND V.MVL_SCM_ID = 14 "
      "JOIN TBLstkmove S ON S.MVS_MVL_ID = V.MVL_ID "
      "JOIN TBLlot L ON L.LOT_ID = S.MVS_LOT_IDSER AND L.LOT_NUM LIKE 'BF%' "
      "JOIN PIECEVENTES PV ON PV.PCVNUM = C.CDL_CODEORI AND PV.PICCODE = 'A' "
      "LEFT JOIN TBLligcomde_p P ON P.CLZ_CDL_ID = C.CDL_ID "
      "LEFT JOIN TBLTETNOMENC N ON N.NOT_ID = C.CDL_NOT_ID "
      "LEFT JOIN TBLtiers T ON T.TIE_ID = C.CDL_TIE_ID "
      "LEFT JOIN TBLarticle A ON A.ART_ID = C.CDL_ART_ID "
      "LEFT JOIN ARTICLES M ON M.ARTID = A.ART_MARTID "
      "WHERE C.CDL_SCM_ID = 29 AND C.CDL_ETATOF <> 16 "
      "ORDER BY O.OFL_OPER, C.CDL_CODE, C.CDL_ID");
  LignesSynthese.push_back(kEntete);
  long long Precedent = -1;
  for (const TKwDbRecord& Z : R.Records()) {
    // An OF with several slab movements is listed once.
    long long IdOf = Z[11].AsInteger();
    if (IdOf == Precedent) continue;
    Precedent = IdOf;
    long long Operation = Z[0].AsInteger();
    std::string Dimension = ApresDeuxiemeBlanc(Z[3].AsText());
    auto Coulee = Db->First(QrtSelectFirst(Db->Engine(), 1, "OPENUMLOT",
                                           "FROM V_LST_ART_LOT_SERIE_SUIVI WHERE OPENUMSERIE = ? ORDER BY OPENUMLOT"),
                            {ExtraitChamp(Z[9].AsText(), ".", 2)});
    std::string DimensionReelle, Poids;
    if (Operation == 10) {
      DimensionReelle = Dimension;
      Poids = Z[10].IsNull() ? "" : ReelEnTexte(Z[10].AsFloat());
    } else {
      auto Avant = Db->First(QrtSelectFirst(Db->Engine(), 1, "OFL_COM1, OFL_COM2",
                                            "FROM TBLligof WHERE OFL_CDL_IDOF = ? AND OFL_OPER < ? AND OFL_TPPASS > 0 "
                                            "ORDER BY OFL_OPER DESC"),
                             {IdOf, Operation});
      if (Avant) {
        DimensionReelle = (*Avant)[0].AsText();
        Poids = (*Avant)[1].AsText();
      }
    }
    LignesSynthese.push_back(Champs({Z[0].AsText(), Z[1].AsText(), Z[2].AsText(), Z[3].AsText(), Dimension,
                                     ReelEnTexte(Z[4].AsFloat()), Z[5].AsText(), Z[6].AsText(), JourDe(Z[7].AsText()),
                                     Z[7].AsText(), Coulee ? (*Coulee)[0].AsText() : "", Z[8].AsText(),
                                     DimensionReelle, Poids}));
  }
  std::string Stamp = HorodatageFichier();
  AjouteFichier("SYNTHESE", {"SYNTHESE_", CodeOperateur, "_", Stamp, ".CSV"}, OctetsSynthese());
  FichierSynthese = "SYNTHESE_" + CodeOperateur + "_" + Stamp + ".CSV";
}

std::string TTransac::OctetsSynthese() const {
  std::string Texte;
  for (const std::string& L : LignesSynthese) Texte += L + "\r\n";
  return ToWindows1252(Texte);
}

}  // namespace qrt
