// The start of a generated program: the client .ini file from "/I:", the
// options into the global parameters without the password, which comes
// only from a file its owner alone may read (or the standard input).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "TestDb.h"
#include "TavVcl/foundation/KwList.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtProgram.h"
#include "platform/rtl/Classes.h"

namespace {

TEST(ProgramStart, ArgumentsFillTheParametersButNeverThePassword) {
  DoInitialization();
  const std::string saved = TAVCLIENT_INI;
  PAR_S.PutItem("Password", "");
  ReadProgramArguments({"/User:jdupont", "/password:secret", "x/i:/etc/tav.ini", "/I:/second.ini"}, "Demo");
  EXPECT_EQ(TAVCLIENT_INI, "/etc/tav.ini");
  EXPECT_EQ(PAR_S["User"], "jdupont");
  EXPECT_EQ(PAR_S["Project"], "Demo");
  EXPECT_EQ(PAR_S["Password"], "");
  EXPECT_EQ(CommandLine->IndexOfName("Password"), -1);
  ReadProgramArguments({"/Project:MVPROD"}, "Demo");
  EXPECT_EQ(PAR_S["Project"], "MVPROD");
  TAVCLIENT_INI = saved;
}

TEST(ProgramStart, PasswordOnlyFromAFileOfItsOwner) {
  DoInitialization();
  tavtest::TempDir dir;
  const std::string file = dir.File("pw");
  std::ofstream(file) << "s3cret\r\nnext line\n";
  ReadProgramArguments({}, "Demo");
  EXPECT_EQ(ProgramPassword(), "");
  ReadProgramArguments({"/PasswordFile:" + file}, "Demo");
  chmod(file.c_str(), 0644);
  EXPECT_THROW(ProgramPassword(), ETavrixException);
  chmod(file.c_str(), 0600);
  EXPECT_EQ(ProgramPassword(), "s3cret");
  ReadProgramArguments({"/PasswordFile:" + dir.File("missing")}, "Demo");
  EXPECT_THROW(ProgramPassword(), ETavrixException);
}

}  // namespace
