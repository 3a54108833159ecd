// The enumerations of the client's library, reached through their
// accessors once the library is loaded: each gives 2^row for its codes (case
// ignored), its captions through Td keyed by its name and its codes back
// from their values, raising for what it does not know, from one item per
// accessor, owned by the application's stand-in; an enumeration without
// items has no accessor; then cases of the client's own enumerations.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <functional>

#include "../../TavVcl/builder/FieldInfoDump.h"
#include "MVProdProject.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwRtItems.h"

namespace {

using buildertest::Try;

std::vector<std::string> SplitString(const std::string& Text, const std::string& Separator) {
  std::vector<std::string> items;
  for (size_t b = 0;;) {
    const size_t e = Text.find(Separator, b);
    items.push_back(Text.substr(b, e == std::string::npos ? std::string::npos : e - b));
    if (e == std::string::npos) return items;
    b = e + Separator.size();
  }
}

// The rows of an enumeration's value table: code and caption.
std::vector<std::pair<std::string, std::string>> EnumRows(const std::string& Table) {
  std::vector<std::pair<std::string, std::string>> rows;
  if (Table.empty()) return rows;
  for (const std::string& row : SplitString(Table, "\x01")) {
    const std::vector<std::string> f = SplitString(row, "\x02");
    rows.emplace_back(f.size() > 1 ? f[1] : "", f.size() > 2 ? f[2] : "");
  }
  return rows;
}

class GeneratedEnumerations : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    const std::string library = tavtest::TestBinDir() + "/../lib/libMVProdCore.so";
    Library = dlopen(library.c_str(), RTLD_NOW);
    ASSERT_NE(Library, nullptr) << dlerror();
  }
  void SetUp() override {
    SavedTd = TdHook;
    TdHook = [](const std::string& Text) { return "<" + Text + ">"; };
  }
  void TearDown() override { TdHook = SavedTd; }

  // The accessor of enumeration Name ("TKwRtEnuItem* ENUxxx()"), by its
  // symbol in the library.
  static TKwRtEnuItem* Enum(const std::string& Name) {
    const std::string symbol = "_Z" + std::to_string(Name.size()) + Name + "v";
    auto accessor = reinterpret_cast<TKwRtEnuItem* (*)()>(dlsym(Library, symbol.c_str()));
    return accessor ? accessor() : nullptr;
  }
  static std::string S(int64_t V) { return std::to_string(V); }

  static inline void* Library = nullptr;
  std::function<std::string(const std::string&)> SavedTd;
};

TEST_F(GeneratedEnumerations, EveryEnumerationOfTheFolderAnswersAsItsValueTable) {
  tavtest::TempDir projects;
  mvtest::CopyProject(projects);
  auto server = TKwServerDico::Open(projects.Path(), "MVProd");
  auto dico = mvtest::LoadObjects(*server);
  int linked = 0, bare = 0;
  for (int i = 0; i < dico->GetCount(); ++i) {
    TKwDicoObject* o = dico->Get(i);
    if (o->Kind() != dcEnum) continue;
    const std::string n = o->Name();
    SCOPED_TRACE(n);
    const auto rows = EnumRows(o->GetString(1));
    // An enumeration without items has no class and no accessor.
    TKwRtEnuItem* item = Enum(n);
    if (rows.empty()) {
      EXPECT_EQ(item, nullptr);
      ++bare;
      continue;
    }
    ++linked;
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Enum(n), item);
    // Owned as by the application, which frees it when the program ends.
    EXPECT_EQ(item->Owner(), KwRtApplicationOwner());
    for (size_t r = 0; r < rows.size(); ++r) {
      const auto& [code, caption] = rows[r];
      const std::string value = S(int64_t(1) << r);
      EXPECT_EQ(Try([&] { return S(item->GetIntVal(code)); }), value) << code;
      EXPECT_EQ(Try([&] { return item->Value(code); }),
                caption.empty() ? "raise " + n + ": code \"" + code + "\" non défini" : "<@" + n + ":" + caption + ">");
      // A code without captions comes back from its value too.
      EXPECT_EQ(Try([&] { return item->Value(int64_t(1) << r); }), code);
    }
  }
  EXPECT_EQ(linked, 66);
  EXPECT_EQ(bare, 42);
}

