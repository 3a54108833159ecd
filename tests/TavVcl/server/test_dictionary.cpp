// The server's dictionary over loopback: objects written and read by two
// clients, identifiers, deletion and caches, edit and string locks, users
// and their variables.
#include <gtest/gtest.h>

#include <fstream>

#include "CheapHash.h"
#include "ServerFixture.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/server/KwDicoFile.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwServerDico.h"
#include "TavVcl/server/KwStringLocks.h"
#include "TavVcl/server/KwUsers.h"
#include "TestDb.h"
#include "platform/os/Files.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Test-only: logs in as the String's user, administrator when the Boolean says so.
constexpr int32_t kLoginProject = 9920;

class DicoTest : public srvtest::ServerTest {
protected:
  void SetUp() override {
    ServerTest::SetUp();
    Server->ProjectsPath = Projects.Path();
    RegisterServerMessage(
        kLoginProject,
        [](TServerThread& T, TKwMessage& Rq, TKwMessage&) {
          TServerLogin l;
          l.Logged = true;
          l.TavUser = Rq.ReadString();
          l.Admin = Rq.ReadBoolean();
          l.LoginName = l.TavUser;
          l.UserName = "User " + l.TavUser;
          l.Project = "MVPROD";
          T.SetLogin(l);
        },
        kaAnyone);
  }

  std::unique_ptr<TKwClientDico> Client(const std::string& User, bool Admin = true) {
    auto d = std::make_unique<TKwClientDico>();
    d->SetSocket(Connect());
    d->Socket()->PrepareMessage(kLoginProject);
    d->Socket()->WriteString(User);
    d->Socket()->WriteBoolean(Admin);
    EXPECT_EQ(d->Socket()->SendMessage(), 0);
    d->Project = "MVPROD";
    return d;
  }

  std::string FileOf(const TKwDicoObject& O) const {
    return Projects.Path() + "/MVPROD/Dico/" + DicoKindPrefix(O.Kind()) + "/" + O.Key() + ".hv";
  }

  TKwDicoObject* NewObject(TKwClientDico& D, TKwDicoCategory Kind, const std::string& Name) {
    auto o = NewDicoObject(&D, Kind);
    o->SetName(Name);
    return D.AddObject(std::move(o));
  }

  tavtest::TempDir Projects;
};

TEST_F(DicoTest, WrittenObjectComesBackInAnotherClient) {
  auto a = Client("ANNE");
  TKwDicoObject* m = NewObject(*a, dcMenu, "MNUmain");
  m->SetHint("Menu principal");
  m->SetString(1, "Fichier~ACTquit\r\n\tQuitter~ACTquit\r\n\tAide~ACTaide");
  ASSERT_EQ(m->Write(), 0) << a->LastError();
  EXPECT_TRUE(IsDicoIdentifier(m->Key(), dcMenu)) << m->Key();
  EXPECT_GT(m->Date(), 0);
  EXPECT_TRUE(FileExists(FileOf(*m)));

  auto b = Client("BRUNO");
  ASSERT_EQ(b->Load(), 0);
  ASSERT_EQ(b->GetCount(), 1);
  TKwDicoObject* read = b->ItemByName("mnumain");
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->Loaded());
  ASSERT_TRUE(read->CheckLoaded());
  EXPECT_EQ(read->GetString(1), m->GetString(1));
  EXPECT_EQ(read->InfoCount(), 2);
  EXPECT_EQ(read->Hint(), "Menu principal");
  EXPECT_EQ(read->Key(), m->Key());

  // A third client finds it by identifier and by name without loading the list.
  auto c = Client("CARLA");
  TKwDicoObject* byId = c->ItemByDicoName(m->Key());
  ASSERT_TRUE(byId);
  EXPECT_EQ(byId->Name(), "MNUmain");
  EXPECT_EQ(c->ItemByName("MNUmain", dcMenu), byId);
  EXPECT_EQ(c->ItemByName("MNUmain", dcTable), nullptr);
  EXPECT_EQ(c->ItemByDicoName("Mnu00000"), nullptr);
  EXPECT_EQ(c->DicoNameToName(m->Key(), dcMenu), "MNUmain");
  EXPECT_EQ(c->DicoNameToName("Mnu00000", dcMenu), "MNU");
}

TEST_F(DicoTest, SecondObjectWithTheSameKindAndNameGets131) {
  auto a = Client("ANNE");
  TKwDicoObject* first = NewObject(*a, dcTable, "TBLarticle");
  ASSERT_EQ(first->Write(), 0);
  auto b = Client("BRUNO");
  auto dup = NewDicoObject(b.get(), dcTable);
  dup->SetName("TBLARTICLE");
  EXPECT_EQ(dup->Write(), KW_ERR_OBJECTEXISTS);
  EXPECT_EQ(dup->Key(), "");
  // Another kind may use the name; a rewrite of the same object is no clash.
  auto form = NewDicoObject(b.get(), dcForm);
  form->SetName("TBLarticle");
  EXPECT_EQ(form->Write(), 0);
  first->SetString(2, "ART_");
  EXPECT_EQ(first->Write(), 0);
  // Renaming onto a taken name is refused too.
  TKwDicoObject* other = NewObject(*a, dcTable, "TBLstock");
  ASSERT_EQ(other->Write(), 0);
  other->SetName("TBLarticle");
  EXPECT_EQ(other->Write(), KW_ERR_OBJECTEXISTS);
  // An identifier of another kind or of a bad form is refused.
  auto forged = NewDicoObject(b.get(), dcTable);
  forged->SetName("TBLforged");
  TKwDicoHeader h = forged->Header();
  for (const char* key : {"../../x", "Frm00001", "tbl00001"}) {
    h.Key = key;
    forged->SetHeader(h);
    EXPECT_EQ(forged->Write(), KW_ERR_BADMSG) << key;
  }
}

