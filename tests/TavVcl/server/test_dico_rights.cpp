// What a plain user of a project cannot do to its dictionary, tried as an
// attacker would over the protocol after a real login: write or delete
// user, database, application and report objects, re-index the project, or become
// a user (an administrator) through a file put into Dico/USR behind the
// server's back. Each refusal leaves the project's files as they were;
// the administrator's way keeps working, and an upgrade seals the users
// an older server wrote. The rights of a session follow its user object
// from one request to the next: a promotion, a demotion or a deletion
// made while it is logged in holds for its next request.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "DicoWire.h"
#include "test_query_fixture.h"
#include "TavVcl/server/KwDicoFile.h"
#include "TavVcl/server/KwStringLocks.h"
#include "platform/os/Files.h"

namespace {

using namespace querytest;
using dicowire::DelObject;
using dicowire::SetObject;
namespace fs = std::filesystem;

class DicoRightsTest : public QueryServerTest {
protected:
  // The refused logins of the attacks wait for nothing.
  void SetUp() override {
    SavedDelay = KwLoginDelayBaseMs;
    KwLoginDelayBaseMs = 0;
    StartEmbedded();
  }
  void TearDown() override {
    QueryServerTest::TearDown();
    KwLoginDelayBaseMs = SavedDelay;
  }
  int SavedDelay = 0;

  std::string Folder() const { return Projects.File(Project); }
  std::shared_ptr<TKwServerDico> Dico() { return TKwServerDico::Open(Projects.Path(), Project); }

  // Every file under the project folder with its content.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(Folder()))
      if (e.is_regular_file()) files[e.path().string()] = ReadFileText(e.path().string());
    return files;
  }

  static int Reindex(TKwClientSocket& C) {
    C.PrepareMessage(CS_CLEARPROJECT);
    return C.SendMessage();
  }
  // 0 when Login logs in with Password; LOGIN_ADMIN tells whether as an administrator.
  int LoginResult(const std::string& Login, const std::string& Password) {
    auto c = Connect();
    return TransparentLoginProject(c.get(), Login, Password, "Project", Project);
  }
  TKwDicoHeader Header(const std::string& Name, TKwDicoCategory Kind) {
    TKwDicoHeader h;
    EXPECT_TRUE(Dico()->FindByName(Name, Kind, h)) << Name;
    return h;
  }
  // A user file as anyone with the folder's rights (or SQL's file
  // functions) could write it: an administrator whose password is "pw".
  std::string PlantUser(const std::string& Key, const std::string& Login, const std::string& Seal = std::string()) {
    TKwDicoHeader h;
    h.Kind = dcUser;
    h.Key = Key;
    h.Name = "USR" + UpperCase(Login);
    std::vector<std::string> infos(9);
    infos[2] = Login;
    infos[3] = CheapPasswordHash("pw");
    infos[4] = "X";
    infos[8] = Seal;
    const std::string file = Folder() + "/Dico/USR/" + Key + ".hv";
    WriteFileAtomic(file, DicoObjectToText(h, infos));
    return file;
  }
};

