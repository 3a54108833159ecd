// The company's mail account, through which the client's own mails leave
// (the reports sent from their preview, the automatic run's log): the
// current company's parameters SOC_MAILSMTP (server), SOC_MAILPORT,
// SOC_MAILUSER and SOC_MAILPSWD (account), SOC_MAILEMET (sender) and
// SOC_MAILTO, SOC_MAILCC, SOC_MAILCCI (the automatic run's addresses),
// read into PAR_S / PAR_I with the user's context. The password is stored
// sealed under the installation's key like the SMS account's, stays so in
// PAR_S, and is opened for one mail at a time.
#pragma once

#include <string>
#include <string_view>

class TKwCustomQuery;
struct TKwMailAccount;

// Reads the mail settings of the current company (GP_SOCID, else company
// 1's rows) into PAR_S and PAR_I ("" and 0 for those not set): the value
// typed in the companies screen, else the row's current or default value.
void LoadCompanyMailSettings();
// The stored form of a mail password: "$mel1$" and the sealed text (empty
// for an empty password); raises without a valid installation key.
std::string SealMailPassword(std::string_view Clear);
// The password of a stored value; a value without the prefix is taken as
// it stands (typed before it was sealed); raises for a sealed value that
// does not open with this installation's key.
std::string OpenMailPassword(std::string_view Stored);
bool IsSealedMailPassword(std::string_view Stored);
// The account of the settings loaded (CompanyMailAccountHook): false
// without a server; the password opened.
bool CompanyMailAccount(TKwMailAccount& Account);
// Before a company parameter row posts: a SOC_MAILPSWD value typed in
// clear (current or default value) is stored sealed; without the
// installation's key the post is refused with a message (MsgAbort).
void SealCompanyParamSecret(TKwCustomQuery& Param);
// The same for the value a client row (TBLparcli) gives the parameter Code.
void SealCompanyParamValue(std::string_view Code, TKwCustomQuery& Value);
// Adds the mail parameters that company 1 lacks (the other companies read
// its rows), with their captions and help and no value, so that the
// companies screen lists them to be filled; the rows there stay as they are.
void AddCompanyMailParams();
