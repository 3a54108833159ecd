#include "TavVcl/server/HvVersionInfos.h"

#include <unistd.h>

#include <climits>
#include <fstream>

#include "TavVcl/controls/KwSplash.h"
#include "platform/os/Files.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace {

uint16_t& Part(TVersionInfos& V, int I) {
  switch (I) {
    case 0: return V.Major;
    case 1: return V.Minor;
    case 2: return V.Release;
    default: return V.Build;
  }
}

uint16_t Part(const TVersionInfos& V, int I) { return Part(const_cast<TVersionInfos&>(V), I); }

// Adds Amount to part I, restarting it past its maximum and carrying up.
void AddTo(TVersionInfos& V, int I, uint32_t Amount, const TVersionInfos& Carry, const TVersionInfos& Maximum) {
  if (I < 0 || Amount == 0) return;
  uint32_t v = Part(V, I) + Amount;
  if (I < 3) Part(V, I + 1) = 0;
  if (v > Part(Maximum, I)) {
    Part(V, I) = 0;
    AddTo(V, I - 1, I > 0 ? Part(Carry, I - 1) : 0, Carry, Maximum);
  } else {
    Part(V, I) = static_cast<uint16_t>(v);
  }
}

std::string ExePath() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

}  // namespace

TVersionInfos TVersionInfosHelper::New(uint16_t Major, uint16_t Minor, uint16_t Release, uint16_t Build) {
  return TVersionInfos{Major, Minor, Release, Build};
}

bool TVersionInfosHelper::IsEmpty(const TVersionInfos& V) { return V == TVersionInfos{}; }

void TVersionInfosHelper::Inc(TVersionInfos& V, const TVersionInfos& Pattern, const TVersionInfos& Carry,
                              const TVersionInfos& Maximum) {
  for (int i = 0; i < 4; ++i) AddTo(V, i, Part(Pattern, i), Carry, Maximum);
}

void TVersionInfosHelper::Inc(TVersionInfos& V, const TVersionInfos& Pattern) {
  Inc(V, Pattern, TVersionInfos{}, New(65535, 65535, 65535, 65535));
}

bool TVersionInfosHelper::SameVersion(const TVersionInfos& A, const TVersionInfos& B, TVersionPrecision Precision) {
  for (int i = 0; i < static_cast<int>(Precision); ++i)
    if (Part(A, i) != Part(B, i)) return false;
  return true;
}

TVersionPrecision TVersionInfosHelper::IntToPrecision(int N) {
  return N >= 1 && N <= 4 ? static_cast<TVersionPrecision>(N) : vpNone;
}

std::string TVersionInfosHelper::ToString(const TVersionInfos& V, TVersionPrecision Precision) {
  return ToString(V, Precision, std::string(), ".");
}

