#include "UserSessionUnit.h"

#include <stdexcept>

#include "QrtIni.h"
#include "MVProd_QRT/kit/IWLog.h"

namespace qrt {

const std::vector<TQrtOption>& QrtOptions() {
  static const std::vector<TQrtOption> Options = {
      {"TYPE VALIDATION", "", false},
      {"MODIF POSTE", "NON", true},
      {"SAISIE COPRODUITS", "NON", true},
      {"SAISIE DUREE", "NON", true},
      {"SAISIE PRESENCE", "OUI", true},
      {"MODE SAISIE RC", "OPERATION", false},
      {"ACTIVE SAISIE RC", "NON", false},
      {"SEQUENCE OF", "OUI", false},
      {"VISU QTE", "NON", false},
      {"SAISIE DIVERS", "NON", true},
      {"SAISIE QTE DUREE", "NON", false},
      {"VISU INFO", "NON", false},
      {"SAISIE PAUSE", "OUI", true},
      {"VERIF OPER PRECEDENTE", "NON", false},
      {"SAISIE MOTIF PAUSE", "NON", false},
      {"SAISIE TRANSFERT", "NON", true},
      {"SAISIE QUANTITE TRANSFERT", "NON", false},
      {"SAISIE MONTAGE BOBINE", "NON", true},
      {"AUTORISATION OPERATEUR", "NON", true},
      {"RECEPTION", "NON", true},
      {"SAISIE AFFAIRE", "NON", true},
      {"QVR40", "NON", true},
      {"POSTE DIVERS", "NON", false},
      {"HORLOGE", "NON", true},
      {"QUANTITE OBLIGE", "NON", true},
      {"SAISIE POIDS", "NON", true},
  };
  return Options;
}

std::string QrtIniPath(const std::string& ProgramPath) { return QrtChangeExt(ProgramPath, ".INI"); }

int QrtAttenteVerrou(const TQrtIni& Ini) {
  return Ini.ReadInteger("CONFIG", "ATTENTE VERROU", kAttenteVerrouDefaut, 1, 600);
}

TIWUserSession::TIWUserSession(std::string Path, TLoginThrottle* Throttle, TTerminalPasswords* Passwords)
    : IniPath(std::move(Path)), FThrottle(Throttle), FPasswords(Passwords) {
  TQrtIni Ini(IniPath);
  Connexion = Ini.ReadString("CONFIG", "CONNEXION", "");
  IWLogSecret(Connexion);
  RepEchange = Ini.ReadString("CONFIG", "REP ECHANGE", "");
  RepVerifFour = Ini.ReadString("CONFIG", "REP VERIF FOUR", RepEchange + "/FURNACE_LOAD");
  MvDatabaseName = Ini.ReadString("CONFIG", "MVDATABASENAME", "");
  PasswordHash = Ini.ReadString("CONFIG", "MOT DE PASSE", "");
  try {
    AttenteVerrou = QrtAttenteVerrou(Ini);
  } catch (const std::invalid_argument& E) {
    // The program refuses to start with it; an edit made since leaves the default.
    IWLogError(std::string(E.what()) + " : " + std::to_string(kAttenteVerrouDefaut) + " s");
  }
  for (const TQrtOption& O : QrtOptions()) FOptions[O.Key] = Ini.ReadString("OPTIONS", O.Key, O.Default);
}

const std::string& TIWUserSession::value(const std::string& Key) const {
  auto It = FOptions.find(Key);
  if (It == FOptions.end()) throw std::invalid_argument("Option inconnue : " + Key);
  return It->second;
}

bool TIWUserSession::Is(const std::string& Key, const char* Word) const {
  const std::string& V = value(Key);
  bool AnyCase = false;
  for (const TQrtOption& O : QrtOptions())
    if (Key == O.Key) AnyCase = O.AnyCase;
  return AnyCase ? QrtUpper(V) == Word : V == Word;
}

bool TIWUserSession::isOn(const std::string& Key) const { return Is(Key, "OUI"); }
bool TIWUserSession::isNon(const std::string& Key) const { return Is(Key, "NON"); }

TIWUserSession* UserSession() {
  TIWSession* S = CurrentSession();
  auto* U = S ? dynamic_cast<TIWUserSession*>(S->Data()) : nullptr;
  if (!U) throw std::logic_error("UserSession() hors d'une requête");
  return U;
}

}  // namespace qrt
