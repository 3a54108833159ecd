// Helpers of the builder's tests: whole files written and read as bytes.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace buildertest {

inline void WriteFile(const std::string& Name, const std::string& Text) {
  std::ofstream(Name, std::ios::binary) << Text;
}

inline std::string ReadFile(const std::string& Name) {
  std::ifstream in(Name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace buildertest
