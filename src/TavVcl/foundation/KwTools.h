// General tools of the runtime: parameter stores, text and number helpers,
// dates, files, encodings, translation and SQL text helpers.
// The unit is shared by several topics; each keeps to its own section.
#pragma once

#include <string>

// ---- unit start ----------------------------------------------------------

// ---- parameter stores and process records ----------------------------------

// ---- text and number helpers ----------------------------------------------

// ---- dates and times --------------------------------------------------------

// ---- files, folders and system services -----------------------------------

// ---- encodings ----------------------------------------------------------------

// ---- translation, choice, message and SQL text helpers --------------------

// ---- idle work and process launching ----------------------------------------
