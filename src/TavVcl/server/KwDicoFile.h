// The dictionary's text files (docs/dictionary.md): the line format of an
// object file, the fields of the column and index records, and atomic
// writes.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

struct TKwDicoHeader;

// Infos are numbered 00 to 99.
inline constexpr int KW_DICO_MAXINFOS = 100;
// Extension of an object file.
inline constexpr const char* KW_DICO_EXT = ".hv";

// Infos as lines "[NN]text" (CR LF ends each line); an info with line
// breaks takes one line per part, all with its index. Every info is
// written, so the count (last index + 1) comes back.
std::string DicoInfosToText(const std::vector<std::string>& Infos);
// The inverse: lines with the same index join with CR LF. A line that is
// not "[NN]..." raises EKwDicoError naming its number.
std::vector<std::string> DicoTextToInfos(std::string_view Text);

// A whole object file: header lines "[Hx]" first, the infos, then the end
// line "[HE]" with the number of info lines. Reading raises EKwDicoError for a
// damaged file, a missing end line (a truncated file) included.
std::string DicoObjectToText(const TKwDicoHeader& Header, const std::vector<std::string>& Infos);
void DicoTextToObject(std::string_view Text, TKwDicoHeader& Header, std::vector<std::string>& Infos);

// Record fields separated by character 3, each escaped so that it holds no
// line break nor separator ("&&", "&d" CR, "&a" LF, "&t" character 3, "&p"
// ";").
std::string JoinDicoFields(std::initializer_list<std::string> Fields);
std::string JoinDicoFields(const std::vector<std::string>& Fields);
std::vector<std::string> SplitDicoFields(std::string_view Line);
// Text split at CR LF (a lone CR or LF also ends a line).
std::vector<std::string> SplitDicoLines(std::string_view Text);

// One line of the system index: the header's fields.
std::string DicoHeaderToLine(const TKwDicoHeader& Header);
// False when the line is not a valid header.
bool DicoLineToHeader(std::string_view Line, TKwDicoHeader& Header);

// Writes Content to a temporary file beside FileName, readable and
// writable by its owner alone (0600, whatever the umask), flushes it to
// disk and renames it over FileName; raises EKwDicoError on failure,
// leaving any previous file as it was.
void WriteFileAtomic(const std::string& FileName, std::string_view Content);
// The file's content; raises EKwDicoError when it cannot be read.
std::string ReadFileText(const std::string& FileName);
