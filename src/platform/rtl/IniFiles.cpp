#include "platform/rtl/IniFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

// The lines of an ini file, kept as written, with the lookups on them.
class TIniLines {
public:
  TStringList Lines;

  enum Kind { lkOther, lkBlank, lkComment, lkSection, lkKey };
  struct TLine {
    Kind LineKind = lkOther;
    std::string Name;   // section or key
    std::string Value;  // key lines
  };

  TLine Parse(int Index) const {
    TLine line;
    std::string text = Trim(Lines.Get(Index));
    if (text.empty()) {
      line.LineKind = lkBlank;
    } else if (text[0] == ';' || text[0] == '#') {
      line.LineKind = lkComment;
    } else if (text[0] == '[') {
      line.LineKind = lkSection;
      size_t close = text.find(']');
      line.Name = Trim(text.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    } else if (size_t sep = text.find('='); sep != std::string::npos) {
      line.LineKind = lkKey;
      line.Name = Trim(text.substr(0, sep));
      line.Value = Trim(text.substr(sep + 1));
    }
    return line;
  }

  // Header line of the first section named Section from line From on, or -1.
  int FindSection(std::string_view Section, int From = 0) const {
    for (int i = From; i < Lines.Count(); ++i) {
      TLine line = Parse(i);
      if (line.LineKind == lkSection && AnsiSameText(line.Name, Section)) return i;
    }
    return -1;
  }

  // The line after the section that starts at Header.
  int SectionEnd(int Header) const {
    int i = Header + 1;
    while (i < Lines.Count() && Parse(i).LineKind != lkSection) ++i;
    return i;
  }

  int FindKey(int Header, std::string_view Ident) const {
    if (Header < 0) return -1;
    for (int i = Header + 1, end = SectionEnd(Header); i < end; ++i) {
      TLine line = Parse(i);
      if (line.LineKind == lkKey && AnsiSameText(line.Name, Ident)) return i;
    }
    return -1;
  }

  bool Read(std::string_view Section, std::string_view Ident, std::string& Value) const {
    int key = FindKey(FindSection(Section), Ident);
    if (key < 0) return false;
    Value = Parse(key).Value;
    return true;
  }

  void Write(std::string_view Section, std::string_view Ident, std::string_view Value) {
    std::string text = std::string(Ident) + "=" + std::string(Value);
    int header = FindSection(Section);
    if (header < 0) {
      if (Lines.Count() > 0 && Parse(Lines.Count() - 1).LineKind != lkBlank) Lines.Add("");
      Lines.Add("[" + std::string(Section) + "]");
      Lines.Add(text);
      return;
    }
    int key = FindKey(header, Ident);
    if (key >= 0) {
      Lines.Put(key, text);
      return;
    }
    // After the section's last line that is not blank.
    int at = SectionEnd(header);
    while (at - 1 > header && Parse(at - 1).LineKind == lkBlank) --at;
    Lines.Insert(at, text);
  }

  // Keys of the first section named Section, each once, with their values.
  std::vector<TLine> Keys(std::string_view Section) const {
    std::vector<TLine> keys;
    int header = FindSection(Section);
    if (header < 0) return keys;
    for (int i = header + 1, end = SectionEnd(header); i < end; ++i) {
      TLine line = Parse(i);
      if (line.LineKind != lkKey) continue;
      bool seen = false;
      for (const TLine& k : keys) seen = seen || AnsiSameText(k.Name, line.Name);
      if (!seen) keys.push_back(std::move(line));
    }
    return keys;
  }

  // Fills Strings with the keys, or with "Key=Value" lines when WithValues.
  void KeysTo(std::string_view Section, TStrings& Strings, bool WithValues, bool Unquote) const {
    std::vector<std::string> items;
    for (const TLine& key : Keys(Section))
      items.push_back(WithValues ? key.Name + "=" + (Unquote ? Unquoted(key.Value) : key.Value) : key.Name);
    Fill(Strings, items);
  }

  void SectionsTo(TStrings& Strings) const {
    TStringList names;  // ignores case, like the lookups
    for (int i = 0; i < Lines.Count(); ++i) {
      TLine line = Parse(i);
      if (line.LineKind == lkSection && names.IndexOf(line.Name) < 0) names.Add(line.Name);
    }
    std::vector<std::string> items;
    for (int i = 0; i < names.Count(); ++i) items.push_back(names[i]);
    Fill(Strings, items);
  }

  // A value enclosed in a pair of double or single quotes loses them.
  static std::string Unquoted(std::string value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
      value.pop_back();
      value.erase(0, 1);
    }
    return value;
  }

