// The build window: its caption, the classification of the compiler's
// lines, the way from a message through the markers to the code object and
// line, the window's counts, buttons, filter and lifecycle over a builder
// that plays a build, the cancel in the middle of a long build, and a
// real build of a small application with a planted error and warning.
#include <filesystem>
#include <fstream>

#include "CodeFixture.h"
#include "TavStudio/editors/KwBuilder.h"
#include "TavVcl/server/KwLogin2.h"
#include "platform/gui/PostedCalls.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/session/KwRtProgram.h"
#include "platform/os/Process.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/SynEdit.h"

namespace studiotest {
namespace {

namespace fs = std::filesystem;

TEST(BuildWindow, TheCaptionNamesTheRequestsInOrder) {
  EXPECT_EQ(BuildWindowCaption(0), "TavStudio - Génération du projet");
  EXPECT_EQ(BuildWindowCaption(BuildRequest(brGenerate)), "TavStudio - Génération du projet (génération du code)");
  EXPECT_EQ(BuildWindowCaption(BuildRequest(brConstruct)), "TavStudio - Génération du projet (recompilation complète)");
  EXPECT_EQ(BuildWindowCaption(BuildRequest(brGenerate) | BuildRequest(brConstruct)),
            "TavStudio - Génération du projet (génération du code, recompilation complète)");
}

// The built program starts as the client does: the client .ini file and
// the project, and the studio's user with its password file when the
// studio had both; else the program asks for its login.
TEST(BuildWindow, TheBuiltProgramStartsWithTheStudiosIniProjectAndUser) {
  tavtest::TempDir dir;
  const std::string ini = dir.File("TavClient.ini"), password = dir.File("password");
  std::ofstream(ini) << "[TavClient]\n";
  const std::string cwd = fs::current_path().string();
  fs::current_path(dir.Path());
  const struct {
    const char* Name;
    std::string Ini;
    std::vector<std::string> Options;
    std::vector<std::string> Args;
  } cases[] = {
      {"user and password file", ini, {"I=" + ini, "Project=MVProd", "User=studio", "PasswordFile=" + password},
       {"/I:" + ini, "/Project:MVProd", "/User:studio", "/PasswordFile:" + password}},
      {"relative paths made absolute", "TavClient.ini", {"user=studio", "passwordfile=password"},
       {"/I:" + ini, "/Project:MVProd", "/User:studio", "/PasswordFile:" + password}},
      {"a user without a password file: the login dialog", ini, {"User=studio"}, {"/I:" + ini, "/Project:MVProd"}},
      {"the password read from the standard input", ini, {"User=studio", "PasswordFile=-"},
       {"/I:" + ini, "/Project:MVProd"}},
      {"no .ini file", dir.File("none.ini"), {}, {"/Project:MVProd"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BuiltProgramArguments(c.Ini, "MVProd", c.Options), c.Args) << c.Name;
  fs::current_path(cwd);
}

TEST(BuildWindow, CompilerLinesBecomeMessageLinesWithoutTheirFolders) {
  const struct { const char* Line; TBuildInfo Info; const char* Message; } cases[] = {
      {"/tmp/out/MVProd/UCODtools.cpp:12:5: error: 'x' was not declared in this scope", biError,
       "Erreur: UCODtools.cpp(12) - 'x' was not declared in this scope"},
      {"/tmp/out/MVProd/UCODtools.cpp:7: warning: #warning planted", biWarning,
       "Avertissement: UCODtools.cpp(7) - #warning planted"},
      {"UMain.cpp:3:1: note: declared here", biTip, "Conseil: UMain.cpp(3) - declared here"},
      {"/a/b/UFRMart.h:9:10: fatal error: KwNone.h: No such file or directory", biError,
       "Fatale: UFRMart.h(9) - KwNone.h: No such file or directory"},
      {"CMake Error at /tmp/out/MVProd/CMakeLists.txt:12 (add_library):", biError,
       "Erreur: CMakeLists.txt(12) - (add_library)"},
      {"CMake Warning (dev) at CMakeLists.txt:4 (project):", biWarning,
       "Avertissement: CMakeLists.txt(4) - (project)"},
      {"[3/9] Building CXX object CMakeFiles/MVProd.dir/UCODtools.cpp.o", biNone, ""},
      {"ninja: build stopped: subcommand failed.", biNone, ""},
  };
  for (const auto& c : cases) {
    TBuildInfo info = biTip;
    EXPECT_EQ(ClassifyCompilerLine(c.Line, info), c.Message) << c.Line;
    EXPECT_EQ(info, c.Info) << c.Line;
  }
  EXPECT_EQ(MessageLineCategory("fatale: x"), biError);
  EXPECT_EQ(MessageLineCategory("Avertissement: x"), biWarning);
  EXPECT_EQ(MessageLineCategory("Conseil: x"), biTip);
  EXPECT_EQ(MessageLineCategory("Compilation de UMain"), biNone);
}

class BuildWindowHost : public CodeHost {
protected:
  void SetUp() override {
    CodeHost::SetUp();
    Out = Tmp.File("out") + "/";
    fs::create_directories(Out);
    SavedMake = MakeStudioBuilder;
  }
  void TearDown() override {
    BuildWindowAfterBuild = nullptr;
    MakeStudioBuilder = SavedMake;
    delete LastBuildWindow();
    CodeHost::TearDown();
  }
  void WriteUnit(const std::string& Name, const std::vector<std::string>& Lines) {
    std::ofstream f(Out + Name, std::ios::binary);
    for (const std::string& l : Lines) f << l << "\n";
  }
  std::string Out;
  std::function<IBuilderPtr(TKwClientDico*, TBuildRequestSet, TBuildNotifyEvent)> SavedMake;
};

TEST_F(BuildWindowHost, AMessageLeadsThroughTheMarkersToItsObjectAndLine) {
  WriteUnit("UCODtools.h", {"#pragma once", "// {.SRCPOS, #VarPublic, 5}", "inline int A = 1;", "inline int B = x;"});
  WriteUnit("UMain.cpp", {"#include \"UMain.h\"", "void InitApplication1()", "// {.SRCPOS, InitApplication1, 0}",
                          "{", "\tboom();", "}"});
  WriteUnit("MVProd_lib.cpp", {"// {.SRCPOS, Compute, 1}", "\tbad();"});
  WriteUnit("UNoMarker.cpp", {"int x;", "int y;"});
  WriteUnit("UCODbare.cpp", {"int x;", "int y;"});
  const struct { const char* Line; const char* Object; const char* Section; int At; } cases[] = {
      {"Erreur: UCODtools.h(4) - 'x' was not declared", "CODtools", "var (Public)", 7},
      {"Erreur: UMain.cpp(5) - 'boom' was not declared", "CODmain", "InitApplication1", 2},
      {"Avertissement: MVProd_lib.cpp(2) - unused", "CODlib", "Compute", 2},
      {"Erreur: UNoMarker.cpp(2) - a unit of no code object", "", "", 0},
  };
  for (const auto& c : cases) {
    TSourcePosition pos;
    EXPECT_TRUE(LocateMessageLine(c.Line, Out, "MVProd", Dico.get(), pos)) << c.Line;
    EXPECT_EQ(pos.CodeObject, c.Object) << c.Line;
    EXPECT_EQ(pos.Section, c.Section) << c.Line;
    EXPECT_EQ(pos.Line, c.At) << c.Line;
  }
  TSourcePosition pos;
  EXPECT_FALSE(LocateMessageLine("Erreur: pas de position", Out, "MVProd", Dico.get(), pos));
  EXPECT_FALSE(LocateMessageLine("Erreur: UCODtools.h(x) - y", Out, "MVProd", Dico.get(), pos));
  EXPECT_FALSE(LocateMessageLine("Erreur: UCODtools.h(0) - y", Out, "MVProd", Dico.get(), pos));
  EXPECT_THROW(LocateMessageLine("Erreur: UCODgone.cpp(3) - y", Out, "MVProd", Dico.get(), pos), EAbort);
  EXPECT_EQ(Boxes.Shown.back(), "Fichier " + Out + "UCODgone.cpp non trouvé");
  EXPECT_THROW(LocateMessageLine("Erreur: UCODbare.cpp(2) - y", Out, "MVProd", Dico.get(), pos), EAbort);
  EXPECT_EQ(Boxes.Shown.back(), "Ligne non trouvée");
}

// A builder that plays a build: its notifications, its log and its counts.
class TPlayedBuilder : public IBuilder {
public:
  TPlayedBuilder(TKwClientDico* Dico, IBuilderContextPtr Context, TBuildNotifyEvent Notify)
      : FDico(Dico), FContext(std::move(Context)), FNotify(std::move(Notify)) {}
  IBuilderContextPtr GetContext() const override { return FContext; }
  TBuildRequestSet GetRequests() const override { return 0; }
  TKwClientDico* GetDictionary() const override { return FDico; }
  std::string ExeName() const override { return Exe; }
  std::string TavDir() const override { return Dir; }
  int ErrorCount() const override { return Errors; }
  int TipCount() const override { return Tips; }
  int WarningCount() const override { return Warnings; }
  std::string LogFileName() const override { return Log; }
  void CheckTools() override {}
  bool Build(const TVersionInfos&) override {
    bool aborted = false;
    FNotify(*this, beBeforeBuild, biNone, "Génération des unités", aborted);
    for (const auto& [info, text] : Messages) {
      (info == biError ? Errors : info == biWarning ? Warnings : Tips)++;
      FNotify(*this, beBuilding, info, text, aborted);
    }
    for (int i = 0; i < CheckRounds; ++i) {
      if (DuringBuild) DuringBuild(i);
      FNotify(*this, beCheckAbort, biNone, "", aborted);
      if (aborted) {
        SawAbort = true;
        throw EBuilderUserAbortException();
      }
    }
    FNotify(*this, beAfterBuild, biNone, Errors ? "Compilation échouée" : "Compilation réussie", aborted);
    return Errors == 0;
  }
  std::vector<std::pair<TBuildInfo, std::string>> Messages;
  int Errors = 0, Warnings = 0, Tips = 0, CheckRounds = 0;
  std::string Exe = "/tmp/run/MVProd", Log, Dir = "/tmp/run";
  std::function<void(int)> DuringBuild;
  bool SawAbort = false;

private:
  TKwClientDico* FDico;
  IBuilderContextPtr FContext;
  TBuildNotifyEvent FNotify;
};

class BuildWindowPlayed : public BuildWindowHost {
protected:
  void SetUp() override {
    BuildWindowHost::SetUp();
    IniFile = Tmp.File("build.ini");
    std::ofstream(IniFile) << "[TavCompiler]\r\nOutputPath=" << Tmp.File("out") << "\r\n";
    MakeStudioBuilder = [this](TKwClientDico* D, TBuildRequestSet, TBuildNotifyEvent N) {
      auto b = std::make_shared<TPlayedBuilder>(D, TBuilderFactory::CreateContext(D, IniFile, "MVProd", "", ""), N);
      Setup(*b);
      Played = b;
      return b;
    };
  }
  std::function<void(TPlayedBuilder&)> Setup = [](TPlayedBuilder&) {};
  std::shared_ptr<TPlayedBuilder> Played;
  std::string IniFile;
};

TEST_F(BuildWindowPlayed, AnErrorAndAWarningShowBothCountsTheDetailsAndLeadToTheCodeEditor) {
  TKwCodObject* tools = Code("CODtools", "UNI00000");
  tools->SetString(2, "inline int A = 1;\r\ninline int B = 2;\r\ninline int C = x;");
  Store(tools);
  const std::string out = Tmp.File("out") + "/MVProd/";
  fs::create_directories(out);
  {
    std::ofstream h(out + "UCODtools.h", std::ios::binary);
    h << "#pragma once\n// {.SRCPOS, #VarPublic, 0}\ninline int A = 1;\ninline int B = 2;\ninline int C = x;\n";
    std::ofstream log(out + "MVProd.log", std::ios::binary);
    log << out << "UCODtools.h:5:16: error: 'x' was not declared in this scope\n"
        << out << "UCODtools.h:4:12: warning: unused 'B'\n"
        << out << "UCODtools.h:3:12: note: seen in the log only\n";
  }
  Setup = [out](TPlayedBuilder& B) {
    B.Messages = {{biError, "UCODtools.h|Erreur: UCODtools.h(5) - 'x' was not declared in this scope"},
                  {biWarning, "UCODtools.h|Avertissement: UCODtools.h(4) - unused 'B'"}};
    B.Log = out + "MVProd.log";
  };
  std::vector<std::string> seen;
  BuildWindowAfterBuild = [&](TFrmBuilder& W) {
    seen = {W.Label6->Caption(), W.Label5->Caption(), W.Label4->Caption()};
    EXPECT_TRUE(W.DetailsShown);
    EXPECT_TRUE(W.KwButton2->Visible());
    EXPECT_FALSE(W.KwButton1->Visible());
    EXPECT_EQ(W.KwListBox1->Items().Count(), 3);
    // "Erreurs :" twice: the error line goes, then comes back.
    W.Label5Click(W.Label3);
    EXPECT_EQ(W.KwListBox1->Items().Count(), 1);
    W.Label5Click(W.Label3);
    EXPECT_EQ(W.KwListBox1->Items().Count(), 2);
    W.Label5Click(W.Label1);  // no tip counted by the builder: nothing
    EXPECT_EQ(W.KwListBox1->Items().Count(), 2);
    W.KwListBox1->SetItemIndex(W.KwListBox1->Items().IndexOf("Erreur: UCODtools.h(5) - 'x' was not declared in this scope"));
    W.KwListBox1DblClick(W.KwListBox1);
    W.KwButton1Click(W.KwButton2);
  };
  std::string program, folder;
  EXPECT_EQ(RunBuild(Dico.get(), program, folder, BuildRequest(brGenerate)), 0) << "Annuler after a failure";
  EXPECT_TRUE(program.empty());
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "1", "1"})) << "the log's counts";
  TFCod* editor = CodeEditor();
  ASSERT_NE(editor, nullptr);
  TCodePage& page = *editor->CurrentTab()->Page;
  EXPECT_EQ(page.Code, tools);
  ASSERT_NE(page.Current(), nullptr);
  EXPECT_EQ(page.Current()->Kind, ntVarPub);
  EXPECT_EQ(editor->EdBody->CaretY(), 3);
  ASSERT_NE(LastBuildWindow(), nullptr) << "kept for F8";
  EXPECT_EQ(LastBuildWindow()->Caption(), "TavStudio - Génération du projet (génération du code)");

