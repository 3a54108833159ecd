// Sending of mail over SMTP: the mail jobs of the server (server
// REREVIRU_MELRURL, "host", "host:port" or an smtp:// / smtps:// address,
// sender REREVIRU_MELSURL, account REREVIRU_MELLOGU / REREVIRU_MELLOGP)
// and the client's SendMail share one core, SmtpSend. An account's password
// only travels over an encrypted connection and is never logged.
#pragma once
#include <functional>
#include <string>
#include <vector>

// One mail. Headers name the sender, the recipients and the copies, never
// the blind copies; a body holding "<head>" or "<div " is sent as HTML;
// each attachment is a file, sent under its base name.
struct TKwMail {
  std::string Server;
  // Replaces the port of Server when above 0.
  int Port = 0;
  std::string User, Password, Sender;
  std::vector<std::string> To, Cc, Bcc;
  std::string Subject, Body;
  std::vector<std::string> Attachments;
};
// 0 when sent; the transfer's error code otherwise, with its text in
// Error (an attachment that cannot be read is an error, nothing is sent).
int SmtpSend(const TKwMail& Mail, std::string& Error);

// The client's mail: To, Cc and Bcc are ";"-separated lists; a user or a
// password switches authentication on. 0 when sent, else the error code
// with its text in Error, also logged.
int SendMail(const std::string& Subject, const std::string& Body, const std::string& Server,
             const std::string& User, const std::string& Sender, const std::string& Password,
             const std::string& To, const std::string& Cc, const std::string& Bcc,
             const std::vector<std::string>& Attachments, int Port, std::string& Error);

// The account through which the program's own mails leave (the company's
// mail settings of the client): the server ("host", "host:port" or an
// smtp:// / smtps:// address), its port when above 0, the login and its
// password, the sender's address.
struct TKwMailAccount {
  std::string Server;
  int Port = 0;
  std::string User, Password, Sender;
};
// Fills Account for one mail, the password opened for it alone; false when
// the program has no account (the client sets it once its user's context
// is loaded).
extern std::function<bool(TKwMailAccount& Account)> CompanyMailAccountHook;

// Sends the job of the descriptor file (ReceiverUrl: ";"-separated
// addresses, Subject, Body escaped with Encode) and records the result in its Info6 and
// TransmitTry. 0 when sent, the transfer's error code otherwise; a
// descriptor outside the scheduler folder or unreadable answers -1 and is
// left alone.
int ProcessMail(const std::string& Descriptor);
