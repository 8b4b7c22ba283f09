#include "rt/win32/iconv.h"

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

constexpr unsigned kUtf8 = CP_UTF8;
// UTF-16 little-endian: a target only (the converter writes the UTF-16 it decoded to).
constexpr unsigned kUtf16Le = 1200;

struct TConverter {
  unsigned From;
  unsigned To;
};

std::string Upper(const char* s) {
  std::string r;
  for (; *s; ++s) {
    char c = *s;
    if (c == '_') c = '-';
    r += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return r;
}

// The code page of an iconv encoding name; 0 when unknown here.
unsigned CodePageOf(const char* name) {
  static const struct {
    const char* Name;
    unsigned Page;
  } kPages[] = {
      {"UTF-8", kUtf8},      {"UTF8", kUtf8},     {"GBK", 936},         {"CP936", 936},
      {"GB2312", 936},       {"BIG5", 950},       {"CP950", 950},       {"SHIFT-JIS", 932},
      {"SJIS", 932},         {"CP932", 932},      {"EUC-KR", 949},      {"CP949", 949},
      {"ISO-8859-1", 28591}, {"LATIN1", 28591},   {"ISO8859-1", 28591}, {"WINDOWS-1252", 1252},
      {"CP1252", 1252},      {"US-ASCII", 20127}, {"ASCII", 20127},     {"WINDOWS-1251", 1251},
      {"KOI8-R", 20866},
  };
  std::string n = Upper(name);
  if (n == "UTF-16LE") return kUtf16Le;
  for (const auto& p : kPages)
    if (n == p.Name) return IsValidCodePage(p.Page) ? p.Page : 0;
  return 0;
}

bool IsDoubleByte(unsigned page) {
  return page == 936 || page == 950 || page == 932 || page == 949;
}

// Decodes one character of `in` into UTF-16 `w` (1 or 2 units). Returns the bytes used, or 0
// with errno set (EILSEQ invalid, EINVAL incomplete).
size_t DecodeOne(unsigned page, const unsigned char* in, size_t left, wchar_t* w, int* units) {
  if (page == kUtf8) {
    unsigned char c = in[0];
    size_t len = c < 0x80             ? 1
                 : (c & 0xE0) == 0xC0 ? 2
                 : (c & 0xF0) == 0xE0 ? 3
                 : (c & 0xF8) == 0xF0 ? 4
                                      : 0;
    if (len == 0 || (len == 2 && c < 0xC2) || (len == 4 && c > 0xF4)) {
      errno = EILSEQ;
      return 0;
    }
    for (size_t k = 1; k < len; ++k) {
      if (k >= left) {
        errno = EINVAL;
        return 0;
      }
      if ((in[k] & 0xC0) != 0x80) {
        errno = EILSEQ;
        return 0;
      }
    }
    unsigned long cp = len == 1 ? c : len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
    for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (in[k] & 0x3Fu);
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      errno = EILSEQ;
      return 0;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      w[0] = static_cast<wchar_t>(0xD800 + (cp >> 10));
      w[1] = static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
      *units = 2;
    } else {
      w[0] = static_cast<wchar_t>(cp);
      *units = 1;
    }
    return len;
  }
  size_t len = 1;
  if (IsDoubleByte(page) && in[0] >= 0x80 && IsDBCSLeadByteEx(page, in[0])) {
    if (left < 2) {
      errno = EINVAL;
      return 0;
    }
    len = 2;
  }
  int n = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(in),
                              static_cast<int>(len), w, 2);
  if (n <= 0) {
    errno = EILSEQ;
    return 0;
  }
  *units = n;
  return len;
}

// Encodes UTF-16 `w` into `out`. Returns the bytes written, or 0 with errno EILSEQ when the
// code page cannot represent the character.
size_t EncodeOne(unsigned page, const wchar_t* w, int units, char* out) {
  if (page == kUtf16Le) {
    for (int i = 0; i < units; ++i) {
      out[2 * i] = static_cast<char>(w[i] & 0xFF);
      out[2 * i + 1] = static_cast<char>((w[i] >> 8) & 0xFF);
    }
    return static_cast<size_t>(2 * units);
  }
  if (page == kUtf8) {
    unsigned long cp = units == 2 ? 0x10000 + ((static_cast<unsigned long>(w[0]) - 0xD800) << 10) +
                                        (static_cast<unsigned long>(w[1]) - 0xDC00)
                                  : static_cast<unsigned long>(w[0]);
    if (cp < 0x80) {
      out[0] = static_cast<char>(cp);
      return 1;
    }
    if (cp < 0x800) {
      out[0] = static_cast<char>(0xC0 | (cp >> 6));
      out[1] = static_cast<char>(0x80 | (cp & 0x3F));
      return 2;
    }
    if (cp < 0x10000) {
      out[0] = static_cast<char>(0xE0 | (cp >> 12));
      out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out[2] = static_cast<char>(0x80 | (cp & 0x3F));
      return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
  }
  BOOL usedDefault = FALSE;
  int n = WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, w, units, out, 8, nullptr, &usedDefault);
  if (n <= 0 || usedDefault) {
    errno = EILSEQ;
    return 0;
  }
  return static_cast<size_t>(n);
}

}  // namespace

iconv_t iconv_open(const char* tocode, const char* fromcode) {
  unsigned to = CodePageOf(tocode), from = CodePageOf(fromcode);
  if (to == 0 || from == 0 || from == kUtf16Le) {
    errno = EINVAL;
    return reinterpret_cast<iconv_t>(-1);
  }
  return new TConverter{from, to};
}

int iconv_close(iconv_t cd) {
  delete static_cast<TConverter*>(cd);
  return 0;
}

size_t iconv(iconv_t cd, char** inbuf, size_t* inbytesleft, char** outbuf, size_t* outbytesleft) {
  const auto* c = static_cast<const TConverter*>(cd);
  if (inbuf == nullptr || *inbuf == nullptr) return 0;  // no shift state to flush
  while (*inbytesleft > 0) {
    wchar_t w[2];
    int units = 0;
    size_t used =
        DecodeOne(c->From, reinterpret_cast<const unsigned char*>(*inbuf), *inbytesleft, w, &units);
    if (used == 0) return static_cast<size_t>(-1);
    char enc[8];
    size_t n = EncodeOne(c->To, w, units, enc);
    if (n == 0) return static_cast<size_t>(-1);
    if (n > *outbytesleft) {
      errno = E2BIG;
      return static_cast<size_t>(-1);
    }
    std::memcpy(*outbuf, enc, n);
    *outbuf += n;
    *outbytesleft -= n;
    *inbuf += used;
    *inbytesleft -= used;
  }
  return 0;
}
