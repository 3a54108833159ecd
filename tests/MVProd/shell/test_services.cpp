// The service tables between business areas: in the client's library as
// the program loads it (a child process), every member of every area's
// table is filled, except those whose owning area has no folder in the
// tree yet; a member is owned by an area above its table's; a test's
// double stands in for the time of its scope, and an empty member raises.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "MVProd/shell/MvServices.h"
#include "MVProd/shell/MvShellServices.h"
#include "TestDb.h"
#include "TavVcl/foundation/KwList.h"
#include "platform/os/Process.h"

namespace fs = std::filesystem;

namespace {
namespace services_test {

// One line of the child's listing.
struct TMember {
  std::string Table, Name, Owner;
  bool Filled = false;
};

std::vector<TMember> Parse(const std::string& Listing) {
  std::vector<TMember> members;
  std::istringstream in(Listing);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    TMember m;
    std::string state, rest;
    words >> m.Table >> m.Name >> m.Owner >> state;
    if (m.Owner.empty() || (state != "filled" && state != "empty") || (words >> rest)) {
      ADD_FAILURE() << "ligne de service illisible : " << line;
      continue;
    }
    m.Filled = state == "filled";
    members.push_back(m);
  }
  return members;
}

// The rank of an area's folder, lowest first; -1 for an unknown one.
int Rank(const std::string& Folder) {
  for (int i = 0; i <= static_cast<int>(TMvArea::Exchange); ++i)
    if (Folder == AreaFolder(static_cast<TMvArea>(i))) return i;
  return -1;
}

// Members ("table.name") whose area is in the tree but whose routine comes
// with a later part of that area; until then their callers say the service
// is not installed.
const std::set<std::string> kAwaited = {};

// What is wrong with the members, one line each: a member that its owner
// (an area of MVProdFolder) leaves empty unless Awaited names it, an
// awaited one that is filled, or one owned by an area that is not above its
// table's.
std::string Faults(const std::vector<TMember>& Members, const fs::path& MVProdFolder,
                   const std::set<std::string>& Awaited = {}) {
  std::string faults;
  for (const TMember& m : Members) {
    const std::string name = m.Table + "." + m.Name + " (" + m.Owner + ")";
    const bool awaited = Awaited.count(m.Table + "." + m.Name) != 0;
    if (Rank(m.Table) < 0 || Rank(m.Owner) <= Rank(m.Table))
      faults += name + ": owner not above the table's area\n";
    else if (awaited && m.Filled)
      faults += name + ": filled, no longer awaited\n";
    else if (!m.Filled && !awaited && fs::is_directory(MVProdFolder / m.Owner))
      faults += name + ": empty while its area is in the tree\n";
  }
  return faults;
}

}  // namespace services_test
}  // namespace

TEST(ServiceTables, EveryMemberIsFilledInTheProgramOnceItsAreaIsInTheTree) {
  TProcess child;
  child.Program = tavtest::TestBinDir() + "/mv_services";
  child.CaptureOutput = true;
  child.CaptureError = true;
  child.Start();
  ASSERT_TRUE(child.WaitFor(60000));
  ASSERT_EQ(child.ExitCode(), 0) << child.StdErr();
  const std::vector<services_test::TMember> members = services_test::Parse(child.StdOut());

  // The listing holds the shell's table as its header declares it.
  std::vector<std::string> listed, declared;
  for (const services_test::TMember& m : members)
    if (m.Table == "shell") listed.push_back(m.Name);
  for (const TMvServiceSlot* slot : ShellServices().Members()) declared.push_back(slot->Name());
  EXPECT_FALSE(declared.empty());
  EXPECT_EQ(listed, declared);

  EXPECT_EQ(services_test::Faults(members, fs::path(TAV_SOURCE_DIR) / "src" / "MVProd", services_test::kAwaited), "")
      << "every member:\n"
      << child.StdOut();
}

TEST(ServiceTables, AnEmptyMemberFailsOnceItsOwnersFolderExists) {
  tavtest::TempDir dir;
  const fs::path mvprod = fs::path(dir.Path()) / "MVProd";
  fs::create_directories(mvprod / "stock");
  fs::create_directories(mvprod / "shell");
  const std::vector<services_test::TMember> members = {
      {"shell", "PrintLabels", "stock", false},       // its area is there: fails
      {"shell", "CreateLabelLines", "stock", true},   // filled
      {"shell", "MvCall", "exchange", false},         // its area is not there yet
      {"orders", "Lots", "manufacturing", false},     // a table of an area not there yet
      {"stock", "Headers", "orders", true},           // owned below its table
      {"shell", "Context", "shell", true},            // owned by its own area
      {"shell", "Nowhere", "warehouse", false},       // an unknown area
      {"shell", "Awaited", "stock", false},           // awaited: empty is right
      {"shell", "Arrived", "stock", true},            // awaited but filled
  };
  EXPECT_EQ(services_test::Faults(members, mvprod, {"shell.Awaited", "shell.Arrived"}),
            "shell.PrintLabels (stock): empty while its area is in the tree\n"
            "stock.Headers (orders): owner not above the table's area\n"
            "shell.Context (shell): owner not above the table's area\n"
            "shell.Nowhere (warehouse): owner not above the table's area\n"
            "shell.Arrived (stock): filled, no longer awaited\n");
}

TEST(ServiceTables, ADoubleStandsInForItsScopeAndAnEmptyMemberRaises) {
  TMvService<void(int64_t)>& print = ShellServices().PrintLabels;
  std::vector<std::string> calls;
  TMvServiceDouble<void(int64_t)> none(print, nullptr);
  try {
    print(7);
    ADD_FAILURE() << "no error";
  } catch (const ETavrixException& e) {
    EXPECT_EQ(e.Message(), "Service PrintLabels non installé (stock)");
  }
  {
    TMvServiceDouble<void(int64_t)> outer(print, [&](int64_t Id) { calls.push_back("outer " + std::to_string(Id)); });
    {
      TMvServiceDouble<void(int64_t)> inner(print, [&](int64_t Id) { calls.push_back("inner " + std::to_string(Id)); });
      print(1);
    }
    print(2);
  }
  EXPECT_FALSE(print);
  EXPECT_EQ(calls, (std::vector<std::string>{"inner 1", "outer 2"}));
  // The tables the library made, the shell's among them.
  bool listed = false;
  for (const TMvServiceTable* table : ServiceTables()) listed = listed || table == &ShellServices();
  EXPECT_TRUE(listed);
}