TEST_F(DicoTest, DeleteRemovesFileAndCacheResetRereads) {
  auto a = Client("ANNE");
  TKwDicoObject* act = NewObject(*a, dcAction, "ACTquit");
  act->SetString(2, "Quitter");
  ASSERT_EQ(act->Write(), 0);
  std::string file = FileOf(*act);
  std::string key = act->Key();

  // Changed behind the server's back: the cache answers until it is reset.
  std::string text = ReadFileText(file);
  WriteFileAtomic(file, ReplaceStr(text, "[02]Quitter", "[02]Sortir"));
  auto b = Client("BRUNO");
  EXPECT_EQ(b->ItemByDicoName(key)->GetString(2), "Quitter");
  ASSERT_EQ(b->ClearCache(), 0);
  TKwDicoObject* again = b->ItemByDicoName(key);
  EXPECT_FALSE(again->Loaded());
  ASSERT_TRUE(again->CheckLoaded());
  EXPECT_EQ(again->GetString(2), "Sortir");

  ASSERT_EQ(a->DeleteObject(act), 0);
  EXPECT_FALSE(FileExists(file));
  EXPECT_EQ(a->GetCount(), 0);
  auto c = Client("CARLA");
  ASSERT_EQ(c->Load(), 0);
  EXPECT_EQ(c->GetCount(), 0);
  EXPECT_EQ(c->ItemByName("ACTquit"), nullptr);
  EXPECT_EQ(b->DeleteObject(again), KW_ERR_OBJECTNOTFOUND);
}

TEST_F(DicoTest, TruncatedObjectFileIsReportedWithItsName) {
  auto a = Client("ANNE");
  TKwDicoObject* e = NewObject(*a, dcEnum, "ENUetat");
  e->SetString(1, "0\x02" "A\x02" "Actif\r\n1\x02" "I\x02" "Inactif");
  ASSERT_EQ(e->Write(), 0);
  std::string file = FileOf(*e);
  std::string text = ReadFileText(file);
  WriteFileAtomic(file, text.substr(0, text.size() - 12));

  auto b = Client("BRUNO");
  ASSERT_EQ(b->ClearCache(), 0);
  ASSERT_EQ(b->Load(), 0);
  TKwDicoObject* o = b->ItemByName("ENUetat");
  ASSERT_TRUE(o);
  EXPECT_EQ(o->Read(), KW_ERR_DICOFILE);
  EXPECT_NE(b->LastError().find(file), std::string::npos) << b->LastError();
  EXPECT_NE(b->LastError().find("tronqué"), std::string::npos) << b->LastError();

  // Rebuilding the index drops the damaged object and tells how many.
  b->Socket()->PrepareMessage(CS_CLEARPROJECT);
  ASSERT_EQ(b->Socket()->SendMessage(), 0);
  EXPECT_EQ(b->Socket()->ReadInteger(), 0);
  EXPECT_EQ(b->Socket()->ReadInteger(), 1);
  EXPECT_TRUE(FileExists(file));  // kept for repair, not deleted
}

TEST_F(DicoTest, OldFormatFilesAreReadThenRewrittenInTheNewFormat) {
  std::string dico = Projects.Path() + "/MVPROD/Dico/";
  ForceDirectories(dico + "DBA");
  ForceDirectories(dico + "TBL");
  WriteFileAtomic(dico + "DBA/_System.tav", "DBAmvprod~MySql~localhost~~3306~production~\r\n");
  WriteFileAtomic(dico + "TBL/Tbl0A1B2.tav", "TBLarticle~Dba00001~ART_~~~X&~&~~\r\n");
  WriteFileAtomic(dico + "TBL/cut.tav", "TBLcut~Dba0");  // cut: logged and left out

  auto a = Client("ANNE");
  ASSERT_EQ(a->Load(), 0);
  EXPECT_EQ(a->GetCount(), 2);
  TKwDicoObject* dba = a->ItemByName("DBAmvprod", dcDataBase);
  ASSERT_TRUE(dba);
  EXPECT_TRUE(dba->GetIsTavFormat());
  EXPECT_TRUE(IsDicoIdentifier(dba->Key(), dcDataBase)) << dba->Key();
  ASSERT_TRUE(dba->CheckLoaded());
  EXPECT_EQ(dba->GetString(4), "3306");
  EXPECT_EQ(dba->GetString(5), "production");
  std::string dbaKey = dba->Key();
  // A file not named by an identifier gets the same one at every load.
  ASSERT_EQ(a->ClearCache(), 0);
  ASSERT_EQ(a->Load(), 0);
  EXPECT_EQ(a->ItemByName("DBAmvprod", dcDataBase)->Key(), dbaKey);

  TKwDicoObject* tbl = a->ItemByDicoName("Tbl0A1B2");
  ASSERT_TRUE(tbl && tbl->CheckLoaded());
  EXPECT_EQ(tbl->Name(), "TBLarticle");
  EXPECT_EQ(tbl->GetString(2), "ART_");
  EXPECT_EQ(tbl->GetString(5), "X~~");
  ASSERT_EQ(tbl->WriteNewFormat(), 0) << a->LastError();
  EXPECT_FALSE(tbl->GetIsTavFormat());
  EXPECT_FALSE(FileExists(dico + "TBL/Tbl0A1B2.tav"));
  EXPECT_TRUE(FileExists(dico + "TBL/Tbl0A1B2.hv"));

  auto b = Client("BRUNO");
  ASSERT_EQ(b->ClearCache(), 0);
  ASSERT_EQ(b->Load(), 0);
  EXPECT_EQ(b->GetCount(), 2);
  TKwDicoObject* again = b->ItemByDicoName("Tbl0A1B2");
  ASSERT_TRUE(again && again->CheckLoaded());
  EXPECT_FALSE(again->GetIsTavFormat());
  EXPECT_EQ(again->GetString(5), "X~~");
  ASSERT_EQ(b->DeleteObject(b->ItemByName("DBAmvprod", dcDataBase)), 0);
  EXPECT_FALSE(FileExists(dico + "DBA/_System.tav"));
  EXPECT_TRUE(FileExists(dico + "TBL/cut.tav"));  // a damaged file is never deleted
}

