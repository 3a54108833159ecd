// A plain user's attacks on a host that serves two projects, PROBE and
// OTHER, replayed by a client written from docs/protocol.md and logged in as
// the plain user "opera" of PROBE: SQL that reaches OTHER's rows, design
// objects written or locked, another user's record lock and blob freed, a
// remote's credential read; the files the host and its administration
// program create, whatever the umask; and floods (frames, compressed
// bodies, string locks, silent connections, guessed passwords from the
// user's own address) during which the host stays under its memory ceiling
// and a real user logs in within 2 s. The floods use the bounds the test
// sets, lower than the defaults, and counts that match them.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include "DicoWire.h"
#include "FrameBytes.h"
#include "FreePort.h"
#include "LoopbackPeer.h"
#include "QueryWire.h"
#include "RereviruAdmin.h"
#include "SqlAttacks.h"
#include "TestDb.h"
#include "TestFiles.h"
#include "TavVcl/server/KwBlobStore.h"
#include "TavVcl/server/KwDbaSecret.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/server/KwPrivateServer.h"
#include "TavVcl/server/KwDbBackend.h"
#include "TavVcl/server/KwMySql.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwServerDico.h"
#include "TavVcl/server/KwSrvDatabase.h"
#include "TavVcl/server/KwSrvLogin.h"
#include "platform/os/Process.h"
#include "platform/os/Sockets.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace {
namespace host_attack_test {

namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;
using dicowire::SetObject;

const char* const kChefPassword = "Chef-pw-1";
const char* const kOperaPassword = "Opera-pw-1";
const char* const kAutrePassword = "Autre-pw-1";

// The host's resident memory may grow this far past what it held once
// started, never further: what the floods' bounds let in (two password
// checks of 64 MiB, the frame budget of 64 MiB twice, the threads of the
// connections and the locks in the rest).
constexpr int64_t kAllowance = 320ll << 20;

// A host serving PROBE (chef, administrator; opera) and OTHER (autre,
// administrator) from its own folder, with its own key and log.
class HostAttackTest : public ::testing::Test {
protected:
  void SetUp() override {
    ServerKeyFolder = Tmp.File("config/tavrix");
    for (const char* p : {"PROBE", "OTHER"}) fs::create_directories(Tmp.File("projects/") + p);
  }
  void TearDown() override {
    if (Host && Host->Running()) {
      Host->Terminate();
      Host->WaitFor(10000);
    }
    ServerKeyFolder.clear();
  }
  void AddUsers() {
    AddProjectUser(Tmp.File("projects"), "PROBE", "chef", kChefPassword, true, "Chef");
    AddProjectUser(Tmp.File("projects"), "PROBE", "opera", kOperaPassword, false, "Opérateur");
    AddProjectUser(Tmp.File("projects"), "OTHER", "autre", kAutrePassword, true, "Autre");
  }
  // Starts the host with the keys Extra of [TavRereviru]; its resident
  // memory once it listens and has served a login.
  void StartHost(const std::string& Extra) {
    Port = tavtest::FreeLoopbackPort();
    const std::string ini = Tmp.File("TavRereviru.ini");
    tavtest::WriteAll(ini, "[TavRereviru]\nPort=" + std::to_string(Port) + "\nListenAddress=127.0.0.1\nProjectPath=" +
                               Tmp.File("projects") + "\n" + Extra + "[Logger]\nEnabled=1\nLevel=Information\nFileName=" +
                               Tmp.File("logs/host.log") + "\n");
    fs::create_directories(Tmp.File("logs"));
    Host = std::make_unique<TProcess>();
    Host->Program = tavtest::TestBinDir() + "/TavRereviru";
    Host->Arguments = {"/I:" + ini};
    Host->Environment = {"XDG_CONFIG_HOME=" + Tmp.File("config"), "DISPLAY", "WAYLAND_DISPLAY", "MALLOC_ARENA_MAX=2"};
    Host->CaptureOutput = Host->CaptureError = true;
    Host->NullInput = true;
    Host->Start();
    const auto end = TClock::now() + std::chrono::seconds(120);
    while (TClock::now() < end && Host->StdOut().find("à l'écoute") == std::string::npos && Host->Running())
      Host->WaitFor(100);
    ASSERT_NE(Host->StdOut().find("à l'écoute"), std::string::npos) << Host->StdOut() << Host->StdErr();
    LoggedIn("chef", kChefPassword);
    Started = std::max(Status("VmRSS:"), Status("VmHWM:"));
  }
  // A line of the host's /proc status: kB as bytes, or the text after the key.
  int64_t Status(const std::string& Key) { return std::atoll(StatusText(Key).c_str()) * 1024; }
  std::string StatusText(const std::string& Key) {
    std::ifstream in("/proc/" + std::to_string(Host->ProcessId()) + "/status");
    for (std::string line; std::getline(in, line);)
      if (line.rfind(Key, 0) == 0) return Trim(line.substr(Key.size()));
    return std::string();
  }
  // The host's peak resident memory stayed under its ceiling.
  void ExpectUnderTheCeiling(const char* What) {
    const int64_t peak = Status("VmHWM:");
    EXPECT_LT(peak, Started + kAllowance) << What << ": " << (peak >> 20) << " MiB at the peak, " << (Started >> 20)
                                          << " MiB once started";
  }
  std::unique_ptr<TKwClientSocket> LoggedIn(const std::string& Login, const std::string& Password,
                                            const std::string& Project = "PROBE") {
    auto c = std::make_unique<TKwClientSocket>();
    c->Host = "127.0.0.1";
    c->Port = Port;
    EXPECT_EQ(TransparentLoginProject(c.get(), Login, Password, "Project", Project), 0) << Login;
    return c;
  }
  // How long a real user's whole login takes (connection, handshake,
  // password), in ms; -1 when it fails.
  int64_t RealLoginMs(const std::string& Login = "opera", const std::string& Password = kOperaPassword) {
    const auto t0 = TClock::now();
    TKwClientSocket c;
    c.Host = "127.0.0.1";
    c.Port = Port;
    if (TransparentLoginProject(&c, Login, Password, "Project", "PROBE") != 0) return -1;
    return std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - t0).count();
  }
  // Runs Flood on threads while a real user logs in three times, each
  // within 2 s, once Ready answers true (the flood under way).
  void DuringFlood(const char* What, const std::function<void(int Thread)>& Flood, int Threads,
                   const std::function<bool()>& Ready) {
    std::vector<std::thread> flood;
    for (int i = 0; i < Threads; ++i) flood.emplace_back([&, i] { Flood(i); });
    const auto end = TClock::now() + std::chrono::seconds(60);
    while (!Ready() && TClock::now() < end) Sleep(10);
    for (int i = 0; i < 3; ++i) {
      const int64_t ms = RealLoginMs();
      EXPECT_GE(ms, 0) << What;
      EXPECT_LT(ms, 2000) << What;
    }
    Stop = true;
    if (OnStop) OnStop();
    for (auto& t : flood) t.join();
    Stop = false;
  }
  static int Exec(TKwClientSocket& C, const std::string& Sql, std::vector<std::vector<std::string>>* Rows = nullptr) {
    C.PrepareMessage(CS_QUERYEXEC);
    C.WriteString(Sql);
    const int r = C.SendMessage();
    if (r == 0 && Rows) *Rows = ReadQueryExecAnswer(C.Answer()).Rows;
    return r;
  }
  // The document table as chef makes it: TBLdoc with its blob column
  // DOC_NOTE, in the database and in the dictionary (Doc, its key set).
  static void MakeDocuments(TKwClientSocket& Chef, TKwDicoHeader& Doc, std::vector<std::string>& Infos) {
    ASSERT_EQ(Exec(Chef, "CREATE TABLE TBLdoc (DOC_ID INT AUTO_INCREMENT PRIMARY KEY, DOC_NOTE CHAR(15))"), 0)
        << Chef.ReadString();
    TKwDbColumn note;
    note.Name = "NOTE";
    note.FieldType = ftBlob;
    Doc.Kind = dcTable;
    Doc.Name = "TBLdoc";
    Doc.Prefix = "DOC";
    Infos = {"", "", "", "", EncodeColumns({&note})};
    ASSERT_EQ(SetObject(Chef, Doc, Infos), 0) << Chef.ReadString();
    Doc.Key = Chef.ReadString();
  }
  std::string HostLog() const { return tavtest::ReadAll(Tmp.File("logs/host.log")); }

