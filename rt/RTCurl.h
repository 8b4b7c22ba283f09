// The one home of libcurl set-up (its functions and their loading: rt/RTCurlApi.h): easy handles
// with the program's safe defaults, the body collector, the charset of an answer and the address
// pieces.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

typedef void CURL;

struct TCurlEasyDeleter {
  void operator()(CURL* h) const;
};
// An easy handle; owns the handle.
using TCurlEasyPtr = std::unique_ptr<CURL, TCurlEasyDeleter>;

// A new easy handle that speaks only http and https (redirects included), follows at most
// maxRedirects redirects, never raises signals and appends the body to the std::string given
// as CURLOPT_WRITEDATA. Raises std::runtime_error when libcurl cannot make one.
TCurlEasyPtr RTCurlNewEasy(long maxRedirects);

// libcurl write callback appending to the std::string passed as user data.
size_t RTCurlAppendToString(char* data, size_t size, size_t count, void* userdata);

// The charset parameter of a Content-Type value, lower case, without quotes; empty when it
// names none (or contentType is nullptr).
std::string RTCurlCharsetOf(const char* contentType);

// Percent-encodes every byte outside [A-Za-z0-9._-] so that a code taken from the watch
// list can never add a separator, a query or a path of its own to a request address.
std::string RTUrlPiece(const std::string& text);

// base without its trailing slashes (so that "http://host/" + "/q=" stays a single slash).
std::string RTBaseUrl(std::string base);