// Answers the login dialog with the given passwords, then gives up.
class StudioDialog : public ILoginDialog {
public:
  std::vector<std::string> Passwords;
  size_t Asked = 0;
  bool Execute(const std::string&, const std::string&, std::string&, std::string& User, std::string& Password) override {
    if (Asked >= Passwords.size()) return false;
    User = "jdupont";
    Password = Passwords[Asked++];
    return true;
  }
};

TEST_F(DicoTest, LoginStudioKeepsTheLoginAndLoadsTheDictionary) {
  ForceDirectories(Projects.File("MVPROD"));
  Server->UpdateProjectList();
  auto dico = TKwServerDico::Open(Projects.Path(), "MVPROD");
  TKwDicoHeader user;
  user.Kind = dcUser;
  user.Name = "USRJDUPO";
  std::vector<std::string> infos(8);
  infos[2] = "jdupont";
  infos[3] = srvtest::CheapPasswordHash("s3cret!");
  infos[4] = "X";
  dico->Write(user, infos);
  TKwDicoHeader menu;
  menu.Kind = dcMenu;
  menu.Name = "MNUmain";
  dico->Write(menu, {"", "Fichier~ACTquit"});

  const std::string savedIni = TAVCLIENT_INI;
  TAVCLIENT_INI.clear();
  StudioDialog dialog;
  LoginDialog = &dialog;
  auto studio = [&](std::vector<std::string> Passwords, int Want) {
    dialog.Passwords = std::move(Passwords);
    dialog.Asked = 0;
    auto d = std::make_unique<TKwClientDico>();
    d->Socket()->Host = "127.0.0.1";
    d->Socket()->Port = Server->BoundPort();
    EXPECT_EQ(d->LoginStudio("mvprod"), Want);
    return d;
  };
  auto d = studio({"faux", "s3cret!"}, 0);
  EXPECT_EQ(dialog.Asked, 2u);
  EXPECT_EQ(d->Project, "MVPROD");
  EXPECT_EQ(d->User, "jdupont");
  EXPECT_EQ(d->UserName, "JDUPO");
  EXPECT_TRUE(d->Admin);
  EXPECT_EQ(d->GetCount(), 2);
  TKwDicoObject* m = d->ItemByName("MNUmain");
  ASSERT_TRUE(m && m->CheckLoaded());
  EXPECT_EQ(m->GetString(1), "Fichier~ACTquit");

  auto gaveUp = studio({}, KW_LOGIN_CANCELLED);
  EXPECT_EQ(gaveUp->GetCount(), 0);
  EXPECT_TRUE(gaveUp->Project.empty());
  LoginDialog = nullptr;
  TAVCLIENT_INI = savedIni;
}

TEST_F(DicoTest, IndexRebuiltWhenMissingOrCut) {
  auto a = Client("ANNE");
  for (const char* n : {"IMGlogo", "IMGfond"}) ASSERT_EQ(NewObject(*a, dcImage, n)->Write(), 0);
  std::string index = Projects.Path() + "/MVPROD/Dico/_System.hv";
  std::string text = ReadFileText(index);
  for (const std::string& damaged : {text.substr(0, text.find("\r\n") + 2), std::string()}) {
    if (damaged.empty()) DeleteFile(index);
    else WriteFileAtomic(index, damaged);
    ASSERT_EQ(a->ClearCache(), 0);
    ASSERT_EQ(a->Load(), 0);
    EXPECT_EQ(a->GetCount(), 2);
  }
}

