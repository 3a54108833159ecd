// Calls into the project's companion library through message 240, as a
// plain user of the project: only what the library's table names is
// called, a library that others may have written is not loaded, and no
// answer names where the server keeps its files.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "TavVcl/server/KwSrvExtend.h"
#include "test_query_fixture.h"

namespace {

using namespace querytest;
namespace fs = std::filesystem;

class ExtendTest : public QueryServerTest {
protected:
  int Call(TKwClientSocket& C, const std::string& Text, std::string& Answer) {
    C.PrepareMessage(CS_EXTEND);
    C.WriteString(Text);
    int r = C.SendMessage();
    Answer = C.ReadString();  // the result's text, or the error's
    return r;
  }
  std::string Library() const { return Projects.Path() + "/" + Project + "/lib/" + Project + "_lib.so"; }
  // The library put in place as an administrator would: the folder and the
  // file the host user's, writable by it alone (the embedded server leaves
  // the process a umask that lets the group write).
  void Install(const std::string& From, const std::string& To) {
    fs::create_directories(fs::path(To).parent_path());
    fs::permissions(fs::path(To).parent_path(), fs::perms(0755));
    fs::copy_file(From, To);
    fs::permissions(To, fs::perms(0755));
  }
  static std::string BuiltLibrary(const char* Name) { return tavtest::TestBinDir() + "/../lib/lib" + Name + ".so"; }
};

TEST_F(ExtendTest, OnlyTheFunctionsOfTheLibrarysTableAreCalled) {
  StartEmbedded();
  auto c = LoggedIn("mmartin");
  std::string answer;
  EXPECT_EQ(Call(*c, "Msg=1051;Func=Echo;Params=x", answer), KW_EXTEND_NOLIBRARY);
  EXPECT_NE(answer.find("lib/" + Project + "_lib.so"), std::string::npos) << answer;
  EXPECT_EQ(answer.find(Projects.Path()), std::string::npos) << answer;

  const std::string lib = Library();
  Install(BuiltLibrary("extend_test_lib"), lib);
  const std::string marker = Projects.File("system-ran");
  struct {
    std::string Text;
    int Result;
    const char* Answer;
  } cases[] = {
      {"Msg=1051;Func=Echo;Params=a;b=c", 0, "echo:a;b=c"},
      {"Msg=1051;Func=Echo;Params=", 0, "echo:"},
      {"Msg=1051;Func=Nothing;Params=x", 0, ""},
      // Exported by the library, or resolved through its handle (libc's),
      // but not in its table.
      {"Msg=1051;Func=Hidden;Params=x", KW_EXTEND_NOFUNCTION, nullptr},
      {"Msg=1051;Func=Twice;Params=x", KW_EXTEND_NOFUNCTION, nullptr},
      {"Msg=1051;Func=system;Params=touch " + marker, KW_EXTEND_NOFUNCTION, nullptr},
      {"Msg=1051;Func=getenv;Params=HOME", KW_EXTEND_NOFUNCTION, nullptr},
      {"Msg=1051;Func=KwLibraryFunctions;Params=x", KW_EXTEND_NOFUNCTION, nullptr},
      {"Msg=1051;Func=Missing;Params=x", KW_EXTEND_NOFUNCTION, nullptr},
      {"Msg=1052;Func=Echo;Params=x", KW_EXTEND_BADREQUEST, nullptr},
      {"Msg=1051;Func=../Echo;Params=x", KW_EXTEND_BADREQUEST, nullptr},
      {"Func=Echo", KW_EXTEND_BADREQUEST, nullptr},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(Call(*c, k.Text, answer), k.Result) << k.Text << " " << answer;
    if (k.Answer) { EXPECT_EQ(answer, k.Answer) << k.Text; }
    EXPECT_EQ(answer.find(Projects.Path()), std::string::npos) << answer;
    if (const char* home = std::getenv("HOME")) { EXPECT_EQ(answer.find(home), std::string::npos) << answer; }
  }
  EXPECT_FALSE(fs::exists(marker));
  // Loaded once: the library stays in use when its file goes.
  fs::remove(lib);
  EXPECT_EQ(Call(*c, "Msg=1051;Func=Echo;Params=again", answer), 0);
  EXPECT_EQ(answer, "echo:again");
  // Only for a logged-in connection.
  auto anonymous = Connect();
  EXPECT_EQ(Call(*anonymous, "Msg=1051;Func=Echo;Params=x", answer), 904);
}

TEST_F(ExtendTest, ALibraryOthersMayWriteIsNotLoaded) {
  StartEmbedded();
  auto c = LoggedIn("mmartin");
  const std::string lib = Library(), folder = fs::path(lib).parent_path().string();
  Install(BuiltLibrary("extend_test_lib"), Projects.File("elsewhere/lib.so"));
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms(0755));
  fs::create_symlink(Projects.File("elsewhere/lib.so"), lib);
  std::string answer;
  EXPECT_EQ(Call(*c, "Msg=1051;Func=Echo;Params=x", answer), KW_EXTEND_NOLIBRARY);
  EXPECT_NE(answer.find("refusée"), std::string::npos) << answer;
  fs::remove(lib);
  Install(BuiltLibrary("extend_test_lib"), lib);
  struct {
    const char* What;
    std::string Path;
    fs::perms Mode;
  } unsafe[] = {
      {"library writable by its group", lib, fs::perms::owner_all | fs::perms::group_write},
      {"library writable by anyone", lib, fs::perms::owner_all | fs::perms::others_write},
      {"folder writable by its group", folder, fs::perms::owner_all | fs::perms::group_all},
      {"folder writable by anyone", folder, fs::perms::owner_all | fs::perms::others_all},
  };
  for (const auto& u : unsafe) {
    const fs::perms kept = fs::status(u.Path).permissions();
    fs::permissions(u.Path, u.Mode);
    EXPECT_EQ(Call(*c, "Msg=1051;Func=Echo;Params=x", answer), KW_EXTEND_NOLIBRARY) << u.What;
    EXPECT_NE(answer.find("refusée"), std::string::npos) << u.What << ": " << answer;
    EXPECT_EQ(answer.find(Projects.Path()), std::string::npos) << answer;
    fs::permissions(u.Path, kept);
  }
  EXPECT_EQ(Call(*c, "Msg=1051;Func=Echo;Params=x", answer), 0) << answer;
  EXPECT_EQ(answer, "echo:x");
}

TEST(ExtendTable, ALibraryWithoutItsOwnTableCallsNothing) {
  void* none = dlopen((tavtest::TestBinDir() + "/../lib/libempty_plugin.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_TRUE(none) << dlerror();
  EXPECT_EQ(KwLibraryFunction(none, "TavCreatePlugin"), nullptr);
  EXPECT_EQ(KwLibraryFunction(none, "system"), nullptr);
  void* lib = dlopen((tavtest::TestBinDir() + "/../lib/libextend_test_lib.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_TRUE(lib) << dlerror();
  ASSERT_NE(KwLibraryFunction(lib, "Echo"), nullptr);
  EXPECT_STREQ(KwLibraryFunction(lib, "Echo")("t"), "echo:t");
  EXPECT_EQ(KwLibraryFunction(lib, "Hidden"), nullptr);
  EXPECT_EQ(KwLibraryFunction(lib, "Twice"), nullptr);
  EXPECT_EQ(KwLibraryFunction(lib, "echo"), nullptr);
  EXPECT_EQ(KwLibraryFunction(nullptr, "Echo"), nullptr);
}

}  // namespace
