// The automatic run of a client started with LctAuto and LctParam: the
// batch treatments of the list run in order without a user, each one
// logged in "LctAuto.log" of the user's data folder, the log mailed to the
// company's addresses at the end; the post-login step "AutoRun" calls it
// and the set-up then ends the program.
#pragma once

#include <string>

// Runs the treatments of Treatments ("|"-separated; "CBN",
// "PURGEARTICLE", "VERIFSTOCK", "ZAT_IMPORT" compared without case, any
// other skipped without a line) with the "|"-separated Name=Value items of
// Params (FIC, SEP, LIGDEB, CYCLELIBERATION, ARCHIVE of "ZAT_IMPORT"),
// logs "Fin trait auto" and, when SOC_MAILSMTP is set, mails the log. An
// error raised by a treatment ends the run there. Always true.
bool RunAutoLaunch(const std::string& Treatments, const std::string& Params);
// "LctAuto.log" of the user's data folder.
std::string AutoLaunchLogFile();
