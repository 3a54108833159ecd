// Office packages (.xlsx, .docx) as zip archives: whole entries read and
// written.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace office {

class TZipReader {
public:
  // Raises EOfficeError when the file is missing or no zip archive.
  explicit TZipReader(const std::string& Path);
  ~TZipReader();
  TZipReader(const TZipReader&) = delete;
  TZipReader& operator=(const TZipReader&) = delete;

  bool Has(const std::string& Name) const;
  // The entry's bytes; raises EOfficeError when it is absent.
  std::string Read(const std::string& Name) const;
  // Every entry, in archive order.
  std::vector<std::string> Names() const;

private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
  std::string FPath;
};

// Writes Entries (name, bytes) as a new archive at Path through a temporary
// file renamed into place; raises EOfficeError on failure, leaving Path as
// it was.
void ZipWrite(const std::string& Path, const std::vector<std::pair<std::string, std::string>>& Entries);

// Renames Temp onto Path; raises EOfficeError (Temp removed) on failure.
void ReplaceFile(const std::string& Temp, const std::string& Path);

}  // namespace office
