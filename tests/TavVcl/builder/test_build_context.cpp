// The build context read from temp .ini files and the dictionary's
// application object, its log dump, and StrJoin.
#include <gtest/gtest.h>


#include "BuilderTestUtil.h"
#include "TestDb.h"
#include "TavVcl/builder/HvProjectBuilder.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwList.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/server/KwClientDico.h"

namespace {

using buildertest::ReadFile;
using buildertest::WriteFile;

class BuildContext : public ::testing::Test {
protected:
  void SetUp() override { FModeClient = PAR_B.GetItem("ModeClient"); }
  void TearDown() override { PAR_B.PutItem("ModeClient", FModeClient); }
  // A context of project Project over an .ini holding Ini.
  std::shared_ptr<IBuilderContext> Context(const std::string& Ini, const std::string& Project = "Demo",
                                           const std::string& LibraryPath = "", const std::string& BinPath = "") {
    WriteFile(FDir.File("client.ini"), Ini);
    return TBuilderFactory::CreateContext(&FDico, FDir.File("client.ini"), Project, LibraryPath, BinPath);
  }
  TKwAppObject* AddApp() {
    auto app = std::make_unique<TKwAppObject>(&FDico);
    app->SetLoaded(true);
    return static_cast<TKwAppObject*>(FDico.AddObject(std::move(app)));
  }
  tavtest::TempDir FDir;
  TKwClientDico FDico;
  bool FModeClient = false;
};

TEST_F(BuildContext, KeysAndDefaults) {
  auto c = Context(
      "[TavCompiler]\r\nCompilerPath=/opt/tools\r\nOutputPath=/srv/out/\r\nLibraryPath= /lib/a ;;/lib/b/;\r\n"
      "ExternalPackages=p1;;p2;\r\nExternalUses=ExtA; ExtB\r\n[Demo]\r\nLibraryPath=/lib/c\r\n");
  EXPECT_EQ(c->D32Path(), "/opt/tools/");
  EXPECT_EQ(c->OutputPath(), "/srv/out/Demo/");
  EXPECT_EQ(c->OutputBinPath(), "/srv/out/Demo/");
  EXPECT_EQ(c->LibPaths(), (TStringDynArray{"/lib/a/", "/lib/b/", "/lib/c/"}));
  EXPECT_EQ(c->ExternalPackages(), (TStringDynArray{"p1", "p2"}));
  EXPECT_EQ(c->ExternalUses(), (TStringDynArray{"ExtA", "ExtB"}));
  EXPECT_EQ(c->UsesExe(), std::string(DEFAULT_USES) + ", ExtA, ExtB");
  EXPECT_EQ(c->UsesDll(), DEFAULT_USES);
  EXPECT_EQ(c->ProjectName(), "Demo");
  EXPECT_FALSE(c->ManualUses() || c->SqlServerEngine() || c->MainProduct());
  EXPECT_EQ(c->ContextObject(), dynamic_cast<TBuilderContext*>(c.get()));

  // Missing keys: empty texts and lists, the delimiter alone for the tools.
  auto e = Context("[TavCompiler]\r\n");
  EXPECT_EQ(e->D32Path(), "/");
  EXPECT_EQ(e->OutputPath(), "Demo/");
  EXPECT_TRUE(e->LibPaths().empty() && e->ExternalPackages().empty() && e->ExternalUses().empty());
  EXPECT_EQ(e->UsesExe(), std::string(DEFAULT_USES) + ", ");

  // A quoted value is read without its quotes (a folder with blanks).
  EXPECT_EQ(Context("[TavCompiler]\r\nOutputPath=\"/srv/my out\"\r\n")->OutputPath(), "/srv/my out/Demo/");
}

TEST_F(BuildContext, LibraryPathArgumentOnlyWhenItIsAFolder) {
  const std::string ini = "[TavCompiler]\r\nLibraryPath=/from/ini\r\n";
  EXPECT_EQ(Context(ini, "Demo", FDir.File("nowhere"))->LibPaths(), TStringDynArray{"/from/ini/"});
  EXPECT_EQ(Context(ini, "Demo", FDir.Path())->LibPaths(), TStringDynArray{FDir.Path() + "/"});
}

TEST_F(BuildContext, ProjectFlags) {
  struct Case {
    std::string Project, Section;
    bool ModeClient, AutoInc, SqlServer, Main;
  };
  const Case cases[] = {
      {"Demo", "", false, false, false, false},
      {"Demo", "", true, true, false, false},  // AutoIncBuildNumber defaults to ModeClient
      {"Demo", "AutoIncBuildNumber=x\r\n", false, true, false, false},
      {"Demo", "AutoIncBuildNumber=\r\n", true, false, false, false},
      {"Demo", "DataEngine=SqlServer\r\n", false, false, true, false},
      {"Demo", "DataEngine=MYSQL\r\n", false, false, false, false},
      {"mvPROD2", "", false, false, false, true},
      {"MvProduction", "", false, false, false, true},
      {"MvPro", "", false, false, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Project + " / " + k.Section);
    PAR_B.PutItem("ModeClient", k.ModeClient);
    auto c = Context("[TavCompiler]\r\n[" + k.Project + "]\r\n" + k.Section, k.Project);
    EXPECT_EQ(c->AutoIncBuild(), k.AutoInc);
    EXPECT_EQ(c->SqlServerEngine(), k.SqlServer);
    EXPECT_EQ(c->MainProduct(), k.Main);
  }
}

TEST_F(BuildContext, ManualUsesFromTheApplicationOrTheIni) {
  EXPECT_FALSE(Context("[Demo]\r\n")->ManualUses());  // no application: the .ini alone
  EXPECT_TRUE(Context("[Demo]\r\nManualUses=x\r\n")->ManualUses());
  TKwAppObject* app = AddApp();
  EXPECT_FALSE(Context("[Demo]\r\n")->ManualUses());
  app->SetBoolean(18, true);
  EXPECT_TRUE(Context("[Demo]\r\n")->ManualUses());
}

TEST_F(BuildContext, SettersAndErrors) {
  auto c = Context("[TavCompiler]\r\nOutputPath=/out\r\n", "Demo", "", "/bin/over/");
  EXPECT_EQ(c->OutputBinPath(), "/bin/over/");
  c->SetOutputBinPath("");
  EXPECT_EQ(c->OutputBinPath(), "/out/Demo/");
  c->SetAutoIncBuild(true);
  EXPECT_TRUE(c->AutoIncBuild());

  try {
    TBuilderFactory::CreateContext(nullptr, FDir.File("client.ini"), "Demo", "", "");
    FAIL();
  } catch (const ETavrixException& e) {
    EXPECT_STREQ(e.what(), "Dictionary not assigned.");
  }
  try {
    TBuilderFactory::CreateContext(&FDico, FDir.File("none.ini"), "Demo", "", "");
    FAIL();
  } catch (const ETavrixException& e) {
    EXPECT_EQ(std::string(e.what()), "File \"" + FDir.File("none.ini") + "\" not found.");
  }
}

TEST_F(BuildContext, DumpWritesOneVerboseLineEach) {
  const std::string log = FDir.File("build.log");
  WriteFile(FDir.File("log.ini"), "[Logger]\r\nEnabled=X\r\nLevel=Verbose\r\nFileName=" + log + "\r\n");
  SetLogConfigFile(FDir.File("log.ini"));
  PAR_B.PutItem("ModeClient", false);
  auto c = Context("[TavCompiler]\r\nCompilerPath=/t\r\nOutputPath=/o\r\nLibraryPath=/a;/b\r\nExternalUses=X\r\n",
                   "Demo");
  c->ContextObject()->DumpContext();
  SetLogConfigFile("");
  Logger();
  // The text of each line of category Build follows its fourth " | ".
  std::vector<std::string> texts;
  std::string written = ReadFile(log), line;
  for (char ch : written) {
    if (ch != '\n') {
      line += ch;
      continue;
    }
    size_t at = 0;
    for (int i = 0; i < 4 && at != std::string::npos; ++i) at = line.find(" | ", at ? at + 3 : 0);
    ASSERT_NE(at, std::string::npos) << line;
    if (line.find("| Build ") != std::string::npos)
      texts.push_back(line.substr(at + 3, line.size() - at - 3 - (line.back() == '\r')));
    line.clear();
  }
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "TBuilderContext {", "    D32Path:          /t/", "    LibPaths:         /a/;/b/",
                       "    OutputPath:       /o/Demo/", "    OutputBinPath:    /o/Demo/", "    ExternalPackages: ",
                       "    ExternalUses:     X", "    ManualUses:       False", "    AutoIncBuild:     False",
                       std::string("    UsesExe:          ") + DEFAULT_USES + ", X",
                       std::string("    UsesDll:          ") + DEFAULT_USES, "    ProjectName:      Demo", "}"}));
}

TEST(BuilderHelper, StrJoin) {
  EXPECT_EQ(TBuilderHelper::StrJoin({}, ";", false), "");
  EXPECT_EQ(TBuilderHelper::StrJoin({"a", "", "b"}, ";", false), "a;;b");
  EXPECT_EQ(TBuilderHelper::StrJoin({"a", "", "b"}, ", ", true), "a, b");
  EXPECT_EQ(TBuilderHelper::StrJoin({"", "a", ""}, ";", true), "a");
  EXPECT_EQ(TBuilderHelper::StrJoin({"", ""}, ";", false), ";");
}

}  // namespace
