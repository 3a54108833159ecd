// The dictionary editors against the server: the editing cycle as a table
// of (editor, new or existing, answer to the cancel question), "Modifier"
// cancelled in the chooser, typing while loading, a new action saved twice,
// a picture with transparent areas stored on white, the database editor's
// connection test and password, and the user editor's field values.
#include <filesystem>

#include "../support/TestDb.h"
#include "StudioFixture.h"
#include "TavStudio/editors/UAct.h"
#include "TavStudio/editors/UDba.h"
#include "TavStudio/editors/UEnu.h"
#include "TavStudio/editors/UImg.h"
#include "TavStudio/editors/UMnu.h"
#include "TavStudio/editors/USelObj.h"
#include "TavStudio/editors/UUsr.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/foundation/KwGraphics.h"
#include "TavVcl/server/KwMySql.h"
#include "TavVcl/session/KwRtMenus.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Messages.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Grids.h"
#include "platform/gui/StdCtrls.h"

namespace studiotest {
namespace {

class Editors : public StudioSessions {
protected:
  void SetUp() override {
    StudioSessions::SetUp();
    SavedShow = SelObjShowModal;
    SelObjDico = EditorDico = Dico.get();
    SelObjShowModal = [this](TForm& F) {
      auto& d = static_cast<TFSelObj&>(F);
      if (!Pick.empty())
        for (int r = 0; r < d.RowCount(); ++r)
          if (d.RowText(r)[0] == Pick) d.SelectRow(r);
      return Pick.empty() ? mrCancel : mrOk;
    };
  }
  void TearDown() override {
    for (TFStd* w : TStdLst(StdList)) delete w;
    SelObjShowModal = SavedShow;
    SelObjDico = EditorDico = nullptr;
    StudioSessions::TearDown();
  }
  TKwDicoObject* Add(TKwDicoCategory Kind, const std::string& Name) {
    auto o = NewDicoObject(Dico.get(), Kind);
    o->SetName(Name);
    EXPECT_EQ(o->Write(), 0) << Name;
    return Dico->AddObject(std::move(o));
  }
  // The object as the server has it now.
  std::unique_ptr<TKwClientDico> Fresh() {
    auto fresh = std::make_unique<TKwClientDico>();
    fresh->ShareSocket(Dico->Socket());
    fresh->Project = kProject;
    EXPECT_EQ(fresh->Load(), 0);
    return fresh;
  }
  int Count(TKwDicoCategory Kind) {
    auto f = Fresh();
    int n = 0;
    for (int i = 0; i < f->GetCount(); ++i) n += f->Get(i)->Kind() == Kind;
    return n;
  }
  template <class TEditControl>
  static void Type(TEditControl* Edit, const std::string& Text) {
    Edit->SetText(Text);
    if (Edit->OnChange) Edit->OnChange(Edit);
  }
  std::string Pick;

private:
  std::function<TModalResult(TForm&)> SavedShow;
};

TEST_F(Editors, TheCancelAnswerClosesReloadsOrKeeps) {
  Add(dcAction, "ACTexist");
  Add(dcMenu, "MNUexist");
  Add(dcImage, "IMGexist");
  enum TEffect { Closed, Reloaded, Kept };
  struct {
    const char* Editor;
    bool New;
    int Answer;  // 0 "Oui", 1 "Non"
    TEffect Effect;
  } cases[] = {
      {"action", true, 0, Closed},   {"action", true, 1, Kept},   {"action", false, 0, Reloaded},
      {"action", false, 1, Kept},    {"menu", true, 0, Closed},   {"menu", false, 0, Reloaded},
      {"image", true, 0, Closed},    {"image", false, 0, Reloaded}, {"image", false, 1, Kept},
  };
  for (const auto& c : cases) {
    const std::string editor = c.Editor;
    SCOPED_TRACE(editor + (c.New ? " new " : " existing ") + std::to_string(c.Answer));
    Pick = editor == "action" ? "ACTexist" : editor == "menu" ? "MNUexist" : "IMGexist";
    TFDicoEditor* w = editor == "action" ? static_cast<TFDicoEditor*>(EditAction(c.New))
                      : editor == "menu" ? static_cast<TFDicoEditor*>(EditMenu(c.New))
                                         : static_cast<TFDicoEditor*>(EditImage(c.New));
    ASSERT_NE(w, nullptr);
    auto* hint = dynamic_cast<TKwCustomEdit*>(w->FindComponent("EdHint"));
    Type(hint, "changé");
    ASSERT_TRUE(w->Modified);
    EXPECT_TRUE(w->BtSave()->Visible());
    EXPECT_FALSE(w->BtClose()->Visible());
    Boxes.Shown.clear();
    Boxes.Answers = {c.Answer};
    w->BtCancelClick(w);
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    PumpUntil([] { return true; });
    Application->ProcessMessages();
    const bool open = std::find(StdList.begin(), StdList.end(), w) != StdList.end();
    if (c.Effect == Closed) {
      EXPECT_FALSE(open);
      continue;
    }
    ASSERT_TRUE(open);
    EXPECT_EQ(hint->Text(), c.Effect == Kept ? "changé" : "");
    EXPECT_EQ(w->Modified, c.Effect == Kept);
    delete w;
  }
  const std::string q = Boxes.Shown.empty() ? "" : Boxes.Shown.back();
  EXPECT_EQ(q, "Annuler toutes les modifications apportées à l'objet image ?");
}

TEST_F(Editors, ModifierCancelledOpensNothingAndTypingWhileLoadingMarksNothing) {
  Add(dcAction, "ACTexist");
  Pick.clear();
  EXPECT_EQ(EditAction(false), nullptr);
  EXPECT_TRUE(StdList.empty());
  TFAct* w = EditAction(true);
  w->Loading = true;
  Type(w->EdHint, "pendant le chargement");
  w->Loading = false;
  EXPECT_FALSE(w->Modified);
  EXPECT_FALSE(w->BtSave()->Visible());
  EXPECT_FALSE(w->BtChange()->Visible());  // a new object
}

TEST_F(Editors, ANewActionSavedTwiceIsOneObjectWithItsDefaults) {
  TFAct* w = EditAction(true);
  EXPECT_EQ(w->EdName->FullText(), "ACTnouveau");
  EXPECT_TRUE(w->CbEnabled->Checked());
  EXPECT_TRUE(w->CbVisible->Checked());
  Type(w->EdCaption, "Imprimer");
  w->BtSaveClick(w);
  EXPECT_FALSE(w->Modified);
  EXPECT_TRUE(w->BtChange()->Visible());
  Type(w->EdCaption, "Imprimer tout");
  w->BtSaveClick(w);
  EXPECT_EQ(Count(dcAction), 1);
  auto f = Fresh();
  TKwDicoObject* a = f->ItemByName("ACTnouveau");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->Read(), 0);
  EXPECT_EQ(a->GetString(2), "Imprimer tout");
  EXPECT_EQ(a->GetString(3), "{\r\n}");
  EXPECT_TRUE(a->GetBoolean(5));
  EXPECT_TRUE(a->GetBoolean(6));
}

// The menu editor saves a text whose entries nest by tab characters and
// refuses, naming the line, one whose entry is indented with blanks (it
// would be a menu of the first level and take the entries after it).
TEST_F(Editors, TheMenuEditorRefusesEntriesIndentedWithBlanks) {
  TFMnu* w = EditMenu(true);
  Type(w->Memo1, "Fichier~\r\n\tOuvrir~ACTouvrir\r\n  Fermer~ACTfermer\r\n\tQuitter~ACTquit");
  EXPECT_THROW(w->BtSaveClick(w), EAbort);
  ASSERT_FALSE(Boxes.Shown.empty());
  EXPECT_EQ(Boxes.Shown.back().rfind("Ligne 3 : l'entrée est décalée par des espaces.", 0), 0u) << Boxes.Shown.back();
  EXPECT_EQ(Count(dcMenu), 0);
  EXPECT_TRUE(w->Modified);
  Type(w->Memo1, "Fichier~\r\n\tOuvrir~ACTouvrir\r\n\tFermer~ACTfermer\r\n\tQuitter~ACTquit");
  w->BtSaveClick(w);
  EXPECT_EQ(Count(dcMenu), 1);
  const std::vector<TKwMenuLine> lines = KwParseMenuText(w->Memo1->Text());
  ASSERT_EQ(lines.size(), 4u);
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].Depth, 1) << lines[i].Caption;
  EXPECT_EQ(MenuLineIndentedWithBlanks("A~\n \tB~"), 2);
  EXPECT_EQ(MenuLineIndentedWithBlanks("A~\n\t \n\tB ~"), 0) << "blank lines and inner blanks are no indent";
}

