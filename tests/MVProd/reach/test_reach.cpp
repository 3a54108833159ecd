// Every screen of the client's form registry within a user's reach: opened
// from a ribbon button's action, or by the code of a screen (or business
// routine) that is itself within reach, by its form name, its class, its
// action or a routine of its unit. The ribbon comes from the ribbon form
// the client builds; the actions' bodies from the project folder; the
// screens' code from the client's sources. Screens that only the
// dictionary's lookups open (pickers of a column) are listed apart, and so
// are the few whose callers the client does not have yet.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestDb.h"
#include "TavVcl/controls/KwRtActions.h"
#include "TavVcl/controls/KwRtForms.h"
#include "exMv/mvMenu.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Ribbon.h"
#include "platform/rtl/SysUtils.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSource = TAV_SOURCE_DIR;

// The client's library, loaded once per process: its units register the
// forms and actions.
class TClientLibrary : public ::testing::Environment {
public:
  void SetUp() override {
    const std::string library = tavtest::TestBinDir() + "/../lib/libMVProdCore.so";
    ASSERT_NE(dlopen(library.c_str(), RTLD_NOW), nullptr) << dlerror();
  }
};
const auto* const kLibrary = ::testing::AddGlobalTestEnvironment(new TClientLibrary);

std::string Lower(std::string S) {
  for (char& c : S) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return S;
}

