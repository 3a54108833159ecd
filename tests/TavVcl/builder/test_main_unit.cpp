// The main unit and the form units as text: no main unit without CODmain;
// the hooks found by name (InitApplication10 counts as InitApplication1),
// the close query only with ExitApplication1, the application's named
// variables escaped; a form without a code object still gets a whole unit,
// a handler of the form itself is wired without a component.
#include <gtest/gtest.h>

#include "BuilderFixture.h"
#include "TavVcl/builder/HvBuilder.h"
#include "platform/os/Files.h"
#include "platform/rtl/SysUtils.h"

namespace {

using buildertest::ReadFile;

class MainUnit : public buildertest::BuilderTest {
 protected:
  bool Build() {
    auto b = std::make_shared<TBuilder>(Context(), FDico.get(), BuildRequest(brGenerate), Recorder());
    b->Tools = TBuilderTools::FromIni(FDir.File("client.ini"));
    return b->Build(TVersionInfos{});
  }
  TKwCodObject* Code(const std::string& Name, const std::string& Parent) {
    auto* c = static_cast<TKwCodObject*>(AddObject(dcCode, Name));
    c->SetParent(Parent);
    EXPECT_EQ(c->Write(), 0);
    return c;
  }
  static void Store(TKwCodObject* C) {
    for (int i : TKwCodObject::kListInfo) C->SetString(i, C->GetString(i));
    ASSERT_EQ(C->Write(), 0);
  }
};

TEST_F(MainUnit, HooksAndNamedVariables) {
  TKwAppObject* app = AddApp();
  ASSERT_TRUE(Build());
  EXPECT_FALSE(FileExists(Out("UMain.cpp")));

  app->SetString(15, "Nom=L'atelier \"A\"\x05Vide=");
  ASSERT_EQ(app->Write(), 0);
  TKwCodObject* main = Code("CODmain", app->Key());
  for (const char* head : {"void InitApplication10(TForm* Sender)", "void Autre()", "void InitApplication2(TForm* F)"}) {
    TKwCodeItem* p = main->Publics().NewProc();
    p->Head = head;
    p->Lines = {"{", "}"};
  }
  Store(main);
  ASSERT_TRUE(Build());
  const std::string c = ReadFile(Out("UMain.cpp"));
  EXPECT_TRUE(ContainsStr(c, "\tInitApplication1(this);\n\tInternalInitApplication(this);")) << c;
  EXPECT_TRUE(ContainsStr(c, "\tInitApplication2(this);\n")) << c;
  EXPECT_FALSE(ContainsStr(c, "OnCloseQuery =") || ContainsStr(c, "ExitApplication1(")) << c;
  EXPECT_TRUE(ContainsStr(c, "void TMain::DoOnCloseQuery(TObject* Sender, bool& CanClose) {\n}")) << c;
  EXPECT_TRUE(ContainsStr(c, "\tRealignControlsLocked = 1;\n"
                             "\tKwNamManager->RegisterVar(\"Nom\", \"L'atelier \\\"A\\\"\");\n"
                             "\tKwNamManager->RegisterVar(\"Vide\", \"\");\n"
                             "\tKwFrmManager->RegisterItem(TMain::StaticClass());\n"))
      << c;
  EXPECT_TRUE(ContainsStr(ReadFile(Out("UMain.h")), "void InitApplication10(TForm* Sender);\n"));
}

TEST_F(MainUnit, FormUnitsWithAndWithoutCode) {
  AddApp();
  TKwDicoObject* bare = AddObject(dcForm, "FRMnu");
  bare->SetString(6, "EDTcode: TKwEdit;\r\nBTNok: TKwButton;");  // no "#": every line a field
  bare->SetString(3, "object FRMnu: TFRMnu\r\nend\r\n");
  ASSERT_EQ(bare->Write(), 0);
  TKwDicoObject* form = AddObject(dcForm, "FRMcode");
  TKwCodObject* code = Code("CODcode", form->Key());
  TKwCodeItem* create = code->Events().NewProc();
  create->Component = "FRMcode";
  create->Event = "OnCreate";
  create->Head = "void %sCreate(TObject* Sender)";
  create->Lines = {"{", "}"};
  TKwCodeItem* proc = code->Privates().NewProc();
  proc->Head = "const char* Texte(int N)";
  proc->Lines = {"{ return \"\"; }"};
  Store(code);
  ASSERT_TRUE(Build());

  const std::string h = ReadFile(Out("UFRMnu.h"));
  EXPECT_TRUE(ContainsStr(h, "\tTKwEdit* EDTcode;\n\tTKwButton* BTNok;\n")) << h;
  const std::string c = ReadFile(Out("UFRMnu.cpp"));
  EXPECT_TRUE(ContainsStr(c, "void TFRMnu::Loaded() {\n\tTKwBaseForm::Loaded();\n\tFParentDicoName = \"" +
                                 bare->Key() + "\";\n}"))
      << c;
  for (const char* banner : {"Méthodes publiques", "Procédures privées", "Procédures publiques"})
    EXPECT_TRUE(ContainsStr(c, std::string("// ") + banner + "\n")) << banner;
  EXPECT_TRUE(ContainsStr(c, "RegisterResource(\"TFRMnu\", Description"));
  EXPECT_EQ(ReadFile(Out("UFRMnu.dfm")), "object FRMnu: TFRMnu\r\nend\r\n");

  const std::string code_cpp = ReadFile(Out("UFRMcode.cpp"));
  EXPECT_TRUE(ContainsStr(code_cpp, "\tOnCreate = std::bind_front(&TFRMcode::FRMcodeCreate, this);\n")) << code_cpp;
  EXPECT_TRUE(ContainsStr(code_cpp, "void TFRMcode::FRMcodeCreate(TObject* Sender)\n")) << code_cpp;
  EXPECT_TRUE(ContainsStr(code_cpp, "const char* TFRMcode::Texte(int N)\n")) << code_cpp;
}

}  // namespace

namespace {

// The program's resource is written again only when the application's
// version changed since it was written.
TEST_F(MainUnit, ResourceKeptWhileTheVersionStays) {
  AddApp("1.0.0.0");
  auto build = [&](const TVersionInfos& Raise) {
    auto b = std::make_shared<TBuilder>(Context("[Demo]\r\nAutoIncBuildNumber=\r\n"), FDico.get(), 0, Recorder());
    b->Tools = TBuilderTools::FromIni(FDir.File("client.ini"));
    return b->Build(Raise);
  };
  ASSERT_TRUE(build(TVersionInfos{}));
  const std::string res = Out("Demo_res.cpp");
  ASSERT_TRUE(ContainsStr(ReadFile(res), "FILEVERSION 1,0,0,0")) << ReadFile(res);
  buildertest::WriteFile(res, ReadFile(res) + "// kept\n");
  ASSERT_TRUE(build(TVersionInfos{}));
  EXPECT_TRUE(EndsStr("// kept\n", ReadFile(res)));
  ASSERT_TRUE(build(TVersionInfosHelper::New(0, 0, 1, 0)));
  EXPECT_FALSE(EndsStr("// kept\n", ReadFile(res)));
  EXPECT_TRUE(ContainsStr(ReadFile(res), "FILEVERSION 1,0,1,0")) << ReadFile(res);
}

}  // namespace
