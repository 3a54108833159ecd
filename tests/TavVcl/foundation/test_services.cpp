#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwServices.h"
#include "TestDb.h"
#include "platform/os/Files.h"

namespace {

// A stand-in for systemctl: one folder of state files per unit
// (<unit>.active, <unit>.freezer; a unit exists when its .active file or its
// unit file does). "start" refuses a running unit; a started or stopped unit
// passes through its pending state for two queries. Every call is appended
// to calls.log; any call with --host=unreachable fails.
const char* const kFakeSystemctl = R"SH(#!/bin/sh
S="$STATE"
echo "$*" >> "$S/calls.log"
case "$1" in --host=unreachable) exit 1;; --host=*) shift;; esac
verb="$1"; shift
[ "$1" = "--no-block" ] && shift
case "$verb" in show) shift;; esac
[ "$1" = "--" ] && shift
u="$1"; uf="$UNITS/$u.service"
[ ! -f "$S/$u.active" ] && [ -f "$uf" ] && echo inactive > "$S/$u.active"
case "$verb" in
show)
  if [ ! -f "$S/$u.active" ]; then printf 'LoadState=not-found\nActiveState=inactive\nFreezerState=running\nFragmentPath=\n'; exit 0; fi
  a=$(cat "$S/$u.active")
  if [ -f "$S/$u.wait" ]; then
    n=$(cat "$S/$u.wait")
    if [ "$n" -le 0 ]; then
      rm "$S/$u.wait"
      [ "$a" = activating ] && a=active || a=inactive
      echo $a > "$S/$u.active"
    else echo $((n-1)) > "$S/$u.wait"; fi
  fi
  f=running; [ -f "$S/$u.freezer" ] && f=$(cat "$S/$u.freezer")
  p=/usr/lib/systemd/system/$u.service; [ -f "$uf" ] && p=$uf
  printf 'LoadState=loaded\nActiveState=%s\nFreezerState=%s\nFragmentPath=%s\n' "$a" "$f" "$p";;
start)
  [ -f "$S/$u.active" ] || exit 5
  [ "$(cat "$S/$u.active")" = active ] && exit 1
  echo activating > "$S/$u.active"; echo 2 > "$S/$u.wait";;
stop)
  [ -f "$S/$u.active" ] || exit 5
  echo deactivating > "$S/$u.active"; echo 2 > "$S/$u.wait";;
enable|disable|daemon-reload) [ -f "$S/enable.fail" ] && exit 1; exit 0;;
*) exit 2;;
esac
exit 0
)SH";

class ServicesTest : public ::testing::Test {
protected:
  void SetUp() override {
    KwToolsInitialize();
    ForceDirectories(Dir.File("state"));
    ForceDirectories(Dir.File("units"));
    std::string Script = Dir.File("systemctl");
    std::ofstream(Script) << "#!/bin/sh\nSTATE='" << Dir.File("state") << "' UNITS='" << Dir.File("units")
                          << "' exec /bin/sh '" << Dir.File("fake.sh") << "' \"$@\"\n";
    std::ofstream(Dir.File("fake.sh")) << kFakeSystemctl;
    chmod(Script.c_str(), 0755);
    PAR_S.PutItem("SYSTEMCTL", Script);
    PAR_S.PutItem("SYSTEMD_UNIT_DIR", Dir.File("units"));
  }
  void TearDown() override {
    PAR_S.PutItem("SYSTEMCTL", "");
    PAR_S.PutItem("SYSTEMD_UNIT_DIR", "");
  }
  void Put(const std::string& Name, const std::string& Text) {
    std::ofstream(Dir.File("state/" + Name)) << Text << "\n";
  }
  std::string Calls() {
    std::ifstream In(Dir.File("state/calls.log"));
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
  }
  tavtest::TempDir Dir;
};

TEST(ServiceGetStrCode, TextsOfTheCodes) {
  const std::pair<int, const char*> Cases[] = {
      {1, "STOPPED"}, {2, "START PENDING"}, {3, "STOP PENDING"}, {4, "RUNNING"},   {5, "CONTINUE PENDING"},
      {6, "PAUSE PENDING"}, {7, "PAUSED"},  {0, "UNKNOWN"},      {-1, "UNKNOWN"}, {8, "UNKNOWN"}};
  for (const auto& [Code, Text] : Cases) EXPECT_EQ(ServiceGetStrCode(Code), Text) << Code;
}

