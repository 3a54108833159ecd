// The start of a generated program: its command line read into the client
// .ini file's name, the named options and the global parameters, and the
// password of a transparent login, which never travels on the command line
// (other users read a process's arguments) nor stays in the parameters.
#pragma once

#include <string>
#include <vector>

// TAVCLIENT_INI from the first argument holding "/I:" (case ignored), the
// text after it; then CommandLine from the arguments, "Project" set to
// ProjectName when none was given, and every option but "Password" copied
// into PAR_S. A "/Password:" option is dropped from CommandLine and logged
// as refused: the password comes from ProgramPassword.
void ReadProgramArguments(const std::vector<std::string>& Arguments, const std::string& ProjectName);

// The password of a transparent login: the first line of the file named by
// the option "PasswordFile" ("-": the standard input), a line end and
// nothing else dropped. Empty without the option. Raises ETavrixException
// when the file cannot be read or others than its owner may read or write it.
std::string ProgramPassword();