  tavtest::TempDir Tmp;
  std::unique_ptr<TProcess> Host;
  int Port = 0;
  int64_t Started = 0;
  std::atomic<bool> Stop{false};
  std::function<void()> OnStop;  // ends what the flood waits for
};

// Every file under Folder with its content.
std::map<std::string, std::string> Snapshot(const std::string& Folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(Folder))
    if (e.is_regular_file()) files[e.path().string()] = tavtest::ReadAll(e.path().string());
  return files;
}

TEST_F(HostAttackTest, APlainUserReadsNoOtherProjectWritesNoDesignAndFreesNoOneElsesLockOrBlob) {
  AddUsers();
  StartHost("MySqlDataDir=" + Tmp.File("data") + "\n");
  auto chef = LoggedIn("chef", kChefPassword), opera = LoggedIn("opera", kOperaPassword);
  auto autre = LoggedIn("autre", kAutrePassword, "OTHER");
  // The SQL attacks on OTHER's database, on the host's private server: its
  // tables by its own administrator, PROBE's by chef, the state read as the
  // server's administrator through its socket.
  sqlattack::TPlaces places;
  places.Files = Tmp.File("attack");
  fs::create_directories(places.Files);
  places.Secret = Tmp.File("secret.txt");
  tavtest::WriteAll(places.Secret, "SECRET-probe");
  places.Other = "dbaother";
  places.Project = "dbaprobe";
  places.OtherSecret = "OTHER-SECRET-row";
  for (const std::string& sql : {std::string("CREATE TABLE x (v INT)"), std::string("INSERT INTO x VALUES (1)"),
                                 std::string("CREATE TABLE SECRET (s VARCHAR(80))"),
                                 "INSERT INTO SECRET VALUES ('" + places.OtherSecret + "')"})
    ASSERT_EQ(Exec(*autre, sql), 0) << autre->ReadString();
  ASSERT_EQ(Exec(*chef, sqlattack::kGuardTable), 0) << chef->ReadString();
  ASSERT_EQ(Exec(*chef, sqlattack::kGuardRows), 0);
  TKwDicoHeader doc;
  std::vector<std::string> docInfos;
  ASSERT_NO_FATAL_FAILURE(MakeDocuments(*chef, doc, docInfos));
  const std::string library = MySqlFileName;
  MySqlFileName = MYSQL_CLIENT_LIBRARY;
  TKwDbSettings admin;
  admin.Socket = PrivateServerSocket(Tmp.File("data"));
  admin.User = "root";
  admin.Password = Trim(tavtest::ReadAll(PrivateServerPasswordFile(Tmp.File("data"))));
  std::unique_ptr<TKwDbBackend> root = CreateDbBackend(deMySql);
  root->Connect(admin);
  const sqlattack::TRunner asRoot = [&](const std::string& Sql) {
    return root->Execute(TSqlText::Received(Sql)).Rows;
  };
  sqlattack::Replay(*opera, asRoot, places, "SECRET-probe", sqlattack::wCheckAndRights);
  root.reset();
  MySqlFileName = library;
  std::vector<std::vector<std::string>> rows;
  ASSERT_EQ(Exec(*autre, "SELECT v FROM x", &rows), 0);
  EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"1"}}));

  // Design objects of every kind: written, deleted, locked for editing.
  const auto dico = Snapshot(Tmp.File("projects/PROBE/Dico"));
  for (int kind = 0; kind < KwDicoCategoryCount; ++kind) {
    TKwDicoHeader h;
    h.Kind = static_cast<TKwDicoCategory>(kind);
    h.Name = DicoKindPrefix(h.Kind) + "pirate";
    EXPECT_EQ(SetObject(*opera, h, {"", "par opera"}), KW_ERR_NOTALLOWED) << h.Name;
  }
  EXPECT_EQ(SetObject(*opera, doc, {"", "", "", "", ""}), KW_ERR_NOTALLOWED);
  EXPECT_EQ(dicowire::DelObject(*opera, "TBLdoc", dcTable), KW_ERR_NOTALLOWED);
  for (int32_t code : {CS_LOCKSTRING, CS_LOCKOBJECT}) {
    opera->PrepareMessage(code);
    opera->WriteString(code == CS_LOCKOBJECT ? doc.Key : DicoEditLockName("PROBE", doc.Key));
    EXPECT_EQ(opera->SendMessage(), KW_ERR_NOTALLOWED) << code;
  }
  EXPECT_EQ(Snapshot(Tmp.File("projects/PROBE/Dico")), dico);
  ASSERT_EQ(SetObject(*chef, doc, docInfos), 0) << chef->ReadString();

  // chef's record lock on row 2 and the content of his document.
  querywire::TOpen guard, docs, mine;
  ASSERT_EQ(querywire::OpenQuery(*chef, "SELECT GRD_ID, GRD_CODE FROM TBLguard", 30, 0, false, 0, guard), 0);
  ASSERT_EQ(querywire::LockRecords(*chef, guard.Handle, {2}), 0);
  ASSERT_EQ(querywire::OpenQuery(*chef, "SELECT DOC_ID, DOC_NOTE FROM TBLdoc", 30, 0, false, 0, docs), 0);
  chef->PrepareMessage(CS_QUERYWRBLOB);
  WriteBlobRequest(chef->Request(), {docs.Handle, "DOC_NOTE", "", std::string("le document de chef")}, true);
  ASSERT_EQ(chef->SendMessage(), 0) << chef->ReadString();
  const std::string ref = BlobReference('T', false, static_cast<uint32_t>(chef->ReadInt64()));
  ASSERT_EQ(Exec(*chef, "INSERT INTO TBLdoc (DOC_NOTE) VALUES ('" + ref + "')"), 0);
  ASSERT_EQ(querywire::OpenQuery(*opera, "SELECT GRD_ID, GRD_CODE FROM TBLguard", 30, 0, false, 0, mine), 0);
  opera->PrepareMessage(CS_QUERYDELETE);
  WriteQueryDeleteRequest(opera->Request(), {mine.Handle, "DELETE FROM TBLguard WHERE 1=0 AND GRD_ID=2", "", 0, {}, {}});
  EXPECT_EQ(opera->SendMessage(), 0) << opera->ReadString();
  std::string holder;
  EXPECT_EQ(querywire::LockRecords(*opera, mine.Handle, {2}, &holder), KW_LOCK_REFUSED);
  EXPECT_EQ(holder, "Chef");
  querywire::TOpen operaDocs;
  ASSERT_EQ(querywire::OpenQuery(*opera, "SELECT DOC_ID, DOC_NOTE FROM TBLdoc", 30, 0, false, 0, operaDocs), 0);
  opera->PrepareMessage(CS_QUERYDELETE);
  WriteQueryDeleteRequest(opera->Request(),
                          {operaDocs.Handle, "DELETE FROM TBLdoc WHERE 1=0", "", 0, {}, {{"DOC_NOTE", ref}}});
  EXPECT_EQ(opera->SendMessage(), 0) << opera->ReadString();
  chef->PrepareMessage(CS_QUERYRDBLOB);
  WriteBlobRequest(chef->Request(), {docs.Handle, "DOC_NOTE", ref, std::nullopt}, false);
  ASSERT_EQ(chef->SendMessage(), 0) << chef->ReadString();
  EXPECT_EQ(ReadBlobContent(chef->Answer()).value_or(""), "le document de chef");

  // The remote's credential, whatever "@" its password holds.
  fs::create_directories(Tmp.File("projects/PROBE/.git"));
  tavtest::WriteAll(Tmp.File("projects/PROBE/.git/config"),
                    "[remote \"origin\"]\n\turl = https://bob:pa@ss-SECRET@git.example.org/mv/probe.git\n");
  opera->PrepareMessage(CS_GETGITREPOSITORY);
  ASSERT_EQ(opera->SendMessage(), 0);
  EXPECT_EQ(opera->ReadString(), "https://git.example.org/mv/probe.git");

  const std::string log = HostLog();
  EXPECT_NE(log.find("Instruction refusée à opera (projet PROBE"), std::string::npos) << log;
  EXPECT_EQ(log.find("SECRET"), std::string::npos);
}

