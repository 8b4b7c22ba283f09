// Text encodings through iconv.
#pragma once
#include <string>
#include <string_view>

// The iconv name for a charset label as web pages and callers give it: case and blanks are
// ignored, "gb2312" and the other labels of the Chinese code page mean GBK, an empty label
// means UTF-8.
std::string RTEncodingName(const std::string& label);
// True when iconv knows the encoding.
bool RTEncodingKnown(const std::string& label);
// Decodes bytes to UTF-8 replacing every undecodable sequence with U+FFFD. Raises
// std::runtime_error only for an unknown encoding.
std::string RTDecodeLenient(const std::string& bytes, const std::string& encoding);
// Encodes UTF-8 text into an encoding, replacing every character it cannot represent (and
// every invalid UTF-8 byte) with "?", as the Windows code page conversions do. Raises
// std::runtime_error only for an unknown encoding.
std::string RTEncodeLenient(const std::string& utf8, const std::string& encoding);
// Decodes UTF-16 (without its byte-order mark) to UTF-8 by itself, the same on every system.
// False for an odd number of bytes or a surrogate without its pair, with utf8 holding what came
// before it.
bool RTDecodeUtf16(std::string_view bytes, bool bigEndian, std::string& utf8);
