#include "ServerController.h"

#include <stdexcept>

#include "QrtIni.h"
#include "UQRT_Main.h"
#include "UserSessionUnit.h"

namespace qrt {

TIWServerController::TIWServerController(std::string IniPath, TIWClock Clock)
    : FIniPath(std::move(IniPath)), FClock(Clock), FThrottle(Clock) {
  TQrtIni Ini(FIniPath);
  FPasswords = std::make_unique<TTerminalPasswords>(
      Ini.ReadInteger("SERVEUR", "CONTROLES SIMULTANES", TTerminalPasswords::kChecksAtOnce, 1, 64));
  QrtAttenteVerrou(Ini);
}

TIWServerSettings TIWServerController::Settings() const {
  TQrtIni Ini(FIniPath);
  TIWServerSettings S;
  S.Clock = FClock;
  S.Port = 8888;
  S.ThreadPoolSize = 32;
  S.SessionTimeout = std::chrono::minutes(600);
  S.Address = Ini.ReadString("SERVEUR", "ADRESSE", "0.0.0.0");
  // Terminals behind one address (a router of the plant's network) share its cap.
  S.MaxPerAddress = Ini.ReadInteger("SERVEUR", "CONNEXIONS PAR ADRESSE", S.MaxPerAddress, 1, 10000);
  S.CertificateFile = Ini.ReadString("SERVEUR", "CERTIFICAT", "");
  S.KeyFile = Ini.ReadString("SERVEUR", "CLE", "");
  std::string Port = Ini.ReadString("SERVEUR", "PORT", "8888");
  try {
    size_t End = 0;
    S.Port = std::stoi(Port, &End);
    if (End != Port.size() || S.Port < 0 || S.Port > 65535) throw std::out_of_range(Port);
  } catch (const std::exception&) {
    throw std::invalid_argument("[SERVEUR] PORT \"" + Port + "\" : numéro de port attendu");
  }
  return S;
}

void TIWServerController::IWServerControllerBaseNewSession(TIWSession& Session) {
  Session.SetData(std::make_unique<TIWUserSession>(FIniPath, &FThrottle, FPasswords.get()));
  Session.SetMainPage(std::make_unique<TIWQRT_MAIN>(Session));
  // Kept from its login on.
  Session.SetProvisional(true);
}

}  // namespace qrt
