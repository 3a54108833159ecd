// Client updates, client side: asks the application server for a newer
// version of a program and downloads its files (messages 108 and 109,
// KwSrvUpdater.h). Every file arrives with its CRC64, and its size and
// SHA-256 when the version check announced them, checked before the file
// is written; files are written inside the temporary folder only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "TavVcl/server/HvVersionInfos.h"
#include "platform/rtl/Exceptions.h"

class TKwClientSocket;

TAV_DECLARE_EXCEPTION(EClientUpdater, Exception)

enum : int {
  KW_UPDATE_BADCHECKSUM = 335,  // the bytes received fail their CRC64
  KW_UPDATE_BADPATH = 336,      // the path leaves its folder
  KW_UPDATE_WRITEERROR = 337,   // the file could not be written
  KW_UPDATE_BADCONTENT = 338,   // the bytes differ from the size or SHA-256 announced
};

// Lower-case hexadecimal SHA-256 of Bytes.
std::string Sha256Hex(std::string_view Bytes);

// What the version check announces of a file.
struct TUpdateFileDigest {
  int64_t Size = 0;
  std::string Sha256;  // lower-case hexadecimal
};

// A date in the file system's packed form (the 32-bit date and time of
// FAT: years from 1980, two-second steps) and back; 0 for a date outside it.
int32_t DateTimeToPackedDate(TDateTime Value);
TDateTime PackedDateToDateTime(int32_t Packed);

// The version number of a version record, as version folders are named:
// major * 10000 + minor * 100 + release (V010300 is 1.3.0).
int UpdateVersionNumber(const TVersionInfos& Version);

// "path" parts of a relative path ("/" or "\" separated); false when a part
// is empty, "." or "..", or the path is absolute.
bool SplitRelativePath(const std::string& Path, std::vector<std::string>& Parts);

class TClientUpdater {
public:
  explicit TClientUpdater(TKwClientSocket* Socket) : FSocket(Socket) {}

  // True when the server has a version of ExeName newer than Running, with
  // its number, text and files ("path|packed date"), and the size and
  // SHA-256 of each when the server announces them. Channel is passed on.
  // Raises EClientUpdater when the exchange fails.
  bool CheckVersion(const TVersionInfos& Running, const std::string& ExeName, const std::string& Channel,
                    int& NewVersion, std::string& VersionText, std::vector<std::string>& Files);
  // Downloads Path of version NewVersion (of the program of the last
  // CheckVersion) into TempFolder, creating folders, and dates it FileDate
  // (the server's date when 0). An empty TempFolder becomes a new folder.
  // Bytes that differ from the digest announced for Path are refused
  // (KW_UPDATE_BADCONTENT). Raises EClientUpdater
  // "TClientUpdater.DownloadFile: download %0:s failed with error %1:d".
  void DownloadFile(int NewVersion, const std::string& Path, int32_t FileDate, std::string& TempFolder);
  // The digest the last CheckVersion announced for Path (as listed, without
  // its date); nullptr when none.
  const TUpdateFileDigest* Announced(const std::string& Path) const;

private:
  TKwClientSocket* FSocket;
  std::string FExeName;
  std::map<std::string, TUpdateFileDigest> FAnnounced;
};
