// A dictionary built into a running program: a table, an enumeration, an
// action, a menu, an image, a form whose button's code posts a row, the
// main unit's start-up hook and the companion library's function, on the
// application server and the embedded MariaDB server of this process. The
// builder writes the units, the main unit, the form units, the program and
// the library and compiles them with the machine's toolchain; the program
// starts offscreen, logs in with the password of a protected file, opens
// the form through its action, the button's code posts a row that the
// test reads back, and the library's function answers through the library
// call. Also the program's name registrations in blocks of 1000 objects.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "../session/SessionServer.h"
#include "BuilderCode.h"
#include "BuilderTestUtil.h"
#include "TavVcl/builder/HvBuilder.h"
#include "TavVcl/builder/UDsgnUtils.h"
#include "TavVcl/foundation/KwGraphics.h"
#include "TavVcl/server/KwClientDico.h"
#include "platform/gui/Graphics.h"
#include "TavVcl/controls/KwButtons.h"
#include "platform/os/Files.h"
#include "platform/rtl/SysUtils.h"

namespace fs = std::filesystem;

namespace {

using buildertest::Proc;
using buildertest::Store;

using buildertest::ReadFile;
using buildertest::WriteFile;

inline constexpr int32_t kLoginDesigner = 9923;

class ProgramBuild : public sesstest::SessionServerTest {
 protected:
  void SetUp() override {
    SessionServerTest::SetUp();
    const std::string project = Project;
    RegisterServerMessage(
        kLoginDesigner,
        [project](TServerThread& T, TKwMessage&, TKwMessage&) {
          TServerLogin l;
          l.Logged = true;
          l.TavUser = l.LoginName = "ADMIN";
          l.UserName = "Admin";
          l.Admin = true;
          l.Project = project;
          T.SetLogin(l);
        },
        kaAnyone);
    FDico = std::make_unique<TKwClientDico>();
    FDico->SetSocket(Connect());
    FDico->Socket()->PrepareMessage(kLoginDesigner);
    ASSERT_EQ(FDico->Socket()->SendMessage(), 0);
    FDico->Project = Project;
    FDico->ProjectName = "Demo";
  }
  void TearDown() override {
    FDico.reset();
    SessionServerTest::TearDown();
  }

  TKwDicoObject* Add(TKwDicoCategory Kind, const std::string& Name, std::vector<std::string> Infos = {},
                     const std::string& Parent = "") {
    auto o = NewDicoObject(FDico.get(), Kind);
    TKwDicoHeader h = o->Header();
    h.Name = Name;
    h.Parent = Parent;
    o->SetHeader(h);
    if (!Infos.empty()) o->SetInfos(std::move(Infos));
    TKwDicoObject* obj = FDico->AddObject(std::move(o));
    EXPECT_EQ(obj->Write(), 0) << FDico->LastError();
    return obj;
  }
  TKwCodObject* AddCode(const std::string& Name, const std::string& Parent, const std::string& Uses) {
    auto* c = static_cast<TKwCodObject*>(Add(dcCode, Name, {}, Parent));
    c->SetString(4, Uses);
    return c;
  }

  // The form designed on a design form: a button, its texts as the
  // studio stores them.
  void AddForm() {
    std::unique_ptr<TKwCustomDesignForm> design(TKwCustomDesignForm::CreateNew(nullptr));
    design->SetName("FRMe2e");
    design->SetCaption("Saisie e2e");
    design->SetBounds(0, 0, 320, 140);
    auto* button = new TKwButton(design.get());
    button->SetName("BTNpost");
    button->SetParent(design.get());
    button->SetCaption("Poster");
    button->SetBounds(16, 16, 120, 28);
    FForm = Add(dcForm, "FRMe2e", {"TFRMe2e", "", "", design->FormText("TFRMe2e"), "", "", design->FormInterface()});
  }

