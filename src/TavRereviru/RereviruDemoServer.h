// The database server of the demo set-up, shared by the administration
// commands and the demo plant: where the demo project's database lives,
// the connection to it as its administrator, the host part of the demo's
// accounts and the passwords generated for them.
#pragma once

#include <memory>
#include <string>

// A password of 16 characters drawn from letters and digits that cannot be
// mistaken for one another, from the system's random source.
std::string GeneratePassword();

// Where the demo project's database lives: the host's private server
// (Private; Host and Port its loopback TCP port when it has one), the
// embedded server (Host empty), or a MariaDB or MySQL server reached for
// the set-up with an account that may create databases and accounts
// (AdminUser), through Socket when it is given.
struct TDemoDatabase {
  std::string Host;
  int Port = 3306;
  std::string AdminUser = "root";
  std::string AdminPassword;
  std::string Socket;
  bool Private = false;
};

class TKwDbBackend;
// A connection to Server as its administrator, no database selected.
std::unique_ptr<TKwDbBackend> ConnectDemoServer(const TDemoDatabase& Server);
// The host part of the demo's accounts on Server: the server's address when
// it is a loopback one (the host reaches it from there), else any host.
std::string DemoAccountHost(const TDemoDatabase& Server);
