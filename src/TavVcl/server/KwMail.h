// Sending of mail jobs over SMTP: server REREVIRU_MELRURL ("host",
// "host:port" or an smtp:// / smtps:// address), sender REREVIRU_MELSURL,
// account REREVIRU_MELLOGU / REREVIRU_MELLOGP.
#pragma once
#include <string>

// Sends the job of the descriptor file (ReceiverUrl: ";"-separated
// addresses, Subject, Body escaped with Encode) and records the result in its Info6 and
// TransmitTry. 0 when sent, the transfer's error code otherwise; a
// descriptor outside the scheduler folder or unreadable answers -1 and is
// left alone.
int ProcessMail(const std::string& Descriptor);
