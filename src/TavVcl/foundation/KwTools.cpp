#include "TavVcl/foundation/KwTools.h"

// ---- unit start ----------------------------------------------------------

// ---- parameter stores and process records ----------------------------------

// ---- text and number helpers ----------------------------------------------

// ---- dates and times --------------------------------------------------------

// ---- files, folders and system services -----------------------------------

// ---- encodings ----------------------------------------------------------------

// ---- translation, choice, message and SQL text helpers --------------------

// ---- idle work and process launching ----------------------------------------
