// The HTTP calls of the runtime (libcurl): the bank's daily exchange
// rates and the sending of SMS through the gateway.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/rtl/DateUtils.h"

class TStringList;

// Both block the calling thread while they talk to the network, keep no
// shared state and may run on a worker thread. Addresses are settings
// (PAR_S): "TAUXCHANGE_URL", the folder of the bank's daily series files
// (default "https://" + "TAUXCHANGE_HOST" + "/fr/poli_mone/taux/telnomot/");
// "SMS_URL", the gateway's send page (default "https://" + "SMS_HOST" +
// "/smsmod/amsmodule.sendsms.v2.php"). Nothing of a request is logged.

// The 35 currencies, each "CODE/series" in the bank's series order.
extern const char* const TauxChangeCurrencies[35];
// One line per currency, in table order: code, ";" and the last line of its
// series file that is neither blank, nor marked ";ND", and reads as a date
// and a rate ("15/01/2024;1,0945"). A file without such a line adds
// nothing; a failed download (no answer, or an HTTP status other than 200)
// ends the list there.
std::unique_ptr<TStringList> GetTauxChange();

// The text of a gateway status (100..118; any other code gives
// "Erreur non répertoriée").
std::string SMSStatusText(int Code);
// Sends Message to the ";"-separated Phones (only digits and a leading "+"
// are kept of each) at SendDate (0: at once) and answers "name=value" lines
// that always hold Status and StatusText. Local checks give 110 (empty
// message), 111 (over 640 characters), 113 (a "+" inside a number), 114 (no
// number); 116 when the gateway cannot be reached, 117 when the request
// could not be written, 999 when the answer holds no usable Status. The
// pass code only travels over https (plain http is taken for a loopback
// address only); values are escaped for the XML document and the form.
std::unique_ptr<TStringList> SendSMS(std::string_view ClientCode, std::string_view PassCode,
                                     std::string_view Message, std::string_view Phones, TDateTime SendDate);
