// Sending of fax jobs. There is no modem: a job goes to the program named
// by FaxSenderCommand, started without a shell as
//   <command> <dialled number> <descriptor path>
// whose exit code 0 means sent; its first output line explains a failure.
#pragma once
#include <string>

// Empty (the default): every fax fails finally.
extern std::string FaxSenderCommand;

// Answer of a failed fax that has attempts left.
constexpr int FaxRetry = 960;

// Sends the job of the descriptor file: 0 when sent; FaxRetry when the send
// failed and the attempts, this one included, are still below
// REREVIRU_FAXTRYC (TransmitTry counts them, Info6 is left empty); any other
// answer is a final failure recorded in Info6. A descriptor outside the
// scheduler folder or unreadable answers -1 and is left alone.
int ProcessFax(const std::string& Descriptor);

// The number to dial: a leading "+" becomes REREVIRU_FAXINTL, then
// REREVIRU_FAXPREF goes in front.
std::string FaxDialNumber(const std::string& Tel);