std::string ReadText(const fs::path& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> lines;
  std::istringstream in(Text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

using TNames = std::set<std::string>;  // form names ("frmartlist"), lower case

// The screens opened through a routine of their unit rather than by name:
// form name and routine.
const std::map<std::string, std::string> kRoutines = {
    {"frmarttab", "OpenArticleVariants("},
    // The launch routine asks its quantity and lot through the dialog.
    {"frmlanceof", " LaunchOF("},
};

// Screens whose callers the client lacks: no screen is known to open them,
// or the step that opens them is not known (form name and why).
const std::map<std::string, std::string> kAwaitingCaller = {
    {"frmselopt", "option choice of a new OF: the OF screen is its caller, but its article and nomenclature "
                  "choices are described without it, so the step that opens it is not given"},
};

// The action registry's actions and the forms each one opens (the form
// name and, when its parameters name one, the class), from the bodies in
// the project folder.
std::map<std::string, TNames> ActionForms() {
  std::map<std::string, TNames> actions;
  const std::regex name(R"(\[HN\](\w+))"), open(R"re(OpenForm\("(FRM\w+)",\s*"([^"]*))re"),
      cls(R"(ClassName=(FRM\w+))");
  for (const auto& entry : fs::directory_iterator(kSource / "projects/MVProd/Dico/ACT")) {
    const std::string text = ReadText(entry.path());
    std::smatch m;
    if (!std::regex_search(text, m, name)) continue;
    TNames& forms = actions[Lower(m[1])];
    for (std::sregex_iterator it(text.begin(), text.end(), open), end; it != end; ++it) {
      forms.insert(Lower((*it)[1]));
      const std::string params = (*it)[2];
      if (std::regex_search(params, m, cls)) forms.insert(Lower(m[1]));
    }
  }
  return actions;
}

// The actions of the ribbon's buttons ("btnACTof" runs "ACTof").
std::vector<std::string> RibbonActions() {
  std::unique_ptr<TForm> main(TForm::CreateNew(nullptr));
  auto* menu = new TuMvMenu(main.get());
  std::vector<std::string> actions;
  TRibbon* ribbon = menu->bsRibmnu;
  for (int p = 0; p < ribbon->PageCount(); ++p) {
    TTabSheet* page = ribbon->Pages(p);
    for (int g = 0; g < page->ControlCount(); ++g)
      if (auto* group = dynamic_cast<TRibbonGroup*>(page->Controls(g)))
        for (int b = 0; b < group->ControlCount(); ++b) actions.push_back(group->Controls(b)->Name().substr(3));
  }
  return actions;
}

// The forms named as the lookup form of a column in the dictionary's tables.
TNames LookupForms() {
  TNames forms;
  const std::regex form(R"((?:^|\x03)(FRM\w+)\x03)");
  for (const auto& entry : fs::directory_iterator(kSource / "projects/MVProd/Dico/TBL"))
    for (const std::string& line : Lines(ReadText(entry.path())))
      if (line.rfind("[04]", 0) == 0)
        for (std::sregex_iterator it(line.begin(), line.end(), form), end; it != end; ++it) forms.insert(Lower((*it)[1]));
  return forms;
}

// One unit of the client's sources: the forms it defines and what it opens.
struct TUnit {
  std::string Path;
  TNames Defines;
  TNames Opens;
};

std::vector<TUnit> Units(const std::map<std::string, TNames>& Actions) {
  const fs::path root = kSource / "src/MVProd";
  std::map<std::string, TNames> defines;  // unit path without extension
  std::map<std::string, std::string> texts;
  const std::regex defined(R"(TAV_DEFINE_COMPONENT\(T(FRM\w+)\s*,)");
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const fs::path& p = entry.path();
    if (p.extension() != ".cpp" || p.parent_path().filename() == "definitions") continue;
    const std::string base = (p.parent_path() / p.stem()).string();
    std::string text = ReadText(p);
    if (fs::exists(base + ".h")) text += "\n" + ReadText(base + ".h");
    for (std::sregex_iterator it(text.begin(), text.end(), defined), end; it != end; ++it)
      defines[base].insert(Lower((*it)[1]));
    texts[base] = text;
  }
  const std::regex name(R"re("(FRM\w+)"|ClassName=(FRM\w+))re"), action(R"re("(ACT\w+)")re"),
      cls(R"(\bT(FRM\w+?)\b)"), include(R"re(^\s*#include "MVProd/(.*)\.h")re");
  std::vector<TUnit> units;
  for (const auto& [base, text] : texts) {
    // The rights' element lists and the migrations name screens without opening them.
    const std::string file = fs::path(base).filename().string();
    if (file == "MvRightsText" || file.rfind("MvMigration", 0) == 0) continue;
    TUnit unit{base, defines[base], {}};
    for (const std::string& line : Lines(text)) {
      if (line.find("RegisterItem") != std::string::npos || line.find("m.Method(") != std::string::npos ||
          line.find("m.Field(") != std::string::npos || line.find("TAV_DEFINE_COMPONENT") != std::string::npos ||
          line.find("ResetGridSettings") != std::string::npos)
        continue;
      std::smatch m;
      if (std::regex_search(line, m, include)) {
        // The header of a one-screen unit: its routines open that screen.
        const std::string other = (root / m[1].str()).string();
        if (other != base && defines[other].size() == 1) unit.Opens.insert(*defines[other].begin());
        continue;
      }
      for (std::sregex_iterator it(line.begin(), line.end(), name), end; it != end; ++it)
        unit.Opens.insert(Lower((*it)[1].matched ? (*it)[1] : (*it)[2]));
      for (std::sregex_iterator it(line.begin(), line.end(), action), end; it != end; ++it)
        if (auto a = Actions.find(Lower((*it)[1])); a != Actions.end()) unit.Opens.insert(a->second.begin(), a->second.end());
      for (std::sregex_iterator it(line.begin(), line.end(), cls), end; it != end; ++it)
        if (!unit.Defines.count(Lower((*it)[1]))) unit.Opens.insert(Lower((*it)[1]));
      for (const auto& [form, routine] : kRoutines)
        if (line.find(routine) != std::string::npos && !unit.Defines.count(form)) unit.Opens.insert(form);
    }
    units.push_back(std::move(unit));
  }
  return units;
}

// The screens the ribbon reaches, directly or through reachable code; a
// form's base class is reached with it.
TNames Reached(const std::map<std::string, TNames>& Actions, const std::vector<TUnit>& Units) {
  TNames reached;
  for (const std::string& a : RibbonActions())
    if (auto it = Actions.find(Lower(a)); it != Actions.end()) reached.insert(it->second.begin(), it->second.end());
  std::map<std::string, std::string> bases;
  const std::regex derived(R"(TAV_DEFINE_COMPONENT\(T(FRM\w+)\s*,\s*T(FRM\w+))");
  for (const TUnit& u : Units) {
    const std::string text = ReadText(u.Path + ".cpp");
    for (std::sregex_iterator it(text.begin(), text.end(), derived), end; it != end; ++it)
      bases[Lower((*it)[1])] = Lower((*it)[2]);
  }
  for (bool grew = true; grew;) {
    grew = false;
    for (const TUnit& u : Units) {
      const bool live = u.Defines.empty() ||
                        std::any_of(u.Defines.begin(), u.Defines.end(), [&](const auto& f) { return reached.count(f); });
      if (!live) continue;
      for (const std::string& f : u.Opens) grew |= reached.insert(f).second;
    }
    for (const std::string& f : TNames(reached))
      for (auto b = bases.find(f); b != bases.end(); b = bases.find(b->second)) grew |= reached.insert(b->second).second;
  }
  return reached;
}

TNames Registered() {
  TNames forms;
  for (const auto& [name, cls] : KwFrmManager->FormClasses) forms.insert(Lower(name.substr(1)));
  return forms;
}

std::string Join(const TNames& Names) {
  std::string text;
  for (const std::string& n : Names) text += (text.empty() ? "" : " ") + n;
  return text;
}

TEST(ScreenReach, EveryRibbonButtonRunsARegisteredAction) {
  std::string missing;
  for (const std::string& a : RibbonActions())
    if (!KwActManager || !KwActManager->ActionByName(a)) missing += a + " ";
  EXPECT_EQ(missing, "");
}

TEST(ScreenReach, EveryRegisteredScreenHasAnOpener) {
  ASSERT_NE(KwFrmManager, nullptr);
  const auto actions = ActionForms();
  const auto units = Units(actions);
  const TNames reached = Reached(actions, units);
  const TNames lookups = LookupForms();
  TNames unreached, pickers, awaiting;
  for (const std::string& f : Registered()) {
    if (reached.count(f)) continue;
    if (lookups.count(f))
      pickers.insert(f);
    else if (kAwaitingCaller.count(f))
      awaiting.insert(f);
    else
      unreached.insert(f);
  }
  EXPECT_EQ(Join(unreached), "") << "screens without an opener";
  // The pickers that only a column's lookup opens.
  EXPECT_EQ(Join(pickers),
            "frmartaffa frmartprest frmartrub frmchifgrp frmcoderegle frmcouleur frmctoselect frmdoctype frmfamtarf1 "
            "frmfamtarf2 frmfamtarf3 frmfamtaux frmfmtetq frmfoncol frmgrptiers frmjetpr frmlstcodreg frmmonnaie "
            "frmpays frmqualcause frmqualdecis frmqualdef frmregqualite frmregtva frmsel_of frmsel_scm frmselliggam "
            "frmtaxe frmtetmove frmtieselect frmtiestat1 frmtiestat2 frmtiestat3 frmtmptab frmtranslng frmtypavance");
  // A caller built takes its screen off the waiting list.
  TNames listed;
  for (const auto& [f, why] : kAwaitingCaller) listed.insert(f);
  EXPECT_EQ(Join(awaiting), Join(listed));
}

// The walk itself: a screen named only by an unreachable screen stays out
// of reach, and one named by reachable code is reached.
TEST(ScreenReach, ReachFollowsOnlyReachableScreens) {
  const auto actions = ActionForms();
  const auto units = Units(actions);
  const TNames reached = Reached(actions, units);
  // The ribbon's own, and a screen the article list opens from its menu.
  for (const char* f : {"frmartlist", "frmartequival", "frmartgroup", "frmmouvem", "frmdeblocstk"})
    EXPECT_TRUE(reached.count(f)) << f;
  // Registered, named by no code: not reached.
  EXPECT_FALSE(reached.count("frmselopt"));
  // Reached through a list's menu, a screen's button or a dialog routine.
  for (const char* f : {"frmselsocitem", "frmartselgrp", "frmartcond", "frmimp_f3", "frmselligbes", "frmtableaudb",
                        "frmstocks", "frmtiersencours"})
    EXPECT_TRUE(reached.count(f)) << f;
}

}  // namespace

// A lookup of a screen is bound to a column that names its selection: one
// bound to a column that only shows a link's code (whose selection the
// link column names) opens nothing on F4 or its button; it is bound to the
// link with the code as its lookup field.
TEST(ScreenReach, LookupsAreBoundToTheColumnThatNamesTheirSelection) {
  // The dictionary's columns, by name without their prefix: the detail
  // form and the link column each one names.
  std::multimap<std::string, std::pair<std::string, std::string>> columns;
  for (const auto& entry : fs::directory_iterator(kSource / "projects/MVProd/Dico/TBL"))
    for (const std::string& line : Lines(ReadText(entry.path()))) {
      if (line.rfind("[04]", 0) != 0) continue;
      std::vector<std::string> parts;
      std::string item;
      for (std::istringstream in(line.substr(4)); std::getline(in, item, '\x03');) parts.push_back(item);
      if (parts.size() < 8) continue;
      std::string link = parts.back();
      if (!link.empty() && link.back() == '\r') link.pop_back();
      columns.emplace(parts[0], std::pair{parts[7], link});
    }
  const std::regex lookup(R"(object (\w+): TKwDbLookup\r?\n([\s\S]*?)\n\s*end\r?\n)"),
      field(R"(DataField = '(\w+)')");
  std::vector<std::string> unbound;
  for (const auto& entry : fs::recursive_directory_iterator(kSource / "src/MVProd")) {
    if (entry.path().extension() != ".txt") continue;
    const std::string text = ReadText(entry.path());
    for (std::sregex_iterator it(text.begin(), text.end(), lookup), end; it != end; ++it) {
      const std::string body = (*it)[2];
      std::smatch m;
      if (body.find("LookupField") != std::string::npos || !std::regex_search(body, m, field)) continue;
      const std::string column = m[1];
      if (column.size() < 5) continue;
      const auto [from, to] = columns.equal_range(column.substr(4));
      bool codeOnly = false, withSelection = false;
      for (auto c = from; c != to; ++c) {
        if (c->second.second.rfind(column.substr(0, 4), 0) != 0 || c->second.second == column) continue;
        codeOnly = true;
        withSelection = withSelection || !c->second.first.empty();
      }
      if (codeOnly && !withSelection) unbound.push_back(entry.path().filename().string() + " " + (*it)[1].str());
    }
  }
  std::sort(unbound.begin(), unbound.end());
  std::string list;
  for (const std::string& u : unbound) list += u + " ";
  EXPECT_EQ(list, "") << "lookups bound to a code column";
}