TEST_F(GeneratedEnumerations, CasesOfTheClientsEnumerations) {
  struct TCase {
    const char* Expr;
    std::function<std::string()> Run;
    const char* Want;
  };
  const TCase cases[] = {
      {"ENUtyparticle GetIntVal FAB", [] { return S(Enum("ENUtyparticle")->GetIntVal("FAB")); }, "2"},
      {"ENUtyparticle GetIntVal fab", [] { return S(Enum("ENUtyparticle")->GetIntVal("fab")); }, "2"},
      {"ENUtyparticle GetIntVal fAb", [] { return S(Enum("ENUtyparticle")->GetIntVal("fAb")); }, "2"},
      {"ENUtyparticle[Fab]", [] { return S((*Enum("ENUtyparticle"))["Fab"]); }, "2"},
      {"ENUtyparticle GetIntVal 'FAB '", [] { return S(Enum("ENUtyparticle")->GetIntVal("FAB ")); },
       "raise ENUtyparticle: code \"FAB \" non défini"},
      {"ENUtyparticle GetIntVal ''", [] { return S(Enum("ENUtyparticle")->GetIntVal("")); },
       "raise ENUtyparticle: code \"\" non défini"},
      {"ENUetatcde GetIntVal soldée", [] { return S(Enum("ENUetatcde")->GetIntVal("soldée")); }, "4"},
      {"ENUetatcde GetIntVal SOLDÉE", [] { return S(Enum("ENUetatcde")->GetIntVal("SOLDÉE")); },
       "raise ENUetatcde: code \"SOLDÉE\" non défini"},
      {"ENUtypcde GetIntVal TST", [] { return S(Enum("ENUtypcde")->GetIntVal("TST")); }, "32768"},
      {"ENUtypnomenc Value AFF 1", [] { return Enum("ENUtypnomenc")->Value("AFF", 1); }, ""},
      {"ENUtypnomenc Value aff -1", [] { return Enum("ENUtypnomenc")->Value("aff", -1); }, ""},
      {"ENUtypnomenc Value XYZ 1", [] { return Enum("ENUtypnomenc")->Value("XYZ", 1); },
       "raise ENUtypnomenc: code \"XYZ\" non défini"},
      {"ENUmvtables GetIntVal AUCUNE", [] { return S(Enum("ENUmvtables")->GetIntVal("AUCUNE")); }, "16"},
      {"ENUmvtables Value AUCUNE", [] { return Enum("ENUmvtables")->Value("AUCUNE"); },
       "raise ENUmvtables: code \"AUCUNE\" non défini"},
      {"ENUmvtables Value 16", [] { return Enum("ENUmvtables")->Value(int64_t(16)); }, "AUCUNE"},
      {"ENUmvtables Value 32", [] { return Enum("ENUmvtables")->Value(int64_t(32)); }, "TBLligcomde"},
      {"ENUmdvtcal GetIntVal MAXI", [] { return S(Enum("ENUmdvtcal")->GetIntVal("MAXI")); }, "16"},
      {"ENUmdvtcal Value MAXI", [] { return Enum("ENUmdvtcal")->Value("MAXI"); },
       "raise ENUmdvtcal: code \"MAXI\" non défini"},
      {"ENUmdvtcal Value 1", [] { return Enum("ENUmdvtcal")->Value(int64_t(1)); }, "."},
      {"ENUmdvtcal Value 16", [] { return Enum("ENUmdvtcal")->Value(int64_t(16)); }, "MAXI"},
      {"ENUmdvtcal Value 32", [] { return Enum("ENUmdvtcal")->Value(int64_t(32)); },
       "raise ENUmdvtcal: index \"32\" non défini"},
      {"ENUofregsui Value 1 / 2",
       [] { return Enum("ENUofregsui")->Value(int64_t(1)) + "/" + Enum("ENUofregsui")->Value(int64_t(2)); },
       "01/02"},
      {"ENUofregsui Value 01 / 02",
       [] { return Enum("ENUofregsui")->Value("01") + "/" + Enum("ENUofregsui")->Value("02"); },
       "<@ENUofregsui:Lié à la commande>/<@ENUofregsui:Lié à la commande>"},
      {"ENUtietype Value 0", [] { return Enum("ENUtietype")->Value(int64_t(0)); },
       "raise ENUtietype: index \"0\" non défini"},
      {"ENUtietype Value 3", [] { return Enum("ENUtietype")->Value(int64_t(3)); },
       "raise ENUtietype: index \"3\" non défini"},
      {"ENUtietype Value -1", [] { return Enum("ENUtietype")->Value(int64_t(-1)); },
       "raise ENUtietype: index \"-1\" non défini"},
      {"ENUgplchg Value 1 then QTE",
       [] { return Enum("ENUgplchg")->Value(int64_t(1)) + Enum("ENUgplchg")->Value("QTE"); },
       "Qte<@ENUgplchg:Quantité>"},
  };
  for (const TCase& c : cases) EXPECT_EQ(Try(c.Run), c.Want) << c.Expr;
}

}  // namespace
