// Compression of memory blocks and texts in the zlib stream format (header,
// deflate data, Adler-32 trailer) at zlib's default level: the form of the
// pictures stored as text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/gui/Components.h"
#include "platform/rtl/Exceptions.h"

namespace KwCompress {

// Messages are zlib's texts ("data error", "buffer error" ...).
TAV_DECLARE_EXCEPTION(EZLibError, Exception)
TAV_DECLARE_EXCEPTION(EZCompressionError, EZLibError)
TAV_DECLARE_EXCEPTION(EZDecompressionError, EZLibError)

class TKwCompress : public TComponent {
  TAV_PERSISTENT(TKwCompress)
public:
  explicit TKwCompress(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  // Compresses InSize bytes at In; OutSize receives the result's size.
  std::unique_ptr<uint8_t[]> ZipData(const void* In, int InSize, int& OutSize) const;
  // Decompresses InSize bytes at In. OutSize holds an estimate of the
  // result's size on entry (0 for none) and the result's size on return.
  // A corrupt or truncated stream, or one that inflates to more than
  // MaxSize bytes, raises EZDecompressionError; no more than MaxSize + 1
  // bytes are ever allocated for the result.
  std::unique_ptr<uint8_t[]> UnzipData(const void* In, int InSize, int& OutSize, int MaxSize) const;
  std::string ZipStr(std::string_view S) const;
  std::string UnzipStr(std::string_view S, int MaxSize) const;
};

// The zlib work shared by the compression units; each unit raises its own
// exception classes through the two routines it passes.
namespace Internal {
using TRaise = void (*)(const std::string& message);
struct TRaisers {
  TRaise Compression;
  TRaise Decompression;
};
// Zlib's text for a negative status.
std::string ZStatusText(int status);
std::string Deflate(int level, const void* in, int64_t inSize, const TRaisers& raise);
std::string Inflate(const void* in, int64_t inSize, int estimate, int maxSize, const TRaisers& raise);
std::unique_ptr<uint8_t[]> ToBlock(const std::string& data, int& size);
}  // namespace Internal

}  // namespace KwCompress