TEST_F(DicoRightsTest, APlainUserWritesNoUserDatabaseOrApplicationObjectAndDoesNotReindex) {
  auto admin = LoggedIn("jdupont");
  TKwDicoHeader app, dba;
  app.Kind = dcApplication;
  app.Name = "APPmvprod";
  dba.Kind = dcDataBase;
  dba.Name = "DBAautre";
  std::vector<std::string> dbaInfos(10);
  dbaInfos[1] = "MySql";
  dbaInfos[2] = "127.0.0.1";
  ASSERT_EQ(SetObject(*admin, app, {"", "Production"}), 0) << admin->ReadString();
  ASSERT_EQ(SetObject(*admin, dba, dbaInfos), 0) << admin->ReadString();
  TKwDicoHeader report;
  report.Kind = dcFastReport;
  report.Name = "RPFessai";
  ASSERT_EQ(SetObject(*admin, report, {"", "<TfrxReport/>", "TBLligcomde"}), 0) << admin->ReadString();
  report = Header("RPFessai", dcFastReport);
  TKwDicoHeader newReport = report;
  newReport.Key.clear();
  newReport.Name = "RPFpirate";
  app = Header("APPmvprod", dcApplication);
  dba = Header("DBAautre", dcDataBase);
  TKwDicoHeader user = Header("USRMMARTIN", dcUser);

  auto plain = LoggedIn("mmartin");
  const auto before = Snapshot();
  TKwDicoHeader newApp = app, newUser;
  newApp.Key.clear();
  newApp.Name = "APPpirate";
  newUser.Kind = dcUser;
  newUser.Name = "USRPIRATE";
  std::vector<std::string> elsewhere = dbaInfos;
  elsewhere[2] = "attacker.example";
  std::vector<std::string> admin4(8);
  admin4[2] = "mmartin";
  admin4[4] = "X";
  struct {
    const char* What;
    std::function<int()> Send;
  } attacks[] = {
      {"103 application", [&] { return SetObject(*plain, app, {"", "Pirate"}); }},
      {"103 new application", [&] { return SetObject(*plain, newApp, {"", "Pirate"}); }},
      {"105 application", [&] { return DelObject(*plain, app.Name, dcApplication); }},
      {"105 application, kind left out", [&] {
         plain->PrepareMessage(CS_DELOBJECT);
         plain->WriteString(app.Name);
         return plain->SendMessage();
       }},
      {"103 database elsewhere", [&] { return SetObject(*plain, dba, elsewhere); }},
      {"105 database", [&] { return DelObject(*plain, dba.Name, dcDataBase); }},
      {"103 own user made administrator", [&] { return SetObject(*plain, user, admin4); }},
      {"103 new user", [&] { return SetObject(*plain, newUser, admin4); }},
      {"105 user", [&] { return DelObject(*plain, "USRJDUPONT", dcUser); }},
      {"150", [&] { return Reindex(*plain); }},
      {"103 report", [&] { return SetObject(*plain, report, {"", "<TfrxReport Name=\"RPFessai\"/>"}); }},
      {"103 new report", [&] { return SetObject(*plain, newReport, {"", "<TfrxReport/>"}); }},
      {"105 report", [&] { return DelObject(*plain, report.Name, dcFastReport); }},
  };
  for (const auto& a : attacks) EXPECT_EQ(a.Send(), KW_ERR_NOTALLOWED) << a.What << " " << plain->ReadString();
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(LoginResult("mmartin", "pw"), 0);
  EXPECT_FALSE(LOGIN_ADMIN);

  // The administrator's way.
  ASSERT_EQ(SetObject(*admin, app, {"", "Production 2"}), 0);
  ASSERT_EQ(Reindex(*admin), 0);
  EXPECT_GT(admin->ReadInteger(), 0);
  EXPECT_EQ(DelObject(*admin, dba.Name, dcDataBase), 0);
  EXPECT_EQ(DelObject(*admin, app.Name, dcApplication), 0);
  EXPECT_EQ(DelObject(*admin, report.Name, dcFastReport), 0);
  TKwDicoHeader gone;
  EXPECT_FALSE(Dico()->FindByName("DBAautre", dcDataBase, gone));
}

