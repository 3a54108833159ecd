// The imports of the test benches' quality files: Charpy and tensile
// results found through the OF that carries the test identifier, or by the
// test piece's serial names. A file is archived once one of its lines
// reached an OF or a serial; one that reached none stays for the next run.
#include <filesystem>
#include <mutex>

#include "MVProd_QRT/server/QrtIni.h"
#include "uFunc.h"
#include "uFunc_p.h"
#include "uFuncImport_p.h"

namespace fs = std::filesystem;

namespace qrt {

namespace {

constexpr const char* Aucun = "Aucun fihier XML à traiter";

const std::vector<std::string> ColonnesCharpy = {"IDTESTCHARPY", "DEGCEL", "J1",     "J2",     "J3",
                                                 "JM",           "CHAMP1", "CHAMP2", "CHAMP3", "CHAMP4",
                                                 "CHAMP5",       "CHAMP6", "DATECHARPY"};
const std::vector<std::string> ColonnesTraction = {
    "ID", "RRP1", "RRP2", "RRP3", "RM", "AX", "Z", "REH", "REL", "A", "LE", "LO", "A1", "B",
    "SO", "E", "FM", "RRELAC", "RP1", "RP2", "RP3", "TRELAC", "CLIENT", "MATERIEL", "LONGUEURTRAC",
    "LARGEURTRAC", "BOBINE"};
const std::vector<std::string> ColonnesCommande = {"COMMANDE", "FOURNISSEUR", "REVETEMENT", "DURETE", "DATE"};

// A line without its "''" pairs and "_", cut at ",".
std::vector<std::string> ChampsQualite(std::string Line, size_t Count) {
  for (size_t P; (P = Line.find("''")) != std::string::npos;) Line.erase(P, 2);
  for (size_t P; (P = Line.find('_')) != std::string::npos;) Line.erase(P, 1);
  std::vector<std::string> R;
  for (size_t I = 1; I <= Count; ++I) R.push_back(ExtraitChamp(Line, ",", static_cast<int>(I)));
  return R;
}

// The serial names a test piece may have: P-1 to P-99, PA to PZ, PA1 to PZ5.
std::vector<std::string> Candidats(const std::string& Piece) {
  std::vector<std::string> R;
  for (int N = 1; N <= 99; ++N) R.push_back(Piece + "-" + std::to_string(N));
  for (char L = 'A'; L <= 'Z'; ++L) {
    R.push_back(Piece + L);
    for (char D = '1'; D <= '5'; ++D) R.push_back(Piece + L + D);
  }
  return R;
}

}  // namespace

std::vector<int> TTransac::SeriesCandidates(const std::string& Piece) {
  std::vector<int> Ids;
  auto Db = ConnexionProduction();
  for (const std::string& C : Candidats(Piece)) {
    auto Row = Db->First("SELECT ATSID FROM ARTSERIE WHERE ATSNUMSERIE = ?", {C});
    if (Row) Ids.push_back(Int((*Row)[0]));
  }
  return Ids;
}

void TTransac::ImportQualite(const std::string& SousDossier, bool ParOF, bool Traction, std::string& Status) {
  std::lock_guard<std::mutex> Seul(VerrouImport());
  std::vector<fs::path> Files;
  if (!FichiersImport(SousDossier, ".TXT", Aucun, Status, Files)) return;
  const std::vector<std::string>& Colonnes = Traction ? ColonnesTraction : ColonnesCharpy;
  std::vector<fs::path> Atteints;
  EnTransaction([&](TQrtTransactionScope& Transaction) {
    Atteints.clear();
    std::string Ignore;
    for (const fs::path& F : Files) {
      bool Atteint = false;
      for (const std::string& L : LignesFichier(F.string())) {
        std::vector<std::string> V = ChampsQualite(L, Traction ? 32 : 13);
        auto Ecrit = [&](int Serie, const std::vector<std::pair<const char*, std::string>>& Autres) {
          for (size_t I = 0; I < Colonnes.size(); ++I) MajChampSerieTexte(Colonnes[I], V[I], Ignore, Serie);
          if (Traction)
            for (size_t I = 0; I < ColonnesCommande.size(); ++I)
              MajChampSerieTexte(ColonnesCommande[I], V[27 + I], Ignore, Serie);
          for (const auto& [Colonne, Texte] : Autres) MajChampSerieTexte(Colonne, Texte, Ignore, Serie);
        };
        if (!ParOF) {
          std::vector<int> Series = SeriesCandidates(V[Traction ? 26 : 6]);
          if (V[Traction ? 26 : 6].empty()) Series.clear();
          for (int S : Series)
            Ecrit(S, Traction ? std::vector<std::pair<const char*, std::string>>{{"NUMEPROU", V[26]},
                                                                                 {"SERIETOLEMERE", ""},
                                                                                 {"LOTBRAME", ""}}
                              : std::vector<std::pair<const char*, std::string>>{});
          Atteint = Atteint || !Series.empty();
          continue;
        }
        if (QrtTrim(V[0]).empty()) continue;
        TKwDbResult Rows = ConnexionProduction()->Run(
            Traction
                ? TSqlText(
                      "SELECT A.ATSID, O.CDL_CODE, L.LOT_ID FROM TBLligcomde C "
                      "JOIN TBLligcomde_p P ON P.CLZ_CDL_ID = C.CDL_ID LEFT JOIN TBLligcomde O ON O.CDL_ID = "
                      "C.CDL_CDL_IDOFORI "
                      "LEFT JOIN TBLligmove V ON V.MVL_CDL_IDOF = C.CDL_ID AND V.MVL_SCM_ID = 33 "
                      "LEFT JOIN TBLstkmove S ON S.MVS_MVL_ID = V.MVL_ID LEFT JOIN TBLlot L ON L.LOT_ID = "
                      "S.MVS_LOT_IDSER "
                      "LEFT JOIN ARTSERIE A ON A.ATSNUMSERIE = L.LOT_NUM "
                      "WHERE C.CDL_SCM_ID = 29 AND P.CLZ_CAR03 = ? ORDER BY C.CDL_ID, V.MVL_ID, S.MVS_ID")
                : TSqlText(
                      "SELECT A.ATSID FROM TBLligcomde C JOIN TBLligcomde_p P ON P.CLZ_CDL_ID = C.CDL_ID "
                      "LEFT JOIN TBLligmove V ON V.MVL_CDL_IDOF = C.CDL_ID AND V.MVL_SCM_ID = 33 "
                      "LEFT JOIN TBLstkmove S ON S.MVS_MVL_ID = V.MVL_ID LEFT JOIN TBLlot L ON L.LOT_ID = "
                      "S.MVS_LOT_IDSER "
                      "LEFT JOIN ARTSERIE A ON A.ATSNUMSERIE = L.LOT_NUM "
                      "WHERE C.CDL_SCM_ID = 29 AND P.CLZ_CAR02 = ? ORDER BY C.CDL_ID, V.MVL_ID, S.MVS_ID"),
            {V[0]});
        if (Rows.Rows.empty()) {
          if (Traction)
            Message +=
                (Message.empty() ? "" : "\r\n") + ("Aucun OF affecté au fichier Qualité traction: " + V[0]);
          else
            Message = "Aucun OF affecté au fichier Qualité Charpy: " + V[0];
          continue;
        }
        Atteint = true;
        for (const TKwDbRecord& Row : Rows.Records()) {
          if (Row[0].IsNull()) continue;
          if (!Traction) {
            Ecrit(Int(Row[0]), {{"NUMEPROU", V[6]}});
            continue;
          }
          std::string Origine = Row[1].AsText();
          std::string Brame = PremierLotFils(Int(Row[2]));
          auto Coulee = ConnexionProduction()->First(
              "SELECT OPENUMLOT FROM V_LST_ART_LOT_SERIE_SUIVI WHERE OPENUMSERIE = ? ORDER BY OPENUMLOT",
              {Brame});
          Ecrit(Int(Row[0]), {{"SERIETOLEMERE", LotDeOF(Origine)},
                              {"SERIEBRAME", Brame},
                              {"LOTBRAME", Coulee ? (*Coulee)[0].AsText() : ""},
                              {"ARTTOLETEST", ArticleDeOF(Origine)}});
        }
      }
      if (Atteint) Atteints.push_back(F);
    }
    Transaction.Commit();
  });
  for (const fs::path& F : Atteints) ArchiveImport(F);
}

void TTransac::ImportCharpy(std::string& Status) {
  ImportQualite("CHARPY", true, false, Status);
}
void TTransac::ImportCharpyExterne(std::string& Status) {
  ImportQualite("QUALITE_HORS_MVPROD/CHARPY", false, false, Status);
}
void TTransac::ImportTraction(std::string& Status) {
  ImportQualite("TRACTION", true, true, Status);
}
void TTransac::ImportTractionExterne(std::string& Status) {
  ImportQualite("QUALITE_HORS_MVPROD/TRACTION", false, true, Status);
}

}  // namespace qrt
