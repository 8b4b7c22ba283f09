#include "quotes/CurlSupport.h"

#include <curl/curl.h>

#include <mutex>
#include <stdexcept>

void QuotesCurlGlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void TCurlEasyDeleter::operator()(CURL* h) const {
  curl_easy_cleanup(h);
}

TCurlEasyPtr QuotesNewEasyHandle() {
  QuotesCurlGlobalInit();
  TCurlEasyPtr h(curl_easy_init());
  if (!h) throw std::runtime_error("Error Message curl_easy_init");
  CURL* c = h.get();
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 3L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &QuotesAppendToString);
  return h;
}

size_t QuotesAppendToString(char* data, size_t size, size_t count, void* userdata) {
  static_cast<std::string*>(userdata)->append(data, size * count);
  return size * count;
}

std::string QuotesUrlPiece(const std::string& text) {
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

std::string QuotesBaseUrl(const std::string& base) {
  std::string s = base;
  while (!s.empty() && s.back() == '/') s.pop_back();
  return s;
}
