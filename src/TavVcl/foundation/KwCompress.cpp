#include "TavVcl/foundation/KwCompress.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace KwCompress {

namespace Internal {

namespace {

int64_t RoundUp256(int64_t n) { return (n + 255) / 256 * 256; }

[[noreturn]] void Fail(TRaise raise, const std::string& message) {
  raise(message);
  throw EZLibError(message);  // not reached: the raisers throw
}

}  // namespace

std::string ZStatusText(int status) {
  switch (status) {
    case Z_ERRNO: return "file error";
    case Z_STREAM_ERROR: return "stream error";
    case Z_DATA_ERROR: return "data error";
    case Z_MEM_ERROR: return "insufficient memory";
    case Z_BUF_ERROR: return "buffer error";
    case Z_VERSION_ERROR: return "incompatible version";
    default: return "zlib error " + std::to_string(status);
  }
}

std::string Deflate(int level, const void* in, int64_t inSize, const TRaisers& raise) {
  if (inSize < 0 || inSize > INT_MAX || (inSize > 0 && in == nullptr)) Fail(raise.Compression, ZStatusText(Z_STREAM_ERROR));
  z_stream zs{};
  int r = deflateInit(&zs, level);
  if (r != Z_OK) Fail(raise.Compression, ZStatusText(r));
  std::string out;
  out.resize(static_cast<size_t>(RoundUp256(int64_t(inSize) + inSize / 10 + 12)));
  zs.next_in = static_cast<Bytef*>(const_cast<void*>(in));
  zs.avail_in = static_cast<uInt>(inSize);
  for (;;) {
    zs.next_out = reinterpret_cast<Bytef*>(out.data()) + zs.total_out;
    zs.avail_out = static_cast<uInt>(out.size() - zs.total_out);
    r = deflate(&zs, Z_FINISH);
    if (r == Z_STREAM_END) break;
    if (r < 0 && r != Z_BUF_ERROR) {
      deflateEnd(&zs);
      Fail(raise.Compression, ZStatusText(r));
    }
    out.resize(out.size() + 256);
  }
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

std::string Inflate(const void* in, int64_t inSize, int estimate, int maxSize, const TRaisers& raise) {
  if (inSize < 0 || inSize > INT_MAX || (inSize > 0 && in == nullptr)) Fail(raise.Decompression, ZStatusText(Z_STREAM_ERROR));
  const int64_t limit = int64_t(std::max(maxSize, 0)) + 1;  // one byte more shows an overflow
  const int64_t step = std::max<int64_t>(RoundUp256(inSize), 256);
  z_stream zs{};
  int r = inflateInit(&zs);
  if (r != Z_OK) Fail(raise.Decompression, ZStatusText(r));
  std::string out;
  out.resize(static_cast<size_t>(std::min<int64_t>(estimate > 0 ? estimate : step, limit)));
  zs.next_in = static_cast<Bytef*>(const_cast<void*>(in));
  zs.avail_in = static_cast<uInt>(inSize);
  for (;;) {
    zs.next_out = reinterpret_cast<Bytef*>(out.data()) + zs.total_out;
    zs.avail_out = static_cast<uInt>(out.size() - zs.total_out);
    r = inflate(&zs, Z_NO_FLUSH);
    if (r == Z_NEED_DICT) r = Z_DATA_ERROR;  // no dictionary is ever used
    if (r < 0) {
      inflateEnd(&zs);
      Fail(raise.Decompression, ZStatusText(r));
    }
    if (int64_t(zs.total_out) >= limit) {
      inflateEnd(&zs);
      Fail(raise.Decompression, "decompressed data larger than " + std::to_string(maxSize) + " bytes");
    }
    if (r == Z_STREAM_END) break;
    if (zs.avail_out == 0) {
      // Grows geometrically so that a large result costs linear time.
      int64_t size = static_cast<int64_t>(out.size());
      out.resize(static_cast<size_t>(std::min(size + std::max(step, size), limit)));
    }
  }
  out.resize(zs.total_out);
  inflateEnd(&zs);
  return out;
}

std::unique_ptr<uint8_t[]> ToBlock(const std::string& data, int& size) {
  size = static_cast<int>(data.size());
  auto block = std::make_unique<uint8_t[]>(data.size() ? data.size() : 1);
  if (!data.empty()) std::memcpy(block.get(), data.data(), data.size());
  return block;
}

}  // namespace Internal

namespace {

[[noreturn]] void RaiseCompression(const std::string& m) { throw EZCompressionError(m); }
[[noreturn]] void RaiseDecompression(const std::string& m) { throw EZDecompressionError(m); }
const Internal::TRaisers kRaisers{RaiseCompression, RaiseDecompression};

}  // namespace

// No published properties: the component has no state.
TAV_DEFINE_COMPONENT(TKwCompress, TComponent, m) {}

std::unique_ptr<uint8_t[]> TKwCompress::ZipData(const void* In, int InSize, int& OutSize) const {
  return Internal::ToBlock(Internal::Deflate(Z_DEFAULT_COMPRESSION, In, InSize, kRaisers), OutSize);
}

std::unique_ptr<uint8_t[]> TKwCompress::UnzipData(const void* In, int InSize, int& OutSize, int MaxSize) const {
  return Internal::ToBlock(Internal::Inflate(In, InSize, OutSize, MaxSize, kRaisers), OutSize);
}

std::string TKwCompress::ZipStr(std::string_view S) const {
  return Internal::Deflate(Z_DEFAULT_COMPRESSION, S.data(), static_cast<int64_t>(S.size()), kRaisers);
}

std::string TKwCompress::UnzipStr(std::string_view S, int MaxSize) const {
  return Internal::Inflate(S.data(), static_cast<int64_t>(S.size()), 0, MaxSize, kRaisers);
}

}  // namespace KwCompress
