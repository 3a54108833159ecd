// The imports of the pending files the application left in the exchange
// folder: off-line and on-line dimensions and slab locations, each line
// written onto every serial of the commercial product whose number starts
// with the line's key (the key alone or followed by "-", "/" or "."). A
// file is checked whole before any of its rows is written: a malformed one
// is reported and left in place. The rows of a run commit together, then
// its files move to the folder's Archive under a name that no file there
// has. One run at a time in the process.
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "MVProd_QRT/server/QrtIni.h"
#include "MVProd_QRT/server/UserSessionUnit.h"
#include "UFichiers.h"
#include "uFunc.h"
#include "uFunc_p.h"
#include "uFuncImport_p.h"

namespace fs = std::filesystem;

namespace qrt {

namespace {

// A number with "." (0 when empty); false for another text.
bool Nombre(const std::string& Field, double& Value) {
  std::string T = QrtTrim(Field);
  Value = 0;
  if (T.empty()) return true;
  auto [End, Error] = std::from_chars(T.data(), T.data() + T.size(), Value);
  return Error == std::errc() && End == T.data() + T.size();
}

}  // namespace

std::mutex& VerrouImport() {
  static std::mutex M;
  return M;
}

std::vector<std::string> LignesFichier(const std::string& FileName) {
  std::ifstream In(FileName, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  std::string Text = S.str();
  if (Text.compare(0, 3, "\xEF\xBB\xBF") == 0)
    Text.erase(0, 3);
  else
    Text = FromWindows1252(Text);
  std::vector<std::string> R;
  std::istringstream Lines(Text);
  for (std::string L; std::getline(Lines, L);) {
    if (!L.empty() && L.back() == '\r') L.pop_back();
    R.push_back(L);
  }
  return R;
}

namespace {

std::string Like(const std::string& Key, char Delimiter) {
  std::string R;
  for (char C : Key) {
    if (C == '%' || C == '_' || C == '!' || C == '[') R += '!';
    R += C;
  }
  return R + Delimiter + "%";
}

// One line's values: the key, the numbers, the texts.
struct TLigneImport {
  std::string Cle;
  std::vector<double> Nombres;
  std::vector<std::string> Textes;
};

}  // namespace

void ArchiveImport(const fs::path& File) {
  fs::path Dir = File.parent_path() / "Archive";
  std::string Base = File.stem().string();
  fs::path Target = Dir / (Base + ".old");
  if (::link(File.c_str(), Target.c_str()) != 0) {
    Target = Dir / (Base + "_" + HorodatageFichier() + ".old");
    if (::link(File.c_str(), Target.c_str()) != 0) return;  // read again at the next run
  }
  ::unlink(File.c_str());
}

bool FichiersImport(const std::string& SousDossier, const char* Extension, const char* Aucun, std::string& Status,
                    std::vector<fs::path>& Files) {
  Status.clear();
  fs::path Dir = fs::path(UserSession()->RepEchange) / SousDossier;
  if (!fs::is_directory(Dir)) {
    Status = "Répertoire d'import " + Dir.string() + " non trouvé";
    return false;
  }
  fs::create_directories(Dir / "Archive");
  for (const auto& E : fs::directory_iterator(Dir))
    if (E.is_regular_file() && QrtUpper(E.path().extension().string()) == Extension) Files.push_back(E.path());
  std::sort(Files.begin(), Files.end());
  if (Files.empty()) Status = Aucun;
  return !Files.empty();
}

std::string ValeurBalise(const std::string& Line, const std::string& Ouvrante, const std::string& Fermante) {
  size_t Start = Line.find(Ouvrante);
  if (Start == std::string::npos) return "";
  Start += Ouvrante.size();
  size_t End = Line.find(Fermante);
  if (End == std::string::npos || End < Start) return "";
  return QrtTrim(Line.substr(Start, End - Start));
}

void TTransac::ImportProduction(std::string& Status) {
  std::lock_guard<std::mutex> Seul(VerrouImport());
  std::vector<fs::path> Files;
  if (!FichiersImport("PRODUCTION", ".XML", "Aucun fihier XML à traiter", Status, Files)) {
    if (Status == "Aucun fihier XML à traiter") Init();
    return;
  }
  EnTransaction([&](TQrtTransactionScope& Transaction) {
    std::string Ignore;
    for (const fs::path& F : Files)
      for (const std::string& L : LignesFichier(F.string())) {
        std::string Of = ValeurBalise(L, "<OF>", "</OF>");
        if (!Of.empty()) {
          CtrlOF(Of, "10");
          CtrlOperation("10");
          ChargeNomenclatureOF(Of);
        }
        std::string Id = ValeurBalise(L, "<ID>", "</ID>");
        if (Id.empty()) continue;
        auto Serie = ConnexionProduction()->First("SELECT ATSID FROM ARTSERIE WHERE ATSNUMSERIE = ?", {Id});
        if (Serie) {
          for (const auto& [Balise, Colonne] : {std::pair<const char*, const char*>{"LARGE", "LARGEUR"},
                                                {"LONG", "LONGUEUR"},
                                                {"HAUT", "EPAISSEUR"},
                                                {"POID", "POIDSREEL"}}) {
            double X;
            if (!Nombre(ValeurBalise(L, std::string("<") + Balise + ">", std::string("</") + Balise + ">"),
                        X))
              X = 0;
            if (X != 0) MajChampSerieNum(Colonne, Int((*Serie)[0]), Ignore, X);
          }
        } else if (!NumOF.empty()) {
          std::string Annee = JourCourant().substr(0, 4);
          AjouteFichier(
              "DIMENSIONS_AVANT_ROF_EL", {"EnLigne_", NumOF, "_", HorodatageFichier(), ".txt"},
              ToWindows1252(Annee + "/" + NumOF + ";" + ValeurBalise(L, "<LONG>", "</LONG>") + ";" +
                            ValeurBalise(L, "<LARGE>", "</LARGE>") + ";" +
                            ValeurBalise(L, "<HAUT>", "</HAUT>") + ";" +
                            ValeurBalise(L, "<POID>", "</POID>") + ";" + DesiNomenclature + "\r\n"));
        }
      }
    // The on-line files appear with the rows; then the read files go.
    CommitAvecFichiers(Transaction);
  });
  for (const fs::path& F : Files) ArchiveImport(F);
  Init();
}

std::vector<int> TTransac::SeriesDeCle(const std::string& Key) {
  TKwDbResult R = ConnexionProduction()->Run(
      "SELECT ATSID FROM ARTSERIE WHERE ATSNUMSERIE = ? OR ATSNUMSERIE LIKE ? ESCAPE '!' "
      "OR ATSNUMSERIE LIKE ? ESCAPE '!' OR ATSNUMSERIE LIKE ? ESCAPE '!' ORDER BY ATSID",
      {Key, Like(Key, '-'), Like(Key, '/'), Like(Key, '.')});
  std::vector<int> Ids;
  for (const TKwDbRecord& Row : R.Records()) Ids.push_back(Int(Row[0]));
  return Ids;
}

void TTransac::ImportFichiers(const std::string& SousDossier, const char* Aucun,
                              const std::vector<std::string>& ColonnesNombres,
                              const std::vector<std::string>& ColonnesTextes, const std::vector<size_t>& Coupes,
                              const std::vector<std::string>& TextesVides, std::string& Status) {
  std::lock_guard<std::mutex> Seul(VerrouImport());
  std::vector<fs::path> Files;
  if (!FichiersImport(SousDossier, ".TXT", Aucun, Status, Files)) return;
  // Every file is read and checked before the rows are written.
  std::vector<std::pair<fs::path, std::vector<TLigneImport>>> Lus;
  for (const fs::path& F : Files) {
    std::vector<TLigneImport> Valeurs;
    std::string Erreur;
    int N = 0;
    for (const std::string& L : LignesFichier(F.string())) {
      ++N;
      TLigneImport V;
      V.Cle = ExtraitChamp(L, ";", 1);
      if (QrtTrim(V.Cle).empty()) continue;
      int Field = 2;
      for (size_t I = 0; I < ColonnesNombres.size(); ++I, ++Field) {
        double X;
        if (!Nombre(ExtraitChamp(L, ";", Field), X) && Erreur.empty())
          Erreur = "ligne " + std::to_string(N) + ", champ " + std::to_string(Field);
        V.Nombres.push_back(X);
      }
      for (size_t I = 0; I < ColonnesTextes.size(); ++I, ++Field) {
        std::string T = ExtraitChamp(L, ";", Field);
        if (I < Coupes.size() && Coupes[I]) T = Gauche(T, Coupes[I]);
        if (T.empty() && I < TextesVides.size()) T = TextesVides[I];
        V.Textes.push_back(T);
      }
      Valeurs.push_back(std::move(V));
    }
    if (!Erreur.empty()) {
      Message += (Message.empty() ? "" : "\r\n") + ("Fichier " + F.filename().string() +
                                                    " non importé, laissé en place : " + Erreur);
      continue;
    }
    Lus.emplace_back(F, std::move(Valeurs));
  }

  EnTransaction([&](TQrtTransactionScope& Transaction) {
    std::string Ignore;
    for (const auto& [F, Valeurs] : Lus)
      for (const TLigneImport& V : Valeurs)
        for (int Serie : SeriesDeCle(V.Cle)) {
          for (size_t I = 0; I < ColonnesNombres.size(); ++I)
            MajChampSerieNum(ColonnesNombres[I], Serie, Ignore, V.Nombres[I]);
          for (size_t I = 0; I < ColonnesTextes.size(); ++I)
            MajChampSerieTexte(ColonnesTextes[I], V.Textes[I], Ignore, Serie);
        }
    Transaction.Commit();
  });
  for (const auto& Lu : Lus) ArchiveImport(Lu.first);
}

void TTransac::ImportDimensionsHL(std::string& Status) {
  ImportFichiers("DIMENSIONS_AVANT_ROF_HL", "Aucun fihier TXT à traiter",
                 {"LONGUEURHL", "LARGEURHL", "EPAISSEURHL", "POIDSREEL"}, {"DESTOLEPROD", "OPERATEUR", "CDECLIENT"},
                 {}, {}, Status);
}

void TTransac::ImportDimensionsEL(std::string& Status) {
  ImportFichiers("DIMENSIONS_AVANT_ROF_EL", "Aucun fihier TXT à traiter", {"LONGUEUR", "LARGEUR", "EPAISSEUR", "POIDSREEL"},
                 {"DESTOLEPROD", "OPERATEUR", "CDECLIENT"}, {}, {"0"}, Status);
}

void TTransac::ImportLocalisationAvantROF(std::string& Status) {
  ImportFichiers("LOCALISATION_AVANT_ROF", "Aucun fihier Localisation avant ROF à traiter", {},
                 {"LIGNE", "RANG", "NIVEAU", "DESTOLEPROD", "OPERATEUR", "CDECLIENT"}, {8, 8, 8}, {}, Status);
}

}  // namespace qrt
