// A real compiler run: the build driver compiles a generated code unit
// with CMake, Ninja and g++ against the runtime library of this build
// tree. A planted error in the code object's procedure is reported as
// "Erreur" and led back through the markers to that procedure's line;
// mended, the program links against the runtime and runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "BuilderFixture.h"
#include "TavVcl/builder/HvBuilder.h"
#include "TavVcl/builder/HvProcWriter.h"
#include "platform/os/Files.h"
#include "platform/rtl/SysUtils.h"

namespace fs = std::filesystem;

namespace {

using buildertest::WriteFile;

// Writes the code unit of CODcalc (a header and a source with its
// markers) and a program that calls it.
class TCodeBuilder : public TBuilder {
public:
  using TBuilder::TBuilder;

protected:
  bool BuildCod() override {
    for (TKwDicoObject* o = FirstObject(dcCode); o; o = NextObject()) {
      if (!ShouldBuild(*o)) continue;
      auto& code = static_cast<TKwCodObject&>(*o);
      const std::string unit = "U" + o->Name();
      TKwBuildCode header(GetContext(), GetDictionary(), unit, "h");
      header.WriteLine("#pragma once");
      header.WriteLine("int Total(int A, int B);");
      header.SaveToFile();
      TKwBuildCode source(GetContext(), GetDictionary(), unit, "cpp");
      source.WriteUses(unit + ", KwText");
      const TKwCodeItem& item = *code.Publics().Get(0);
      WriteProcBody(source, item.Head, nullptr, item, ProcName(item.Head), "COD");
      source.SaveToFile();
      MustBuild = true;
    }
    CheckAbort(true);
    return MustBuild;
  }
  void BuildDpr() override {
    WriteFile(GetContext()->OutputPath() + GetContext()->ProjectName() + ".cpp",
              "#include \"UCODcalc.h\"\n#include \"KwText.h\"\n"
              "int main() { return Total(2, 3) + static_cast<int>(AllTrim(\"  \").size()); }\n");
    FExeName = GetContext()->ProjectName();
    BuildProject(FExeName, "exe");
  }
};

class GxxBuild : public buildertest::BuilderTest {};

TEST_F(GxxBuild, PlantedErrorMapsToTheProcedureLine) {
  AddApp();
  auto* cod = static_cast<TKwCodObject*>(AddObject(dcCode, "CODcalc"));
  cod->SetParent("UNI00000");
  TKwCodeItem* item = cod->Publics().NewProc();
  item->Component = "Total";
  item->Head = "int Total(int A, int B)";
  item->Lines = {"{", "\tint sum = A + B;", "\treturn sum + undeclared;", "}"};
  cod->SetString(11, cod->GetString(11));
  ASSERT_EQ(cod->Write(), 0);

  const std::string src = std::string(TAV_SOURCE_DIR) + "/src";
  const std::string lib = fs::canonical(tavtest::TestBinDir() + "/../lib").string();
  // The machine's tools from the PATH (no compiler folder).
  FIni = "[TavCompiler]\r\nOutputPath=" + FDir.File("out") + "\r\nLibraryPath=" + src + "/TavVcl;" + src +
         "/platform;" + src + ";" + lib + "\r\n";
  auto context = Context();
  auto b = std::make_shared<TCodeBuilder>(context, FDico.get(), BuildRequest(brGenerate), Recorder());
  b->Tools = TBuilderTools::FromIni(FDir.File("client.ini"));
  EXPECT_FALSE(b->Build(TVersionInfos{}));

  std::string error;
  for (const std::string& e : FEvents)
    if (StartsStr("building error UCODcalc.cpp|Erreur: ", e) && error.empty()) error = e;
  std::string all;
  for (const std::string& e : FEvents) all += e + "\n";
  ASSERT_FALSE(error.empty()) << all;
  EXPECT_TRUE(ContainsStr(error, "undeclared") && ContainsStr(error, "was not declared")) << error;
  EXPECT_GE(b->ErrorCount(), 1);
  // "UCODcalc.cpp|Erreur: UCODcalc.cpp(<line>) - ..."
  const size_t open = error.find('(', error.find('|'));
  const int line = std::atoi(error.c_str() + open + 1);
  TSourcePosition pos;
  ASSERT_TRUE(FindSourcePosition(Out("UCODcalc.cpp"), line, "Demo", pos));
  EXPECT_EQ(pos.CodeObject, "CODcalc");
  EXPECT_EQ(pos.Section, "Total");
  EXPECT_EQ(pos.Line, 3);

  // Mended: the program links against the runtime library and runs (the
  // build read the object again).
  cod->Publics().Get(0)->Lines[2] = "\treturn sum;";
  cod->SetString(11, cod->GetString(11));
  ASSERT_EQ(cod->Write(), 0);
  FEvents.clear();
  auto again = std::make_shared<TCodeBuilder>(context, FDico.get(), BuildRequest(brGenerate), Recorder());
  again->Tools = b->Tools;
  ASSERT_TRUE(again->Build(TVersionInfos{})) << (FEvents.empty() ? "" : FEvents.back());
  EXPECT_EQ(again->ExeName(), Out("Demo"));
  ASSERT_TRUE(FileExists(again->ExeName()));
  EXPECT_EQ(WEXITSTATUS(std::system(again->ExeName().c_str())), 5);
}

}  // namespace
