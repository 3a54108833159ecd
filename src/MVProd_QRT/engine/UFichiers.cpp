// The exchange files: stamps, name checks, encodings, whole-file writes.
#include "UFichiers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "MVProd_QRT/kit/IWSession.h"
#include "MVProd_QRT/server/QrtIni.h"

namespace qrt {

std::string HorodatageFichier() {
  auto Now = std::chrono::system_clock::now();
  std::time_t T = std::chrono::system_clock::to_time_t(Now);
  int Ms = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Now.time_since_epoch()).count() % 1000);
  std::tm L{};
  localtime_r(&T, &L);
  char Buffer[32];
  std::snprintf(Buffer, sizeof Buffer, "%04d%02d%02d%02d%02d%02d%02d", L.tm_year + 1900, L.tm_mon + 1, L.tm_mday,
                L.tm_hour, L.tm_min, L.tm_sec, Ms);
  return Buffer;
}

namespace {

const char* const kNonEffectuee = ". L'opération n'a pas été effectuée.";

// The reason of a failed file or folder operation, for the operator.
std::string Raison(int Error) {
  switch (Error) {
    case EACCES:
    case EPERM:
      return "accès refusé";
    case ENOSPC:
    case EDQUOT:
      return "disque plein";
    case EROFS:
      return "disque en lecture seule";
    case EEXIST:
      return "un fichier de ce nom existe déjà";
    case ENOENT:
      return "dossier introuvable";
    case ENOTDIR:
      return "un fichier porte le nom d'un dossier du chemin";
    default:
      return std::strerror(Error);
  }
}

}  // namespace

void PartieNomValide(const std::string& Part) {
  bool Bad = Part.find("..") != std::string::npos;
  for (unsigned char C : Part)
    if (C < 0x20 || C == 0x7F || std::strchr("/\\<>:\"|?*", C)) Bad = true;
  if (Bad)
    throw EIWShownError("Nom de fichier refusé : « " + Part +
                        " » contient un séparateur de dossier, « .. », un caractère de contrôle ou l'un de "
                        "< > : \" | ? *" +
                        kNonEffectuee);
}

void DossierPourFichier(const std::string& Folder) {
  if (::mkdir(Folder.c_str(), 0755) == 0) return;
  int Error = errno;
  struct stat St {};
  if (Error == EEXIST && ::stat(Folder.c_str(), &St) == 0 && S_ISDIR(St.st_mode)) return;
  if (Error == EEXIST) Error = ENOTDIR;
  // Only the last level is made: a missing exchange folder is a setting to mend, not a folder to invent.
  std::string Why =
      Error == ENOENT ? "le dossier d'échange qui doit le contenir est introuvable" : Raison(Error);
  throw EIWShownError("Dossier " + Folder + " non créé : " + Why + kNonEffectuee);
}

std::string EnUtf16LeAvecBom(const std::string& Utf8) {
  std::string R = "\xFF\xFE";
  auto Unit = [&R](unsigned U) {
    R += static_cast<char>(U & 0xFF);
    R += static_cast<char>(U >> 8);
  };
  for (size_t I = 0; I < Utf8.size();) {
    unsigned Cp = Utf8Suivant(Utf8, I);
    if (Cp >= 0x10000) {
      Cp -= 0x10000;
      Unit(0xD800 | (Cp >> 10));
      Unit(0xDC00 | (Cp & 0x3FF));
    } else {
      Unit(Cp);
    }
  }
  return R;
}

