#include "TestDb.h"

#include <linux/magic.h>
#include <signal.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace fs = std::filesystem;

namespace tavtest {

namespace {
std::string LastLines(const std::string& file, int count) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::string out;
  for (size_t i = lines.size() > size_t(count) ? lines.size() - count : 0; i < lines.size(); ++i)
    out += lines[i] + "\n";
  return out;
}

bool OnMemoryFs(const std::string& Dir) {
  struct statfs st {};
  return statfs(Dir.c_str(), &st) == 0 && st.f_type == TMPFS_MAGIC && access(Dir.c_str(), W_OK | X_OK) == 0;
}

// Removes the folders "tav-<kind>-<pid>-<suffix>" that the test programs
// make (MakeTempDir and the main's home) in Root whose process is gone: what
// a program that died left behind.
void RemoveFoldersOfDeadProcesses(const std::string& Root) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(Root, ec)) {
    const std::string name = e.path().filename().string();
    size_t a = std::string::npos;
    for (const char* kind : {"tav-embedded-", "tav-test-", "tav-home-"})
      if (name.rfind(kind, 0) == 0) a = std::strlen(kind) - 1;
    const size_t b = a == std::string::npos ? a : name.find('-', a + 1);
    if (b == std::string::npos || b == a + 1) continue;
    const std::string digits = name.substr(a + 1, b - a - 1);
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    if (pid <= 0 || pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH) continue;
    std::error_code ignored;
    if (e.is_directory(ignored)) fs::remove_all(e.path(), ignored);
  }
}

std::string MakeTempDir(const std::string& prefix) {
  std::string tmpl = TestTempRoot() + "/" + prefix + std::to_string(getpid()) + "-XXXXXX";
  if (!mkdtemp(tmpl.data())) throw Exception("mkdtemp failed for " + tmpl);
  return tmpl;
}

std::mutex gEmbeddedMutex;
}  // namespace

const std::string& TestTempRoot() {
  static const std::string root = [] {
    const char* chosen = std::getenv("TMPDIR");
    std::string r = fs::temp_directory_path().string();  // TMPDIR, else /tmp
    if (!(chosen && *chosen) && OnMemoryFs("/dev/shm")) r = "/dev/shm";
    RemoveFoldersOfDeadProcesses(r);
    return r;
  }();
  return root;
}

EmbeddedServer& EmbeddedServer::Instance() {
  static EmbeddedServer server;
  return server;
}

void EmbeddedServer::Start() {
  std::lock_guard<std::mutex> lock(gEmbeddedMutex);
  if (FStarted) return;
  FApi = TMySqlApi::Load("libmariadbd.so.19");
  // The data and the server's temporary files in one folder of the test
  // root, named with the process id so that a later run removes it when this
  // process dies before its end.
  FFolder = MakeTempDir("tav-embedded-");
  FDataDir = FFolder + "/data";
  fs::create_directories(FDataDir);
  fs::create_directories(FFolder + "/tmp");
  FLogFile = FFolder + "/error.log";
  std::vector<std::string> args = {
      "tavtest",
      "--no-defaults",
      "--datadir=" + FDataDir,
      "--tmpdir=" + FFolder + "/tmp",
      "--skip-grant-tables",
      "--log-error=" + FLogFile,
      "--lower-case-table-names=1",
      "--character-set-server=utf8mb4",
      "--collation-server=utf8mb4_general_ci",
      "--innodb-buffer-pool-size=32M",
      "--innodb-log-file-size=8M",
      "--skip-log-bin",
      // Test data need not survive a crash: no waiting on the disk, and the
      // tables of a fresh database in the shared tablespace (creating one
      // file per table is most of the time of a schema).
      "--innodb-flush-log-at-trx-commit=0",
      "--innodb-doublewrite=0",
      "--innodb-flush-method=nosync",
      "--innodb-file-per-table=0",
  };
  // "--no-defaults" must come first; the array lives as long as the server.
  static std::vector<std::string> keep;
  keep = args;
  static std::vector<char*> argv;
  argv.clear();
  for (auto& a : keep) argv.push_back(a.data());
  argv.push_back(nullptr);
  if (FApi->server_init(static_cast<int>(keep.size()), argv.data(), nullptr) != 0)
    throw Exception("Le serveur embarqué n'a pas démarré :\n" + LastLines(FLogFile, 20));
  FStarted = true;
  std::atexit([] {
    EmbeddedServer& s = Instance();
    if (s.FApi) s.FApi->server_end();
    std::error_code ec;
    fs::remove_all(s.FFolder, ec);
  });
}

