// What an office suite makes of the files we write: LibreOffice headless
// turns a file into PDF, pdftotext reads its text back and pdftoppm draws
// its first page. Tests skip when the tools are absent (scripts/setup.sh
// installs them).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace officetest {

inline bool ToolPresent(const char* name) {
  for (const char* dir : {"/usr/bin/", "/usr/local/bin/"})
    if (std::filesystem::exists(std::string(dir) + name)) return true;
  return false;
}

inline bool OfficePresent() { return ToolPresent("soffice") && ToolPresent("pdftotext") && ToolPresent("pdftoppm"); }

// Runs a command line made of test-owned paths; its exit status.
inline int Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// The PDF of File, in Dir; empty when the conversion failed.
inline std::string ToPdf(const std::string& File, const std::string& Dir) {
  std::string profile = "file://" + Dir + "/lo-profile";
  Run("LC_ALL=C.UTF-8 HOME='" + Dir + "' soffice --headless --norestore -env:UserInstallation=" + profile +
      " --convert-to pdf --outdir '" + Dir + "' '" + File + "'");
  std::string pdf = Dir + "/" + std::filesystem::path(File).stem().string() + ".pdf";
  return std::filesystem::exists(pdf) ? pdf : std::string();
}

inline std::string PdfText(const std::string& Pdf) {
  std::string txt = Pdf + ".txt";
  Run("pdftotext -layout '" + Pdf + "' '" + txt + "'");
  std::ifstream in(txt);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Draws the top of the first page of Pdf as Png.
inline bool PdfPicture(const std::string& Pdf, const std::string& Png) {
  std::string base = Png.substr(0, Png.size() - 4);
  return Run("pdftoppm -png -r 100 -f 1 -l 1 -x 0 -y 0 -W 827 -H 260 -singlefile '" + Pdf + "' '" + base + "'") == 0 &&
         std::filesystem::exists(Png);
}

}  // namespace officetest
