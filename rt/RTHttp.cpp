// TRTCore::HttpGet: one blocking GET through a fresh libcurl handle.
#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <string>

#include "rt/RTCappedBody.h"
#include "rt/RTCore.h"
#include "rt/RTEncoding.h"

namespace {

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The charset parameter of a Content-Type value; empty when it names none.
std::string CharsetOf(const char* contentType) {
  if (contentType == nullptr) return "";
  std::string ct = contentType;
  std::string lower;
  for (char c : ct) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  std::size_t p = lower.find("charset=");
  if (p == std::string::npos) return "";
  std::size_t b = p + 8, e = b;
  while (e < ct.size() && ct[e] != ';' && ct[e] != ' ' && ct[e] != '\t') ++e;
  std::string cs = ct.substr(b, e - b);
  if (cs.size() >= 2 && (cs.front() == '"' || cs.front() == '\'')) cs = cs.substr(1, cs.size() - 2);
  return cs;
}

struct TCurlDeleter {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
};

}  // namespace

std::string TRTCore::HttpGet(const std::string& sUrl, const std::string& AnEncoding,
                             size_t MaxBytes) {
  GlobalInit();
  std::unique_ptr<CURL, TCurlDeleter> h(curl_easy_init());
  if (!h) throw THttpError("Error Message HttpGet: the HTTP client cannot be created");
  TCappedBody body(MaxBytes);
  char err[CURL_ERROR_SIZE] = {0};
  CURL* c = h.get();
  curl_easy_setopt(c, CURLOPT_URL, sUrl.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, err);
  body.AttachTo(c);
  // Resolving and connecting together may take 50 ms; the transfer may then stall 60 s.
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, 50L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
  // The whole read ends after 60 s too: a server that trickles a few bytes a second never
  // falls below the speed floor and would hold the caller (the program's start) for ever.
  curl_easy_setopt(c, CURLOPT_TIMEOUT, 60L);
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  // Only web addresses, for the request and for every redirect.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");  // gzip and deflate bodies are expanded

  CURLcode rc = curl_easy_perform(c);
  body.Detach(c);
  if (body.Exceeded(rc)) throw THttpError("Error Message HttpGet: " + body.TooLargeMessage());
  if (rc != CURLE_OK) {
    std::string msg = err[0] != '\0' ? std::string(err) : std::string(curl_easy_strerror(rc));
    while (!msg.empty() && (msg.back() == '\n' || msg.back() == '\r')) msg.pop_back();
    throw THttpError("Error Message HttpGet: " + msg);
  }

  std::string encoding = AnEncoding;
  if (encoding.empty()) {
    char* ct = nullptr;
    curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &ct);
    encoding = CharsetOf(ct);
    // A charset this system does not know is read as UTF-8, like a missing one.
    if (!encoding.empty() && !RTEncodingKnown(encoding)) encoding.clear();
  }
  return RTTrim(RTDecodeLenient(body.Body(), encoding));
}
