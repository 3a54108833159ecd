// The dictionary's old file format (".tav"), read so that old objects can
// be listed, read and rewritten in the line format (docs/dictionary.md).
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct TKwDicoHeader;

inline constexpr const char* KW_DICO_TAV_EXT = ".tav";

// The items of an old file: each is closed by "~"; "&~" stands for a "~"
// and "&&" for an "&" inside an item; one line break right after a
// closing "~" separates items; a line break inside an item reads as CR LF.
// Text that is not valid UTF-8 is read as Windows-1252. Raises EKwDicoError
// when text other than blanks follows the last "~" (a cut file).
std::vector<std::string> DicoTavTextToItems(std::string_view Text);

// An old object: item 0 is its name, item i (i >= 1) its info i; info 0
// stays empty. The header's other fields are left as they are. Raises
// EKwDicoError for a damaged file or an empty name.
void DicoTavTextToObject(std::string_view Text, TKwDicoHeader& Header, std::vector<std::string>& Infos);