TEST_F(DicoTest, EditLocksBetweenTwoClients) {
  MsgDisableUI();
  auto a = Client("ANNE");
  auto b = Client("BRUNO");
  TKwDicoObject* tbl = NewObject(*a, dcTable, "TBLclient");
  ASSERT_EQ(tbl->Write(), 0);
  ASSERT_EQ(b->Load(), 0);
  TKwDicoObject* seen = b->ItemByName("TBLclient");

  EXPECT_TRUE(a->LockItem(tbl, false));
  EXPECT_TRUE(a->LockItem(tbl, false));  // already held
  EXPECT_FALSE(b->LockItem(seen, false));
  EXPECT_EQ(b->LastError(), "L'objet TBLclient est en cours de modification par User ANNE");
  try {
    b->LockItem(seen, true);
    ADD_FAILURE() << "no message";
  } catch (const EBusinessErrorException& e) {
    EXPECT_STREQ(e.what(), "L'objet TBLclient est en cours de modification par User ANNE");
  }
  // The server refuses the other's write and delete while the lock is held.
  ASSERT_TRUE(seen->CheckLoaded());
  seen->SetString(2, "CLI_");
  EXPECT_EQ(seen->Write(), KW_ERR_OBJECTLOCKED);
  EXPECT_EQ(b->DeleteObject(seen), KW_ERR_OBJECTLOCKED);
  EXPECT_EQ(tbl->Write(), 0);

  EXPECT_TRUE(a->UnlockItem(tbl));
  EXPECT_TRUE(b->LockItem(seen, false));
  EXPECT_TRUE(b->UnlockItem(seen));

  // A disconnect frees the lock.
  EXPECT_TRUE(a->LockItem(tbl, false));
  a.reset();
  EXPECT_TRUE(WaitUntil([&] { return b->LockItem(seen, false); }));
  EXPECT_EQ(seen->Write(), 0);
  MsgEnableUI();
}

TEST_F(DicoTest, StringLocks) {
  auto a = Client("ANNE");
  auto b = Client("BRUNO");
  auto ask = [](TKwClientDico& D, int32_t Code, const std::string& Key) {
    D.Socket()->PrepareMessage(Code);
    D.Socket()->WriteString(Key);
    EXPECT_EQ(D.Socket()->SendMessage(), 0);
    bool ok = D.Socket()->ReadBoolean();
    return ok ? std::string("OK") : D.Socket()->ReadString();
  };
  const std::string key = "{EADA276C-COUNTER}";
  EXPECT_EQ(ask(*a, CS_TESTLOCK, key), "OK");
  EXPECT_EQ(ask(*a, CS_LOCKSTRING, key), "OK");
  EXPECT_EQ(ask(*a, CS_LOCKSTRING, key), "OK");  // the same connection again
  EXPECT_EQ(ask(*b, CS_LOCKSTRING, "{eada276c-counter}"), "User ANNE");
  EXPECT_EQ(ask(*b, CS_TESTLOCK, key), "User ANNE");
  EXPECT_EQ(ask(*b, CS_UNLOCKSTRING, key), "User ANNE");

  // Message 4 lists the lock under its holder.
  b->Socket()->PrepareMessage(CS_CONNECTINFO);
  ASSERT_EQ(b->Socket()->SendMessage(), 0);
  TKwMessage& info = b->Socket()->Answer();
  int n = info.ReadInteger();
  bool listed = false;
  for (int i = 0; i < n; ++i) {
    std::string id = info.ReadString(), user = info.ReadString();
    for (int f = 0; f < 7; ++f) info.SkipField();
    int tables = info.ReadInteger();
    for (int t = 0; t < tables * 2; ++t) info.SkipField();
    int locks = info.ReadInteger();
    for (int l = 0; l < locks; ++l)
      if (info.ReadString() == UpperCase(key) && user == "User ANNE") listed = true;
  }
  EXPECT_TRUE(listed);

  // The lock viewer frees another's lock.
  EXPECT_EQ(ask(*b, CS_UNLOCKSTRINGEX, key), "OK");
  EXPECT_EQ(ask(*b, CS_LOCKSTRING, key), "OK");
  EXPECT_EQ(ask(*a, CS_LOCKSTRING, key), "User BRUNO");
  EXPECT_EQ(ask(*b, CS_UNLOCKSTRING, key), "OK");
  EXPECT_EQ(ask(*a, CS_TESTLOCK, key), "OK");

  a->Socket()->PrepareMessage(CS_LOCKSTRING);
  a->Socket()->WriteString("  ");
  EXPECT_EQ(a->Socket()->SendMessage(), KW_ERR_BADMSG);
}

