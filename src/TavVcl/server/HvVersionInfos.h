// Four-part version records of programs and libraries. On this system a
// file's version is carried by a sidecar text file "<file>.version" holding
// "major.minor.release.build", which the builder writes next to what it
// builds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/rtl/DateUtils.h"

class TStringList;

struct TVersionInfos {
  uint16_t Major = 0;
  uint16_t Minor = 0;
  uint16_t Release = 0;
  uint16_t Build = 0;
  bool operator==(const TVersionInfos&) const = default;
};

// How many leading parts count.
enum TVersionPrecision { vpNone, vpMajor, vpMinor, vpRelease, vpBuild };

struct TVersionInfosHelper {
  static TVersionInfos New(uint16_t Major, uint16_t Minor, uint16_t Release, uint16_t Build);
  static bool IsEmpty(const TVersionInfos& V);
  // Adds each non-zero part of Pattern to the same part of V and clears the
  // part below it; a part above its Maximum restarts at 0 and the part above
  // it gets that part's Carry added the same way.
  static void Inc(TVersionInfos& V, const TVersionInfos& Pattern, const TVersionInfos& Carry,
                  const TVersionInfos& Maximum);
  // Without carry, each part up to 65535.
  static void Inc(TVersionInfos& V, const TVersionInfos& Pattern);
  static bool SameVersion(const TVersionInfos& A, const TVersionInfos& B, TVersionPrecision Precision);
  // 1 to 4 give vpMajor to vpBuild, anything else vpNone.
  static TVersionPrecision IntToPrecision(int N);
  // The leading parts joined by ".".
  static std::string ToString(const TVersionInfos& V, TVersionPrecision Precision);
  // Each part formatted by its "."-separated item of PartFormats ("X" the
  // plain number, another item zero-padded on the left to its length),
  // joined by Separator.
  static std::string ToString(const TVersionInfos& V, TVersionPrecision Precision, const std::string& PartFormats,
                              const std::string& Separator);
  // Reads "a.b.c.d" (missing parts 0); false for anything else.
  static bool TryParse(const std::string& Text, TVersionInfos& V);
  // The running program's version (empty when it has none).
  static TVersionInfos Get();
  // The version of a program or library file, when it has one.
  static bool TryGet(const std::string& FileName, TVersionInfos& V);
  // The running program's version, when it has one.
  static bool TryGet(TVersionInfos& V);
  // The lines of a version resource script.
  static std::unique_ptr<TStringList> CreateRC(const TVersionInfos& Version, const std::string& CompanyName,
                                               const std::string& ProductName, const std::string& FileName, bool Flag,
                                               const std::string& Comments);
};

// The running program's version and file date.
class TApplicationVersionInfos {
public:
  TApplicationVersionInfos();
  const TVersionInfos& Version() const { return FVersion; }
  TDateTime FileDate() const { return FFileDate; }
  const std::string& FileName() const { return FFileName; }
  bool HasVersion() const { return FHasVersion; }

private:
  TVersionInfos FVersion;
  bool FHasVersion = false;
  TDateTime FFileDate = 0;
  std::string FFileName;
};

// One per process, made on first use.
TApplicationVersionInfos& ApplicationVersionInfos();
