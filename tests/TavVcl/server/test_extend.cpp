// Calls into the project's companion library through message 240.
#include <gtest/gtest.h>

#include <filesystem>

#include "TavVcl/server/KwSrvExtend.h"
#include "test_query_fixture.h"

namespace {

using namespace querytest;

class ExtendTest : public QueryServerTest {
protected:
  int Call(TKwClientSocket& C, const std::string& Text, std::string& Answer) {
    C.PrepareMessage(CS_EXTEND);
    C.WriteString(Text);
    int r = C.SendMessage();
    Answer = C.ReadString();  // the result's text, or the error's
    return r;
  }
};

TEST_F(ExtendTest, CallsTheNamedExportOfTheProjectLibrary) {
  StartEmbedded();
  auto c = LoggedIn();
  std::string answer;
  EXPECT_EQ(Call(*c, "Msg=1051;Func=Echo;Params=x", answer), KW_EXTEND_NOLIBRARY);
  EXPECT_NE(answer.find("_lib.so"), std::string::npos) << answer;

  std::string lib = Projects.Path() + "/" + Project + "/lib/" + Project + "_lib.so";
  std::filesystem::create_directories(std::filesystem::path(lib).parent_path());
  std::filesystem::copy_file(tavtest::TestBinDir() + "/../lib/libextend_test_lib.so", lib);
  struct {
    const char* Text;
    int Result;
    const char* Answer;
  } cases[] = {
      {"Msg=1051;Func=Echo;Params=a;b=c", 0, "echo:a;b=c"},
      {"Msg=1051;Func=Echo;Params=", 0, "echo:"},
      {"Msg=1051;Func=Nothing;Params=x", 0, ""},
      {"Msg=1051;Func=Missing;Params=x", KW_EXTEND_NOFUNCTION, nullptr},
      {"Msg=1052;Func=Echo;Params=x", KW_EXTEND_BADREQUEST, nullptr},
      {"Msg=1051;Func=../Echo;Params=x", KW_EXTEND_BADREQUEST, nullptr},
      {"Func=Echo", KW_EXTEND_BADREQUEST, nullptr},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(Call(*c, k.Text, answer), k.Result) << k.Text << " " << answer;
    if (k.Answer) { EXPECT_EQ(answer, k.Answer) << k.Text; }
  }
  // Loaded once: the library stays in use when its file goes.
  std::filesystem::remove(lib);
  EXPECT_EQ(Call(*c, "Msg=1051;Func=Echo;Params=again", answer), 0);
  EXPECT_EQ(answer, "echo:again");
  // Only for a logged-in connection.
  auto anonymous = Connect();
  EXPECT_EQ(Call(*anonymous, "Msg=1051;Func=Echo;Params=x", answer), 904);
}

}  // namespace