TEST_F(DicoTest, StringLockListsAreTakenWholeOrRefusedWholeAndReleasedTogether) {
  auto a = Client("ANNE");
  auto b = Client("BRUNO");
  auto ask = [](TKwClientDico& D, int32_t Code, const std::vector<std::string>& Keys) {
    D.Socket()->PrepareMessage(Code);
    D.Socket()->WriteInteger(static_cast<int32_t>(Keys.size()));
    for (const std::string& k : Keys) D.Socket()->WriteString(k);
    EXPECT_EQ(D.Socket()->SendMessage(), 0);
    bool ok = D.Socket()->ReadBoolean();
    return ok ? std::string("OK") : D.Socket()->ReadString();
  };
  auto test = [](TKwClientDico& D, const std::string& Key) {
    D.Socket()->PrepareMessage(CS_TESTLOCK);
    D.Socket()->WriteString(Key);
    EXPECT_EQ(D.Socket()->SendMessage(), 0);
    return D.Socket()->ReadBoolean() ? std::string("free") : D.Socket()->ReadString();
  };
  const std::vector<std::string> keys = {"{LIST}_1", "{LIST}_2", "{LIST}_3"};
  // One name held by another connection refuses the whole list, naming it.
  EXPECT_EQ(ask(*b, CS_LOCKSTRINGS, {"{list}_2"}), "OK");
  EXPECT_EQ(ask(*a, CS_LOCKSTRINGS, keys), "User BRUNO");
  EXPECT_EQ(test(*b, keys[0]), "free");
  EXPECT_EQ(test(*b, keys[2]), "free");
  // Its release lets the list through; a name this connection holds
  // already and a repeated name are granted.
  EXPECT_EQ(ask(*b, CS_UNLOCKSTRINGS, {"{LIST}_2"}), "OK");
  a->Socket()->PrepareMessage(CS_LOCKSTRING);
  a->Socket()->WriteString(keys[0]);
  ASSERT_EQ(a->Socket()->SendMessage(), 0);
  EXPECT_TRUE(a->Socket()->ReadBoolean());
  EXPECT_EQ(ask(*a, CS_LOCKSTRINGS, {keys[0], keys[1], keys[2], keys[1]}), "OK");
  for (const std::string& k : keys) EXPECT_EQ(test(*b, k), "User ANNE") << k;
  EXPECT_EQ(ask(*b, CS_LOCKSTRINGS, {"{LIST}_9", keys[2]}), "User ANNE");
  EXPECT_EQ(test(*a, "{LIST}_9"), "free");
  // Another connection cannot release them; their holder releases them
  // together, and an empty list is granted.
  EXPECT_EQ(ask(*b, CS_UNLOCKSTRINGS, keys), "User ANNE");
  EXPECT_EQ(test(*b, keys[1]), "User ANNE");
  EXPECT_EQ(ask(*a, CS_UNLOCKSTRINGS, keys), "OK");
  for (const std::string& k : keys) EXPECT_EQ(test(*b, k), "free") << k;
  EXPECT_EQ(ask(*b, CS_LOCKSTRINGS, {}), "OK");
  // Names are checked like a single lock's; a count out of range is refused.
  a->Socket()->PrepareMessage(CS_LOCKSTRINGS);
  a->Socket()->WriteInteger(2);
  a->Socket()->WriteString("{LIST}_1");
  a->Socket()->WriteString(" ");
  EXPECT_EQ(a->Socket()->SendMessage(), KW_ERR_BADMSG);
  EXPECT_EQ(test(*b, keys[0]), "free");
  a->Socket()->PrepareMessage(CS_UNLOCKSTRINGS);
  a->Socket()->WriteInteger(-1);
  EXPECT_EQ(a->Socket()->SendMessage(), KW_ERR_BADMSG);
}

// What one connection, and all of them, may hold, and a name's length: a
// request past a bound is refused whole (KW_ERR_LIMIT) and the connection
// goes on; a release or a connection's end makes room again.
TEST_F(DicoTest, StringLocksAreBoundedPerConnectionInTotalAndInLength) {
  struct TBounds {
    int PerConnection = KwMaxStringLocksPerConnection, Total = KwMaxStringLocks;
    ~TBounds() {
      KwMaxStringLocksPerConnection = PerConnection;
      KwMaxStringLocks = Total;
    }
  } saved;
  KwMaxStringLocksPerConnection = 3;
  KwMaxStringLocks = 5;
  auto a = Client("ANNE");
  auto b = Client("BRUNO");
  auto ask = [](TKwClientDico& D, int32_t Code, const std::vector<std::string>& Keys) {
    D.Socket()->PrepareMessage(Code);
    if (Code == CS_LOCKSTRINGS || Code == CS_UNLOCKSTRINGS) D.Socket()->WriteInteger(static_cast<int32_t>(Keys.size()));
    for (const std::string& k : Keys) D.Socket()->WriteString(k);
    const int r = D.Socket()->SendMessage();
    if (r != 0) return std::to_string(r);
    return D.Socket()->ReadBoolean() ? std::string("OK") : D.Socket()->ReadString();
  };
  EXPECT_EQ(ask(*a, CS_LOCKSTRINGS, {"A1", "A2"}), "OK");
  EXPECT_EQ(ask(*a, CS_LOCKSTRINGS, {"A2", "A3", "A4"}), "907");  // none taken
  EXPECT_EQ(ask(*a, CS_LOCKSTRING, {"A3"}), "OK");
  EXPECT_EQ(ask(*a, CS_LOCKSTRING, {"a3"}), "OK");  // held already
  EXPECT_EQ(ask(*a, CS_LOCKSTRING, {"A4"}), "907");
  EXPECT_EQ(ask(*b, CS_LOCKSTRINGS, {"B1", "B2"}), "OK");
  EXPECT_EQ(ask(*b, CS_LOCKSTRING, {"B3"}), "907");  // five on the server
  EXPECT_EQ(ask(*b, CS_TESTLOCK, {"A4"}), "OK");
  EXPECT_EQ(ask(*a, CS_UNLOCKSTRING, {"A1"}), "OK");
  EXPECT_EQ(ask(*b, CS_LOCKSTRING, {"B3"}), "OK");
  EXPECT_EQ(ask(*b, CS_LOCKSTRING, {std::string(kMaxStringLockName + 1, 'x')}), std::to_string(KW_ERR_BADMSG));
  EXPECT_EQ(ask(*b, CS_LOCKSTRING, {std::string(kMaxStringLockName, 'x')}), "907");
  a.reset();
  EXPECT_TRUE(WaitUntil([] { return ServerLockCount() == 3; }));
  EXPECT_EQ(ask(*b, CS_LOCKSTRINGS, {"B9", "B8"}), "907");  // three for a connection
  EXPECT_EQ(ask(*b, CS_UNLOCKSTRINGS, {"B1", "B2", "B3"}), "OK");
  EXPECT_EQ(ask(*b, CS_LOCKSTRINGS, {"B9", "B8", std::string(kMaxStringLockName, 'x')}), "OK");
  EXPECT_EQ(ServerLockCount(), 3);
}

