// The compiler runs: compiler lines classified on a case table, a stand-in
// compiler's canned output counted and notified through a build, the
// build log's layout, failed commands, the resource compiler's wait, and
// markers read back from a generated file.
#include <gtest/gtest.h>

#include <filesystem>

#include "BuilderFixture.h"
#include "TavVcl/builder/HvBuilder.h"
#include "platform/os/Files.h"
#include "platform/rtl/SysUtils.h"

namespace fs = std::filesystem;

namespace {

using buildertest::ReadFile;
using buildertest::WriteFile;

TEST(CompilerLines, Classification) {
  struct Case {
    const char* Line;
    TBuildInfo Info;
    const char* File;
    const char* Text;
  } cases[] = {
      {"/out/Demo/UCODfoo.cpp:12:5: error: 'x' was not declared", biError, "UCODfoo.cpp",
       "Erreur: UCODfoo.cpp(12) - 'x' was not declared"},
      {"UMain.cpp:7:1: warning: unused variable 'a' [-Wunused-variable]\r", biWarning, "UMain.cpp",
       "Avertissement: UMain.cpp(7) - unused variable 'a' [-Wunused-variable]"},
      {"/o/UMain.cpp:9: note: declared here", biTip, "UMain.cpp", "Conseil: UMain.cpp(9) - declared here"},
      {"/o/UX.h:1:10: fatal error: y.h: No such file or directory", biError, "UX.h",
       "Fatale: UX.h(1) - y.h: No such file or directory"},
      {"/o/U.cpp:3:2: ERROR: in capitals", biError, "U.cpp", "Erreur: U.cpp(3) - in capitals"},
      {"/o/My Dir/U_a.cpp:4:1: error: x", biError, "U_a.cpp", "Erreur: U_a.cpp(4) - x"},
      // Line 0 is no line; neither are texts without a message kind.
      {"/o/U.cpp:0:1: error: line zero", biNone, "", ""},
      {"In file included from /o/UMain.cpp:3:", biNone, "", ""},
      {"/usr/bin/ld: U.cpp:(.text+0x1a): undefined reference to `f()'", biNone, "", ""},
      {"collect2: error: ld returned 1 exit status", biNone, "", ""},
      {"    7 |   int a;", biNone, "", ""},
      {"", biNone, "", ""},
  };
  for (const Case& c : cases) {
    TCompilerMessage m = ClassifyCompilerLine(c.Line);
    EXPECT_EQ(m.Info, c.Info) << c.Line;
    EXPECT_EQ(m.FileName, c.File) << c.Line;
    EXPECT_EQ(m.Text, c.Text) << c.Line;
  }
  TCompilerMessage p = ClassifyCompilerLine("[2/5] Building CXX object CMakeFiles/Demo.dir/UMain.cpp.o");
  EXPECT_TRUE(p.Progress);
  EXPECT_EQ(p.FileName, "UMain.cpp");
  EXPECT_EQ(p.Info, biNone);
  EXPECT_TRUE(p.Text.empty());
}

class CompilerRun : public buildertest::BuilderTest {
protected:
  void SetUp() override {
    BuilderTest::SetUp();
    AddApp();
  }
  // The build's notifications of compiler messages.
  std::vector<std::string> Messages() const {
    std::vector<std::string> m;
    for (const std::string& e : FEvents)
      if (StartsStr("building", e)) m.push_back(e);
    return m;
  }
  std::shared_ptr<TBuilder> Run(TBuildRequestSet Requests = 0) {
    auto b = std::make_shared<TBuilder>(Context(), FDico.get(), Requests, Recorder());
    b->Tools = TBuilderTools::FromIni(FDir.File("client.ini"));
    b->Build(TVersionInfos{});
    return b;
  }
};

TEST_F(CompilerRun, CannedOutputIsCountedAndNotified) {
  // Two pieces; the second line is cut across them.
  WriteFile(FDir.File("tools/canned.sh"),
            "printf '[1/3] Building CXX object CMakeFiles/Demo.dir/UCODfoo.cpp.o\\n"
            "/out/Demo/UCODfoo.cpp:12:5: err'\nsleep 0.2\n"
            "printf 'or: x was not declared\\n/out/Demo/UCODfoo.cpp:10:1: note: declared here\\n"
            "/out/Demo/UMain.cpp:7: WARNING: unused\\n/out/Demo/UMain.cpp:0:1: error: line zero\\n"
            "In file included from /out/Demo/UMain.cpp:3:\\n"
            "/out/Demo/UCODfoo.cpp:20:3: fatal error: bar.h: No such file or directory\\n'\n");
  WriteFile(FDir.File("tools/code.txt"), "1");
  auto b = Run();
  // The failed build tool's messages are its own: no error is added for
  // its exit code.
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "building none UCODfoo.cpp|",
                            "building error UCODfoo.cpp|Erreur: UCODfoo.cpp(12) - x was not declared",
                            "building tip UCODfoo.cpp|Conseil: UCODfoo.cpp(10) - declared here",
                            "building warning UMain.cpp|Avertissement: UMain.cpp(7) - unused",
                            "building error UCODfoo.cpp|Fatale: UCODfoo.cpp(20) - bar.h: No such file or directory",
                        }));
  EXPECT_EQ(b->ErrorCount(), 2);
  EXPECT_EQ(b->WarningCount(), 1);
  EXPECT_EQ(b->TipCount(), 1);

  // The log: per command, dashes, the command line, the working folder,
  // dashes, then the output as it came.
  TStringList log;
  log.SetText(ReadFile(b->LogFileName()));
  const std::string dashes(63, '-');
  ASSERT_GE(log.Count(), 13);
  std::vector<std::string> head;
  for (int i = 0; i < 12; ++i) head.push_back(log.Get(i));
  EXPECT_EQ(head, (std::vector<std::string>{dashes, "CmdLine :", FTool + " configure", "TavDir :", "", dashes, dashes,
                                             "CmdLine :", FTool + " build Demo -- -k 0", "TavDir :", "", dashes}));
  EXPECT_EQ(log.Get(12), "[1/3] Building CXX object CMakeFiles/Demo.dir/UCODfoo.cpp.o");
  EXPECT_TRUE(ContainsStr(log.Text(), "fatal error: bar.h"));
}

