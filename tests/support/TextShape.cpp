#include "TextShape.h"

#include <cctype>

namespace tavtest {

bool MatchesShape(std::string_view text, std::string_view shape) {
  size_t i = 0;
  for (size_t s = 0; s < shape.size(); ++s, ++i) {
    const char p = shape[s];
    if (p == '*' && s + 1 == shape.size()) return true;
    if (i >= text.size()) return false;
    const char c = text[i];
    bool ok;
    switch (p) {
      case '#': ok = c >= '0' && c <= '9'; break;
      case '%': ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); break;
      case '?': ok = true; break;
      default: ok = c == p;
    }
    if (!ok) return false;
  }
  return i == text.size();
}

std::string WordAfter(std::string_view text, std::string_view label) {
  const size_t at = text.find(label);
  if (at == std::string_view::npos) return std::string();
  const size_t from = at + label.size();
  size_t to = from;
  while (to < text.size() && !std::isspace(static_cast<unsigned char>(text[to]))) ++to;
  return std::string(text.substr(from, to - from));
}

}  // namespace tavtest
