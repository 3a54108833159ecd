// The generated units of a fixture dictionary on a real server: code units,
// table units, enumeration units and their accessor unit, action, menu and
// image units. Their text equals the expected files (tests/data/builder/
// units); compiled by the builder's own CMake run with g++ against the
// runtime library, the program's units register their items when it
// starts, and the descriptors answer as those built from the dictionary.
// (The client's own units, compiled into its library, are checked against
// its project folder by the client's tests, tests/MVProd/definitions.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "BuilderFixture.h"
#include "FieldInfoDump.h"
#include "TavVcl/builder/HvBuilder.h"
#include "TavVcl/builder/HvBuilder_p.h"
#include "TavVcl/foundation/KwGraphics.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/session/KwRtDescriptors.h"
#include "platform/gui/Graphics.h"
#include "platform/os/Files.h"
#include "platform/rtl/SysUtils.h"

namespace fs = std::filesystem;

namespace {

using buildertest::ReadFile;
using buildertest::WriteFile;

// The main unit stands in as an empty header; with Program set, the
// program is that main (with FieldInfoDump.h and Files beside it).
class TUnitsBuilder : public TBuilder {
 public:
  using TBuilder::TBuilder;
  std::string Program;
  std::map<std::string, std::string> Files;  // file name, text

 protected:
  bool BuildMain() override {
    WriteFile(GetContext()->OutputPath() + "UMain.h", "#pragma once\n");
    return TBuilder::BuildMain();
  }
  void BuildDpr() override {
    if (Program.empty()) return TBuilder::BuildDpr();
    const std::string out = GetContext()->OutputPath();
    WriteFile(out + GetContext()->ProjectName() + ".cpp", Program);
    WriteFile(out + "FieldInfoDump.h",
              ReadFile(std::string(TAV_SOURCE_DIR) + "/tests/TavVcl/builder/FieldInfoDump.h"));
    for (const auto& [name, text] : Files) WriteFile(out + name, text);
    FExeName = GetContext()->ProjectName();
    BuildProject(FExeName, "exe");
  }
};

TKwDbColumn Col(const std::string& Name, TKwFieldType Type, int Size, const std::string& Caption,
                const std::string& Options = "") {
  TKwDbColumn c;
  c.Name = Name;
  c.FieldType = Type;
  c.Size = Size;
  c.Caption = Caption;
  c.Options = Options;
  return c;
}

TKwDbColumn Link(const std::string& Name, const std::string& LinkField, const std::string& JoinOn = "") {
  TKwDbColumn c = Col(Name, JoinOn.empty() ? ftInteger : ftChar, 15, Name);
  c.LinkField = LinkField;
  c.LeftJoin = c.Calculated = !JoinOn.empty();
  c.LeftJoinText = JoinOn;
  return c;
}

class GeneratedUnits : public buildertest::BuilderTest {
 protected:
  TKwDicoObject* Add(TKwDicoCategory Kind, const std::string& Key, const std::string& Name,
                     std::vector<std::string> Infos = {}, const std::string& Text3 = "") {
    auto o = NewDicoObject(FDico.get(), Kind);
    TKwDicoHeader h = o->Header();
    h.Key = Key;
    h.Name = Name;
    h.Text3 = Text3;
    o->SetHeader(h);
    if (!Infos.empty()) o->SetInfos(std::move(Infos));
    TKwDicoObject* obj = FDico->AddObject(std::move(o));
    EXPECT_EQ(obj->Write(), 0) << FDico->LastError();
    return obj;
  }
  void AddTable(const std::string& Key, const std::string& Name, const std::string& Prefix,
                const std::vector<TKwDbColumn>& Columns, const std::string& KeyText,
                const std::string& Links = "") {
    std::vector<const TKwDbColumn*> refs;
    for (const auto& c : Columns) refs.push_back(&c);
    Add(dcTable, Key, Name, {"", "", Prefix, "", EncodeColumns(refs), "", "", KeyText, Links},
        "Table " + Name);
  }
  TKwCodObject* AddCode(const std::string& Key, const std::string& Name, const std::string& Parent) {
    auto* c = static_cast<TKwCodObject*>(Add(dcCode, Key, Name));
    c->SetParent(Parent);
    EXPECT_EQ(c->Write(), 0);
    return c;
  }