// Info 1 as the action held it: the bare prefix "IMG" stays, an image
// name cleared down to the prefix becomes empty.
TEST_F(Editors, SavingAnActionKeepsTheImageAsItWasOrAsTyped) {
  const struct {
    const char* Held;
    const char* Typed;  // nullptr: the image edit left alone
    const char* Stored;
  } cases[] = {{"IMG", nullptr, "IMG"}, {"", nullptr, ""}, {"IMGlogo", nullptr, "IMGlogo"},
               {"IMGlogo", "IMG", ""}, {"IMG", "IMGlogo", "IMGlogo"}};
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = "ACTimg" + std::to_string(++n);
    TKwDicoObject* a = Add(dcAction, name);
    a->SetString(1, c.Held);
    ASSERT_EQ(a->Write(), 0);
    Pick = name;
    TFAct* w = EditAction(false);
    ASSERT_NE(w, nullptr) << name;
    if (c.Typed) w->EdBitmap->SetFullText(c.Typed);
    Type(w->EdHint, "changé");
    w->BtSaveClick(w);
    auto f = Fresh();
    TKwDicoObject* saved = f->ItemByName(name);
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ(saved->Read(), 0);
    EXPECT_EQ(saved->GetString(1), c.Stored) << c.Held << " " << (c.Typed ? c.Typed : "-");
    EXPECT_EQ(saved->Hint(), "changé");
    delete w;
  }
}