  static void Fill(TStrings& Strings, const std::vector<std::string>& items) {
    Strings.BeginUpdate();
    try {
      Strings.Clear();
      for (const std::string& item : items) Strings.Add(item);
    } catch (...) {
      Strings.EndUpdate();
      throw;
    }
    Strings.EndUpdate();
  }

  void EraseSection(std::string_view Section) {
    for (int header = FindSection(Section); header >= 0; header = FindSection(Section, header)) {
      // The header through the section's last key or other line; trailing
      // comments and blanks usually introduce the next section and stay.
      int last = header;
      for (int i = header + 1, end = SectionEnd(header); i < end; ++i) {
        Kind kind = Parse(i).LineKind;
        if (kind == lkKey || kind == lkOther) last = i;
      }
      for (int i = last; i >= header; --i) Lines.Delete(i);
      // Do not leave two blank lines where the section was, nor blank
      // lines at the end of the file.
      while (header < Lines.Count() && Parse(header).LineKind == lkBlank &&
             (header == 0 || Parse(header - 1).LineKind == lkBlank))
        Lines.Delete(header);
      while (header == Lines.Count() && header > 0 && Parse(header - 1).LineKind == lkBlank) Lines.Delete(--header);
    }
  }

  void DeleteKey(std::string_view Section, std::string_view Ident) {
    int header = FindSection(Section);
    for (int key = FindKey(header, Ident); key >= 0; key = FindKey(header, Ident)) Lines.Delete(key);
  }
};

