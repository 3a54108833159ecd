// The server side of the login (message 2) and the first creation of a
// project's database.
//
// 2  String project, String login name, String password →
//    String TAVUSER, String display name, String login name, Boolean admin,
//    String user variables (NAME=value pairs separated by character 6),
//    Integer engine (TKwDbEngine), String project, 8 × String mail and fax
//    settings (LoginMailSettingNames order), String project parameters,
//    String user parameters, Double server now.
//    Refusals: KW_LOGIN_UNKNOWNPROJECT, KW_LOGIN_BADCREDENTIALS. A project
//    whose database cannot be reached still logs in, without a database.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "TavVcl/server/KwDbBackend.h"

enum : int {
  KW_LOGIN_UNKNOWNPROJECT = 201,
  KW_LOGIN_BADCREDENTIALS = 202,
};

// A user as the login needs it.
struct TKwLoginUser {
  std::string TavUser;    // the user object's name without "USR"
  std::string UserName;   // display name
  std::string LoginName;
  bool Admin = false;
  std::string UserVars;   // NAME=value pairs separated by character 6
  std::string UserParams;
};

// Checks Login and Password against Project's users; true with User filled.
// No user logs in while it is not set.
extern std::function<bool(const std::string& Project, const std::string& Login, const std::string& Password,
                          TKwLoginUser& User)>
    ServerCheckUser;
// The database of Project (its database object); false when the project
// names none, and ServerDefaultDatabase is used with the project's name.
extern std::function<bool(const std::string& Project, TKwDbSettings& Settings)> ServerProjectDatabase;
extern TKwDbSettings ServerDefaultDatabase;
// Project parameters sent at login (name=value lines).
extern std::function<std::string(const std::string& Project)> ServerProjectParams;

// The mail and fax settings sent at login, set by the host.
inline constexpr int LOGIN_SETTING_COUNT = 8;
extern std::array<std::string, LOGIN_SETTING_COUNT> ServerLoginSettings;

// The database settings of Project: its own or the default, with the
// database name filled.
TKwDbSettings ProjectDatabaseSettings(const std::string& Project);
// Connects to the database of Settings, creating it first when it does not
// exist; raises EDatabaseError.
std::unique_ptr<TKwDbBackend> OpenProjectDatabase(const TKwDbSettings& Settings);
