// Encodings of the runtime: one-line escaping, the system's 64-symbol and
// URL codings, hexadecimal texts and streams, CRC-64, the phonetic code, CSV
// fields, old DOS texts, the picture text and binary forms, and the
// scrambling of stored settings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class TMemoryStream;

// Byte-level routines: texts are taken as their bytes unless a routine says
// it counts characters.

// One-line escaping: "&" -> "&&", ";" -> "&p", CR -> "&d", LF -> "&a".
// Decode is its exact inverse; an "&" before anything else stays.
std::string Encode(std::string_view S);
std::string Decode(std::string_view S);
// The system's own 64-symbol coding (no padding, no line breaks): n bytes
// give ceil(8n/6) symbols. Decoding stops at the first character outside
// the alphabet.
std::string Encode64(std::string_view S);
std::string Decode64(std::string_view S);
// URL coding: letters, digits and ! $ ' ( ) * - . @ _ stay, a space is "+",
// any other byte "%XX"; encoding stops at the first zero byte. Decoding a
// text that ends inside "%XX" raises ETavrixException, a non-hexadecimal
// pair raises EConvertError.
std::string HTTPEncode(std::string_view S);
std::string HTTPDecode(std::string_view S);
// Upper-case hexadecimal of a value, at least Digits wide (a negative
// value is written in 64-bit two's complement); of a text, two digits a byte.
std::string Hex(int64_t Value, int Digits);
std::string Hex(std::string_view S);
// Two upper-case digits per byte of the whole stream; position left at 0.
std::string StreamToString(TMemoryStream& Stream);
// Fills Stream with the bytes of the digit pairs of S (an odd last digit is
// ignored), position 0. A pair that is not hexadecimal raises EConvertError
// and leaves the stream as it was.
void StringToStream(std::string_view S, TMemoryStream& Stream);
// CRC-64 of the Jones polynomial, reflected, starting with all bits set,
// without final XOR. Count <= 0 gives all ones. Safe from any thread.
uint64_t CRC64(const void* Data, int Count);
// Four-character phonetic code: French accents of lower-case letters are
// folded, spaces skipped, padded with "0".
std::string Soundex(std::string_view S);
// S as one field of a ";"-separated line: quoted (inner quotes doubled)
// when Force is set and S is not empty, when S starts with a double quote
// or an apostrophe, or when it holds ";".
std::string StrToCsv(std::string_view S, bool Force);
// Text of a console program or an old DOS file: UTF-8 stays as it is,
// anything else is read as code page 850. Cut at the first zero byte.
std::string OemToAnsi(std::string_view S);

// The picture text form: the graphic's file bytes compressed at zlib's
// default level, in upper-case hexadecimal, CR LF after every 40 bytes.
std::string PictureBytesToText(std::string_view FileBytes);
// Reads that form back (pairs, one pair skipped after every 40). A pair
// that is not hexadecimal raises EConvertError, a corrupt stream
// KwCompress::EZDecompressionError, a picture over MaxPictureSize as well.
std::string TextToPictureBytes(std::string_view Text);
inline constexpr int MaxPictureSize = 64 << 20;
// The binary picture form: the class name's length as 64-bit little-endian
// integer, the class name, the graphic's stream.
std::string ClassedPictureBytes(std::string_view ClassName, std::string_view StreamBytes);
// The graphic's stream of that form (empty for empty text). A length that
// does not fit the text raises EConvertError.
std::string PictureStreamOfClassedBytes(std::string_view Text);

// Reversible scrambling of short texts, as the stored settings hold them.
// A format, not a protection: anyone with this code reads the text back.
// Each call gives another output; Decrypt of anything malformed is empty.
std::string Encrypt(std::string_view S);
std::string Decrypt(std::string_view S);
