#include "rt/RTCurl.h"

#include <stdexcept>

#include "rt/RTCurlApi.h"
#include "rt/RTText.h"

void TCurlEasyDeleter::operator()(CURL* h) const {
  RTCurl().easy_cleanup(h);
}

TCurlEasyPtr RTCurlNewEasy(long maxRedirects) {
  TCurlEasyPtr h(RTCurl().easy_init());
  if (!h) throw std::runtime_error("Error Message curl_easy_init");
  CURL* c = h.get();
  RTCurl().easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  RTCurl().easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  RTCurl().easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  RTCurl().easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  RTCurl().easy_setopt(c, CURLOPT_MAXREDIRS, maxRedirects);
  RTCurl().easy_setopt(c, CURLOPT_WRITEFUNCTION, &RTCurlAppendToString);
  return h;
}

size_t RTCurlAppendToString(char* data, size_t size, size_t count, void* userdata) {
  static_cast<std::string*>(userdata)->append(data, size * count);
  return size * count;
}

std::string RTCurlCharsetOf(const char* contentType) {
  if (contentType == nullptr) return "";
  const std::string ct = LowerAscii(contentType);
  std::size_t p = ct.find("charset=");
  if (p == std::string::npos) return "";
  std::size_t b = p + 8, e = b;
  while (e < ct.size() && ct[e] != ';' && ct[e] != ' ' && ct[e] != '\t') ++e;
  std::string cs = ct.substr(b, e - b);
  if (cs.size() >= 2 && (cs.front() == '"' || cs.front() == '\'') && cs.back() == cs.front())
    cs = cs.substr(1, cs.size() - 2);
  return cs;
}

std::string RTUrlPiece(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
        c == '_' || c == '-') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string RTBaseUrl(std::string base) {
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}