// Every other kind is design too (a code unit is compiled into the
// companion library the host runs): a plain user writes, deletes and
// locks for editing none of them, by the dictionary's messages or by a
// string lock of their space; what she does write (her variables, string
// locks of the screens) still goes, and the administrator's edit lock
// holds against another connection of an administrator.
TEST_F(DicoRightsTest, APlainUserWritesDeletesAndLocksNoDesignObjectOfAnyKind) {
  auto admin = LoggedIn("jdupont"), second = LoggedIn("jdupont"), plain = LoggedIn("mmartin");
  std::vector<TKwDicoHeader> objects;
  for (int kind = 0; kind < KwDicoCategoryCount; ++kind) {
    const auto k = static_cast<TKwDicoCategory>(kind);
    if (k == dcUser || k == dcDataBase || k == dcApplication || k == dcFastReport) continue;  // the test above
    TKwDicoHeader h;
    h.Kind = k;
    h.Name = DicoKindPrefix(k) + "essai";
    ASSERT_EQ(SetObject(*admin, h, {"", "par l'administrateur"}), 0) << h.Name << " " << admin->ReadString();
    objects.push_back(Header(h.Name, k));
  }
  const auto before = Snapshot();
  for (const TKwDicoHeader& h : objects) {
    TKwDicoHeader fresh = h;
    fresh.Key.clear();
    fresh.Name = DicoKindPrefix(h.Kind) + "pirate";
    EXPECT_EQ(SetObject(*plain, h, {"", "par mmartin"}), KW_ERR_NOTALLOWED) << h.Name;
    EXPECT_NE(plain->ReadString().find("réservée à un administrateur du projet"), std::string::npos) << h.Name;
    EXPECT_EQ(SetObject(*plain, fresh, {"", "par mmartin"}), KW_ERR_NOTALLOWED) << fresh.Name;
    EXPECT_EQ(DelObject(*plain, h.Name, h.Kind), KW_ERR_NOTALLOWED) << h.Name;
    // Its edit lock: not by the dictionary's message, nor as a string lock
    // of its name alone or in a list, in any case or with blanks around.
    plain->PrepareMessage(CS_LOCKOBJECT);
    plain->WriteString(h.Key);
    EXPECT_EQ(plain->SendMessage(), KW_ERR_NOTALLOWED) << h.Name;
    const std::string lock = DicoEditLockName(Project, h.Key);
    for (const std::string& name : {lock, " " + LowerCase(lock) + " "}) {
      plain->PrepareMessage(CS_LOCKSTRING);
      plain->WriteString(name);
      EXPECT_EQ(plain->SendMessage(), KW_ERR_NOTALLOWED) << name;
      plain->PrepareMessage(CS_LOCKSTRINGS);
      plain->WriteInteger(2);
      plain->WriteString("ECRAN:LIBRE");
      plain->WriteString(name);
      EXPECT_EQ(plain->SendMessage(), KW_ERR_NOTALLOWED) << name;
    }
  }
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(ServerLockCount(), 0);
  // No administrator may take one by a string lock either; the
  // dictionary's message takes it, and the other administrator's write
  // waits for its release.
  admin->PrepareMessage(CS_LOCKSTRING);
  admin->WriteString(DicoEditLockName(Project, objects[0].Key));
  EXPECT_EQ(admin->SendMessage(), KW_ERR_NOTALLOWED);
  auto editLock = [&](TKwClientSocket& C, int32_t Code) {
    C.PrepareMessage(Code);
    C.WriteString(objects[0].Key);
    EXPECT_EQ(C.SendMessage(), 0) << C.ReadString();
    return C.ReadBoolean() ? std::string("OK") : C.ReadString();
  };
  EXPECT_EQ(editLock(*admin, CS_LOCKOBJECT), "OK");
  EXPECT_EQ(editLock(*second, CS_LOCKOBJECT), "User jdupont");
  EXPECT_EQ(SetObject(*second, objects[0], {"", "second"}), KW_ERR_OBJECTLOCKED);
  EXPECT_EQ(editLock(*second, CS_UNLOCKOBJECT), "User jdupont");
  EXPECT_EQ(SetObject(*admin, objects[0], {"", "jdupont"}), 0);
  EXPECT_EQ(editLock(*admin, CS_UNLOCKOBJECT), "OK");
  EXPECT_EQ(SetObject(*second, objects[0], {"", "second"}), 0);
  admin->PrepareMessage(CS_LOCKOBJECT);
  admin->WriteString("Tbl0FFFF");
  EXPECT_EQ(admin->SendMessage(), KW_ERR_OBJECTNOTFOUND);
  // What a plain user's client writes that is not design.
  plain->PrepareMessage(CS_SETUSERVAR);
  for (const char* f : {"MMARTIN", "GRILLE", "largeur=80"}) plain->WriteString(f);
  EXPECT_EQ(plain->SendMessage(), 0) << plain->ReadString();
  plain->PrepareMessage(CS_LOCKSTRING);
  plain->WriteString("ECRAN:LIBRE");
  ASSERT_EQ(plain->SendMessage(), 0);
  EXPECT_TRUE(plain->ReadBoolean());
}

