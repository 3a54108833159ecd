#include "TavVcl/foundation/KwZlib.h"

#include "TavVcl/foundation/KwCompress.h"

namespace KwZlib {

namespace {

constexpr int kFastestLevel = 1;

[[noreturn]] void RaiseCompression(const std::string& m) { throw EZCompressionError(m); }
[[noreturn]] void RaiseDecompression(const std::string& m) { throw EZDecompressionError(m); }
const KwCompress::Internal::TRaisers kRaisers{RaiseCompression, RaiseDecompression};

}  // namespace

using namespace KwCompress::Internal;

// No published properties: the component has no state.
TAV_DEFINE_COMPONENT(TKwCompress, TComponent, m) {}

std::unique_ptr<uint8_t[]> TKwCompress::ZipData(const void* In, int InSize, int& OutSize) const {
  return ToBlock(Deflate(kFastestLevel, In, InSize, kRaisers), OutSize);
}

std::unique_ptr<uint8_t[]> TKwCompress::UnzipData(const void* In, int InSize, int& OutSize, int MaxSize) const {
  return ToBlock(Inflate(In, InSize, OutSize, MaxSize, kRaisers), OutSize);
}

std::string TKwCompress::ZipStr(std::string_view S) const {
  return Deflate(kFastestLevel, S.data(), static_cast<int64_t>(S.size()), kRaisers);
}

std::string TKwCompress::UnzipStr(std::string_view S, int MaxSize) const {
  return Inflate(S.data(), static_cast<int64_t>(S.size()), 0, MaxSize, kRaisers);
}

}  // namespace KwZlib
