// The web application's ini file, read whole: sections and keys compare
// without regard to case (as the Windows profile functions do), values are
// the text after "=" without surrounding blanks. A file that is not valid
// UTF-8 is read as Windows-1252. A missing file reads as empty.
#pragma once

#include <map>
#include <string>

namespace qrt {

// ASCII upper case, and the text without its surrounding blanks (spaces,
// tabs, CR): the comparisons of keys and options.
std::string QrtUpper(std::string Text);
std::string QrtTrim(const std::string& Text);
// Path with the extension of its file name replaced by Extension (".INI"),
// or Extension added when the name has none.
std::string QrtChangeExt(const std::string& Path, const std::string& Extension);

// UTF-8 checked; Windows-1252 to UTF-8 and back (a character the code page
// lacks becomes "?").
bool ValidUtf8(const std::string& S);
std::string FromWindows1252(const std::string& S);
std::string ToWindows1252(const std::string& S);
// The code point of the UTF-8 character at I, I moved past it; U+FFFD for
// a byte that begins none.
unsigned Utf8Suivant(const std::string& S, size_t& I);

class TQrtIni {
 public:
  explicit TQrtIni(const std::string& FileName);
  bool Exists() const { return FExists; }
  std::string ReadString(const std::string& Section, const std::string& Key, const std::string& Default) const;
  // A whole number from Min to Max, Default when the key is absent or
  // empty; raises std::invalid_argument naming the key otherwise.
  int ReadInteger(const std::string& Section, const std::string& Key, int Default, int Min, int Max) const;

 private:
  bool FExists = false;
  std::map<std::string, std::string> FValues;  // "SECTION\nKEY" in upper case -> value
};

}  // namespace qrt
