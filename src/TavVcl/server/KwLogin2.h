// Connecting a client socket to the application server.
#pragma once

#include <string>

class TKwClientSocket;

// Connects Socket (its Host and Port) when it is not connected and makes
// the handshake as a client of kind Service ("Project", "Dll", "TavReport",
// "Studio"): 0 when connected, otherwise the server's refusal or the
// socket's error number. The socket then knows its connection identifier,
// whether its frames are compressed and the server's clock offset.
int ConnectToRereviru(TKwClientSocket* Socket, const std::string& Service);

// ---- login ------------------------------------------------------------------

// The current login, set by a successful login.
extern std::string LOGIN_USER;      // login name
extern std::string LOGIN_PASSWORD;
extern std::string LOGIN_PROJECT;
extern std::string LOGIN_TAVUSER;   // the user object's name without "USR"
extern bool LOGIN_ADMIN;
extern std::string LOGIN_USERVARS;  // NAME=value pairs separated by character 6
// Mail and fax settings of the server, set at login.
extern std::string LOGIN_MAILSENDERURL, LOGIN_MAILREMOTEURL, LOGIN_MAILLOGINUSERID, LOGIN_MAILLOGINPASSWORD,
    LOGIN_MAILLOGINDOMAIN, LOGIN_MAILPRNOUT, LOGIN_MAILFAXUSER, LOGIN_FAXSTATIONID;
// Caption of the login dialog.
extern std::string LOGIN_CAPTION;
// The client .ini file ("TavClient.ini" by default): section "TavClient",
// keys "Host" ("LocalHost"), "Port" (3132) and "Compression" (false).
extern std::string TAVCLIENT_INI;

// The login dialog; the GUI installs one.
class ILoginDialog {
public:
  virtual ~ILoginDialog() = default;
  // Asks for the project, user and password (filled with the last ones);
  // false when the user gave up. Error is the last refusal's text, or empty.
  virtual bool Execute(const std::string& Caption, const std::string& Error, std::string& Project, std::string& User,
                       std::string& Password) = 0;
};
extern ILoginDialog* LoginDialog;

// Result of a login given up in the dialog, or without a dialog.
inline constexpr int KW_LOGIN_CANCELLED = 200;

// Connects Socket (to the server of TAVCLIENT_INI when not connected) as a
// client of Kind and logs in to Project: 0, or the refusal's number.
int TransparentLoginProject(TKwClientSocket* Socket, const std::string& User, const std::string& Password,
                            const std::string& Kind, const std::string& Project);
// The same through LoginDialog, asked again after a refused password (three
// attempts), as a client of kind "Project".
int LoginProject(TKwClientSocket* Socket, const std::string& Project);

// ---- SQL Server profiles of the commercial-management folders -----------

// The key of Folder's profile in the current user's store:
// "Software\MERVALTO\DATABASE\" and the trimmed folder name.
std::string DossierBDRKey(const std::string& Folder);
// The profile of Folder written by the SQL Server profile screen: its
// "Database", "ServerName" and "DBMS" values joined by "|"; empty parts
// when the folder is empty or has no profile.
std::string GetNomBaseFromDossierBDR(const std::string& Folder);