  // The fixture dictionary: three tables (one pointing to another, one
  // without columns), three enumerations, an action, two menus, a grid
  // image and two code units of their own beside a form's code.
  void MakeDictionary() {
    AddApp();
    Add(dcForm, "Frm0000C", "FRMsoc");
    TKwDbColumn id = Col("ID", ftAutoInc, 0, "ID");
    id.Title = "ID";
    TKwDbColumn desi = Col("DESI", ftChar, 40, "Libellé d'usage");
    desi.Hint = "Le \"nom\" \\ court";
    TKwDbColumn image = Col("IMAGE", ftBlob, 15, "Image");
    image.BlobKind = 2;
    AddTable("Tbl0000A", "TBLsoc", "SOC_",
             {id, Col("CODE", ftChar, 17, "Code", "CHARCASE=U"), desi, Col("LINK", ftInteger, 15, "Lien"),
              Col("MONTANT", ftDouble, 14, "Montant"), Col("TAUX", ftDouble, 10, "Taux", "Oblig=X"), image},
             "SOC_CODE~X");
    // Decimals are not a parameter of Col.
    {
      auto* soc = static_cast<TKwTblObject*>(FDico->ItemByDicoName("Tbl0000A"));
      soc->ColByName("MONTANT")->Decimals = 4;
      soc->ColByName("TAUX")->Decimals = 5;
      std::vector<const TKwDbColumn*> refs;
      for (int i = 0; i < soc->GetColCount(); ++i) refs.push_back(soc->GetColumns(i));
      soc->SetString(4, EncodeColumns(refs));
      ASSERT_EQ(soc->Write(), 0);
    }
    TKwDbColumn socId = Link("SOC_ID", "ID");
    socId.DetailForm = "Frm0000C";
    TKwDbColumn total = Col("TOTAL", ftDouble, 12, "Total");
    total.Calculated = true;
    total.Expression = "REPLACE(SIT_CODE, '\\', '\"')";
    TKwDbColumn link = Col("SOC_LINK", ftInteger, 15, "Lien", "IV=PAR_I['GP_SOCID']~IVD=X");
    link.LinkField = "LINK";
    AddTable("Tbl0000B", "TBLsit", "SIT_",
             {Col("ID", ftAutoInc, 0, "ID"), socId, Link("SOC_CODE", "CODE", "SIT_SOC_ID"),
              Link("SOC_IDB", "ID"), Link("SOC_IDC", "ID"), Link("SOC_IDD", "ID"), Link("SOC_IDE", "ID"),
              link, Col("DATE", ftDate, 8, "Date", "IV=_date~Oblig=X"), total,
              Col("USERNAME", ftChar, 30, "Utilisateur")},
             "SIT_CODE;SIT_SOC_ID", "Tbl0000A;Tbl0DEAD");
    AddTable("Tbl0000D", "TBLvide", "VID_", {}, "");

    Add(dcEnum, "Enu00001", "ENUtype",
        {"",
         "\x02"
         "AFF\x02"
         "Affaire|Affaires\r\n\r\n\x02 PRO \x02Production\r\n\x02MAC\x02 \r\n\x02O'K\"\x02Quote \"x\""});
    std::string large;
    for (int i = 0; i < 70; ++i)
      large +=
          (i ? "\x01" : "") + std::string("\x02") + "C" + std::to_string(i) + "\x02L" + std::to_string(i);
    Add(dcEnum, "Enu00002", "ENUlarge", {"", large});
    Add(dcEnum, "Enu00003", "ENUvide");

    Add(dcAction, "Act00001", "ACTquit",
        {"", "IMGgrid", "Quitter l'appli \"vite\"", "{\r\n\tSetVar(\"ACTquit\", \"X\");\r\n}", "", "X", "X"});
    Add(dcMenu, "Mnu00001", "MNUmain", {"", "Fichier~\r\n\tQuitter l'appli~ACTquit\r\n\t-~-"});
    Add(dcMenu, "Mnu00002", "MNUvide");

    // A 231 x 231 grid: one-pixel white lines around 10 x 10 cells of 22
    // pixels, cell (3, 4) red with a blue top-left pixel.
    TBitmap grid(231, 231);
    TCanvas& g = grid.Canvas();
    for (int y = 0; y < 231; ++y)
      for (int x = 0; x < 231; ++x) g.SetPixel(x, y, (x % 23 == 0 || y % 23 == 0) ? clWhite : clBlack);
    for (int y = 0; y < 22; ++y)
      for (int x = 0; x < 22; ++x) g.SetPixel(3 * 23 + 1 + x, 4 * 23 + 1 + y, clRed);
    g.SetPixel(3 * 23 + 1, 4 * 23 + 1, clBlue);
    FPicture = ImgToText(grid);
    Add(dcImage, "Img00001", "IMGgrid", {"", FPicture, "", "231", "231", "", "", "", "X"});

    TKwCodObject* tools = AddCode("Cod00001", "CODoutils", "UNI00000");
    tools->SetString(2, "inline int Compteur = 0;");
    tools->SetString(3, "static int Appels = 0;");
    tools->SetString(4, "KwTools, UCODoutils;");
    tools->SetString(7, "struct TPaire {\r\n\tint A, B;\r\n};");
    TKwCodeItem* pub = tools->Publics().NewProc();
    pub->Component = "Double";
    pub->Head = "int Double(int A)   // deux fois";
    pub->Lines = {"{", "\tTPaire p{A, A};", "\treturn Aide(p.A) + p.B;", "}"};
    TKwCodeItem* pri = tools->Privates().NewProc();
    pri->Component = "Aide";
    pri->Head = "int Aide(int A);";
    pri->Lines = {"{", "\t++Appels;", "\treturn A;", "}"};
    tools->SetString(11, tools->GetString(11));
    tools->SetString(12, tools->GetString(12));
    ASSERT_EQ(tools->Write(), 0);
    TKwCodObject* calc = AddCode("Cod00002", "CODcalc", "UNI00000");
    TKwCodeItem* triple = calc->Publics().NewProc();
    triple->Component = "Triple";
    triple->Head = "int Triple(int A)";
    triple->Lines = {"{ return Double(A) + A; }"};
    calc->SetString(11, calc->GetString(11));
    ASSERT_EQ(calc->Write(), 0);
    AddCode("Cod00003", "CODsoc", "Frm0000C");  // a form's code: no unit of its own
  }

