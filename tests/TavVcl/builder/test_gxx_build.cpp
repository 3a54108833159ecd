// A real compiler run: the builder generates a small dictionary's program
// and compiles it with CMake, Ninja and g++ against the runtime library of
// this build tree. Errors planted in a code unit, a form's code, the main
// unit and an action's body are all reported by the one run, each led back
// through the markers to its object, section and line; the build tool's
// exit code adds no error of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "BuilderCode.h"
#include "BuilderFixture.h"
#include "TavVcl/builder/HvBuilder.h"
#include "platform/rtl/SysUtils.h"

namespace fs = std::filesystem;

namespace {

using buildertest::Proc;
using buildertest::Store;

class GxxBuild : public buildertest::BuilderTest {
protected:
  TKwCodObject* Code(const std::string& Name, const std::string& Parent, const std::string& Uses = "") {
    auto* c = static_cast<TKwCodObject*>(AddObject(dcCode, Name));
    c->SetParent(Parent);
    c->SetString(4, Uses);
    return c;
  }
};

TEST_F(GxxBuild, EveryPlantedErrorIsReportedOnItsObjectInOneRun) {
  TKwAppObject* app = AddApp();
  TKwCodObject* unit = Code("CODcalc", "UNI00000");
  Proc(unit->Publics(), "Total", "", "int Total(int A, int B)",
       {"{", "\tint sum = A + B;", "\treturn sum + undeclared_in_unit;", "}"});
  Store(unit);
  TKwDicoObject* form = AddObject(dcForm, "FRMsaisie");
  form->SetInfos({"TFRMsaisie", "", "", "object FRMsaisie: TFRMsaisie\r\nend\r\n", "", "",
                  "BTNok: TKwButton;\r\n#\r\n"});
  ASSERT_EQ(form->Write(), 0);
  TKwCodObject* code = Code("CODsaisie", form->Key(), "UCODcalc");
  Proc(code->Events(), "BTNok", "OnClick", "void %sClick(TObject* Sender)",
       {"{", "\tint n = Total(1, 2);", "\tn += undeclared_in_form;", "}"});
  Store(code);
  TKwCodObject* main = Code("CODmain", app->Key());
  Proc(main->Publics(), "InitApplication1", "", "void InitApplication1(TForm* Sender)",
       {"{", "\tundeclared_in_main(Sender);", "}"});
  Store(main);
  TKwDicoObject* action = AddObject(dcAction, "ACTsaisie");
  action->SetInfos({"", "", "Saisie", "{\r\n\tint k = 1;\r\n\tk = undeclared_in_action;\r\n}", "", "X", "X"});
  ASSERT_EQ(action->Write(), 0);

  const std::string src = std::string(TAV_SOURCE_DIR) + "/src";
  const std::string lib = fs::canonical(tavtest::TestBinDir() + "/../lib").string();
  // The machine's tools from the PATH (no compiler folder).
  FIni = "[TavCompiler]\r\nOutputPath=" + FDir.File("out") + "\r\nLibraryPath=" + src + "/TavVcl;" + src +
         "/platform;" + src + ";" + lib + "\r\nBuildCommand={cmake} --build {build} --target {target} -j 2\r\n";
  auto b = CreateBuilder(Context(), FDico.get(), BuildRequest(brGenerate), Recorder());
  EXPECT_FALSE(b->Build(TVersionInfos{}));

  std::map<std::string, std::string> found;  // identifier -> "object section line"
  std::string all;
  for (const std::string& e : FEvents) {
    all += e + "\n";
    const std::string prefix = "building error ";
    if (!StartsStr(prefix, e)) continue;
    EXPECT_FALSE(ContainsStr(e, "|Fatale: ")) << e;
    const std::string text = e.substr(prefix.size());
    for (const char* name : {"undeclared_in_unit", "undeclared_in_form", "undeclared_in_main", "undeclared_in_action"}) {
      if (!ContainsStr(text, name) || found.count(name)) continue;
      TSourcePosition pos;
      ASSERT_TRUE(static_cast<TBuilder&>(*b).LocateCompilerMessage(text, pos)) << text;
      found[name] = pos.CodeObject + " " + pos.Section + " " + std::to_string(pos.Line);
    }
  }
  EXPECT_EQ(found, (std::map<std::string, std::string>{{"undeclared_in_unit", "CODcalc Total 3"},
                                                       {"undeclared_in_form", "CODsaisie BTNokClick 3"},
                                                       {"undeclared_in_main", "CODmain InitApplication1 2"},
                                                       {"undeclared_in_action", "ACTsaisie InternalExecute 3"}}))
      << all;
  EXPECT_EQ(b->ErrorCount(), 4) << all;
}

}  // namespace