TEST_F(Editors, APictureWithTransparentAreasIsStoredOnWhite) {
  // A 4 x 2 PNG with alpha: the left half transparent, the right half opaque red.
  const std::string file = Tmp.File("half.png");
  {
    static const unsigned char png[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x7f, 0xa8, 0x7d, 0x63, 0x00, 0x00, 0x00, 0x14, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xc0, 0x00, 0xc5, 0xff, 0x41, 0x98, 0x01, 0x5d, 0x00, 0x00, 0xc1, 0x60, 0x0b, 0xf5, 0xe3, 0xa4, 0xa6, 0x8f, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png), sizeof png);
  }
  TFImg* w = EditImage(true);
  ImgOpenPictureFile = [&] { return file; };
  w->BtOpenClick(w);
  EXPECT_TRUE(w->Modified);
  w->BtSaveClick(w);
  auto f = Fresh();
  TKwDicoObject* img = f->ItemByName("IMGnouveau");
  ASSERT_NE(img, nullptr);
  ASSERT_EQ(img->Read(), 0);
  EXPECT_EQ(img->GetInteger(4), 4);
  EXPECT_EQ(img->GetInteger(3), 2);
  EXPECT_EQ(img->GetString(2), "0");
  TBitmap stored;
  TextToImg(img->GetString(1), stored);
  stored.SetPixelFormat(pf24bit);
  const uint8_t* line = stored.ScanLine(0);
  EXPECT_EQ(line[0] + 0, 255);  // transparent: white
  EXPECT_EQ(line[1] + 0, 255);
  EXPECT_EQ(line[2] + 0, 255);
  EXPECT_EQ(line[3 * 3 + 0] + 0, 0);  // opaque red stays red
  EXPECT_EQ(line[3 * 3 + 2] + 0, 255);
}