  // The lines DumpTables prints for every table of the dictionary (its
  // prefix, each column, a name it lacks, a column in lower case) as the
  // descriptors built from the dictionary answer; Args gets the arguments.
  std::string ExpectedTables(std::vector<std::string>& Args) {
    std::string want;
    for (int t = 0; t < FDico->GetCount(); ++t) {
      auto* table = dynamic_cast<TKwTblObject*>(FDico->Get(t));
      if (!table) continue;
      EXPECT_TRUE(table->CheckLoaded());
      auto d = KwRtTableFromDico(*FDico, *table);
      Args.push_back(d->Prefix);
      want += "T " + buildertest::DumpTable(d.get()) + "\n";
      std::vector<std::string> names;
      for (int i = 0; i < table->GetColCount(); ++i) names.push_back(d->Prefix + table->GetColumns(i)->Name);
      names.push_back(d->Prefix + "NONE");
      names.push_back(
          AnsiLowerCase(d->Prefix + (table->GetColCount() > 1 ? table->GetColumns(1)->Name : "ID")));
      for (const std::string& n : names) {
        Args.push_back(n);
        want += "C " + buildertest::DumpFieldInfo(d.get(), n) + "\n";
      }
    }
    return want;
  }

  // Builds the dictionary's units and Program with the machine's tools
  // (four jobs at most) against this tree's runtime, runs the program with
  // Args and answers its output.
  std::string BuildAndRun(const std::string& Program, const std::vector<std::string>& Args,
                          const std::map<std::string, std::string>& Files = {}) {
    const std::string src = std::string(TAV_SOURCE_DIR) + "/src";
    const std::string lib = fs::canonical(tavtest::TestBinDir() + "/../lib").string();
    FIni = "[TavCompiler]\r\nOutputPath=" + FDir.File("out") + "\r\nLibraryPath=" + src + "/TavVcl;" + src +
           "/platform;" + src + ";" + lib +
           "\r\nBuildCommand={cmake} --build {build} --target {target} -j 4\r\n";
    auto b = std::make_shared<TUnitsBuilder>(Context(), FDico.get(), BuildRequest(brGenerate), Recorder());
    b->Tools = TBuilderTools::FromIni(FDir.File("client.ini"));
    b->Program = Program;
    b->Files = Files;
    const bool built = b->Build(TVersionInfos{});
    if (!built || !FileExists(b->ExeName())) {
      std::string all;
      for (const std::string& e : FEvents) all += e + "\n";
      const std::string log = ReadFile(Out("Demo.log"));
      ADD_FAILURE() << all << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
      return std::string();
    }
    std::string command = b->ExeName();
    for (const std::string& a : Args) command += " '" + a + "'";
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return std::string();
    std::string got;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) got.append(buf, n);
    EXPECT_EQ(pclose(p), 0) << got;
    return got;
  }

