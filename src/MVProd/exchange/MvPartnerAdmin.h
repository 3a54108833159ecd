// The administration functions of the partner interface, reached through
// the dispatcher by name: the test of a connection string to the
// partner's database, and the production database of a project made from
// the reference installation of the database server, a user of a
// project kept with the partner's login (collaborator and server user),
// and the administrator's password with which the partner functions open
// a project. They are installed in the dispatcher when the program
// starts.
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

// DllAdminPassword, the password of the login "Admin" with which the
// partner functions open a project: what SetPartnerAdminPassword set, else
// the key "DllAdminPassword" of the section [Exchange] of the client's
// settings file (ClientIniPath). There is no built-in value: empty when
// unset, and the functions that need it refuse to run.
std::string PartnerAdminPassword();
void SetPartnerAdminPassword(const std::string& Password);

// The partner function "EXISTUSERVESK", for a caller logged in as an
// administrator only: opens the project PROJET as "Admin" and keeps there
// the user USER with the password MDP (PartnerUserInSession). "COL_ID=<n>",
// or "COL_ID=0|ERR=<text>" for a refused caller, an unset
// DllAdminPassword, a project that does not open ("!Erreur de connexion
// Projet <PROJET>") or a refusal of the server. The earlier session is
// current again afterwards; data errors raise after it is.
void EXISTUSERVESK(const std::string& Params, std::string& Result);
// In the current session: the internal collaborator (COL_TIE_ID 0) whose
// COL_LOGNAME is User, inserted when missing (code, designation and login
// User, site 1, group 1), COL_LOGPSWD set to the server's salted hash of
// Password; a collaborator without COL_DICOID gets a new one (five
// upper-case hexadecimal digits, unique among the collaborators) and the
// server's user "USR<COL_DICOID>" is added, else that user is updated,
// with the login, the password and the user variable COLLABORAT_ID. The
// collaborator's COL_ID; Error is empty, or "ERR=AddUser:<n>" /
// "ERR=UpdateUser:<n>" for the server's answer n.
int64_t PartnerUserInSession(const std::string& User, const std::string& Password, std::string& Error);
