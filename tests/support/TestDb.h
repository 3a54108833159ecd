// Real-database fixtures for the tests.
//
// EmbeddedDbTest: the embedded MariaDB server, started once per test
// program in a private data folder of the test root (below), and a fresh
// database per test.
// LoopbackDbTest: the MariaDB server the test command starts on loopback
// (address in TAV_TEST_MYSQL_HOST / _PORT / _USER / _PASSWORD); the test is
// skipped with a message when it is absent.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data/MySqlApi.h"
#include "platform/rtl/Exceptions.h"

namespace tavtest {

using Rows = std::vector<std::vector<std::string>>;

// The process-wide embedded server. Start() is idempotent; it throws
// Exception with the error log's last lines when the server fails to start.
class EmbeddedServer {
public:
  static EmbeddedServer& Instance();
  void Start();
  TMySqlApi& Api();
  const std::string& DataDir() const { return FDataDir; }
  // A new connection to the embedded server, with no database selected.
  MYSQL* Connect();

private:
  EmbeddedServer() = default;
  std::unique_ptr<TMySqlApi> FApi;
  std::string FFolder;  // data folder, temporary files and error log
  std::string FDataDir;
  std::string FLogFile;
  bool FStarted = false;
};

// Connection settings of the loopback server, from the environment.
struct LoopbackSettings {
  std::string Host, User, Password;
  unsigned Port = 0;
  bool Present() const { return Port != 0; }
};
LoopbackSettings LoopbackFromEnv();

// Base of every fixture: a connection with a fresh database selected,
// dropped again in TearDown.
class DbTestBase : public ::testing::Test {
protected:
  TMySqlApi& Api() { return *FApi; }
  MYSQL* Conn() { return FConn; }
  const std::string& DatabaseName() const { return FDatabase; }
  void Exec(const std::string& sql) { MySqlExec(*FApi, FConn, sql); }
  Rows Query(const std::string& sql) { return MySqlQueryAll(*FApi, FConn, sql); }
  // Opens a fresh database on the connection (called by SetUp).
  void CreateFreshDatabase();
  void TearDown() override;

  TMySqlApi* FApi = nullptr;
  MYSQL* FConn = nullptr;
  std::string FDatabase;
};

class EmbeddedDbTest : public DbTestBase {
protected:
  void SetUp() override;
};

class LoopbackDbTest : public DbTestBase {
protected:
  void SetUp() override;
  LoopbackSettings Settings;
};

// A unique name for a test database: prefix, process id and a counter.
std::string UniqueDatabaseName(const std::string& prefix = "tavtest");

// The folder that holds the tests' files (the embedded server's data, the
// temporary folders): TMPDIR when it is set; else a memory file system when
// the machine has one, where no disk sync happens, else the platform's
// temporary folder. The first call
// removes the folders that test programs which died left there.
const std::string& TestTempRoot();

// A private temporary folder of the test root, removed with its content at
// destruction.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return FPath; }
  std::string File(const std::string& name) const { return FPath + "/" + name; }

private:
  std::string FPath;
};

// Folder of the test data files shipped in the source tree (tests/data).
std::string TestDataDir();
// The test programs' own folder (the build's bin folder).
std::string TestBinDir();

}  // namespace tavtest