TEST_F(Editors, TheDatabaseEditorStartsOnMySqlAndItsTestSendsTheRightName) {
  TFDba* w = EditDatabase(true);
  EXPECT_EQ(w->EdName->FullText(), "DBAnouveau");
  EXPECT_EQ(w->CbEngine->Text(), "MySql");
  EXPECT_EQ(w->EdPort->Text(), "0");
  EXPECT_FALSE(w->CbSqlDriver->Visible());
  EXPECT_TRUE(w->EdName->Enabled());
  w->CbEngine->SetItemIndex(1);
  w->DbaChange(w->CbEngine);
  EXPECT_TRUE(w->CbSqlDriver->Visible());
  ASSERT_EQ(w->CbSqlDriver->Items().Count(), 2);
  EXPECT_EQ(w->CbSqlDriver->Items()[1], "SQL Server 2012-2016");
  w->CbEngine->SetItemIndex(0);
  w->DbaChange(w->CbEngine);
  EXPECT_FALSE(w->CbSqlDriver->Visible());
  delete w;

  // A stored SQL Server object with its provider and password.
  auto o = NewDicoObject(Dico.get(), dcDataBase);
  o->SetName("DBAcompta");
  o->SetString(1, "SqlServer");
  o->SetString(2, "127.0.0.1");
  o->SetString(3, "secret-pw");
  o->SetInteger(4, 1);
  o->SetString(9, "SQLNCLI11.1");
  ASSERT_EQ(o->Write(), 0);
  Dico->AddObject(std::move(o));
  Pick = "DBAcompta";
  w = EditDatabase(false);
  EXPECT_FALSE(w->EdName->Enabled());
  EXPECT_EQ(w->EdPassword->Text(), "");  // never sent back
  EXPECT_EQ(w->WorkCopy->GetString(3), "");
  Type(w->EdHost, "127.0.0.2");
  w->CbSqlDriver->SetItemIndex(-1);
  w->BtSaveClick(w);
  auto f = Fresh();
  TKwDicoObject* back = f->ItemByName("DBAcompta");
  ASSERT_EQ(back->Read(), 0);
  EXPECT_EQ(back->GetString(9), "SQLNCLI11.1");  // no driver chosen keeps it
  EXPECT_EQ(back->GetString(2), "127.0.0.2");
  EXPECT_EQ(back->GetString(3), "");
  // The connection test fails (no engine on port 1) and says so.
  Boxes.Shown.clear();
  w->KwButton1Click(w);
  ASSERT_EQ(Boxes.Shown.size(), 1u);
  EXPECT_EQ(Boxes.Shown[0], "La connection a échouée. Vérifiez les paramètres !");
}

TEST_F(Editors, ANewDatabaseTestedAgainstARealEngineGetsTheLongerSuccessText) {
  const tavtest::LoopbackSettings db = tavtest::LoopbackFromEnv();
  if (!db.Present()) GTEST_SKIP() << "no MariaDB server on loopback (TAV_TEST_MYSQL_PORT)";
  const std::string savedLibrary = MySqlFileName;
  MySqlFileName = MYSQL_CLIENT_LIBRARY;
  TFDba* w = EditDatabase(true);
  Type(w->EdHost, db.Host);
  Type(w->EdPort, std::to_string(db.Port));
  Type(w->EdUser, db.User);
  Type(w->EdPassword, db.Password);
  Boxes.Shown.clear();
  w->KwButton1Click(w);
  ASSERT_EQ(Boxes.Shown.size(), 1u);
  EXPECT_EQ(Boxes.Shown[0],
            "La connection a été établie avec succès.\n\nAttention: la base de données n'étant pas encore créée, seule "
            "la\nconnexion avec le serveur TavRereviru à été vérifiée !");
  MySqlFileName = savedLibrary;
}