  std::string FPicture;
};

// The generated file with the picture's literal lines replaced by one line.
std::string WithoutPicture(const std::string& Text) {
  const size_t start = Text.find("const char Picture[] =\n");
  if (start == std::string::npos) return Text;
  const size_t body = start + 23;
  const size_t end = Text.find("\n\t;\n", body);
  return Text.substr(0, body) + "\t<picture>" + Text.substr(end);
}

TEST_F(GeneratedUnits, FilesEqualTheExpectedOnes) {
  MakeDictionary();
  Add(dcAction, "Act00002", "ACTvide", {"", "", "Rien", "", "", "", ""});
  auto b = std::make_shared<TUnitsBuilder>(Context(), FDico.get(), BuildRequest(brGenerate), Recorder());
  b->Tools = TBuilderTools::FromIni(FDir.File("client.ini"));
  ASSERT_TRUE(b->Build(TVersionInfos{})) << (FEvents.empty() ? "" : FEvents.back());
  EXPECT_EQ(b->UsersUnits, ", UCODoutils, UCODcalc");

  const std::string expected = tavtest::TestDataDir() + "/builder/units/";
  int compared = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(expected)) {
    const std::string name = e.path().filename().string();
    SCOPED_TRACE(name);
    ASSERT_TRUE(FileExists(Out(name)));
    EXPECT_EQ(WithoutPicture(ReadFile(Out(name))), ReadFile(e.path().string()));
    ++compared;
  }
  EXPECT_GT(compared, 0);
  // A form's code gets no unit; the picture is embedded whole.
  EXPECT_FALSE(FileExists(Out("UCODsoc.cpp")));
  const std::string img = ReadFile(Out("UIMGgrid.cpp"));
  std::string literal;
  for (size_t p = img.find("const char kIMGgridPicture[] =\n");
       (p = img.find("\t\"", p)) != std::string::npos && p < img.find("\t;\n");) {
    const size_t q = img.find("\"\n", p + 2);
    literal += img.substr(p + 2, q - p - 2);
    p = q;
  }
  EXPECT_EQ(literal, hvbuilder::CppEscape(FPicture));
}

