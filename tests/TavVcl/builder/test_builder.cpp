// The build driver over a dictionary on a real server, in temp folders,
// with a stand-in toolchain: the notification sequence and the steps in
// order, the tool check's messages, the user's abort, the version raise
// with carry, the program folder pattern, the paths and the cleaning.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "BuilderFixture.h"
#include "FixedClock.h"
#include "TavVcl/builder/HvBuilder.h"
#include "TavVcl/foundation/KwParams.h"
#include "platform/os/Files.h"
#include "platform/rtl/SysUtils.h"

namespace fs = std::filesystem;

namespace {

using buildertest::ReadFile;
using buildertest::WriteFile;

// Records the generator steps; the table step writes the unit of each
// table that ShouldBuild accepts.
class TTestBuilder : public TBuilder {
public:
  using TBuilder::TBuilder;
  std::vector<std::string> Steps;

protected:
  bool BuildCod() override { return Step("Cod", [this] { return TBuilder::BuildCod(); }); }
  bool BuildUnit() override { return Step("Unit", [this] { return TBuilder::BuildUnit(); }); }
  bool BuildImg() override { return Step("Img", [this] { return TBuilder::BuildImg(); }); }
  bool BuildTbl() override {
    Steps.push_back("Tbl");
    bool wrote = false;
    for (TKwDicoObject* o = FirstObject(dcTable); o; o = NextObject()) {
      if (!ShouldBuild(*o)) continue;
      for (const char* ext : {".cpp", ".h"}) WriteFile(GetContext()->OutputPath() + "U" + o->Name() + ext, "\n");
      MustBuild = wrote = true;
    }
    CheckAbort(true);
    return wrote;
  }
  bool BuildMain() override { return Step("Main", [this] { return TBuilder::BuildMain(); }); }
  bool BuildFrm() override { return Step("Frm", [this] { return TBuilder::BuildFrm(); }); }
  bool BuildBro() override { return Step("Bro", [this] { return TBuilder::BuildBro(); }); }
  bool BuildAct() override { return Step("Act", [this] { return TBuilder::BuildAct(); }); }
  bool BuildEnu() override { return Step("Enu", [this] { return TBuilder::BuildEnu(); }); }
  bool BuildMnu() override { return Step("Mnu", [this] { return TBuilder::BuildMnu(); }); }

private:
  template <class F>
  bool Step(const char* Name, F Base) {
    Steps.push_back(Name);
    return Base();
  }
};

class BuildDriver : public buildertest::BuilderTest {
protected:
  std::shared_ptr<TTestBuilder> Builder(IBuilderContextPtr C, TBuildRequestSet Requests = 0) {
    auto b = std::make_shared<TTestBuilder>(C, FDico.get(), Requests, Recorder());
    b->Tools = TBuilderTools::FromIni(FDir.File("client.ini"));
    return b;
  }
  std::string StoredVersion() {
    auto other = Client();
    EXPECT_EQ(other->Load(), 0);
    TKwAppObject* app = other->GetCurrentApp();
    return app ? app->GetString(19) : "";
  }
};

TEST_F(BuildDriver, NotificationSequenceAndSteps) {
  {
    // The objects are dated a minute before the build: the files it writes
    // come after them, although the file system stamps a file from a
    // coarser clock than Now.
    tavtest::FixedClock clock(Now() - 1.0 / MinsPerDay);
    AddApp();
    AddObject(dcTable, "TBLart");
  }
  auto b = Builder(Context());
  ASSERT_TRUE(b->Build(TVersionInfos{}));
  EXPECT_EQ(b->Steps, (std::vector<std::string>{"Cod", "Unit", "Img", "Tbl", "Main", "Frm", "Bro", "Act", "Enu",
                                                 "Mnu"}));
  std::vector<std::string> want = {"before none Relecture du dictionnaire..."};
  for (int i = 0; i < 3; ++i) want.push_back("check none");
  want.push_back("before none Génération de TBLart");
  for (int i = 0; i < 7; ++i) want.push_back("check none");
  // The program: its file, its resource, its compiler run.
  for (const char* e : {"before none Génération du DPR de Demo v1.0.0.1",
                        "before none Génération de la ressource de Demo v1.0.0.1", "check none",
                        "before none Compilation de Demo v1.0.0.1", "check none",
                        "after none Compilation de Demo v1.0.0.1 terminée"})
    want.push_back(e);
  EXPECT_EQ(FEvents, want);
  EXPECT_EQ(b->ExeName(), Out("Demo"));
  EXPECT_EQ(b->LogFileName(), Out("Demo.log"));
  EXPECT_FALSE(b->BuildID().empty());
  EXPECT_EQ(ReadFile(FDir.File("tools/args.txt")), "configure\nbuild Demo -- -k 0\n");

  // Nothing out of date and the program present: nothing is compiled, the
  // version stays and the program is the existing one.
  WriteFile(Out("Demo"), "program");
  FEvents.clear();
  auto again = Builder(Context());
  ASSERT_TRUE(again->Build(TVersionInfos{}));
  EXPECT_EQ(FEvents.size(), 11u);
  EXPECT_EQ(again->ExeName(), Out("Demo"));
  EXPECT_TRUE(FileExists(Out("Demo")));
  EXPECT_EQ(ReadFile(FDir.File("tools/args.txt")), "configure\nbuild Demo -- -k 0\n");
}

TEST_F(BuildDriver, ToolCheckMessages) {
  // No application in the dictionary.
  auto b = Builder(Context());
  EXPECT_FALSE(b->Build(TVersionInfos{}));
  EXPECT_EQ(FEvents, (std::vector<std::string>{"building error |Fatale: Application non définie pour le projet Demo"}));

  AddApp();
  const std::string ini = FIni;
  struct Case {
    std::string From, To, Message;
  } cases[] = {
      {"CMake=" + FTool, "CMake=/nowhere/cmake", "Fichier \"/nowhere/cmake\" non trouvé"},
      {"Ninja=" + FTool, "CompilerPath=" + FDir.File("none") + "\r\nNinja=ninja-x",
       "Fichier \"" + FDir.File("none") + "/ninja-x\" non trouvé"},
      {"CxxCompiler=" + FTool, "CxxCompiler=" + FTool + "\r\nResourceCompiler=/nowhere/rc",
       "Fichier \"/nowhere/rc\" non trouvé"},
  };
  for (const Case& c : cases) {
    FIni = ReplaceStr(ini, c.From, c.To);
    FEvents.clear();
    auto t = Builder(Context());
    EXPECT_FALSE(t->Build(TVersionInfos{}));
    EXPECT_EQ(t->ErrorCount(), 1);
    EXPECT_EQ(FEvents, (std::vector<std::string>{"building error |Fatale: " + c.Message})) << c.To;
  }
  // Tools named without a folder and no compiler folder: the PATH's.
  FIni = ReplaceStr(ReplaceStr(ReplaceStr(ini, "CMake=" + FTool, "CMake=sh"), "Ninja=" + FTool, "Ninja=sh"),
                    "CxxCompiler=" + FTool, "CxxCompiler=sh");
  FIni = ReplaceStr(FIni, "{cmake} configure", "{cmake} -c true");
  FIni = ReplaceStr(FIni, "{cmake} build {target}", "{cmake} -c true");
  FEvents.clear();
  EXPECT_TRUE(Builder(Context())->Build(TVersionInfos{})) << (FEvents.empty() ? "" : FEvents.back());
}

TEST_F(BuildDriver, RelativeOutputFolderIsRefusedBeforeAnythingIsDeleted) {
  AddApp();
  // An empty OutputPath made the project folder relative to the working
  // folder, whose files the generation would delete.
  FIni = ReplaceStr(FIni, "OutputPath=" + FDir.File("out"), "OutputPath=");
  auto b = Builder(Context(), BuildRequest(brGenerate));
  EXPECT_FALSE(b->Build(TVersionInfos{}));
  EXPECT_EQ(FEvents, (std::vector<std::string>{
                         "building error |Fatale: Le répertoire de destination \"Demo/\" n'est pas un chemin absolu."}));
}

TEST_F(BuildDriver, AbortDuringTheDictionaryReadStopsBeforeAnyObjectIsRead) {
  TKwAppObject* app = AddApp();
  app->SetString(1, "local change");
  FAbortOn = "Relecture du dictionnaire...";
  auto b = Builder(Context());
  EXPECT_FALSE(b->Build(TVersionInfos{}));
  EXPECT_EQ(FEvents, (std::vector<std::string>{"before none Relecture du dictionnaire...",
                                                 "building error |Fatale: Compilation interrompue par l'utilisateur"}));
  EXPECT_EQ(b->ErrorCount(), 1);
  EXPECT_EQ(app->GetString(1), "local change");
  EXPECT_TRUE(b->Steps.empty());

  // Without the abort the object is read again from the server.
  FAbortOn.clear();
  EXPECT_TRUE(Builder(Context())->Build(TVersionInfos{}));
  EXPECT_EQ(app->GetString(1), "");
}

TEST_F(BuildDriver, AnObjectThatCannotBeReadAgainStopsTheBuildBeforeTheOutputIsCleaned) {
  AddApp();
  TKwDicoObject* table = AddObject(dcTable, "TBLart");
  ASSERT_TRUE(Builder(Context(), BuildRequest(brGenerate))->Build(TVersionInfos{}));
  ASSERT_TRUE(FileExists(Out("UTBLart.cpp")));

  // The table's file loses its end behind the server's back.
  const std::string file = FProjects.File("MVPROD/Dico/TBL/" + table->Key() + ".hv");
  const std::string text = ReadFile(file);
  WriteFile(file, text.substr(0, text.find("[HE]")));
  ASSERT_EQ(FDico->ClearCache(), 0);
  FEvents.clear();
  auto b = Builder(Context(), BuildRequest(brGenerate));
  EXPECT_FALSE(b->Build(TVersionInfos{}));
  EXPECT_EQ(b->ErrorCount(), 1);
  EXPECT_EQ(FEvents.back(), "building error |Fatale: L'objet TBLart (fichier TBL/" + table->Key() +
                                ".hv) ne peut être relu : Fichier " + file +
                                " endommagé : fichier tronqué (ligne de fin absente)");
  EXPECT_TRUE(b->Steps.empty());
  EXPECT_TRUE(FileExists(Out("UTBLart.cpp")));
  EXPECT_TRUE(FileExists(Out("Demo.cpp")));
}

TEST_F(BuildDriver, AbortAtAGeneratorStepAndDuringTheCompilerRun) {
  AddApp();
  AddObject(dcTable, "TBLart");
  FAbortOn = "Génération de TBLart";
  auto b = Builder(Context());
  EXPECT_FALSE(b->Build(TVersionInfos{}));
  EXPECT_EQ(FEvents.back(), "building error |Fatale: Compilation interrompue par l'utilisateur");
  EXPECT_EQ(b->Steps.back(), "Tbl");
  EXPECT_FALSE(FileExists(FDir.File("tools/args.txt")));

  // A stop asked for at a compiler message ends the compiler and the build.
  WriteFile(FDir.File("tools/canned.txt"), "/o/UA.cpp:3:1: warning: w\n/o/UA.cpp:4:1: error: e\n");
  FAbortOn = "UA.cpp|Avertissement: UA.cpp(3) - w";
  FEvents.clear();
  auto c = Builder(Context());
  EXPECT_FALSE(c->Build(TVersionInfos{}));
  EXPECT_EQ(FEvents.back(), "building error |Fatale: Compilation interrompue par l'utilisateur");
  EXPECT_EQ(c->WarningCount(), 1);
}

TEST_F(BuildDriver, VersionRaiseWithCarry) {
  struct Case {
    const char* Stored;
    TVersionInfos Pattern;
    bool AutoInc;
    const char* Want;
  } cases[] = {
      {"1.2.999.999", {0, 0, 0, 1}, false, "1.3.0.0"},
      {"1.2.3.4", {0, 0, 0, 1}, true, "1.2.3.5"},
      {"1.99.5.6", {0, 1, 0, 0}, false, "2.0.0.6"},
      {"1.2.3.4", {0, 0, 0, 0}, false, "1.2.3.4"},
      {"1.2.3.65535", {0, 0, 0, 0}, true, "1.2.3.0"},
  };
  TKwAppObject* app = AddApp();
  for (const Case& c : cases) {
    app->SetString(19, c.Stored);
    ASSERT_EQ(app->Write(), 0);
    DeleteFile(Out("Demo"));
    auto b = Builder(Context(std::string("[Demo]\r\nAutoIncBuildNumber=") + (c.AutoInc ? "X" : "") + "\r\n"));
    ASSERT_TRUE(b->Build(c.Pattern)) << c.Stored;
    EXPECT_EQ(StoredVersion(), c.Want) << c.Stored;
  }
  // Nothing compiled: the raised version is not stored.
  WriteFile(Out("Demo"), "program");
  auto b = Builder(Context());
  ASSERT_TRUE(b->Build({0, 0, 0, 1}));
  EXPECT_EQ(StoredVersion(), "1.2.3.0");
}

TEST_F(BuildDriver, ProgramFolderPattern) {
  struct Case {
    const char* Pattern;
    bool Replaced;
    const char* Want;
  } cases[] = {
      {"/srv/bin/${X.X.00;_}", true, "/srv/bin/3_2_07"},
      {"/srv/${x.x}/v${X.X}", true, "/srv/32/v32"},
      {"/srv/${X.X.X.0000;-}/bin", true, "/srv/3-2-7-0041/bin"},
      {"/srv/${X.X/bin", false, "/srv/${X.X/bin"},
      {"/srv/bin", false, "/srv/bin"},
  };
  for (const Case& c : cases) {
    std::string result;
    EXPECT_EQ(TryFormatOutput(c.Pattern, {3, 2, 7, 41}, result), c.Replaced) << c.Pattern;
    EXPECT_EQ(result, c.Want) << c.Pattern;
  }
  // The build resolves the folder, creates it and compiles into it.
  AddApp("3.2.7.40");
  auto b = Builder(Context("[Demo]\r\nAutoIncBuildNumber=X\r\n", FDir.File("bin/v${X.X.00;_}") + "/"));
  ASSERT_TRUE(b->Build(TVersionInfos{}));
  EXPECT_TRUE(fs::is_directory(FDir.File("bin/v3_2_07")));
  EXPECT_EQ(b->ExeName(), FDir.File("bin/v3_2_07/Demo"));
  EXPECT_EQ(b->GetContext()->OutputBinPath(), FDir.File("bin/v3_2_07") + "/");
}

TEST_F(BuildDriver, PathsAndCleaning) {
  AddApp();
  for (const char* f : {"pkg", "a/TavStudio", "b", "c/tavstudio2"}) fs::create_directories(FDir.File(f));
  const std::string a = FDir.File("a/TavStudio"), bf = FDir.File("b"), c = FDir.File("c/tavstudio2");
  auto b = Builder(Context("LibraryPath=" + a + ";" + bf + ";" + bf + "/;" + c + "\r\n" +
                           "ExternalPackages=" + FDir.File("pkg/libExtra.so") + ";" + bf + "/Other.so\r\n"));
  ASSERT_TRUE(b->Build(TVersionInfos{}));
  EXPECT_EQ(b->TavDir(), c);
  EXPECT_EQ(b->FindDir(), a + ";" + bf + ";" + c + ";" + FDir.File("pkg"));
  EXPECT_EQ(b->PackageDir(), "TavVcl;libExtra;Other");

  auto bare = Builder(Context());
  ASSERT_TRUE(bare->Build(TVersionInfos{}));
  EXPECT_EQ(bare->FindDir(), "");
  EXPECT_EQ(bare->PackageDir(), "TavVcl");

  // Generation deletes the generated files of the output folder, not the
  // others; without it nothing is deleted. A copy list's files come back
  // at the start of each build.
  fs::create_directories(FDir.File("lib"));
  WriteFile(FDir.File("lib/UOwn.h"), "own");
  WriteFile(Out("UOwn.DCX"), FDir.File("lib/UOwn.h") + "\r\n");
  for (const char* f : {"UTBLart.cpp", "UTBLart.h", "Demo", "Demo_lib.so", "notes.txt", "build/x.o"}) {
    fs::create_directories(fs::path(Out(f)).parent_path());
    WriteFile(Out(f), "x");
  }
  ASSERT_TRUE(Builder(Context())->Build(TVersionInfos{}));
  EXPECT_TRUE(FileExists(Out("UTBLart.cpp")) && FileExists(Out("UOwn.h")));
  ASSERT_TRUE(Builder(Context(), BuildRequest(brGenerate))->Build(TVersionInfos{}));
  EXPECT_TRUE(StartsStr("after none Compilation de Demo v", FEvents.back())) << FEvents.back();
  for (const char* f : {"UTBLart.cpp", "UTBLart.h", "Demo_lib.so", "UOwn.DCX", "UOwn.h", "build/x.o"})
    EXPECT_FALSE(FileExists(Out(f))) << f;
  EXPECT_TRUE(FileExists(Out("notes.txt")));
}

TEST_F(BuildDriver, ShouldBuildFollowsTheGeneratedFiles) {
  AddApp();
  TKwDicoObject* main = AddObject(dcCode, "CODmain");
  TKwDicoObject* unit = AddObject(dcCode, "CODchif");
  unit->SetParent("UNI00000");
  ASSERT_EQ(unit->Write(), 0);
  TKwDicoObject* form = AddObject(dcForm, "FRMart");
  TKwDicoObject* formCode = AddObject(dcCode, "CODart");
  formCode->SetParent(form->Key());
  ASSERT_EQ(formCode->Write(), 0);
  TKwDicoObject* lib = AddObject(dcCode, "CODlib");
  TKwDicoObject* user = AddObject(dcUser, "USRanne");
  auto b = Builder(Context());
  fs::create_directories(Out(""));
  // A file dated an hour before the first object, or a minute after the
  // last: dates of their own, as the file system's clock stamps a file
  // written just after an object with a time that may come before it.
  TDateTime first = FDico->GetCurrentApp()->Date(), last = first;
  for (TKwDicoObject* o : {main, unit, form, formCode, lib}) {
    first = std::min(first, o->Date());
    last = std::max(last, o->Date());
  }
  auto put = [&](const std::string& Name, bool Old) {
    WriteFile(Out(Name), "x");
    ASSERT_TRUE(FileSetDate(Out(Name), Old ? first - 1.0 / HoursPerDay : last + 1.0 / MinsPerDay)) << Name;
  };
  auto should = [&](TKwDicoObject* O) { return b->ShouldBuild(*O); };

  // Nothing generated yet.
  EXPECT_TRUE(should(main) && should(unit) && should(form) && should(formCode) && should(lib));
  EXPECT_TRUE(should(FDico->GetCurrentApp()));
  for (const char* f : {"UMain.cpp", "UMain.h", "UCODchif.cpp", "UCODchif.h", "UFRMart.cpp", "UFRMart.h",
                        "Demo_lib.cpp", "Demo_lib.so"})
    put(f, false);
  FEvents.clear();
  EXPECT_FALSE(should(main) || should(unit) || should(form) || should(formCode) || should(lib));
  EXPECT_FALSE(should(FDico->GetCurrentApp()));
  EXPECT_TRUE(FEvents.empty());
  // A source older than its object; a missing header; the library gone.
  put("UCODchif.cpp", true);
  EXPECT_TRUE(should(unit));
  DeleteFile(Out("UMain.h"));
  EXPECT_TRUE(should(main) && should(FDico->GetCurrentApp()));
  DeleteFile(Out("Demo_lib.so"));
  EXPECT_TRUE(should(lib));
  // A form's code object follows its form, and a form its code object.
  put("UFRMart.cpp", true);
  EXPECT_TRUE(should(formCode) && should(form));
  EXPECT_EQ(FEvents.back(), "before none Génération de FRMart");
  try {
    should(user);
    ADD_FAILURE() << "no error";
  } catch (const ETavrixException& e) {
    EXPECT_EQ(std::string(e.what()), "Invalid context (TKwUsrObject.MustBuild) !");
  }
}

}  // namespace