// 130/132 fields: name, description, login, password, administrator, unused, user fields.
int StoreUser(TKwClientDico& D, int32_t Code, const std::string& Name, const std::string& Login,
              const std::string& Password, bool Admin, const std::string& Fields = std::string()) {
  D.Socket()->PrepareMessage(Code);
  D.Socket()->WriteString(Name);
  D.Socket()->WriteString("Utilisateur " + Name);
  D.Socket()->WriteString(Login);
  D.Socket()->WriteString(Password);
  D.Socket()->WriteBoolean(Admin);
  D.Socket()->WriteBoolean(false);
  D.Socket()->WriteString(Fields);
  return D.Socket()->SendMessage();
}

TEST_F(DicoTest, UsersAreListedAndTheirPasswordsHashed) {
  auto admin = Client("ADMIN");
  ASSERT_EQ(StoreUser(*admin, CS_ADDUSER, "USRdupont", "jdupont", "S3cret-Pass", false, "COLLABORAT_ID=7"), 0);
  ASSERT_EQ(StoreUser(*admin, CS_ADDUSER, "USRmartin", "pmartin", "autre", true), 0);
  EXPECT_EQ(StoreUser(*admin, CS_ADDUSER, "USRDUPONT", "x", "y", false), KW_ERR_OBJECTEXISTS);
  EXPECT_EQ(StoreUser(*admin, CS_ADDUSER, "USRdurand", "JDupont", "y", false), KW_ERR_OBJECTEXISTS);
  EXPECT_EQ(StoreUser(*admin, CS_UPDATEUSER, "USRnobody", "n", "n", false), KW_ERR_OBJECTNOTFOUND);

  admin->Socket()->PrepareMessage(CS_GETUSERS);
  ASSERT_EQ(admin->Socket()->SendMessage(), 0);
  EXPECT_EQ(admin->Socket()->ReadString(), "USRdupont|USRmartin");

  TKwDicoObject* u = admin->ItemByName("USRdupont");
  ASSERT_TRUE(u && u->CheckLoaded());
  EXPECT_EQ(u->GetString(2), "jdupont");
  EXPECT_EQ(u->GetString(3), "");  // the hash never leaves the server
  EXPECT_EQ(static_cast<TKwUsrObject*>(u)->GetUserVar("collaborat_id"), "7");
  std::string file = FileOf(*u);
  std::string stored = ReadFileText(file);
  EXPECT_EQ(stored.find("S3cret-Pass"), std::string::npos);
  EXPECT_NE(stored.find("$argon2id$"), std::string::npos);

  auto dico = TKwServerDico::Open(Projects.Path(), "mvprod");
  TKwUserRecord rec;
  EXPECT_TRUE(KwVerifyUserPassword(*dico, "JDUPONT", "S3cret-Pass", rec));
  EXPECT_EQ(rec.Name, "USRdupont");
  EXPECT_EQ(rec.TavUser, "DUPONT");
  EXPECT_FALSE(rec.Admin);
  EXPECT_TRUE(KwVerifyUserPassword(*dico, "martin", "autre", rec));  // by object name
  EXPECT_TRUE(rec.Admin);
  EXPECT_FALSE(KwVerifyUserPassword(*dico, "jdupont", "s3cret-pass", rec));
  EXPECT_FALSE(KwVerifyUserPassword(*dico, "inconnu", "", rec));

  // Saved back by the editor with the blank it read: the password stays.
  u->SetString(4, "X");
  ASSERT_EQ(u->Write(), 0);
  EXPECT_TRUE(KwVerifyUserPassword(*dico, "jdupont", "S3cret-Pass", rec));
  EXPECT_TRUE(rec.Admin);
  // A new password typed in the editor is hashed on the way in.
  u->SetString(3, "Nouveau");
  ASSERT_EQ(u->Write(), 0);
  EXPECT_EQ(ReadFileText(file).find("Nouveau"), std::string::npos);
  EXPECT_TRUE(KwVerifyUserPassword(*dico, "jdupont", "Nouveau", rec));
  ASSERT_EQ(StoreUser(*admin, CS_UPDATEUSER, "USRdupont", "jdupont", "", false), 0);
  EXPECT_TRUE(KwVerifyUserPassword(*dico, "jdupont", "Nouveau", rec));
  EXPECT_FALSE(rec.Admin);

  // Only administrators manage users.
  auto plain = Client("DUPONT", false);
  EXPECT_EQ(StoreUser(*plain, CS_ADDUSER, "USRpirate", "p", "p", true), KW_ERR_NOTALLOWED);
  plain->Socket()->PrepareMessage(CS_DELUSER);
  plain->Socket()->WriteString("USRmartin");
  EXPECT_EQ(plain->Socket()->SendMessage(), KW_ERR_NOTALLOWED);
  plain->Socket()->PrepareMessage(CS_GETUSERS);
  EXPECT_EQ(plain->Socket()->SendMessage(), KW_ERR_NOTALLOWED);
  // Not through the plain object messages either.
  ASSERT_EQ(plain->Load(), 0);
  TKwDicoObject* self = plain->ItemByName("USRdupont");
  ASSERT_TRUE(self && self->CheckLoaded());
  self->SetBoolean(4, true);
  EXPECT_EQ(self->Write(), KW_ERR_NOTALLOWED);
  EXPECT_EQ(plain->DeleteObject(plain->ItemByName("USRmartin")), KW_ERR_NOTALLOWED);
  auto forged = NewDicoObject(plain.get(), dcUser);
  forged->SetName("USRpirate");
  forged->SetBoolean(4, true);
  EXPECT_EQ(forged->Write(), KW_ERR_NOTALLOWED);
  EXPECT_TRUE(KwVerifyUserPassword(*dico, "jdupont", "Nouveau", rec));
  EXPECT_FALSE(rec.Admin);

  // An administrator deletes neither his own user nor the project's last
  // administrator, by either message; the refusal says why.
  auto del = [](TKwClientDico& D, int32_t Code, const std::string& Name) {
    D.Socket()->PrepareMessage(Code);
    D.Socket()->WriteString(Name);
    if (Code == CS_DELOBJECT) D.Socket()->WriteInteger(dcUser);
    const int r = D.Socket()->SendMessage();
    return std::make_pair(r, r == 0 ? std::string() : D.Socket()->ReadString());
  };
  auto himself = Client("MARTIN");
  for (int32_t code : {CS_DELUSER, CS_DELOBJECT}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(del(*himself, code, "USRmartin"),
              std::make_pair(int(KW_ERR_NOTALLOWED), std::string("Suppression refusée : c'est l'utilisateur de cette connexion")));
    EXPECT_EQ(del(*admin, code, "USRmartin"),
              std::make_pair(int(KW_ERR_NOTALLOWED), std::string("Suppression refusée : dernier administrateur du projet")));
  }
  EXPECT_TRUE(KwFindUser(*dico, "pmartin", rec));
  EXPECT_EQ(del(*plain, CS_DELUSER, "USRmartin"),
            std::make_pair(int(KW_ERR_NOTALLOWED),
                           std::string("La gestion des utilisateurs est réservée à un administrateur du projet")));
  // With another administrator he goes.
  ASSERT_EQ(StoreUser(*admin, CS_UPDATEUSER, "USRdupont", "jdupont", "", true), 0);
  EXPECT_EQ(del(*admin, CS_DELUSER, "USRmartin").first, 0);
  EXPECT_FALSE(KwFindUser(*dico, "pmartin", rec));
  EXPECT_EQ(del(*admin, CS_DELOBJECT, "USRdupont").second, "Suppression refusée : dernier administrateur du projet");
}

