#include "TavVcl/server/KwClientUpdater.h"

#include <sodium.h>

#include <filesystem>
#include <fstream>

#include "TavVcl/foundation/KwEncoding.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwSckt.h"
#include "platform/os/Files.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

int32_t DateTimeToPackedDate(TDateTime Value) {
  int y, m, d, h, n, s, ms;
  DecodeDate(Value, y, m, d);
  DecodeTime(Value, h, n, s, ms);
  if (y < 1980 || y > 2107) return 0;
  uint32_t date = static_cast<uint32_t>(((y - 1980) << 9) | (m << 5) | d);
  uint32_t time = static_cast<uint32_t>((h << 11) | (n << 5) | (s / 2));
  return static_cast<int32_t>((date << 16) | time);
}

TDateTime PackedDateToDateTime(int32_t Packed) {
  uint32_t p = static_cast<uint32_t>(Packed);
  uint32_t date = p >> 16, time = p & 0xFFFF;
  TDateTime d = 0, t = 0;
  if (!TryEncodeDate(static_cast<int>(date >> 9) + 1980, static_cast<int>((date >> 5) & 15),
                     static_cast<int>(date & 31), d) ||
      !TryEncodeTime(static_cast<int>(time >> 11), static_cast<int>((time >> 5) & 63),
                     static_cast<int>((time & 31) * 2), 0, t))
    return 0;
  return d + t;
}

std::string Sha256Hex(std::string_view Bytes) {
  if (sodium_init() < 0) throw EClientUpdater("libsodium indisponible");
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(Bytes.data()), Bytes.size());
  static const char* hex = "0123456789abcdef";
  std::string r;
  for (unsigned char b : digest) r += {hex[b >> 4], hex[b & 15]};
  return r;
}

int UpdateVersionNumber(const TVersionInfos& Version) {
  return Version.Major * 10000 + Version.Minor * 100 + Version.Release;
}

bool SplitRelativePath(const std::string& Path, std::vector<std::string>& Parts) {
  Parts.clear();
  std::string part;
  std::string p = Path + "/";
  if (Path.empty() || Path[0] == '/' || Path[0] == '\\' || (Path.size() > 1 && Path[1] == ':')) return false;
  for (char c : p) {
    if (c == '/' || c == '\\') {
      if (part.empty() || part == "." || part == "..") return false;
      Parts.push_back(part);
      part.clear();
    } else if (static_cast<unsigned char>(c) < 32) {
      return false;
    } else {
      part += c;
    }
  }
  return true;
}

bool TClientUpdater::CheckVersion(const TVersionInfos& Running, const std::string& ExeName,
                                  const std::string& Channel, int& NewVersion, std::string& VersionText,
                                  std::vector<std::string>& Files) {
  FSocket->PrepareMessage(CS_CHECKVERSION);
  FSocket->WriteInteger(Running.Major);
  FSocket->WriteInteger(Running.Minor);
  FSocket->WriteInteger(Running.Release);
  FSocket->WriteInteger(Running.Build);
  FSocket->WriteString(ExeName);
  FSocket->WriteString(Channel);
  int r = FSocket->SendMessage();
  if (r != 0) {
    std::string why = FSocket->Answer().PeekTag() == kwtString ? FSocket->ReadString() : std::string();
    throw EClientUpdater(Format("TClientUpdater.CheckVersion: %s failed with error %d %s", {ExeName, r, why}));
  }
  FExeName = ExeName;
  Files.clear();
  FAnnounced.clear();
  if (!FSocket->ReadBoolean()) return false;
  NewVersion = FSocket->ReadInteger();
  VersionText = FSocket->ReadString();
  int n = FSocket->ReadInteger();
  for (int i = 0; i < n; ++i) Files.push_back(FSocket->ReadString());
  // The digests follow the list, one per file, from servers that send them.
  if (FSocket->Answer().PeekTag() == kwtInt64)
    for (const std::string& f : Files) {
      TUpdateFileDigest d;
      d.Size = FSocket->ReadInt64();
      d.Sha256 = FSocket->ReadString();
      FAnnounced[f.substr(0, f.find('|'))] = d;
    }
  return true;
}

const TUpdateFileDigest* TClientUpdater::Announced(const std::string& Path) const {
  auto it = FAnnounced.find(Path);
  return it == FAnnounced.end() ? nullptr : &it->second;
}

void TClientUpdater::DownloadFile(int NewVersion, const std::string& Path, int32_t FileDate, std::string& TempFolder) {
  auto fail = [&](int Code) {
    return EClientUpdater(Format("TClientUpdater.DownloadFile: download %0:s failed with error %1:d", {Path, Code}));
  };
  std::vector<std::string> parts;
  if (!SplitRelativePath(Path, parts)) throw fail(KW_UPDATE_BADPATH);
  FSocket->PrepareMessage(CS_DOWNLOADFILE);
  FSocket->WriteInteger(NewVersion);
  FSocket->WriteString(FExeName);
  FSocket->WriteString(Path);
  int r = FSocket->SendMessage();
  if (r != 0) throw fail(r);
  std::unique_ptr<TMemoryStream> content = FSocket->ReadStream();
  uint64_t crc = static_cast<uint64_t>(FSocket->ReadInt64());
  int32_t serverDate = FSocket->ReadInteger();
  std::string bytes = content ? std::string(content->Memory(), static_cast<size_t>(content->Size())) : std::string();
  if (CRC64(bytes.data(), static_cast<int>(bytes.size())) != crc) throw fail(KW_UPDATE_BADCHECKSUM);
  if (const TUpdateFileDigest* d = Announced(Path))
    if (d->Size != static_cast<int64_t>(bytes.size()) || d->Sha256 != Sha256Hex(bytes)) throw fail(KW_UPDATE_BADCONTENT);

  if (TempFolder.empty()) TempFolder = CreateTempDirectory("TavUpdate");
  std::filesystem::path target(TempFolder);
  for (const std::string& p : parts) target /= p;
  std::error_code ec;
  std::filesystem::create_directories(target.parent_path(), ec);
  std::string part = target.string() + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::filesystem::remove(part, ec);
      throw fail(KW_UPDATE_WRITEERROR);
    }
  }
  std::filesystem::rename(part, target, ec);
  if (ec) {
    std::filesystem::remove(part, ec);
    throw fail(KW_UPDATE_WRITEERROR);
  }
  int32_t date = FileDate != 0 ? FileDate : serverDate;
  if (date != 0) FileSetDate(target.string(), PackedDateToDateTime(date));
}
