// The text of a PDF as pdftotext lays it out (File.txt beside it);
// "(pdftotext)" when the tool fails.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace tavtest {

inline std::string PdfText(const std::string& File) {
  const std::string out = File + ".txt";
  if (std::system(("pdftotext -layout '" + File + "' '" + out + "'").c_str()) != 0) return "(pdftotext)";
  std::ifstream in(out);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace tavtest
