// The text files of the import screens: a file loaded into lines (ended by
// CR LF, LF or CR; a file that is not valid UTF-8 read as Windows-1252),
// a line split into trimmed fields at the separator, numbers read with "."
// decimals, and the run of one import: its log, its all-correct flag and
// the pause of its writing cycle.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The lines of Text; a final line end adds no empty line.
std::vector<std::string> SplitImportLines(std::string_view Text);
// The fields of Line cut at every Separator, each trimmed of characters of
// codes 9 to 32; a line made only of such characters gives no field. A
// separator at the end gives a last, empty field.
std::vector<std::string> SplitImportFields(std::string_view Line, char Separator);
// False when no file exists at Path; otherwise Lines holds its lines as
// UTF-8.
bool LoadImportFile(const std::string& Path, std::vector<std::string>& Lines);
// A decimal with "." as separator, or a whole number with an optional
// sign; 0 for anything else.
double ImportDecimal(const std::string& Field);
int64_t ImportWhole(const std::string& Field);

// What an import screen passes to an import: the file, the separator, the
// title-line flag, the writing cycle, where the log goes and what lets the
// user interface breathe at each cycle.
struct TImportRun {
  std::string Path;
  char Separator = ';';
  bool Title = false;
  int Cycle = 5000;
  std::function<void(const std::string&)> Log;
  std::function<void()> Pump;

  // Appends Line to the log; an error line clears Correct.
  void Write(const std::string& Line, bool Error = false);
  bool Correct = true;
};

class TKwCustomQuery;
// A record of Table inserted with the columns Set gives; its new key
// (column Key). A record the server refuses raises.
int64_t ImportInsertRow(const char* Table, const char* Key, const std::function<void(TKwCustomQuery&)>& Set);

// The cycle of CYC_FREE: Value, or 5000 for 0 or less.
int ImportCycle(int64_t Value);