TEST_F(Editors, WithoutAnApplicationTheUserEditorAbortsAndShowsNothing) {
  auto app = Dico->RemoveObject(Dico->GetCurrentApp());
  ASSERT_TRUE(app);
  Boxes.Shown.clear();
  EXPECT_THROW(EditUser(true), EAbort);
  EXPECT_EQ(Boxes.Shown, std::vector<std::string>{"AppItem non trouvé"});
  EXPECT_TRUE(StdList.empty());
  Dico->AddObject(std::move(app));
}

TEST_F(Editors, TheUserEditorKeepsValuesByFieldAndNeverSeesThePassword) {
  TKwAppObject* app = Dico->GetCurrentApp();
  ASSERT_NE(app, nullptr);
  app->SetString(16, "?ID=3~TEL=2~EMAIL=1~FAX=3");
  ASSERT_EQ(app->Write(), 0);
  TKwDicoObject* plain = Dico->ItemByName("USRPLAIN");
  ASSERT_EQ(plain->Read(), 0);
  plain->SetString(7, "1=a@b.fr\x06" "2=01");  // the old form
  ASSERT_EQ(plain->Write(), 0);
  Pick = "USRPLAIN";
  TFUsr* w = EditUser(false);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->EdLogPass->Text(), "");
  ASSERT_EQ(w->Sg->RowCount(), 3);
  EXPECT_EQ(w->Sg->Cells(0, 0), "TEL");
  EXPECT_EQ(w->Sg->Cells(1, 0), "01");
  EXPECT_EQ(w->Sg->Cells(1, 1), "a@b.fr");
  EXPECT_EQ(w->Sg->Cells(1, 2), "");
  Type(w->EdLogName, "  plain  ");
  w->BtSaveClick(w);
  auto f = Fresh();
  TKwDicoObject* back = f->ItemByName("USRPLAIN");
  ASSERT_EQ(back->Read(), 0);
  EXPECT_EQ(back->GetString(2), "plain");
  EXPECT_EQ(back->GetString(7), "TEL=01\x06" "EMAIL=a@b.fr\x06" "FAX=");
  EXPECT_EQ(back->GetString(3), "");  // the hash stays on the server
  // The stored password still logs in.
  EXPECT_NE(Session("plain"), nullptr);

  // A new password typed is sent once and stored as a hash by the server.
  Type(w->EdLogPass, "  nouveau-pw ");
  w->BtSaveClick(w);
  EXPECT_EQ(w->EdLogPass->Text(), "");
  auto again = Connect();
  EXPECT_EQ(TransparentLoginProject(again.get(), "plain", "nouveau-pw", "Project", kProject), 0);
  std::string file;
  for (const auto& e : std::filesystem::recursive_directory_iterator(Projects.Path()))
    if (e.is_regular_file()) {
      std::ifstream in(e.path());
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(text.find("nouveau-pw"), std::string::npos) << e.path();
    }
}

