#include "RereviruDemoServer.h"

#include "TavVcl/foundation/KwTools.h"
#include "TavVcl/server/KwDbBackend.h"
#include "TavVcl/server/KwMySql.h"

std::string GeneratePassword() { return KwGeneratePassword(16); }

namespace {

bool IsLoopbackHost(const std::string& Host) {
  return Host == "localhost" || Host == "::1" || Host.rfind("127.", 0) == 0;
}

}  // namespace

std::unique_ptr<TKwDbBackend> ConnectDemoServer(const TDemoDatabase& Server) {
  TKwDbSettings Admin;
  Admin.Host = Server.Host;
  Admin.Port = Server.Port;
  Admin.User = Server.AdminUser;
  Admin.Password = Server.AdminPassword;
  Admin.Socket = Server.Socket;
  std::unique_ptr<TKwDbBackend> Conn = CreateDbBackend(deMySql);
  Conn->Connect(Admin);
  return Conn;
}

std::string DemoAccountHost(const TDemoDatabase& Server) { return IsLoopbackHost(Server.Host) ? Server.Host : "%"; }
