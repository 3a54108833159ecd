// Ini files: "[Section]" headers and "Key=Value" lines. Sections and keys
// are found without regard to case, the first match wins; blanks around
// names and values are dropped; lines starting with ';' or '#' are
// comments. A write rewrites one line (or adds one at the end of its
// section) and keeps every other line, comment and blank line in place.
// Files are read as UTF-8 or, failing that, Windows-1252, and written as
// UTF-8 with CR LF.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/rtl/Classes.h"

using TDateTime = double;  // as in DateUtils.h

class TIniLines;

class TCustomIniFile : public TObject {
public:
  explicit TCustomIniFile(std::string FileName);
  ~TCustomIniFile() override;
  const std::string& FileName() const { return FFileName; }

  virtual std::string ReadString(std::string_view Section, std::string_view Ident,
                                 std::string_view Default) = 0;
  // Section, key and value may not hold a line break, the key no '=' and
  // the section no ']': such a write raises EIniFileException.
  virtual void WriteString(std::string_view Section, std::string_view Ident, std::string_view Value) = 0;
  // Keys of the section in file order, each once. The target list is
  // cleared first (likewise below).
  virtual void ReadSection(std::string_view Section, TStrings& Strings) = 0;
  virtual void ReadSections(TStrings& Strings) = 0;
  // "Key=Value" for each key of the section, with the value ReadString gives.
  virtual void ReadSectionValues(std::string_view Section, TStrings& Strings) = 0;
  // Removes every section of that name with its keys and comments.
  virtual void EraseSection(std::string_view Section) = 0;
  // Removes the key's lines from the section.
  virtual void DeleteKey(std::string_view Section, std::string_view Ident) = 0;
  virtual void UpdateFile() = 0;

  virtual bool SectionExists(std::string_view Section);
  virtual bool ValueExists(std::string_view Section, std::string_view Ident);

  // Decimal or "0x"/"$" hexadecimal; anything else gives Default.
  int ReadInteger(std::string_view Section, std::string_view Ident, int Default);
  void WriteInteger(std::string_view Section, std::string_view Ident, int Value);
  // A number, non-zero meaning true; written "1" or "0".
  bool ReadBool(std::string_view Section, std::string_view Ident, bool Default);
  void WriteBool(std::string_view Section, std::string_view Ident, bool Value);
  // '.' as decimal separator; unreadable text gives Default.
  double ReadFloat(std::string_view Section, std::string_view Ident, double Default);
  void WriteFloat(std::string_view Section, std::string_view Ident, double Value);
  // Dates and date-times in the text forms of DateToStr and DateTimeToStr
  // (the process-wide date settings); unreadable text gives Default.
  TDateTime ReadDate(std::string_view Section, std::string_view Ident, TDateTime Default);
  void WriteDate(std::string_view Section, std::string_view Ident, TDateTime Value);
  TDateTime ReadDateTime(std::string_view Section, std::string_view Ident, TDateTime Default);
  void WriteDateTime(std::string_view Section, std::string_view Ident, TDateTime Value);

private:
  std::string FFileName;
};

// The two ini files below: their operations on the file's lines.
class TLinesIniFile : public TCustomIniFile {
public:
  ~TLinesIniFile() override;
  std::string ReadString(std::string_view Section, std::string_view Ident, std::string_view Default) override;
  void WriteString(std::string_view Section, std::string_view Ident, std::string_view Value) override;
  void ReadSection(std::string_view Section, TStrings& Strings) override;
  void ReadSections(TStrings& Strings) override;
  void ReadSectionValues(std::string_view Section, TStrings& Strings) override;
  void EraseSection(std::string_view Section) override;
  void DeleteKey(std::string_view Section, std::string_view Ident) override;

protected:
  TLinesIniFile(std::string FileName, bool UnquoteValues);
  // The lines as they are now.
  virtual const TIniLines& Current() = 0;
  // Runs Change on the lines; it answers whether it changed them.
  virtual void Modify(const std::function<bool(TIniLines&)>& Change) = 0;
  // Read and write the file (no locking here). Reading a missing file
  // gives no lines; one that cannot be read raises EFOpenError.
  void LoadLines();
  void SaveLines();
  std::unique_ptr<TIniLines> FLines;

private:
  bool FUnquoteValues;
};

// Reads and writes the file at every call: other programs' changes are
// seen at once, and every write reaches the disk before it returns
// (failures raise EIniFileException). A read takes a shared lock on the
// file, a read-modify-write an exclusive one (flock), so that concurrent
// writers lose nothing and readers never see a half-written file. A value enclosed in a pair of
// double or single quotes is read without them.
class TIniFile : public TLinesIniFile {
public:
  explicit TIniFile(std::string FileName);
  ~TIniFile() override;
  // Nothing is held back: a no-op.
  void UpdateFile() override;

protected:
  const TIniLines& Current() override;
  void Modify(const std::function<bool(TIniLines&)>& Change) override;
};

// Reads the file once at creation (a missing file gives an empty one; one
// that cannot be read raises EFOpenError) and keeps changes in memory
// until UpdateFile writes them (under the same locks as TIniFile).
class TMemIniFile : public TLinesIniFile {
public:
  explicit TMemIniFile(std::string FileName);
  ~TMemIniFile() override;
  // Writes every line to the file; raises EFCreateError when it cannot.
  void UpdateFile() override;

protected:
  const TIniLines& Current() override;
  void Modify(const std::function<bool(TIniLines&)>& Change) override;
};
