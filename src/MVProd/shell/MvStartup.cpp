// The program block of the desktop client and its session: the command
// line, the pre-login step, the login and the main window's loop.
#include "MVProd/shell/MvStartup.h"

#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/session/KwMainHook.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtProgram.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/Forms.h"
#include "platform/os/NamedLocks.h"
#include "platform/rtl/SysUtils.h"

std::function<int(const std::string&, const std::string&, const std::string&)> MvLoginHook;

bool ClientIniFromArguments(const std::vector<std::string>& Arguments, std::string& Path) {
  for (const std::string& a : Arguments) {
    const std::string upper = UpperCase(a);
    for (const char* key : {"INIFILE=", "/I:"}) {
      const size_t p = upper.find(key);
      if (p == std::string::npos) continue;
      Path = a.substr(p + std::char_traits<char>::length(key));
      return true;
    }
  }
  return false;
}

bool InitApplication0() {
  PAR_I.PutItem("SITALL", -1);
  PAR_B.PutItem("F4SITMS_DISABLED", true);
  LOGIN_CAPTION = "MERVALTO Production 2021";
  if (!TNamedMutex::Exists(kClientUpdateMutex)) return true;
  MsgTempo("", "L'application est en cours de mise à jour !", 3500);
  return false;
}

int MvOpenSession(const std::vector<std::string>& Arguments) {
  // The run time reads "/I:" only; "IniFile=" names the file as well, and
  // the first argument naming one wins.
  ReadProgramArguments(Arguments, "MVProd");
  ClientIniFromArguments(Arguments, TAVCLIENT_INI);
  SetLogConfigFile(TAVCLIENT_INI);
  if (!InitApplication0()) return -1;
  // An error that no screen handled is shown to the user in a box (and
  // logged), never on standard output alone.
  Application->OnException = [](TObject*, const std::exception& E) {
    Logger()->Error("Exception", E.what());
    if (MsgUIDisabled()) return;
    try {
      MsgError(E.what());
    } catch (...) {
      // A box that cannot be shown leaves the log line.
    }
  };
  if (FDesignSession) return 0;
  std::string password;
  try {
    password = ProgramPassword();
  } catch (const std::exception& E) {
    Logger()->Error("Session", E.what());
    return KW_LOGIN_CANCELLED;
  }
  const std::string project = PAR_S.GetItem("Project"), user = PAR_S.GetItem("User");
  const int result = MvLoginHook ? MvLoginHook(project, user, password) : OpenSession(project, user, password);
  password.assign(password.size(), '\0');
  // The context finds the collaborator by the session's login name, never
  // by a name given on the command line.
  if (result == 0) PAR_S.PutItem("USERNAME", LOGIN_USER);
  try {
    if (result == 0 && !MvLoginHook) LaunchDico();
  } catch (...) {
    // The dictionary serves the report tools only: the start goes on.
  }
  return result;
}
