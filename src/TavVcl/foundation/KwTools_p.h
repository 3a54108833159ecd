// Helpers shared by the sources of the general tools (KwText, KwNumbers,
// KwSystem, KwForms); not for use outside them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace KwToolsDetail {

inline std::string WithoutSpaces(std::string_view S) {
  std::string r;
  r.reserve(S.size());
  for (char c : S)
    if (c != ' ') r += c;
  return r;
}

inline bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

// Starts Program with Args, input from /dev/null, not waited for.
void Detach(const std::string& Program, std::vector<std::string> Args);

}  // namespace KwToolsDetail