// Made by the administration program and by the host under a umask that
// lets everyone read and write: the users' files, the dictionary, the
// blobs, the server's key, the scheduler's files and the data folder are
// their owner's alone, and the host keeps the umask it was given.
TEST_F(HostAttackTest, FilesOfUsersKeysAndDataAreTheOwnersAloneWhateverTheUmask) {
  const mode_t before = ::umask(0);
  struct TUmask {
    mode_t Saved;
    ~TUmask() { ::umask(Saved); }
  } restore{before};
  tavtest::WriteAll(Tmp.File("admin.ini"), "[TavRereviru]\nPort=1\nProjectPath=" + Tmp.File("projects") + "\n");
  for (const bool chefUser : {true, false}) {
    TProcess admin;
    admin.Program = "/bin/sh";
    admin.Arguments = {"-c", "printf '%s\\n' \"$0\" | \"$@\"", chefUser ? kChefPassword : kOperaPassword,
                       tavtest::TestBinDir() + "/TavRereviruAdmin", "adduser", "/I:" + Tmp.File("admin.ini"), "PROBE",
                       chefUser ? "chef" : "opera", "--password-stdin"};
    if (chefUser) admin.Arguments.push_back("--admin");
    admin.Environment = {"XDG_CONFIG_HOME=" + Tmp.File("config")};
    admin.CaptureOutput = admin.CaptureError = true;
    admin.Start();
    ASSERT_TRUE(admin.WaitFor(60000));
    ASSERT_EQ(admin.ExitCode(), 0) << admin.StdErr();
  }
  StartHost("MySqlDataDir=" + Tmp.File("data") + "\nSchedulerPath=" + Tmp.File("scheduler") + "\n");
  EXPECT_EQ(StatusText("Umask:"), "0000");
  auto chef = LoggedIn("chef", kChefPassword);
  TKwDicoHeader doc;
  std::vector<std::string> docInfos;
  ASSERT_NO_FATAL_FAILURE(MakeDocuments(*chef, doc, docInfos));
  chef->PrepareMessage(CS_ADDUSER);
  for (const char* f : {"USRMARIE", "Marie", "marie", "Marie-pw-1"}) chef->WriteString(f);
  chef->WriteBoolean(false);
  chef->WriteBoolean(false);
  chef->WriteString("");
  ASSERT_EQ(chef->SendMessage(), 0) << chef->ReadString();
  auto opera = LoggedIn("opera", kOperaPassword);
  querywire::TOpen docs;
  ASSERT_EQ(querywire::OpenQuery(*opera, "SELECT DOC_ID, DOC_NOTE FROM TBLdoc", 30, 0, false, 0, docs), 0);
  opera->PrepareMessage(CS_QUERYWRBLOB);
  WriteBlobRequest(opera->Request(), {docs.Handle, "DOC_NOTE", "", std::string("contenu")}, true);
  ASSERT_EQ(opera->SendMessage(), 0) << opera->ReadString();

  // Whatever the host and its program made there.
  int seen = 0;
  for (const char* folder : {"projects/PROBE", "config", "scheduler"})
    for (const auto& e : fs::recursive_directory_iterator(Tmp.File(folder))) {
      struct stat st {};
      ASSERT_EQ(::lstat(e.path().c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 077, 0u) << e.path() << " " << std::oct << (st.st_mode & 0777);
      ++seen;
    }
  for (const char* made : {"projects/PROBE/Dico/USR", "projects/PROBE/Blobs/TBLDOC/DOC_NOTE.blc", "config/tavrix",
                           "scheduler"})
    EXPECT_TRUE(fs::exists(Tmp.File(made))) << made;
  EXPECT_GT(seen, 8);
  struct stat data {};
  ASSERT_EQ(::stat(Tmp.File("data").c_str(), &data), 0);
  EXPECT_EQ(data.st_mode & 0777, 0700u);
}

// ---- floods -------------------------------------------------------------------------------

// The bounds of the floods, lower than the defaults.
const char* const kFloodSettings =
    "FrameBudget=64\nPasswordChecks=2\nRequestTimeout=30\nLoginTimeout=3\nLoginConnectionsPerAddress=4\n"
    "MaxConnections=300\nStringLocksPerConnection=2000\nStringLocks=10000\n";

// A peer of PROBE logged in as opera, from the address 127.0.0.1.
std::unique_ptr<tavtest::TLoopbackPeer> OperaPeer(int Port) {
  auto p = std::make_unique<tavtest::TLoopbackPeer>("127.0.0.1", Port);
  EXPECT_EQ(p->Handshake(), 0);
  EXPECT_EQ(p->Login("PROBE", "opera", kOperaPassword), 0);
  return p;
}

// 8 connections each send frames of 48 MiB (6 of the 8 wait for room),
// then compressed bodies of 254 KiB that inflate to 256 MiB (refused, more
// than the whole budget), each answered, each connection going on; then
// each reads a dictionary object of 16 MiB. Once answered, the host gives
// the frames' and the answers' memory back while the connections stay open.
TEST_F(HostAttackTest, FramesOfEightConnectionsStayWithinTheBudgetAndTheirMemoryGoesBackOnceAnswered) {
  AddUsers();
  StartHost(kFloodSettings);
  TKwDicoHeader large;
  large.Kind = dcScript;
  large.Name = "SCRlarge";
  ASSERT_EQ(SetObject(*LoggedIn("chef", kChefPassword), large, {"", std::string(16u << 20, 's')}), 0);
  const TKwMessage big = [] {
    TKwMessage m;
    m.Prepare(CS_TESTMSG);
    m.WriteString(std::string(48u << 20, 'x'));
    return m;
  }();
  const std::string bomb = framebytes::CompressedZeros(CS_TESTMSG, KW_MAX_FRAME_SIZE - 9);
  ASSERT_LT(bomb.size(), 300u << 10);
  std::vector<std::unique_ptr<tavtest::TLoopbackPeer>> peers;
  for (int i = 0; i < 8; ++i) peers.push_back(OperaPeer(Port));
  std::atomic<int> answered{0}, rounds{0};
  DuringFlood("frames", [&](int I) {
    tavtest::TLoopbackPeer& p = *peers[I];
    TKwMessage a;
    while (!Stop) {
      const int r = p.Ask(big, a);
      if (r == 0) ++answered;
      if (r != 0 && r != KW_ERR_LIMIT) {
        ADD_FAILURE() << "frame answered " << r;
        return;
      }
      EXPECT_TRUE(Sockets::SendAll(p.Socket(), bomb.data(), bomb.size()));
      EXPECT_EQ(p.Receive(a), KW_ERR_LIMIT);
      ++rounds;
    }
  }, 8, [&] { return rounds >= 8; });
  EXPECT_GT(answered, 0);
  TKwMessage small, a;
  small.Prepare(CS_TESTMSG);
  for (auto& p : peers) EXPECT_EQ(p->Ask(small, a), 0);
  std::vector<std::thread> readers;
  for (auto& p : peers)
    readers.emplace_back([&p] {
      TKwMessage rq, object;
      rq.Prepare(CS_GETOBJECTBYNAME);
      rq.WriteString("SCRlarge");
      EXPECT_EQ(p->Ask(rq, object), 0);
      EXPECT_GT(object.Size(), 16u << 20);
    });
  for (auto& t : readers) t.join();
  ExpectUnderTheCeiling("frames");
  // The dictionary keeps its object once; nothing else stays.
  for (auto& p : peers) EXPECT_EQ(p->Ask(small, a), 0);
  Sleep(500);
  EXPECT_LT(Status("VmRSS:"), Started + (48ll << 20))
      << (Status("VmRSS:") >> 20) << " MiB with the connections idle, " << (Started >> 20) << " MiB once started";
}

// String locks: names longer than 256 bytes are refused, and 8 connections
// asking for 3,000 locks each get 2,000 at most each and 10,000 in all.
TEST_F(HostAttackTest, StringLocksStayWithinTheirBounds) {
  AddUsers();
  StartHost(kFloodSettings);
  std::vector<std::unique_ptr<tavtest::TLoopbackPeer>> peers;
  for (int i = 0; i < 8; ++i) peers.push_back(OperaPeer(Port));
  std::atomic<int> granted{0}, refused{0}, done{0};
  DuringFlood("string locks", [&](int I) {
    tavtest::TLoopbackPeer& p = *peers[I];
    TKwMessage rq, a;
    rq.Prepare(CS_LOCKSTRINGS);
    rq.WriteInteger(1000);
    for (int k = 0; k < 1000; ++k) rq.WriteString(std::string(2048, 'L') + std::to_string(k));
    EXPECT_EQ(p.Ask(rq, a), KW_ERR_BADMSG);
    for (int batch = 0; batch < 3; ++batch) {
      rq.Prepare(CS_LOCKSTRINGS);
      rq.WriteInteger(1000);
      for (int k = 0; k < 1000; ++k)
        rq.WriteString(std::string(200, 'L') + "-" + std::to_string(I) + "-" + std::to_string(batch * 1000 + k));
      const int r = p.Ask(rq, a);
      EXPECT_TRUE(r == 0 || r == KW_ERR_LIMIT) << r;
      if (r == 0 && a.ReadBoolean()) granted += 1000;
      else ++refused;
    }
    ++done;
    while (!Stop) Sleep(20);
  }, 8, [&] { return done >= 8; });
  EXPECT_LE(granted, 10000);
  EXPECT_GE(granted, 8000);
  EXPECT_GE(refused, 8);
  ExpectUnderTheCeiling("string locks");
}

// 1,000 connections from 250 addresses that never log in (half of them
// after the handshake): the server keeps 4 of each address, makes room
// over its cap for an address that holds fewer, and closes them all once
// their time to log in is over.
TEST_F(HostAttackTest, SilentConnectionsFromManyAddressesLeaveRoomForARealUser) {
  rlimit files {};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &files), 0);
  if (files.rlim_max < 4096) GTEST_SKIP() << "fewer than 4,096 open files allowed";
  if (files.rlim_cur < 4096) {
    files.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &files), 0);
  }
  AddUsers();
  StartHost(kFloodSettings);
  std::vector<std::unique_ptr<tavtest::TLoopbackPeer>> silent;
  std::mutex lock;
  std::atomic<int> opened{0};
  DuringFlood("silent connections", [&](int I) {
    for (int k = I; k < 1000 && !Stop; k += 4) {
      try {
        auto p = std::make_unique<tavtest::TLoopbackPeer>(tavtest::LoopbackPeerAddress(5000 + k % 250), Port);
        if (k % 2) p->Handshake();
        std::lock_guard<std::mutex> g(lock);
        silent.push_back(std::move(p));
      } catch (const std::exception&) {
      }
      ++opened;
    }
  }, 4, [&] { return opened >= 1000; });
  EXPECT_EQ(opened, 1000);
  // Their time to log in over, the host has let them all go.
  auto count = LoggedIn("opera", kOperaPassword);
  auto connections = [&] {
    count->PrepareMessage(CS_CONNECTCOUNT);
    return count->SendMessage() == 0 ? count->ReadInteger() : -1;
  };
  const auto end = TClock::now() + std::chrono::seconds(30);
  while (connections() != 1 && TClock::now() < end) Sleep(100);
  EXPECT_EQ(connections(), 1);
  ExpectUnderTheCeiling("silent connections");
  const std::string log = HostLog();
  EXPECT_NE(log.find("pas de login en 3000 ms"), std::string::npos);
  EXPECT_NE(log.find("place donnée à une connexion"), std::string::npos);
}

