// The general tools of the runtime, one header for the topics that need no
// GUI: parameter stores, text, numbers, dates, SQL-related helpers, files
// and system services, encodings, translation and messages, idle work and
// processes. The GUI topics (KwForms.h, KwGraphics.h) and the HTTP calls
// (KwHttp.h) are included directly by their users.
#pragma once

#include "TavVcl/foundation/KwDates.h"
#include "TavVcl/foundation/KwEncoding.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwProcesses.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/foundation/KwSystem.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/foundation/KwTranslate.h"