TMySqlApi& EmbeddedServer::Api() {
  Start();
  return *FApi;
}

MYSQL* EmbeddedServer::Connect() {
  Start();
  MYSQL* conn = FApi->init(nullptr);
  if (!conn) throw Exception("mysql_init a échoué :\n" + LastLines(FLogFile, 20));
  FApi->options(conn, MYSQL_OPT_USE_EMBEDDED_CONNECTION, nullptr);
  if (!FApi->real_connect(conn, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0)) {
    std::string why = FApi->error(conn);
    FApi->close(conn);
    throw Exception("Connexion au serveur embarqué impossible : " + why + "\n" + LastLines(FLogFile, 20));
  }
  FApi->set_character_set(conn, "utf8mb4");
  return conn;
}

LoopbackSettings LoopbackFromEnv() {
  LoopbackSettings s;
  auto get = [](const char* name) {
    const char* v = std::getenv(name);
    return std::string(v ? v : "");
  };
  std::string port = get("TAV_TEST_MYSQL_PORT");
  if (port.empty()) return s;
  s.Port = static_cast<unsigned>(std::stoul(port));
  s.Host = get("TAV_TEST_MYSQL_HOST");
  if (s.Host.empty()) s.Host = "127.0.0.1";
  s.User = get("TAV_TEST_MYSQL_USER");
  if (s.User.empty()) s.User = "root";
  s.Password = get("TAV_TEST_MYSQL_PASSWORD");
  return s;
}

std::string UniqueDatabaseName(const std::string& prefix) {
  static std::atomic<int> counter{0};
  return prefix + "_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
}

void DbTestBase::CreateFreshDatabase() {
  FDatabase = UniqueDatabaseName();
  Exec("CREATE DATABASE " + FDatabase + " CHARACTER SET utf8mb4");
  if (FApi->select_db(FConn, FDatabase.c_str()) != 0) throw EDatabaseError(FApi->error(FConn));
}

void DbTestBase::TearDown() {
  if (FConn) {
    if (!FDatabase.empty()) {
      std::string sql = "DROP DATABASE IF EXISTS " + FDatabase;
      FApi->real_query(FConn, sql.data(), sql.size());
    }
    FApi->close(FConn);
    FConn = nullptr;
  }
}

void EmbeddedDbTest::SetUp() {
  EmbeddedServer& server = EmbeddedServer::Instance();
  FApi = &server.Api();
  FConn = server.Connect();
  CreateFreshDatabase();
}

void LoopbackDbTest::SetUp() {
  Settings = LoopbackFromEnv();
  if (!Settings.Present())
    GTEST_SKIP() << "no loopback MariaDB server (TAV_TEST_MYSQL_PORT is not set): run the README's test command";
  static std::unique_ptr<TMySqlApi> api = TMySqlApi::Load("libmariadb.so.3");
  FApi = api.get();
  FConn = FApi->init(nullptr);
  ASSERT_NE(FConn, nullptr);
  if (!FApi->real_connect(FConn, Settings.Host.c_str(), Settings.User.c_str(), Settings.Password.c_str(), nullptr,
                          Settings.Port, nullptr, 0)) {
    std::string why = FApi->error(FConn);
    FApi->close(FConn);
    FConn = nullptr;
    FAIL() << "cannot reach the loopback server: " << why;
  }
  FApi->set_character_set(FConn, "utf8mb4");
  CreateFreshDatabase();
}

TempDir::TempDir() : FPath(MakeTempDir("tav-test-")) {}
TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(FPath, ec);
}

std::string TestDataDir() { return TAV_SOURCE_DIR "/tests/data"; }

std::string TestBinDir() {
  std::error_code ec;
  return fs::read_symlink("/proc/self/exe", ec).parent_path().string();
}

}  // namespace tavtest