TEST_F(GeneratedUnits, AccessorUnitKeptWhenNoEnumerationWasWritten) {
  MakeDictionary();
  auto b = std::make_shared<TUnitsBuilder>(Context(), FDico.get(), 0, Recorder());
  b->Tools = TBuilderTools::FromIni(FDir.File("client.ini"));
  ASSERT_TRUE(b->Build(TVersionInfos{}));
  const std::string before = ReadFile(Out("UMain_ENU.h"));
  // Every enumeration's unit is included; one without items has no accessor.
  ASSERT_TRUE(ContainsStr(before, "#include \"UENUvide.h\""));
  EXPECT_FALSE(ContainsStr(before, "ENUvide()"));
  // Removed from the dictionary, nothing else changed: the accessor unit stays.
  ASSERT_TRUE(FDico->RemoveObject(FDico->ItemByName("ENUvide", dcEnum)));
  auto again = std::make_shared<TUnitsBuilder>(Context(), FDico.get(), 0, Recorder());
  again->Tools = b->Tools;
  ASSERT_TRUE(again->Build(TVersionInfos{}));
  EXPECT_EQ(ReadFile(Out("UMain_ENU.h")), before);
}

TEST_F(GeneratedUnits, CompiledUnitsRegisterTheirItems) {
  MakeDictionary();
  std::vector<std::string> args;
  std::string want = ExpectedTables(args);
  args.push_back("=Tbl0000B:sit_");
  want += "I 1\n";
  want += "E 1 1 4 8 16 Affaire/Affaires//PRO/Quote \"x\"\n";
  want +=
      "E raise ENUtype: code \"MAC\" non défini|raise ENUtype: code \"NON\" non défini|"
      "MAC\n";
  want +=
      "E -9223372036854775808 C63 raise ENUlarge: code \"C64\" non défini\n";
  want += "A 1 Quitter l'appli \"vite\" IMGgrid 1 X\n";
  want += "M Fichier~|\tQuitter l'appli~ACTquit|\t-~- unchanged\n";
  want += "G 231x231 22x22 22x22 0x0 22 111\n";
  want += "U 6 0\n";
  EXPECT_EQ(BuildAndRun(ReadFile(tavtest::TestDataDir() + "/builder/ItemsProgram.cpp"), args), want);
}

// Manual include lists: every unit lists UCODtools alone, and UCODtools
// not itself; a unit whose texts are all empty keeps its frame; a form's
// code that changed has the form's compiled unit deleted.
TEST_F(GeneratedUnits, CodeStepsWithManualIncludeLists) {
  AddApp();
  Add(dcForm, "Frm0000C", "FRMsoc");
  TKwCodObject* tools = AddCode("Cod00001", "CODtools", "UNI00000");
  tools->SetString(4, "KwTools, UCODtools ;");
  ASSERT_EQ(tools->Write(), 0);
  TKwCodObject* empty = AddCode("Cod00002", "CODvide", "UNI00000");
  empty->SetString(4, "  ");
  ASSERT_EQ(empty->Write(), 0);
  AddCode("Cod00003", "CODsoc", "Frm0000C");
  fs::create_directories(Out("build/CMakeFiles/Demo.dir"));
  WriteFile(Out("build/CMakeFiles/Demo.dir/UFRMsoc.cpp.o"), "object");
  WriteFile(Out("build/CMakeFiles/Demo.dir/UFRMother.cpp.o"), "object");

  auto b = std::make_shared<TUnitsBuilder>(Context("[Demo]\r\nManualUses=X\r\n"), FDico.get(), 0, Recorder());
  b->Tools = TBuilderTools::FromIni(FDir.File("client.ini"));
  ASSERT_TRUE(b->Build(TVersionInfos{}));
  EXPECT_EQ(b->UsersUnits, ", UCODtools");
  EXPECT_FALSE(FileExists(Out("build/CMakeFiles/Demo.dir/UFRMsoc.cpp.o")));
  EXPECT_TRUE(FileExists(Out("build/CMakeFiles/Demo.dir/UFRMother.cpp.o")));

  auto body = [](const std::string& Text) { return Text.substr(Text.find("#include \"U")); };
  EXPECT_EQ(body(ReadFile(Out("UCODtools.cpp"))),
            "#include \"UCODtools.h\"\n\n// {.SRCPOS, #Uses, 0}\n#include \"KwTools.h\"\n\n"
            "// " +
                std::string(76, '-') + "\n// CODtools - (Cod00001)\n//  \n// " + std::string(76, '-') +
                "\n\n"
                "// " +
                std::string(76, '-') + "\n// Procédures privées\n// " + std::string(76, '-') +
                "\n\n"
                "// " +
                std::string(76, '-') + "\n// Procédures publiques\n// " + std::string(76, '-') + "\n\n");
  const std::string vide = ReadFile(Out("UCODvide.cpp"));
  EXPECT_TRUE(ContainsStr(
      vide, "#include \"UCODvide.h\"\n\n// {.SRCPOS, #Uses, 0}\n#include \"UCODtools.h\"\n\n// ---"))
      << vide;
  EXPECT_TRUE(ContainsStr(vide, "// Procédures privées\n// " + std::string(76, '-') + "\n\n// " +
                                    std::string(76, '-') + "\n// Procédures publiques"))
      << vide;
  EXPECT_FALSE(ContainsStr(vide, "SRCPOS, #Var") || ContainsStr(vide, "SRCPOS, #Type"));
  EXPECT_FALSE(FileExists(Out("UCODsoc.cpp")));
}

