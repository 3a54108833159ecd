// Workbooks as files: sheets of cells with values, formulas and formats,
// merged ranges and column widths, written as .xlsx and read back from
// .xlsx. The running spreadsheet application is a process-wide list of the
// open workbooks with its options (visible, alerts, version).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variants.h"

// A workbook or document that cannot be read, written or addressed.
TAV_DECLARE_EXCEPTION(EOfficeError, Exception)

enum class TCellAlign { Default, Left, Center, Right };
enum class TBorderWeight { None, Hairline, Thin, Medium, Thick };
// Border sides, in the order of TCellStyle::Borders.
enum TCellSide { csLeft, csTop, csRight, csBottom };

// Colours are 0x00BBGGRR; -1 is the automatic colour (none set).
struct TCellFont {
  std::string Name;
  double Size = 0;  // points; 0: the default
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  int32_t Color = -1;
  bool operator==(const TCellFont&) const = default;
};

struct TCellStyle {
  std::string NumberFormat;  // Excel's format code with "." as decimal mark; empty: General
  TCellFont Font;
  int32_t Fill = -1;  // solid background
  TCellAlign Align = TCellAlign::Default;
  std::array<TBorderWeight, 4> Borders{TBorderWeight::None, TBorderWeight::None, TBorderWeight::None,
                                       TBorderWeight::None};
  bool operator==(const TCellStyle&) const = default;
};

struct TCell {
  Variant Value;        // Empty, a number, a Boolean, a date or a text
  std::string Formula;  // without its leading "=" when set
  TCellStyle Style;
};

// A block of cells, 0-based and inclusive.
struct TCellRect {
  int Row1 = 0, Col1 = 0, Row2 = 0, Col2 = 0;
  bool operator==(const TCellRect&) const = default;
  bool Intersects(const TCellRect& o) const {
    return Row1 <= o.Row2 && o.Row1 <= Row2 && Col1 <= o.Col2 && o.Col1 <= Col2;
  }
};

// "B3" or "A1:C4" (case ignored, "$" allowed) into a block; false when the
// text is no such reference (columns up to XFD, rows up to 1048576).
bool ParseCellRange(const std::string& Address, TCellRect& Rect);
// The A1 reference of a 1-based column and row: A..Z, AA..ZZ, AAA...
std::string CellReference(int Col, int Row);

// A number format in the French notation of the application (decimal
// mark ",", digit grouping " ") into the file's notation ("." and ",") and
// back; quoted texts and escaped characters are kept.
std::string NumberFormatFromLocal(const std::string& Code);
std::string NumberFormatToLocal(const std::string& Code);

class TWorksheet {
public:
  explicit TWorksheet(std::string AName) : Name(std::move(AName)) {}
  std::string Name;
  // Cells by (row, column), 0-based.
  std::map<std::pair<int, int>, TCell> Cells;
  std::vector<TCellRect> Merged;
  std::map<int, double> ColumnWidths;  // column -> width in characters
  // The drawing (charts, pictures) of the file it was read from, as a part
  // name of its workbook's KeptParts; empty when none.
  std::string Drawing;

  TCell& At(int Row, int Col) { return Cells[{Row, Col}]; }
  const TCell* Find(int Row, int Col) const;
  // Merges the block (merged blocks that it meets are dropped first).
  void Merge(const TCellRect& Rect);
  // Drops every merged block that meets Rect.
  void UnMerge(const TCellRect& Rect);
};

class TWorkbook {
public:
  TWorkbook();
  ~TWorkbook();
  // The file it was read from or last saved to; empty for a new workbook.
  std::string FileName;
  // Shown name: the file's name, or "ClasseurN" for a new one.
  std::string Name;
  std::vector<std::unique_ptr<TWorksheet>> Sheets;
  int ActiveSheet = 0;
  // Parts of the file it was read from that this layer does not model
  // (drawings, charts, their media and links), with their content types:
  // written back unchanged, each sheet's Drawing linked again, on save.
  struct TKeptPart {
    std::string Name, Bytes, ContentType;
  };
  std::vector<TKeptPart> KeptParts;

  TWorksheet* Sheet(int Index) const { return Sheets.at(Index).get(); }
  // The sheet of that name, case ignored; null when none.
  TWorksheet* FindSheet(const std::string& AName) const;
  // A sheet after the others ("FeuilN" when the name is empty); raises
  // EOfficeError when the name is taken or not allowed in a workbook.
  TWorksheet* AddSheet(std::string AName = "");
  // Raises EOfficeError for the last sheet: a workbook keeps one.
  void DeleteSheet(int Index);

  // Writes FileName as .xlsx; raises EOfficeError without a file name.
  void Save();
  // Writes the workbook to Path (.xlsx whatever the extension; the caller
  // checks the format) through a temporary file renamed into place, so a
  // failed write leaves an existing file whole.
  void SaveAs(const std::string& Path);
  // Reads an .xlsx file: sheets, values, formulas, formats, merged ranges,
  // column widths, and the sheets' drawings kept as they are. Raises EOfficeError for a missing or bad file.
  static std::unique_ptr<TWorkbook> Load(const std::string& Path);
};

// The first sheet of a workbook file, values only: an .xls file (the binary
// format, told by its content) or an .xlsx one. Raises EOfficeError for a
// missing or bad file. Nothing in the file is run.
std::unique_ptr<TWorksheet> ReadFirstSheet(const std::string& Path);

// The spreadsheet application of the process: started by the first who
// asks, found by the next ones, ended by Quit. An ended application stays
// a valid object (Ended) for those who still hold it.
class TWorkbookApp {
public:
  // The running application, null when none.
  static TWorkbookApp* Running();
  // A new application; it becomes the running one when none is.
  static TWorkbookApp* Start();
  // Closes every workbook without saving and ends this application.
  void Quit();

  bool Ended = false;
  bool Visible = false;
  bool ScreenUpdating = true;
  bool DisplayAlerts = true;
  std::string Version = "16.0";
  std::vector<std::unique_ptr<TWorkbook>> Workbooks;
  TWorkbook* ActiveWorkbook = nullptr;

  TWorkbook* Add();
  // Reads the file and makes it the active workbook (the open one when that
  // file is open already).
  TWorkbook* Open(const std::string& Path);
  void Close(TWorkbook* Workbook);

private:
  TWorkbookApp() = default;
  int FNewCount = 0;
};
