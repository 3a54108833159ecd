// A text cut into the items between its separators.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The items of Text between its Separators, the empty ones included: one
// empty item for an empty text, a last empty one after a final Separator.
inline std::vector<std::string> SplitOn(std::string_view Text, char Separator) {
  std::vector<std::string> items;
  for (size_t start = 0;;) {
    const size_t end = Text.find(Separator, start);
    items.emplace_back(Text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return items;
    start = end + 1;
  }
}
