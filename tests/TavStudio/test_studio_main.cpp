// The studio's main window against a real server in the test process: the
// administrator's start and the plain user's silent end, the caption as a
// function of its inputs and as the start shows it, the client .ini's
// settings, the menu table by tag and the entries it hides, the compile
// guard, the key hook, the reopen, the housekeeping boxes, the migration
// and the classes registered for form streaming.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "StudioFixture.h"
#include "TavStudio/main/UMain.h"
#include "TavVcl/controls/KwTracer.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/server/KwDico.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/os/Files.h"
#include "platform/os/Process.h"
#include "platform/rtl/IniFiles.h"

namespace {

using studiotest::StudioHost;

using StudioMain = StudioHost;

TMenuItem* ItemByTag(TMenuItem* Root, int Tag) {
  for (int i = 0; i < Root->Count(); ++i) {
    TMenuItem* sub = Root->Items(i);
    if (sub->Tag() == Tag) return sub;
    if (TMenuItem* found = ItemByTag(sub, Tag)) return found;
  }
  return nullptr;
}

TMenuItem* Item(TMain& M, const std::string& Name) { return dynamic_cast<TMenuItem*>(M.FindComponent(Name)); }

// The visible entries of a menu, by caption.
std::vector<std::string> VisibleEntries(TMenuItem* Menu) {
  std::vector<std::string> shown;
  for (int i = 0; i < Menu->Count(); ++i)
    if (Menu->Items(i)->Visible()) shown.push_back(Menu->Items(i)->Caption());
  return shown;
}

TEST_F(StudioMain, AnAdministratorStartsWithTheCaptionOfHostProjectVersionAndEngine) {
  // As the run time's start leaves it for the generated programs.
  PAR_B.PutItem("ModeClient", true);
  TMain* m = StartStudio("admin");
  ASSERT_TRUE(m->Dico()) << Boxes.Shown.size();
  EXPECT_EQ(Terminations, 0);
  EXPECT_TRUE(m->Dico()->Admin);
  // "mvprod..." forces SQL Server whatever DataEngine says.
  EXPECT_EQ(m->Caption(), "TavStudio - Host:127.0.0.1 - Project : MVPROD (1.2.3.4) - SQL Server");
  EXPECT_EQ(m->StatusBar1->Panels()->Items(0)->Text(), "MVPROD");
  // Without Alt held at the start, not the client's mode: the grey work
  // area, the migration entries kept.
  EXPECT_FALSE(PAR_B.GetItem("ModeClient"));
  EXPECT_EQ(m->ScrollBox1->Color(), RGB(230, 230, 230));
  EXPECT_TRUE(Item(*m, "MnNettoyerSystem")->Visible());
  ASSERT_TRUE(CurrentApp);
  EXPECT_EQ(CurrentApp->Name(), "APPMVProd");
  // The work area parents the editors; the design session shares the
  // dictionary's connection; the hook listens; the progress bar sits in
  // the third panel.
  EXPECT_EQ(StdParent, m->ScrollBox1);
  ASSERT_TRUE(FDesignSession);
  EXPECT_EQ(FDesignSession->Client, m->Dico()->Socket());
  ASSERT_TRUE(m->Hook);
  EXPECT_TRUE(m->Hook->Active());
  EXPECT_EQ(m->ProgressBar1->Parent(), m->StatusBar1);
  EXPECT_EQ(m->ProgressBar1->Left(), m->StatusBar1->PanelRect(2).Left);
  // Disabled until the first tick of the timer ends the start.
  EXPECT_FALSE(m->Enabled());
  m->Timer1Timer(m->Timer1);
  EXPECT_TRUE(m->Enabled());
  // The engine goes back to the client .ini at the end.
  Studio.reset();
  EXPECT_EQ(TIniFile(Ini).ReadString(studiotest::kProject, "DataEngine", ""), "SQLSERVER");
  EXPECT_EQ(FDesignSession, nullptr);
}

TEST_F(StudioMain, APlainUserOrAWrongPasswordEndsTheProgramWithNoWindow) {
  TMain* m = StartStudio("plain");
  EXPECT_EQ(Terminations, 1);
  EXPECT_EQ(m->Dico(), nullptr);
  EXPECT_FALSE(m->Visible());
  EXPECT_EQ(m->Hook, nullptr);
  EXPECT_TRUE(Boxes.Shown.empty());
  std::ofstream(PasswordFile) << "wrong\n";
  m = StartStudio("admin");
  EXPECT_EQ(Terminations, 2);
  EXPECT_EQ(m->Dico(), nullptr);
  EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(StudioMain, TheProgramOfAPlainUserEndsWithOneBeforeAnyWindow) {
  TProcess studio;
  studio.Program = tavtest::TestBinDir() + "/TavStudio";
  studio.Arguments = {"/I:" + Ini, "/Project:MVProd", "/User:plain", "/PasswordFile:" + PasswordFile};
  studio.Environment = {"QT_QPA_PLATFORM=offscreen"};
  studio.CaptureOutput = studio.CaptureError = true;
  studio.NullInput = true;
  studio.Start();
  ASSERT_TRUE(studio.WaitFor(60000));
  EXPECT_EQ(studio.ExitCode(), 1) << studio.StdErr();
  // The administrator's login went through: the server saw both.
  EXPECT_TRUE(WaitUntil([&] { return Server->Threads().Count() == 0; }));
}

TEST_F(StudioMain, TheCaptionIsAFunctionOfItsInputs) {
  struct TCase {
    TStudioCaption In;
    const char* Out;
  };
  TStudioCaption plain;
  plain.Host = "srv";
  plain.Project = "Atelier";
  plain.HasApplication = true;
  plain.Version = {3, 1, 0, 42};
  TStudioCaption zip = plain;
  zip.Compressed = true;
  zip.Engine = deSqlServer;
  TStudioCaption bare = plain;
  bare.HasApplication = false;
  bare.ManualUses = true;
  TStudioCaption git = plain;
  git.GitRemote = "https://git.example/atelier.git";
  git.ManualUses = true;
  const TCase cases[] = {
      {plain, "TavStudio - Host:srv - Project : ATELIER (3.1.0.42) - MySQL"},
      {zip, "TavStudio - Host:srv/zip - Project : ATELIER (3.1.0.42) - SQL Server"},
      {bare, "TavStudio - Host:srv - Project : ATELIER (?.?.?.?) - MySQL - USES manuels"},
      {git, "TavStudio - Host:srv - Project : ATELIER (3.1.0.42) - MySQL - USES manuels - GIT @ "
            "https://git.example/atelier.git"},
  };
  for (const TCase& c : cases) EXPECT_EQ(StudioCaptionText(c.In), c.Out);
}

TEST_F(StudioMain, TheClientIniGivesManualUsesAndTheEngine) {
  AddProject("Atelier");
  struct TCase {
    const char* Project;
    const char* ManualUses;
    const char* DataEngine;
    bool Manual;
    TKwDbEngine Engine;
  };
  const TCase cases[] = {
      {"Atelier", "x", "", true, deMySql},          // lower case x
      {"Atelier", "", "sqlserver", false, deSqlServer},
      {"Atelier", "oui", "MYSQL", false, deMySql},
      {"MVProd", "", "MYSQL", false, deSqlServer},  // the name wins
  };
  for (const TCase& c : cases) {
    TIniFile ini(Ini);
    ini.WriteString(c.Project, "ManualUses", c.ManualUses);
    ini.WriteString(c.Project, "DataEngine", c.DataEngine);
    TMain* m = StartStudio("admin", c.Project);
    ASSERT_TRUE(m->Dico()) << c.Project;
    EXPECT_EQ(BUILD_USES_MANU, c.Manual) << c.ManualUses;
    EXPECT_EQ(SessionEngine, c.Engine) << c.DataEngine;
    EXPECT_EQ(m->Caption().find(" - USES manuels") != std::string::npos, c.Manual);
    Studio.reset();
    EXPECT_EQ(TIniFile(Ini).ReadString(c.Project, "DataEngine", ""), c.Engine == deSqlServer ? "SQLSERVER" : "MYSQL");
  }
}

// The project's database object names the engine, whatever the name and
// the .ini say.
TEST_F(StudioMain, TheProjectsDatabaseObjectNamesTheEngine) {
  AddProject("MVProdDemo");
  auto dico = TKwServerDico::Open(Projects.Path(), "MVProdDemo");
  TKwDicoHeader dba;
  dba.Kind = dcDataBase;
  dba.Name = "DBAmvproddemo";
  std::vector<std::string> infos(10);
  infos[1] = "MySql";
  dico->Write(dba, infos);
  TIniFile(Ini).WriteString("MVProdDemo", "DataEngine", "SQLSERVER");
  TMain* m = StartStudio("admin", "MVProdDemo");
  ASSERT_TRUE(m->Dico());
  EXPECT_EQ(SessionEngine, deMySql);
  EXPECT_EQ(m->Caption().find("SQL Server"), std::string::npos) << m->Caption();
  Studio.reset();
}

// Every service filled with a recorder of its name.
struct TRecordedServices {
  std::vector<std::string> Calls;
  void Fill(TStudioServices& S) {
    auto editor = [this](const char* Name) {
      return [this, Name](bool New) { Calls.push_back(std::string(Name) + (New ? "(new)" : "(choose)")); };
    };
    auto chooser = [this](const char* Name) {
      return [this, Name](TKwDicoCategory C) { Calls.push_back(std::string(Name) + "(" + std::to_string(C) + ")"); };
    };
    auto call = [this](const char* Name) { return [this, Name] { Calls.push_back(Name); }; };
    S.EditApplication = editor("EditApplication");
    S.EditDatabase = editor("EditDatabase");
    S.EditUser = editor("EditUser");
    S.EditTable = editor("EditTable");
    S.EditForm = editor("EditForm");
    S.EditBrowse = editor("EditBrowse");
    S.EditMenu = editor("EditMenu");
    S.EditAction = editor("EditAction");
    S.EditImage = editor("EditImage");
    S.EditEnum = editor("EditEnum");
    S.DeleteDicoObjectDialog = chooser("Delete");
    S.ExportDicoObjectDialog = chooser("Export");
    S.ImportDicoObjectDialog = chooser("Import");
    S.MigrateCategoryDialog = chooser("Migrate");
    S.StripReportUserPrefixes = call("StripReportUserPrefixes");
    S.CompareTables = call("CompareTables");
    S.ExportDatabaseData = call("ExportDatabaseData");
    S.PrintCodePlan = call("PrintCodePlan");
    S.PrintAllCodePlans = call("PrintAllCodePlans");
    S.PrintTableStructure = call("PrintTableStructure");
    S.PrintAllTableStructures = call("PrintAllTableStructures");
    S.ExportTableCsv = call("ExportTableCsv");
    S.ImportTableCsv = call("ImportTableCsv");
    S.PrintAllEnums = call("PrintAllEnums");
    S.NewCodeUnit = call("NewCodeUnit");
    S.EditCode = call("EditCode");
    S.RenameCodeUnit = call("RenameCodeUnit");
    S.RunBuild = [this](std::string&, std::vector<std::string>&, TBuildRequestSet Options) {
      Calls.push_back("RunBuild(" + std::to_string(Options) + ")");
      return 0;
    };
  }
};

TEST_F(StudioMain, EachTagReachesItsCommand) {
  TRecordedServices recorded;
  recorded.Fill(StudioServices());
  TMain m(nullptr);
  const std::map<int, std::string> expected = {
      {400, "EditApplication(new)"}, {401, "EditApplication(choose)"}, {402, "Delete(0)"},
      {404, "RunBuild(2)"},          {405, "RunBuild(0)"},             {411, "StripReportUserPrefixes"},
      {413, "CompareTables"},        {414, "ExportDatabaseData"},      {407, "PrintCodePlan"},
      {408, "PrintAllCodePlans"},    {409, "PrintAllTableStructures"}, {600, "EditUser(new)"},
      {601, "EditUser(choose)"},     {602, "Delete(7)"},               {350, "EditDatabase(new)"},
      {351, "EditDatabase(choose)"}, {352, "Delete(11)"},              {100, "EditTable(new)"},
      {101, "EditTable(choose)"},    {102, "Delete(12)"},              {105, "PrintTableStructure"},
      {106, "PrintAllTableStructures"}, {107, "ExportTableCsv"},       {108, "ImportTableCsv"},
      {150, "EditForm(new)"},        {151, "EditForm(choose)"},        {152, "Delete(9)"},
      {153, "Export(9)"},            {154, "Import(9)"},               {550, "EditBrowse(new)"},
      {551, "EditBrowse(choose)"},   {552, "Delete(16)"},              {300, "EditMenu(new)"},
      {301, "EditMenu(choose)"},     {302, "Delete(3)"},               {200, "EditAction(new)"},
      {201, "EditAction(choose)"},   {202, "Delete(4)"},               {250, "EditImage(new)"},
      {251, "EditImage(choose)"},    {252, "Delete(14)"},              {450, "EditEnum(new)"},
      {451, "EditEnum(choose)"},     {452, "Delete(15)"},              {453, "PrintAllEnums"},
      {651, "NewCodeUnit"},          {650, "EditCode"},                {653, "RenameCodeUnit"},
  };
  for (const auto& [tag, call] : expected) {
    TMenuItem* item = ItemByTag(m.MainMenu1->Items(), tag);
    ASSERT_TRUE(item) << tag;
    recorded.Calls.clear();
    m.ItemClick(item);
    EXPECT_EQ(recorded.Calls, std::vector<std::string>{call}) << tag;
  }
  // Entries without a handler, and other senders, do nothing.
  recorded.Calls.clear();
  for (int tag : {403, 406, 652}) m.ItemClick(ItemByTag(m.MainMenu1->Items(), tag));
  m.ItemClick(m.StatusBar1);
  EXPECT_TRUE(recorded.Calls.empty());
}

TEST_F(StudioMain, EntriesHiddenAtStartStayHiddenAndEntriesWithoutTheirEditorAreHidden) {
  {
    // No unit: the table as the units would leave it empty.
    const TStudioServices units = StudioServices();
    StudioServices() = TStudioServices{};
    TMain m(nullptr);
    m.FormCreate(&m);  // refused: no command line, the menus are done first
    StudioServices() = units;
    std::vector<std::string> menus = VisibleEntries(m.MainMenu1->Items());
    EXPECT_EQ(menus, (std::vector<std::string>{"Projet", "&Voir"}));
    EXPECT_EQ(VisibleEntries(Item(m, "MnProjet")), std::vector<std::string>{"Quitter"});
    EXPECT_EQ(VisibleEntries(Item(m, "MnVoir")), std::vector<std::string>{"Connexions en cours"});
  }
  TRecordedServices recorded;
  recorded.Fill(StudioServices());
  TMain m(nullptr);
  m.FormCreate(&m);
  EXPECT_EQ(VisibleEntries(m.MainMenu1->Items()),
            (std::vector<std::string>{"Projet", "&Voir", "Base de données", "Tables"}));
  // The entries the start hides, whatever the units in the program.
  EXPECT_EQ(VisibleEntries(Item(m, "MnProjet")),
            (std::vector<std::string>{"Analyse", "-", "Quitter"}));
  EXPECT_EQ(VisibleEntries(Item(m, "MnAnalyse")),
            (std::vector<std::string>{"Champs orphelins", "Tables", "Exporter les données"}));
  EXPECT_EQ(VisibleEntries(Item(m, "MnBase")), std::vector<std::string>{"Modifer"});
  EXPECT_EQ(VisibleEntries(Item(m, "MnTables")),
            (std::vector<std::string>{"Nouvelle table ...", "Modifier", "Supprimer", "Dupliquer", "-",
                                      "Imprimer structure", "Exporter", "Importer"}));
  for (const char* hidden : {"MnFiches", "MnBrowses", "MnMenus", "MnActions", "MnImages", "MnEnums", "MnCode",
                             "MnOutils", "MnUtilisateurs", "MnCompiler", "MnConstruire", "MnPlanCode"})
    EXPECT_FALSE(Item(m, hidden)->Visible()) << hidden;
}

// An administrator's start shows every editor's menu and the Projet
// entries that run a command; entries without one stay hidden.
TEST_F(StudioMain, AnAdministratorReachesEveryEditorFromTheMenus) {
  TRecordedServices recorded;
  recorded.Fill(StudioServices());
  TMain* m = StartStudio("admin");
  ASSERT_TRUE(m->Dico());
  EXPECT_EQ(VisibleEntries(m->MainMenu1->Items()),
            (std::vector<std::string>{"Projet", "&Voir", "Utilisateurs", "Base de données", "Tables", "Fiches",
                                      "Browses", "Menus", "Actions", "Images", "Enumérations", "Code", "Outils"}));
  EXPECT_EQ(VisibleEntries(Item(*m, "MnProjet")),
            (std::vector<std::string>{"Nouveau projet ...", "Ouvrir un projet ...", "-", "Modifier les options",
                                      "Supprimer", "-", "Construire", "Compiler", "Analyse",
                                      "Imprimer le plan du code", "-", "Quitter"}));
  EXPECT_EQ(VisibleEntries(Item(*m, "MnVoir")), std::vector<std::string>{"Connexions en cours"});
  EXPECT_EQ(VisibleEntries(Item(*m, "MnBase")), (std::vector<std::string>{"Nouvelle base ...", "-", "Modifer", "Supprimer"}));
  // Each editor opens from its visible entry.
  const std::map<int, std::string> editors = {
      {150, "EditForm(new)"},  {551, "EditBrowse(choose)"}, {300, "EditMenu(new)"}, {201, "EditAction(choose)"},
      {250, "EditImage(new)"}, {451, "EditEnum(choose)"},   {650, "EditCode"},      {601, "EditUser(choose)"},
      {405, "RunBuild(0)"}};
  for (const auto& [tag, call] : editors) {
    TMenuItem* item = ItemByTag(m->MainMenu1->Items(), tag);
    ASSERT_TRUE(item) << tag;
    for (TMenuItem* p = item; p && p != m->MainMenu1->Items(); p = p->Parent())
      EXPECT_TRUE(p->Visible()) << tag << " " << p->Caption();
    recorded.Calls.clear();
    m->ItemClick(item);
    EXPECT_EQ(recorded.Calls, std::vector<std::string>{call}) << tag;
  }
}

TEST_F(StudioMain, F9WhileTheLastProgramRunsAnsweredNonStartsNothing) {
  TMain* m = StartStudio("admin");
  ASSERT_TRUE(m->Dico());
  int builds = 0;
  bool windowShows = false;
  std::vector<TBuildRequestSet> options;
  StudioServices().RunBuild = [&](std::string& Program, std::vector<std::string>& Parameters, TBuildRequestSet O) {
    ++builds;
    options.push_back(O);
    Program = "/bin/sleep";
    Parameters = {"30"};
    return 0;
  };
  StudioServices().BuildWindowVisible = [&] { return windowShows; };
  m->CompileProject(0);
  ASSERT_TRUE(m->ProgramProcess());
  TProcess* first = m->ProgramProcess();
  EXPECT_TRUE(first->Running());
  // "Non": nothing is built, the program runs on.
  Boxes.Answers = {1};
  m->CompileProject(0);
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(m->ProgramProcess(), first);
  EXPECT_TRUE(first->Running());
  ASSERT_EQ(Boxes.Shown.size(), 1u);
  EXPECT_EQ(Boxes.Shown[0],
            "Attention: le programme est encore en cours d'exécution, il sera fermé avant de compiler. Voulez-vous "
            "continuer ?");
  // While the build window shows, nothing at all.
  windowShows = true;
  m->CompileProject(0);
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(Boxes.Shown.size(), 1u);
  // "Oui": the program is closed, the build runs and starts the new one.
  windowShows = false;
  Boxes.Answers = {0};
  m->CompileProject(1u << brConstruct);
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(options.back(), 1u << brConstruct);
  ASSERT_TRUE(m->ProgramProcess());
  EXPECT_TRUE(m->ProgramProcess()->Running());
  m->ProgramProcess()->Kill();
}

// A program that the build started and that has ended is reaped while the
// studio runs on: no zombie is left under it.
TEST_F(StudioMain, AnEndedProgramLeavesNoZombie) {
  TMain* m = StartStudio("admin");
  ASSERT_TRUE(m->Dico());
  StudioServices().RunBuild = [](std::string& Program, std::vector<std::string>& Parameters, TBuildRequestSet) {
    Program = "/bin/true";
    Parameters.clear();
    return 0;
  };
  StudioServices().BuildWindowVisible = [] { return false; };
  m->CompileProject(0);
  ASSERT_TRUE(m->ProgramProcess());
  const std::string proc = "/proc/" + std::to_string(m->ProgramProcess()->ProcessId());
  for (int i = 0; i < 200 && std::filesystem::exists(proc); ++i) {
    Application->ProcessMessages();
    Sleep(25);
  }
  EXPECT_FALSE(std::filesystem::exists(proc)) << "the ended program is still a process (a zombie)";
  EXPECT_EQ(m->ProgramProcess()->ExitCode(), 0);
}

// ---- the key hook ---------------------------------------------------------------

class StudioKeys : public StudioHost {
protected:
  void SetUp() override {
    StudioHost::SetUp();
    TMain* m = StartStudio("admin");
    ASSERT_TRUE(m->Dico());
    m->Timer1Timer(m->Timer1);
    m->Show();
    Editor = new TFStd();
    Editor->PanCaption->SetCaption("Editeur");
    Edit = new TEdit(Editor);
    Edit->SetParent(Editor->PanClient);
    Edit->SetBounds(10, 10, 120, 22);
    Edit->SetTabStop(true);
    Edit->OnKeyDown = [this](TObject*, Word& Key, TShiftState) { Reached.push_back(Key); };
    Editor->Show();
    Edit->SetFocus();
    Focused = FocusedControl() == Edit;
  }
  void TearDown() override {
    if (TraceOn) TraceHide();
    TraceTyping = false;
    StudioHost::TearDown();
  }
  // One key as the user gives it; true when the hook consumed it.
  bool Press(Word Key, TShiftState Shift = {}) {
    const size_t before = Reached.size();
    SimulateKeyDown(Key, Shift);
    SimulateKeyUp(Key, Shift);
    return Reached.size() == before;
  }
  static TShiftState Keys(std::initializer_list<TShiftStateItem> Items) {
    TShiftState s;
    for (TShiftStateItem i : Items) s.Include(i);
    return s;
  }
  TFStd* Editor = nullptr;
  TEdit* Edit = nullptr;
  std::vector<Word> Reached;
  bool Focused = false;
};

#define REQUIRE_FOCUS() \
  if (!Focused) GTEST_SKIP() << "no focus on this display"

TEST_F(StudioKeys, TheKeyWordsAndTheFunctionKeys) {
  REQUIRE_FOCUS();
  std::vector<std::string> calls;
  StudioServices().ShowLastBuild = [&] { calls.push_back("ShowLastBuild"); };
  StudioServices().ActivateInspector = [&](TFStd* Active) { calls.push_back(Active == Editor ? "Inspector" : "?"); };
  StudioServices().EditApplication = [&](bool New) { calls.push_back(New ? "new" : "EditApplication"); };
  StudioServices().CodeSearch = [&](TKwClientDico* D) { calls.push_back(D == Studio->Dico() ? "CodeSearch" : "?"); };
  StudioServices().RunBuild = [&](std::string&, std::vector<std::string>&, TBuildRequestSet O) {
    calls.push_back("RunBuild(" + std::to_string(O) + ")");
    return 0;
  };
  struct TCase {
    Word Key;
    TShiftState Shift;
    bool Consumed;
    const char* Call;  // the service reached, or empty
  };
  const TCase cases[] = {
      {VK_F8, {}, true, "ShowLastBuild"},
      {VK_F9, {}, true, "RunBuild(0)"},
      {VK_F9, Keys({ssShift}), true, "RunBuild(1)"},
      {VK_F9, Keys({ssCtrl}), true, "RunBuild(2)"},
      {VK_F9, Keys({ssShift, ssCtrl}), true, "RunBuild(3)"},
      {VK_F11, {}, true, "Inspector"},
      {VK_F11, Keys({ssShift, ssCtrl}), true, "EditApplication"},
      {VK_F12, Keys({ssCtrl}), false, "CodeSearch"},
      {VK_F12, {}, false, ""},
      {'Q', {}, false, ""},
  };
  for (const TCase& c : cases) {
    calls.clear();
    EXPECT_EQ(Press(c.Key, c.Shift), c.Consumed) << c.Key;
    EXPECT_EQ(calls, *c.Call ? std::vector<std::string>{c.Call} : std::vector<std::string>{}) << c.Key;
  }
  // Shift+F1: the active form's class, and the key goes on.
  EXPECT_FALSE(Press(VK_F1, Keys({ssShift})));
  ASSERT_FALSE(Boxes.Shown.empty());
  EXPECT_EQ(Boxes.Shown.back(), Editor->ClassName());

  // Shift+Ctrl+I, then TRACEON: every key consumed, the trace window shows.
  EXPECT_TRUE(Press('I', Keys({ssShift, ssCtrl})));
  for (char c : std::string("TRACEON")) EXPECT_TRUE(Press(c)) << c;
  EXPECT_TRUE(TraceOn);
  EXPECT_FALSE(TraceTyping);
  EXPECT_TRUE(Press('I', Keys({ssShift, ssCtrl})));
  for (char c : std::string("TRACEOFF")) EXPECT_TRUE(Press(c)) << c;
  EXPECT_FALSE(TraceOn);
  // A wrong letter ends the typing and reaches the control.
  EXPECT_TRUE(Press('I', Keys({ssShift, ssCtrl})));
  EXPECT_TRUE(Press('T'));
  EXPECT_TRUE(Press('R'));
  EXPECT_FALSE(Press('X'));
  EXPECT_FALSE(TraceTyping);
  EXPECT_FALSE(Press('T'));
  // Shift+Ctrl+Alt+I starts nothing.
  EXPECT_FALSE(Press('I', Keys({ssShift, ssCtrl, ssAlt})));
  EXPECT_FALSE(TraceTyping);
}

TEST_F(StudioKeys, CtrlF4ClosesTheActiveEditorUnlessItHoldsChanges) {
  REQUIRE_FOCUS();
  Editor->Modified = true;
  EXPECT_FALSE(Press(VK_F4, Keys({ssCtrl})));
  EXPECT_EQ(ActiveStd, Editor);
  // Not interactive: no flash.
  EXPECT_TRUE(Pauses.empty());
  Editor->Modified = false;
  Press(VK_F4, Keys({ssCtrl}));
  // Only the palettes' host (not closable) stays.
  ASSERT_TRUE(PumpUntil([] { return std::none_of(StdList.begin(), StdList.end(), [](TFStd* W) { return W->Closable; }); }));
  EXPECT_EQ(ActiveStd, nullptr);
}

TEST_F(StudioMain, TheReopenIsRefusedWhileAnEditorHoldsChanges) {
  TMain* m = StartStudio("admin");
  ASSERT_TRUE(m->Dico());
  // The listener outlives the test: the window's end tells it too.
  auto heard = std::make_shared<std::vector<TKwClientDico*>>();
  StudioServices().DictionaryChanged.push_back([heard](TKwClientDico* D) { heard->push_back(D); });
  std::vector<TKwClientDico*>& told = *heard;
  auto* editor = new TFStd();
  editor->PanCaption->SetCaption("Table");
  editor->Show();
  editor->Modified = true;
  TKwClientDico* before = m->Dico();
  TKwSession* session = FDesignSession;
  m->ItemClick(ItemByTag(m->MainMenu1->Items(), 412));
  // Posted: nothing happens before the event loop runs.
  EXPECT_TRUE(Pauses.empty());
  ASSERT_TRUE(PumpUntil([&] { return !Pauses.empty(); }));
  EXPECT_EQ(Pauses.size(), 12u);  // the editor flashed
  EXPECT_EQ(m->Dico(), before);
  EXPECT_EQ(FDesignSession, session);
  EXPECT_TRUE(told.empty());
  ASSERT_EQ(std::count_if(StdList.begin(), StdList.end(), [](TFStd* W) { return W->Closable; }), 1);
  // Saved, it lets the project go: a new login and a new dictionary.
  editor->Modified = false;
  m->ItemClick(ItemByTag(m->MainMenu1->Items(), 412));
  ASSERT_TRUE(PumpUntil([&] { return told.size() == 2; }));
  EXPECT_EQ(told[0], nullptr);
  EXPECT_NE(told[1], nullptr);
  EXPECT_EQ(told[1], m->Dico());
  EXPECT_TRUE(std::none_of(StdList.begin(), StdList.end(), [](TFStd* W) { return W->Closable; }));
  EXPECT_TRUE(m->Enabled());
  EXPECT_EQ(m->Caption(), "TavStudio - Host:127.0.0.1 - Project : MVPROD (1.2.3.4) - SQL Server");
  EXPECT_EQ(FDesignSession->Client, m->Dico()->Socket());
}

TEST_F(StudioMain, TheThreeHousekeepingBoxesShowTheirTextsAgainstTheServer) {
  TMain* m = StartStudio("admin");
  ASSERT_TRUE(m->Dico());
  m->ItemClick(ItemByTag(m->MainMenu1->Items(), 1502));
  const auto saved = ServerDeleteLogFile;
  bool deleted = true;
  ServerDeleteLogFile = [&] { return deleted; };
  m->ItemClick(ItemByTag(m->MainMenu1->Items(), 1503));
  deleted = false;
  m->ItemClick(ItemByTag(m->MainMenu1->Items(), 1503));
  ServerDeleteLogFile = saved;
  // The studio's own log.
  const std::string log = Tmp.File("TavStudio.log");
  std::ofstream(Tmp.File("log.ini")) << "[Logger]\nEnabled=1\nLevel=Verbose\nFileName=" << log << "\n";
  SetLogConfigFile(Tmp.File("log.ini"));
  Logger()->Information("Studio", "une ligne");
  ASSERT_TRUE(FileExists(log));
  m->ItemClick(ItemByTag(m->MainMenu1->Items(), 1504));
  EXPECT_FALSE(FileExists(log));
  EXPECT_EQ(Boxes.Shown, (std::vector<std::string>{"Le cache des objets de TavRereviru a été vidé !",
                                                   "Le log de TavRereviru a été supprimé !",
                                                   "Le log de TavRereviru n'a pas pu être supprimé !",
                                                   "Le log du client a été supprimé !"}));
  SetLogConfigFile(std::string());
}

TEST_F(StudioMain, TheMigrationWalksTheTwelveCategoriesInOrderWithoutAsking) {
  TMain* m = StartStudio("admin");
  ASSERT_TRUE(m->Dico());
  std::vector<TKwDicoCategory> migrated;
  std::vector<int> positions;
  StudioServices().MigrateCategoryDialog = [&](TKwDicoCategory C) {
    migrated.push_back(C);
    positions.push_back(m->ProgressBar1->Position());
  };
  m->ItemClick(ItemByTag(m->MainMenu1->Items(), 666));
  EXPECT_EQ(migrated, (std::vector<TKwDicoCategory>{dcCode, dcForm, dcApplication, dcDataBase, dcMenu, dcAction,
                                                    dcFastReport, dcImage, dcEnum, dcTable, dcScript, dcUser}));
  EXPECT_EQ(positions, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(m->ProgressBar1->Position(), 0);
  EXPECT_EQ(m->ProgressBar1->Max(), 0);
  EXPECT_TRUE(Boxes.Shown.empty());
  // One category asked: "Non" migrates nothing.
  migrated.clear();
  Boxes.Answers = {1};
  EXPECT_FALSE(m->MigrateCategory(dcForm, true));
  EXPECT_TRUE(migrated.empty());
  EXPECT_EQ(Boxes.Shown, std::vector<std::string>{
                             "Confirmez-vous la migration du dictionnaire de fiches au nouveau format ?"});
  EXPECT_TRUE(m->MigrateCategory(dcForm, true));
  EXPECT_EQ(migrated, std::vector<TKwDicoCategory>{dcForm});
}

TEST_F(StudioMain, EveryClassOfDesignedFormsAndOfThePaletteIsRegisteredForStreaming) {
  RegisterStudioClasses();
  EXPECT_EQ(StudioStreamingClasses().size(), 30u);
  for (const char* name :
       {"TKwLabel", "TKwSpeedButton", "TKwButton", "TKwEdit", "TKwPrefixEdit", "TKwScrollBox", "TKwListBox",
        "TKwComboBox", "TKwCheckBox", "TKwRadioButton", "TKwTabSheet", "TKwPageControl", "TKwPanel", "TKwDropPanel",
        "TKwBevel", "TKwStatusBar", "TSplitter", "TKwTable", "TKwDbEdit", "TKwDbLookup", "TKwDbEnum", "TKwDbMemo",
        "TKwDbCheckBox", "TKwDbBrowse", "TKwDbAutoCalc", "TKwDbBtnEdit", "TKwDbPosition", "TKwDbNav",
        "TKwDbXpressCtrl", "TKwSheet"})
    EXPECT_TRUE(GetClass(name)) << name;
}

}  // namespace
