// libFuzzer target: arbitrary bytes as they would arrive on a connection.
// Whatever comes, the decoder either yields frames whose fields read back
// or refuses with EKwProtocolError; it never crashes, reads out of bounds or
// allocates past the limit.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "TavVcl/server/KwFrame.h"
#include "platform/rtl/Classes.h"

namespace {

constexpr uint32_t kMax = 1u << 20;

void ReadFields(TKwMessage& M) {
  M.Code();
  while (!M.Eof()) {
    const char tag = M.PeekTag();
    // A read of another type is refused and leaves the position alone.
    if (tag != kwtInteger) {
      try {
        M.ReadInteger();
        std::abort();
      } catch (const EKwProtocolError&) {
      }
    }
    switch (tag) {
      case kwtInteger: M.ReadInteger(); break;
      case kwtInt64: M.ReadInt64(); break;
      case kwtID: M.ReadID(); break;
      case kwtBoolean: M.ReadBoolean(); break;
      case kwtDouble: M.ReadDouble(); break;
      case kwtString: M.ReadString(); break;
      case kwtStream: M.ReadStream(); break;
      default: M.SkipField();  // raises for an unknown tag
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  size_t pos = 0;
  TKwReadFn read = [&](void* Buffer, size_t N) {
    if (Size - pos < N) {
      pos = Size;
      return false;
    }
    std::memcpy(Buffer, Data + pos, N);
    pos += N;
    return true;
  };
  try {
    std::string body;
    uint8_t flags = 0;
    while (KwReadFrame(read, kMax, body, flags)) {
      if (body.size() > kMax) std::abort();
      // What was read encodes and decodes to the same body.
      std::string wire = KwEncodeFrame(body, true);
      size_t at = 0;
      TKwReadFn again = [&](void* Buffer, size_t N) {
        if (wire.size() - at < N) return false;
        std::memcpy(Buffer, wire.data() + at, N);
        at += N;
        return true;
      };
      std::string back;
      uint8_t backFlags = 0;
      if (!KwReadFrame(again, kMax, back, backFlags) || back != body) std::abort();
      TKwMessage m;
      m.Assign(std::move(body));
      ReadFields(m);
    }
  } catch (const EKwProtocolError&) {
  }
  return 0;
}
