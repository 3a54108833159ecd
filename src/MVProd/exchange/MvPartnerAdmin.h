// The administration functions of the partner interface, reached through
// the dispatcher by name: the test of a connection string to the
// partner's database. They are installed in the dispatcher when the
// program starts.
#pragma once

#include <string>

// The partner function "TestConnexion": "RET=OK" when the ADO connection
// string ConnectString (";" written as "|") opens, else "RET=NON"; never
// raises. The call is traced, without its passwords, in PartnerTraceFile,
// started anew.
void TestConnexion(const std::string& Params, std::string& Result);

// The trace file of the administration functions: "trace.log" in the
// user's data folder.
std::string PartnerTraceFile();
