// Compression of memory blocks and texts in the zlib stream format at the
// fastest level: the payload of the socket frames between the clients and
// the application server. Reads any zlib stream, whatever its level.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/gui/Components.h"
#include "platform/rtl/Exceptions.h"

namespace KwZlib {

// Messages are zlib's texts ("data error", "buffer error" ...).
TAV_DECLARE_EXCEPTION(EZLibError, Exception)
TAV_DECLARE_EXCEPTION(EZCompressionError, EZLibError)
TAV_DECLARE_EXCEPTION(EZDecompressionError, EZLibError)

// Same contract as KwCompress::TKwCompress; a peer's frame is inflated
// with the largest size the receiver accepts as MaxSize.
class TKwCompress : public TComponent {
  TAV_PERSISTENT(TKwCompress)
public:
  explicit TKwCompress(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  std::unique_ptr<uint8_t[]> ZipData(const void* In, int InSize, int& OutSize) const;
  std::unique_ptr<uint8_t[]> UnzipData(const void* In, int InSize, int& OutSize, int MaxSize) const;
  std::string ZipStr(std::string_view S) const;
  std::string UnzipStr(std::string_view S, int MaxSize) const;
};

}  // namespace KwZlib