  tavtest::TempDir FDir;
  std::unique_ptr<TKwClientDico> FDico;
  TKwDicoObject* FForm = nullptr;
};

TEST_F(ProgramBuild, ADictionaryBuildsIntoARunningProgram) {
  Exec("CREATE TABLE TBLe2e (E2E_ID INT AUTO_INCREMENT PRIMARY KEY, E2E_CODE VARCHAR(40))");
  auto app = std::make_unique<TKwAppObject>(FDico.get());
  app->SetName("APPdemo");
  app->SetString(19, "1.2.3.4");
  app->SetString(15, "Societe=L'atelier\x05Ville=Lyon");
  TKwDicoObject* application = FDico->AddObject(std::move(app));
  ASSERT_EQ(application->Write(), 0);

  TKwDbColumn id, code;
  id.Name = "ID";
  id.FieldType = ftAutoInc;
  code.Name = "CODE";
  code.FieldType = ftChar;
  code.Size = 40;
  Add(dcTable, "TBLe2e", {"", "", "E2E_", "", EncodeColumns({&id, &code}), "", "", "", ""});
  Add(dcEnum, "ENUe2e", {"", "\x02" "A\x02" "Premier\x01\x02" "B\x02" "Second"});
  TBitmap picture(16, 16);
  picture.Canvas().SetBrushColor(TColor(0xE8E0D8));
  picture.Canvas().FillRect(TRect{0, 0, 16, 16});
  picture.Canvas().SetBrushColor(TColor(0xC09060));
  picture.Canvas().FillRect(TRect{6, 6, 10, 10});
  TKwDicoObject* image = Add(dcImage, "IMGe2e", {"", ImgToText(picture), "", "16", "16", "", "", "", ""});
  // The main form tiles the image over its client area.
  application->SetString(9, image->Key());
  ASSERT_EQ(application->Write(), 0);
  Add(dcAction, "ACTe2e", {"", "IMGe2e", "Ouvrir", "{\r\n\tOpenForm(\"FRMe2e\", \"\");\r\n}", "", "X", "X"});
  Add(dcMenu, "MNUe2e", {"", "Fichier~\r\n\tOuvrir~ACTe2e"});
  AddForm();

  // The button's code sets a field of a new row and posts it.
  TKwCodObject* form = AddCode("CODe2e", FForm->Key(), "KwQuery, KwField, <iostream>");
  Proc(form->Events(), "BTNpost", "OnClick", "void %sClick(TObject* Sender)",
       {"{", "\tTKwCustomQuery q(nullptr);", "\tif (q.OpenQuery(\"SELECT * FROM TBLe2e\") != 0) return;",
        "\tq.Edit();", "\tq.Field(\"E2E_CODE\")->SetAsString(\"posté par le bouton\");", "\tq.Post();",
        "\tstd::cout << \"POST \" << (q.LastPostID > 0) << std::endl;", "}"});
  Store(form);
  // The start-up hook opens the form through its action, clicks the
  // button, calls the library and ends the program.
  TKwCodObject* main = AddCode("CODmain", application->Key(), "UFRMe2e, KwActions, KwParams, <iostream>;");
  Proc(main->Publics(), "InitApplication2", "", "void InitApplication2(TForm* Sender)",
       {"{", "\tstd::cout << \"VAR \" << KwNamManager->Vars().Values(\"Societe\") << std::endl;",
        "\tstd::cout << \"NAME \" << KwRtFileNameToName(\"" + FForm->Key() + "\") << std::endl;",
        "\tKwActManager->ActionByName(\"ACTe2e\")->Execute();",
        "\tstd::cout << \"FORM \" << (FRMe2e ? FRMe2e->Caption() : std::string(\"none\")) << std::endl;",
        "\tif (FRMe2e && FRMe2e->BTNpost->OnClick) FRMe2e->BTNpost->OnClick(FRMe2e->BTNpost);",
        "\tif (FRMe2e && !PAR_S[\"Shot\"].empty()) RenderToPng(FRMe2e, PAR_S[\"Shot\"]);",
        "\tif (!PAR_S[\"MainShot\"].empty()) RenderToPng(Sender, PAR_S[\"MainShot\"]);",
        "\tstd::cout << \"LIB \" << LibCall(\"Hello\", \"e2e\", true) << std::endl;",
        "\tApplication->Terminate();", "}"});
  Store(main);
  TKwCodObject* lib = AddCode("CODlib", "LIB00000", "<string>");
  Proc(lib->Publics(), "Hello", "", "const char* Hello(const char* Params)",
       {"{", "\tstatic std::string answer;", "\tanswer = std::string(\"bonjour \") + Params;",
        "\treturn answer.c_str();", "}"});
  Store(lib);

  const std::string src = std::string(TAV_SOURCE_DIR) + "/src";
  const std::string libs = fs::canonical(tavtest::TestBinDir() + "/../lib").string();
  WriteFile(FDir.File("client.ini"), "[TavCompiler]\r\nOutputPath=" + FDir.File("out") + "\r\nLibraryPath=" + src +
                                         "/TavVcl;" + src + "/platform;" + src + ";" + libs +
                                         "\r\nBuildCommand={cmake} --build {build} --target {target} -j 4\r\n");
  std::vector<std::string> events;
  auto b = CreateBuilder(
      TBuilderFactory::CreateContext(FDico.get(), FDir.File("client.ini"), "Demo", "", ""), FDico.get(),
      BuildRequest(brGenerate),
      [&events](IBuilder&, TBuildEvent, TBuildInfo I, const std::string& S, bool&) {
        if (I != biNone) events.push_back(S);
      });
  const bool built = b->Build(TVersionInfos{});
  const std::string out = FDir.File("out/Demo/");
  std::string errors;
  for (const std::string& e : events) errors += e + "\n";
  const std::string log = ReadFile(out + "Demo.log");
  ASSERT_TRUE(built && FileExists(out + "Demo") && FileExists(out + "Demo_lib.so"))
      << errors << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);

  // The form's unit wires the handler in Loaded; its form file is info 3.
  EXPECT_TRUE(ContainsStr(ReadFile(out + "UFRMe2e.cpp"),
                          "\tif (BTNpost) BTNpost->OnClick = std::bind_front(&TFRMe2e::BTNpostClick, this);"));
  EXPECT_EQ(ReadFile(out + "UFRMe2e.dfm"), FForm->GetString(3));
  EXPECT_TRUE(StartsStr("object Main1: TMain\r\n", ReadFile(out + "UMain.dfm"))) << ReadFile(out + "UMain.dfm");