TEST_F(DicoTest, UserVariablesReadBack) {
  auto admin = Client("ADMIN");
  ASSERT_EQ(StoreUser(*admin, CS_ADDUSER, "USRdupont", "jdupont", "pw", false), 0);
  ASSERT_EQ(StoreUser(*admin, CS_ADDUSER, "USRmartin", "pmartin", "pw", false), 0);
  auto me = Client("DUPONT", false);
  auto set = [](TKwClientDico& D, const std::string& User, const std::string& Name, const std::string& Value) {
    D.Socket()->PrepareMessage(CS_SETUSERVAR);
    D.Socket()->WriteString(User);
    D.Socket()->WriteString(Name);
    D.Socket()->WriteString(Value);
    return D.Socket()->SendMessage();
  };
  auto get = [](TKwClientDico& D, const std::string& User, const std::string& Name, std::string& Value) {
    D.Socket()->PrepareMessage(CS_GETUSERVAR);
    D.Socket()->WriteString(User);
    D.Socket()->WriteString(Name);
    int r = D.Socket()->SendMessage();
    if (r == 0) Value = D.Socket()->ReadString();
    return r;
  };
  std::string v;
  ASSERT_EQ(set(*me, "DUPONT", "DERNIER_OF", "OF-2024=12"), 0);
  ASSERT_EQ(set(*me, "DUPONT", "VIDE", ""), 0);
  ASSERT_EQ(get(*me, "DUPONT", "dernier_of", v), 0);
  EXPECT_EQ(v, "OF-2024=12");
  v = "x";
  ASSERT_EQ(get(*me, "DUPONT", "VIDE", v), 0);
  EXPECT_EQ(v, "");
  ASSERT_EQ(get(*me, "DUPONT", "ABSENTE", v), 0);
  EXPECT_EQ(v, "");
  EXPECT_EQ(set(*me, "DUPONT", "BAD", "a\x06" "b"), KW_ERR_BADMSG);
  // Another user's variables are the administrators'.
  EXPECT_EQ(set(*me, "MARTIN", "X", "1"), KW_ERR_NOTALLOWED);
  EXPECT_EQ(get(*me, "MARTIN", "X", v), KW_ERR_NOTALLOWED);
  ASSERT_EQ(get(*admin, "DUPONT", "DERNIER_OF", v), 0);
  EXPECT_EQ(v, "OF-2024=12");
  EXPECT_EQ(get(*admin, "NOBODY", "X", v), KW_ERR_OBJECTNOTFOUND);
  // The password survives the variable writes.
  TKwUserRecord rec;
  EXPECT_TRUE(KwVerifyUserPassword(*TKwServerDico::Open(Projects.Path(), "MVPROD"), "jdupont", "pw", rec));
}

