// The generated-file writer: indentation and multi-line texts, the header
// and banners against an expected file, include lists with copy lists, and
// the version resource compiled by the C++ compiler.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "BuilderTestUtil.h"
#include "TestDb.h"
#include "TavVcl/builder/HvProjectBuilder.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/server/KwClientDico.h"
#include "platform/rtl/Exceptions.h"

namespace fs = std::filesystem;

namespace {

using buildertest::ReadFile;
using buildertest::WriteFile;

class BuildCode : public ::testing::Test {
protected:
  void SetUp() override {
    fs::create_directories(FDir.File("out/Demo"));
    WriteFile(FDir.File("client.ini"), "[TavCompiler]\r\nOutputPath=" + FDir.File("out") + "\r\n");
    FDico.ProjectName = "Demo";
    FContext = TBuilderFactory::CreateContext(&FDico, FDir.File("client.ini"), "Demo", "", "");
  }
  std::string Out(const std::string& Name) const { return FContext->OutputPath() + Name; }
  std::unique_ptr<TKwBuildCode> Writer(const std::string& Unit, const std::string& Ext = "h") {
    return std::make_unique<TKwBuildCode>(FContext, &FDico, Unit, Ext);
  }
  // The C++ compiler's verdict on File, with the runtime's header folders
  // as include path (as a generated program is compiled).
  static std::string SyntaxCheck(const std::string& File) {
    std::string cmd = "g++ -std=c++20 -fsyntax-only -x c++";
    for (const char* top : {"src/platform", "src/TavVcl"})
      for (const fs::directory_entry& d : fs::directory_iterator(fs::path(TAV_SOURCE_DIR) / top))
        if (d.is_directory()) cmd += " -I" + d.path().string();
    cmd += " -I" + std::string(TAV_SOURCE_DIR) + "/src " + File + " 2>&1";
    std::string output;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[512];
    while (p && fgets(buf, sizeof buf, p)) output += buf;
    int rc = p ? pclose(p) : -1;
    return rc == 0 ? std::string() : output.empty() ? "failed" : output;
  }
  tavtest::TempDir FDir;
  TKwClientDico FDico;
  IBuilderContextPtr FContext;
};

TEST_F(BuildCode, LinesAndIndentation) {
  auto w = Writer("UDemo");
  const size_t header = w->Lines().size();
  ASSERT_EQ(header, 7u);
  EXPECT_EQ(w->Lines()[4], "// UDemo");
  EXPECT_EQ(w->Lines()[6], "");
  w->IncIndent();
  w->IncIndent();
  w->WriteLine("a");
  w->WriteLine("first\r\nsecond\nthird\r");  // lines as they are, whatever the indentation
  w->WriteFmt("%s = %d;", {"x", 3});
  w->AppendToLastLine(" // set");
  w->DecIndent();
  w->DecIndent();
  w->DecIndent();  // stays at 0
  EXPECT_EQ(w->Indent(), 0);
  w->WriteEmptyLine();
  w->WriteLine("b");
  EXPECT_EQ(std::vector<std::string>(w->Lines().begin() + header, w->Lines().end()),
            (std::vector<std::string>{"\t\ta", "first", "second", "third", "\t\tx = 3; // set", "", "b"}));

  w->SetText("one\r\ntwo");
  EXPECT_EQ(w->Lines(), (std::vector<std::string>{"one", "two"}));
  w->ClearLines();
  EXPECT_THROW(w->AppendToLastLine("x"), EListError);
  w->SaveToFile();
  EXPECT_EQ(w->FileName(), Out("UDemo.h"));
  EXPECT_TRUE(fs::exists(Out("UDemo.h")));
  EXPECT_EQ(fs::file_size(Out("UDemo.h")), 0u);  // the header is gone too
}

TEST_F(BuildCode, UnitMatchesTheExpectedFile) {
  auto obj = NewDicoObject(&FDico, dcCode);
  TKwDicoHeader h = obj->Header();
  h.Name = "CODoutils";
  h.Key = "Cod0001A";
  h.Text3 = "Outils de calcul";
  obj->SetHeader(h);

  auto w = Writer("UCODoutils");
  w->WriteObjectComment(*obj);
  w->WriteUses("KwTools, , <cmath>, UMain.h,UMain_ENU, ");
  w->WriteEmptyLine();
  w->WriteObjectBanner(*obj);
  w->WriteSectionBanner("Procédures privées");
  w->WriteLine("void Calcul()");
  w->WriteLine("{");
  w->IncIndent();
  w->WriteLine("int a = 1;\nint b = 2;");
  w->WriteLine("Total = a + b;");
  w->DecIndent();
  w->WriteLine("}");
  w->SaveToFile();
  EXPECT_EQ(ReadFile(Out("UCODoutils.h")), ReadFile(tavtest::TestDataDir() + "/builder/UCODoutils.h"));
}

TEST_F(BuildCode, CopyListCopiesTheUnitsFilesAndIncludesIt) {
  fs::create_directories(FDir.File("ext"));
  for (const char* name : {"UExt.h", "UExt.cpp", "UExt.~cpp", "UExtra.h", "Other.h"})
    WriteFile(FDir.File(std::string("ext/") + name), name);
  auto w = Writer("UCODa");
  w->WriteUses("KwTools, $" + FDir.File("ext/UExt") + ", $" + FDir.File("ext/UMissing"));
  EXPECT_EQ(std::vector<std::string>(w->Lines().begin() + 7, w->Lines().end()),
            (std::vector<std::string>{"// {.SRCPOS, #Uses, 0}", "#include \"KwTools.h\"", "#include \"UExt.h\"",
                                      "#include \"UMissing.h\""}));
  EXPECT_EQ(ReadFile(Out("UExt.DCX")), FDir.File("ext/UExt.cpp") + "\n" + FDir.File("ext/UExt.h") + "\n");
  EXPECT_EQ(ReadFile(Out("UExt.h")), "UExt.h");
  EXPECT_EQ(ReadFile(Out("UExt.cpp")), "UExt.cpp");
  EXPECT_FALSE(fs::exists(Out("UExt.~cpp")) || fs::exists(Out("UExtra.h")) || fs::exists(Out("Other.h")));
  EXPECT_EQ(ReadFile(Out("UMissing.DCX")), "");  // no file: an empty list and the unit alone

  // A unit kept in the output folder itself is listed, not copied onto itself.
  WriteFile(Out("UHere.h"), "here");
  EXPECT_EQ(w->WriteCopyList(Out("UHere")), "UHere");
  EXPECT_EQ(ReadFile(Out("UHere.DCX")), Out("UHere.h") + "\n");
  EXPECT_EQ(ReadFile(Out("UHere.h")), "here");
  EXPECT_EQ(w->WriteCopyList(Out("UHere")), "UHere");  // again: the list does not list itself
  EXPECT_EQ(ReadFile(Out("UHere.DCX")), Out("UHere.h") + "\n");
}

TEST_F(BuildCode, DefaultIncludeListCompiles) {
  auto w = Writer("UCheck", "cpp");
  w->WriteUses(FContext->UsesExe());
  w->SaveToFile();
  EXPECT_EQ(SyntaxCheck(Out("UCheck.cpp")), "");
}

TEST_F(BuildCode, VersionResourceIsACompiledResourceScript) {
  auto w = Writer("Demo_ver", "cpp");
  w->WriteVersionResource(nullptr, false);
  EXPECT_EQ(w->Lines().size(), 7u);  // no application: nothing

  TKwAppObject app(&FDico);
  app.SetVersionInfos(19, TVersionInfosHelper::New(2, 1, 0, 7));
  PAR_B.PutItem("ModeClient", false);
  w->WriteVersionResource(&app, false);
  w->SaveToFile();
  const std::string text = ReadFile(Out("Demo_ver.cpp"));
  for (const char* line : {"\t\"1 VERSIONINFO\\n\"\n", "\t\"FILEVERSION 2,1,0,7\\n\"\n",
                           "\t\"      VALUE \\\"CompanyName\\\", \\\"Zendova\\\\0\\\"\\n\"\n",
                           "\t\"      VALUE \\\"ProductName\\\", \\\"ERP Hornvel\\\\0\\\"\\n\"\n",
                           "\t\"      VALUE \\\"OriginalFilename\\\", \\\"Demo.exe\\\\0\\\"\\n\"\n",
                           "\t\"      VALUE \\\"Comments\\\", \\\"\\\\0\\\"\\n\"\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << text;
  EXPECT_EQ(SyntaxCheck(Out("Demo_ver.cpp")), "");

  // The library of the main product, built from the studio.
  WriteFile(FDir.File("client.ini"), "[TavCompiler]\r\nOutputPath=" + FDir.File("out") + "\r\n");
  FContext = TBuilderFactory::CreateContext(&FDico, FDir.File("client.ini"), "MvProd", "", "");
  FDico.ProjectName = "MvProd";
  PAR_B.PutItem("ModeClient", true);
  auto lib = Writer("MvProd_lib_ver", "cpp");
  lib->WriteVersionResource(&app, true);
  PAR_B.PutItem("ModeClient", true);
  std::string all;
  for (const std::string& l : lib->Lines()) all += l + "\n";
  EXPECT_NE(all.find("\\\"Mervalto Production\\\\0\\\""), std::string::npos);
  EXPECT_NE(all.find("\\\"MvProd.dll\\\\0\\\""), std::string::npos);
  EXPECT_NE(all.find("\\\"Built from client studio v"), std::string::npos);
}

}  // namespace
