// The script host's base: nothing but its virtual end.
#include "platform/report/ReportScript.h"

TfrxScriptHost::~TfrxScriptHost() = default;