TEST_F(DicoTest, ClientHelpers) {
  auto a = Client("ANNE");
  TKwDicoObject* app = NewObject(*a, dcApplication, "APPmvprod");
  app->SetString(1, "MV Prod");
  ASSERT_EQ(app->Write(), 0);
  for (auto [name, prefix] : {std::pair{"TBLarticle", "ART_"}, std::pair{"TBLstock", "STK_"}}) {
    TKwDicoObject* t = NewObject(*a, dcTable, name);
    t->SetString(2, prefix);
    ASSERT_EQ(t->Write(), 0);
  }
  auto b = Client("BRUNO");
  ASSERT_EQ(b->Load(), 0);
  TKwAppObject* cur = b->GetCurrentApp();
  ASSERT_TRUE(cur);
  EXPECT_EQ(cur->GetString(1), "MV Prod");
  TKwTblObject* stk = b->TableByPrefix("stk_");
  ASSERT_TRUE(stk);
  EXPECT_EQ(stk->Name(), "TBLstock");
  EXPECT_EQ(b->TableByPrefix("STK_"), stk);
  EXPECT_EQ(b->TableByPrefix("XXX_"), nullptr);
  EXPECT_EQ(b->GetNewName(dcTable, "stock"), "TBLstock1");
  EXPECT_EQ(b->GetGitRemotePath(), "");

  int progress = -1;
  EXPECT_EQ(b->ClearProject([&](int Done, int Total) { progress = Done; }), 0);
  EXPECT_EQ(progress, 3);

  ForceDirectories(Projects.Path() + "/MVPROD/.git");
  std::ofstream(Projects.Path() + "/MVPROD/.git/config")
      << "[core]\n\turl = wrong\n[remote \"origin\"]\n\turl = https://bob:tok3n@git.example.org/mv/dico.git\n";
  EXPECT_EQ(b->GetGitRemotePath(), "https://git.example.org/mv/dico.git");
  // The credential runs to the last "@" of the address's authority.
  const std::pair<const char*, const char*> urls[] = {
      {"https://bob:pa@ss-SECRET@git.example.org/mv/dico.git", "https://git.example.org/mv/dico.git"},
      {"https://bob@git.example.org/mv/dico.git", "https://git.example.org/mv/dico.git"},
      {"https://bob:p@ss@git.example.org:8443", "https://git.example.org:8443"},
      {"ssh://git:s3cr@t@git.example.org?x=1", "ssh://git.example.org?x=1"},
      {"https://git.example.org/mv/@dico.git", "https://git.example.org/mv/@dico.git"},
      {"git@git.example.org:mv/dico.git", "git@git.example.org:mv/dico.git"},
  };
  for (const auto& [url, shown] : urls) {
    std::ofstream(Projects.Path() + "/MVPROD/.git/config") << "[remote \"origin\"]\n\turl = " << url << "\n";
    EXPECT_EQ(b->GetGitRemotePath(), shown) << url;
  }
}

TEST_F(DicoTest, ParameterFiles) {
  auto dico = TKwServerDico::Open(Projects.Path(), "MVPROD");
  EXPECT_TRUE(dico->ProjectParams().empty());
  TKwParams p = {{"LANGUAGE", "FR"}, {"$TVA$", "20=normal"}};
  dico->SetProjectParams(p);
  EXPECT_EQ(dico->ProjectParams(), p);
  dico->SetUserParams("dupont", {{"SCHEDULER", "1"}});
  EXPECT_EQ(dico->UserParams("DUPONT"), (TKwParams{{"SCHEDULER", "1"}}));
  for (const char* bad : {"../x", "a/b", "", ".."}) EXPECT_THROW(dico->UserParams(bad), EKwDicoError) << bad;
  EXPECT_THROW(dico->SetProjectParams({{"A\nB", "1"}}), EKwDicoError);
  WriteFileAtomic(Projects.Path() + "/MVPROD/Params/project.par", "A=1\r\nbroken\r\n");
  EXPECT_THROW(dico->ProjectParams(), EKwDicoError);
  EXPECT_THROW(TKwServerDico::Open(Projects.Path(), "../etc"), EKwDicoError);
  // One instance per project folder while it is held.
  EXPECT_EQ(TKwServerDico::Open(Projects.Path(), "mvprod"), dico);
}

}  // namespace