// The companion library's procedures: exported declarations, forward
// declarations, bodies and the table of callable ones; nothing without
// CODlib.
TEST_F(GeneratedUnits, LibraryProcedures) {
  AddApp("2.3.4.5");
  auto b = std::make_shared<TUnitsBuilder>(Context(), FDico.get(), 0, Recorder());
  TKwBuildCode none(b->GetContext(), FDico.get(), "Demo_lib", "cpp");
  const size_t header = none.Lines().size();
  b->WriteLibraryProcs(none, 1, false);
  EXPECT_EQ(none.Lines().size(), header);
  EXPECT_EQ(b->FindLibraryCode(), nullptr);

  TKwCodObject* lib = AddCode("Cod00009", "CODlib", "LIB00000");
  TKwCodeItem* f = lib->Publics().NewProc();
  f->Component = "Hello";
  f->Head = "const char* Hello(const char* Params) // point d'entrée";
  f->Lines = {"{", "\treturn Params;", "}"};
  lib->SetString(11, lib->GetString(11));
  ASSERT_EQ(lib->Write(), 0);
  ASSERT_EQ(b->FindLibraryCode(), lib);
  std::vector<std::string> got;
  for (int part = 1; part <= 4; ++part) {
    TKwBuildCode w(b->GetContext(), FDico.get(), "Demo_lib", "cpp");
    w.ClearLines();
    b->WriteLibraryProcs(w, part, false);
    std::string text;
    for (const std::string& l : w.Lines()) text += l + "\n";
    got.push_back(text);
  }
  EXPECT_EQ(got[0], "extern \"C\" const char* Hello(const char* Params);\n");
  EXPECT_EQ(got[1], "const char* Hello(const char* Params);\n");
  EXPECT_EQ(got[2],
            "const char* Hello(const char* Params) // point d'entrée\n// {.SRCPOS, Hello, 0}\n{\n\treturn "
            "Params;\n}\n\n");
  // The table of what a caller may call, by name: the public procedures
  // (those of another form than the callable one compile to null).
  EXPECT_EQ(got[3], "extern \"C\" const TKwLibraryFunction KwLibraryFunctions[] = {\n"
                    "\t{\"Hello\", KwLibraryCallable(Hello)},\n"
                    "\t{nullptr, nullptr}};\n");
  EXPECT_EQ(b->VersionCaption("Demo"), "Demo v2.3.4.5");
}

}  // namespace