TEST_F(CompilerRun, FailedCommandsWithoutMessagesAreErrors) {
  // Error output and no message: the exit code is reported.
  WriteFile(FDir.File("tools/canned.sh"), "echo 'CMake Error: boom' >&2\n");
  WriteFile(FDir.File("tools/code.txt"), "1");
  auto b = Run();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"building error |Fatale: La commande \"" + FTool +
                                                  "\" s'est terminée avec le code 1."}));
  EXPECT_FALSE(b->Build(TVersionInfos{}));
  EXPECT_TRUE(ContainsStr(ReadFile(b->LogFileName()), "CMake Error: boom"));

  // No output at all: the exit code is reported, and nothing else.
  WriteFile(FDir.File("tools/canned.sh"), "true\n");
  FEvents.clear();
  Run();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"building error |Fatale: La commande \"" + FTool +
                                                  "\" s'est terminée avec le code 1."}));
  // A message written on the error output is read there.
  WriteFile(FDir.File("tools/canned.sh"), "echo '/o/UCODa.cpp:3:1: error: on the error output' >&2\n");
  FEvents.clear();
  EXPECT_EQ(Run()->ErrorCount(), 1);
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{"building error UCODa.cpp|Erreur: UCODa.cpp(3) - on the error output"}));

  // A tool that cannot be started.
  FIni = ReplaceStr(FIni, "{cmake} configure", FDir.File("tools/missing") + " configure");
  FEvents.clear();
  auto c = Run();
  EXPECT_EQ(c->ErrorCount(), 1);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_TRUE(StartsStr("building error |Fatale: ", Messages()[0]));
}

TEST_F(CompilerRun, FullRebuildLibraryAndTheCMakeProject) {
  Run();
  Run(BuildRequest(brConstruct));
  EXPECT_EQ(ReadFile(FDir.File("tools/args.txt")),
            "configure\nbuild Demo -- -k 0\nconfigure\nbuild Demo --clean-first -- -k 0\n");
  // With its code object, the companion library is compiled first.
  DeleteFile(FDir.File("tools/args.txt"));
  AddObject(dcCode, "CODlib");
  Run();
  EXPECT_EQ(ReadFile(FDir.File("tools/args.txt")), "configure\nbuild Demo_lib -- -k 0\nconfigure\nbuild Demo -- -k 0\n");
  std::string lists = ReadFile(Out("CMakeLists.txt"));
  EXPECT_TRUE(ContainsStr(lists, "add_executable(Demo ${TAV_SOURCES})")) << lists;
  EXPECT_TRUE(ContainsStr(lists, "add_library(Demo_lib SHARED ${TAV_LIB_SOURCES})")) << lists;
  EXPECT_TRUE(ContainsStr(lists, "target_link_libraries(Demo PRIVATE \"TavVcl\" \"TavPlatform\" \"TavVclData\" \"TavPlatformBase\")")) << lists;
}

