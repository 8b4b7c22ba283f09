#include "rt/RTEncoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>

namespace {

class TIconv {
 public:
  TIconv(const std::string& to, const std::string& from) {
    FCd = iconv_open(to.c_str(), from.c_str());
    if (FCd == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error("Error Message encoding: unknown text encoding \"" +
                               (from == "UTF-8" ? to : from) + "\"");
  }
  ~TIconv() { iconv_close(FCd); }
  TIconv(const TIconv&) = delete;
  TIconv& operator=(const TIconv&) = delete;

  // Converts all of `in`. On an unconvertible or incomplete sequence, calls onBad(out, in,
  // left), which either throws or skips input (returning false stops the conversion).
  template <class OnBad>
  std::string Run(const std::string& input, OnBad onBad) {
    std::string out;
    char* in = const_cast<char*>(input.data());
    size_t left = input.size();
    char buf[4096];
    for (;;) {
      char* o = buf;
      size_t room = sizeof buf;
      size_t rc = left == 0 ? iconv(FCd, nullptr, nullptr, &o, &room)  // flush shift state
                            : iconv(FCd, &in, &left, &o, &room);
      out.append(buf, static_cast<size_t>(o - buf));
      if (rc != static_cast<size_t>(-1)) {
        if (left == 0) break;
        continue;
      }
      if (errno == E2BIG) continue;
      if (!onBad(out, in, left)) break;
    }
    return out;
  }

 private:
  iconv_t FCd;
};

std::string Lower(const std::string& s) {
  std::string r;
  for (char c : s) {
    if (c == ' ' || c == '"' || c == '\'') continue;
    r += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return r;
}

}  // namespace

std::string RTEncodingName(const std::string& label) {
  std::string l = Lower(label);
  if (l.empty() || l == "utf-8" || l == "utf8") return "UTF-8";
  if (l == "gb2312" || l == "gbk" || l == "cp936" || l == "936" || l == "x-gbk" ||
      l == "gb_2312-80" || l == "chinese" || l == "csgb2312" || l == "windows-936")
    return "GBK";
  return label;
}

bool RTEncodingKnown(const std::string& label) {
  iconv_t cd = iconv_open("UTF-8", RTEncodingName(label).c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(cd);
  return true;
}

std::string RTDecodeLenient(const std::string& bytes, const std::string& encoding) {
  TIconv cv("UTF-8", RTEncodingName(encoding));
  return cv.Run(bytes, [](std::string& out, char*& in, size_t& left) -> bool {
    out += "\xEF\xBF\xBD";              // U+FFFD
    if (errno != EILSEQ) return false;  // incomplete sequence at the end
    ++in;
    --left;
    return true;
  });
}

std::string RTEncodeLenient(const std::string& utf8, const std::string& encoding) {
  TIconv cv(RTEncodingName(encoding), "UTF-8");
  return cv.Run(utf8, [](std::string& out, char*& in, size_t& left) -> bool {
    out += '?';
    if (errno != EILSEQ) return false;  // incomplete sequence at the end
    // Skip the whole character when its lead byte and continuation bytes are sound.
    unsigned char lead = static_cast<unsigned char>(*in);
    size_t len = lead >= 0xF0 && lead < 0xF8 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (len > left) len = 1;
    for (size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(in[k]) & 0xC0) != 0x80) len = 1;
    in += len;
    left -= len;
    return true;
  });
}

bool RTDecodeUtf16(std::string_view bytes, bool bigEndian, std::string& utf8) {
  auto unit = [&](size_t i) -> uint32_t {
    const auto a = static_cast<unsigned char>(bytes[i]),
               b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? (uint32_t{a} << 8 | b) : (uint32_t{b} << 8 | a);
  };
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    uint32_t c = unit(i);
    if (c >= 0xDC00 && c <= 0xDFFF) return false;  // a trailing half first
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 3 >= bytes.size()) return false;
      const uint32_t low = unit(i + 2);
      if (low < 0xDC00 || low > 0xDFFF) return false;
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    }
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else if (c < 0x800) {
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      utf8 += static_cast<char>(0xE0 | (c >> 12));
      utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      utf8 += static_cast<char>(0xF0 | (c >> 18));
      utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return bytes.size() % 2 == 0;
}
