// The start of the desktop client before its main window: the client .ini
// file named on the command line, the options copied into the parameters,
// the pre-login step (refused while the updater installs files) and the
// session's login.
#pragma once

#include <functional>
#include <string>
#include <vector>

// The updater holds this mutex while it replaces the client's files.
inline constexpr const char* kClientUpdateMutex = "HornvelClientUpdate_Mutex";

// The client .ini file named by the first argument holding "IniFile=" or
// "/I:" (case ignored): the rest of that argument. False (Path untouched)
// when no argument names one.
bool ClientIniFromArguments(const std::vector<std::string>& Arguments, std::string& Path);

// The pre-login step: sets SITALL, F4SITMS_DISABLED and the login caption;
// false, after the self-closing message, while the updater's mutex exists.
bool InitApplication0();

// The session of the program: TAVCLIENT_INI and the logger's configuration
// from the command line, the options into PAR_S ("Project" MVProd unless
// given), the pre-login step, then the login, transparent when a user and
// the password of /PasswordFile: are given, else through the dialog, and
// the dictionary's launch; USERNAME becomes the login's name. 0: a session is open; -1: the pre-login step
// refused; else the login's result.
int MvOpenSession(const std::vector<std::string>& Arguments);

// The login itself (the run time's OpenSession unless replaced, for tests).
extern std::function<int(const std::string& Project, const std::string& User, const std::string& Password)>
    MvLoginHook;