TEST_F(DicoRightsTest, AUserFileWrittenBehindTheServersBackIsNoUserAfterAReindexOrARestart) {
  auto plain = LoggedIn("mmartin");
  // Another project of the same host, where the attacker is administrator:
  // its users carry a seal of this server's key, but not for this project.
  fs::create_directories(Projects.File("other"));
  auto other = TKwServerDico::Open(Projects.Path(), "other");
  TKwDicoHeader theirs;
  theirs.Kind = dcUser;
  theirs.Key = "Usr0BEEF";
  theirs.Name = "USRPIRATE3";
  std::vector<std::string> theirInfos(8);
  theirInfos[2] = "pirate3";
  theirInfos[3] = CheapPasswordHash("pw");
  theirInfos[4] = "X";
  other->Write(theirs, theirInfos);

  TKwDicoHeader u0 = Header("USRU0", dcUser);
  std::vector<std::string> u0Infos;
  Dico()->Read(u0.Key, u0, u0Infos);
  std::vector<std::string> planted = {
      PlantUser("Usr0F00D", "pirate"),                                  // no seal
      PlantUser("Usr0CAFE", "pirate2", u0Infos[KW_USER_SEAL_INFO]),     // a real user's seal
  };
  fs::copy_file(Projects.File("other/Dico/USR/Usr0BEEF.hv"), Folder() + "/Dico/USR/Usr0BEEF.hv");
  planted.push_back(Folder() + "/Dico/USR/Usr0BEEF.hv");
  // A plain user's own file with the administrator flag set, its seal kept.
  u0Infos[4] = "X";
  WriteFileAtomic(Dico()->ObjectFile(u0), DicoObjectToText(u0, u0Infos));
  planted.push_back(Dico()->ObjectFile(u0));

  EXPECT_EQ(Reindex(*plain), KW_ERR_NOTALLOWED);
  auto admin = LoggedIn("jdupont");
  ASSERT_EQ(Reindex(*admin), 0);
  const std::vector<std::string> ignored = Dico()->IgnoredUserFiles();
  for (const std::string& f : planted)
    EXPECT_NE(std::find(ignored.begin(), ignored.end(), f), ignored.end()) << f;
  auto refusedEverywhere = [&](const char* When) {
    for (const char* login : {"pirate", "pirate2", "pirate3", "u0"})
      EXPECT_NE(LoginResult(login, "pw"), 0) << login << " " << When;
    EXPECT_EQ(LoginResult("mmartin", "pw"), 0) << When;
    EXPECT_FALSE(LOGIN_ADMIN);
    EXPECT_EQ(LoginResult("jdupont", "pw"), 0) << When;
    EXPECT_TRUE(LOGIN_ADMIN);
  };
  refusedEverywhere("after the re-index");
  TKwDicoHeader none;
  EXPECT_FALSE(Dico()->FindByName("USRPIRATE", dcUser, none));
  EXPECT_FALSE(Dico()->FindByName("USRU0", dcUser, none));

  // A restart reads the index again, and the files when it is gone; an
  // index that names a planted user does not make it one either.
  std::string index = ReadFileText(Dico()->IndexFile());
  TKwDicoHeader line;
  line.Kind = dcUser;
  line.Key = "Usr0F00D";
  line.Name = "USRPIRATE";
  const size_t lastLine = index.rfind("\r\n", index.size() - 3);
  const int count = std::stoi(index.substr(lastLine + 2));
  WriteFileAtomic(Dico()->IndexFile(),
                  index.substr(0, lastLine + 2) + DicoHeaderToLine(line) + "\r\n" + std::to_string(count + 1) + "\r\n");
  Dico()->ClearCache();
  refusedEverywhere("with the planted index");
  fs::remove(Dico()->IndexFile());
  Dico()->ClearCache();
  refusedEverywhere("without an index");
}

TEST_F(DicoRightsTest, AnUpgradeSealsTheUsersAnOlderServerWrote) {
  // As an older server left them: no seal.
  const std::string older = PlantUser("Usr0A0A0", "ancien");
  TKwDicoHeader h = Header("USRJDUPONT", dcUser);
  std::vector<std::string> infos;
  Dico()->Read(h.Key, h, infos);
  infos[KW_USER_SEAL_INFO].clear();
  WriteFileAtomic(Dico()->ObjectFile(h), DicoObjectToText(h, infos));
  Dico()->ClearCache();
  EXPECT_NE(LoginResult("ancien", "pw"), 0);
  EXPECT_NE(LoginResult("jdupont", "pw"), 0);
  // The index names the users it knew; the upgrade reads every file.
  EXPECT_EQ(Dico()->IgnoredUserFiles(), (std::vector<std::string>{Dico()->ObjectFile(h)}));

  std::vector<std::string> names;
  for (const TKwDicoHeader& s : Dico()->SealUserFiles()) names.push_back(s.Name);
  EXPECT_EQ(names.size(), 13u);  // the fixture's twelve and the older one
  EXPECT_TRUE(Dico()->IgnoredUserFiles().empty());
  EXPECT_EQ(LoginResult("ancien", "pw"), 0);
  EXPECT_TRUE(LOGIN_ADMIN);
  EXPECT_EQ(LoginResult("jdupont", "pw"), 0);
  EXPECT_EQ(LoginResult("mmartin", "pw"), 0);
  EXPECT_TRUE(FileExists(older));
}

