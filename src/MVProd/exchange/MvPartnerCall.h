// The call format of the interface with the commercial-management product
// (the partner): one dispatcher, MvCall, that hands a call text to the
// partner function of a name; the readers of call texts (Name=Value items
// joined by "~") and of return texts ("RET=OK" or "RET=NO", then items
// joined by "|"); the masking of the partner's password in any text that
// is logged, traced or shown. The qualified names through which the
// production session reaches the partner's tables (PartnerTable) are the
// shell's, which names the partner's users at login too.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "MVProd/shell/MvContext.h"  // PartnerTable, PartnerDatabase
#include "TavVcl/foundation/KwSqlText.h"

// Items of a text split at Separator, each trimmed, read by name without
// regard to case: the first item of a name wins, a missing one is empty.
// An item without "=" has an empty value; empty items are ignored.
class TMvPartnerItems {
 public:
  TMvPartnerItems(std::string_view Text, char Separator);
  std::string Value(std::string_view Name) const;
  bool Has(std::string_view Name) const;

 private:
  std::vector<std::pair<std::string, std::string>> FItems;
};
// A call text ("Table=ART~Purge=P").
inline TMvPartnerItems CallItems(std::string_view Text) { return TMvPartnerItems(Text, '~'); }
// A return text ("RET=OK|LocIdDef=4"); RET in ReturnOk.
inline TMvPartnerItems ReturnItems(std::string_view Text) { return TMvPartnerItems(Text, '|'); }
// The return text's RET is "OK".
bool ReturnOk(std::string_view Text);

// The codes of a list item ("ACH|OFD", "ART|AFF"): split at "|", trimmed,
// empty ones left out, in the order written.
std::vector<std::string> PartnerCodes(std::string_view Text);

// The connection string of the partner database, from the string
// parameters MVPROVIDER, MVUSERNAME, MVPASSWORD, MVDATABASENAME and
// MVSERVERNAME: "Provider=...|Persist Security Info=true|User ID=...|
// Password=...|Initial Catalog=...|Data Source=...|".
std::string PartnerConnectString();
// Text with every password of the partner replaced by "****": the value of
// each "Password=" item (up to "|", "~", ";" or the end) and any other
// occurrence of MVPASSWORD. What goes to a log, a trace, a box or a column
// passes through here.
std::string MaskPartnerSecret(std::string_view Text);

// A partner function: reads the call text, writes the return text.
using TMvPartnerFunction = std::function<void(const std::string& Params, std::string& Result)>;
// The names of the dispatch table, in the order they are compared:
// MV_Import, MV_Export, TestConnexion, ExistBaseVesk, EXISTUSERVESK,
// MV_Verif, MV_StatPce, MV_Purge.
const std::vector<std::string>& PartnerFunctionNames();
// Installs the operation of a name of the dispatch table (compared
// without case); an unknown name raises. Returns the operation it
// replaces, so that a test can put it back.
TMvPartnerFunction SetPartnerFunction(const std::string& Name, TMvPartnerFunction Function);

// Calls the partner function Name with Params and returns its return text,
// Result being the text the caller passes in. A name whose first three
// characters are exactly "MV_" gets the prefix "Projet=<MVDATABASENAME>~
// ConnectString=<connection string>~Separat=<SEPARAT>~" before Params. The
// first entry whose name equals Name without regard to case runs; with no
// entry, or an entry whose operation is not installed, Result comes back
// as passed. Calls run on the calling thread, one at a time.
std::string MvCall(const std::string& Name, const std::string& Params, std::string Result = {});