namespace {

void CheckWritable(std::string_view Section, std::string_view Ident, std::string_view Value) {
  auto hasBreak = [](std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; };
  if (hasBreak(Section) || hasBreak(Ident) || hasBreak(Value))
    throw EIniFileException("Line break in ini file entry [" + std::string(Section) + "] " + std::string(Ident));
  if (Ident.empty() || Ident.find('=') != std::string_view::npos)
    throw EIniFileException("Invalid ini file key \"" + std::string(Ident) + "\"");
  if (Section.find(']') != std::string_view::npos)
    throw EIniFileException("Invalid ini file section \"" + std::string(Section) + "\"");
}

// An advisory lock on the ini file for the length of one operation; a
// file that cannot be opened is not locked (the operation then reports).
// The exclusive form creates a missing file so that writers meet on it.
class TIniFileLock {
public:
  TIniFileLock(const std::string& path, bool exclusive) : FPath(path) {
    if (path.empty()) return;
    FHandle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (FHandle < 0 && errno == ENOENT && exclusive) {
      FHandle = ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      FCreated = FHandle >= 0;
      if (FHandle < 0 && errno == EEXIST) FHandle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (FHandle >= 0)
      while (::flock(FHandle, exclusive ? LOCK_EX : LOCK_SH) != 0 && errno == EINTR) {
      }
  }
  ~TIniFileLock() {
    if (FHandle >= 0) ::close(FHandle);
  }
  TIniFileLock(const TIniFileLock&) = delete;
  TIniFileLock& operator=(const TIniFileLock&) = delete;
  // Removes the file the lock created when nothing was written to it.
  void DropCreatedFile() {
    if (FCreated) ::unlink(FPath.c_str());
    FCreated = false;
  }

private:
  std::string FPath;
  int FHandle = -1;
  bool FCreated = false;
};

}  // namespace

// ---- TCustomIniFile ----------------------------------------------------

TCustomIniFile::TCustomIniFile(std::string FileName) : FFileName(std::move(FileName)) {}
TCustomIniFile::~TCustomIniFile() = default;

bool TCustomIniFile::SectionExists(std::string_view Section) {
  TStringList sections;
  ReadSections(sections);
  return sections.IndexOf(Section) >= 0;
}

bool TCustomIniFile::ValueExists(std::string_view Section, std::string_view Ident) {
  TStringList keys;
  ReadSection(Section, keys);
  return keys.IndexOf(Ident) >= 0;
}

int TCustomIniFile::ReadInteger(std::string_view Section, std::string_view Ident, int Default) {
  return StrToIntDef(ReadString(Section, Ident, ""), Default);
}

void TCustomIniFile::WriteInteger(std::string_view Section, std::string_view Ident, int Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

bool TCustomIniFile::ReadBool(std::string_view Section, std::string_view Ident, bool Default) {
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(std::string_view Section, std::string_view Ident, bool Value) {
  WriteString(Section, Ident, Value ? "1" : "0");
}

double TCustomIniFile::ReadFloat(std::string_view Section, std::string_view Ident, double Default) {
  double value;
  return TryStrToFloat(ReadString(Section, Ident, ""), value) ? value : Default;
}

void TCustomIniFile::WriteFloat(std::string_view Section, std::string_view Ident, double Value) {
  WriteString(Section, Ident, FloatToStr(Value));
}

TDateTime TCustomIniFile::ReadDate(std::string_view Section, std::string_view Ident, TDateTime Default) {
  TDateTime value;
  return TryStrToDate(ReadString(Section, Ident, ""), value) ? value : Default;
}

void TCustomIniFile::WriteDate(std::string_view Section, std::string_view Ident, TDateTime Value) {
  WriteString(Section, Ident, DateToStr(Value));
}

TDateTime TCustomIniFile::ReadDateTime(std::string_view Section, std::string_view Ident, TDateTime Default) {
  TDateTime value;
  return TryStrToDateTime(ReadString(Section, Ident, ""), value) ? value : Default;
}

void TCustomIniFile::WriteDateTime(std::string_view Section, std::string_view Ident, TDateTime Value) {
  WriteString(Section, Ident, DateTimeToStr(Value));
}

// ---- TLinesIniFile -----------------------------------------------------

TLinesIniFile::TLinesIniFile(std::string FileName, bool UnquoteValues)
    : TCustomIniFile(std::move(FileName)), FLines(std::make_unique<TIniLines>()), FUnquoteValues(UnquoteValues) {}

TLinesIniFile::~TLinesIniFile() = default;

void TLinesIniFile::LoadLines() {
  FLines->Lines.Clear();
  struct stat st {};
  if (FileName().empty() || (::stat(FileName().c_str(), &st) != 0 && errno == ENOENT)) return;
  FLines->Lines.LoadFromFile(FileName());
}

void TLinesIniFile::SaveLines() { FLines->Lines.SaveToFile(FileName()); }

std::string TLinesIniFile::ReadString(std::string_view Section, std::string_view Ident,
                                      std::string_view Default) {
  std::string value;
  if (!Current().Read(Section, Ident, value)) return std::string(Default);
  return FUnquoteValues ? TIniLines::Unquoted(std::move(value)) : value;
}

void TLinesIniFile::WriteString(std::string_view Section, std::string_view Ident, std::string_view Value) {
  CheckWritable(Section, Ident, Value);
  Modify([&](TIniLines& lines) {
    lines.Write(Section, Ident, Value);
    return true;
  });
}

void TLinesIniFile::ReadSection(std::string_view Section, TStrings& Strings) {
  Current().KeysTo(Section, Strings, false, FUnquoteValues);
}

void TLinesIniFile::ReadSections(TStrings& Strings) { Current().SectionsTo(Strings); }

void TLinesIniFile::ReadSectionValues(std::string_view Section, TStrings& Strings) {
  Current().KeysTo(Section, Strings, true, FUnquoteValues);
}

void TLinesIniFile::EraseSection(std::string_view Section) {
  Modify([&](TIniLines& lines) {
    if (lines.FindSection(Section) < 0) return false;
    lines.EraseSection(Section);
    return true;
  });
}

void TLinesIniFile::DeleteKey(std::string_view Section, std::string_view Ident) {
  Modify([&](TIniLines& lines) {
    if (lines.FindKey(lines.FindSection(Section), Ident) < 0) return false;
    lines.DeleteKey(Section, Ident);
    return true;
  });
}

// ---- TIniFile ----------------------------------------------------------

TIniFile::TIniFile(std::string FileName) : TLinesIniFile(std::move(FileName), true) {}
TIniFile::~TIniFile() = default;

const TIniLines& TIniFile::Current() {
  TIniFileLock lock(FileName(), false);
  try {
    LoadLines();
  } catch (const EStreamError&) {
    FLines->Lines.Clear();
  }
  return *FLines;
}

void TIniFile::Modify(const std::function<bool(TIniLines&)>& Change) {
  TIniFileLock lock(FileName(), true);
  try {
    LoadLines();
  } catch (const EStreamError& e) {
    // A write must not replace a file it could not read.
    throw EIniFileException("Unable to write to " + FileName() + ": " + e.Message());
  }
  if (!Change(*FLines)) {
    lock.DropCreatedFile();
    return;
  }
  try {
    SaveLines();
  } catch (const EStreamError& e) {
    throw EIniFileException("Unable to write to " + FileName() + ": " + e.Message());
  }
}

void TIniFile::UpdateFile() {}

// ---- TMemIniFile -------------------------------------------------------

TMemIniFile::TMemIniFile(std::string FileName) : TLinesIniFile(std::move(FileName), false) {
  TIniFileLock lock(this->FileName(), false);
  LoadLines();
}

TMemIniFile::~TMemIniFile() = default;

const TIniLines& TMemIniFile::Current() { return *FLines; }

void TMemIniFile::Modify(const std::function<bool(TIniLines&)>& Change) { Change(*FLines); }

void TMemIniFile::UpdateFile() {
  TIniFileLock lock(FileName(), true);
  SaveLines();
}