TEST_F(ServicesTest, StatesMapToCodes) {
  struct Case {
    const char* Active;
    const char* Freezer;
    int Code;
  };
  const Case Cases[] = {
      {"inactive", nullptr, 1}, {"failed", nullptr, 1},        {"activating", nullptr, 2},
      {"deactivating", nullptr, 3}, {"active", nullptr, 4},    {"reloading", nullptr, 4},
      {"active", "thawing", 5},  {"active", "freezing", 6},    {"active", "frozen", 7},
      {"maintenance", nullptr, 0},
  };
  int N = 0;
  for (const auto& C : Cases) {
    std::string Unit = "svc" + std::to_string(N++);
    Put(Unit + ".active", C.Active);
    if (C.Freezer) Put(Unit + ".freezer", C.Freezer);
    EXPECT_EQ(ServiceGetStatus("", Unit), C.Code) << C.Active;
  }
  Put("up.active", "active");
  Put("down.active", "inactive");
  EXPECT_TRUE(ServiceRunning("", "up"));
  EXPECT_FALSE(ServiceStopped("", "up"));
  EXPECT_TRUE(ServiceStopped("", "down"));
  // Arguments end the options before the unit name.
  EXPECT_NE(Calls().find("show --property=LoadState,ActiveState,FreezerState,FragmentPath -- up"),
            std::string::npos);
}

TEST_F(ServicesTest, MissingServiceOrManager) {
  EXPECT_EQ(ServiceGetStatus("", "absent"), -1);
  EXPECT_FALSE(ServiceRunning("", "absent"));
  EXPECT_FALSE(ServiceStopped("", "absent"));
  EXPECT_TRUE(ServiceRemove("", "absent"));

  Put("tav.active", "active");
  EXPECT_EQ(ServiceGetStatus("unreachable", "tav"), -1);
  EXPECT_FALSE(ServiceStop("unreachable", "tav"));
  EXPECT_FALSE(ServiceRemove("unreachable", "tav"));
  EXPECT_EQ(ServiceGetStatus("otherhost", "tav"), 4);
  EXPECT_NE(Calls().find("--host=otherhost show"), std::string::npos);

  PAR_S.PutItem("SYSTEMCTL", Dir.File("no-such-program"));
  EXPECT_EQ(ServiceGetStatus("", "tav"), -1);
  EXPECT_FALSE(ServiceStart("", "tav"));
  EXPECT_FALSE(ServiceRemove("", "absent"));
}

TEST_F(ServicesTest, NamesThatCouldBeOptionsAreRefused) {
  Put("tav.active", "active");
  for (const char* Bad : {"-H", "--host=x", "tav;reboot", "tav unit", "", "a/b"})
    EXPECT_EQ(ServiceGetStatus("", Bad), -1) << Bad;
  EXPECT_EQ(ServiceGetStatus("-Hevil", "tav"), -1);
  EXPECT_EQ(ServiceGetStatus("evil host", "tav"), -1);
  EXPECT_EQ(Calls(), "");
}

TEST_F(ServicesTest, StartAndStopWaitForTheTarget) {
  Put("tav.active", "inactive");
  EXPECT_TRUE(ServiceStart("", "tav"));
  EXPECT_EQ(ServiceGetStatus("", "tav"), 4);
  // The request is made without looking at the state: a running service
  // whose start is refused gives false.
  EXPECT_FALSE(ServiceStart("", "tav"));
  EXPECT_TRUE(ServiceStop("", "tav"));
  EXPECT_EQ(ServiceGetStatus("", "tav"), 1);
  EXPECT_NE(Calls().find("start --no-block -- tav"), std::string::npos);
  EXPECT_FALSE(ServiceStart("", "absent"));
}

TEST_F(ServicesTest, InstallWritesAUnitAndRemoveDeletesIt) {
  std::string Unit = Dir.File("units/tavsrv.service");
  EXPECT_TRUE(ServiceInstall("", "tavsrv", "/opt/tav/bin/Tav Server%1$x"));
  std::ifstream In(Unit);
  std::stringstream Text;
  Text << In.rdbuf();
  EXPECT_NE(Text.str().find("ExecStart=\"/opt/tav/bin/Tav Server%%1$$x\"\n"), std::string::npos);
  EXPECT_NE(Text.str().find("WantedBy=multi-user.target"), std::string::npos);
  EXPECT_NE(Calls().find("enable -- tavsrv"), std::string::npos);
  EXPECT_EQ(ServiceGetStatus("", "tavsrv"), 1);
  // Created once only.
  EXPECT_FALSE(ServiceInstall("", "tavsrv", "/opt/tav/bin/other"));

  EXPECT_TRUE(ServiceRemove("", "tavsrv"));
  EXPECT_FALSE(FileExists(Unit));
  EXPECT_NE(Calls().find("disable -- tavsrv"), std::string::npos);

  // A unit the system's packages provide is not ours to delete.
  Put("sshd.active", "active");
  EXPECT_FALSE(ServiceRemove("", "sshd"));
}

TEST_F(ServicesTest, InstallRefusesBadInputAndCleansUp) {
  EXPECT_FALSE(ServiceInstall("", "tavsrv", "relative/path"));
  EXPECT_FALSE(ServiceInstall("", "tavsrv", "/bin/x\n[Service]\nUser=root"));
  EXPECT_FALSE(ServiceInstall("otherhost", "tavsrv", "/bin/x"));
  Put("enable.fail", "1");
  EXPECT_FALSE(ServiceInstall("", "tavsrv", "/bin/x"));
  EXPECT_FALSE(FileExists(Dir.File("units/tavsrv.service")));
}

}  // namespace