  // F8: shown again with "Fermer".
  TFrmBuilder* w = LastBuildWindow();
  bool reopened = false;
  PostCall(w, [&] {
    reopened = w->Visible() && w->KwButton2->Caption() == "Fermer" && !w->KwButton1->Visible();
    w->KwButton1Click(w->KwButton2);
  });
  ReopenBuildWindow();
  EXPECT_TRUE(reopened);
}

TEST_F(BuildWindowPlayed, WarningsOnlyOfferOkAndReturnTheProgram) {
  const std::string run = Tmp.File("run");
  fs::create_directories(run);
  Setup = [run](TPlayedBuilder& B) {
    B.Messages = {{biWarning, "UCODx.cpp|Avertissement: UCODx.cpp(2) - w"}};
    B.Dir = run;
  };
  bool ok = false;
  BuildWindowAfterBuild = [&](TFrmBuilder& W) {
    ok = W.KwButton1->Visible() && !W.DetailsShown && (W.Label2->Font().Style() & (1u << fsBold));
    W.KwButton1Click(W.KwButton1);
  };
  std::string program, folder;
  EXPECT_EQ(RunBuild(Dico.get(), program, folder, 0), 0);
  EXPECT_TRUE(ok);
  EXPECT_EQ(program, "/tmp/run/MVProd");
  EXPECT_EQ(folder, run);
  EXPECT_NE(LastBuildWindow(), nullptr);
  // Through the main window's service: the program and the folder it starts in.
  std::vector<std::string> parameters;
  program.clear();
  ASSERT_TRUE(StudioServices().RunBuild && StudioServices().BuildWorkingFolder);
  EXPECT_EQ(StudioServices().RunBuild(program, parameters, 0), 0);
  EXPECT_EQ(program, "/tmp/run/MVProd");
  EXPECT_EQ(StudioServices().BuildWorkingFolder(), run);
  fs::remove_all(run);
  EXPECT_EQ(StudioServices().BuildWorkingFolder(), "") << "a folder gone since";
}

TEST_F(BuildWindowPlayed, ABuildWithoutMessagesFreesItsWindowAndF8ThenDoesNothing) {
  BuildWindowAfterBuild = [](TFrmBuilder& W) { W.KwButton1Click(W.KwButton1); };
  std::string program, folder;
  EXPECT_EQ(RunBuild(Dico.get(), program, folder, 0), 0);
  EXPECT_EQ(program, "/tmp/run/MVProd");
  EXPECT_EQ(LastBuildWindow(), nullptr);
  ReopenBuildWindow();
  EXPECT_EQ(LastBuildWindow(), nullptr);
}

TEST_F(BuildWindowPlayed, AnnulerInTheMiddleOfALongBuildStopsItAndReturnsNoProgram) {
  Setup = [](TPlayedBuilder& B) {
    B.CheckRounds = 1000;
    B.DuringBuild = [&B](int Round) {
      // The user presses "Annuler" while the build runs.
      if (Round == 3) {
        auto* w = LastBuildWindow();
        w->KwButton1Click(w->KwButton2);
      }
    };
  };
  std::string program = "old", folder;
  EXPECT_EQ(RunBuild(Dico.get(), program, folder, 0), 0);
  EXPECT_TRUE(program.empty());
  ASSERT_TRUE(Played);
  EXPECT_TRUE(Played->SawAbort) << "the builder was told to stop";
  EXPECT_TRUE(Boxes.Shown.empty()) << "a requested stop is no error";
}

// The studio's build command on a dictionary with a table, a form, a
// browse, a menu, an action and a code unit: the units compile, and the
// program built starts as the client does (the studio's .ini, project and
// user), opens the form through the action and shows it.
TEST_F(BuildWindowHost, ADictionaryOfEachKindBuildsWithTheStudiosCommandAndItsProgramShowsTheForm) {
  auto add = [this](TKwDicoCategory Kind, const std::string& Name, std::vector<std::string> Infos) {
    auto o = NewDicoObject(Dico.get(), Kind);
    o->SetName(Name);
    o->SetInfos(std::move(Infos));
    EXPECT_EQ(o->Write(), 0) << Name;
    return Dico->AddObject(std::move(o));
  };
  TKwDbColumn id, code;
  id.Name = "ID";
  id.FieldType = ftAutoInc;
  code.Name = "CODE";
  code.FieldType = ftChar;
  code.Size = 20;
  add(dcTable, "TBLsonde", {"", "", "SON_", "", EncodeColumns({&id, &code}), "", "", "", ""});
  // The form holds a control of each kind the form wizard and the field drop put on a new form.
  add(dcForm, "FRMsonde",
      {"TFRMsonde", "", "",
       "object FRMsonde: TFRMsonde\r\n  Caption = 'Sonde'\r\n"
       "  object DNV1: TKwDbNav\r\n  end\r\n  object DPS1: TKwDbPosition\r\n  end\r\n"
       "  object STB1: TKwStatusBar\r\n  end\r\n  object DBR1: TKwDbBrowse\r\n  end\r\n"
       "  object DBM1: TKwDbMemo\r\n  end\r\n  object LAB1: TKwLabel\r\n    Caption = 'Code :'\r\n  end\r\n"
       "end\r\n",
       "", "",
       "DNV1: TKwDbNav;\r\nDPS1: TKwDbPosition;\r\nSTB1: TKwStatusBar;\r\nDBR1: TKwDbBrowse;\r\n"
       "DBM1: TKwDbMemo;\r\nLAB1: TKwLabel;\r\n#\r\n"});
  add(dcBrowse, "BROsonde", {"TBROsonde", "", "", "object BROsonde: TBROsonde\r\n  Caption = 'Liste'\r\nend\r\n"});
  add(dcAction, "ACTsonde", {"", "", "Sonde", "{\r\n\tOpenForm(\"FRMsonde\", \"\");\r\n}", "", "X", "X"});
  TKwDicoObject* menu = add(dcMenu, "MNUsonde", {"", "Fichier~\r\n\tSonde~ACTsonde"});
  // The application's main menu: the program's main window shows it as its menu bar.
  Dico->GetCurrentApp()->SetString(8, menu->Key());
  ASSERT_EQ(Dico->GetCurrentApp()->Write(), 0);
  TKwCodObject* unit = Code("CODsonde", "UNI00000");
  Proc(unit->Publics(), "Sonde", "", "int Sonde(int A)", {"{", "\treturn A + 1;", "}"});
  Store(unit);
  TKwCodObject* main = Code("CODmain", Dico->GetCurrentApp()->Key(), "UFRMsonde, UCODsonde, KwActions, <iostream>;");
  Proc(main->Publics(), "InitApplication2", "", "void InitApplication2(TForm* Sender)",
       {"{", "\tKwActManager->ActionByName(\"ACTsonde\")->Execute();",
        "\tstd::cout << \"FORM \" << (FRMsonde && FRMsonde->Showing() ? FRMsonde->Caption() : std::string(\"none\")) << std::endl;",
        "\tstd::cout << \"SONDE \" << Sonde(41) << std::endl;",
        "\tif (Main->Menu()) for (TMenuItem* i : ShownItems(Main->Menu()->Items())) {",
        "\t\tstd::cout << \"MENU \" << i->Caption();",
        "\t\tfor (TMenuItem* j : ShownItems(i)) std::cout << \" > \" << j->Caption();",
        "\t\tstd::cout << std::endl;",
        "\t}",
        "\tApplication->Terminate();", "}"});
  Store(main);

  const std::string src = std::string(TAV_SOURCE_DIR) + "/src";
  const std::string lib = fs::canonical(tavtest::TestBinDir() + "/../lib").string();
  const std::string ini = Tmp.File("each.ini");
  std::ofstream(ini) << "[TavCompiler]\r\nOutputPath=" << Tmp.File("each") << "\r\nLibraryPath=" << src << "/TavVcl;"
                     << src << "/platform;" << src << ";" << lib
                     << "\r\nBuildCommand={cmake} --build {build} --target {target} -j 4\r\n[TavClient]\r\nHost=127.0.0.1\r\nPort="
                     << Server->BoundPort() << "\r\n";
  CommandLineFor("admin");
  TAVCLIENT_INI = ini;
  std::string messages;
  BuildWindowAfterBuild = [&](TFrmBuilder& W) {
    for (int i = 0; i < W.KwListBox1->Items().Count(); ++i) messages += W.KwListBox1->Items().Get(i) + "\n";
    W.KwButton1Click(W.KwButton1);  // "Ok"
  };
  std::string program;
  std::vector<std::string> arguments;
  ASSERT_TRUE(StudioServices().RunBuild);
  EXPECT_EQ(StudioServices().RunBuild(program, arguments, BuildRequest(brGenerate)), 0) << messages;
  ASSERT_FALSE(program.empty()) << messages;
  EXPECT_EQ(arguments, BuiltProgramArguments(ini, kProject, {"User=admin", "PasswordFile=" + PasswordFile}));

  TProcess run;
  run.Program = program;
  run.Arguments = arguments;
  run.Environment = {"QT_QPA_PLATFORM=offscreen"};
  run.CaptureOutput = run.CaptureError = true;
  run.NullInput = true;
  run.Start();
  ASSERT_TRUE(run.WaitFor(120000));
  EXPECT_EQ(run.ExitCode(), 0) << run.StdOut() << run.StdErr();
  EXPECT_TRUE(ContainsStr(run.StdOut(), "FORM Sonde\n")) << run.StdOut() << run.StdErr();
  EXPECT_TRUE(ContainsStr(run.StdOut(), "SONDE 42\n")) << run.StdOut();
  EXPECT_TRUE(ContainsStr(run.StdOut(), "MENU Fichier > Sonde\n")) << run.StdOut();
}

// A real build: the builder generates the project's units and compiles
// them with the machine's toolchain against this build tree's runtime.
TEST_F(BuildWindowHost, ARealBuildWithAPlantedErrorAndWarningLeadsToTheCodeObjectAndLine) {
  TKwCodObject* main = Code("CODmain", Dico->GetCurrentApp()->Key());
  Proc(main->Publics(), "InitApplication1", "", "void InitApplication1(TForm* Sender)", {"{", "}"});
  Store(main);
  TKwCodObject* unit = Code("CODcalc", "UNI00000");
  unit->SetString(3, "#warning planted_warning\r\nstatic int Base = 1;");
  Proc(unit->Publics(), "Total", "", "int Total(int A)", {"{", "\tint sum = A + Base;", "\treturn sum + planted_error;", "}"});
  Store(unit);
  const std::string src = std::string(TAV_SOURCE_DIR) + "/src";
  const std::string lib = fs::canonical(tavtest::TestBinDir() + "/../lib").string();
  const std::string ini = Tmp.File("real.ini");
  std::ofstream(ini) << "[TavCompiler]\r\nOutputPath=" << Tmp.File("real") << "\r\nLibraryPath=" << src << "/TavVcl;"
                     << src << "/platform;" << src << ";" << lib
                     << "\r\nBuildCommand={cmake} --build {build} --target {target} -j 2\r\n[TavClient]\r\nHost=127.0.0.1\r\n";
  TAVCLIENT_INI = ini;
  std::vector<std::string> lines;
  BuildWindowAfterBuild = [&](TFrmBuilder& W) {
    for (int i = 0; i < W.KwListBox1->Items().Count(); ++i) lines.push_back(W.KwListBox1->Items().Get(i));
    EXPECT_GE(W.Builder->ErrorCount(), 1);
    EXPECT_GE(W.Builder->WarningCount(), 1);
    EXPECT_EQ(W.Label6->Caption(), IntToStr(W.Builder->ErrorCount()));
    for (int i = 0; i < W.KwListBox1->Items().Count(); ++i)
      if (ContainsStr(W.KwListBox1->Items().Get(i), "planted_error")) {
        W.KwListBox1->SetItemIndex(i);
        W.LocateCompilerMessage();
        break;
      }
    W.KwButton1Click(W.KwButton2);
  };
  std::string program, folder;
  EXPECT_EQ(RunBuild(Dico.get(), program, folder, BuildRequest(brGenerate)), 0);
  EXPECT_TRUE(program.empty());
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  EXPECT_TRUE(ContainsStr(all, "Avertissement: UCODcalc.cpp(")) << all;
  TFCod* editor = CodeEditor();
  ASSERT_NE(editor, nullptr) << all;
  TCodePage& page = *editor->CurrentTab()->Page;
  EXPECT_EQ(page.Code, unit);
  ASSERT_NE(page.Current(), nullptr);
  EXPECT_EQ(page.Current()->Name, "Total");
  EXPECT_EQ(editor->EdBody->CaretY(), 3);
}

}  // namespace
}  // namespace studiotest
