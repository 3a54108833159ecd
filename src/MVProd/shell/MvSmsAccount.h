// The SMS account of a site (SIT_SMSLOGIN, SIT_SMSPSWD) as stored. The
// password is sealed with the installation's SMS key, a setting (the
// string parameter SMS_KEY, 64 hexadecimal digits, read from the client's
// settings file), never a key built into the program. The login keeps the
// runtime's reversible form, which its column width holds.
#pragma once

#include <string>
#include <string_view>

class TKwCustomQuery;

// Reads the SMS key from the section [SMS], key "Key", of the client's
// settings file IniFile into SMS_KEY; False when the file or the key is
// missing. The key is read from the client's settings (ClientIniPath) the
// first time it is needed while SMS_KEY is empty.
bool LoadSmsKeySetting(const std::string& IniFile);

// The stored form of a password: "$sms1$" and the sealed text in base64;
// empty for an empty password. Without a valid SMS key raises an Exception
// and nothing is stored.
std::string SealSmsPassword(std::string_view Clear);
// The password of a stored value. A value in the runtime's older reversible
// form is read as such; a sealed value that does not open with this
// installation's key raises an Exception.
std::string OpenSmsPassword(std::string_view Stored);

// The core of both: Clear sealed under the installation's key (SMS_KEY)
// as Prefix and the sealed text in base64 (empty for an empty text), and
// opened again; Missing, Unreadable and OtherKey are the texts of the
// Exceptions raised without a valid key, for a damaged text and for a text
// sealed under another key. The company's mail password is kept the same
// way (MvMailAccount.h).
std::string SealInstallationSecret(std::string_view Clear, std::string_view Prefix, const std::string& Missing);
std::string OpenInstallationSecret(std::string_view Stored, std::string_view Prefix, const std::string& Unreadable,
                                   const std::string& Missing, const std::string& OtherKey);

// Before a site post: writes the edited SMS texts into the current record,
// each only when the user changed its edit, so an untouched account keeps
// its stored value.
void StoreSmsAccount(TKwCustomQuery& Sites, bool LoginEdited, std::string_view Login, bool PasswordEdited,
                     std::string_view Password);
// The clear texts the SMS edits show.
std::string SmsLoginText(TKwCustomQuery& Sites);
std::string SmsPasswordText(TKwCustomQuery& Sites);
