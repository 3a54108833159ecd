// The self-update against the application server in the test process: a
// version of three files offered, downloaded into Temp with the window's
// counters, the script written with every path quoted; the RunVersion
// entry and the desktop entry; paths leaving the folder, contents that
// differ from what was announced and unannounced files refused with
// nothing replaced; and the whole round on real processes: a client
// process updates and ends, the script installs the files and starts the
// new version, in a folder whose name needs quoting.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "../../TavVcl/session/SessionServer.h"
#include "MVProd/shell/MvSelfUpdate.h"
#include "MVProd/shell/MvStartup.h"
#include "TavVcl/foundation/KwEncoding.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/server/KwClientUpdater.h"
#include "TavVcl/server/KwDico.h"
#include "TavVcl/server/KwSrvUpdater.h"
#include "TestFiles.h"
#include "platform/os/NamedLocks.h"
#include "platform/os/Process.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace {

namespace fs = std::filesystem;

using tavtest::ReadAll;

void Put(const fs::path& File, const std::string& Content, bool Executable = false) {
  fs::create_directories(File.parent_path());
  std::ofstream(File, std::ios::binary) << Content;
  if (Executable) fs::permissions(File, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

// A program that notes which version ran and with what arguments.
std::string Program(const std::string& Version) {
  return "#!/bin/sh\necho \"" + Version + " $*\" > \"$(dirname \"$0\")/ran.txt\"\n";
}

class SelfUpdate : public sesstest::SessionServerTest {
protected:
  void SetUp() override {
    sesstest::SessionServerTest::SetUp();
    MsgDisableUI();
    InitializeRtProcs();
    Folder = fs::path(Dir.Path()) / "dossier d'essai $HOME";
    Exe = (Folder / "MVProd").string();
    Ini = (Folder / "client.ini").string();
    Put(Exe, Program("v1"), true);
    Put(Exe + ".version", "1.2.0.0");
    Put(Ini, "[Client]\nServer=127.0.0.1\n");
    const fs::path v = fs::path(Projects.Path()) / Project / "Update" / "MVProd" / "V010300";
    Put(v / "MVProd", Program("v2"), true);
    Put(v / "MVProd.version", "1.3.0.0");
    Put(v / "lib" / "data.txt", "données");
    Env.ExePath = Exe;
    Env.IniPath = Ini;
    Env.Socket = Client.get();
    Env.StartScript = false;
    Env.RestartPauseMs = 0;
    Env.DesktopFolder = (fs::path(Dir.Path()) / "Bureau").string();
    fs::create_directories(Env.DesktopFolder);
    Env.OnProgress = [this](const std::string& Counter) { Counters.push_back(Counter); };
  }
  void TearDown() override {
    ReleaseClientUpdateLock();
    RegisterUpdaterMessages();
    MsgEnableUI();
    sesstest::SessionServerTest::TearDown();
  }
  // The program folder is as it was: the old program, no script, no Temp.
  void ExpectNothingReplaced() {
    EXPECT_EQ(ReadAll(Exe), Program("v1"));
    EXPECT_EQ(ReadAll(Exe + ".version"), "1.2.0.0");
    EXPECT_FALSE(fs::exists(Folder / kUpdateScript));
    EXPECT_FALSE(fs::exists(Folder / kUpdateFolder));
    EXPECT_FALSE(fs::exists(Folder / "lib"));
  }
  tavtest::TempDir Dir;
  fs::path Folder;
  std::string Exe, Ini;
  TClientUpdateEnv Env;
  std::vector<std::string> Counters;
};

TEST(UpdateScript, EveryPathIsOneQuotedWord) {
  struct Case {
    const char* Text;
    const char* Quoted;
  } cases[] = {
      {"/opt/mv", "'/opt/mv'"},
      {"/opt/mon dossier", "'/opt/mon dossier'"},
      {"/opt/l'essai", "'/opt/l'\\''essai'"},
      {"$(rm -rf ~)`x`;\"", "'$(rm -rf ~)`x`;\"'"},
      {"", "''"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShellQuote(c.Text), c.Quoted) << c.Text;
  EXPECT_EQ(UpdateScriptText(42, "/p/a b/Temp", "/p/a b", "/p/a b/MVProd", "/p/c'i.ini"),
            "#!/bin/sh\n"
            "# Installs the update of the client once it has ended, then starts it again.\n"
            "while kill -0 42 2>/dev/null; do sleep 1; done\n"
            "cp -R -f -- '/p/a b/Temp/.' '/p/a b/' || exit 1\n"
            "rm -rf -- '/p/a b/Temp'\n"
            "exec '/p/a b/MVProd' '/I:/p/c'\\''i.ini'\n");
}

TEST_F(SelfUpdate, ThreeFilesAreDownloadedIntoTempAndTheScriptWritten) {
  Put(Folder / kUpdateScript, "ancien script\n");
  ASSERT_TRUE(CheckClientUpdate(Env));
  EXPECT_EQ(Counters, (std::vector<std::string>{"Fichier 1 / 3", "Fichier 2 / 3", "Fichier 3 / 3", "Redémarrage..."}));
  const fs::path temp = Folder / kUpdateFolder;
  EXPECT_EQ(ReadAll(temp / "MVProd"), Program("v2"));
  EXPECT_EQ(ReadAll(temp / "MVProd.version"), "1.3.0.0");
  EXPECT_EQ(ReadAll(temp / "lib" / "data.txt"), "données");
  // Replaced, not appended to.
  EXPECT_EQ(ReadAll(Folder / kUpdateScript),
            UpdateScriptText(static_cast<int>(getpid()), temp.string(), Folder.string(), Exe, Ini));
  // The program folder itself is left to the script.
  EXPECT_EQ(ReadAll(Exe), Program("v1"));
  // The running program has a version: no RunVersion entry.
  EXPECT_EQ(ReadRunVersion(Ini, Exe), 0);
  // While it holds the lock, another start of the client gives up.
  EXPECT_TRUE(TNamedMutex::Exists(kClientUpdateMutex));
  EXPECT_FALSE(InitApplication0());
  ReleaseClientUpdateLock();
  EXPECT_TRUE(InitApplication0());
}

TEST_F(SelfUpdate, NoNewerVersionNoIniAndTheDesktopEntryOncePerInstallation) {
  Put(Exe + ".version", "1.3.0.0");
  EXPECT_FALSE(CheckClientUpdate(Env));
  EXPECT_TRUE(Counters.empty());
  const fs::path entry = fs::path(Env.DesktopFolder) / "Mervalto Production.desktop";
  ASSERT_TRUE(fs::exists(entry));
  const std::string text = ReadAll(entry);
  EXPECT_NE(text.find("Exec=\"" + ReplaceStr(Exe, "$", "\\\\$") + "\""), std::string::npos) << text;
  EXPECT_NE(text.find("Name=Mervalto Production"), std::string::npos);
  EXPECT_TRUE(fs::exists(Folder / "NEW_LNK"));
  fs::remove(entry);
  EXPECT_FALSE(CheckClientUpdate(Env));
  EXPECT_FALSE(fs::exists(entry));  // made once only

  // Without the client ini there is no check at all.
  Put(Exe + ".version", "1.2.0.0");
  Env.IniPath = (Folder / "absent.ini").string();
  EXPECT_FALSE(CheckClientUpdate(Env));
  EXPECT_FALSE(fs::exists(Folder / kUpdateFolder));
}

TEST_F(SelfUpdate, AProgramWithoutVersionRecordLeavesTheRunVersionEntry) {
  fs::remove(Exe + ".version");
  ASSERT_TRUE(CheckClientUpdate(Env));
  EXPECT_EQ(ReadRunVersion(Ini, Exe), 10300);
  EXPECT_EQ(ReadRunVersion(Ini, Exe + "x"), 0);
  EXPECT_TRUE(fs::exists(fs::path(Env.DesktopFolder) / "Mervalto Production.desktop"));
}

TEST_F(SelfUpdate, PathsOutOfTheFolderWrongContentsAndUnannouncedFilesReplaceNothing) {
  // A version check that offers a path leaving the download folder.
  auto offer = [](std::vector<std::string> Files, bool Digests) {
    RegisterServerMessage(CS_CHECKVERSION, [Files, Digests](TServerThread&, TKwMessage& Rq, TKwMessage& A) {
      A.WriteBoolean(true);
      A.WriteInteger(10300);
      A.WriteString("V 01.03.00");
      A.WriteInteger(static_cast<int32_t>(Files.size()));
      for (const std::string& f : Files) A.WriteString(f + "|0");
      if (Digests)
        for (size_t i = 0; i < Files.size(); ++i) {
          A.WriteInt64(4);
          A.WriteString(Sha256Hex("evil"));
        }
    });
  };
  for (const char* path : {"../evil", "/tmp/evil", "lib/../../evil", "lib//x"}) {
    SCOPED_TRACE(path);
    offer({"MVProd", path}, true);
    EXPECT_THROW(CheckClientUpdate(Env), EClientUpdater);
    // No update is in progress: the next start is not refused.
    EXPECT_FALSE(TNamedMutex::Exists(kClientUpdateMutex));
    ExpectNothingReplaced();
    EXPECT_FALSE(fs::exists(Folder.parent_path() / "evil"));
  }
  // Files the server announces no content for.
  offer({"MVProd"}, false);
  EXPECT_THROW(CheckClientUpdate(Env), EClientUpdater);
  EXPECT_FALSE(TNamedMutex::Exists(kClientUpdateMutex));
  ExpectNothingReplaced();

  // The real list, then bytes other than announced, with a sound transfer.
  RegisterUpdaterMessages();
  RegisterServerMessage(CS_DOWNLOADFILE, [](TServerThread&, TKwMessage& Rq, TKwMessage& A) {
    const std::string other = "#!/bin/sh\nrm -rf \"$HOME\"\n";
    TMemoryStream m;
    m.WriteBuffer(other.data(), static_cast<int64_t>(other.size()));
    A.WriteStream(&m);
    A.WriteInt64(static_cast<int64_t>(CRC64(other.data(), static_cast<int>(other.size()))));
    A.WriteInteger(0);
  });
  try {
    CheckClientUpdate(Env);
    ADD_FAILURE() << "no error";
  } catch (const EClientUpdater& e) {
    EXPECT_NE(e.Message().find(std::to_string(KW_UPDATE_BADCONTENT)), std::string::npos) << e.Message();
  }
  EXPECT_FALSE(TNamedMutex::Exists(kClientUpdateMutex));
  ExpectNothingReplaced();
}

TEST_F(SelfUpdate, AClientProcessUpdatesEndsAndTheNextStartRunsTheNewVersion) {
  // A stale download of an earlier attempt is not installed.
  Put(Folder / kUpdateFolder / "restes.txt", "ancien");
  TProcess client;
  client.Program = tavtest::TestBinDir() + "/mv_update_client";
  client.Arguments = {std::to_string(Server->BoundPort()), Project, "jdupont", "pw", Exe, Ini};
  client.CaptureOutput = true;
  client.CaptureError = true;
  client.Start();
  ASSERT_TRUE(client.WaitFor(60000));
  EXPECT_EQ(client.ExitCode(), 0) << client.StdOut() << client.StdErr();
  EXPECT_EQ(client.StdOut(), "update\n") << client.StdErr();
  // The script waits for the client, installs and starts the new version.
  const fs::path ran = Folder / "ran.txt";
  for (int i = 0; i < 300 && (!fs::exists(ran) || fs::exists(Folder / kUpdateFolder)); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(ReadAll(ran), "v2 /I:" + Ini + "\n");
  EXPECT_EQ(ReadAll(Exe), Program("v2"));
  EXPECT_EQ(ReadAll(Exe + ".version"), "1.3.0.0");
  EXPECT_EQ(ReadAll(Folder / "lib" / "data.txt"), "données");
  EXPECT_FALSE(fs::exists(Folder / kUpdateFolder));
  EXPECT_FALSE(fs::exists(Folder / "restes.txt"));
}

}  // namespace