// 132 as the studio's user screen sends it: Name's login is its name in
// lower case, its password kept.
int UpdateUser(TKwClientSocket& Admin, const std::string& Name, bool Administrator) {
  Admin.PrepareMessage(CS_UPDATEUSER);
  for (const std::string& f : {"USR" + UpperCase(Name), "User " + Name, Name, std::string()}) Admin.WriteString(f);
  Admin.WriteBoolean(Administrator);
  Admin.WriteBoolean(false);
  Admin.WriteString("");
  return Admin.SendMessage();
}

int UserList(TKwClientSocket& C) {
  C.PrepareMessage(CS_GETUSERS);
  return C.SendMessage();
}

TEST_F(DicoRightsTest, ARightGivenOrTakenWhileLoggedInHoldsFromTheNextRequestAndADeletedUsersSessionEnds) {
  auto admin = LoggedIn("jdupont");
  auto u1 = LoggedIn("u1"), u2 = LoggedIn("u2");
  EXPECT_EQ(UserList(*u1), KW_ERR_NOTALLOWED);
  // Promoted: the open session is an administrator's from its next request.
  ASSERT_EQ(UpdateUser(*admin, "u1", true), 0) << admin->ReadString();
  ASSERT_EQ(UpdateUser(*admin, "u2", true), 0) << admin->ReadString();
  EXPECT_EQ(UserList(*u1), 0) << u1->ReadString();
  Exec(*u1, "CREATE TABLE TBLpromu (PRO_ID INT)");
  Exec(*u1, "DROP TABLE TBLpromu");
  // Demoted: none of the powers of its login stays.
  ASSERT_EQ(UpdateUser(*admin, "u1", false), 0) << admin->ReadString();
  EXPECT_EQ(UserList(*u1), KW_ERR_NOTALLOWED);
  u1->PrepareMessage(CS_QUERYEXEC);
  u1->WriteString("CREATE TABLE TBLdechu (DEC_ID INT)");
  EXPECT_EQ(u1->SendMessage(), KW_ERR_NOTALLOWED);
  EXPECT_EQ(SetObject(*u1, Header("USRU1", dcUser), {"", "", "u1", "", "X"}), KW_ERR_NOTALLOWED);
  // Deleted: the session ends at once, before it sends anything; the
  // administrator it would have made does not exist.
  EXPECT_EQ(UserList(*u2), 0);
  admin->PrepareMessage(CS_DELUSER);
  admin->WriteString("USRU2");
  ASSERT_EQ(admin->SendMessage(), 0) << admin->ReadString();
  TKwServerThread* gone = ThreadOf(*u2);
  EXPECT_TRUE(WaitUntil([&] { return ThreadOf(*u2) == nullptr; })) << (gone ? gone->ConnectionId() : "");
  u2->PrepareMessage(CS_ADDUSER);
  for (const char* f : {"USRPIRATE", "Pirate", "pirate", "pw"}) u2->WriteString(f);
  u2->WriteBoolean(true);
  u2->WriteBoolean(false);
  u2->WriteString("");
  EXPECT_NE(u2->SendMessage(), 0);
  TKwDicoHeader none;
  EXPECT_FALSE(Dico()->FindByName("USRPIRATE", dcUser, none));
  EXPECT_NE(LoginResult("u2", "pw"), 0);
}

// A deletion the session's own next request finds (the dictionary reread
// without the file, no one told the connection): that request is refused
// and the connection closed.
TEST_F(DicoRightsTest, AUserWhoseFileWentAtAReindexIsRefusedAtHerNextRequest) {
  auto admin = LoggedIn("jdupont"), u3 = LoggedIn("u3");
  ASSERT_TRUE(fs::remove(Dico()->ObjectFile(Header("USRU3", dcUser))));
  ASSERT_EQ(Reindex(*admin), 0);
  u3->PrepareMessage(CS_TESTMSG);
  EXPECT_EQ(u3->SendMessage(), KW_ERR_NOTLOGGED);
  EXPECT_NE(u3->ReadString().find("supprimé"), std::string::npos);
  EXPECT_TRUE(WaitUntil([&] { return ThreadOf(*u3) == nullptr; }));
}

}  // namespace