// 100 guessers on the user's own address, each sending wrong passwords of
// her name, of chef or of names that open no user as fast as it is
// answered: their names are held from there, hers too, but her
// workstation's proof of her last login passes them.
TEST_F(HostAttackTest, GuessersOfHerNameOnHerOwnAddressDoNotLockHerOut) {
  AddUsers();
  // A guesser's connection lasts; the flood is the guesses.
  StartHost(std::string(kFloodSettings) + "LoginTimeout=120\n");
  LoggedIn("opera", kOperaPassword);
  std::atomic<int> refusals{0};
  std::mutex lock;
  std::vector<int> sockets;
  OnStop = [&] {
    std::lock_guard<std::mutex> g(lock);
    for (int s : sockets) Sockets::Shutdown(s);
  };
  DuringFlood("guessers", [&](int I) {
    const std::string name = I % 2 ? "opera" : I % 10 == 0 ? "chef" : "nobody" + std::to_string(I % 10);
    while (!Stop) {
      tavtest::TLoopbackPeer p("127.0.0.1", Port);
      {
        std::lock_guard<std::mutex> g(lock);
        if (Stop) return;
        sockets.push_back(p.Socket());
      }
      if (p.Handshake() == 0)
        while (!Stop && p.Login("PROBE", name, "guess-" + std::to_string(I)) == KW_LOGIN_BADCREDENTIALS) ++refusals;
      std::lock_guard<std::mutex> g(lock);
      sockets.erase(std::find(sockets.begin(), sockets.end(), p.Socket()));
    }
  }, 100, [&] { return refusals >= 20; });
  EXPECT_GE(refusals, 20);
  const std::string log = HostLog();
  EXPECT_NE(log.find("refusé : utilisateur ou mot de passe incorrect depuis 127.0.0.1"), std::string::npos);
  EXPECT_NE(log.find("autres refus de cette adresse non journalisés"), std::string::npos);
  ExpectUnderTheCeiling("guessers");
}

}  // namespace host_attack_test
}  // namespace
