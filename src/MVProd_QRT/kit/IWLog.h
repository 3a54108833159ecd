// The web application's log: one line per event, with date, time and level,
// to standard error and, once set, to a file. Texts registered as secrets
// (the database connection string) are masked in every line, so that a
// driver message quoting them cannot leak them into the log.
#pragma once

#include <string>

namespace qrt {

// Appends to FileName from now on (standard error still gets every line).
void IWLogToFile(const std::string& FileName);

// Every later line shows "***" in place of Text (ignored when empty).
void IWLogSecret(const std::string& Text);

void IWLogInfo(const std::string& Text);
void IWLogError(const std::string& Text);

}  // namespace qrt
