// Shape checks of generated text (log lines, file names, statements with a
// date or a stamp inside) without std::regex, which triples a unit's
// compile time.
#pragma once

#include <string>
#include <string_view>

namespace tavtest {

// Whether text has the given shape, character for character: '#' is a
// decimal digit, '%' an upper-case hexadecimal digit, '?' any one byte, a
// final '*' any rest (possibly empty); every other character stands for
// itself.
bool MatchesShape(std::string_view text, std::string_view shape);

// The run of non-blank characters that follows the first occurrence of
// label in text; empty when label is absent or followed by a blank.
std::string WordAfter(std::string_view text, std::string_view label);

}  // namespace tavtest
