// Separated lists, id lists and text searches; one-line files with their
// modes; a file opened with arguments that hold quotes and blanks; random
// form names; a program run elevated through a stand-in pkexec; a tree
// cleared with its nodes' data objects; the main window's user-context
// step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "MVProd/shell/MvUtils.h"
#include "TavVcl/foundation/KwText.h"
#include "TestDb.h"
#include "TestFiles.h"
#include "TextShape.h"
#include "TavVcl/foundation/KwList.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Threads.h"

namespace {

using tavtest::ReadAll;

TEST(TextUtils, ListsAndSearches) {
  EXPECT_TRUE(InSepList("A", "AB;A;C", ';'));
  EXPECT_FALSE(InSepList("A", "AB;C", ';'));
  EXPECT_TRUE(InSepList("C", "AB;C", ';'));

  std::string ids;
  AddIdToList("5", ids);
  AddIdToList("5", ids);
  AddIdToList("0", ids);
  AddIdToList("x", ids);
  AddIdToList("12", ids);
  AddIdToList("1", ids);
  EXPECT_EQ(ids, ",5,12,1");

  EXPECT_EQ(PosFrom("b", "abab", 3), 4);
  EXPECT_EQ(PosFrom("b", "abab", 5), 0);
  EXPECT_EQ(PosFrom("b", "éb", 1), 2);

  EXPECT_TRUE(ContainsAnyChar("xyb", "abc"));
  EXPECT_FALSE(ContainsAnyChar("xyz", "abc"));
  EXPECT_FALSE(ContainsAnyChar("", "abc"));

  auto items = SplitItems(" a ; b ;c", ";");
  ASSERT_EQ(items->Count(), 3);
  EXPECT_EQ(items->Strings(1), "b");
  EXPECT_EQ(SplitItems("", ";")->Count(), 0);
}

TEST(TextFiles, ModeNReplacesAnyOtherAppends) {
  tavtest::TempDir dir;
  const std::string f = dir.File("log.txt");
  WriteTextLine("  " + f + " ", "A", "un");
  WriteTextLine(f, "", "deux");
  EXPECT_EQ(ReadAll(f), "un\r\ndeux\r\n");
  WriteTextLine(f, "n", "trois");
  EXPECT_EQ(ReadAll(f), "trois\r\n");
  WriteTextLine(f, "N", "quatre");
  EXPECT_EQ(ReadAll(f), "quatre\r\n");
  EXPECT_THROW(WriteTextLine(dir.File("absent/x.txt"), "N", "l"), EFCreateError);

  LogTimestampedLine(f, "A", "fin");
  const std::string text = ReadAll(f);
  EXPECT_TRUE(tavtest::MatchesShape(text.substr(text.find('\n') + 1), "##/##/## ##:##:## - fin\r\n")) << text;
}

TEST(OpenFiles, EachParameterIsOneArgument) {
  tavtest::TempDir dir;
  const std::string out = dir.File("args.txt");
  const std::string program = dir.File("prog.sh");
  {
    std::ofstream s(program);
    s << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" << out << ".tmp'\nmv '" << out
      << ".tmp' '" << out << "'\n";
  }
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  OpenFiles(program, "a b ~ c\" ; touch x \"~$(id)", "OPEN", 10);
  for (int i = 0; i < 3000 && !std::filesystem::exists(out); ++i) Sleep(20);  // a minute at most
  EXPECT_EQ(ReadAll(out), "[a b]\n[c\" ; touch x \"]\n[$(id)]\n");
  EXPECT_FALSE(std::filesystem::exists(dir.File("x")));
}

// PATH set to Path for the life of the object.
class ScopedPath {
public:
  explicit ScopedPath(const std::string& Path) : FOld(std::getenv("PATH") ? std::getenv("PATH") : "") {
    setenv("PATH", Path.c_str(), 1);
  }
  ~ScopedPath() { setenv("PATH", FOld.c_str(), 1); }

private:
  std::string FOld;
};

void WriteScript(const std::string& Path, const std::string& Body) {
  std::ofstream(Path) << "#!/bin/sh\n" << Body;
  std::filesystem::permissions(Path, std::filesystem::perms::owner_all);
}

TEST(RunElevated, ParamsSplitAtBlanksQuotesKeepThem) {
  using V = std::vector<std::string>;
  EXPECT_EQ(SplitParams(""), V{});
  EXPECT_EQ(SplitParams("  a  b "), (V{"a", "b"}));
  EXPECT_EQ(SplitParams("\"c d\" \"\" e\"\"\"f\""), (V{"c d", "", "e\"f"}));
  EXPECT_EQ(SplitParams("x;rm -rf $(id)"), (V{"x;rm", "-rf", "$(id)"}));
}

TEST(RunElevated, ProgramGetsItsArgumentsAndIsWaitedFor) {
  tavtest::TempDir dir;
  const std::string out = dir.File("args.txt");
  // Stands in for pkexec: runs its arguments as they are.
  WriteScript(dir.File("pkexec"), "exec \"$@\"\n");
  WriteScript(dir.File("prog"), "sleep 0.2; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" + out + "'\n");
  ScopedPath path(dir.Path() + ":/bin:/usr/bin");
  EXPECT_TRUE(RunElevatedAndWait(nullptr, dir.File("prog"), "\"a b\" c;touch\\x $(id)"));
  EXPECT_EQ(ReadAll(out), "[a b]\n[c;touch\\x]\n[$(id)]\n");  // written before the return
}

TEST(RunElevated, NoElevationIsAFailure) {
  tavtest::TempDir dir;
  {
    ScopedPath path(dir.Path());  // no pkexec at all
    EXPECT_FALSE(RunElevatedAndWait(nullptr, "/bin/true", ""));
  }
  for (const char* code : {"126", "127"}) {
    WriteScript(dir.File("pkexec"), std::string("exit ") + code + "\n");
    ScopedPath path(dir.Path() + ":/bin:/usr/bin");
    EXPECT_FALSE(RunElevatedAndWait(nullptr, "/bin/true", "")) << code;
  }
  WriteScript(dir.File("pkexec"), "exit 3\n");  // the program's own failure: it was started
  ScopedPath path(dir.Path() + ":/bin:/usr/bin");
  EXPECT_TRUE(RunElevatedAndWait(nullptr, "/bin/false", ""));
}

// Counts the data objects still alive.
struct CountedData : TObject {
  explicit CountedData(int& Alive) : FAlive(Alive) { ++FAlive; }
  ~CountedData() override { --FAlive; }
  int& FAlive;
};

TEST(ClearTree, FreesEveryNodesDataThenTheNodes) {
  int alive = 0;
  TTreeNodes nodes(nullptr);
  TTreeNode* root = nodes.AddObject(nullptr, "racine", new CountedData(alive));
  TTreeNode* child = nodes.AddChildObject(root, "fils", new CountedData(alive));
  nodes.AddChild(child, "sans donnée");
  nodes.AddChildObject(child, "petit-fils", new CountedData(alive));
  nodes.AddObject(root, "seconde racine", new CountedData(alive));
  ASSERT_EQ(alive, 4);
  ClearTreeView(nodes);
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(nodes.Count(), 0);
  ClearTreeView(nodes);  // an empty tree
  EXPECT_EQ(nodes.Count(), 0);

  TTreeView view(nullptr);
  view.Items()->AddChildObject(view.Items()->Add(nullptr, "a"), "b", new CountedData(alive));
  ClearTreeView(&view);
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(view.Items()->Count(), 0);
}

std::vector<std::string> Steps;
TForm* Window = nullptr;

TEST(UserContext, LoadedThenTheMainWindowSetUpBeforeConstructionGoesOn) {
  TForm form(nullptr);
  Window = &form;
  LoadUserContextHook = nullptr;
  EXPECT_THROW(RunUserContext(Window), ETavrixException);
  LoadUserContextHook = [](TForm* W, TMainWindowStep Completion) {
    Steps.push_back(W == Window ? "contexte" : "autre fenêtre");
    if (Completion) Completion(W);
  };
  SetUpMainWindowHook = [](TForm* W) { Steps.push_back(W == Window ? "fenêtre" : "autre fenêtre"); };
  RunUserContext(Window);
  Steps.push_back("suite");
  EXPECT_EQ(Steps, (std::vector<std::string>{"contexte", "fenêtre", "suite"}));
  LoadUserContextHook = nullptr;
  SetUpMainWindowHook = nullptr;
}

TEST(FormNames, FrmAndEightHexDigits) {
  const std::string a = RandomFormName(), b = RandomFormName();
  EXPECT_TRUE(tavtest::MatchesShape(a, "FRM%%%%%%%%")) << a;
  EXPECT_EQ(a.size(), 11u);
  EXPECT_NE(a, b);
}

}  // namespace
