// The code checks of the transaction record: each database check opens its
// own connection, runs one SELECT with the keyed code bound, copies the
// first row into the record or leaves its French message; the value checks
// need no database. A database error is not caught here: it ends the page
// event.
#include "MVProd_QRT/server/QrtIni.h"
#include "MVProd_QRT/server/UserSessionUnit.h"
#include "UTools.h"
#include "uFunc.h"
#include "uFunc_p.h"

namespace qrt {

bool TTransac::CtrlCollaborateur(const std::string& Code) {
  Message.clear();
  Sequence = 0;
  auto Row = ConnexionProduction()->First(
      "SELECT COL_ID, COL_PRENOM, COL_NOM, COL_FINAUTO FROM TBLcollaborat "
      "WHERE COL_CODE = ? AND COL_TIE_ID = 0 AND COL_DELETED <> 'X' AND COL_LOGNAME = ''",
      {Code});
  if (!Row) {
    Message = "Code non trouvé";
    return false;
  }
  CodeOperateur = Code;
  IdOperateur = Int((*Row)[0]);
  NomOperateur = (*Row)[1].AsText() + " " + (*Row)[2].AsText();
  FinAuto = (*Row)[3].AsText();
  return true;
}

namespace {

// The article (or job, of type 8) of code Code, trimmed, with its company:
// ART_CODE, ART_ID, ART_DESI1, SOC_CODE.
std::optional<TKwDbRecord> ArticleDeSociete(const std::string& Code, bool Affaire) {
  auto Db = ConnexionProduction();
  if (Affaire)
    return Db->First(
        "SELECT ART_CODE, ART_ID, ART_DESI1, SOC_CODE FROM TBLarticle LEFT JOIN TBLsociete ON SOC_ID = "
        "ART_SOC_ID "
        "WHERE ART_TYPE = 8 AND ART_CODE = ?",
        {QrtTrim(Code)});
  return Db->First(
      "SELECT ART_CODE, ART_ID, ART_DESI1, SOC_CODE FROM TBLarticle LEFT JOIN TBLsociete ON SOC_ID = "
      "ART_SOC_ID "
      "WHERE ART_CODE = ?",
      {QrtTrim(Code)});
}

}  // namespace

bool TTransac::CtrlArticle(const std::string& Code) {
  auto Row = ArticleDeSociete(Code, false);
  if (!Row) {
    Message = "Code Article inconnu";
    return false;
  }
  CodeArticle = (*Row)[0].AsText();
  IdArticle = Int((*Row)[1]);
  DesiArticle = (*Row)[2].AsText();
  CodeSociete = (*Row)[3].AsText();
  return true;
}

bool TTransac::CtrlAffaire(const std::string& Code) {
  auto Row = ArticleDeSociete(Code, true);
  if (!Row) {
    Message = "Code Affaire inconnu";
    return false;
  }
  CodeAffaire = (*Row)[0].AsText();
  IdAffaire = Int((*Row)[1]);
  DesiAffaire = (*Row)[2].AsText();
  CodeSociete = (*Row)[3].AsText();
  return true;
}

bool TTransac::CtrlCodeArticle(const std::string& Code) {
  Message.clear();
  Sequence = 0;
  auto Row =
      ConnexionProduction()->First("SELECT ART_ID, ART_DESI1 FROM TBLarticle WHERE ART_CODE = ?", {Code});
  if (!Row) {
    Message = "Code non trouvé";
    return false;
  }
  CodeArticle = Code;
  IdArticle = Int((*Row)[0]);
  DesiArticle = (*Row)[1].AsText();
  return true;
}

bool TTransac::CtrlProgramme(const std::string& Programme) {
  Message.clear();
  std::optional<long long> Numero = NumeroProgramme(Programme);
  std::optional<TKwDbRecord> Row;
  if (Numero)
    Row = ConnexionProduction()->First(
        "SELECT CLZ_NUM02, COUNT(*) FROM TBLligcomde_p WHERE CLZ_NUM02 = ? GROUP BY CLZ_NUM02", {*Numero});
  if (!Row) {
    Message = "CPas d'OFs encours pour ce programme";
    return false;
  }
  NumProgramme = Programme;
  return true;
}

bool TTransac::CtrlNumSerie(const std::string& Serie) {
  Message.clear();
  auto Row = ConnexionProduction()->First(
      "SELECT S.ATSID, S.ARTID, A.ARTCODE, A.ARTDESIGNATION, P.LIGNE, P.RANG, P.NIVEAU "
      "FROM ARTSERIE S LEFT JOIN ARTSERIE_P P ON P.ATSID = S.ATSID LEFT JOIN ARTICLES A ON A.ARTID = S.ARTID "
      "WHERE S.ATSNUMSERIE = ?",
      {Serie});
  if (!Row) {
    Message = "Numéro de série non trouvé";
    return false;
  }
  IdSerie = Int((*Row)[0]);
  IdArticle = Int((*Row)[1]);
  CodeArticle = (*Row)[2].AsText();
  DesiArticle = (*Row)[3].AsText();
  if (TypeTransac == "VISU_LOCALISATION_QVR") {
    Ligne = (*Row)[4].AsText();
    Rang = (*Row)[5].AsText();
    Niveau = (*Row)[6].AsText();
    if (Ligne.empty() && Rang.empty() && Niveau.empty()) Message = "Numéro de série pas localisé";
  }
  return true;
}

namespace {

// The movement code "ATE_" + Code that bookings or movements may use.
std::optional<TKwDbRecord> CodeMouvement(const std::string& Code) {
  return ConnexionProduction()->First(
      "SELECT SCM_ID, SCM_CODE, SCM_DESI, SCM_QTEOBLIG FROM TBLsyscodmov "
      "WHERE SCM_CODE = ? AND (SCM_SAISAT = 'X' OR SCM_DFMMOV = 'X')",
      {"ATE_" + Code});
}

}  // namespace

bool TTransac::CtrlCodeMvt(const std::string& Code) {
  Message.clear();
  auto Row = CodeMouvement(Code);
  if (!Row) {
    Message = "Code inconnu";
    return false;
  }
  IdCodeMvt = Int((*Row)[0]);
  CodeDivers = (*Row)[1].AsText();
  DesiDivers = (*Row)[2].AsText();
  QteObligatoire = (*Row)[3].AsText();
  return true;
}

bool TTransac::CtrlCodePause(const std::string& Code) {
  Message.clear();
  auto Row = CodeMouvement(Code);
  if (!Row) {
    Message = "Code inconnu";
    return false;
  }
  IdCodeMvt = Int((*Row)[0]);
  CodeDivers = (*Row)[1].AsText();
  DesiPause = (*Row)[2].AsText();
  return true;
}

bool TTransac::CtrlPoste(const std::string& Code) {
  Message.clear();
  auto Db = ConnexionProduction();
  // The workstation and whether the operator is authorised on it, at once.
  auto Row = Db->First(
      "SELECT P.PST_ID, P.PST_CODE, P.PST_DESI, C.CPS_PST_ID FROM TBLposte P "
      "LEFT JOIN TBLcolpst C ON C.CPS_PST_ID = P.PST_ID AND C.CPS_COL_ID = ? WHERE P.PST_CODE = ?",
      {IdOperateur, Code});
  if (!Row) {
    Message = "Poste inconnu";
    return false;
  }
  IdPoste = Int((*Row)[0]);
  CodePoste = (*Row)[1].AsText();
  DesiPoste = (*Row)[2].AsText();
  bool Authorised = !(*Row)[3].IsNull();
  if (!Authorised && UserSession()->isOn("AUTORISATION OPERATEUR")) {
    Message = "Opérateur non autorisé sur ce poste";
    return false;
  }
  return true;
}

bool TTransac::CtrlLocalisation(const std::string& Code, const std::string& Side) {
  Message.clear();
  auto Row =
      ConnexionProduction()->First("SELECT LOC_CODE, LOC_MID FROM TBLlocalisat WHERE LOC_CODE = ?", {Code});
  if (!Row) {
    Message = "Code Depot inconnu";
    return false;
  }
  if (Side == "O") {
    CodeEmplOrigine = (*Row)[0].AsText();
    IdDepotOrigine = Int((*Row)[1]);
  } else if (Side == "D") {
    CodeEmplDest = (*Row)[0].AsText();
    IdDepotDest = Int((*Row)[1]);
  }
  return true;
}

bool TTransac::CtrlDimensionsBF(const std::string& NumeroOF) {
  Message.clear();
  auto Db = ConnexionProduction();
  auto Row = Db->First(
      QrtSelectFirst(Db->Engine(), 1,
                     "A.ART_CODE, L.LOT_NUM, M.ARTLONGUEUR, M.ARTLARGEUR, M.ARTHAUTEUR, M.ARTPOIDS",
                     "FROM TBLligcomde C JOIN TBLarticle A ON A.ART_ID = C.CDL_ART_ID "
                     "JOIN ARTICLES M ON M.ARTID = A.ART_MARTID JOIN ARTFAMILLES F ON F.AFMID = M.AFMID "
                     "LEFT JOIN TBLligmove V ON V.MVL_CDL_ID = C.CDL_ID "
                     "LEFT JOIN TBLstkmove S ON S.MVS_MVL_ID = V.MVL_ID "
                     "LEFT JOIN TBLlot L ON L.LOT_ID = S.MVS_LOT_IDSER "
                     "WHERE C.CDL_SCM_ID = 30 AND C.CDL_CODE = ? AND F.AFMCODE = 'BRAMEDECOUPE' "
                     "ORDER BY C.CDL_ID"),
      {NumeroOF});
  if (!Row) {
    Message = "Dimensions BF non trouvées";
    return false;
  }
  CartBF = (*Row)[0].AsText();
  NumLotBF = (*Row)[1].AsText();
  Longueur = (*Row)[2].AsFloat();
  Largeur = (*Row)[3].AsFloat();
  Hauteur = (*Row)[4].AsFloat();
  Poids = (*Row)[5].AsFloat();
  return true;
}

bool TTransac::CtrlQuantite(const std::string& Quantite) {
  Message.clear();
  // A decimal number with "." or ","; 0 when the text is not one.
  double Value = IWLitNombre(Quantite, kBornesQuantite).value_or(0);
  if (!(Value > 0) && (UserSession()->isOn("QUANTITE OBLIGE") || QteObligatoire == "X"))
    Message = "Saisie de la Quantité obligatoire";
  return true;
}

bool TTransac::CtrlPosition(const std::string& Position) {
  for (const char* Lane : {"1", "2", "3", "12", "23", "123"})
    if (Position == Lane) {
      Message.clear();
      return true;
    }
  Message = "Valeur incorrecte";
  return false;
}

bool TTransac::CtrlValeurPositive(int Value) {
  if (Value < 0) {
    Message = "Valeur incorrecte";
    return false;
  }
  Message.clear();
  return true;
}

bool TTransac::EstNumerique(const std::string& Text) {
  if (Text.empty()) return false;
  for (char C : Text)
    if (C < '0' || C > '9') return false;
  return true;
}

int TTransac::PositionCoupure(const std::string& Text, int Position) {
  // Positions count characters: the first byte of each.
  std::vector<unsigned char> Chars;
  for (unsigned char C : Text)
    if ((C & 0xC0) != 0x80) Chars.push_back(C);
  if (Position >= static_cast<int>(Chars.size())) return Position;
  for (int I = Position; I >= 1; --I)
    if (Chars[I - 1] <= 32) return I;
  return Position;
}

}  // namespace qrt