std::vector<std::string> CreeDossiersEchange(const std::string& Rep) {
  std::vector<std::string> Faits;
  if (Rep.empty()) return Faits;
  static const char* const Dossiers[] = {
      // written by the validations
      "SYNTHESE", "FURNACE_LOAD", "FURNACE_LOAD/TRAITE",
      // written and read again by the imports, which archive what they read
      "LOCALISATION_AVANT_ROF", "LOCALISATION_AVANT_ROF/Archive", "DIMENSIONS_AVANT_ROF_HL",
      "DIMENSIONS_AVANT_ROF_HL/Archive", "DIMENSIONS_AVANT_ROF_EL", "DIMENSIONS_AVANT_ROF_EL/Archive",
      // read by the imports
      "PRODUCTION", "PRODUCTION/Archive", "CHARPY", "CHARPY/Archive", "TRACTION", "TRACTION/Archive",
      "QUALITE_HORS_MVPROD/CHARPY", "QUALITE_HORS_MVPROD/CHARPY/Archive", "QUALITE_HORS_MVPROD/TRACTION",
      "QUALITE_HORS_MVPROD/TRACTION/Archive"};
  std::vector<std::filesystem::path> Paths{Rep};
  for (const char* D : Dossiers) Paths.push_back(std::filesystem::path(Rep) / D);
  for (const auto& P : Paths) {
    std::error_code Ec;
    if (std::filesystem::is_directory(P, Ec)) continue;
    if (!std::filesystem::create_directories(P, Ec) && !std::filesystem::is_directory(P))
      throw std::runtime_error("Création du dossier d'échange " + P.string() + " impossible : " + Ec.message());
    Faits.push_back(P.string());
  }
  return Faits;
}

void EcritFichierEntier(const std::string& Folder, const std::string& Name, const std::string& Bytes) {
  DossierPourFichier(Folder);
  std::string Path = Folder + "/" + Name;
  std::string Temp = Folder + "/." + Name + ".tmp";
  int Fd = ::open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (Fd < 0)
    throw EIWShownError("Création du fichier " + Path + " impossible : " + Raison(errno) + kNonEffectuee);
  bool Ok = true;
  for (size_t Done = 0; Ok && Done < Bytes.size();) {
    ssize_t N = ::write(Fd, Bytes.data() + Done, Bytes.size() - Done);
    if (N < 0 && errno == EINTR) continue;
    Ok = N > 0;
    if (Ok) Done += static_cast<size_t>(N);
  }
  Ok = ::fsync(Fd) == 0 && Ok;
  Ok = ::close(Fd) == 0 && Ok;
  // link refuses a name that exists: a file already there stays as it is.
  Ok = Ok && ::link(Temp.c_str(), Path.c_str()) == 0;
  int Error = errno;
  ::unlink(Temp.c_str());
  if (!Ok)
    throw EIWShownError("Écriture du fichier " + Path + " impossible : " + Raison(Error) + kNonEffectuee);
}

namespace {

// The "_"-separated field N (from 0) of Name, empty when there are fewer.
std::string ChampNom(const std::string& Name, int N) {
  size_t Start = 0;
  for (int I = 0; I < N; ++I) {
    Start = Name.find('_', Start);
    if (Start == std::string::npos) return "";
    ++Start;
  }
  return Name.substr(Start, Name.find('_', Start) - Start);
}

bool CherchePremier(const std::filesystem::path& Dir, const std::string& NumOF, int Champ, std::string& Nom,
                    std::string& Couloir) {
  std::error_code Ec;
  std::vector<std::string> Noms;
  for (const auto& E : std::filesystem::directory_iterator(Dir, Ec)) {
    std::string N = E.path().filename().string();
    if (!E.is_regular_file(Ec) || N.size() < 4 || QrtUpper(N.substr(N.size() - 4)) != ".XML") continue;
    if (QrtUpper(ChampNom(N, Champ)) == QrtUpper(NumOF)) Noms.push_back(N);
  }
  if (Noms.empty()) return false;
  std::sort(Noms.begin(), Noms.end());
  Nom = Noms.front();
  Couloir = ChampNom(Nom, Champ + 1);
  return true;
}

}  // namespace

bool ChercheFichierFour(const std::string& Folder, const std::string& NumOF, std::string& Nom, std::string& Couloir) {
  if (NumOF.empty()) return false;
  std::filesystem::path Dir(Folder);
  return CherchePremier(Dir, NumOF, 0, Nom, Couloir) || CherchePremier(Dir / "TRAITE", NumOF, 2, Nom, Couloir);
}

std::string MessageDejaTraite(const std::string& NumOF, const std::string& Nom) {
  return "OF : " + NumOF + " DEJA TRAITE\r\nFICHIER TROUVE : " + Nom;
}

}  // namespace qrt