std::string TVersionInfosHelper::ToString(const TVersionInfos& V, TVersionPrecision Precision,
                                          const std::string& PartFormats, const std::string& Separator) {
  std::vector<std::string> formats;
  size_t start = 0;
  while (!PartFormats.empty()) {
    size_t dot = PartFormats.find('.', start);
    formats.push_back(PartFormats.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  std::string out;
  for (int i = 0; i < static_cast<int>(Precision); ++i) {
    if (i > 0) out += Separator;
    std::string n = std::to_string(Part(V, i));
    const std::string f = i < static_cast<int>(formats.size()) ? formats[static_cast<size_t>(i)] : "X";
    if (f != "X" && n.size() < f.size()) n.insert(0, f.size() - n.size(), '0');
    out += n;
  }
  return out;
}

bool TVersionInfosHelper::TryParse(const std::string& Text, TVersionInfos& V) {
  TVersionInfos r;
  std::string t = Trim(Text);
  if (t.empty()) return false;
  int part = 0;
  size_t start = 0;
  for (;;) {
    size_t dot = t.find('.', start);
    std::string item = t.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    int n = 0;
    if (part > 3 || item.empty() || item.find_first_not_of("0123456789") != std::string::npos ||
        !TryStrToInt(item, n) || n > 65535)
      return false;
    Part(r, part++) = static_cast<uint16_t>(n);
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  V = r;
  return true;
}

TVersionInfos TVersionInfosHelper::Get() { return ApplicationVersionInfos().Version(); }

bool TVersionInfosHelper::TryGet(const std::string& FileName, TVersionInfos& V) {
  std::ifstream in(FileName + ".version");
  std::string line;
  if (!in || !std::getline(in, line)) return false;
  return TryParse(line, V);
}

bool TVersionInfosHelper::TryGet(TVersionInfos& V) {
  const TApplicationVersionInfos& a = ApplicationVersionInfos();
  if (!a.HasVersion()) return false;
  V = a.Version();
  return true;
}

std::unique_ptr<TStringList> TVersionInfosHelper::CreateRC(const TVersionInfos& Version, const std::string& CompanyName,
                                                           const std::string& ProductName, const std::string& FileName,
                                                           bool Flag, const std::string& Comments) {
  const std::string comma = ToString(Version, vpBuild, "", ",");
  const std::string dotted = ToString(Version, vpBuild);
  auto quoted = [](const std::string& s) { return "\"" + ReplaceStr(s, "\"", "\"\"") + "\\0\""; };
  auto l = std::make_unique<TStringList>();
  l->Add("1 VERSIONINFO");
  l->Add("FILEVERSION " + comma);
  l->Add("PRODUCTVERSION " + comma);
  l->Add("FILEFLAGSMASK 0x3FL");
  l->Add(std::string("FILEFLAGS ") + (Flag ? "0x1L" : "0x0L"));
  l->Add("FILEOS 0x40004L");
  l->Add(std::string("FILETYPE ") + (EndsText(".dll", FileName) ? "0x2L" : "0x1L"));
  l->Add("FILESUBTYPE 0x0L");
  l->Add("BEGIN");
  l->Add("  BLOCK \"StringFileInfo\"");
  l->Add("  BEGIN");
  l->Add("    BLOCK \"040C04E4\"");
  l->Add("    BEGIN");
  l->Add("      VALUE \"CompanyName\", " + quoted(CompanyName));
  l->Add("      VALUE \"FileDescription\", " + quoted(ProductName));
  l->Add("      VALUE \"FileVersion\", " + quoted(dotted));
  l->Add("      VALUE \"InternalName\", " + quoted(ProductName));
  l->Add("      VALUE \"OriginalFilename\", " + quoted(FileName));
  l->Add("      VALUE \"ProductName\", " + quoted(ProductName));
  l->Add("      VALUE \"ProductVersion\", " + quoted(dotted));
  l->Add("      VALUE \"Comments\", " + quoted(Comments));
  l->Add("    END");
  l->Add("  END");
  l->Add("  BLOCK \"VarFileInfo\"");
  l->Add("  BEGIN");
  l->Add("    VALUE \"Translation\", 0x040C, 1252");
  l->Add("  END");
  l->Add("END");
  return l;
}

TApplicationVersionInfos::TApplicationVersionInfos() {
  FFileName = ExePath();
  FHasVersion = TVersionInfosHelper::TryGet(FFileName, FVersion);
  if (!FFileName.empty()) FileAge(FFileName, FFileDate);
}

TApplicationVersionInfos& ApplicationVersionInfos() {
  // Made once, under the lock of the function-local static, and never
  // destroyed: a connection may still ask for it while the program ends.
  static auto* infos = new TApplicationVersionInfos;
  return *infos;
}

namespace {
// The splash window of the control set shows the running program's version
// to three parts and its file's date.
struct TSplashVersionRegistrar {
  TSplashVersionRegistrar() {
    SplashVersionHook = [] {
      const TApplicationVersionInfos& a = ApplicationVersionInfos();
      return TKwSplashVersion{TVersionInfosHelper::ToString(a.Version(), vpRelease), a.FileDate()};
    };
  }
} SplashVersionRegistrar;
}  // namespace