TEST_F(Editors, TheEnumerationSortsEmptyValuesLastTypesAheadAndRedirectsArrows) {
  auto o = NewDicoObject(Dico.get(), dcEnum);
  o->SetName("ENUetat");
  o->SetString(1, "1\x02\x02\r\n2\x02" "beta\r\n3\x02\r\n4\x02" "Abc\r\n5\x02" "abd");
  o->SetInteger(2, 2);
  ASSERT_EQ(o->Write(), 0);
  Dico->AddObject(std::move(o));
  Pick = "ENUetat";
  TFEnu* w = EditEnumeration(false);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->EdDefault->Text(), "2");
  EXPECT_FALSE(w->Modified);
  w->SpeedButton2->SetDown(true);
  w->SpeedButton1Click(w->SpeedButton2);
  EXPECT_EQ(w->Sg->Cells(1, 0), "Abc");
  EXPECT_EQ(w->Sg->Cells(1, 1), "abd");
  EXPECT_EQ(w->Sg->Cells(1, 2), "beta");
  EXPECT_EQ(w->Sg->Cells(0, 3), "01");  // the empty ones after, by number
  EXPECT_EQ(w->Sg->Cells(0, 4), "03");
  uint64_t now = 50000;
  auto saved = EnuClock;
  EnuClock = [&] { return now; };
  auto key = [&](char32_t K) { w->SgKeyPress(w->Sg, K); };
  key('a');
  now += 300;
  key('b');
  EXPECT_EQ(w->Sg->Row(), 0);
  now += 300;
  key('D');
  EXPECT_EQ(w->Sg->Row(), 1);
  EXPECT_EQ(w->EdVal1->Text(), "abd");
  now += 1500;
  key('b');  // a new search: "B"
  EXPECT_EQ(w->Sg->Row(), 2);
  EnuClock = saved;
  EXPECT_FALSE(w->Modified);

  // Down in EdVal1 moves the grid; the edit shows the next row, selected.
  w->ActiveChanged(w, nullptr);
  ASSERT_TRUE(w->Hook->Active());
  TMsg msg;
  msg.hwnd = w->EdVal1->Handle();
  msg.message = WM_KEYDOWN;
  msg.wParam = VK_DOWN;
  EXPECT_TRUE(w->Hook->ProcessMessage(msg));
  EXPECT_EQ(w->Sg->Row(), 3);
  EXPECT_EQ(w->EdNo->Text(), "01");
  w->ActiveChanged(nullptr, w);
  EXPECT_FALSE(w->Hook->Active());

  // A value typed goes to its row, trailing blanks off; the save writes 64 lines.
  Type(w->EdVal1, "Zeta  ");
  EXPECT_TRUE(w->Modified);
  w->BtSaveClick(w);
  auto f = Fresh();
  TKwDicoObject* back = f->ItemByName("ENUetat");
  ASSERT_EQ(back->Read(), 0);
  const std::vector<TEnumRow> rows = DecodeEnumeration(back->GetString(1));
  const auto one = std::find_if(rows.begin(), rows.end(), [](const TEnumRow& R) { return R.Number == "01"; });
  EXPECT_EQ(one->Value1, "Zeta");
  const std::string saved1 = back->GetString(1);
  EXPECT_EQ(std::count(saved1.begin(), saved1.end(), '\n'), 63);
}

TEST_F(Editors, TheListingOfAllEnumerationsEqualsItsExpectedFile) {
  for (auto [name, info] : {std::pair<const char*, const char*>{"ENUzone", "1\x02Nord\x02N\r\n2\x02\x02\r\n3\x02Sud\x02S|SS"},
                            {"ENUetat", "5\x02Oui\x02O"}}) {
    auto o = NewDicoObject(Dico.get(), dcEnum);
    o->SetName(name);
    o->SetString(1, info);
    ASSERT_EQ(o->Write(), 0);
    Dico->AddObject(std::move(o));
  }
  auto savedNow = EnuNow;
  auto savedOpen = EnuOpenFile;
  EnuNow = [] { return EncodeDateTime(2026, 3, 4, 5, 6, 7, 0); };
  std::string opened;
  EnuOpenFile = [&](const std::string& F) { opened = F; };
  const std::string file = PrintAllEnumerations(*Dico);
  EnuNow = savedNow;
  EnuOpenFile = savedOpen;
  EXPECT_EQ(opened, file);
  EXPECT_EQ(std::filesystem::path(file).filename().string().substr(0, 2), "I_");
  EXPECT_EQ(std::filesystem::path(file).extension(), ".txt");
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(file);
  const std::string rule(90, '-');
  const std::string head = "#  Code            Libellé                                            Power2              \r\n"
                           "-- --------------- -------------------------------------------------- --------------------\r\n";
  const std::string expected =
      rule + "\r\nENUetat - 04/03/2026 à 05:06:07\r\n" + head +
      "05 Oui             O                                                  1\r\n\r\n" +
      rule + "\r\nENUzone - 04/03/2026 à 05:06:07\r\n" + head +
      "01 Nord            N                                                  1\r\n"
      "03 Sud             S|SS                                               4\r\n\r\n";
  EXPECT_EQ(text, expected);
}

}  // namespace
}  // namespace studiotest
