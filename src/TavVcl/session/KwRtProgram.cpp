// The command line of a generated program and the password of its
// transparent login.
#include "TavVcl/session/KwRtProgram.h"

#include <sys/stat.h>

#include <fstream>
#include <iostream>

#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwList.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/session/KwRtProcs.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

void ReadProgramArguments(const std::vector<std::string>& Arguments, const std::string& ProjectName) {
  for (const std::string& a : Arguments) {
    const size_t p = UpperCase(a).find("/I:");
    if (p == std::string::npos) continue;
    TAVCLIENT_INI = a.substr(p + 3);
    break;
  }
  ParseCommandLine(Arguments);
  if (CommandLine->Values("Project").empty()) CommandLine->SetValue("Project", ProjectName);
  const int password = CommandLine->IndexOfName("Password");
  if (password >= 0) {
    CommandLine->Delete(password);
    Logger()->Error("Session", "Option /Password: refusée (le mot de passe se lit dans /PasswordFile:)");
  }
  for (int i = 0; i < CommandLine->Count(); ++i) {
    const std::string name = CommandLine->Names(i);
    PAR_S.PutItem(name, CommandLine->Values(name));
  }
}

std::string ProgramPassword() {
  const std::string file = CommandLine ? CommandLine->Values("PasswordFile") : std::string();
  if (file.empty()) return std::string();
  std::string line;
  if (file == "-") {
    std::getline(std::cin, line);
  } else {
    struct stat st {};
    if (stat(file.c_str(), &st) != 0)
      throw ETavrixException("Le fichier de mot de passe \"%0:s\" est introuvable.", {file});
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
      throw ETavrixException("Le fichier de mot de passe \"%0:s\" est accessible à d'autres utilisateurs.", {file});
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ETavrixException("Le fichier de mot de passe \"%0:s\" est illisible.", {file});
    std::getline(in, line);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}
