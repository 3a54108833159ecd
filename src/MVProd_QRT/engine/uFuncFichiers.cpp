// The exchange files a validation writes into the exchange folder ([CONFIG]
// REP ECHANGE): the off-line cutting dimensions and the slab locations of a
// serial not yet known, and the off-line cut and slab location steps that
// write them. File names join database values and a time stamp, each part
// checked; the files are written whole once the validation's statements
// have run, and removed when its transaction does not commit.
#include <unistd.h>

#include <stdexcept>

#include "MVProd_QRT/server/QrtIni.h"
#include "MVProd_QRT/server/UserSessionUnit.h"
#include "UFichiers.h"
#include "UTools.h"
#include "uFunc.h"
#include "uFunc_p.h"

namespace qrt {

namespace {


}  // namespace

std::string Champs(const std::vector<std::string>& Values) {
  std::string R;
  for (size_t I = 0; I < Values.size(); ++I) R += (I ? ";" : "") + Values[I];
  return R;
}

void TTransac::AjouteFichier(const std::string& SousDossier, const std::vector<std::string>& PartiesNom,
                             const std::string& Octets) {
  std::string Nom;
  for (const std::string& P : PartiesNom) {
    PartieNomValide(P);
    Nom += P;
  }
  std::string Rep = UserSession()->RepEchange;
  if (Rep.empty())
    throw EIWShownError(
        "Fichier non écrit : [CONFIG] REP ECHANGE est vide, aucun dossier d'échange n'est "
        "configuré. L'opération n'a pas été effectuée.");
  // REP ECHANGE is written with its final separator or without.
  FFichiers.push_back({Rep + (Rep.back() == '/' ? "" : "/") + SousDossier, Nom, Octets});
}

std::vector<std::string> TTransac::EcritFichiers() {
  std::vector<std::string> Ecrits;
  try {
    for (const TFichierEnAttente& F : FFichiers) {
      EcritFichierEntier(F.Dossier, F.Nom, F.Octets);
      Ecrits.push_back(F.Dossier + "/" + F.Nom);
    }
  } catch (...) {
    for (const std::string& E : Ecrits) ::unlink(E.c_str());
    FFichiers.clear();
    throw;
  }
  FFichiers.clear();
  return Ecrits;
}

void TTransac::CommitAvecFichiers(TQrtTransactionScope& Transaction) {
  std::vector<std::string> Ecrits = EcritFichiers();
  try {
    Transaction.Commit();
  } catch (...) {
    for (const std::string& E : Ecrits) ::unlink(E.c_str());
    throw;
  }
}

std::string TTransac::SerieParDefaut() {
  if (FamilleOF == "TOLE") return "BF." + LotDeOF(NumOF) + "." + NumOF;
  return DateHeureEnTexte(Maintenant()).substr(6, 4) + "/" + NumOF;
}

void TTransac::EcritLocalisation() {
  // Without an OF only a known serial is located: an empty OF would key
  // every serial of the year.
  if (QrtTrim(NumOF).empty() && IdSerie == 0)
    throw std::invalid_argument("Localisation sans OF ni numéro de série connu");
  ChargeNomenclatureOF(NumOF);
  auto Textes = [this](int Serie) {
    std::string Status;
    for (const auto& [Colonne, Texte] : {std::pair<const char*, const std::string&>{"LIGNE", Ligne},
                                         {"RANG", Rang},
                                         {"NIVEAU", Niveau},
                                         {"DESTOLEPROD", DesiNomenclature},
                                         {"OPERATEUR", NomOperateur},
                                         {"CDECLIENT", CdeClient}})
      MajChampSerieTexte(Colonne, Texte, Status, Serie);
  };
  auto Fichier = [this] {
    if (NumSerie.empty()) NumSerie = SerieParDefaut();
    AjouteFichier("LOCALISATION_AVANT_ROF", {NumOF, "_", HorodatageFichier(), ".txt"},
                  ToWindows1252(Champs({NumSerie, Ligne, Rang, Niveau, DesiNomenclature, NomOperateur, CdeClient}) +
                                "\r\n"));
  };
  if (NumTole != 0 || IdSerie != 0) {
    if (CtrlNumSerie(NumSerie))
      Textes(IdSerie);
    else
      Fichier();
    return;
  }
  // The serials booked on the OF header line.
  TKwDbResult R = ConnexionProduction()->Run(
      "SELECT A.ATSID FROM TBLligcomde C JOIN TBLligmove V ON V.MVL_CDL_IDOF = C.CDL_ID AND V.MVL_SCM_ID = 33 "
      "JOIN TBLstkmove S ON S.MVS_MVL_ID = V.MVL_ID JOIN TBLlot L ON L.LOT_ID = S.MVS_LOT_IDSER "
      "JOIN ARTSERIE A ON A.ATSNUMSERIE = L.LOT_NUM "
      "WHERE C.CDL_SCM_ID = 29 AND C.CDL_TYPAPPRO <> 1024 AND C.CDL_CODE = ? ORDER BY V.MVL_ID, S.MVS_ID",
      {NumOF});
  for (const TKwDbRecord& Row : R.Records()) {
    IdSerie = Int(Row[0]);
    Textes(IdSerie);
  }
  if (R.Rows.empty()) {
    NumSerie.clear();
    Fichier();
  }
}

void TTransac::UneHeureSurOperation() {
  std::string Kind = TypeTransac;
  IdCodeMvt = 125;
  TypeTransac = "DEB_OF";
  Debut();
  if (RechercheDebut("OPE") != "N") {
    TypeTransac = "FIN_OF";
    Fin();
  }
  TypeTransac = Kind;
}

void TTransac::HorsLigne() {
  if (QrtTrim(NumSerie).empty()) return;
  ChargeNomenclatureOF(NumOF);
  auto Serie = ConnexionProduction()->First("SELECT ATSID FROM ARTSERIE WHERE ATSNUMSERIE = ?", {NumSerie});
  if (Serie) {
    IdSerie = Int((*Serie)[0]);
    std::string Status;
    MajChampSerieNum("LARGEURHL", IdSerie, Status, LargeurHL);
    MajChampSerieNum("LONGUEURHL", IdSerie, Status, LongueurHL);
    MajChampSerieNum("EPAISSEURHL", IdSerie, Status, EpaisseurHL);
    MajChampSerieNum("POIDSREEL", IdSerie, Status, PoidsReelHL);
    MajChampSerieTexte("DESTOLEPROD", DesiNomenclature, Status, IdSerie);
    MajChampSerieTexte("OPERATEUR", NomOperateur, Status, IdSerie);
    MajChampSerieTexte("CDECLIENT", CdeClient, Status, IdSerie);
    MajChampSerieTexte("DATEOXI", Aujourdhui(), Status, IdSerie);
  } else {
    AjouteFichier("DIMENSIONS_AVANT_ROF_HL", {"HorsLigne_", NumOF, "_", HorodatageFichier(), ".txt"},
                  ToWindows1252(Champs({NumSerie, ReelEnTextePoint(LongueurHL), ReelEnTextePoint(LargeurHL),
                                        ReelEnTextePoint(EpaisseurHL), ReelEnTextePoint(PoidsReelHL),
                                        DesiNomenclature, NomOperateur, CdeClient, Aujourdhui()}) +
                                "\r\n"));
  }
  EcritLocalisation();
  UneHeureSurOperation();
}

}  // namespace qrt