TEST_F(CompilerRun, ResourceCompilerWaitsForItsFileWithATimeOut) {
  auto b = std::make_shared<TBuilder>(Context(), FDico.get(), 0, Recorder());
  fs::create_directories(Out(""));
  EXPECT_THROW(b->BuildResource("UIMGa"), ETavrixException);
  b->Tools.ResourceCompiler = "/bin/true";
  b->Tools.ResourceTimeout = 1;
  try {
    b->BuildResource("UIMGa");
    ADD_FAILURE() << "no time-out";
  } catch (const ETavrixException& e) {
    EXPECT_EQ(std::string(e.what()), "Le fichier de ressources \"" + Out("UIMGa.res") + "\" n'a pas été créé.");
  }
  b->Tools.ResourceCompiler = "touch";
  b->Tools.ResourceCommand = "{rc} {out}{name}.res";
  b->BuildResource("UIMGa");
  EXPECT_TRUE(FileExists(Out("UIMGa.res")));
}

TEST(SourceMarkers, ReadBackUpward) {
  tavtest::TempDir dir;
  WriteFile(dir.File("UCODchif.cpp"),
            "// header\n// {.SRCPOS, #Uses, 0}\n#include \"a.h\"\n#include \"b.h\"\n  //   {.SRCPOS, CalcTotal, 0}\n"
            "{\n\tx();\n// {.SRCPOS, CalcTotal, 4}\n\ty();\n// {.SRCPOS, #VarPrivate, 0}\nint v;\n");
  struct Case {
    int L;
    bool Found;
    const char* Section;
    int Line;
  } cases[] = {
      {4, true, "Uses", 2}, {2, true, "Uses", 0}, {7, true, "CalcTotal", 2},
      {9, true, "CalcTotal", 5}, {11, true, "var (Private)", 1}, {1, false, "", 0},
  };
  for (const Case& c : cases) {
    TSourcePosition p;
    EXPECT_EQ(FindSourcePosition(dir.File("UCODchif.cpp"), c.L, "Demo", p), c.Found) << c.L;
    if (!c.Found) continue;
    EXPECT_EQ(p.CodeObject, "CODchif");
    EXPECT_EQ(p.Section, c.Section) << c.L;
    EXPECT_EQ(p.Line, c.Line) << c.L;
  }
  TSourcePosition p;
  EXPECT_FALSE(FindSourcePosition(dir.File("none.cpp"), 3, "Demo", p));
  // Only the main unit, the library and the code units are code objects;
  // a form's unit holds its code object's text, an action's unit the body.
  for (const auto& [unit, code] : std::vector<std::pair<std::string, std::string>>{
           {"UMain", "CODmain"}, {"umain", "CODmain"}, {"Demo_lib", "CODlib"}, {"UCODchif", "CODchif"},
           {"UFRMart", ""}, {"UACTquit", ""}, {"UTBLart", ""}})
    EXPECT_EQ(UnitToCodeObject(unit, "Demo"), code) << unit;
  TKwDictionary dico;
  auto add = [&](TKwDicoCategory Kind, const std::string& Name, const std::string& Key, const std::string& Parent) {
    auto o = NewDicoObject(&dico, Kind);
    TKwDicoHeader h = o->Header();
    h.Name = Name;
    h.Key = Key;
    h.Parent = Parent;
    o->SetHeader(h);
    dico.AddObject(std::move(o));
  };
  add(dcForm, "FRMart", "Frm00001", "");
  add(dcCode, "CODartform", "Cod00001", "Frm00001");
  add(dcAction, "ACTquit", "Act00001", "");
  add(dcForm, "FRMnocode", "Frm00002", "");
  for (const auto& [unit, object] : std::vector<std::pair<std::string, std::string>>{
           {"UFRMart", "CODartform"}, {"UACTquit", "ACTquit"}, {"UFRMnocode", ""}, {"UCODchif", "CODchif"},
           {"UTBLart", ""}})
    EXPECT_EQ(UnitToDicoObject(unit, "Demo", &dico), object) << unit;
  WriteFile(dir.File("UACTquit.cpp"), "// {.SRCPOS, #Uses, 0}\n#include \"a.h\"\nvoid f()\n"
                                      "// {.SRCPOS, InternalExecute, 0}\n{\n\tg();\n}\n");
  EXPECT_FALSE(FindSourcePosition(dir.File("UACTquit.cpp"), 3, "Demo", p, &dico));
  ASSERT_TRUE(FindSourcePosition(dir.File("UACTquit.cpp"), 6, "Demo", p, &dico));
  EXPECT_EQ(p.CodeObject, "ACTquit");
  EXPECT_EQ(p.Section, "InternalExecute");
  EXPECT_EQ(p.Line, 2);
  EXPECT_FALSE(FindSourcePosition(dir.File("UACTquit.cpp"), 6, "Demo", p)) << "no dictionary, no action";
}

}  // namespace
