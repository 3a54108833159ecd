// Mail and fax of the report package's previews (the engine's
// frxSendHook, set when the package loads): a mail leaves at once as an
// SMTP message through the company's mail account, the report's PDF and
// the MailJoin files attached; a fax becomes, per number, a fax job of the
// server's scheduler carrying the PDF, which the server's fax sender sends.
#pragma once

#include <string>

struct TfrxSendRequest;

// True when sent (mail) or queued (fax); else false with the reason.
bool FrSendReport(const TfrxSendRequest& Request, std::string& Error);
