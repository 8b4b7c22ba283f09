// TRTCore::HttpGet: one blocking GET through a fresh libcurl handle (only http and https,
// also for redirects: RTCurlNewEasy).

#include <string>

#include "rt/RTCappedBody.h"
#include "rt/RTCore.h"
#include "rt/RTCurl.h"
#include "rt/RTCurlApi.h"
#include "rt/RTEncoding.h"

std::string TRTCore::HttpGet(const std::string& sUrl, const std::string& AnEncoding,
                             size_t MaxBytes) {
  TCurlEasyPtr h;
  try {
    h = RTCurlNewEasy(5);
  } catch (const std::runtime_error&) {
    throw THttpError("Error Message HttpGet: the HTTP client cannot be created");
  }
  TCappedBody body(MaxBytes);
  char err[CURL_ERROR_SIZE] = {0};
  CURL* c = h.get();
  RTCurl().easy_setopt(c, CURLOPT_URL, sUrl.c_str());
  RTCurl().easy_setopt(c, CURLOPT_ERRORBUFFER, err);
  body.AttachTo(c);
  // Resolving and connecting together may take 50 ms; the transfer may then stall 60 s.
  RTCurl().easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, 50L);
  RTCurl().easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  RTCurl().easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
  // The whole read ends after 60 s too: a server that trickles a few bytes a second never
  // falls below the speed floor and would hold the caller (the program's start) for ever.
  RTCurl().easy_setopt(c, CURLOPT_TIMEOUT, 60L);
  RTCurl().easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");  // gzip and deflate bodies are expanded

  CURLcode rc = RTCurl().easy_perform(c);
  body.Detach(c);
  if (body.Exceeded(rc)) throw THttpError("Error Message HttpGet: " + body.TooLargeMessage());
  if (rc != CURLE_OK) {
    std::string msg = err[0] != '\0' ? std::string(err) : std::string(RTCurl().easy_strerror(rc));
    while (!msg.empty() && (msg.back() == '\n' || msg.back() == '\r')) msg.pop_back();
    throw THttpError("Error Message HttpGet: " + msg);
  }

  if (AnEncoding == kHttpExactBytes) return body.Body();
  std::string encoding = AnEncoding;
  if (encoding.empty()) {
    char* ct = nullptr;
    RTCurl().easy_getinfo(c, CURLINFO_CONTENT_TYPE, &ct);
    encoding = RTCurlCharsetOf(ct);
    // A charset this system does not know is read as UTF-8, like a missing one.
    if (!encoding.empty() && !RTEncodingKnown(encoding)) encoding.clear();
  }
  return RTTrim(RTDecodeLenient(body.Body(), encoding));
}
