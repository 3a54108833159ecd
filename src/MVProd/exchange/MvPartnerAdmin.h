// The administration functions of the partner interface, reached through
// the dispatcher by name: the test of a connection string to the
// partner's database, and the production database of a project made from
// the reference installation of the database server. They are installed
// in the dispatcher when the program starts.
#pragma once

#include <string>
#include <vector>

// The partner function "TestConnexion": "RET=OK" when the ADO connection
// string ConnectString (";" written as "|") opens, else "RET=NON"; never
// raises. The call is traced, without its passwords, in PartnerTraceFile,
// started anew.
void TestConnexion(const std::string& Params, std::string& Result);

// The partner function "ExistBaseVesk": makes sure that the database
// "MVProd_" + PROJET exists beside the reference installation that the
// link file DBAmvprod.sym of the server's data directory points to (the
// server found through its service registration, the data directory in
// the "MySqld" section of its defaults file). A missing database is made
// by copying the installation into "<installation>_<PROJET>", its
// dictionary's _System.tav renamed for the database, and a link file
// DBA<database>.sym written beside DBAmvprod.sym. "RET=OK", or
// "RET=NO;MSG=..." for a missing reference, a missing file, a file that
// could not be copied or a PROJET that is not a plain name. Names are
// compared without regard to case.
void ExistBaseVesk(const std::string& Params, std::string& Result);
// Copies every entry of Source into Target, keeping files that Target
// already holds; a Target named DBAmvprod that does not exist becomes
// DBAmvprod_<Project>. Files that could not be copied are added to Failed.
void CopyFolderTree(const std::string& Source, const std::string& Target, const std::string& Project,
                    std::vector<std::string>& Failed);

// The trace file of the administration functions: "trace.log" in the
// user's data folder.
std::string PartnerTraceFile();
