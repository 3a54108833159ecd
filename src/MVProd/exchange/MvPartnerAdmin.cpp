// The administration functions of the partner interface.
#include "MVProd/exchange/MvPartnerAdmin.h"

#include "MVProd/exchange/MvPartnerCall.h"
#include "MVProd/exchange/MvPartnerCommon.h"
#include "TavVcl/foundation/HvLogger.h"
#include "platform/data/ADODB.h"
#include "platform/os/Files.h"
#include "MVProd/shell/MvListTools.h"
#include "platform/rtl/SysUtils.h"

std::string PartnerTraceFile() {
  const std::string folder = UserDataFolder();
  ForceDirectories(folder);
  return folder + "/trace.log";
}

void TestConnexion(const std::string& Params, std::string& Result) {
  try {
    TraceLine(PartnerTraceFile(), "N", "TestConnexion " + MaskPartnerSecret(Params));
  } catch (const std::exception& e) {
    Logger()->Warning("Exchange", std::string("Trace impossible : ") + e.what());
  }
  Result = "RET=NON";
  const std::string connect = ReplaceStr(CallItems(Params).Value("ConnectString"), "|", ";");
  if (Trim(connect).empty()) return;
  try {
    TADOConnection connection;
    connection.ConnectionString = connect;
    connection.Open();
    connection.Close();
    Result = "RET=OK";
  } catch (const std::exception& e) {
    Logger()->Information("Exchange", MaskPartnerSecret(std::string("TestConnexion : ") + e.what()));
  }
}

namespace {

struct TAdminRegistrar {
  TAdminRegistrar() { SetPartnerFunction("TestConnexion", TestConnexion); }
} AdminRegistrar;

}  // namespace