  // The password comes from a file only its owner may read.
  const std::string password = FDir.File("password");
  WriteFile(password, "pw\n");
  chmod(password.c_str(), 0600);
  WriteFile(FDir.File("TavClient.ini"),
            "[TavClient]\r\nHost=127.0.0.1\r\nPort=" + std::to_string(Server->BoundPort()) + "\r\n");
  const std::string command = "timeout 300 " + out + "Demo '/I:" + FDir.File("TavClient.ini") +
                              "' /User:jdupont '/PasswordFile:" + password + "' /Project:" + Project + " '/Shot:" +
                              FDir.File("form.png") + "' '/MainShot:" + FDir.File("main.png") + "' 2>&1";
  FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string got;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) got.append(buf, n);
  EXPECT_EQ(pclose(p), 0) << got;
  EXPECT_TRUE(ContainsStr(got, "VAR L'atelier\n")) << got;
  EXPECT_TRUE(ContainsStr(got, "NAME FRMe2e\n")) << got;
  EXPECT_TRUE(ContainsStr(got, "FORM Saisie e2e\n")) << got;
  EXPECT_TRUE(ContainsStr(got, "POST 1\n")) << got;
  EXPECT_TRUE(ContainsStr(got, "LIB bonjour e2e\n")) << got;
  EXPECT_EQ(One("SELECT E2E_CODE FROM TBLe2e"), "posté par le bouton");
  // The form as the program showed it.
  EXPECT_TRUE(FileExists(FDir.File("form.png")));
  if (const char* keep = std::getenv("TAV_KEEP_PROGRAM_FORMS")) {
    fs::copy_file(FDir.File("form.png"), std::string(keep) + "/generated-program-form.png",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(FDir.File("main.png"), std::string(keep) + "/generated-program-main.png",
                  fs::copy_options::overwrite_existing);
  }
  TBitmap shot;
  ASSERT_NO_THROW(shot.LoadFromFile(FDir.File("main.png")));
  // The tiles' centres cover the client area.
  int centres = 0;
  for (int y = 0; y < shot.Height(); ++y)
    for (int x = 0; x < shot.Width(); ++x) centres += shot.Canvas().Pixel(x, y) == TColor(0xC09060);
  EXPECT_GT(centres, 16 * (shot.Width() / 16 - 2) * (shot.Height() / 16 - 4));
}

}  // namespace

namespace {

// 2,500 dictionary objects give three registration procedures, the last
// with objects 2,000 to 2,499; users, report forms and reports (counted
// in their block) are not registered.
TEST(ProgramNames, RegistrationsComeInBlocksOfAThousandObjects) {
  tavtest::TempDir dir;
  WriteFile(dir.File("client.ini"), "[TavCompiler]\r\nOutputPath=" + dir.File("out") + "\r\n");
  TKwClientDico dico;
  dico.ProjectName = "Demo";
  for (int i = 0; i < 2500; ++i) {
    const TKwDicoCategory kind = i == 1 ? dcUser : i == 2 ? dcFastReport : i == 2001 ? dcReport : dcTable;
    auto o = NewDicoObject(&dico, kind);
    TKwDicoHeader h = o->Header();
    h.Key = DicoIdKind(kind) + Format("%.5X", {i});
    h.Name = DicoKindPrefix(kind) + "o'" + std::to_string(i);
    o->SetHeader(h);
    dico.AddObject(std::move(o));
  }
  TBuilder b(TBuilderFactory::CreateContext(&dico, dir.File("client.ini"), "Demo", "", ""), &dico, 0, nullptr);
  TKwBuildCode w(b.GetContext(), &dico, "Demo", "cpp");
  w.ClearLines();
  EXPECT_EQ(b.WriteNameRegistrations(w), 3);
  std::vector<std::string> heads;
  int registered = 0;
  for (size_t i = 0; i < w.Lines().size(); ++i) {
    const std::string& l = w.Lines()[i];
    if (StartsStr("void RegisterNames_", l)) heads.push_back(l + w.Lines()[i + 1]);
    registered += StartsStr("\tKwNamManager->RegisterItem(", l);
  }
  EXPECT_EQ(heads, (std::vector<std::string>{
                       "void RegisterNames_1() {\tKwNamManager->RegisterItem(\"Tbl00000\", \"TBLo'0\");",
                       "void RegisterNames_2() {\tKwNamManager->RegisterItem(\"Tbl003E8\", \"TBLo'1000\");",
                       "void RegisterNames_3() {\tKwNamManager->RegisterItem(\"Tbl007D0\", \"TBLo'2000\");"}));
  EXPECT_EQ(registered, 2497);
  EXPECT_EQ(w.Lines()[w.Lines().size() - 3], "\tKwNamManager->RegisterItem(\"Tbl009C3\", \"TBLo'2499\");");
}

}  // namespace
